// The transport's one instance of state, and its receive scratch area.
#include "snmp/trans_internal.h"

trans_state g_trans = {-1, {}, {}, false, {}, 0};
trans_recv_area g_recv_area;
