// The sending side's socket limited to the agent it awaits a reply from.
#include "snmp/transport/trans_internal.h"

bool trans_same_endpoint(const net::sockaddr_in& a, const net::sockaddr_in& b) {
    return a.sin_addr == b.sin_addr && a.sin_port == b.sin_port;
}

// The host then drops other senders' datagrams itself, as the receive loop would, and keeps
// its route to the agent. Only the sending side's socket (port 0) is limited; the agent
// side takes requests from anyone. Limiting costs a host call, so a socket is limited from
// its second wait for the same agent on (a one-shot query never is); a limited socket
// follows a request to another agent at once, so that the reply is not dropped. A socket
// that cannot be limited stays as it is.
void trans_limit_senders(int16_t s, const net::sockaddr_in* from) {
    bool want = from != nullptr && g_trans.local.sin_port == 0;
    bool have = g_trans.filtered_sock == s;
    bool same = want && trans_same_endpoint(*from, g_trans.filtered_from);
    if (!have) {
        if (want && !same) g_trans.filtered_from = *from;  // seen once
        if (!want || !same) return;
    } else if (want && same) {
        return;
    }
    int16_t rc = net::sock_only_from(s, want ? from : nullptr);
    g_trans.filtered_sock = want && rc == 0 ? s : static_cast<int16_t>(-1);
    if (want) g_trans.filtered_from = *from;
}
