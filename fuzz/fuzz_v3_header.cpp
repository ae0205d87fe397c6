// Feeds arbitrary datagrams through the v3 header decoder and, for those it takes, the
// scoped PDU decoder and the PDU decoder on the plaintext data, as a receiver would
// after its digest check.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include "snmp/message/v3msg.h"

namespace {

pdu record;

void check_header(const v3_header& h, std::size_t size) {
    const usm_params& u = h.usm;
    if (u.engine_id_len < 0 || u.engine_id_len > USM_ENGINE_ID_MAX) std::abort();
    if (u.user_len < 0 || u.user_len > USM_USER_MAX) std::abort();
    if (u.salt_len < 0 || u.salt_len > USM_SALT_LEN) std::abort();
    if (u.auth_len < 0 || u.auth_len > USM_MAC_MAX) std::abort();
    if (static_cast<std::size_t>(u.auth_offset) + static_cast<std::size_t>(u.auth_len) > size)
        std::abort();
    if (h.data_offset < 0 || h.data_len < 0) std::abort();
    if (static_cast<std::size_t>(h.data_offset) + static_cast<std::size_t>(h.data_len) > size)
        std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    auto len = static_cast<int32_t>(size > SNMP_DATAGRAM_MAX ? SNMP_DATAGRAM_MAX : size);
    v3_header h{};
    if (v3_header_decode(len, data, &h) != 0) return 0;
    check_header(h, static_cast<std::size_t>(len));
    if (h.encrypted) return 0;
    int32_t offset = 0, pdu_len = 0;
    const uint8_t* scoped = data + h.data_offset;
    if (v3_scoped_decode(h.data_len, scoped, &offset, &pdu_len) != 0) return 0;
    if (offset < 0 || pdu_len <= 0 || offset + pdu_len > h.data_len) std::abort();
    // The PDU decoder of the sixteen-binding record counts in 16 bits.
    if (pdu_len <= INT16_MAX)
        snmpparse_v2(static_cast<int16_t>(pdu_len), scoped + offset, SNMP_OUTPUT_BUDGET, &record);
    pdu_release(&record);
    std::memset(&record, 0, sizeof record);
    return 0;
}
