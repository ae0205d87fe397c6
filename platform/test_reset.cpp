// The host layer's reset for tests (see test_reset.h).
#include "platform/test_reset.h"

namespace platform {

void reset_for_tests() {
    reset_kernel_descriptors();
    reset_kernel_io();
    reset_kernel_config();
    reset_kept_answer();
    reset_devices();
    reset_break_flag();
    reset_int_handlers();
    reset_host_memory();
}

}  // namespace platform
