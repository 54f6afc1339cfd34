#include "platform/vector_registers.h"

#include <gtest/gtest.h>

#if defined(__x86_64__)
#include <cpuid.h>
#include <cstdint>

namespace {

// True when the processor reports which register states are in use (XGETBV with ECX = 1).
bool ReportsStateInUse()
{
    unsigned a = 0, b = 0, c = 0, d = 0;
    if (!__get_cpuid(1, &a, &b, &c, &d) || !(c & bit_AVX) || !(c & bit_OSXSAVE))
        return false;
    return __get_cpuid_count(0xD, 1, &a, &b, &c, &d) && (a & (1u << 2));
}

// The state components in use; bit 2 is the upper halves of the 256-bit registers.
uint64_t StateInUse()
{
    uint32_t low = 0, high = 0;
    asm volatile("xgetbv" : "=a"(low), "=d"(high) : "c"(1));
    return (uint64_t(high) << 32) | low;
}

// Written as plain assembly: a function the compiler knows to use 256-bit registers gets its
// own clearing at its end.
void DirtyUpperHalves()
{
    asm volatile("vpcmpeqd %%ymm1, %%ymm1, %%ymm1" ::: "xmm1");
}

constexpr uint64_t kUpperHalves = 1u << 2;

} // namespace

// A 256-bit instruction leaves the upper halves in use, as Qt's string hashing does; after the
// routine the processor no longer counts them, so the key derivation's SSE code runs unslowed.
TEST(VectorRegisters, ClearingLeavesTheUpperHalvesUnused)
{
    if (!ReportsStateInUse())
        GTEST_SKIP() << "this processor has no 256-bit registers or does not report their state";
    DirtyUpperHalves();
    ASSERT_NE(StateInUse() & kUpperHalves, 0u);
    vmk::ClearUpperVectorHalves();
    EXPECT_EQ(StateInUse() & kUpperHalves, 0u);
}
#else
TEST(VectorRegisters, ClearingRunsWhereThereIsNothingToClear)
{
    vmk::ClearUpperVectorHalves();
}
#endif
