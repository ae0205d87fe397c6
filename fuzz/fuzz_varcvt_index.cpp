// Feeds arbitrary indexes of a fixed definitions file to the converter's index reader,
// from memory, then converts names both ways, lists a node's children and reads nodes
// with whatever tree it took (a damaged node met halfway sends a conversion back to the parsed text).
// The index is taken as describing the text whatever size and time it records, so that the
// checks past them are what gets exercised; a chain of nodes deeper than an identifier
// holds is one of the damages the path walks must refuse.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include "snmp/names/varcvt.h"

namespace {

// What a doubted index falls back to: short, since it is parsed for every such input.
const char TEXT[] = "iso 1 org 3 dod 6 internet 1 mgmt 2 mib 1 system 1 sysDescr 1\n"
                    "iso 1 org 3 dod 6 internet 1 mgmt 2 mib 1 system 1 sysUpTime 3\n";
constexpr size_t TEXT_LEN = sizeof TEXT - 1;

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
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // An index not taken leaves the parsed text, which is fuzz_varcvt's business.
    if (cvt_load_index_bytes(TEXT, TEXT_LEN, reinterpret_cast<const char*>(data), size) != 1) {
        cvt_unload();
        return 0;
    }
    // One name of each form: the short-name table, the walk by names, and the typed form.
    for (const char* name : {"sysUpTime_0", "_iso_org_dod_internet_mgmt_mib_system_1"}) {
        convert(name);
    }
    objid id{};
    for (uint32_t sub : {1u, 3u, 6u, 1u, 2u, 1u, 1u, 3u, 0u}) id.subid[id.count++] = sub;
    octet_string back{0, nullptr};
    cvt_num_to_sym(&id, &back);
    std::free(back.data);
    cvt_name names[4];
    cvt_child_names("_iso_org_dod_internet_mgmt_mib_system", names, 4);
    objid typed{};
    cvt_typed_to_num("sysUpTime.0", false, &typed);
    // The last node is where a deep chain ends: its path is the longest walk.
    cvt_name last;
    cvt_node_entry(cvt_node_count() - 1, &last, &typed);
    if (typed.count > OBJID_MAX) std::abort();
    cvt_unload();
    return 0;
}
