// Marks a hot loop to be compiled twice, for AVX2 and for the baseline CPU; the
// loader picks the version that the running CPU supports. The helpers such a
// loop calls must be inlined into it, or they run in their baseline version.
#pragma once

// Under ThreadSanitizer the loader would call the instrumented version picker
// before the sanitizer's runtime is set up; that build keeps the baseline only.
#if defined(__x86_64__) && defined(__ELF__) && (defined(__GNUC__) || defined(__clang__)) && \
    !defined(__SANITIZE_THREAD__)
#define KESTRUM_TARGET_CLONES __attribute__((target_clones("avx2", "default")))
#define KESTRUM_INLINE_INTO_CLONES __attribute__((always_inline)) inline
// Unrolls the next (vectorised) loop four times, so the loop's own counting
// weighs less against its few vector operations.
#define KESTRUM_UNROLL_4 _Pragma("GCC unroll 4")
#else
#define KESTRUM_TARGET_CLONES
#define KESTRUM_INLINE_INTO_CLONES inline
#define KESTRUM_UNROLL_4
#endif
