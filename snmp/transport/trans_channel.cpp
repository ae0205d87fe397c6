// The channels to agents of the other transports: the IPv6 datagram socket, and one
// connection over TCP per family, each to one agent at a time (RFC 3430: one BER message
// after another, each read whole by its length).
#include <cstring>
#include "snmp/snmperr.h"
#include "snmp/transport/trans_internal.h"

namespace {

trans_channel& channel_of(agent_transport t) {
    return g_trans.channels[t == AGENT_TCP ? 0 : t == AGENT_UDP6 ? 1 : 2];
}

// The agent's socket address in its family's record.
struct socket_address {
    net::sockaddr_in in;
    net::sockaddr_in6 in6;
    bool ipv6;
    const void* name() const { return ipv6 ? static_cast<const void*>(&in6) : &in; }
    int16_t length() const { return ipv6 ? sizeof in6 : sizeof in; }
};

socket_address address_of(const snmp_agent& a) {
    socket_address s{};
    s.ipv6 = agent_transport_ipv6(a.transport);
    if (s.ipv6) {
        s.in6.sin6_family = net::family_inet6;
        s.in6.sin6_port = net::htons(a.port);
        std::memcpy(s.in6.sin6_addr, a.address, sizeof s.in6.sin6_addr);
        s.in6.sin6_scope_id = a.scope_id;
    } else {
        s.in.sin_family = net::family_inet;
        s.in.sin_port = net::htons(a.port);
        std::memcpy(&s.in.sin_addr, a.address, sizeof s.in.sin_addr);
    }
    return s;
}

void close_channel(trans_channel& c) {
    std::sig_atomic_t s = c.sock;
    if (s < 0) return;
    c.sock = -1;  // first, so that an interrupted wait never reuses it
    c.have = 0;
    net::shutdown(static_cast<int16_t>(s), 2);
    net::sock_close(static_cast<int16_t>(s));
}

int16_t open_datagram6(trans_channel& c) {
    int16_t s = net::socket(net::family_inet6, net::sock_dgram, net::proto_udp);
    if (s < 0) return COM_ERR_SOCKET;
    c.sock = s;
    net::sockaddr_in6 any{};
    any.sin6_family = net::family_inet6;
    if (net::bsd_bind(s, &any, sizeof any) < 0) {
        close_channel(c);
        return COM_ERR_BIND;
    }
    return SNMP_OK;
}

// A connection to the agent, made within the time-out of a wait begun at start; a refused
// or unfinished one is closed again.
int16_t connect_stream(trans_channel& c, const snmp_agent& agent, int64_t start,
                       int32_t timeout) {
    const snmp_agent to_agent = agent;  // agent may be the record of the channel closed here
    close_channel(c);
    c.reused = false;
    bool ipv6 = agent_transport_ipv6(to_agent.transport);
    int16_t s = net::socket(ipv6 ? net::family_inet6 : net::family_inet, net::sock_stream,
                            net::proto_tcp);
    if (s < 0) return COM_ERR_SOCKET;
    c.sock = s;
    c.peer = to_agent;
    const socket_address to = address_of(to_agent);
    if (net::connect(s, to.name(), to.length()) == 0) return SNMP_OK;
    if (net::net_errno == net::NET_EINPROGRESS) {
        for (;;) {
            if (c.sock < 0) return COM_ERR_NO_SOCKET;  // closed under the wait
            if (trans_wait_pass(s, true, start, timeout)) {
                if (net::connect(s, to.name(), to.length()) == 0) return SNMP_OK;
                if (net::net_errno != net::NET_EALREADY) break;
            } else if (trans_elapsed(start) >= timeout) {
                break;
            }
        }
    }
    close_channel(c);
    return COM_ERR_CONNECT;
}

// The channel for a request to the agent: opened, or connected to it, when it is not. A
// connection to it is reused as it stands: one the agent has closed since is found by the
// send that fails or by the read that meets its end, not by a look before each request;
// a request that must not go twice (once) takes a new connection.
int16_t ready_channel(const snmp_agent& agent, bool once, int64_t start, int32_t timeout,
                      trans_channel** out) {
    trans_channel& c = channel_of(agent.transport);
    *out = &c;
    if (!agent_transport_stream(agent.transport)) {
        if (c.sock >= 0) return SNMP_OK;
        return open_datagram6(c);
    }
    if (c.sock >= 0 && agent_same(c.peer, agent) && !once) {
        c.reused = true;
        return SNMP_OK;
    }
    return connect_stream(c, agent, start, timeout);
}

// Writes the whole message on the connection within the time-out of a wait begun at
// start. A connection has room for a request nearly always: it is written at once, and
// waited for only when full. sent: the octets that went.
int16_t send_stream(trans_channel& c, const uint8_t* buf, int16_t n, int64_t start,
                    int32_t timeout, int32_t& sent) {
    sent = 0;
    while (sent < n) {
        int16_t s = static_cast<int16_t>(c.sock);
        if (s < 0) return COM_ERR_NO_SOCKET;
        int32_t put = net::bsd_send(s, buf + sent, n - sent, 0);
        if (put > 0) {
            sent += put;
            continue;
        }
        if (put < 0 && net::net_errno != net::NET_EWOULDBLOCK) {
            close_channel(c);  // the next request connects anew
            return COM_ERR_SEND;
        }
        if (!trans_wait_pass(s, true, start, timeout) && trans_elapsed(start) >= timeout)
            return COM_ERR_SEND_TIMEOUT;
    }
    return n;
}

// The request on a new connection to the agent.
int16_t send_anew(trans_channel& c, const snmp_agent& agent, const uint8_t* buf, int16_t n,
                  int64_t start, int32_t timeout) {
    int16_t rc = connect_stream(c, agent, start, timeout);
    if (rc < 0) return rc;
    int32_t sent = 0;
    return send_stream(c, buf, n, start, timeout, sent);
}

// Sends the request on the connection. On one made before it, a copy is kept for the read
// that may find the agent's end; a send that fails before any octet went finds it now.
int16_t send_request(trans_channel& c, const snmp_agent& agent, const uint8_t* buf, int16_t n,
                     int64_t start, int32_t timeout) {
    c.answered = false;
    if (c.reused) {
        std::memcpy(c.request, buf, static_cast<size_t>(n));
        c.request_len = n;
    }
    int32_t sent = 0;
    int16_t rc = send_stream(c, buf, n, start, timeout, sent);
    if (rc != COM_ERR_SEND || sent != 0 || !c.reused) return rc;
    return send_anew(c, agent, buf, n, start, timeout);
}

// Hands on the whole messages the connection holds; what follows the last one stays for
// the next read. 0 to read on, or what ends the wait.
int16_t take_messages(trans_channel& c, trans_datagram_fn handle, void* ctx) {
    for (;;) {
        stream_frame f = trans_stream_frame(c.stream, c.have);
        if (f.status == stream_frame_status::need_more) return 0;
        if (f.status == stream_frame_status::malformed) {
            close_channel(c);
            return COM_ERR_BAD_STREAM;
        }
        int16_t result = handle(ctx, c.stream, f.length);
        c.have -= f.length;
        std::memmove(c.stream, c.stream + f.length, static_cast<size_t>(c.have));
        if (result != 0) return result;
    }
}

// Reads what the connection has received; 0 to wait on, or what ends the wait (begun at
// start, timeout seconds).
int16_t read_stream(trans_channel& c, int64_t start, int32_t timeout, trans_datagram_fn handle,
                    void* ctx) {
    int16_t s = static_cast<int16_t>(c.sock);
    int32_t room = TRANS_STREAM_MESSAGE_MAX - c.have;
    int32_t got = net::bsd_recv(s, c.stream + c.have, room, 0);
    if (got < 0 && net::net_errno == net::NET_EWOULDBLOCK) return 0;
    if (got <= 0) {
        // An end on a connection made before the request, with nothing since: the agent
        // closed it before taking the request, which goes again on a new one.
        if (c.reused && !c.answered) {
            int16_t rc = send_anew(c, c.peer, c.request, c.request_len, start, timeout);
            return rc < 0 ? rc : 0;
        }
        // The agent closed the connection (or reset it): no reply can come on it, and a
        // message it cut short is none.
        close_channel(c);
        return COM_ERR_CONNECTION_CLOSED;
    }
    c.answered = true;
    c.have += got;
    return take_messages(c, handle, ctx);
}

// A datagram of the agent alone: address, port and scope.
int16_t read_datagram6(trans_channel& c, const snmp_agent& agent, trans_datagram_fn handle,
                       void* ctx) {
    net::sockaddr_in6 from{};
    int16_t from_len = sizeof from;
    int32_t got = net::bsd_recvfrom(static_cast<int16_t>(c.sock), g_recv_area.datagram,
                                    net::datagram_max, 0, &from, &from_len);
    if (got >= 0) {
        const socket_address want = address_of(agent);
        bool same = from.sin6_port == want.in6.sin6_port &&
                    from.sin6_scope_id == want.in6.sin6_scope_id &&
                    std::memcmp(from.sin6_addr, want.in6.sin6_addr, sizeof from.sin6_addr) == 0;
        if (!same) return 0;  // before any parsing
    }
    return handle(ctx, g_recv_area.datagram, got < 0 ? -1 : got);
}

}  // namespace

