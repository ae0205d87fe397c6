// Costs of the converter: loading the shipped definitions file (parsed, and through an
// index written beside a copy of it), and one conversion of a typical name in each
// direction and of a short name.
#include <benchmark/benchmark.h>
#include <cstdlib>
#include <unistd.h>
#include <cstdio>
#include <cstring>
#include <string>
#include "snmp/names/varcvt.h"

namespace {

const char* const SHIPPED = SOURCE_DIR "/snmp.var";

void load_shipped() {
    cvt_unload();
    cvt_use_paths(SHIPPED, nullptr);
    if (init_cvt() != 0) {
        std::abort();
    }
}

void BM_LoadShippedFile(benchmark::State& state) {
    for (auto _ : state) {
        load_shipped();
        benchmark::DoNotOptimize(cvt_node_count());
    }
}
BENCHMARK(BM_LoadShippedFile);

void BM_LoadShippedFileIndexed(benchmark::State& state) {
    // A copy with its index, in the scratch folder; the copy keeps the file's time.
    std::string copy = "/tmp/bench_varcvt_" + std::to_string(getpid()) + ".var";
    std::string command = "cp -p " + std::string(SHIPPED) + " " + copy;
    if (std::system(command.c_str()) != 0 || cvt_write_index(copy.c_str()) != 0) {
        state.SkipWithError("cannot write the index");
        return;
    }
    for (auto _ : state) {
        cvt_unload();
        cvt_use_paths(copy.c_str(), nullptr);
        if (init_cvt() != 0) std::abort();
        benchmark::DoNotOptimize(cvt_node_count());
    }
    cvt_unload();
    std::remove(copy.c_str());
    std::remove((copy + ".idx").c_str());
}
BENCHMARK(BM_LoadShippedFileIndexed);

void BM_FullNameToNumbers(benchmark::State& state) {
    load_shipped();
    char text[] = "_iso_org_dod_internet_mgmt_mib_interfaces_ifTable_ifEntry_ifDescr_1";
    octet_string name{static_cast<uint16_t>(std::strlen(text)), reinterpret_cast<uint8_t*>(text)};
    objid id{};
    for (auto _ : state) {
        benchmark::DoNotOptimize(cvt_sym_to_num(&name, &id));
        benchmark::DoNotOptimize(id.count);
    }
}
BENCHMARK(BM_FullNameToNumbers);

void BM_ShortNameToNumbers(benchmark::State& state) {
    load_shipped();
    char text[] = "ifDescr_1";
    octet_string name{static_cast<uint16_t>(std::strlen(text)), reinterpret_cast<uint8_t*>(text)};
    objid id{};
    for (auto _ : state) {
        benchmark::DoNotOptimize(cvt_sym_to_num(&name, &id));
        benchmark::DoNotOptimize(id.count);
    }
}
BENCHMARK(BM_ShortNameToNumbers);

void BM_NumbersToName(benchmark::State& state) {
    load_shipped();
    objid id{11, {1, 3, 6, 1, 2, 1, 2, 2, 1, 2, 1}};
    octet_string name{0, nullptr};
    for (auto _ : state) {
        benchmark::DoNotOptimize(cvt_num_to_sym(&id, &name));
    }
    std::free(name.data);
}
BENCHMARK(BM_NumbersToName);

}  // namespace

BENCHMARK_MAIN();
