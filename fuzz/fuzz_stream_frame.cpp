// Feeds arbitrary octets to the stream framing as a connection receives them: the whole
// input at once, message by message, and again in the pieces the input's first octet
// picks. Whatever the octets, a complete message lies within them and within the bound,
// its first byte is a SEQUENCE tag, the same octets cut one short need more, and the
// pieces find the same messages as the whole.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "fuzz/exact_block.h"
#include "snmp/transport/trans_stream.h"

namespace {

void check(bool ok) {
    if (!ok) std::abort();
}

// A short buffer (a header fits in one) is copied where a read past either end of it is
// caught: the framing is a pure byte decoder, and an allocation per call would cost more
// than the call.
exact_block<64> short_copy;

const uint8_t* held_at(const uint8_t* from, size_t n) {
    if (n == 0 || n > short_copy.size) return from;
    uint8_t* at = short_copy.room(n);
    std::memcpy(at, from, n);
    return at;
}

// The lengths of the messages that begin the input, up to the first that is not whole.
void messages_of(const uint8_t* data, int32_t size, std::vector<int32_t>& lengths,
                 stream_frame_status& last) {
    lengths.clear();
    int32_t at = 0;
    for (;;) {
        stream_frame f = trans_stream_frame(data + at, size - at);
        last = f.status;
        if (f.status != stream_frame_status::complete) {
            check(f.length == 0 || (f.status == stream_frame_status::need_more &&
                                    f.length > size - at && f.length <= TRANS_STREAM_MESSAGE_MAX));
            return;
        }
        check(f.length >= 2 && f.length <= size - at && f.length <= TRANS_STREAM_MESSAGE_MAX);
        check(data[at] == 0x30);
        // Cut one short, the same message needs more and knows its length once the
        // header is in.
        stream_frame short_one = trans_stream_frame(data + at, f.length - 1);
        check(short_one.status == stream_frame_status::need_more);
        check(short_one.length == 0 || short_one.length == f.length);
        lengths.push_back(f.length);
        at += f.length;
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > static_cast<size_t>(TRANS_STREAM_MESSAGE_MAX) * 2) return 0;
    // Kept from input to input, so that their storage is reused.
    static std::vector<int32_t> whole;
    static std::vector<int32_t> found;
    auto n = static_cast<int32_t>(size);
    stream_frame_status last = stream_frame_status::need_more;
    messages_of(data, n, whole, last);

    // The same octets arriving in pieces of a fixed size; what has arrived and is not yet
    // framed, [start, at), is what a receiver holds, and only that is given to the framing.
    size_t piece = size == 0 ? 1 : (data[0] % 7) + 1;
    found.clear();
    bool failed = false;
    size_t start = 0;
    for (size_t at = 0; at < size && !failed;) {
        at += size - at < piece ? size - at : piece;
        for (;;) {
            size_t held = at - start;
            stream_frame f =
                trans_stream_frame(held_at(data + start, held), static_cast<int32_t>(held));
            if (f.status == stream_frame_status::malformed) failed = true;
            if (f.status != stream_frame_status::complete) break;
            found.push_back(f.length);
            start += static_cast<size_t>(f.length);
        }
    }
    check(found == whole);
    check(failed == (last == stream_frame_status::malformed));
    return 0;
}
