// The request transport against a scripted UDP peer on 127.0.2.N:161 (one N per test, so
// that the tests can run side by side).
#include <gtest/gtest.h>
#include <array>
#include <cstring>
#include <string>
#include <thread>
#include "msg.h"
#include "net/kernel_binding.h"
#include "peer.h"
#include "platform/ostrel.h"
#include "platform/realmem.h"
#include "snmp/session/session.h"
#include "snmp/snmperr.h"
#include "snmp/transport/snmptrans.h"
#include "snmp/transport/trans_internal.h"

namespace {

const std::string community_text = "public";
const uint8_t* community_octets() {
    return reinterpret_cast<const uint8_t*>("public");
}

std::string peer_ip(int n) {
    return "127.0.2." + std::to_string(n);
}

// A GetRequest for 1.3.6.1.2.1.1.1.0 with a NULL value.
pdu get_request(int32_t req_id) {
    pdu p{};
    p.req_id = req_id;
    p.vars.count = 1;
    var_bind& b = p.vars.binds[0];
    const uint32_t name[] = {1, 3, 6, 1, 2, 1, 1, 1, 0};
    b.name.count = 9;
    for (int i = 0; i < 9; ++i) b.name.subid[i] = name[i];
    b.value.type = VT_NULL;
    return p;
}

class Transport : public ::testing::Test {
protected:
    // Binds the scripted peer to 127.0.2.n:161.
    void start_peer(int n) {
        addr_ = {127, 0, 2, static_cast<uint8_t>(n)};
        peer_ = peer_open(peer_ip(n), 161);
        ASSERT_GE(peer_, 0) << "cannot bind " << peer_ip(n) << ":161";
    }
    // Sends a GetRequest to the peer and lets the peer read it; the peer learns our port.
    void send_request(int32_t req_id, int32_t timeout = 2) {
        pdu request = get_request(req_id);
        int16_t n = snmpsend(PDU_GET, req_id, addr_.data(), "snmp", &request, community_octets(), 6,
                             timeout);
        ASSERT_GT(n, 0);
        bytes got;
        ASSERT_EQ(peer_recv(peer_, &got, &us_, 2000), n);
    }
    // Waits for the reply to req_id into reply_.
    int16_t receive(int32_t req_id, int32_t timeout, uint8_t* sender = nullptr) {
        awaited_ = req_id;
        pdu_release(&reply_);
        return snmprecv(sender, "snmp", &awaited_, nullptr, 0, nullptr, &reply_, SNMP_OUTPUT_BUDGET,
                        timeout);
    }
    // A GetBulkRequest for req_id through the exchange, which sends it once more, and the
    // wait for its reply into reply (the replies the peer queued before answer it).
    int16_t exchange_bulk(int32_t req_id, reply_pdu* reply, int32_t timeout, int32_t version) {
        static pdu names;
        names = get_request(req_id);
        snmp_session s{};
        s.version = version;
        s.agent = snmp_agent{AGENT_UDP, {}, 0, 161};
        std::memcpy(s.agent.address, addr_.data(), 4);
        s.community = community_octets();
        s.community_len = 6;
        s.timeout = s.send_timeout = timeout;
        const snmp_request bulk{PDU_GETBULK, req_id, names.vars.binds, 1, 0, 10, false, false};
        return snmp_exchange(&s, &bulk, reply, nullptr);
    }
    void TearDown() override {
        pdu_release(&reply_);
        snmpclose();
        peer_close(peer_);
    }

