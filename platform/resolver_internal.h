// The host resolver's answers for the kernel's names, and the one answer kept for the
// local name: filling the configuration record looks the local name up for its domain,
// and the lookup of that name which follows (the transport's, for the local address)
// takes that answer instead of asking the resolver twice.
// Private to the host kernel (platform/ostrel_*.cpp) and its tests.
#pragma once
#include <netdb.h>

#include <cstdint>

#include "platform/ostrel_abi.h"

namespace platform {

// Copies at most size - 1 characters and terminates.
void put_text(char* field, int32_t size, const char* text);

// One answer of the resolver for a name: its result code, first IPv4 address and
// canonical name.
struct answer {
    int rc;
    uint32_t addr;
    char canon[NI_MAXHOST];
};

void resolve(const char* name, answer& out);

// The addresses of name in the family (ostrel::lookup_*), as the resolver orders them,
// each once: up to max records into out, their count into count. The resolver's result
// code (0 for found).
int resolve_all(const char* name, int16_t family, ostrel::host_address* out, int32_t max,
                int32_t& count);

// Keeps found, the answer for the local name, for the one lookup of that name that
// follows within a second.
void keep_answer(const char* name, const answer& found);

// The kept answer, when it is for name and fresh: true with out set. Every call drops it,
// so it serves one lookup at most.
bool take_kept_answer(const char* name, answer& out);

}  // namespace platform
