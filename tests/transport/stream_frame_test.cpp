// The stream framing: where the first message of a connection's octets ends, whatever
// pieces they came in.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "snmp/transport/trans_stream.h"

namespace {

using status = stream_frame_status;

// A message: SEQUENCE with contents of n octets (length in the shortest form).
std::vector<uint8_t> message(size_t n, uint8_t fill) {
    uint8_t header[4] = {0x30, static_cast<uint8_t>(n), 0, 0};
    size_t header_len = 2;
    if (n >= 256) {
        header[1] = 0x82;
        header[2] = static_cast<uint8_t>(n >> 8);
        header[3] = static_cast<uint8_t>(n);
        header_len = 4;
    } else if (n >= 128) {
        header[1] = 0x81;
        header[2] = static_cast<uint8_t>(n);
        header_len = 3;
    }
    std::vector<uint8_t> m(header_len + n, fill);
    std::memcpy(m.data(), header, header_len);
    return m;
}

stream_frame frame(const std::vector<uint8_t>& bytes, size_t count) {
    // A copy of exactly count octets: a read past them is a sanitizer's error.
    std::vector<uint8_t> exact(bytes.begin(), bytes.begin() + static_cast<long>(count));
    return trans_stream_frame(exact.empty() ? nullptr : exact.data(),
                              static_cast<int32_t>(count));
}

TEST(StreamFrame, MessageInOneOctetPiecesNeedsMoreUntilWhole) {
    for (size_t n : {size_t{0}, size_t{5}, size_t{127}, size_t{128}, size_t{300}}) {
        SCOPED_TRACE(n);
        std::vector<uint8_t> m = message(n, 0xA5);
        size_t header = m.size() - n;
        for (size_t got = 0; got < m.size(); ++got) {
            stream_frame f = frame(m, got);
            EXPECT_EQ(f.status, status::need_more) << got;
            // The total is known from the end of the length field on.
            EXPECT_EQ(f.length, got >= header ? static_cast<int32_t>(m.size()) : 0) << got;
        }
        stream_frame f = frame(m, m.size());
        EXPECT_EQ(f.status, status::complete);
        EXPECT_EQ(f.length, static_cast<int32_t>(m.size()));
    }
}

TEST(StreamFrame, TwoMessagesInOneBuffer) {
    std::vector<uint8_t> first = message(40, 1), second = message(200, 2);
    std::vector<uint8_t> both(first.size() + second.size());
    std::memcpy(both.data(), first.data(), first.size());
    std::memcpy(both.data() + first.size(), second.data(), second.size());
    stream_frame f = frame(both, both.size());
    ASSERT_EQ(f.status, status::complete);
    ASSERT_EQ(f.length, static_cast<int32_t>(first.size()));
    stream_frame rest = trans_stream_frame(both.data() + f.length,
                                           static_cast<int32_t>(both.size()) - f.length);
    EXPECT_EQ(rest.status, status::complete);
    EXPECT_EQ(rest.length, static_cast<int32_t>(second.size()));
    // The second cut short: the first is whole, the rest needs more.
    stream_frame cut = trans_stream_frame(both.data() + f.length, 10);
    EXPECT_EQ(cut.status, status::need_more);
    EXPECT_EQ(cut.length, static_cast<int32_t>(second.size()));
}

TEST(StreamFrame, HeadersAndWhatTheyMean) {
    struct row {
        std::vector<uint8_t> bytes;
        status want;
        int32_t length;
    };
    const row rows[] = {
        {{}, status::need_more, 0},
        {{0x30}, status::need_more, 0},
        {{0x30, 0x82}, status::need_more, 0},        // the peer's buffer ends mid-length
        {{0x30, 0x82, 0x01}, status::need_more, 0},  // likewise
        {{0x30, 0x82, 0x01, 0x00}, status::need_more, 260},
        {{0x30, 0x00}, status::complete, 2},
        {{0x30, 0x81, 0x03, 1, 2, 3}, status::complete, 6},  // a long form of a short length
        {{0x30, 0x83, 0x00, 0x00, 0x01, 9}, status::complete, 6},
        {{0x30, 0x82, 0xFF, 0xFB}, status::need_more, 65535},  // the largest there is
        {{0x30, 0x82, 0xFF, 0xFC}, status::malformed, 0},      // one beyond
        {{0x30, 0x83, 0x01, 0x11, 0x70}, status::malformed, 0},  // 70,000
        {{0x30, 0x84, 0xFF, 0xFF, 0xFF, 0xFF}, status::malformed, 0},
        {{0x30, 0x85, 0, 0, 0, 0, 1}, status::malformed, 0},  // more length octets than any
        {{0x30, 0x80, 0x02, 0x01, 0x00, 0x00, 0x00}, status::malformed, 0},  // indefinite
        {{0x31, 0x00}, status::malformed, 0},
        {{0x02, 0x01, 0x00}, status::malformed, 0},
        {{0xFF}, status::malformed, 0},  // garbage from the first octet on
        {{'G', 'E', 'T', ' ', '/'}, status::malformed, 0},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(testing::PrintToString(r.bytes));
        stream_frame f = frame(r.bytes, r.bytes.size());
        EXPECT_EQ(f.status, r.want);
        EXPECT_EQ(f.length, r.length);
    }
    EXPECT_EQ(trans_stream_frame(nullptr, 4).status, status::malformed);
    EXPECT_EQ(trans_stream_frame(nullptr, 0).status, status::need_more);
    const uint8_t one = 0x30;
    EXPECT_EQ(trans_stream_frame(&one, -1).status, status::need_more);
}

}  // namespace