    std::array<uint8_t, 4> addr_{};
    int peer_ = -1;
    peer_addr us_{};
    int32_t awaited_ = 0;
    pdu reply_{};
};

TEST_F(Transport, SocketOpenedLazilyReusedAndRenewedAfterClose) {
    start_peer(1);
    EXPECT_EQ(g_trans.sock, -1);
    send_request(1);
    const auto first = g_trans.sock;
    EXPECT_GE(first, 0);
    const peer_addr first_us = us_;
    send_request(2);
    EXPECT_EQ(g_trans.sock, first);
    EXPECT_EQ(us_.port, first_us.port);
    EXPECT_EQ(snmpclose(), 0);
    EXPECT_EQ(g_trans.sock, -1);
    EXPECT_EQ(snmpclose(), 0);  // nothing open: nothing to do
    send_request(3);
    EXPECT_GE(g_trans.sock, 0);
    EXPECT_EQ(g_trans.local.sin_family, net::family_inet);
    EXPECT_EQ(g_trans.local.sin_port, 0);
}

TEST_F(Transport, SendWithTimeoutZeroSendsAndReportsTimeout) {
    start_peer(2);
    pdu request = get_request(5);
    EXPECT_EQ(snmpsend(PDU_GET, 5, addr_.data(), "snmp", &request, community_octets(), 6, 0),
              COM_ERR_SEND_TIMEOUT);
    bytes got;
    ASSERT_GT(peer_recv(peer_, &got, &us_, 2000), 0);
    uint8_t tag = 0;
    int32_t id = 0;
    ASSERT_TRUE(read_request(got, &tag, &id));
    EXPECT_EQ(tag, 0xA0);
    EXPECT_EQ(id, 5);
    EXPECT_GE(g_trans.sock, 0);  // a failure closes nothing
}

TEST_F(Transport, ReceiveWithTimeoutZero) {
    start_peer(3);
    send_request(6);
    EXPECT_EQ(receive(6, 0), COM_ERR_RECV_TIMEOUT);
    ASSERT_TRUE(peer_send(peer_, response(6), us_));
    // Let it arrive before the single look: wait until the socket is readable.
    uint32_t readable = 1u << g_trans.sock;
    net::timeval limit{10, 0};
    ASSERT_EQ(net::select(32, &readable, nullptr, nullptr, &limit), 1);
    EXPECT_EQ(receive(6, 0), PDU_RESPONSE);
    EXPECT_EQ(reply_.req_id, 6);
}

TEST_F(Transport, OtherIdIgnoredTrapReturnedAtOnce) {
    start_peer(4);
    send_request(7);
    ASSERT_TRUE(peer_send(peer_, response(8), us_));
    EXPECT_EQ(receive(7, 1), COM_ERR_RECV_TIMEOUT);

    ASSERT_TRUE(peer_send(peer_, response(8), us_));
    ASSERT_TRUE(peer_send(peer_, message(0, "public", trap_pdu()), us_));
    ASSERT_TRUE(peer_send(peer_, response(7), us_));
    EXPECT_EQ(receive(7, 2), PDU_TRAP);
    EXPECT_EQ(awaited_, 7);
    EXPECT_EQ(reply_.generic_trap, 6);
    EXPECT_EQ(receive(7, 2), PDU_RESPONSE);
    EXPECT_EQ(reply_.req_id, 7);
}

TEST_F(Transport, WaitGoesOnPastOtherIdUntilTheReply) {
    start_peer(14);
    send_request(7);
    // The dropped reply carries a string: its storage must not leak.
    bytes other = message(0, "public", request_pdu(0xA2, 8, sysdescr_binding(ber_octets("x"))));
    std::thread script([this, other] {
        peer_send(peer_, other, us_);
        peer_sleep_ms(300);
        peer_send(peer_, response(7), us_);
    });
    EXPECT_EQ(receive(7, 3), PDU_RESPONSE);
    EXPECT_EQ(reply_.req_id, 7);
    script.join();
}

TEST_F(Transport, AgentSideRecordsRequestAndAnswersIt) {
    start_peer(5);
    send_request(99);  // opens the socket on a port of the system's choice

    // A Trap leaves the awaited id at 0; a GetResponse hands back its id, unrecorded.
    ASSERT_TRUE(peer_send(peer_, message(0, "public", trap_pdu()), us_));
    EXPECT_EQ(receive(0, 2), PDU_TRAP);
    EXPECT_EQ(awaited_, 0);
    ASSERT_TRUE(peer_send(peer_, response(77), us_));
    EXPECT_EQ(receive(0, 2), PDU_RESPONSE);
    EXPECT_EQ(awaited_, 77);
    EXPECT_EQ(req_table_find(77), nullptr);

    bytes get = message(0, "public", request_pdu(0xA0, 42, sysdescr_binding(ber_null())));
    ASSERT_TRUE(peer_send(peer_, get, us_));
    uint8_t sender[4] = {};
    EXPECT_EQ(receive(0, 2, sender), PDU_GET);
    EXPECT_EQ(awaited_, 42);
    EXPECT_EQ(0, std::memcmp(sender, addr_.data(), 4));
    const net::sockaddr_in* peer = req_table_find(42);
    ASSERT_NE(peer, nullptr);
    EXPECT_EQ(peer->sin_port, net::htons(161));
    EXPECT_EQ(0, std::memcmp(&peer->sin_addr, addr_.data(), 4));

    pdu answer = get_request(42);
    const uint8_t unused[4] = {0, 0, 0, 0};
    int16_t n = snmpsend(PDU_RESPONSE, 42, unused, nullptr, &answer, community_octets(), 6, 2);
    ASSERT_GT(n, 0);
    bytes got;
    ASSERT_EQ(peer_recv(peer_, &got, nullptr, 2000), n);
    uint8_t tag = 0;
    int32_t id = 0;
    ASSERT_TRUE(read_request(got, &tag, &id));
    EXPECT_EQ(tag, 0xA2);
    EXPECT_EQ(id, 42);
    EXPECT_EQ(req_table_find(42), nullptr);
}

TEST_F(Transport, FifthUnansweredRequestOverflowsTable) {
    start_peer(6);
    send_request(1);
    for (int32_t id = 1; id <= 5; ++id) {
        bytes m = message(0, "public", request_pdu(0xA1, id, sysdescr_binding(ber_null())));
        ASSERT_TRUE(peer_send(peer_, m, us_));
    }
    for (int32_t id = 1; id <= 4; ++id) {
        EXPECT_EQ(receive(0, 2), PDU_GETNEXT);
        EXPECT_EQ(awaited_, id);
    }
    EXPECT_EQ(receive(0, 2), TBL_ERR_OVERFLOW);
    for (int32_t id = 1; id <= 4; ++id) EXPECT_EQ(req_table_remove(id), 0);
}

TEST(RequestTable, AddFindRemove) {
    net::sockaddr_in peers[5] = {};
    for (int i = 0; i < 5; ++i) {
        peers[i].sin_family = net::family_inet;
        peers[i].sin_port = net::htons(static_cast<uint16_t>(1000 + i));
        peers[i].sin_addr = net::htonl(0x7F000209u);
    }
    const int32_t ids[5] = {10, 10, 11, 12, 13};  // an id may be recorded twice
    for (int i = 0; i < 4; ++i) EXPECT_EQ(req_table_add(ids[i], &peers[i], 16), 0);
    EXPECT_EQ(req_table_add(ids[4], &peers[4], 16), TBL_ERR_OVERFLOW);
    ASSERT_NE(req_table_find(10), nullptr);
    EXPECT_EQ(req_table_find(10)->sin_port, net::htons(1000));
    EXPECT_EQ(req_table_find(13), nullptr);
    EXPECT_EQ(req_table_remove(10), 0);
    ASSERT_NE(req_table_find(10), nullptr);
    EXPECT_EQ(req_table_find(10)->sin_port, net::htons(1001));
    EXPECT_EQ(req_table_add(13, &peers[4], 16), 0);  // the freed slot is taken again
    EXPECT_EQ(req_table_remove(10), 0);
    EXPECT_EQ(req_table_remove(10), TBL_ERR_NOT_FOUND);
    for (int32_t id : {11, 12, 13}) EXPECT_EQ(req_table_remove(id), 0);
    EXPECT_EQ(req_table_remove(99), TBL_ERR_NOT_FOUND);
}

TEST_F(Transport, MalformedHeaderEndsTheWait) {
    start_peer(7);
    send_request(1);
    struct row {
        const char* what;
        bytes datagram;
        int16_t code;
    };
    const row rows[] = {
        {"not a SEQUENCE", {0x02, 0x01, 0x00}, ASN_ERR_WRONG_TYPE},
        {"empty datagram", {}, ASN_ERR_END_OF_INPUT},
        {"community of 129", message(0, std::string(129, 'c'), request_pdu(0xA2, 1, {})),
         ASN_ERR_TOO_LONG},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.what);
        ASSERT_TRUE(peer_send(peer_, r.datagram, us_));
        EXPECT_EQ(receive(1, 2), r.code);
        EXPECT_GE(g_trans.sock, 0);
    }
}

