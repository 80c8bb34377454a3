// The most heap a stretch of code holds at once, counted through the sanitizer's allocation
// hooks. Without AddressSanitizer there are no hooks and nothing is counted.
#pragma once

#include <algorithm>
#include <cstddef>
#include <optional>

#if defined(__SANITIZE_ADDRESS__)
#define KITAB_HEAP_HOOKS 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define KITAB_HEAP_HOOKS 1
#endif
#endif

#ifdef KITAB_HEAP_HOOKS
// The sanitizer runtime's allocator interface, declared here: GCC does not ship its header.
extern "C" int __sanitizer_install_malloc_and_free_hooks(void (*onMalloc)(const volatile void*, std::size_t),
                                                         void (*onFree)(const volatile void*));
extern "C" std::size_t __sanitizer_get_allocated_size(const volatile void* pointer);
#endif

namespace fuzz {

class HeapPeak {
public:
    // Counting starts with the first object and stops when it goes; one at a time.
    HeapPeak() { start(); }
    ~HeapPeak() { active_ = false; }
    HeapPeak(const HeapPeak&) = delete;
    HeapPeak& operator=(const HeapPeak&) = delete;

    // Bytes above what was held at the start; none when this build cannot count.
    std::optional<std::size_t> peak() const
    {
        if (!counting)
            return std::nullopt;
        return static_cast<std::size_t>(peak_);
    }

private:
#ifdef KITAB_HEAP_HOOKS
    static constexpr bool counting = true;
#else
    static constexpr bool counting = false;
#endif

    static void start()
    {
#ifdef KITAB_HEAP_HOOKS
        static const int installed = __sanitizer_install_malloc_and_free_hooks(onMalloc, onFree);
        (void)installed;
#endif
        current_ = peak_ = 0;
        active_ = true;
    }
    static void onMalloc(const volatile void*, std::size_t size)
    {
        if (!active_)
            return;
        current_ += static_cast<long long>(size);
        peak_ = std::max(peak_, current_);
    }
    static void onFree(const volatile void* pointer)
    {
#ifdef KITAB_HEAP_HOOKS
        // Memory held from before the start counts down too: the count is relative.
        if (active_)
            current_ -= static_cast<long long>(__sanitizer_get_allocated_size(pointer));
#else
        (void)pointer;
#endif
    }

    static inline bool active_ = false;
    static inline long long current_ = 0;
    static inline long long peak_ = 0;
};

}  // namespace fuzz
