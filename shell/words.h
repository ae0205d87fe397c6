// The words of a command's argument, as set and key split them.
#pragma once

// A blank between words: space or TAB.
bool is_blank(char c);
// The word at *p (leading blanks skipped, ended by a blank), NUL-terminated in place, and *p
// moved past the blanks after it; null at the end of the text.
char* take_word(char** p);
