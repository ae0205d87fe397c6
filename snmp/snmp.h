// SNMP records shared by the whole library, and the message codec: version 1 messages,
// and the version-2 PDUs and values that community-based SNMPv2c messages carry.
#pragma once
#include <cstddef>
#include <cstdint>

// SNMP's own limit on the sub-identifiers of an object identifier.
inline constexpr int OBJID_MAX = 128;
// Bindings one PDU carries, in either direction.
inline constexpr int VARS_MAX = 16;
// Requests are built within this many octets.
inline constexpr int16_t SNMP_MSG_SIZE = 484;
// Room a community buffer handed to snmpheader must have (128 octets and a NUL).
inline constexpr int16_t SNMP_COMMUNITY_BUF = 129;
// Output budget the front ends give the decoder.
inline constexpr int16_t SNMP_OUTPUT_BUDGET = 3182;

// The largest message received: a UDP datagram over IPv4. Version 1 messages and
// records decode within 16-bit counts (at most 32767 octets); a bulk reply may fill it.
inline constexpr int32_t SNMP_DATAGRAM_MAX = 65507;
// Output budget for a reply with many bindings (GetBulk): no datagram stores more than
// its own length.
inline constexpr int32_t SNMP_BULK_BUDGET = SNMP_DATAGRAM_MAX;

// Message versions, as they stand in the message.
inline constexpr int32_t SNMP_VERSION_1 = 0;
inline constexpr int32_t SNMP_VERSION_2C = 1;

// PDU kinds; kind k has the tag 0xA0 + k - 1.
inline constexpr int16_t PDU_GET = 1;
inline constexpr int16_t PDU_GETNEXT = 2;
inline constexpr int16_t PDU_RESPONSE = 3;
inline constexpr int16_t PDU_SET = 4;
inline constexpr int16_t PDU_TRAP = 5;  // version 1 only
// Version 2 only (request form; a GetBulkRequest carries non-repeaters and
// max-repetitions in the places of the error status and the error index).
inline constexpr int16_t PDU_GETBULK = 6;
inline constexpr int16_t PDU_INFORM = 7;
inline constexpr int16_t PDU_V2TRAP = 8;
inline constexpr int16_t PDU_REPORT = 9;

// Error statuses that concern the front ends.
inline constexpr int32_t SNMP_ERR_TOO_BIG = 1;

// Value type codes of var_value.
inline constexpr int16_t VT_INTEGER = 0;
inline constexpr int16_t VT_STRING = 1;
inline constexpr int16_t VT_OBJID = 2;
inline constexpr int16_t VT_NULL = 3;
inline constexpr int16_t VT_IPADDR = 4;
inline constexpr int16_t VT_COUNTER = 5;
inline constexpr int16_t VT_GAUGE = 6;
inline constexpr int16_t VT_TIMETICKS = 7;
inline constexpr int16_t VT_OPAQUE = 8;
// Version 2 only; 9 is no type.
inline constexpr int16_t VT_COUNTER64 = 10;
inline constexpr int16_t VT_NO_SUCH_OBJECT = 11;  // the exceptions: no datum
inline constexpr int16_t VT_NO_SUCH_INSTANCE = 12;
inline constexpr int16_t VT_END_OF_MIB_VIEW = 13;

struct objid {
    int16_t count;              // sub-identifiers in use, 0 to OBJID_MAX
    uint32_t subid[OBJID_MAX];  // first arc first
};

struct octet_string {
    uint16_t len;   // octets
    uint8_t* data;  // len octets and a zero octet, or null
};

struct var_value {
    int16_t type;  // value type code
    union {
        int32_t integer;      // VT_INTEGER
        uint32_t unsigned32;  // VT_COUNTER, VT_GAUGE, VT_TIMETICKS
        uint64_t unsigned64;  // VT_COUNTER64
        octet_string string;  // VT_STRING, VT_OPAQUE
        objid oid;            // VT_OBJID
        uint8_t ipaddr[4];    // VT_IPADDR, in message order
    };
};

struct var_bind {
    objid name;
    var_value value;
};

struct var_list {
    int16_t count;             // bindings in use, 0 to VARS_MAX
    var_bind binds[VARS_MAX];  // in message order
};

// One record holds either form; kinds 1 to 4 use the request fields, kind 5 the trap fields.
struct pdu {
    int32_t req_id;
    int32_t error_status;
    int32_t error_index;
    objid enterprise;
    uint8_t agent_addr[4];
    int32_t generic_trap;
    int32_t specific_trap;
    uint32_t time_stamp;
    var_list vars;
};

