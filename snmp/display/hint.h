// DISPLAY-HINTs of textual conventions (RFC 2579): octet formats and integer formats.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace display {

// Appends the bytes as the octet format hint shows them ("1x:", "255a",
// "2d-1d-1d,1d:1d:1d.1d,1a1d:1d"); false, with out as it was, for a hint that is not an
// octet format.
bool format_octets(std::string_view hint, const uint8_t* data, size_t len, std::string* out);
// Appends the number as the integer hint shows it ("d", "d-2", "x", "o", "b"); false,
// with out as it was, for a hint that is not an integer format.
bool format_integer(std::string_view hint, int64_t value, std::string* out);

}  // namespace display
