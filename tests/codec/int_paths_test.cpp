// The integer read in line and the integer read in full agree on every short element:
// each length, contents that sign-extend or not, input and budget just short, just enough
// and to spare, the tag matching or not; and so do the two writers, about one octet.
#include <gtest/gtest.h>
#include <cstdint>
#include "codec_helpers.h"

namespace {

struct read {
    const uint8_t* end;
    int16_t in;
    int16_t budget;
    int32_t value;
};

template <typename Get>
read run(const bytes& input, int16_t in, int16_t budget, uint8_t tag, Get get) {
    read r{nullptr, in, budget, 12345};
    r.end = get(r.in, input.data(), r.budget, r.value, tag);
    return r;
}

TEST(IntPaths, InLineAgreesWithFull) {
    const uint8_t firsts[] = {0x00, 0x01, 0x7F, 0x80, 0xFF};
    for (uint8_t length = 0; length <= 6; ++length) {
        for (uint8_t first : firsts) {
            bytes input{ASN_INTEGER, length};
            for (uint8_t i = 0; i < length; ++i) input.push_back(i == 0 ? first : 0xA5);
            const auto whole = static_cast<int16_t>(input.size());
            for (int16_t in = static_cast<int16_t>(whole - 2); in <= whole + 1; ++in) {
                for (int16_t budget = static_cast<int16_t>(length - 1); budget <= length + 1;
                     ++budget) {
                    for (uint8_t tag : {ASN_INTEGER, ASN_GAUGE}) {
                        SCOPED_TRACE(::testing::PrintToString(input) + " in " +
                                     std::to_string(in) + " budget " + std::to_string(budget));
                        bytes room = input;
                        room.resize(static_cast<size_t>(whole + 2), 0x5A);  // readable past the end
                        const read fast = run(room, in, budget, tag, asn_get_int);
                        const read full = run(room, in, budget, tag, asn_get_int_full);
                        EXPECT_EQ(fast.end, full.end);
                        EXPECT_EQ(fast.in, full.in);
                        if (full.end != nullptr) {
                            EXPECT_EQ(fast.budget, full.budget);
                            EXPECT_EQ(fast.value, full.value);
                        }
                    }
                }
            }
        }
    }
}

TEST(IntPaths, InLineWriterAgreesWithFull) {
    for (int32_t v = -300; v <= 300; ++v) {
        for (int16_t size = 0; size <= 7; ++size) {
            SCOPED_TRACE(std::to_string(v) + " in " + std::to_string(size));
            const put_outcome fast = run_put(size, [&](int16_t& c, uint8_t* p, int16_t& s) {
                return asn_put_int(c, p, s, &v);
            });
            const put_outcome full = run_put(size, [&](int16_t& c, uint8_t* p, int16_t& s) {
                return asn_put_int_full(c, p, s, &v);
            });
            EXPECT_EQ(fast.ok, full.ok);
            EXPECT_EQ(fast.count, full.count);
            EXPECT_EQ(fast.space, full.space);
            EXPECT_EQ(fast.buffer, full.buffer);
        }
    }
}

}  // namespace