TEST_F(Transport, OtherVersionAndUndecodablePduAreSkipped) {
    start_peer(13);
    send_request(5);
    ASSERT_TRUE(peer_send(peer_, message(1, "public", request_pdu(0xA2, 5, {})), us_));
    ASSERT_TRUE(peer_send(peer_, message(0, "public", request_pdu(0xA7, 5, {})), us_));
    ASSERT_TRUE(peer_send(peer_, message(0, "public", {0xA2, 0x03, 0x02, 0x05}), us_));
    // Longer than the codec's 16-bit input count: skipped unread.
    bytes huge = message(
        0, "public", request_pdu(0xA2, 5, sysdescr_binding(ber_octets(std::string(40000, 'h')))));
    ASSERT_TRUE(peer_send(peer_, huge, us_));
    ASSERT_TRUE(peer_send(peer_, response(5), us_));
    EXPECT_EQ(receive(5, 2), PDU_RESPONSE);
    EXPECT_EQ(reply_.req_id, 5);
    EXPECT_EQ(reply_.vars.binds[0].value.type, VT_NULL);
}

TEST_F(Transport, ReplyFromAnotherSenderIsDropped) {
    start_peer(8);
    send_request(9);
    int other_port = peer_open(peer_ip(8), 1161);
    int other_addr = peer_open(peer_ip(108), 161);
    ASSERT_GE(other_port, 0);
    ASSERT_GE(other_addr, 0);
    for (int fd : {other_port, other_addr}) {
        ASSERT_TRUE(peer_send(fd, response(9), us_));
        ASSERT_TRUE(peer_send(fd, bytes{0x02, 0x01, 0x00}, us_));  // would end the wait
    }
    uint8_t sender[4] = {1, 2, 3, 4};
    EXPECT_EQ(receive(9, 1, sender), COM_ERR_RECV_TIMEOUT);
    EXPECT_EQ(sender[0], 1);  // a dropped datagram tells nothing

    ASSERT_TRUE(peer_send(other_addr, response(9), us_));
    ASSERT_TRUE(peer_send(peer_, response(9), us_));
    EXPECT_EQ(receive(9, 2, sender), PDU_RESPONSE);
    EXPECT_EQ(0, std::memcmp(sender, addr_.data(), 4));
    peer_close(other_port);
    peer_close(other_addr);
}

