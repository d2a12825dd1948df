// Replaces the program's operator new and delete with counting ones over malloc and free
// (the aligned forms stay the library's).
#include "tests/tools/samplerace/HeapCount.h"

#include <atomic>
#include <cstdlib>
#include <new>

namespace {

// Constant-initialised, so it is ready before another file's static constructors call new; atomic
// because any thread may allocate.
std::atomic<long> g_allocations{0};

void* Allocate(std::size_t size) {
    ++g_allocations;
    // A size of 0 becomes 1: malloc(0) may return null, which would be thrown here as bad_alloc.
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}

}  // namespace

namespace SampleRaceTest {

// Deletes never lower this, so a step's allocations are the difference between two readings.
long HeapAllocations() { return g_allocations.load(); }

}  // namespace SampleRaceTest

void* operator new(std::size_t size) { return Allocate(size); }
void* operator new[](std::size_t size) { return Allocate(size); }
// Doesn't go through Allocate, whose throw would end the program in a noexcept function; failure
// returns null, still counted.
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    ++g_allocations;
    return std::malloc(size ? size : 1);
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
    ++g_allocations;
    return std::malloc(size ? size : 1);
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
// free needs no size, so the sized forms ignore it.
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }
