// Closing the transport socket; also called from the programs' SIGINT handlers, in the
// middle of a wait, so it only takes the descriptor and hands it to the socket layer.
#include "snmp/transport/snmptrans.h"
#include "snmp/transport/trans_internal.h"

int16_t snmpclose() {
    trans_channels_close();
    std::sig_atomic_t s = g_trans.sock;
    if (s < 0) return 0;
    g_trans.sock = -1;  // first, so that an interrupted wait never reuses it
    net::shutdown(static_cast<int16_t>(s), 2);
    net::sock_close(static_cast<int16_t>(s));
    return 0;
}