// The socket that awaits a reply takes datagrams from the agent only, and follows the
// requests from agent to agent: a reply that comes back before the wait begins still gets
// in, an agent that is not there (the host answers with ICMP port unreachable) still means
// waiting out the time-out, and from a wait for any id on (here one that ends at once) the
// socket takes anyone's datagrams again, on the same port.
TEST_F(Transport, RepliesComeFromTheAgentAsItChanges) {
    start_peer(30);
    for (int32_t id : {31, 36}) {  // limited from the second wait for the agent on
        send_request(id);
        ASSERT_TRUE(peer_send(peer_, response(id), us_));
        EXPECT_EQ(receive(id, 2), PDU_RESPONSE);
    }

    const uint8_t nobody[4] = {127, 0, 2, 130};  // nothing bound there
    pdu request = get_request(32);
    ASSERT_GT(snmpsend(PDU_GET, 32, nobody, "snmp", &request, community_octets(), 6, 1), 0);
    EXPECT_EQ(receive(32, 1), COM_ERR_RECV_TIMEOUT);
    ASSERT_GT(snmpsend(PDU_GET, 32, nobody, "snmp", &request, community_octets(), 6, 1), 0);
    EXPECT_EQ(receive(32, 1), COM_ERR_RECV_TIMEOUT);

    send_request(33);
    ASSERT_TRUE(peer_send(peer_, response(33), us_));  // before the wait
    EXPECT_EQ(receive(33, 2), PDU_RESPONSE);

    EXPECT_EQ(receive(0, 0), COM_ERR_RECV_TIMEOUT);
    int other = peer_open(peer_ip(131), 161);
    ASSERT_GE(other, 0);
    bytes get = message(0, "public", request_pdu(0xA0, 34, sysdescr_binding(ber_null())));
    ASSERT_TRUE(peer_send(other, get, us_));
    uint8_t sender[4] = {};
    EXPECT_EQ(receive(0, 2, sender), PDU_GET);
    EXPECT_EQ(sender[3], 131);
    send_request(35);  // the peer reads it from the port it knows
    EXPECT_EQ(req_table_remove(34), 0);
    peer_close(other);
}

