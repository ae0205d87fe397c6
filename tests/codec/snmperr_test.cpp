// print_snmp_error.
#include <gtest/gtest.h>
#include <cstdio>
#include <cstdlib>
#include <string>
#include "snmp/snmperr.h"

namespace {

// What print_snmp_error writes for code.
std::string printed(int16_t code) {
    // open_memstream allocates the buffer and stores its address and size through these two
    // variables; the caller has to free it.
    char* text = nullptr;
    size_t size = 0;
    FILE* stream = open_memstream(&text, &size);
    // EXPECT rather than ASSERT, because ASSERT returns without a value and so cannot be used in a
    // function that returns a string.
    EXPECT_NE(stream, nullptr);
    EXPECT_EQ(print_snmp_error(code, stream), 0);
    // Closing must come before the read below: text and size are only guaranteed to be current
    // after a flush or close.
    std::fclose(stream);
    // Copies by size, so the result holds everything written, and the buffer can then be freed.
    std::string out(text, size);
    std::free(text);
    return out;
}

// The text is stored without the line end that print_snmp_error adds.
struct error_case {
    int16_t code;
    const char* text;
};

// The table fixes the exact wording for each code it lists. Spelling, spacing and punctuation all
// count, so changing a message in the printer means changing its row here as well.
TEST(PrintSnmpError, EveryCodeHasItsText) {
    const error_case cases[] = {
        {0, "snmp: no error"},
        {-1, "generic error: memory allocatation error"},
        {-2, "generic error: unspecified error"},
        {-10, "asn function error: input buffer of negative length"},
        {-11, "asn function error: output buffer of negative length"},
        {-12, "asn function error: no input buffer"},
        {-13, "asn function error: no output buffer"},
        {-14, "asn function error: unknown asn type"},
        {-15, "asn function error: unexpected end to input buffer"},
        {-16, "asn function error: indefinite lengths are not supported"},
        {-17, "asn function error: output buffer insufficiently large"},
        {-18, "asn function error: unexpected asn type encountered"},
        {-19, "asn function error: variable list has too many variables"},
        {-20, "asn function error: asn structure was too long"},
        {-21, "asn function error: asn structure wrong for type"},
        {-22, "asn function error:maximum allowed size for packet exceeded"},
        {-23, "asn function error: value too long for type"},
        {-24, "asn function error: no session id found/provided"},
        {-30, "table error: table overflow"},
        {-31, "table error: id not found"},
        {-40, "communications error: socket not initialized"},
        {-41, "communications error: no destination provided in send"},
        {-42, "communications error: no session id provided in send"},
        {-43, "communications error: no session id length in send"},
        {-44, "communications error: unknown service"},
        {-45, "communications error: no such request id in table"},
        {-46, "communications error: send timeout"},
        {-47, "communications error: no receive buffer"},
        {-48, "communications error: no request id in call to receive"},
        {-49, "communications error: cannot create socket"},
        {-50, "communications error: cannot bind socket"},
        {-51, "communications error: generic error in send"},
        {-52, "communications error: cannot find local host name"},
        {-53, "communications error: cannot find local host address"},
        {-54, "communications error: bad protocol version"},
        {-55, "communications error: receive timeout"},
        {-60, "converter error: no initialization file"},
        {-61, "converter error: numeric variable not in legal bounds"},
        {-62, "converter error: no buffer for conversion"},
        {-63, "converter error: no numeric correspondent"},
        {-64, "converter error: no variable name to convert"},
        {-65, "converter error: unknown conversion requested"},
        {-66, "converter error: unknown variable"},
        {-70, "authentication error: no message to authenticate"},
        {-80, "authentication error: the agent does not know this user"},
        {-81, "authentication error: wrong digest (is the authentication passphrase right?)"},
        {-82, "authentication error: security level not supported for this user"},
        {-83, "privacy error: the agent could not decrypt the request (is the privacy passphrase "
              "right?)"},
        {-84, "communications error: no answer to engine discovery"},
        {-85, "authentication error: message not in the agent's time window"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        // Comparing the whole output also shows that exactly one line end follows the text and
        // nothing else is written.
        EXPECT_EQ(printed(c.code), std::string(c.text) + "\n");
    }
}

TEST(PrintSnmpError, UnassignedCodesFallBack) {
    const std::string fallback = "error printer error: unknown error type\n";
    const std::pair<int, int> ranges[] = {{-9, -3},   {-29, -25}, {-37, -32},
                                          {-69, -67}, {-79, -71}, {-99, -94}, {1, 200}};
    for (auto [low, high] : ranges)
        for (int code = low; code <= high; ++code) {
            SCOPED_TRACE(code);
            EXPECT_EQ(printed(static_cast<int16_t>(code)), fallback);
        }
    for (int code : {INT16_MIN, INT16_MAX, -100, -25, -37})
        EXPECT_EQ(printed(static_cast<int16_t>(code)), fallback);
}

TEST(PrintSnmpError, NoStreamWritesNothing) {
    // A null stream is accepted and gives the same 0 as a successful print, so the return value
    // does not tell a caller whether anything was written.
    EXPECT_EQ(print_snmp_error(-15, nullptr), 0);
}

}  // namespace
