// Internal state and helpers of the request transport: private to snmp/trans_*.cpp and
// its tests, never for the front ends.
#pragma once
#include <csignal>
#include <cstdint>
#include "net/socket.h"
#include "snmp/transport/agent_text.h"
#include "snmp/transport/trans_stream.h"
#include "snmp/snmp.h"

// Slots of the request table.
inline constexpr int REQ_TABLE_SLOTS = 4;
// The codec counts input in 16 bits: longer datagrams cannot be decoded.
inline constexpr int32_t TRANS_DECODE_MAX = 32767;
// Buffer size handed to gethostname for the local host name.
inline constexpr int16_t TRANS_HOSTNAME_BUF = 32;

struct req_slot {
    int32_t req_id;
    net::sockaddr_in peer;
};

// A way to an agent other than the IPv4 datagram socket: the IPv6 datagram socket, or a
// connection over TCP (IPv4 or IPv6) to one agent, with what it has received of the
// message being read.
struct trans_channel {
    // The socket, -1 for none. sig_atomic_t: snmpclose may run from a signal handler.
    volatile std::sig_atomic_t sock;
    snmp_agent peer;  // a connection's agent
    int32_t have;     // octets of the stream received and not yet handed on
    // TRANS_STREAM_MESSAGE_MAX octets of zeroed static storage, apart from the record so
    // that no page of it is touched (or written into the program) until a connection
    // reads into it.
    uint8_t* stream;
    // The request in flight went on a connection made before it, and nothing has come on
    // it since: an end found then is the agent's close before the request, which goes
    // again on a new connection. The copy (TRANS_DECODE_MAX octets of static storage) is
    // kept only for a request on such a connection.
    bool reused;
    bool answered;
    int16_t request_len;
    uint8_t* request;
};
// The channels: tcp, udp6 and tcp6, in that order.
inline constexpr int TRANS_CHANNELS = 3;

struct trans_state {
    // The one UDP socket, -1 for none. sig_atomic_t: snmpclose may run from a signal handler.
    volatile std::sig_atomic_t sock;
    net::sockaddr_in local;      // what the socket was bound to
    net::sockaddr_in last_dest;  // where the last request went (replies must come from it)
    bool have_last_dest;
    req_slot slots[REQ_TABLE_SLOTS];
    uint8_t in_use;                  // bit i marks slot i
    int16_t filtered_sock;           // the socket that takes datagrams from one peer only, or -1
    net::sockaddr_in filtered_from;  // that peer, or the agent of the last wait
    trans_channel* channels;         // TRANS_CHANNELS of them
};

// The process's transport state.
extern trans_state g_trans;

// Service name to port in network order; false for an unknown name.
bool trans_service_port(const char* service, uint16_t* port_net);

// The same endpoint: address and port.
bool trans_same_endpoint(const net::sockaddr_in& a, const net::sockaddr_in& b);

// What a wait does with one message read (len -1 for a failed read): a PDU kind to end
// the wait with, 0 to drop it and wait on, or an error code that ends the wait. The
// sender of an IPv4 datagram is in g_recv_area.from.
using trans_datagram_fn = int16_t (*)(void* ctx, const uint8_t* msg, int32_t len);

// Where a wait reads: the IPv4 datagram socket, taking datagrams only from from_only (the
// agent a request went to) or, null, from anyone; or the channel of agent.
struct trans_source {
    const net::sockaddr_in* from_only;
    const snmp_agent* agent;  // null: the IPv4 datagram socket
};

// The one receive loop: waits up to timeout seconds on the source and hands each message
// to handle until it ends the wait. Returns handle's result, COM_ERR_RECV_TIMEOUT, or
// COM_ERR_NO_SOCKET when the socket is closed under the wait.
int16_t trans_await(const trans_source& source, int32_t timeout, trans_datagram_fn handle,
                    void* ctx);

// While the sending side's socket s awaits a reply from from, it takes datagrams only from
// there; from null: from anyone again.
void trans_limit_senders(int16_t s, const net::sockaddr_in* from);

// Opens and binds the transport socket. service null binds port 0 (the sending side);
// otherwise the service's port (the receiving side). Returns 0 or an error code.
int16_t trans_open(const char* service);

// Sends one encoded message within the time-out, as snmpsend does; returns n, or an
// error code (COM_ERR_SEND_TIMEOUT as snmpsend gives it).
int16_t trans_send_datagram(const uint8_t* buf, int16_t n, const net::sockaddr_in* to,
                            int32_t timeout);

// The time-out clock: the host's monotonic clock in nanoseconds, which a step of the wall
// clock does not move. A wait starts with a reading of it.
int64_t trans_clock_ns();
// Whole seconds of the same clock (the agent's engine time is estimated on it).
int64_t trans_now();
// Whole seconds passed since start (a trans_clock_ns reading): a wait of timeout seconds
// is over once this reaches timeout.
int64_t trans_elapsed(int64_t start);

// Sends one message to an agent of another transport than udp within the time-out: a
// connection is opened to it first where there is none to it (or the last one was
// closed). once: the message must not go twice (a Set), so it goes on a new connection,
// which no end before the request can have met. n, or an error code.
int16_t trans_channel_send(const snmp_agent& agent, const uint8_t* buf, int16_t n,
                           int32_t timeout, bool once);
// An agent's channel as the receive loop reads it: its socket (-1 for none), the
// messages a connection holds already, and one read of what has arrived (datagrams of
// the agent alone: address, port and scope; or a connection's bytes, each message handed
// on whole). The last two return 0 to wait on, or what ends the wait.
int16_t trans_channel_socket(const snmp_agent& agent);
int16_t trans_channel_pending(const snmp_agent& agent, trans_datagram_fn handle, void* ctx);
// A connection the agent closed before it took the request sends the request again on a
// new one within the wait (begun at start, timeout seconds).
int16_t trans_channel_read(const snmp_agent& agent, int64_t start, int32_t timeout,
                           trans_datagram_fn handle, void* ctx);
// Closes every channel (signal-safe, as snmpclose).
void trans_channels_close();

// One pass of a wait of timeout seconds begun at start: looks at the socket (for reading
// or writing) and, while the time-out has not ended, lets the host wait until it is
// ready, a signal arrives, or the time-out ends. Polls the keyboard. Returns true when
// the socket is ready.
bool trans_wait_pass(int16_t sock, bool for_write, int64_t start, int32_t timeout);
// A pass of a wait to send a datagram on sock: the first only polls the keyboard, as a
// datagram socket takes a message at once unless the host's send buffer is full; the
// later ones wait as trans_wait_pass does. True when the socket may take it.
bool trans_send_pass(int16_t sock, bool first, int64_t start, int32_t timeout);

// Scratch storage of the receiving side, static so that no call puts 64 KiB on the stack.
// Each page of it costs a fault the first time it is written: the small parts come first,
// beside the start of the decoded record, which is all that a usual reply fills.
struct alignas(4096) trans_recv_area {
    net::sockaddr_in from;  // sender of the datagram being handled
    char community[SNMP_COMMUNITY_BUF];
    pdu decoded;
    uint8_t datagram[net::datagram_max];
};
extern trans_recv_area g_recv_area;