int16_t trans_channel_send(const snmp_agent& agent, const uint8_t* buf, int16_t n,
                           int32_t timeout, bool once) {
    trans_channel* c = nullptr;
    // The connection and the send have a time-out each.
    int16_t rc = ready_channel(agent, once, trans_clock_ns(), timeout, &c);
    if (rc < 0) return rc;
    const int64_t start = trans_clock_ns();
    if (agent_transport_stream(agent.transport))
        return send_request(*c, agent, buf, n, start, timeout);
    const socket_address to = address_of(agent);
    for (bool first = true;; first = false) {
        int16_t s = static_cast<int16_t>(c->sock);
        if (s < 0) return COM_ERR_NO_SOCKET;
        if (trans_send_pass(s, first, start, timeout)) {
            int32_t sent = net::sendto(s, buf, n, 0, to.name(), to.length());
            if (sent == n) return n;
            if (sent < 0 && net::net_errno != net::NET_EWOULDBLOCK) return COM_ERR_SEND;
        }
        if (trans_elapsed(start) >= timeout) return COM_ERR_SEND_TIMEOUT;
    }
}

int16_t trans_channel_socket(const snmp_agent& agent) {
    return static_cast<int16_t>(channel_of(agent.transport).sock);
}

int16_t trans_channel_pending(const snmp_agent& agent, trans_datagram_fn handle, void* ctx) {
    if (!agent_transport_stream(agent.transport)) return 0;
    return take_messages(channel_of(agent.transport), handle, ctx);
}

int16_t trans_channel_read(const snmp_agent& agent, int64_t start, int32_t timeout,
                           trans_datagram_fn handle, void* ctx) {
    trans_channel& c = channel_of(agent.transport);
    return agent_transport_stream(agent.transport)
               ? read_stream(c, start, timeout, handle, ctx)
               : read_datagram6(c, agent, handle, ctx);
}

void trans_channels_close() {
    if (g_trans.channels == nullptr) return;
    for (int i = 0; i < TRANS_CHANNELS; ++i) close_channel(g_trans.channels[i]);
}
