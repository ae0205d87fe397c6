// Feeds arbitrary octets to the stream framing as a connection receives them: the whole
// input at once, message by message, and again in the pieces the input's first octet
// picks. Whatever the octets, a complete message lies within them and within the bound,
// its first byte is a SEQUENCE tag, the same octets cut one short need more, and the
// pieces find the same messages as the whole.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <algorithm>
#include <vector>

#include "snmp/transport/trans_stream.h"

namespace {

void check(bool ok) {
    if (!ok) std::abort();
}

// The lengths of the messages that begin the input, up to the first that is not whole.
std::vector<int32_t> messages_of(const uint8_t* data, int32_t size, stream_frame_status& last) {
    std::vector<int32_t> lengths;
    int32_t at = 0;
    for (;;) {
        stream_frame f = trans_stream_frame(data + at, size - at);
        last = f.status;
        if (f.status != stream_frame_status::complete) {
            check(f.length == 0 || (f.status == stream_frame_status::need_more &&
                                    f.length > size - at && f.length <= TRANS_STREAM_MESSAGE_MAX));
            return lengths;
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
    auto n = static_cast<int32_t>(size);
    stream_frame_status last = stream_frame_status::need_more;
    std::vector<int32_t> whole = messages_of(data, n, last);

    // The same octets arriving in pieces of a fixed size, each piece copied into a buffer
    // of exactly what has arrived so far, as a receiver holds it.
    size_t piece = size == 0 ? 1 : (data[0] % 7) + 1;
    std::vector<uint8_t> held;
    std::vector<int32_t> found;
    bool failed = false;
    for (size_t at = 0; at < size && !failed;) {
        size_t take = size - at < piece ? size - at : piece;
        held.insert(held.end(), data + at, data + at + take);
        at += take;
        for (;;) {
            // A short buffer is copied to exactly its size, so that a read past it is caught
            // (a header fits in one).
            std::vector<uint8_t> exact(held.size() <= 64 ? held.size() : 0);
            if (!exact.empty()) std::copy(held.begin(), held.end(), exact.begin());
            const uint8_t* at_start = exact.empty() ? held.data() : exact.data();
            stream_frame f = trans_stream_frame(at_start, static_cast<int32_t>(held.size()));
            if (f.status == stream_frame_status::malformed) failed = true;
            if (f.status != stream_frame_status::complete) break;
            found.push_back(f.length);
            held.erase(held.begin(), held.begin() + f.length);
        }
    }
    check(found == whole);
    check(failed == (last == stream_frame_status::malformed));
    return 0;
}
