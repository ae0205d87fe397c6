// The imports of a module, checked before libsmi reads it: libsmi can fail inside (a
// segmentation fault in duplicateType) on a module whose imports it cannot find, so each
// module's file and the files of all it imports, transitively, must be on the search path.
#include <sys/stat.h>
#include <cctype>
#include <fstream>
#include <set>
#include <sstream>
#include "mib2var/mib2var.h"

namespace mib2var {
namespace {

// The names libsmi tries for a module in each folder.
const char* const SUFFIXES[] = {"", ".txt", ".mib", ".my", ".smiv1", ".smiv2", ".sming"};

bool regular_file(const std::string& path) {
    struct stat st {};
    return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool is_file_argument(const std::string& module) {
    return module.find('/') != std::string::npos || regular_file(module);
}

std::string folder_of(const std::string& path) {
    size_t slash = path.rfind('/');
    return slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
}

std::string find_module(const std::string& name, const std::vector<std::string>& folders) {
    for (const std::string& folder : folders) {
        for (const char* suffix : SUFFIXES) {
            std::string path = folder + "/" + name + suffix;
            if (regular_file(path)) return path;
        }
    }
    return {};
}

// The modules named after FROM in the file's IMPORTS, comments left out.
std::vector<std::string> imports_of(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    std::string text = bytes.str();
    std::string plain;
    plain.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        if (text.compare(i, 2, "--") == 0) {
            // A comment ends at the line's end or at the next "--".
            size_t end = i + 2;
            while (end < text.size() && text[end] != '\n' && text.compare(end, 2, "--") != 0) ++end;
            i = end < text.size() && text[end] != '\n' ? end + 1 : end;
            plain += ' ';
            continue;
        }
        plain += text[i];
    }
    std::vector<std::string> found;
    size_t at = plain.find("IMPORTS");
    if (at == std::string::npos) return found;
    size_t end = plain.find(';', at);
    std::istringstream words(plain.substr(at, end == std::string::npos ? std::string::npos : end - at));
    std::string word;
    bool after_from = false;
    while (words >> word) {
        if (after_from) {
            while (!word.empty() && !std::isalnum(static_cast<unsigned char>(word.back()))) word.pop_back();
            if (!word.empty()) found.push_back(word);
            after_from = false;
        } else {
            after_from = word == "FROM";
        }
    }
    return found;
}

std::string joined(const std::vector<std::string>& folders) {
    std::string text;
    for (const std::string& f : folders) text += (text.empty() ? "" : ":") + f;
    return text;
}

}  // namespace

std::vector<std::string> search_folders(const std::string& search, const std::string& smipath,
                                        const std::vector<std::string>& modules) {
    std::vector<std::string> folders;
    auto add = [&folders](const std::string& list) {
        size_t pos = 0;
        while (pos <= list.size()) {
            size_t colon = list.find(':', pos);
            if (colon == std::string::npos) colon = list.size();
            if (colon > pos) folders.push_back(list.substr(pos, colon - pos));
            pos = colon + 1;
        }
    };
    add(search);
    // A vendor module's imports often lie beside it.
    for (const std::string& m : modules) {
        if (is_file_argument(m)) folders.push_back(folder_of(m));
    }
    add(smipath);
    return folders;
}

bool imports_found(const std::string& module, const std::vector<std::string>& folders, FILE* err) {
    std::string path = is_file_argument(module) ? module : find_module(module, folders);
    if (path.empty()) return true;  // libsmi says itself that it is not found
    std::set<std::string> seen;
    std::vector<std::pair<std::string, std::string>> todo{{module, path}};
    bool all = true;
    while (!todo.empty()) {
        auto [name, file] = todo.back();
        todo.pop_back();
        for (const std::string& imported : imports_of(file)) {
            if (!seen.insert(imported).second) continue;
            std::string where = find_module(imported, folders);
            if (where.empty()) {
                std::fprintf(err, "mib2var: %s: failed to locate MIB module `%s' (imported by %s) in %s\n",
                             module.c_str(), imported.c_str(), name.c_str(),
                             folders.empty() ? "no folder" : joined(folders).c_str());
                all = false;
            } else {
                todo.emplace_back(imported, where);
            }
        }
    }
    return all;
}

}  // namespace mib2var