TEST_F(Transport, ArgumentAndStateErrors) {
    start_peer(12);
    pdu request = get_request(1);
    pdu out{};
    int32_t id = 5;
    const uint8_t* c = community_octets();
    EXPECT_EQ(snmprecv(nullptr, "snmp", &id, nullptr, 0, nullptr, &out, 100, 1), COM_ERR_NO_SOCKET);
    EXPECT_EQ(snmpsend(PDU_GET, 1, addr_.data(), nullptr, &request, c, 6, 1), COM_ERR_NO_SOCKET);
    id = 0;
    EXPECT_EQ(snmprecv(nullptr, nullptr, &id, nullptr, 0, nullptr, &out, 100, 1),
              COM_ERR_UNKNOWN_SERVICE);
    EXPECT_EQ(snmprecv(nullptr, "SNMP", &id, nullptr, 0, nullptr, &out, 100, 1),
              COM_ERR_UNKNOWN_SERVICE);
    EXPECT_EQ(g_trans.sock, -1);
    EXPECT_EQ(snmprecv(nullptr, "snmp", &id, nullptr, 0, nullptr, nullptr, 100, 1),
              COM_ERR_NO_RECV_BUFFER);
    EXPECT_EQ(snmprecv(nullptr, "snmp", nullptr, nullptr, 0, nullptr, &out, 100, 1),
              COM_ERR_NO_REQ_ID);
    EXPECT_EQ(snmpsend(PDU_GET, 1, nullptr, "snmp", &request, c, 6, 1), COM_ERR_NO_DEST);
    EXPECT_EQ(snmpsend(PDU_GET, 1, addr_.data(), "snmp", &request, nullptr, 6, 1),
              COM_ERR_NO_SESSION);
    EXPECT_EQ(snmpsend(PDU_GET, 1, addr_.data(), "snmp", &request, c, 0, 1),
              COM_ERR_NO_SESSION_LEN);
    EXPECT_EQ(g_trans.sock, -1);
    // An unknown service still opens the socket first; then nothing is sent.
    EXPECT_EQ(snmpsend(PDU_GET, 1, addr_.data(), "snmp-x", &request, c, 6, 1),
              COM_ERR_UNKNOWN_SERVICE);
    EXPECT_GE(g_trans.sock, 0);
    EXPECT_EQ(snmpsend(PDU_RESPONSE, 12345, addr_.data(), nullptr, &request, c, 6, 1),
              COM_ERR_NO_SUCH_ID);
    EXPECT_EQ(snmpsend(9, 1, addr_.data(), "snmp", &request, c, 6, 1), ASN_ERR_UNKNOWN_TYPE);
    bytes got;
    EXPECT_EQ(peer_recv(peer_, &got, nullptr, 100), -1);
}

TEST_F(Transport, ReplyCommunityKeptOutOfShortBuffer) {
    start_peer(9);
    send_request(3);
    struct row {
        std::string community;
        bool fits;
    };
    const row rows[] = {
        {"averyveryverylongcommunity", false},
        {std::string(16, 'x'), false},  // no room for its NUL
        {std::string(15, 'y'), true},
        {"", true},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.community);
        char buffer[16];
        std::memset(buffer, 'Z', sizeof buffer);
        int16_t len = -1;
        bytes m = message(0, r.community, request_pdu(0xA2, 3, sysdescr_binding(ber_null())));
        ASSERT_TRUE(peer_send(peer_, m, us_));
        awaited_ = 3;
        EXPECT_EQ(snmprecv(nullptr, "snmp", &awaited_, buffer, sizeof buffer, &len, &reply_,
                           SNMP_OUTPUT_BUDGET, 2),
                  PDU_RESPONSE);
        EXPECT_EQ(len, static_cast<int16_t>(r.community.size()));
        if (r.fits) {
            EXPECT_STREQ(buffer, r.community.c_str());
        } else {
            EXPECT_EQ(std::string(buffer, sizeof buffer), std::string(16, 'Z'));
        }
    }
}

TEST_F(Transport, LongReplyReadWhole) {
    start_peer(10);
    send_request(4);
    const std::string text(950, 'w');
    bytes m = message(0, "public", request_pdu(0xA2, 4, sysdescr_binding(ber_octets(text))));
    ASSERT_GE(m.size(), 1000u);
    ASSERT_TRUE(peer_send(peer_, m, us_));
    EXPECT_EQ(receive(4, 2), PDU_RESPONSE);
    const var_value& v = reply_.vars.binds[0].value;
    ASSERT_EQ(v.type, VT_STRING);
    ASSERT_EQ(v.string.len, text.size());
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(v.string.data), v.string.len), text);
}

// The programs' interrupt handlers call snmpclose in the middle of a wait; a wait whose
// socket was closed under it ends instead of waiting on a socket that is gone.
void close_on_alarm(int) {
    snmpclose();
}

