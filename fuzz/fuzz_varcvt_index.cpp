// Feeds arbitrary indexes of a fixed definitions file to the converter's index reader,
// then converts names both ways, lists names and reads nodes with whatever tree it took
// (a damaged node met halfway sends a conversion back to the parsed text). The header's
// size and time fields are set to the file's, so that the checks past them are what gets
// exercised.
#include <sys/stat.h>
#include <unistd.h>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include "snmp/varcvt.h"

namespace {

const char TEXT[] = "iso 1 org 3 dod 6 internet 1 mgmt 2 mib 1 system 1 sysDescr 1\n"
                    "iso 1 org 3 dod 6 internet 1 mgmt 2 mib 1 system 1 sysUpTime 3\n"
                    "iso 1 org 3 dod 6 internet 1 private 4 enterprises 1 x 4294967295\n";

std::string text_path;
std::string index_path;
uint64_t text_size = 0;
int64_t text_mtime = 0;
// Where the header keeps the described file's size and time (after magic, node size and
// count).
constexpr size_t SIZE_AT = 16;
constexpr size_t TIME_AT = 24;

void convert(const char* text) {
    octet_string name{static_cast<uint16_t>(std::strlen(text)),
                      reinterpret_cast<uint8_t*>(const_cast<char*>(text))};
    objid id{};
    if (cvt_sym_to_num(&name, &id) == 0) {
        octet_string back{0, nullptr};
        cvt_num_to_sym(&id, &back);
        std::free(back.data);
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    if (FILE* sink = std::fopen("/dev/null", "w")) stderr = sink;
    char folder[] = "/tmp/fuzz_varcvt_index.XXXXXX";
    if (!mkdtemp(folder)) std::abort();
    text_path = std::string(folder) + "/snmp.var";
    index_path = text_path + ".idx";
    FILE* out = std::fopen(text_path.c_str(), "wb");
    if (!out || std::fwrite(TEXT, 1, sizeof TEXT - 1, out) != sizeof TEXT - 1) std::abort();
    std::fclose(out);
    struct stat st;
    if (stat(text_path.c_str(), &st) != 0) std::abort();
    text_size = static_cast<uint64_t>(st.st_size);
    text_mtime = static_cast<int64_t>(st.st_mtime);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string bytes(reinterpret_cast<const char*>(data), size);
    if (bytes.size() >= TIME_AT + 8) {
        std::memcpy(&bytes[SIZE_AT], &text_size, 8);
        std::memcpy(&bytes[TIME_AT], &text_mtime, 8);
    }
    FILE* out = std::fopen(index_path.c_str(), "wb");
    if (!out) return 0;
    std::fwrite(bytes.data(), 1, bytes.size(), out);
    std::fclose(out);
    cvt_unload();
    cvt_use_paths(text_path.c_str(), nullptr);
    init_cvt();
    for (const char* name : {"sysUpTime_0", "_iso_org_dod_internet_mgmt_mib_system_1", "x_5"}) {
        convert(name);
    }
    objid id{};
    for (uint32_t sub : {1u, 3u, 6u, 1u, 2u, 1u, 1u, 3u, 0u}) id.subid[id.count++] = sub;
    octet_string back{0, nullptr};
    cvt_num_to_sym(&id, &back);
    std::free(back.data);
    char stem[] = "s";
    cvt_short_names(stem, nullptr, 0);
    cvt_name names[4];
    cvt_child_names("_iso_org_dod_internet_mgmt_mib_system", names, 4);
    objid typed{};
    cvt_typed_to_num("sysUpTime.0", false, &typed);
    cvt_name first;
    cvt_node_entry(1, &first, &typed);
    cvt_unload();
    return 0;
}
