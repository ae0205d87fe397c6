// Error lines for the kernel error state: the texts of the kernel's codes (indexed by
// ostrel::kc_*) and of the ICMP codes, composed as "text: kernel text[: ICMP text]"; and
// the socket layer's two fatal exits.
#include "net/nperror.h"

#include <cstdio>
#include <cstdlib>

#include "net/kernel_binding.h"

namespace net {

namespace {

// Turns the error state of the last failed kernel call into readable lines. A code is the position
// of its text, so the order of both tables is fixed, and codes outside them get a fallback text.
// nperror prints the line directly, while nperror_fn composes it in a buffer and hands it to a
// callback. Both read kernel_error and icmp_error when called, so they must run before another
// kernel call fails. The fatal exits do not use that state.
const char* const kernel_texts[] = {
    "No error",
    "Address in use",
    "DOS error",
    "Out of resources (memory/connections)",
    "Not a network descriptor",
    "Illegal operation",
    "Bad packet buffer",
    "No address for descriptor",
    "Can't open DOS file",
    "Network unreachable",
    "Host unreachable",
    "Protocol not active in host",
    "No process listening on socket",
    "Timeout",
    "Host unknown",
    "No servers configured",
    "Bad response from server",
    "Bad format",
    "Bad argument to system call",
    "End of receive",
    "Connection reset",
    "Operation would block",
    "No address bound to descriptor",
    "Can't allocate descriptor",
    "Bad system call",
    "Can't broadcast",
    "Connection not established",
    "Kernel re-entered",
    "got ICMP error",
};

const char* const icmp_texts[] = {
    "No error",          "Dest. Unreachable",
    "ARP failed",        "Hardware error",
    "Link failure",      "No route",
    "Gateway down",      "Unknown ICMP msg",
    "Couldn't fragment", "Source Route failed",
    "Source Quench",     "Time to Live exceeded",
    "Parameter Problem",
};

// Taken from the tables, so the range checks follow when a text is added; now 29 and 13.
constexpr int kernel_text_count = sizeof kernel_texts / sizeof kernel_texts[0];
constexpr int icmp_text_count = sizeof icmp_texts / sizeof icmp_texts[0];

// Composes the line (without newline) into buf.
void compose(char* buf, size_t size, const char* text) {
    int n = std::snprintf(buf, size, "%s: %s", text != nullptr ? text : "",
                          kernel_error_text(kernel_error));
    // snprintf returns the length the whole text needs, not what it stored. An n of 130 or more
    // for the 130-byte buffer means the line is already cut, and buf + n would point past its end.
    if (icmp_error == 0 || n < 0 || static_cast<size_t>(n) >= size) return;
    std::snprintf(buf + n, size - static_cast<size_t>(n), ": %s", icmp_error_text(icmp_error));
}

}  // namespace

const char* kernel_error_text(int16_t code) {
    // The lower bound matters because invoke sign-extends: a code byte of 0xFF arrives as -1.
    if (code >= 0 && code < kernel_text_count) return kernel_texts[code];
    // Shared by all calls: the next unknown code overwrites the text returned before.
    static char unknown[24];
    std::snprintf(unknown, sizeof unknown, "Unknown error %d", code);
    return unknown;
}

const char* icmp_error_text(int16_t code) {
    if (code >= 0 && code < icmp_text_count) return icmp_texts[code];
    return "Unknown ICMP msg";
}

void nperror(const char* text) {
    std::fprintf(stderr, "%s: %s", text != nullptr ? text : "", kernel_error_text(kernel_error));
    if (icmp_error != 0) std::fprintf(stderr, ": %s", icmp_error_text(icmp_error));
    std::fputc('\n', stderr);
}

int nperror_fn(const char* text, int (*fn)(const char*)) {
    // Lives only for this call, so fn must not keep the pointer.
    char buf[nperror_buffer_size];
    compose(buf, sizeof buf, text);
    return fn != nullptr ? fn(buf) : 0;
}

void sock_fatal(const char* text) {
    std::fprintf(stderr, "%s\n", text != nullptr ? text : "");
    // exit runs the registered exit routine, so a detected kernel still gets its descriptors
    // released.
    std::exit(255);
}

void sock_fatalf(const char* format, int16_t number) {
    // format may hold at most one conversion, and it must suit an int, to which number is
    // promoted.
    std::printf(format != nullptr ? format : "%d\n", number);
    std::exit(255);
}

}  // namespace net
