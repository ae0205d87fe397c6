// SNMPv3 messages (msgGlobalData, USM security parameters, scoped PDU): the records and
// the codec. The security checks that use them live in v3sec.h.
#pragma once
#include <cstdint>
#include "snmp/snmp.h"
#include "snmp/crypto/usm.h"

inline constexpr int32_t V3_VERSION = 3;
inline constexpr int32_t V3_MODEL_USM = 3;
// msgFlags bits.
inline constexpr uint8_t V3_FLAG_AUTH = 0x01;
inline constexpr uint8_t V3_FLAG_PRIV = 0x02;
inline constexpr uint8_t V3_FLAG_REPORTABLE = 0x04;
// The msgMaxSize a manager announces: the largest message it can take in, a whole
// datagram.
inline constexpr int32_t V3_MAX_SIZE = SNMP_DATAGRAM_MAX;
// The smallest msgMaxSize a peer may announce.
inline constexpr int32_t V3_MIN_SIZE = 484;
// Longest context name and context engine ID.
inline constexpr int16_t V3_CONTEXT_MAX = 32;

// The security parameters of a received message. The authentication parameters are
// not copied: they are located in the message, where the digest check reads them.
struct usm_params {
    uint8_t engine_id[USM_ENGINE_ID_MAX];
    int16_t engine_id_len;
    int32_t boots;
    int32_t time;
    uint8_t user[USM_USER_MAX];
    int16_t user_len;
    int32_t auth_offset;  // of the contents, in the message
    int16_t auth_len;
    uint8_t salt[USM_SALT_LEN];
    int16_t salt_len;
};

// The header of a received message and where its data lies.
struct v3_header {
    int32_t msg_id;
    int32_t max_size;
    uint8_t flags;
    usm_params usm;
    bool encrypted;       // msgData is an encrypted PDU (OCTET STRING contents)
    int32_t data_offset;  // plaintext: the scoped PDU SEQUENCE; encrypted: the ciphertext
    int32_t data_len;
};

// What an outgoing message is made of. Strings are counted; null with length 0 is empty.
struct v3_out {
    int32_t msg_id;
    uint8_t flags;
    const uint8_t* engine_id;
    int16_t engine_id_len;
    int32_t boots;
    int32_t time;
    const uint8_t* user;
    int16_t user_len;
    const uint8_t* context_engine;
    int16_t context_engine_len;
    const uint8_t* context;
    int16_t context_len;
    int16_t auth;             // used with V3_FLAG_AUTH
    const usm_key* auth_key;  // localized
    int16_t priv;             // used with V3_FLAG_PRIV
    const usm_key* priv_key;  // usm_priv_key's result
    uint64_t salt_seed;
};

// Encodes the PDU as a complete v3 message at the start of buf: scoped PDU, encrypted
// when the flags ask for privacy, security parameters, header, and the digest filled in
// last. Returns the message length or an error code.
int16_t v3_build(const v3_out* out, const snmp_request* request, uint8_t* buf, int16_t size);

// Reads the header and the security parameters of a received message; nothing past the
// len octets is read. Returns 0, COM_ERR_BAD_VERSION for a message of another version or
// security model, or the decoder's error code.
int16_t v3_header_decode(int32_t len, const uint8_t* msg, v3_header* h);

// Reads a (decrypted) scoped PDU: context engine ID, context name, and where the PDU
// starts within it and how long it is. Returns 0 or an error code.
int16_t v3_scoped_decode(int32_t len, const uint8_t* scoped, int32_t* pdu_offset, int32_t* pdu_len);
