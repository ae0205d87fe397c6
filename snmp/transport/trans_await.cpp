// trans_await: the one receive loop of the transport. It waits, reads, checks the sender
// and hands the datagram on; what a datagram means is the caller's to decide.
#include <cstring>
#include "snmp/snmperr.h"
#include "snmp/transport/trans_internal.h"

int16_t trans_await(const net::sockaddr_in* from_only, int32_t timeout, trans_datagram_fn handle,
                    void* ctx) {
    // The host drops other senders' datagrams itself from the second wait on the same agent.
    trans_limit_senders(static_cast<int16_t>(g_trans.sock), from_only);
    const int64_t start = trans_clock_ns();
    for (;;) {
        int16_t s = static_cast<int16_t>(g_trans.sock);
        if (s < 0) return COM_ERR_NO_SOCKET;  // closed under the wait
        if (!trans_wait_pass(s, false, start, timeout)) {
            if (trans_elapsed(start) >= timeout) return COM_ERR_RECV_TIMEOUT;
            continue;
        }
        net::sockaddr_in& from = g_recv_area.from;
        std::memset(&from, 0, sizeof from);
        int16_t from_len = sizeof from;
        int32_t got =
            net::bsd_recvfrom(s, g_recv_area.datagram, net::datagram_max, 0, &from, &from_len);
        // A reply comes only from where the request went; checked before any parsing.
        if (got >= 0 && from_only != nullptr && !trans_same_endpoint(from, *from_only)) continue;
        int16_t result = handle(ctx, g_recv_area.datagram, got < 0 ? -1 : got);
        if (result != 0) return result;
    }
}
