// The DISPLAY-HINT formatter: the first byte gives the hint's length, the hint follows,
// the rest is the value. A refused hint leaves the text as it was; an accepted one gives
// a text bounded by the value's size.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include "snmp/display/hint.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    size_t hint_len = data[0];
    if (hint_len > size - 1) hint_len = size - 1;
    std::string_view hint(reinterpret_cast<const char*>(data + 1), hint_len);
    const uint8_t* value = data + 1 + hint_len;
    size_t value_len = size - 1 - hint_len;

    std::string out = "x";
    bool ok = display::format_octets(hint, value, value_len, &out);
    if (!ok && out != "x") std::abort();
    // At most a number of three digits, a separator and a terminator per byte.
    if (ok && out.size() > 1 + 8 * value_len) std::abort();

    int64_t number = 0;
    std::memcpy(&number, value, value_len < sizeof number ? value_len : sizeof number);
    std::string digits = "y";
    ok = display::format_integer(hint, number, &digits);
    if (!ok && digits != "y") std::abort();
    // A sign, twenty digits, and up to 99 places with their point and leading zero.
    if (ok && digits.size() > 1 + 1 + 20 + 99 + 2) std::abort();
    return 0;
}
