// What SNMPv3 costs a request: the password-to-key step (one megabyte hashed per key),
// localization, and building and checking one authPriv message.
#include <benchmark/benchmark.h>
#include <cstring>
#include "snmp/security/v3sec.h"

namespace {

// Runs once for each Arg registered below; range(0) is that protocol number. The 17 is the
// passphrase length without its terminator and must change with the text.
void BM_PasswordToKey(benchmark::State& state) {
    const auto auth = static_cast<int16_t>(state.range(0));
    usm_key ku{};
    for (auto _ : state) {
        usm_password_to_key(auth, "sha256aes256-auth", 17, &ku);
        benchmark::DoNotOptimize(ku);
    }
    // Shows the protocol's name in the results, where the argument alone would be a bare number.
    state.SetLabel(usm_auth_name(auth));
}
BENCHMARK(BM_PasswordToKey)
    ->Arg(USM_AUTH_MD5)
    ->Arg(USM_AUTH_SHA)
    ->Arg(USM_AUTH_SHA256)
    ->Arg(USM_AUTH_SHA512);

// The slow password step runs once, ahead of the loop, so only the localization of a finished key
// is timed.
void BM_Localize(benchmark::State& state) {
    usm_key ku{}, kul{};
    usm_password_to_key(USM_AUTH_SHA256, "sha256aes256-auth", 17, &ku);
    const uint8_t engine[] = {0x80, 0x00, 0x1f, 0x88, 0x80, 1, 2, 3, 4, 5, 6, 7, 8};
    for (auto _ : state) {
        usm_localize_key(USM_AUTH_SHA256, &ku, engine, sizeof engine, &kul);
        benchmark::DoNotOptimize(kul);
    }
}
BENCHMARK(BM_Localize);

// One GetRequest for sysDescr.0, authPriv with SHA-256 and AES: built, then checked and
// decrypted as a reply would be.
void BM_MessageRoundTrip(benchmark::State& state) {
    static v3_user user{};
    static v3_engine engine{};
    v3_user_name(&user, "bench", "");
    user.level = USM_LEVEL_AUTHPRIV;
    v3_user_auth_key(&user, USM_AUTH_SHA256, "bench-auth-pass", 15);
    v3_user_priv_key(&user, USM_PRIV_AES, "bench-priv-pass", 15);
    v3_header learned{};
    std::memcpy(learned.usm.engine_id,
                "\x80\x00\x1f\x88\x04"
                "bench",
                10);
    learned.usm.engine_id_len = 10;
    learned.usm.boots = 1;
    learned.usm.time = 100;
    v3_engine_learn(&engine, &user, &learned, 0);
    static pdu request{};
    request.req_id = 7;
    request.vars.count = 1;
    objid& o = request.vars.binds[0].name;
    o.count = 0;
    for (uint32_t a : {1u, 3u, 6u, 1u, 2u, 1u, 1u, 1u, 0u}) o.subid[o.count++] = a;
    request.vars.binds[0].value.type = VT_NULL;
    static uint8_t buf[512], scratch[512];
    uint64_t salt = 1;
    for (auto _ : state) {
        v3_out out{};
        v3_out_fill(&out, &user, &engine, 9, salt++, 0);
        const snmp_request get{PDU_GET, request.req_id, request.vars.binds, 1, 0, 0, false, false};
        int16_t n = v3_build(&out, &get, buf, sizeof buf);
        v3_expect expect{9, USM_LEVEL_AUTHPRIV};
        v3_header h{};
        const uint8_t* pos = nullptr;
        int32_t len = 0;
        benchmark::DoNotOptimize(
            v3_open(buf, n, &expect, &user, &engine, 0, scratch, &h, &pos, &len));
    }
}
BENCHMARK(BM_MessageRoundTrip);

}  // namespace

BENCHMARK_MAIN();
