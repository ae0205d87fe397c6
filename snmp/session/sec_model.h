// The security models of the exchange (private to snmp/session/session_exchange.cpp and
// snmp/sec_*.cpp): how a request becomes a message, and which datagram is its reply.
#pragma once
#include <cstdint>
#include "net/socket.h"
#include "snmp/session/session.h"

// One wait of an exchange: what it is for and where its reply goes.
struct sec_wait {
    snmp_session* session;
    snmp_flight* flight;
    reply_pdu* reply;
};

struct sec_model {
    // Readies the session's agent before its request goes out (version 3: its engine,
    // discovered by an empty request when new). 0 or an error code.
    int16_t (*prepare)(snmp_session* session, snmp_flight* flight);
    // Encodes the flight's request into buf; its length or an error code.
    int16_t (*encode)(snmp_session* session, snmp_flight* flight, uint8_t* buf, int16_t size);
    // Decides on a datagram from the agent, as trans_datagram_fn does (the reply decoded
    // into w.reply when it is taken). A Report it takes care of itself: one that asks for
    // the request again has it sent and the wait go on.
    int16_t (*take)(sec_wait& w, const uint8_t* msg, int32_t len);
};

extern const sec_model sec_community;  // versions 1 and 2c
extern const sec_model sec_usm;        // version 3

// Encodes the flight's request and sends it to the agent within the send time-out:
// the message length or an error code.
int16_t sec_send(snmp_session* session, snmp_flight* flight);
// Waits for the flight's reply within the session's time-out: the reply's kind (the
// reply decoded) or an error code.
int16_t sec_await(snmp_session* session, snmp_flight* flight, reply_pdu* reply);
// The IPv4 datagram endpoint of a udp agent, where requests go and replies must come
// from.
net::sockaddr_in sec_agent_endpoint(const snmp_session* session);
// Frees what a decode left in the reply and empties it.
void sec_drop(reply_pdu* reply);
// Whether a Response names exactly the bindings the request asked for.
bool sec_names_match(const snmp_request& request, const reply_pdu& reply);
