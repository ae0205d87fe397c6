// The SNMP library's reset for tests (see test_reset.h).
#include "snmp/test_reset.h"

#include "snmp/display/info.h"
#include "snmp/names/varcvt.h"

void snmp_reset_for_tests() {
    trans_reset_for_tests();
    cvt_unload();
    display::reset_info();
}
