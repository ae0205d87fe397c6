// v3 sessions: their start, the engine entry of an agent, and the wiping of keys.
#include <sys/random.h>
#include <unistd.h>
#include <ctime>
#include <cstring>
#include "snmp/security/snmpv3.h"

namespace {

// Message ids stay below this, so that each one encodes in at most four octets.
constexpr uint32_t MSG_ID_SPAN = 0x3FFFFFFF;

// Fills v from the kernel's random source; false when it gives too little.
template <typename T>
bool random_fill(T* v) {
    return getrandom(v, sizeof *v, 0) == static_cast<ssize_t>(sizeof *v);
}

// A fresh start each run keeps salts from repeating under the same keys. The kernel's
// source serves: a user-space generator would cost every run its seeding for two numbers.
void seed(v3_session* s) {
    uint32_t id = 0;
    uint64_t salt = 0;
    if (!random_fill(&id) || !random_fill(&salt)) {
        // What matters for the salt is that it does not repeat: the clock and the process.
        timespec ts{};
        clock_gettime(CLOCK_REALTIME, &ts);
        salt = (static_cast<uint64_t>(ts.tv_sec) << 32) ^ static_cast<uint64_t>(ts.tv_nsec) ^
               (static_cast<uint64_t>(getpid()) << 20);
        id = static_cast<uint32_t>(salt);
    }
    s->next_msg_id = static_cast<int32_t>(id % MSG_ID_SPAN) + 1;
    s->next_salt = salt;
    s->seeded = true;
}

}  // namespace

void v3_session_init(v3_session* s) {
    s->seeded = false;
    s->next_msg_id = 1;
    s->next_salt = 0;
    v3_session_forget(s);
}

void v3_session_forget(v3_session* s) {
    for (v3_engine& e : s->engines) v3_engine_wipe(&e);
    s->next_slot = 0;
}

void v3_session_wipe(v3_session* s) {
    v3_session_forget(s);
    v3_user_wipe(&s->user);
}

int32_t v3_session_msg_id(v3_session* s) {
    if (!s->seeded) seed(s);
    int32_t id = s->next_msg_id;
    s->next_msg_id = id >= static_cast<int32_t>(MSG_ID_SPAN) ? 1 : id + 1;
    return id;
}

int16_t v3_session_slot(v3_session* s, const snmp_agent& agent) {
    for (int16_t i = 0; i < V3_SESSION_AGENTS; ++i)
        if (s->engines[i].known && agent_same(s->agents[i], agent)) return i;
    int16_t slot = s->next_slot;
    s->next_slot = static_cast<int16_t>((slot + 1) % V3_SESSION_AGENTS);
    v3_engine_wipe(&s->engines[slot]);
    s->agents[slot] = agent;
    return slot;
}
