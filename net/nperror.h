// Error lines for the kernel error state, and the socket layer's fatal exits.
#pragma once
#include <cstdint>

namespace net {

// Text of a kernel error code (0-28) or ICMP code (0-12); other values get a text
// of their own ("Unknown error N", "Unknown ICMP msg").
const char* kernel_error_text(int16_t code);
const char* icmp_error_text(int16_t code);

// Writes "text: <kernel text>[: <ICMP text>]" and a newline on standard error.
void nperror(const char* text);

// Composes the same line without the newline in a 130-byte buffer (cut to fit) and
// returns what fn returns for it.
inline constexpr int nperror_buffer_size = 130;
int nperror_fn(const char* text, int (*fn)(const char*));

// Writes text and a newline on standard error, exits with status 255.
[[noreturn]] void sock_fatal(const char* text);

// Writes format with number substituted on standard output, exits with status 255.
[[noreturn]] void sock_fatalf(const char* format, int16_t number);

}  // namespace net
