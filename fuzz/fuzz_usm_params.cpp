// Puts arbitrary octets in the place of a v3 message's security parameters (inside a
// valid header and scoped PDU) and runs the checks a receiver makes: header decoding,
// engine, user, digest and time window against a keyed SHA user.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>
#include "snmp/security/v3sec.h"

namespace {

// SEQUENCE { version 3, msgGlobalData (msgID 9, 65507, auth flags, USM) } before the
// parameters, and an empty-context scoped GetResponse after them.
const uint8_t head[] = {0x02, 0x01, 0x03, 0x30, 0x0e, 0x02, 0x01, 0x09, 0x02, 0x03,
                        0x00, 0xff, 0xe3, 0x04, 0x01, 0x05, 0x02, 0x01, 0x03};
const uint8_t tail[] = {0x30, 0x11, 0x04, 0x00, 0x04, 0x00, 0xa2, 0x0b, 0x02, 0x01,
                        0x02, 0x02, 0x01, 0x00, 0x02, 0x01, 0x00, 0x30, 0x00};

struct keyed {
    v3_user user{};
    v3_engine engine{};
    keyed() {
        v3_user_name(&user, "fuzz", "");
        user.level = USM_LEVEL_AUTH;
        v3_user_auth_key(&user, USM_AUTH_SHA, "fuzz-passphrase", 15);
        v3_header h{};
        std::memcpy(h.usm.engine_id,
                    "\x80\x00\x1f\x88\x04"
                    "fuzz",
                    9);
        h.usm.engine_id_len = 9;
        h.usm.boots = 1;
        h.usm.time = 100;
        v3_engine_learn(&engine, &user, &h, 0);
    }
};

void put_length(std::vector<uint8_t>& out, std::size_t n) {
    if (n < 128) {
        out.push_back(static_cast<uint8_t>(n));
    } else {
        out.push_back(0x82);
        out.push_back(static_cast<uint8_t>(n >> 8));
        out.push_back(static_cast<uint8_t>(n));
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static keyed k;
    if (size > 4000) return 0;
    std::vector<uint8_t> inner(head, head + sizeof head);
    inner.push_back(0x04);  // msgSecurityParameters
    put_length(inner, size);
    inner.insert(inner.end(), data, data + size);
    inner.insert(inner.end(), tail, tail + sizeof tail);
    std::vector<uint8_t> msg{0x30};
    put_length(msg, inner.size());
    msg.insert(msg.end(), inner.begin(), inner.end());

    static uint8_t scratch[8192];
    v3_expect expect{9, USM_LEVEL_AUTH};
    v3_header h{};
    const uint8_t* pos = nullptr;
    int32_t pdu_len = 0;
    v3_engine engine = k.engine;  // each input starts from the same figures
    int16_t rc = v3_open(msg.data(), static_cast<int16_t>(msg.size()), &expect, &k.user, &engine, 0,
                         scratch, &h, &pos, &pdu_len);
    if (rc == 0 && (pos < msg.data() || pos + pdu_len > msg.data() + msg.size())) std::abort();
    return 0;
}
