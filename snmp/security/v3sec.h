// The user-based security model around v3 messages: users and their keys, what is known
// of an agent's engine, the checks on incoming messages, and the Report PDU's meaning.
#pragma once
#include <cstddef>
#include <cstdint>
#include "snmp/message/v3msg.h"

// Who the manager speaks as. The passphrases are not kept: only the keys made from them.
struct v3_user {
    char name[USM_USER_MAX + 1];
    int16_t name_len;
    int16_t level;    // USM_LEVEL_*
    int16_t auth;     // USM_AUTH_*
    int16_t priv;     // USM_PRIV_*
    usm_key auth_ku;  // password-to-key results, not yet localized
    usm_key priv_ku;
    char context[V3_CONTEXT_MAX + 1];
    int16_t context_len;
};

// What the manager has learned of one agent's engine, and the user's keys localized to it.
struct v3_engine {
    bool known;  // discovery is done
    uint8_t id[USM_ENGINE_ID_MAX];
    int16_t id_len;
    int32_t boots;
    int32_t time;   // latest engine time received (or learned by discovery)
    int64_t stamp;  // local seconds when that time was received
    bool keyed;     // the keys below belong to id
    usm_key auth_kul;
    usm_key priv_key;
};

// The incoming messages a manager takes: the reply to one message it sent.
struct v3_expect {
    int32_t msg_id;
    uint8_t level;  // security level flags of the request
};

// Sets the user's name and context (both at most 32 octets); 0 or an error code.
int16_t v3_user_name(v3_user* user, const char* name, const char* context);
// Makes the user's key for one protocol from a passphrase. auth_proto is the user's
// authentication protocol (the privacy key is made with its digest too).
int16_t v3_user_auth_key(v3_user* user, int16_t auth, const char* passphrase, std::size_t len);
int16_t v3_user_priv_key(v3_user* user, int16_t priv, const char* passphrase, std::size_t len);
// Whether the user's protocols and keys support the user's security level.
bool v3_user_ready(const v3_user* user);
// Wipes the user's keys (the name stays).
void v3_user_wipe(v3_user* user);

// Takes the engine ID, boots and time from a discovery Report; localizes the keys.
int16_t v3_engine_learn(v3_engine* engine, const v3_user* user, const v3_header* h, int64_t now);
// The engine time the agent should have now, by the local clock.
int32_t v3_engine_time(const v3_engine* engine, int64_t now);
// Forgets the engine and wipes its keys.
void v3_engine_wipe(v3_engine* engine);

// Fills out for a message to the engine (an empty engine for discovery: noAuthNoPriv,
// no user, reportable).
void v3_out_fill(v3_out* out, const v3_user* user, const v3_engine* engine, int32_t msg_id,
                 uint64_t salt_seed, int64_t now);

// Checks a received message and finds its PDU, in this order: header, msgID, engine ID,
// user, digest (before anything of the scoped PDU is looked at), time window, decryption
// into scratch (room for len octets), scoped PDU. On success *pdu_pos and *pdu_len give
// the PDU and h the header; a negative result says why the message is to be dropped.
int16_t v3_open(const uint8_t* msg, int32_t len, const v3_expect* expect, const v3_user* user,
                v3_engine* engine, int64_t now, uint8_t* scratch, v3_header* h,
                const uint8_t** pdu_pos, int32_t* pdu_len);

// The failure a Report PDU stands for, from its first binding's name.
int16_t v3_report_error(const var_bind* binds, int32_t count);
