// Finding the kernel by its signature, and the break-checking state around a run.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

#include "net/kernel_binding.h"
#include "platform/dos.h"
#include "platform/realmem.h"

namespace {

// An entry of three bytes, then the signature.
const std::vector<uint8_t> handler = {0xE9, 0x06, 0x00, 'T', 'C', 'P', 'T', 'S', 'R', 0xCF};

// Each pair is a vector number and the segment its handler is mapped at, with the entry at offset
// 0. Two pairs need different segments to have blocks of their own.
platform::realmem table_with(std::initializer_list<std::pair<int, uint16_t>> vectors) {
    platform::realmem mem = platform::make_realmem();
    for (auto [v, seg] : vectors) {
        platform::map_bytes(mem, seg, 0, handler);
        platform::write_vector(mem, static_cast<uint8_t>(v), seg, 0);
    }
    return mem;
}

// The scan covers 0x20 to 0xDF, both ends included.
TEST(Detect, FirstAndLastScannedVectorsAreFound) {
    EXPECT_EQ(net::find_kernel_vector(table_with({{0x20, 0x3000}})), 0x20);
    EXPECT_EQ(net::find_kernel_vector(table_with({{0xDF, 0x3000}})), 0xDF);
}

// One below and one above the scan's ends, each with a whole signature; an empty table gives -1 as
// well.
TEST(Detect, VectorsOutsideTheScanAreNotLookedAt) {
    EXPECT_EQ(net::find_kernel_vector(table_with({{0x1F, 0x3000}})), -1);
    EXPECT_EQ(net::find_kernel_vector(table_with({{0xE0, 0x3000}})), -1);
    EXPECT_EQ(net::find_kernel_vector(platform::make_realmem()), -1);
}

// 0x90 is listed and mapped first, yet 0x61 is returned: the order of the scan decides, not that
// of the mapping.
TEST(Detect, TheLowerOfTwoMatchingVectorsWins) {
    EXPECT_EQ(net::find_kernel_vector(table_with({{0x90, 0x3000}, {0x61, 0x4000}})), 0x61);
}

TEST(Detect, SignatureMustBeWhole) {
    platform::realmem mem = platform::make_realmem();
    // The last letter is a small one, so the comparison has to tell case apart.
    platform::map_bytes(mem, 0x3000, 0, {0xE9, 0x06, 0x00, 'T', 'C', 'P', 'T', 'S', 'r'});
    platform::map_bytes(mem, 0x4000, 0, {0xE9, 0x06, 0x00, 'T', 'C', 'P', 'T', 'S'});
    platform::write_vector(mem, 0x40, 0x3000, 0);
    platform::write_vector(mem, 0x41, 0x4000, 0);  // runs off mapped memory
    // One result covers both handlers: a match at either would give 0x40 or 0x41.
    EXPECT_EQ(net::find_kernel_vector(mem), -1);
}

TEST(Detect, OffsetWrapsWithinTheSegment) {
    // Entry at 5000:FFFE: the signature is looked for at 5000:0001, not in segment 5001.
    platform::realmem mem = platform::make_realmem();
    // 0xFFFE + 3 is 0x10001, which as a 16-bit offset is 0x0001. The entry bytes are left
    // unmapped, since only the signature decides.
    platform::map_bytes(mem, 0x5000, 0x0001, {'T', 'C', 'P', 'T', 'S', 'R'});
    platform::write_vector(mem, 0x70, 0x5000, 0xFFFE);
    EXPECT_EQ(net::find_kernel_vector(mem), 0x70);

    platform::realmem carried = platform::make_realmem();
    platform::map_bytes(carried, 0x5000, 0xFFFE, {0, 0, 0});
    platform::map_bytes(carried, 0x6001, 0x0001, {'T', 'C', 'P', 'T', 'S', 'R'});
    platform::write_vector(carried, 0x70, 0x5000, 0xFFFE);
    EXPECT_EQ(net::find_kernel_vector(carried), -1);
}

// The bytes after the entry may lie in blocks mapped apart; where blocks overlap, the one
// mapped first holds the byte.
TEST(Detect, SignatureAcrossBlocks) {
    platform::realmem mem = platform::make_realmem();
    platform::map_bytes(mem, 0x3000, 0, {0xE9, 0x06, 0x00, 'T', 'C', 'P'});
    // Offsets 3 to 5 of the signature come from the first block, 6 to 8 from this one.
    platform::map_bytes(mem, 0x3000, 6, {'T', 'S', 'R'});
    platform::write_vector(mem, 0x40, 0x3000, 0);
    EXPECT_EQ(net::find_kernel_vector(mem), 0x40);

    platform::realmem under = platform::make_realmem();
    // Offset 5 is the P of the signature. Mapped first, the x hides it, and the search meets
    // TCxTSR.
    platform::map_bytes(under, 0x3000, 5, {'x'});
    platform::map_bytes(under, 0x3000, 0, {0xE9, 0x06, 0x00, 'T', 'C', 'P', 'T', 'S', 'R'});
    platform::write_vector(under, 0x40, 0x3000, 0);
    EXPECT_EQ(net::find_kernel_vector(under), -1);
}

TEST(Detect, HostKernelIsInstalledAtItsVector) {
    EXPECT_EQ(net::find_kernel_vector(platform::host_memory()), platform::host_kernel_vector);
}

TEST(Detect, RunsOnceFromTheFirstKernelOperation) {
    // The test does not call detect_kernel, so this call has to see to the detection that the
    // checks on kernel_found and kernel_vector expect.
    int16_t d = net::net_getdesc();
    EXPECT_GE(d, 0);
    EXPECT_EQ(net::kernel_found, -1);
    EXPECT_EQ(net::kernel_vector, platform::host_kernel_vector);
    EXPECT_EQ(net::net_checkdesc(d), 0);
    EXPECT_EQ(net::net_release(d), 0);
}

TEST(DetectDeathTest, MissingKernelStopsTheProgram) {
    EXPECT_EXIT(
        {
            std::fflush(stdout);
            net::detect_kernel(platform::make_realmem());
        },
        testing::ExitedWithCode(255), "");
}

TEST(DetectDeathTest, MissingKernelMessageGoesToStandardOutput) {
    testing::internal::CaptureStdout();
    EXPECT_EXIT(net::detect_kernel(platform::make_realmem()), testing::ExitedWithCode(255), "");
    // The child's standard output is a copy of ours.
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(out, "Ostrel resident module is not loaded; aborting program...\n");
}

// Runs after the kernel's exit routine (exit handlers run last registered first).
void report_break() {
    std::fprintf(stderr, "break=%d\n", platform::get_break_flag());
}

// The flag is set before ensure_kernel, which turns it off for the run. report_break is registered
// before it too, so that it reports the state after the kernel's exit routine has put it back. The
// end must be std::exit, which runs the exit handlers.
void run_with_break(uint8_t before) {
    platform::set_break_flag(before);
    std::atexit(report_break);
    net::ensure_kernel();
    // This extra line on standard error would make the anchored patterns of the two tests below
    // fail.
    if (platform::get_break_flag() != 0) std::fprintf(stderr, "break on while running\n");
    std::exit(0);
}

TEST(DetectDeathTest, BreakCheckingOnBeforeIsOnAgainAfter) {
    EXPECT_EXIT(run_with_break(1), testing::ExitedWithCode(0), "^break=1\n$");
}

// The exit routine has to restore the earlier state; one that simply switched checking on would
// print break=1 here.
TEST(DetectDeathTest, BreakCheckingOffBeforeStaysOff) {
    EXPECT_EXIT(run_with_break(0), testing::ExitedWithCode(0), "^break=0\n$");
}

TEST(Detect, ExitRoutineReleasesEveryDescriptor) {
    int16_t d = net::net_getdesc();
    ASSERT_GE(d, 0);
    // Called directly, so that the process lives on and can ask about the descriptor, which the
    // test itself never released.
    net::kernel_exit();
    EXPECT_EQ(net::net_checkdesc(d), -1);
    EXPECT_EQ(net::kernel_error, 4);
}

}  // namespace
