// For tests that run one after another in one process: puts the socket layer back as it
// is at program start, without calling the kernel (whose own reset closes what it holds:
// platform/test_reset.h). The pieces are one per file that keeps state; reset_for_tests
// calls them all, and the programs themselves never do.
#pragma once

namespace net {

void reset_for_tests();

void reset_socket_table();  // socket.cpp: no sockets, net_errno 0
void reset_kernel_state();  // kernel_binding.cpp: no error state
void reset_detection();     // kernel_detect.cpp: the kernel not yet found
void reset_names();         // hostname.cpp: the configuration record read again
void reset_resolvers();     // hostlookup.cpp: lookups go to the kernel

}  // namespace net
