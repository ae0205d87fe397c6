// For tests that run one after another in one process: puts the SNMP library back as it
// is at program start, without calling the socket layer (whose own reset drops the
// transport's socket: net/test_reset.h). The programs themselves never call it.
#pragma once

void snmp_reset_for_tests();

// The pieces, one per part that keeps state.
void trans_reset_for_tests();  // trans_state.cpp: no socket, no last destination, no requests
