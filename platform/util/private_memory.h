// Keeping a process's memory to itself while it holds keys or passphrases.
#pragma once

namespace platform {

// Makes the process non-dumpable: no core file is written when it dies by a signal, and
// other processes of the same user may not attach to it with ptrace or read its memory
// through /proc. Lasts for the rest of the process; calling it again does no harm. False
// when the kernel refused.
bool keep_memory_private();

}  // namespace platform
