// Small helpers shared by the codec tests.
#pragma once
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>
#include "snmp/codec/asn.h"
#include "snmp/snmp.h"

using bytes = std::vector<uint8_t>;

// Outcome of one encoder call on a buffer of a given size.
struct put_outcome {
    bool ok;        // a position came back
    int16_t count;  // byte count (error code on failure)
    int16_t space;  // space left
    bytes written;  // octets from the returned position to the buffer's end
    bytes buffer;   // the whole buffer afterwards (filled with 0xAA before)
};

// Runs put(count, pos, space) on a fresh buffer of size octets, pos at its end.
template <typename Put>
put_outcome run_put(int16_t size, Put put) {
    put_outcome r{};
    r.buffer.assign(static_cast<size_t>(size), 0xAA);
    r.buffer.reserve(1);  // a real position even for an empty buffer
    r.space = size;
    uint8_t* end = r.buffer.data() + size;
    uint8_t* pos = put(r.count, end, r.space);
    r.ok = pos != nullptr;
    if (r.ok) r.written.assign(pos, end);
    return r;
}

// Outcome of one decoder call.
struct get_outcome {
    bool ok;
    int16_t in;       // input count afterwards (error code on failure)
    size_t consumed;  // octets between the start and the returned position
};

// Runs get(in, pos) over the octets of input; the input count is their number.
template <typename Get>
get_outcome run_get(const bytes& input, Get get) {
    get_outcome r{};
    r.in = static_cast<int16_t>(input.size());
    const uint8_t* start = input.data();
    const uint8_t* pos = get(r.in, start);
    r.ok = pos != nullptr;
    if (r.ok) r.consumed = static_cast<size_t>(pos - start);
    return r;
}

// An objid from a list of sub-identifiers.
inline objid make_oid(std::initializer_list<uint32_t> arcs) {
    objid o{};
    for (uint32_t a : arcs) o.subid[o.count++] = a;
    return o;
}

inline bool same_oid(const objid& a, const objid& b) {
    if (a.count != b.count) return false;
    for (int i = 0; i < a.count; ++i)
        if (a.subid[i] != b.subid[i]) return false;
    return true;
}

// pdu records are large: tests keep them on the heap, zeroed. A record filled by the test
// itself is a pdu_box; one that decoding filled is a pdu_ptr, which releases its strings.
using pdu_box = std::unique_ptr<pdu>;
inline pdu_box new_record() {
    return pdu_box(new pdu{});
}

struct pdu_deleter {
    void operator()(pdu* p) const {
        pdu_release(p);
        delete p;
    }
};
using pdu_ptr = std::unique_ptr<pdu, pdu_deleter>;
inline pdu_ptr new_pdu() {
    return pdu_ptr(new pdu{});
}

// The 40-octet GetRequest: community "public", request id 1, 1.3.6.1.2.1.1.1.0 = NULL.
inline const bytes get_request_40 = {0x30, 0x26, 0x02, 0x01, 0x00, 0x04, 0x06, 0x70, 0x75, 0x62,
                                     0x6C, 0x69, 0x63, 0xA0, 0x19, 0x02, 0x01, 0x01, 0x02, 0x01,
                                     0x00, 0x02, 0x01, 0x00, 0x30, 0x0E, 0x30, 0x0C, 0x06, 0x08,
                                     0x2B, 0x06, 0x01, 0x02, 0x01, 0x01, 0x01, 0x00, 0x05, 0x00};

inline const objid sys_descr = make_oid({1, 3, 6, 1, 2, 1, 1, 1, 0});

// One BER element: tag, shortest length, contents.
inline bytes tlv(uint8_t tag, const bytes& contents) {
    size_t n = contents.size();
    bytes out;
    out.reserve(n + 4);
    out.push_back(tag);
    if (n >= 256) {
        out.push_back(0x82);
        out.push_back(static_cast<uint8_t>(n >> 8));
    } else if (n >= 128) {
        out.push_back(0x81);
    }
    out.push_back(static_cast<uint8_t>(n & 0xFF));
    out.insert(out.end(), contents.begin(), contents.end());
    return out;
}

inline bytes cat(std::initializer_list<bytes> parts) {
    bytes out;
    for (const bytes& p : parts) out.insert(out.end(), p.begin(), p.end());
    return out;
}

// snmpbuild + snmpwrap in a 484-octet buffer; result holds the message or the error code.
struct built {
    int16_t result;
    bytes message;
};

inline built build_message(int16_t kind, const pdu& record, const std::string& community,
                           int16_t version = 0) {
    uint8_t buf[SNMP_MSG_SIZE];
    int16_t n = snmpbuild(kind, &record, buf, SNMP_MSG_SIZE);
    if (n < 0) return {n, {}};
    n = snmpwrap(n, buf, SNMP_MSG_SIZE, reinterpret_cast<const uint8_t*>(community.data()),
                 static_cast<int16_t>(community.size()), version);
    if (n < 0) return {n, {}};
    return {n, bytes(buf, buf + n)};
}

// snmpheader + snmpparse as a receiver runs them.
struct received {
    int16_t header;  // PDU offset or error code
    int16_t kind;    // PDU kind or error code (0 when the header failed)
    std::string community;
    int16_t community_len;
    int32_t version;
    int16_t pdu_len;
};

inline received receive(const bytes& message, pdu& record, int16_t budget = SNMP_OUTPUT_BUDGET) {
    received r{};
    char community[SNMP_COMMUNITY_BUF];
    int16_t in = static_cast<int16_t>(message.size());
    r.header = snmpheader(&in, message.data(), community, &r.community_len, &r.version, &r.pdu_len);
    if (r.header < 0) return r;
    r.community = community;
    r.kind = snmpparse(r.pdu_len, message.data() + r.header, budget, &record);
    return r;
}
