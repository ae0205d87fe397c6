// RFC 3430 framing: where the first BER message of a stream's octets ends.
#include "snmp/transport/trans_stream.h"

namespace {

constexpr uint8_t SEQUENCE_TAG = 0x30;
constexpr int32_t LENGTH_OCTETS_MAX = 4;

constexpr stream_frame malformed() {
    return stream_frame{stream_frame_status::malformed, 0};
}

}  // namespace

stream_frame trans_stream_frame(const uint8_t* bytes, int32_t count) {
    if (count <= 0) return stream_frame{stream_frame_status::need_more, 0};
    if (bytes == nullptr || bytes[0] != SEQUENCE_TAG) return malformed();
    if (count < 2) return stream_frame{stream_frame_status::need_more, 0};
    uint8_t first = bytes[1];
    int32_t header = 2;
    uint32_t contents = first;
    if ((first & 0x80) != 0) {
        int32_t octets = first & 0x7F;
        // 0x80 is the indefinite form, which a stream cannot be framed by.
        if (octets == 0 || octets > LENGTH_OCTETS_MAX) return malformed();
        header += octets;
        if (count < header) return stream_frame{stream_frame_status::need_more, 0};
        contents = 0;
        for (int32_t i = 2; i < header; ++i) contents = (contents << 8) | bytes[i];
    }
    if (contents > static_cast<uint32_t>(TRANS_STREAM_MESSAGE_MAX - header)) return malformed();
    int32_t total = header + static_cast<int32_t>(contents);
    if (count < total) return stream_frame{stream_frame_status::need_more, total};
    return stream_frame{stream_frame_status::complete, total};
}
