// Reading real-mode memory several bytes at once: every byte as a peek of it reads it.
#include <gtest/gtest.h>

#include <vector>

#include "platform/realmem.h"

namespace {

TEST(PeekBytes, ReadsWhatPeeksRead) {
    platform::realmem mem = platform::make_realmem();
    platform::map_bytes(mem, 0x3000, 0, {1, 2, 3, 4});
    platform::map_bytes(mem, 0x3000, 4, {5, 6, 7, 8});  // adjacent to the block before
    platform::map_bytes(mem, 0x4000, 2, {9, 9});
    platform::map_bytes(mem, 0x4000, 0, {10, 11, 12, 13, 14, 15});  // under the block before
    platform::map_bytes(mem, 0x5000, 0xFFFE, {20, 21});
    platform::map_bytes(mem, 0x5000, 0, {22, 23, 24});
    platform::map_bytes(mem, 0x5FFF, 0xFFFF, {30});
    platform::write_vector(mem, 0x21, 0x1234, 0x5678);
    struct span {
        uint16_t seg, off, n;
    } spans[] = {
        {0, 0x84, 4},                              // a vector
        {0, 0x3FE, 4},                             // runs off the table
        {0x3000, 0, 4},                            // one block
        {0x3000, 2, 6},                            // two adjacent blocks
        {0x3000, 6, 4},                            // runs off the second
        {0x4000, 0, 6},                            // bytes 2 and 3 from the block mapped first
        {0x4000, 3, 3},      {0x5000, 0xFFFE, 5},  // wraps to the segment's start
        {0x5000, 0xFFFF, 1}, {0x5FFF, 0xFFFF, 2},  // the next byte wraps to 5FFF:0000, unmapped
        {0x2FFF, 0x000F, 3},  // the same bytes as 3000:0000 starts with, from below
        {0x7000, 0, 2},       // nothing there
        {0x3000, 1, 0},
    };
    for (const span& s : spans) {
        std::vector<uint8_t> one(s.n, 0xEE), each(s.n, 0xEE);
        bool mapped = true;
        for (uint16_t i = 0; i < s.n && mapped; ++i) {
            mapped = platform::peek(mem, s.seg, static_cast<uint16_t>(s.off + i), each[i]);
        }
        bool got = platform::peek_bytes(mem, s.seg, s.off, s.n, one.data());
        EXPECT_EQ(got, mapped) << std::hex << s.seg << ":" << s.off << " " << s.n;
        if (got && mapped) {
            EXPECT_EQ(one, each) << std::hex << s.seg << ":" << s.off;
        }
    }
}

}  // namespace
