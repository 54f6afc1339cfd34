/*
 * Runs vzeroupper only on processors that report AVX; AVX code is allowed in that one function
 * only, and other architectures do nothing.
 */
#include "platform/vector_registers.h"

#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace vmk {

#if defined(__x86_64__)
namespace {

__attribute__((target("avx"))) void ZeroUpperHalvesAvx()
{
    _mm256_zeroupper();
}

} // namespace

void ClearUpperVectorHalves()
{
    if (__builtin_cpu_supports("avx"))
        ZeroUpperHalvesAvx();
}
#else
void ClearUpperVectorHalves() {}
#endif

} // namespace vmk
