// Room in a stream's own buffer: a text of known most length is formatted there in place,
// as putc_unlocked puts a character, instead of in a buffer of its own copied by fwrite.
#pragma once
#include <cstddef>
#include <cstdio>

// Where n characters can be written into stream's buffer now, without a flush: only a
// fully buffered stream whose buffer has that room left gives it; null otherwise (the
// caller writes as usual). The programs write a stream from one thread only.
char* stream_room(FILE* stream, std::size_t n);
// The characters written at the room, up to end, taken as written to the stream.
void stream_taken(FILE* stream, char* end);
