// Opening the transport socket on first use: local address, socket, bind.
#include <cstring>
#include "snmp/snmperr.h"
#include "snmp/transport/trans_internal.h"

namespace {

// gethostbyname is asked again while it answers with another family; a resolver that
// keeps doing so must not hold the program forever.
constexpr int LOOKUP_TRIES = 4;

// Looks up the local host's address into g_trans.local; 0 or an error code.
int16_t find_local_address() {
    char name[TRANS_HOSTNAME_BUF];
    std::memset(name, 0, sizeof name);
    if (net::gethostname(name, TRANS_HOSTNAME_BUF) < 0) return COM_ERR_NO_HOSTNAME;
    // A name of 32 characters or more fills the buffer without a terminator: look up
    // its first 32 characters from a terminated copy.
    char lookup[TRANS_HOSTNAME_BUF + 1];
    std::memcpy(lookup, name, sizeof name);
    lookup[TRANS_HOSTNAME_BUF] = '\0';

    net::hostent* entry = nullptr;
    for (int i = 0; i < LOOKUP_TRIES; ++i) {
        entry = net::gethostbyname(lookup);
        if (entry == nullptr || entry->h_addrtype == net::family_inet) break;
    }
    if (entry == nullptr || entry->h_addrtype != net::family_inet) return COM_ERR_NO_HOSTADDR;
    // Never more than the record's four address octets.
    int16_t len = entry->h_length;
    if (len > static_cast<int16_t>(sizeof g_trans.local.sin_addr)) {
        len = static_cast<int16_t>(sizeof g_trans.local.sin_addr);
    }
    if (len > 0 && entry->h_addr != nullptr) {
        std::memcpy(&g_trans.local.sin_addr, entry->h_addr, static_cast<size_t>(len));
    }
    g_trans.local.sin_family = net::family_inet;
    return SNMP_OK;
}

}  // namespace

bool trans_service_port(const char* service, uint16_t* port_net) {
    if (service == nullptr) return false;
    if (std::strcmp(service, "snmp") == 0) {
        *port_net = net::htons(161);
        return true;
    }
    if (std::strcmp(service, "snmp-trap") == 0) {
        *port_net = net::htons(162);
        return true;
    }
    return false;
}

int16_t trans_open(const char* service) {
    std::memset(&g_trans.local, 0, sizeof g_trans.local);
    int16_t rc = find_local_address();
    if (rc < 0) return rc;
    uint16_t port = 0;
    if (service != nullptr && !trans_service_port(service, &port)) {
        return COM_ERR_UNKNOWN_SERVICE;
    }
    g_trans.local.sin_port = port;

    int16_t s = net::socket(net::family_inet, net::sock_dgram, net::proto_udp);
    if (s < 0) return COM_ERR_SOCKET;
    g_trans.sock = s;  // kept even if binding fails
    g_trans.filtered_sock = -1;
    g_trans.filtered_from = net::sockaddr_in{};
    if (net::bsd_bind(s, &g_trans.local, sizeof(net::sockaddr_in)) < 0) return COM_ERR_BIND;
    return SNMP_OK;
}
