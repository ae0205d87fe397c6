// glibc's streams keep their put area in the FILE itself (its putc_unlocked macro writes
// there): a text formatted in that area is written as fwrite would write it, in order with
// everything else the stream is given. Elsewhere no room is ever given.
#include "snmp/print/stream_room.h"

#ifdef __GLIBC__

char* stream_room(FILE* stream, std::size_t n) {
    char* at = stream->_IO_write_ptr;
    // A line-buffered or unbuffered stream keeps no room: every write goes through stdio.
    if (at == nullptr || stream->_IO_write_end < at ||
        static_cast<std::size_t>(stream->_IO_write_end - at) < n)
        return nullptr;
    return at;
}

void stream_taken(FILE* stream, char* end) {
    stream->_IO_write_ptr = end;
}

#else

char* stream_room(FILE*, std::size_t) {
    return nullptr;
}

void stream_taken(FILE*, char*) {}

#endif
