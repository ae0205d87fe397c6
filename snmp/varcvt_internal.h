// Pieces shared by the converter's sources; not for use outside snmp/varcvt_*.cpp.
#pragma once
#include <cstddef>
#include <cstdio>
#include "snmp/varcvt.h"

// The root of the variable tree (no name); its children are the first pair of each line.
extern var_node cvt_root;

// The definitions file, read as DOS text: a carriage return before a newline is dropped
// and a Ctrl-Z byte ends the file.
struct cvt_file {
    FILE* fp;
    unsigned char chunk[4096];  // read ahead from fp
    size_t pos;                 // next unread octet of chunk
    size_t len;                 // octets in chunk
    int held;    // a character read ahead after a carriage return, or CVT_NOTHING_HELD
    bool ended;  // end of file or Ctrl-Z seen
};
inline constexpr int CVT_NOTHING_HELD = -2;

// Opens the first of the configured places that exists; false when none does.
bool cvt_file_open(cvt_file* file);
// The next character (0 to 255), or EOF at the end of the text.
int cvt_file_get(cvt_file* file);
void cvt_file_close(cvt_file* file);
// Back to the usual places, undoing cvt_use_paths.
void cvt_default_paths();

// Names compare equal ignoring the case of ASCII letters only; text has length len.
bool cvt_same_name(const char* name, const char* text, size_t len);

// The two forward forms, on a working copy that they may modify.
// full points past the leading underscore.
int16_t cvt_full_to_num(char* full, objid* id);
int16_t cvt_short_to_num(char* text, objid* id);
