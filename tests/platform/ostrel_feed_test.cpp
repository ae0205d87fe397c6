// Datagrams fed to the emulated kernel (platform/ostrel_feed.h) reach the transport's
// receive path as replies would, in order, checked for their sender like any other; the
// request goes to a silent peer on 127.0.9.N:161 (a bound socket that reads nothing, N
// from 50, one per case), and no reply ever comes from the host. Sends may be swallowed
// too, so that no request leaves the process.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "platform/ostrel_feed.h"
#include "snmp/snmperr.h"
#include "snmp/transport/snmptrans.h"

namespace {

constexpr int32_t kReqId = 41;

// A version 1 GetResponse of community "public" for sysDescr.0 = "hi".
std::vector<uint8_t> response(uint8_t req_id) {
    return {0x30, 0x2A, 0x02, 0x01, 0x00, 0x04, 0x06, 'p',  'u',  'b',  'l',  'i',
            'c',  0xA2, 0x1D, 0x02, 0x01, req_id, 0x02, 0x01, 0x00, 0x02, 0x01, 0x00,
            0x30, 0x12, 0x30, 0x10, 0x06, 0x08, 0x2B, 0x06, 0x01, 0x02, 0x01, 0x01,
            0x01, 0x00, 0x04, 0x04, 'h',  'i',  '!',  '!'};
}

uint32_t addr_of(const uint8_t (&a)[4]) {
    uint32_t net;
    std::memcpy(&net, a, sizeof net);
    return net;
}

constexpr uint8_t kAnyPeer[4] = {127, 0, 9, 50};

class OstrelFeed : public ::testing::Test {
protected:
    // The silent peer 127.0.9.n and a request sent to it.
    void send_to_silent_peer(uint8_t n) {
        kPeer[3] = n;
        peer_ = ::socket(AF_INET, SOCK_DGRAM, 0);
        ASSERT_GE(peer_, 0);
        sockaddr_in sa{};
        sa.sin_family = AF_INET;
        sa.sin_port = htons(161);
        std::memcpy(&sa.sin_addr, kPeer, sizeof kPeer);
        ASSERT_EQ(::bind(peer_, reinterpret_cast<sockaddr*>(&sa), sizeof sa), 0);
        pdu request{};
        request.req_id = kReqId;
        request.vars.count = 1;
        const uint32_t name[] = {1, 3, 6, 1, 2, 1, 1, 1, 0};
        request.vars.binds[0].name.count = 9;
        for (int i = 0; i < 9; ++i) request.vars.binds[0].name.subid[i] = name[i];
        request.vars.binds[0].value.type = VT_NULL;
        const auto* community = reinterpret_cast<const uint8_t*>("public");
        ASSERT_GT(snmpsend(PDU_GET, kReqId, kPeer, "snmp", &request, community, 6, 5), 0);
    }
    int16_t receive(int32_t timeout) {
        int32_t awaited = kReqId;
        pdu_release(&reply_);
        return snmprecv(nullptr, "snmp", &awaited, nullptr, 0, nullptr, &reply_, SNMP_OUTPUT_BUDGET,
                        timeout);
    }
    void TearDown() override {
        pdu_release(&reply_);
        snmpclose();
        if (peer_ >= 0) ::close(peer_);
    }

    uint8_t kPeer[4] = {127, 0, 9, 0};
    int peer_ = -1;
    pdu reply_{};
};

// The fed reply is the one received, though the peer never sends.
TEST_F(OstrelFeed, FedReplyIsReceived) {
    send_to_silent_peer(50);
    const std::vector<uint8_t> reply = response(kReqId);
    const platform::fed_datagram fed[] = {{reply.data(), reply.size()}};
    ASSERT_TRUE(platform::ostrel_feed(fed, 1, addr_of(kPeer), 161));
    EXPECT_EQ(receive(5), PDU_RESPONSE);
    EXPECT_EQ(reply_.req_id, kReqId);
    ASSERT_EQ(reply_.vars.count, 1);
    EXPECT_EQ(reply_.vars.binds[0].value.type, VT_STRING);
    EXPECT_EQ(reply_.vars.binds[0].value.string.len, 4);
    EXPECT_EQ(platform::ostrel_fed_left(), 0u);
}

// Fed datagrams come in order, each read once, and feeding replaces what was fed: one
// that does not decode is a failure of its own, the reply after it the next reply.
TEST_F(OstrelFeed, FedDatagramsComeInOrder) {
    send_to_silent_peer(51);
    const std::vector<uint8_t> reply = response(kReqId);
    const uint8_t junk = 0x00;
    const platform::fed_datagram fed[] = {{&junk, 1}, {reply.data(), reply.size()}};
    ASSERT_TRUE(platform::ostrel_feed(fed + 1, 1, addr_of(kPeer), 161));
    ASSERT_TRUE(platform::ostrel_feed(fed, 2, addr_of(kPeer), 161));
    EXPECT_LT(receive(5), 0);
    EXPECT_EQ(platform::ostrel_fed_left(), 1u);
    EXPECT_EQ(receive(5), PDU_RESPONSE);
    EXPECT_EQ(platform::ostrel_fed_left(), 0u);
}

// A fed reply from another sender is dropped as one from the host would be: the wait
// runs into its time-out.
TEST_F(OstrelFeed, FedReplyFromAnotherSenderIsDropped) {
    send_to_silent_peer(52);
    const std::vector<uint8_t> reply = response(kReqId);
    const platform::fed_datagram fed[] = {{reply.data(), reply.size()}};
    const uint8_t other[4] = {127, 0, 9, 59};
    ASSERT_TRUE(platform::ostrel_feed(fed, 1, addr_of(other), 161));
    EXPECT_EQ(receive(1), COM_ERR_RECV_TIMEOUT);
    EXPECT_EQ(platform::ostrel_fed_left(), 0u);
}

// A swallowed request is sent in full as far as the transport can tell, and reaches no
// peer; with swallowing off again the next one does.
TEST_F(OstrelFeed, SwallowedSendReachesNoPeer) {
    send_to_silent_peer(53);
    uint8_t got[512];
    ASSERT_GT(::recv(peer_, got, sizeof got, MSG_DONTWAIT), 0);  // the one sent in setting up
    pdu request{};
    request.req_id = kReqId;
    const auto* community = reinterpret_cast<const uint8_t*>("public");
    platform::ostrel_swallow_sends(true);
    EXPECT_GT(snmpsend(PDU_GET, kReqId, kPeer, "snmp", &request, community, 6, 5), 0);
    EXPECT_LT(::recv(peer_, got, sizeof got, MSG_DONTWAIT), 0);
    platform::ostrel_swallow_sends(false);
    EXPECT_GT(snmpsend(PDU_GET, kReqId, kPeer, "snmp", &request, community, 6, 5), 0);
    EXPECT_GT(::recv(peer_, got, sizeof got, 0), 0);
}

// Too many datagrams, or one too long for UDP: nothing is fed.
TEST(OstrelFeedLimits, RefusesWhatNoHostCouldDeliver) {
    std::vector<uint8_t> big(65508, 0);
    const platform::fed_datagram one_big[] = {{big.data(), big.size()}};
    EXPECT_FALSE(platform::ostrel_feed(one_big, 1, addr_of(kAnyPeer), 161));
    const uint8_t octet = 0;
    std::vector<platform::fed_datagram> many(platform::feed_max + 1, {&octet, 1});
    EXPECT_FALSE(platform::ostrel_feed(many.data(), many.size(), addr_of(kAnyPeer), 161));
    EXPECT_EQ(platform::ostrel_fed_left(), 0u);
}

}  // namespace
