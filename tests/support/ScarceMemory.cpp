#include "tests/support/ScarceMemory.h"

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <new>

namespace {
std::atomic<std::size_t> mostBytes{0};
}  // namespace

namespace kestrum::test {

void FailAllocationsAbove(std::size_t bytes) {
    mostBytes.store(bytes, std::memory_order_relaxed);
}

}  // namespace kestrum::test

namespace {

void RequireRoomFor(std::size_t size) {
    const std::size_t most = mostBytes.load(std::memory_order_relaxed);
    if (most != 0 && size > most) {
        throw std::bad_alloc();
    }
}

// An aligned block inside a plain one, whose start is kept just before it.
void* AlignedNew(std::size_t size, std::align_val_t alignment) {
    RequireRoomFor(size);
    const auto align = static_cast<std::size_t>(alignment);
    void* plain = std::malloc(size + align + sizeof(void*));
    if (plain == nullptr) {
        throw std::bad_alloc();
    }
    const auto start = reinterpret_cast<std::uintptr_t>(plain) + sizeof(void*);
    void* aligned = reinterpret_cast<void*>((start + align - 1) / align * align);
    static_cast<void**>(aligned)[-1] = plain;
    return aligned;
}

void AlignedDelete(void* memory) noexcept {
    if (memory != nullptr) {
        std::free(static_cast<void**>(memory)[-1]);
    }
}

}  // namespace

void* operator new(std::size_t size) {
    RequireRoomFor(size);
    if (void* memory = std::malloc(size != 0 ? size : 1)) {
        return memory;
    }
    throw std::bad_alloc();
}

void* operator new(std::size_t size, std::align_val_t alignment) {
    return AlignedNew(size, alignment);
}

void* operator new[](std::size_t size, std::align_val_t alignment) {
    return AlignedNew(size, alignment);
}

void operator delete(void* memory, std::align_val_t) noexcept {
    AlignedDelete(memory);
}

void operator delete[](void* memory, std::align_val_t) noexcept {
    AlignedDelete(memory);
}

void operator delete(void* memory, std::size_t, std::align_val_t) noexcept {
    AlignedDelete(memory);
}

void operator delete[](void* memory, std::size_t, std::align_val_t) noexcept {
    AlignedDelete(memory);
}

void* operator new[](std::size_t size) {
    return ::operator new(size);
}

void operator delete(void* memory) noexcept {
    std::free(memory);
}

void operator delete[](void* memory) noexcept {
    std::free(memory);
}

void operator delete(void* memory, std::size_t) noexcept {
    std::free(memory);
}

void operator delete[](void* memory, std::size_t) noexcept {
    std::free(memory);
}

// The nothrow forms too, so that every form of new takes its memory from the
// same place its delete gives it back to (a library built with a newer
// compiler allocates through them; with only the plain forms replaced, the
// sanitizer's nothrow new would meet this file's delete).
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    try {
        return ::operator new(size);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
    try {
        return ::operator new(size);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

void* operator new(std::size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept {
    try {
        return AlignedNew(size, alignment);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

void* operator new[](std::size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept {
    try {
        return AlignedNew(size, alignment);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

void operator delete(void* memory, const std::nothrow_t&) noexcept {
    std::free(memory);
}

void operator delete[](void* memory, const std::nothrow_t&) noexcept {
    std::free(memory);
}

void operator delete(void* memory, std::align_val_t, const std::nothrow_t&) noexcept {
    AlignedDelete(memory);
}

void operator delete[](void* memory, std::align_val_t, const std::nothrow_t&) noexcept {
    AlignedDelete(memory);
}
