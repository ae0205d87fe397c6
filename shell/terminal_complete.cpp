#include "shell/terminal_complete.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>
#include "shell/command_table.h"
#include "shell/querystyle.h"
#include "snmp/names/names.h"
#include "snmp/names/varcvt.h"

namespace {

// The names a lookup returned; none after a failure.
std::size_t found(int32_t count) {
    return count > 0 ? static_cast<std::size_t>(count) : 0;
}

// Node names match either case of the ASCII letters, as the converter matches them.
bool starts_with_folded(const char* name, const std::string& stem) {
    for (std::size_t i = 0; i < stem.size(); ++i) {
        char a = name[i];
        char b = stem[i];
        if (a == '\0') return false;
        if (a >= 'A' && a <= 'Z') a = static_cast<char>(a - 'A' + 'a');
        if (b >= 'A' && b <= 'Z') b = static_cast<char>(b - 'A' + 'a');
        if (a != b) return false;
    }
    return true;
}

void command_candidates(const std::string& word, completion* out) {
    for (std::size_t i = 0; i < shell_command_count; ++i) {
        const char* command = shell_commands[i].word;
        if (std::strncmp(command, word.c_str(), word.size()) == 0) out->words.emplace_back(command);
    }
    out->append_blank = true;
}

// A short name is one node's name; after an underscore only numbers follow.
void short_candidates(const std::string& word, completion* out) {
    if (word.find('_') != std::string::npos) return;
    int32_t count = cvt_short_names(word.c_str(), nullptr, 0);
    if (count <= 0) return;
    std::vector<cvt_name> names(static_cast<std::size_t>(count));
    count = cvt_short_names(word.c_str(), names.data(), count);
    for (std::size_t i = 0; i < found(count); ++i)
        out->words.emplace_back(names[i].text, names[i].len);
}

// A full name: the parts up to the last underscore lead to a node below the internet
// node; the part after it begins the name of one of that node's children.
void full_candidates(const std::string& word, completion* out) {
    std::size_t last = word.rfind('_');
    std::string head = word.substr(0, last);
    std::string stem = word.substr(last + 1);
    std::string path = std::string(NAME_PREFIX) + head;
    int32_t count = cvt_child_names(path.c_str(), nullptr, 0);
    if (count <= 0) return;
    std::vector<cvt_name> names(static_cast<std::size_t>(count));
    count = cvt_child_names(path.c_str(), names.data(), count);
    for (std::size_t i = 0; i < found(count); ++i) {
        std::string name(names[i].text, names[i].len);
        if (starts_with_folded(name.c_str(), stem)) out->words.push_back(head + "_" + name);
    }
}

// True when a word stands between the command word and start (the parser ends the
// command word at the first blank only).
bool after_first_argument(const char* line, int start) {
    const char* blank = std::strchr(line, ' ');
    if (blank == nullptr || blank - line >= start) return false;
    const char* p = blank + 1;
    while (*p == ' ' || *p == '\t') ++p;
    return p - line < start;
}

}  // namespace

void complete_word(const char* line, int start, int end, completion* out) {
    out->words.clear();
    out->append_blank = false;
    if (!line || start < 0 || end < start || std::strlen(line) < static_cast<std::size_t>(end))
        return;
    std::string word(line + start, line + end);
    // The parser takes the command from the first character of the line.
    const shell_command* command = command_for_letter(line[0]);
    unsigned flags = command != nullptr ? command->flags : 0;
    if ((flags & COMMAND_FIRST_ARG_NAME) != 0 && start > 0 && after_first_argument(line, start))
        flags &= ~(COMMAND_SHORT_NAMES | COMMAND_FULL_NAMES);
    if (start == 0) {
        // A line that begins with a blank is no command, so only the line's start counts.
        command_candidates(word, out);
    } else if (!word.empty() && word[0] == '_') {
        if ((flags & COMMAND_FULL_NAMES) != 0) full_candidates(word, out);
    } else if ((flags & COMMAND_SHORT_NAMES) != 0) {
        short_candidates(word, out);
    }
    std::sort(out->words.begin(), out->words.end());
    out->words.erase(std::unique(out->words.begin(), out->words.end()), out->words.end());
}