TEST_F(Transport, CloseFromSignalHandlerEndsTheWait) {
    start_peer(15);
    send_request(2);
    peer_alarm(300, close_on_alarm);
    EXPECT_EQ(receive(2, 3), COM_ERR_NO_SOCKET);
    peer_alarm(0, nullptr);
    EXPECT_EQ(g_trans.sock, -1);
}

// A wait in which nothing arrives sleeps in the host instead of spinning.
TEST_F(Transport, IdleWaitCostsNoCpu) {
    start_peer(11);
    send_request(2);
    const double cpu = peer_cpu_seconds();
    const double wall = peer_wall_seconds();
    EXPECT_EQ(receive(2, 5), COM_ERR_RECV_TIMEOUT);
    EXPECT_LT(peer_cpu_seconds() - cpu, 0.1);
    EXPECT_GE(peer_wall_seconds() - wall, 3.9);  // never gives up before T - 1 seconds
}

}  // namespace

namespace {

// A host name of 32 characters or more comes from gethostname unterminated: its first 32
// characters are looked up. These 32 spell 127.0.0.1 in numbers; the rest would not.
TEST_F(Transport, LongHostNameLookedUpByItsFirst32Characters) {
    const std::string first32 = "0x7f.0.0.0x" + std::string(20, '0') + "1";
    ASSERT_EQ(first32.size(), 32u);
    ASSERT_GE(net::sethostname((first32 + "zzzzzzzz").c_str()), 0);
    start_peer(16);
    send_request(3);
    EXPECT_EQ(g_trans.local.sin_addr, net::htonl(0x7F000001u));
}

}  // namespace

namespace {

// The host kernel, except that its first datagram send fails as when the host's send
// buffer is full (code 21) although the socket was reported writable.
int writes_seen = 0;

void full_buffer_once(platform::int_regs& r) {
    if (r.function == ostrel::fn_writeto && writes_seen++ == 0) {
        return platform::ostrel_fail(r, ostrel::kc_would_block);
    }
    platform::ostrel_interrupt(r);
}

TEST_F(Transport, SendThatWouldBlockIsRetriedInALaterPass) {
    writes_seen = 0;  // a run of its own, however often the suite runs in one process
    start_peer(17);
    net::ensure_kernel();
    platform::set_int_handler(platform::host_kernel_vector, full_buffer_once);
    pdu request = get_request(21);
    int16_t n = snmpsend(PDU_GET, 21, addr_.data(), "snmp", &request, community_octets(), 6, 2);
    EXPECT_EQ(writes_seen, 2);
    ASSERT_GT(n, 0);
    bytes got;
    ASSERT_EQ(peer_recv(peer_, &got, &us_, 2000), n);
    uint8_t tag = 0;
    int32_t id = 0;
    ASSERT_TRUE(read_request(got, &tag, &id));
    EXPECT_EQ(tag, 0xA0);
    EXPECT_EQ(id, 21);
}

}  // namespace

// Version 2c: the message carries version 1, and the wait takes only a reply of that
// version (a version 1 reply with the right id is ignored).
TEST_F(Transport, V2cRequestAndOnlyAV2cReplyCount) {
    start_peer(18);
    pdu request = get_request(21);
    request.error_index = 10;  // max-repetitions of a GetBulkRequest
    int16_t n = snmpsend_version(SNMP_VERSION_2C, PDU_GETBULK, 21, addr_.data(), "snmp", &request,
                                 community_octets(), 6, 2);
    ASSERT_GT(n, 0);
    bytes got;
    ASSERT_EQ(peer_recv(peer_, &got, &us_, 2000), n);
    ASSERT_GT(got.size(), 13u);
    EXPECT_EQ(got[4], 0x01);   // version 2c
    EXPECT_EQ(got[13], 0xA5);  // GetBulkRequest

    const bytes counter64 = ber_tlv(0x46, {0x01, 0x00, 0x00, 0x00, 0x00});
    ASSERT_TRUE(peer_send(peer_, message(0, "public", request_pdu(0xA2, 21, {})), us_));
    ASSERT_TRUE(peer_send(
        peer_, message(1, "public", request_pdu(0xA2, 21, sysdescr_binding(counter64))), us_));
    awaited_ = 21;
    EXPECT_EQ(snmprecv_version(SNMP_VERSION_2C, nullptr, nullptr, &awaited_, nullptr, 0, nullptr,
                               &reply_, SNMP_OUTPUT_BUDGET, 2),
              PDU_RESPONSE);
    ASSERT_EQ(reply_.vars.count, 1);
    EXPECT_EQ(reply_.vars.binds[0].value.type, VT_COUNTER64);
    EXPECT_EQ(reply_.vars.binds[0].value.unsigned64, 0x100000000ull);

    // And the version 1 wait ignores a version 2c reply.
    send_request(22);
    ASSERT_TRUE(peer_send(peer_, message(1, "public", request_pdu(0xA2, 22, {})), us_));
    EXPECT_EQ(receive(22, 1), COM_ERR_RECV_TIMEOUT);
}

