// The SIGINT handler: a message, the transport closed, the program ended with status 0.
#pragma once

// Installs the handler; false when that is not possible.
bool install_interrupt_handler();
