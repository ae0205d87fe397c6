// The decryption path with plaintext of the fuzzer's choosing: the input (after a
// selector octet) is encrypted with a fixed key, possibly cut short, decrypted as a
// receiver does, and the result decoded as a scoped PDU and its PDU.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include "snmp/message/v3msg.h"

namespace {

pdu record;
uint8_t cipher[4096 + 8];
uint8_t plain[4096 + 8];

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1 || size > 4096) return 0;
    const int16_t protocols[] = {USM_PRIV_AES, USM_PRIV_AES192, USM_PRIV_AES256, USM_PRIV_DES};
    int16_t priv = protocols[data[0] & 3];
    if (!usm_priv_available(priv)) return 0;
    usm_key key{};
    key.len = usm_priv_key_len(priv);
    for (int16_t i = 0; i < key.len; ++i) key.octets[i] = static_cast<uint8_t>(i * 7 + 1);
    uint8_t salt[USM_SALT_LEN];
    std::size_t n = 0;
    if (usm_encrypt(priv, &key, 1, 2, 3, data + 1, size - 1, cipher, &n, salt) != 0) return 0;
    // Bit 2 of the selector cuts the ciphertext short by the value of the upper bits.
    if ((data[0] & 4) != 0) n -= n < static_cast<std::size_t>(data[0] >> 3) ? n : data[0] >> 3;
    std::size_t m = 0;
    if (usm_decrypt(priv, &key, 1, 2, salt, USM_SALT_LEN, cipher, n, plain, &m) != 0) return 0;
    if (m != n) std::abort();
    int32_t offset = 0, pdu_len = 0;
    if (v3_scoped_decode(static_cast<int32_t>(m), plain, &offset, &pdu_len) != 0) return 0;
    if (offset < 0 || pdu_len <= 0 || static_cast<std::size_t>(offset + pdu_len) > m) std::abort();
    snmpparse_v2(static_cast<int16_t>(pdu_len), plain + offset, SNMP_OUTPUT_BUDGET, &record);
    pdu_release(&record);
    std::memset(&record, 0, sizeof record);
    return 0;
}
