// DISPLAY-HINT formatting. Each octet-format spec takes its bytes from what is left; the
// last spec repeats until the bytes are used up, and a separator after the last byte is
// left out.
#include <charconv>
#include <cstdint>
#include <cstring>
#include "snmp/display/hint.h"

namespace display {
namespace {

// A spec's length and repeat numbers are read with a bound, so a hint cannot ask for more
// than any value has.
constexpr uint32_t SPEC_NUMBER_MAX = 65535;

struct octet_spec {
    bool repeat = false;
    uint32_t length = 0;
    char format = 0;
    char separator = 0;  // 0: none
    char terminator = 0;
};

bool is_digit(char c) {
    return c >= '0' && c <= '9';
}

// Reads one spec at *at; false when the hint is malformed there.
bool read_spec(std::string_view hint, size_t* at, octet_spec* spec) {
    size_t i = *at;
    *spec = octet_spec{};
    if (i < hint.size() && hint[i] == '*') {
        spec->repeat = true;
        ++i;
    }
    if (i >= hint.size() || !is_digit(hint[i])) return false;
    uint32_t n = 0;
    while (i < hint.size() && is_digit(hint[i])) {
        n = n * 10 + static_cast<uint32_t>(hint[i] - '0');
        if (n > SPEC_NUMBER_MAX) return false;
        ++i;
    }
    spec->length = n;
    if (i >= hint.size()) return false;
    char f = hint[i++];
    if (f != 'd' && f != 'x' && f != 'o' && f != 'a' && f != 't') return false;
    spec->format = f;
    if (i < hint.size() && !is_digit(hint[i]) && hint[i] != '*') spec->separator = hint[i++];
    if (spec->repeat && i < hint.size() && !is_digit(hint[i]) && hint[i] != '*') {
        spec->terminator = hint[i++];
    }
    *at = i;
    return true;
}

void put_number(uint64_t value, int base, std::string* out, int width = 0) {
    char text[72];
    auto [end, ec] = std::to_chars(text, text + sizeof text, value, base);
    (void)ec;
    for (int pad = width - static_cast<int>(end - text); pad > 0; --pad) *out += '0';
    out->append(text, static_cast<size_t>(end - text));
}

// One run of spec over up to spec.length bytes at data[*pos].
void format_run(const octet_spec& spec, const uint8_t* data, size_t len, size_t* pos,
                std::string* out) {
    size_t take = spec.length;
    if (take > len - *pos) take = len - *pos;
    if (spec.format == 'a' || spec.format == 't') {
        out->append(reinterpret_cast<const char*>(data + *pos), take);
    } else {
        // Numbers wider than eight bytes keep their low eight.
        uint64_t value = 0;
        for (size_t i = 0; i < take; ++i) value = (value << 8) | data[*pos + i];
        int base = spec.format == 'x' ? 16 : spec.format == 'o' ? 8 : 10;
        put_number(value, base, out, spec.format == 'x' ? static_cast<int>(take) * 2 : 0);
    }
    *pos += take;
}

// A hint's specs, read once: a walk formats many values under the same few hints (a
// table of dates, of addresses), each hint's text staying where the companion file holds it.
struct parsed_hint {
    static constexpr int SPECS_MAX = 16;
    static constexpr size_t TEXT_MAX = 64;  // longer hints are read each time
    char text[TEXT_MAX] = {};
    size_t size = SIZE_MAX;  // none
    bool valid = false;
    int count = 0;  // SPECS_MAX + 1: more than are kept, read again each time
    octet_spec specs[SPECS_MAX];
};

// The specs of hint: from one of the last few hints read when it is the same text.
const parsed_hint& parse_hint(std::string_view hint) {
    static parsed_hint recent[4];
    static parsed_hint scratch;
    static unsigned next = 0;
    static const parsed_hint none;
    if (hint.empty()) return none;
    for (const parsed_hint& p : recent) {
        if (p.size == hint.size() && std::memcmp(p.text, hint.data(), hint.size()) == 0) return p;
    }
    bool keep = hint.size() <= parsed_hint::TEXT_MAX;
    parsed_hint& p = keep ? recent[next++ % 4] : scratch;
    p = parsed_hint{};
    if (keep) {
        std::memcpy(p.text, hint.data(), hint.size());
        p.size = hint.size();
    }
    size_t at = 0;
    octet_spec spec;
    p.valid = !hint.empty();
    while (p.valid && at < hint.size()) {
        p.valid = read_spec(hint, &at, &spec);
        if (p.valid && p.count < parsed_hint::SPECS_MAX) p.specs[p.count] = spec;
        if (p.valid && p.count <= parsed_hint::SPECS_MAX) ++p.count;
    }
    return p;
}

}  // namespace

bool format_octets(std::string_view hint, const uint8_t* data, size_t len, std::string* out) {
    // Checked whole first, so that a malformed hint leaves out as it was.
    const parsed_hint& parsed = parse_hint(hint);
    if (!parsed.valid) return false;
    bool kept = parsed.count <= parsed_hint::SPECS_MAX;
    // The usual text hint ("255a"): one spec that takes every byte as it is.
    if (parsed.count == 1) {
        const octet_spec& only = parsed.specs[0];
        if (!only.repeat && (only.format == 'a' || only.format == 't') && only.length >= len) {
            out->append(reinterpret_cast<const char*>(data), len);
            return true;
        }
    }
    octet_spec spec;
    size_t pos = 0;
    size_t at = 0;  // the next spec: its place in the hint, or its number when kept
    bool more_specs = true;
    while (pos < len) {
        if (more_specs) {
            if (kept && at < static_cast<size_t>(parsed.count)) {
                spec = parsed.specs[at++];
            } else if (!kept && at < hint.size()) {
                read_spec(hint, &at, &spec);
            }
        }
        more_specs = kept ? at < static_cast<size_t>(parsed.count) : at < hint.size();
        uint32_t times = 1;
        if (spec.repeat) {
            times = data[pos++];
        }
        for (uint32_t t = 0; t < times && pos < len; ++t) {
            if (spec.length == 0) break;
            format_run(spec, data, len, &pos, out);
            bool last = t + 1 == times;
            if (pos < len && spec.separator && !(last && spec.terminator)) *out += spec.separator;
        }
        if (spec.repeat && spec.terminator && pos < len) *out += spec.terminator;
        if (spec.length == 0 && !spec.repeat) break;  // takes nothing: the rest is not shown
    }
    return true;
}

bool format_integer(std::string_view hint, int64_t value, std::string* out) {
    if (hint.empty()) return false;
    char f = hint[0];
    uint64_t magnitude = value < 0 ? 0 - static_cast<uint64_t>(value) : static_cast<uint64_t>(value);
    if (f == 'x' || f == 'o' || f == 'b') {
        if (hint.size() != 1) return false;
        if (value < 0) *out += '-';
        put_number(magnitude, f == 'x' ? 16 : f == 'o' ? 8 : 2, out);
        return true;
    }
    if (f != 'd') return false;
    uint32_t places = 0;
    if (hint.size() > 1) {
        if (hint[1] != '-' || hint.size() < 3 || hint.size() > 4) return false;
        for (size_t i = 2; i < hint.size(); ++i) {
            if (!is_digit(hint[i])) return false;
            places = places * 10 + static_cast<uint32_t>(hint[i] - '0');
        }
    }
    std::string digits;
    put_number(magnitude, 10, &digits);
    if (places > 0) {
        if (digits.size() <= places) digits.insert(0, places + 1 - digits.size(), '0');
        digits.insert(digits.size() - places, 1, '.');
    }
    if (value < 0) *out += '-';
    *out += digits;
    return true;
}

}  // namespace display