TEST_F(Transport, BulkReplyDecodedIntoTheCallersRecord) {
    start_peer(19);
    send_request(31);
    const int many = 300;
    bytes bindings;
    for (int i = 0; i < many; ++i) bindings = cat({bindings, sysdescr_binding(ber_octets("v"))});
    // Another id first: decoded, dropped and released (a leak would show under ASan).
    ASSERT_TRUE(peer_send(peer_, message(1, "public", request_pdu(0xA2, 30, bindings)), us_));
    ASSERT_TRUE(peer_send(peer_, message(1, "public", request_pdu(0xA2, 31, bindings)), us_));
    std::vector<var_bind> storage(many);
    reply_pdu bulk{0, 0, 0, 0, static_cast<size_t>(many), storage.data()};
    EXPECT_EQ(exchange_bulk(31, &bulk, 2, SNMP_VERSION_2C), PDU_RESPONSE);
    EXPECT_EQ(bulk.req_id, 31);
    ASSERT_EQ(bulk.count, static_cast<size_t>(many));
    EXPECT_EQ(storage[many - 1].value.type, VT_STRING);
    reply_release(&bulk);
}

// A bulk reply may fill a whole datagram, beyond the 16-bit counts of version 1.
TEST_F(Transport, BulkReplyOfAWholeDatagram) {
    start_peer(21);
    send_request(41);
    const int many = 2500;
    bytes bindings;
    bindings.reserve(many * 20);
    const bytes one = sysdescr_binding(ber_octets("v"));
    for (int i = 0; i < many; ++i) bindings.insert(bindings.end(), one.begin(), one.end());
    const bytes big = message(1, "public", request_pdu(0xA2, 41, bindings));
    ASSERT_GT(big.size(), 32767u);
    ASSERT_TRUE(peer_send(peer_, big, us_));
    std::vector<var_bind> storage(many);
    reply_pdu bulk{0, 0, 0, 0, static_cast<size_t>(many), storage.data()};
    EXPECT_EQ(exchange_bulk(41, &bulk, 2, SNMP_VERSION_2C), PDU_RESPONSE);
    EXPECT_EQ(bulk.count, static_cast<size_t>(many));
    reply_release(&bulk);
    // The same datagram is no reply for a record of sixteen bindings: skipped unread.
    ASSERT_TRUE(peer_send(peer_, big, us_));
    awaited_ = 41;
    EXPECT_EQ(snmprecv_version(SNMP_VERSION_2C, nullptr, nullptr, &awaited_, nullptr, 0, nullptr,
                               &reply_, SNMP_OUTPUT_BUDGET, 1),
              COM_ERR_RECV_TIMEOUT);
}

TEST_F(Transport, VersionsOtherThanOneAndTwoCRefused) {
    start_peer(20);
    pdu request = get_request(1);
    for (int32_t version : {-1, 2, 3}) {
        EXPECT_EQ(snmpsend_version(version, PDU_GET, 1, addr_.data(), "snmp", &request,
                                   community_octets(), 6, 1),
                  COM_ERR_BAD_VERSION);
        awaited_ = 1;
        EXPECT_EQ(snmprecv_version(version, nullptr, "snmp", &awaited_, nullptr, 0, nullptr,
                                   &reply_, SNMP_OUTPUT_BUDGET, 0),
                  COM_ERR_BAD_VERSION);
    }
    reply_pdu none{0, 0, 0, 0, 0, nullptr};
    EXPECT_EQ(exchange_bulk(1, &none, 0, 2), COM_ERR_BAD_VERSION);
    // A Trap has no place in a version 2c message.
    EXPECT_EQ(snmpsend_version(SNMP_VERSION_2C, PDU_TRAP, 1, addr_.data(), "snmp", &request,
                               community_octets(), 6, 1),
              ASN_ERR_UNKNOWN_TYPE);
}
