// Object identifiers of every shape through the decoder, against a plain reading of the
// same octets: runs of one-octet arcs of every length, wider arcs at every offset within
// them, the first two arcs, the widest arc, and contents that overflow or stop short.
#include <gtest/gtest.h>
#include <cstdint>
#include <optional>
#include <vector>
#include "codec_helpers.h"

namespace {

using arcs = std::vector<uint32_t>;

// The contents of a name, each value in base 128, the first two arcs as one.
bytes contents_of(const arcs& a) {
    std::vector<uint32_t> values;
    if (a.size() >= 2) values.push_back(a[0] * 40 + a[1]);
    for (size_t i = 2; i < a.size(); ++i) values.push_back(a[i]);
    bytes out;
    for (uint32_t v : values) {
        uint8_t groups[5];
        int n = 0;
        do {
            groups[n++] = static_cast<uint8_t>(v & 0x7F);
            v >>= 7;
        } while (v != 0);
        while (n-- > 1) out.push_back(static_cast<uint8_t>(groups[n] | 0x80));
        out.push_back(groups[0]);
    }
    return out;
}

bytes element_of(const bytes& contents) {
    bytes e{ASN_OBJECT_ID};
    if (contents.size() >= 128) e.push_back(0x81);
    e.push_back(static_cast<uint8_t>(contents.size()));
    e.insert(e.end(), contents.begin(), contents.end());
    return e;
}

// The arcs the contents stand for, read octet by octet; nothing when they do not fit
// 32 bits a value, leave the last one open, or make more arcs than a name holds.
std::optional<arcs> plain_reading(const bytes& contents) {
    arcs out;
    uint64_t v = 0;
    bool open = false;
    for (uint8_t octet : contents) {
        v = (v << 7) | (octet & 0x7Fu);
        if (v > UINT32_MAX) return std::nullopt;
        open = (octet & 0x80) != 0;
        if (open) continue;
        auto value = static_cast<uint32_t>(v);
        if (out.empty()) {
            uint32_t first = value < 80 ? value / 40 : 2;
            out.push_back(first);
            out.push_back(value - 40 * first);
        } else {
            out.push_back(value);
        }
        v = 0;
    }
    if (open || out.size() > OBJID_MAX) return std::nullopt;
    return out;
}

// Decodes the element with room to spare and checks it against the plain reading.
void expect_as_read(const bytes& contents) {
    SCOPED_TRACE(::testing::PrintToString(contents));
    const bytes input = element_of(contents);
    objid o{};
    int16_t budget = 600;
    int16_t in = static_cast<int16_t>(input.size());
    const uint8_t* end = asn_get_objid(in, input.data(), budget, o);
    const auto expect = plain_reading(contents);
    if (!expect) {
        EXPECT_EQ(end, nullptr);
        EXPECT_TRUE(in == ASN_ERR_BAD_STRUCTURE || in == ASN_ERR_TOO_LONG) << in;
        return;
    }
    ASSERT_NE(end, nullptr) << in;
    EXPECT_EQ(end, input.data() + input.size());
    EXPECT_EQ(in, 0);
    EXPECT_EQ(budget, 600 - 1 - static_cast<int16_t>(contents.size()));
    EXPECT_EQ(arcs(o.subid, o.subid + o.count), *expect);
}

// A name of n arcs below 128 under 1.3, with wide in place of the arc at offset at.
arcs name_with(size_t n, size_t at, uint32_t wide) {
    arcs a{1, 3};
    for (size_t i = 2; i < n; ++i) a.push_back(static_cast<uint32_t>(i % 128));
    if (at >= 2 && at < n) a[at] = wide;
    return a;
}

const uint32_t wide_arcs[] = {127, 128, 16383, 16384, 1u << 21, 1u << 28, UINT32_MAX};

TEST(ObjidRuns, EveryRunLengthAndWideArcOffset) {
    for (size_t n = 2; n <= 40; ++n) {
        expect_as_read(contents_of(name_with(n, 0, 0)));
        for (uint32_t wide : wide_arcs)
            for (size_t at = 2; at < n; ++at) expect_as_read(contents_of(name_with(n, at, wide)));
    }
}

// The encoder writes what the plain form says, for the same shapes.
void expect_written(const arcs& a) {
    SCOPED_TRACE(::testing::PrintToString(a));
    objid o{};
    for (uint32_t v : a) o.subid[o.count++] = v;
    bytes buffer(800, 0xAA);
    int16_t count = 0;
    int16_t space = static_cast<int16_t>(buffer.size());
    uint8_t* end = buffer.data() + buffer.size();
    uint8_t* start = asn_put_objid(count, end, space, &o);
    ASSERT_NE(start, nullptr) << count;
    EXPECT_EQ(bytes(start, end), element_of(contents_of(a)));
    EXPECT_EQ(count, end - start);
}

TEST(ObjidRuns, EncoderWritesEveryRunAndWideArc) {
    for (size_t n = 2; n <= 40; ++n) {
        expect_written(name_with(n, 0, 0));
        for (uint32_t wide : wide_arcs)
            for (size_t at = 2; at < n; ++at) expect_written(name_with(n, at, wide));
    }
    for (size_t n = 110; n <= OBJID_MAX; ++n) expect_written(name_with(n, n / 3, 999));
}

TEST(ObjidRuns, FirstTwoArcs) {
    const arcs firsts[] = {{0, 0}, {0, 39}, {1, 0}, {1, 39}, {2, 0}, {2, 47}, {2, 48},
                           {2, 0xFFFFFFFFu - 80}};
    for (const arcs& first : firsts) {
        for (size_t tail = 0; tail <= 20; ++tail) {
            arcs a = first;
            for (size_t i = 0; i < tail; ++i) a.push_back(static_cast<uint32_t>(i * 9 % 200));
            expect_as_read(contents_of(a));
        }
    }
}

// Names near the most a name holds, one-octet arcs and wider ones.
TEST(ObjidRuns, LongestNames) {
    for (size_t n = 110; n <= OBJID_MAX + 1; ++n) {
        expect_as_read(contents_of(name_with(n, 0, 0)));
        expect_as_read(contents_of(name_with(n, n / 2, 200)));
        expect_as_read(contents_of(name_with(n, n - 1, UINT32_MAX)));
    }
}

// Contents cut inside their last value, or with a value past 32 bits, at every place.
TEST(ObjidRuns, UnfinishedAndOverflowAnywhere) {
    for (size_t n = 2; n <= 30; ++n) {
        for (uint32_t wide : wide_arcs) {
            for (size_t at = 2; at < n; ++at) {
                bytes c = contents_of(name_with(n, at, wide));
                bytes open = c;
                open.back() |= 0x80;
                expect_as_read(open);
                // 2^32 in front of the value at offset at.
                const bytes before = contents_of(name_with(at, 0, 0));
                bytes over = before;
                const bytes two_to_32{0x90, 0x80, 0x80, 0x80, 0x00};
                over.insert(over.end(), two_to_32.begin(), two_to_32.end());
                over.insert(over.end(), c.begin() + static_cast<long>(before.size()), c.end());
                expect_as_read(over);
            }
        }
    }
}

// A name decoded over one that was longer leaves no entry of it in use.
TEST(ObjidRuns, ShorterOverLonger) {
    objid o{};
    const bytes long_name = element_of(contents_of(name_with(40, 0, 0)));
    const bytes short_name = element_of(contents_of(name_with(9, 4, 300)));
    for (const bytes* input : {&long_name, &short_name}) {
        int16_t in = static_cast<int16_t>(input->size());
        int16_t budget = 600;
        ASSERT_NE(asn_get_objid(in, input->data(), budget, o), nullptr);
    }
    EXPECT_EQ(arcs(o.subid, o.subid + o.count), name_with(9, 4, 300));
}

}  // namespace
