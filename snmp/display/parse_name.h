// Names as Net-SNMP users write them, to object identifiers: MODULE::name, bare names (with
// '-' as in mib-2), full dotted names (.iso.org...), numbers, and index parts as the output
// forms print them (enumeration labels, "quoted" and 'IMPLIED' strings, addresses).
#pragma once
#include <string_view>
#include "snmp/display/info.h"
#include "snmp/snmp.h"

namespace display {

// True when text uses a form only the companion file can read ("::", quotes, or a name
// with '-'), so that a caller with forms of its own tries those first otherwise.
bool needs_companion(std::string_view text);
// text to *id; false when a name is unknown, a part does not fit, or it grows too long.
bool parse_name(std::string_view text, const info_table& info, objid* id);

}  // namespace display
