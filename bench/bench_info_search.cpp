// The companion file's search by number against what an index of it would do. A run with
// -O reads the file whole and looks its variables up in the sorted lines; an index (every
// line's number and offset, sorted, read in advance) would replace only the search.
// Measured: the copy of the file, one lookup on a fresh table, the file opened and read as
// one lookup needs it (what a one-variable run does), the same lookup through a ready
// index, and every node looked up once on a fresh table.
#include <benchmark/benchmark.h>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>
#include "snmp/display/format.h"
#include "snmp/display/info.h"

namespace {

const std::string& shipped() {
    static const std::string bytes = [] {
        std::ifstream in(SOURCE_DIR "/snmp.var.info", std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }();
    return bytes;
}

// The arcs of every node line, in file order.
const std::vector<std::vector<uint32_t>>& every_node() {
    static const std::vector<std::vector<uint32_t>> all = [] {
        std::vector<std::vector<uint32_t>> out;
        std::istringstream lines(shipped());
        std::string line;
        while (std::getline(lines, line)) {
            if (line.empty() || line[0] == '#') continue;
            std::vector<uint32_t> arcs;
            std::istringstream number(line.substr(0, line.find('\t')));
            std::string arc;
            while (std::getline(number, arc, '.')) arcs.push_back(static_cast<uint32_t>(std::stoul(arc)));
            out.push_back(arcs);
        }
        return out;
    }();
    return all;
}

// sysDescr.0: the variable of the one-variable benchmark.
const uint32_t SYS_DESCR_0[] = {1, 3, 6, 1, 2, 1, 1, 1, 0};

void BM_LoadOnly(benchmark::State& state) {
    const std::string& bytes = shipped();
    for (auto _ : state) {
        display::info_table table;
        benchmark::DoNotOptimize(table.load(bytes.data(), bytes.size()));
    }
}
BENCHMARK(BM_LoadOnly);

void BM_LoadAndOneLookup(benchmark::State& state) {
    const std::string& bytes = shipped();
    for (auto _ : state) {
        display::info_table table;
        table.load(bytes.data(), bytes.size());
        size_t matched = 0;
        benchmark::DoNotOptimize(table.deepest(SYS_DESCR_0, std::size(SYS_DESCR_0), &matched));
    }
}
BENCHMARK(BM_LoadAndOneLookup);

// What a one-variable run does: open the shipped file, read the pieces the search meets.
void BM_OpenFileAndOneLookup(benchmark::State& state) {
    for (auto _ : state) {
        display::use_info_path(SOURCE_DIR "/snmp.var.info");
        const display::info_table* table = display::run_info();
        if (!table) {
            state.SkipWithError("cannot open snmp.var.info");
            return;
        }
        size_t matched = 0;
        benchmark::DoNotOptimize(table->deepest(SYS_DESCR_0, std::size(SYS_DESCR_0), &matched));
    }
    display::reset_info();
}
BENCHMARK(BM_OpenFileAndOneLookup);

// The index a file beside it would hold: every number with its line, sorted; the search
// is a binary search over it, then the one line read.
struct index_entry {
    std::vector<uint32_t> arcs;
    size_t line;
};

std::vector<index_entry> built_index() {
    std::vector<index_entry> index;
    const std::vector<std::vector<uint32_t>>& all = every_node();
    for (size_t i = 0; i < all.size(); ++i) index.push_back({all[i], i});
    std::sort(index.begin(), index.end(),
              [](const index_entry& a, const index_entry& b) { return a.arcs < b.arcs; });
    return index;
}

void BM_IndexedLookup(benchmark::State& state) {
    const std::vector<index_entry> index = built_index();
    const std::vector<uint32_t> want(std::begin(SYS_DESCR_0), std::end(SYS_DESCR_0));
    for (auto _ : state) {
        auto at = std::lower_bound(index.begin(), index.end(), want,
                                   [](const index_entry& e, const std::vector<uint32_t>& w) { return e.arcs < w; });
        benchmark::DoNotOptimize(at);
    }
}
BENCHMARK(BM_IndexedLookup);

void BM_EveryNodeOnce(benchmark::State& state) {
    const std::string& bytes = shipped();
    const std::vector<std::vector<uint32_t>>& all = every_node();
    for (auto _ : state) {
        display::info_table table;
        table.load(bytes.data(), bytes.size());
        for (const std::vector<uint32_t>& arcs : all) {
            size_t matched = 0;
            benchmark::DoNotOptimize(table.deepest(arcs.data(), arcs.size(), &matched));
        }
    }
    state.counters["nodes"] = static_cast<double>(all.size());
}
BENCHMARK(BM_EveryNodeOnce)->Unit(benchmark::kMicrosecond);

void BM_EveryNodeOnceIndexed(benchmark::State& state) {
    const std::vector<index_entry> index = built_index();
    const std::vector<std::vector<uint32_t>>& all = every_node();
    for (auto _ : state) {
        for (const std::vector<uint32_t>& arcs : all) {
            auto at = std::lower_bound(index.begin(), index.end(), arcs,
                                       [](const index_entry& e, const std::vector<uint32_t>& w) { return e.arcs < w; });
            benchmark::DoNotOptimize(at);
        }
    }
}
BENCHMARK(BM_EveryNodeOnceIndexed)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
