#include "engine/WordColumns.h"

#if KESTRUM_AVX2_VERSION && defined(_MSC_VER) && !defined(__clang__)
#include <intrin.h>
#endif

namespace kestrum {

namespace {

#if KESTRUM_AVX2_VERSION
// AVX2 needs both the instructions and an operating system that saves the wide
// registers; the compiler's check asks for both.
bool ProcessorHasAvx2() {
#if defined(_MSC_VER) && !defined(__clang__)
    int info[4];
    __cpuid(info, 0);
    if (info[0] < 7) {
        return false;
    }
    __cpuid(info, 1);
    const bool osSavesAvx =
        (info[2] & (1 << 27)) != 0 && (info[2] & (1 << 28)) != 0 && (_xgetbv(0) & 6) == 6;
    __cpuidex(info, 7, 0);
    return osSavesAvx && (info[1] & (1 << 5)) != 0;
#else
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx2");
#endif
}
#endif

std::vector<TWordColumnsVersion> DetectVersions() {
    std::vector<TWordColumnsVersion> versions;
#if KESTRUM_AVX2_VERSION
    if (ProcessorHasAvx2()) {
        versions.push_back({"avx2", detail::AddWordColumnsAvx2});
    }
#endif
    versions.push_back({"baseline", detail::AddWordColumnsBaseline});
    return versions;
}

}  // namespace

const std::vector<TWordColumnsVersion>& WordColumnsVersions() {
    static const std::vector<TWordColumnsVersion> versions = DetectVersions();
    return versions;
}

}  // namespace kestrum
