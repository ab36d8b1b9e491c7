// Marks a hot loop to be compiled twice, for AVX2 and for the baseline CPU; the
// loader picks the version that the running CPU supports.
#pragma once

#if defined(__x86_64__) && defined(__ELF__) && (defined(__GNUC__) || defined(__clang__))
#define KESTRUM_TARGET_CLONES __attribute__((target_clones("avx2", "default")))
#else
#define KESTRUM_TARGET_CLONES
#endif
