// The two resolver entries through which host lookups reach the kernel. They are set to
// net_nametoaddr and net_addrtoname before the program starts; tests may point them
// elsewhere.
#pragma once
#include <cstdint>

namespace net {

inline constexpr int16_t host_name_size = 128;

extern uint32_t (*resolve_name)(const char* name, char* buf, int16_t size);
extern int16_t (*resolve_addr)(uint32_t address, char* buf, int16_t size);

}  // namespace net
