// A lack of memory on demand, for the test programs that link
// ScarceMemory.cpp: it replaces the global operator new, so that while a test
// asks, every allocation larger than a given size fails with std::bad_alloc,
// as when the system has no more memory to give.
#pragma once

#include <cstddef>

namespace kestrum::test {

// From now on, allocations of more than bytes fail; 0: none fails.
void FailAllocationsAbove(std::size_t bytes);

// Lets allocations of more than bytes fail for the object's life.
class TScarceMemory {
public:
    explicit TScarceMemory(std::size_t bytes) { FailAllocationsAbove(bytes); }
    ~TScarceMemory() { FailAllocationsAbove(0); }
    TScarceMemory(const TScarceMemory&) = delete;
    TScarceMemory& operator=(const TScarceMemory&) = delete;
};

}  // namespace kestrum::test
