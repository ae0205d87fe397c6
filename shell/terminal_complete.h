// Tab completion at the terminal: what the word under the cursor may become.
#pragma once
#include <string>
#include <vector>

struct completion {
    std::vector<std::string> words;  // each a replacement for the whole word, sorted
    bool append_blank;               // a blank goes after a single candidate
};

// The candidates for the word that occupies [start, end) of line (the whole line being
// edited): the command table's words for a word at the start of the line; after a command
// that the table marks so, short and full variable names (query, mquery) or full names
// only (next, which puts the name prefix before every name); nothing for anything else.
void complete_word(const char* line, int start, int end, completion* out);
