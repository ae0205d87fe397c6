// The transport's one instance of state, and its receive scratch area.
#include "snmp/test_reset.h"
#include "snmp/transport/trans_internal.h"

namespace {
uint8_t streams[TRANS_CHANNELS][TRANS_STREAM_MESSAGE_MAX];
uint8_t requests[TRANS_CHANNELS][TRANS_DECODE_MAX];
trans_channel channels[TRANS_CHANNELS] = {
    {-1, {}, 0, streams[0], false, false, 0, requests[0]},
    {-1, {}, 0, streams[1], false, false, 0, requests[1]},
    {-1, {}, 0, streams[2], false, false, 0, requests[2]}};
}  // namespace

trans_state g_trans = {-1, {}, {}, false, {}, 0, -1, {}, channels};
trans_recv_area g_recv_area;

void trans_reset_for_tests() {
    trans_channels_close();
    g_trans = trans_state{-1, {}, {}, false, {}, 0, -1, {}, channels};
}
