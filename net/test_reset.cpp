// The socket layer's reset for tests (see test_reset.h).
#include "net/test_reset.h"

namespace net {

void reset_for_tests() {
    reset_socket_table();
    reset_kernel_state();
    reset_detection();
    reset_names();
    reset_resolvers();
}

}  // namespace net
