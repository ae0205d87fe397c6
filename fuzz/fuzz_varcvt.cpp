// Feeds arbitrary definition files to the converter's loader, then arbitrary names to both
// conversions. Input: the file's bytes, a zero byte, then names one per line.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include "snmp/names/varcvt.h"

namespace {

// Few names per input and short identifiers made from them: the loader is what this
// target is for, and few conversions per input keep it fast (identifiers of every length
// are the converter tests' business).
constexpr size_t NAMES_MAX = 3;
constexpr int16_t MADE_MAX = 12;

// The target's own code is left out of the coverage: its branches say nothing of the
// converter, and every feature a run touches costs the fuzzer's bookkeeping.
#define NOT_TRACED __attribute__((no_sanitize("coverage")))

NOT_TRACED bool white(uint8_t c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

// The loader ends the program at a name one character longer than the longest; any run
// that long without white space could become one, so such files are left out. Each window
// of that many bytes is read from its end back to its last white space, where the next
// window begins: a text of short words is passed a word at a time, not a byte.
NOT_TRACED bool could_exit(const uint8_t* data, size_t size) {
    constexpr auto too_long = static_cast<size_t>(CVT_NAME_MAX) + 1;
    size_t from = 0;  // no run of too_long bytes begins before this
    while (size - from >= too_long) {
        size_t at = from + too_long;
        while (at > from && !white(data[at - 1])) --at;
        if (at == from) return true;
        from = at;
    }
    return false;
}

NOT_TRACED void convert_back(const objid* id) {
    octet_string name{0, nullptr};
    if (cvt_num_to_sym(id, &name) == 0 && name.data) {
        if (std::strlen(reinterpret_cast<char*>(name.data)) != name.len) {
            std::abort();
        }
    }
    std::free(name.data);
}

// One name both ways, then an identifier made from its bytes (small ones walk the tree).
NOT_TRACED void convert_name(const uint8_t* text, size_t len) {
    octet_string name{static_cast<uint16_t>(len), const_cast<uint8_t*>(text)};
    objid id{};
    if (cvt_sym_to_num(&name, &id) == 0) {
        convert_back(&id);
    }
    objid made{};
    for (size_t i = 0; i < len && made.count < MADE_MAX; ++i) {
        made.subid[made.count++] = text[i] < 0xF0 ? text[i] % 34u : 0xFFFFFF00u + text[i];
    }
    convert_back(&made);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // The converter's messages would flood the log; the fuzzer's own output does not go
    // through this stream variable, and sanitizer reports write to the descriptor.
    if (FILE* sink = std::fopen("/dev/null", "w")) {
        stderr = sink;
    }
    return 0;
}

extern "C" NOT_TRACED int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const uint8_t* zero = static_cast<const uint8_t*>(std::memchr(data, 0, size));
    size_t file_size = zero ? static_cast<size_t>(zero - data) : size;
    if (could_exit(data, file_size)) {
        return 0;
    }
    // From memory: no file system work between inputs.
    cvt_load_text(reinterpret_cast<const char*>(data), file_size);
    size_t pos = zero ? file_size + 1 : size;
    for (size_t names = 0; pos < size && names < NAMES_MAX; ++names) {
        const uint8_t* end = static_cast<const uint8_t*>(std::memchr(data + pos, '\n', size - pos));
        size_t len = end ? static_cast<size_t>(end - (data + pos)) : size - pos;
        convert_name(data + pos, len);
        pos += len + 1;
    }
    cvt_unload();
    return 0;
}
