// Messages over a stream (TCP), as RFC 3430 carries them: one BER message after another on
// a connection, each read whole by the definite length of its outer SEQUENCE. The framing
// only: it reads what a connection has received so far and says where the first message
// ends. It allocates nothing and reads no octet at or past the count.
#pragma once
#include <cstdint>

// Largest whole message (tag, length and contents) that a stream may carry.
inline constexpr int32_t TRANS_STREAM_MESSAGE_MAX = 65535;

enum class stream_frame_status {
    complete,   // bytes begin with one whole message of length octets
    need_more,  // not yet: length is the message's total once its header is in, else 0
    malformed,  // no message begins here: another tag, an indefinite length, a length
                // field of more than 4 octets, or a total beyond TRANS_STREAM_MESSAGE_MAX
};

struct stream_frame {
    stream_frame_status status;
    int32_t length;  // the first message's total length, 0 while its header is incomplete
};

// The first message of the count octets at bytes (count 0: need more; a null bytes with a
// count is malformed). Octets past the first message are left for the next call.
stream_frame trans_stream_frame(const uint8_t* bytes, int32_t count);
