// The shown part of a name, and the letters of host names.
#include "snmp/names/names.h"

#include <cstring>

#include "platform/util/c_locale.h"

const char* shown_name(const char* name, std::size_t len) {
    // Only a name below the internet node loses the prefix: a sibling such as
    // "_iso_org_dod_internet2" or a shorter name is shown whole rather than cut blindly.
    // The composed names carry the prefix as the file spells it: compared as it stands first.
    bool below = len >= NAME_PREFIX_LEN &&
                 (std::memcmp(name, NAME_PREFIX, NAME_PREFIX_LEN) == 0 ||
                  platform::ascii_case_equal_n(name, NAME_PREFIX, NAME_PREFIX_LEN)) &&
                 (len == NAME_PREFIX_LEN || name[NAME_PREFIX_LEN] == '_');
    return below ? name + NAME_PREFIX_LEN : name;
}

bool is_letter(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}
