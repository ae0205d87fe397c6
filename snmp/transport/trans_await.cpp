// trans_await: the one receive loop of the transport. It waits, reads, checks the sender
// and hands each message on; what a message means is the caller's to decide.
#include <cstring>
#include "snmp/snmperr.h"
#include "snmp/transport/trans_internal.h"

namespace {

int16_t socket_of(const trans_source& source) {
    if (source.agent != nullptr) return trans_channel_socket(*source.agent);
    return static_cast<int16_t>(g_trans.sock);
}

// One datagram of the IPv4 socket; a reply comes only from where the request went,
// checked before any parsing.
int16_t read_datagram(int16_t s, const net::sockaddr_in* from_only, trans_datagram_fn handle,
                      void* ctx) {
    net::sockaddr_in& from = g_recv_area.from;
    std::memset(&from, 0, sizeof from);
    int16_t from_len = sizeof from;
    int32_t got =
        net::bsd_recvfrom(s, g_recv_area.datagram, net::datagram_max, 0, &from, &from_len);
    if (got >= 0 && from_only != nullptr && !trans_same_endpoint(from, *from_only)) return 0;
    return handle(ctx, g_recv_area.datagram, got < 0 ? -1 : got);
}

}  // namespace

int16_t trans_await(const trans_source& source, int32_t timeout, trans_datagram_fn handle,
                    void* ctx) {
    // The host drops other senders' datagrams itself from the second wait on the same agent.
    if (source.agent == nullptr)
        trans_limit_senders(static_cast<int16_t>(g_trans.sock), source.from_only);
    const int64_t start = trans_clock_ns();
    for (;;) {
        int16_t s = socket_of(source);
        if (s < 0) return COM_ERR_NO_SOCKET;  // closed under the wait
        // Messages a connection holds already (a second one in the last segment) first.
        int16_t result =
            source.agent != nullptr ? trans_channel_pending(*source.agent, handle, ctx) : 0;
        if (result != 0) return result;
        if (!trans_wait_pass(s, false, start, timeout)) {
            if (trans_elapsed(start) >= timeout) return COM_ERR_RECV_TIMEOUT;
            continue;
        }
        result = source.agent != nullptr
                     ? trans_channel_read(*source.agent, start, timeout, handle, ctx)
                     : read_datagram(s, source.from_only, handle, ctx);
        if (result != 0) return result;
    }
}
