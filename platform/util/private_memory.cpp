#include "platform/util/private_memory.h"

#include <sys/prctl.h>
#include <sys/resource.h>

namespace platform {

bool keep_memory_private() {
    // Once is enough: a shell asks at every key line.
    if (prctl(PR_GET_DUMPABLE, 0, 0, 0, 0) == 0) return true;
    // Not dumpable is what keeps ptrace and /proc away; the core limit of 0 covers as well a
    // host that dumps non-dumpable processes too (fs.suid_dumpable 2).
    rlimit core{};
    bool limited = getrlimit(RLIMIT_CORE, &core) == 0;
    if (limited) {
        core.rlim_cur = 0;
        limited = setrlimit(RLIMIT_CORE, &core) == 0;
    }
    return prctl(PR_SET_DUMPABLE, 0, 0, 0, 0) == 0 && limited;
}

}  // namespace platform
