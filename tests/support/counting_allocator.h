// Counts the allocations a stretch of code makes, through replacements of
// the global operator new and delete. Replacements must not be inline, so
// this header defines them: include it from exactly one file of a test
// program.
#pragma once

#include <atomic>
#include <cstdlib>
#include <new>

namespace tavlin::test::allocations {

inline std::atomic<bool> counting{false};
inline std::atomic<int> count{0};

inline void* counted(std::size_t size) noexcept
{
    if (counting)
        ++count;
    return std::malloc(size != 0 ? size : 1);
}

inline void* countedOrThrow(std::size_t size)
{
    if (void* memory = counted(size))
        return memory;
    throw std::bad_alloc();
}

} // namespace tavlin::test::allocations

// Counts the allocations made while it lives.
class AllocationCount {
public:
    AllocationCount()
    {
        tavlin::test::allocations::count = 0;
        tavlin::test::allocations::counting = true;
    }
    ~AllocationCount() { tavlin::test::allocations::counting = false; }
    AllocationCount(const AllocationCount&) = delete;
    AllocationCount& operator=(const AllocationCount&) = delete;
    int operator()() const { return tavlin::test::allocations::count.load(); }
};

// Every plain form is replaced, so that each allocation is counted and
// released by its own kind.
void* operator new(std::size_t size) { return tavlin::test::allocations::countedOrThrow(size); }
void* operator new[](std::size_t size) { return tavlin::test::allocations::countedOrThrow(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept { return tavlin::test::allocations::counted(size); }
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept { return tavlin::test::allocations::counted(size); }
void operator delete(void* memory) noexcept { std::free(memory); }
void operator delete[](void* memory) noexcept { std::free(memory); }
void operator delete(void* memory, std::size_t) noexcept { std::free(memory); }
void operator delete[](void* memory, std::size_t) noexcept { std::free(memory); }
void operator delete(void* memory, const std::nothrow_t&) noexcept { std::free(memory); }
void operator delete[](void* memory, const std::nothrow_t&) noexcept { std::free(memory); }
