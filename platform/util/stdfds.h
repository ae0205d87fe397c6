// The standard descriptors 0, 1 and 2 of a program that was started with one closed.
#pragma once

namespace platform {

// Opens /dev/null on each of descriptors 0 to 2 that is closed (reading for 0, writing
// for 1 and 2), so that no socket or file opened later takes one of them and receives
// what the program means for its standard streams. Call first in main.
void open_standard_descriptors();

}  // namespace platform
