// Authentication hooks: the places where a scheme would transform or check a PDU.
#include "snmp/snmperr.h"
#include "snmp/transport/snmptrans.h"

int16_t auth_outgoing(const uint8_t* /*community*/, uint8_t* message, int16_t length) {
    if (message == nullptr) return AUTH_ERR_NO_MESSAGE;
    return length;
}

int16_t auth_incoming(char* /*community*/, int16_t* /*community_len*/, uint8_t* /*message*/,
                      int16_t /*pdu_len*/, int16_t offset) {
    return offset;
}