// A decoded PDU of the request form (every kind but version 1's Trap): its header fields
// and its bindings, in capacity entries of the holder's storage. The decoder never writes
// more than capacity entries; a message with more bindings is refused
// (ASN_ERR_TOO_MANY_VARS). The sixteen-binding record is one over its own slots.
struct reply_pdu {
    int32_t req_id;
    int32_t error_status;
    int32_t error_index;
    size_t count;     // bindings in use, 0 to capacity
    size_t capacity;  // entries of binds
    var_bind* binds;  // in message order
};

// A request as it goes out: its kind and id, the bindings, and for GetBulk its two counts
// (which the message carries where other PDUs carry the error status and index).
struct snmp_request {
    int16_t kind;  // PDU_GET, PDU_GETNEXT, PDU_SET or PDU_GETBULK
    int32_t req_id;
    const var_bind* binds;  // the bindings asked for, in message order
    size_t count;
    int32_t non_repeaters;    // GetBulk only
    int32_t max_repetitions;  // GetBulk only
    // What its wait takes for the reply (the encoder does not look at these).
    // A Response must name exactly the bindings asked for: a request id that repeats
    // from one request to the next cannot tell a late answer from the reply otherwise.
    bool names_must_match;
    // A PDU of another kind with the awaited id (or a Trap) ends the wait and is handed
    // over as it is; else only a Response is a reply and the rest is dropped.
    bool other_kinds_end_wait;
};

// Encodes the PDU at the end of buf; returns its length or an error code.
int16_t snmpbuild(int16_t kind, const pdu* record, uint8_t* buf, int16_t size);
// Puts version and community before the PDU that fills the last pdu_len octets of buf
// and moves the message to the start of buf; returns its length or an error code.
int16_t snmpwrap(int16_t pdu_len, uint8_t* buf, int16_t size, const uint8_t* community,
                 int16_t community_len, int16_t version);
// Reads the message header; returns the PDU's offset in msg or an error code.
// community must hold SNMP_COMMUNITY_BUF octets.
int16_t snmpheader(int16_t* in_count, const uint8_t* msg, char* community, int16_t* community_len,
                   int32_t* version, int16_t* pdu_len);
// Decodes the PDU at pos into record; returns the PDU kind or an error code.
// Decoded OCTET STRING and Opaque values get storage of their own, which the record's holder
// owns; snmpparse never releases storage an earlier decode left in the record.
int16_t snmpparse(int16_t pdu_len, const uint8_t* pos, int16_t budget, pdu* record);
// Releases the string storage that decoding left in the record (the holder's duty) and
// nulls those pointers: types 1 and 8 of bindings 0 to count - 1. The value datum is a union,
// so a later decode into a binding that held a string overwrites its pointer: a holder that
// reuses a record must call pdu_release between decodes, after a failed decode as well.
// Only for storage the decoder took; strings the holder set up itself are its own affair.
void pdu_release(pdu* record);

// Version 2 PDUs (the message around them is snmpwrap's and snmpheader's with version 1).
// Encodes kinds 1 to 4 and 6 to 9 (request form, v2 value types allowed); a Trap (5) fails
// with ASN_ERR_UNKNOWN_TYPE.
int16_t snmpbuild_v2(int16_t kind, const pdu* record, uint8_t* buf, int16_t size);
// Decodes a version 2 PDU into the record; returns its kind (1 to 4, 6 to 9) or an error
// code. Counter64 and the exceptions decode as values. Storage as for snmpparse.
int16_t snmpparse_v2(int16_t pdu_len, const uint8_t* pos, int16_t budget, pdu* record);
// Encodes the request at the end of buf, in version 1's value types or version 2's;
// returns its length or an error code.
int16_t snmpbuild_request(const snmp_request* request, bool v2_values, uint8_t* buf, int16_t size);
// Decodes a PDU of the request form in the given syntax (version 1's value types, or
// version 2's) into the reply record, whatever its length up to a whole datagram; returns
// its kind (a version 1 Trap gives ASN_ERR_UNKNOWN_TYPE) or an error code. On failure the
// fields and the count tell how far the decode got (the count, which entries hold
// storage). Storage as for snmpparse.
int16_t snmpparse_reply(size_t pdu_len, const uint8_t* pos, size_t budget, bool v2_values,
                        reply_pdu* record);
// snmpheader for a message of up to SNMP_DATAGRAM_MAX octets (in_count, the octets
// received); returns the PDU's offset or an error code.
int32_t snmpheader_wide(int32_t in_count, const uint8_t* msg, char* community,
                        int16_t* community_len, int32_t* version, int32_t* pdu_len);
// A reply record over the sixteen slots of a PDU record, and its header fields and count
// handed back into that record.
reply_pdu reply_over(pdu* record);
void reply_into(const reply_pdu& reply, pdu* record);
// Releases the string storage of bindings 0 to count - 1 (see pdu_release).
void reply_release(reply_pdu* record);
// Releases the string storage of the first count bindings and nulls those pointers.
void binds_release(var_bind* binds, size_t count);
