// Counts every allocation the process makes (malloc, operator new, the engine allocator's
// blocks underneath) through the address sanitizer's allocator hooks, in the builds that
// have them (the tests' build), and the bytes held allocated. Elsewhere Available() is
// false and the counts stay 0.
#pragma once
#include <atomic>
#include <cstddef>

#if defined(__SANITIZE_ADDRESS__)
#define RR_ALLOCATION_HOOKS 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define RR_ALLOCATION_HOOKS 1
#endif
#endif

#ifdef RR_ALLOCATION_HOOKS
extern "C" int __sanitizer_install_malloc_and_free_hooks(void (*malloc_hook)(const volatile void*, std::size_t),
                                                         void (*free_hook)(const volatile void*));
extern "C" std::size_t __sanitizer_get_current_allocated_bytes();
#endif

namespace TestSupport {

class AllocationCount {
public:
    // Whether allocations are counted in this build.
    static bool Available() { return Install(); }
    // Allocations since the first call.
    static long Now() {
        Install();
        return Counter().load();
    }

    // The bytes the process holds allocated now (0 where allocations are not counted).
    static std::size_t LiveBytes() {
#ifdef RR_ALLOCATION_HOOKS
        return __sanitizer_get_current_allocated_bytes();
#else
        return 0;
#endif
    }

private:
    static std::atomic<long>& Counter() {
        static std::atomic<long> count{0};
        return count;
    }
    static bool Install() {
#ifdef RR_ALLOCATION_HOOKS
        // The runtime keeps only a few hook pairs: installed once for the process.
        static const bool installed = __sanitizer_install_malloc_and_free_hooks(
                                          [](const volatile void*, std::size_t) { ++Counter(); },
                                          [](const volatile void*) {}) != 0;
        return installed;
#else
        return false;
#endif
    }
};

}  // namespace TestSupport
