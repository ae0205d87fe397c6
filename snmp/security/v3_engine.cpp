// What a manager knows of an agent's engine: ID, boots and time by the local clock, and
// the user's keys localized to that engine.
#include <cstring>
#include "snmp/snmperr.h"
#include "snmp/security/v3sec.h"

namespace {

// The engine time stops growing here (RFC 3414: the largest value is 2^31 - 1).
constexpr int64_t ENGINE_TIME_MAX = 2147483647;

int16_t localize(v3_engine* e, const v3_user* user) {
    e->keyed = false;
    if (user->level == USM_LEVEL_NOAUTH) return SNMP_OK;
    int16_t rc = usm_localize_key(user->auth, &user->auth_ku, e->id, e->id_len, &e->auth_kul);
    if (rc < 0) return rc;
    if (user->level == USM_LEVEL_AUTHPRIV) {
        usm_key kul{};
        rc = usm_localize_key(user->auth, &user->priv_ku, e->id, e->id_len, &kul);
        if (rc == SNMP_OK) rc = usm_priv_key(user->auth, user->priv, &kul, &e->priv_key);
        usm_wipe(&kul, sizeof kul);
        if (rc < 0) return rc;
    }
    e->keyed = true;
    return SNMP_OK;
}

}  // namespace

int16_t v3_engine_learn(v3_engine* engine, const v3_user* user, const v3_header* h, int64_t now) {
    if (engine == nullptr || user == nullptr || h == nullptr) return USM_ERR_BAD_PARAMETERS;
    if (h->usm.engine_id_len <= 0) return USM_ERR_UNKNOWN_ENGINE;
    v3_engine_wipe(engine);
    std::memcpy(engine->id, h->usm.engine_id, static_cast<std::size_t>(h->usm.engine_id_len));
    engine->id_len = h->usm.engine_id_len;
    engine->boots = h->usm.boots;
    engine->time = h->usm.time;
    engine->stamp = now;
    engine->known = true;
    int16_t rc = localize(engine, user);
    if (rc < 0) v3_engine_wipe(engine);
    return rc;
}

// The agent's time now: what it gave, plus the seconds passed here since. now and the
// stamp are seconds of the monotonic clock (trans_now), so a step of the wall clock does
// not move the estimate out of the agent's time window.
int32_t v3_engine_time(const v3_engine* engine, int64_t now) {
    int64_t t = engine->time + (now > engine->stamp ? now - engine->stamp : 0);
    return static_cast<int32_t>(t > ENGINE_TIME_MAX ? ENGINE_TIME_MAX : t);
}

void v3_engine_wipe(v3_engine* engine) {
    if (engine == nullptr) return;
    usm_wipe(engine, sizeof *engine);
}

void v3_out_fill(v3_out* out, const v3_user* user, const v3_engine* engine, int32_t msg_id,
                 uint64_t salt_seed, int64_t now) {
    std::memset(out, 0, sizeof *out);
    out->msg_id = msg_id;
    out->flags = V3_FLAG_REPORTABLE;
    out->salt_seed = salt_seed;
    if (engine == nullptr || !engine->known) return;  // discovery: nothing else
    out->engine_id = engine->id;
    out->engine_id_len = engine->id_len;
    out->context_engine = engine->id;
    out->context_engine_len = engine->id_len;
    out->user = reinterpret_cast<const uint8_t*>(user->name);
    out->user_len = user->name_len;
    out->context = reinterpret_cast<const uint8_t*>(user->context);
    out->context_len = user->context_len;
    if (user->level == USM_LEVEL_NOAUTH || !engine->keyed) return;
    out->flags = static_cast<uint8_t>(out->flags | user->level);
    out->boots = engine->boots;
    out->time = v3_engine_time(engine, now);
    out->auth = user->auth;
    out->auth_key = &engine->auth_kul;
    out->priv = user->priv;
    out->priv_key = &engine->priv_key;
}
