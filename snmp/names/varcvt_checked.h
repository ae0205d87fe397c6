// Private to the converter's entry points: a conversion run over a tree whose index may
// turn out doubted halfway.
#pragma once
#include "snmp/names/varcvt_internal.h"

// How many conversions are running (one inside another counts: a typed name converted as
// a full one).
inline int cvt_runs = 0;

// Runs a conversion over the loaded tree. An index is checked node by node as a run
// reaches them, so that a run reads only the nodes it needs; when a run met a node that
// failed, the index is dropped, the text parsed, and the conversion run again, so that its
// outcome is what the parsed tree gives. A run has no effect but its outputs, which the
// second run overwrites; while it runs over a doubted index it prints nothing. A
// conversion inside another is run as it is: the outer one checks.
template <class Run>
auto cvt_checked(Run run) {
    if (cvt_runs > 0) return run();
    ++cvt_runs;
    auto result = run();
    if (cvt_data.doubted) {
        cvt_parse_instead();
        result = run();
    }
    --cvt_runs;
    return result;
}
