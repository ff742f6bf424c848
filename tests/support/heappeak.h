#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>

// The most heap bytes held at once, above the start, while a HeapPeak lives.
// It is measured through the allocator of AddressSanitizer, which tells every
// allocation and release; in other builds available() is false.
#if defined(__SANITIZE_ADDRESS__)
extern "C" {
int __sanitizer_install_malloc_and_free_hooks(void (*mallocHook)(const volatile void *, size_t),
                                              void (*freeHook)(const volatile void *));
size_t __sanitizer_get_allocated_size(const volatile void *pointer);
}
#endif

class HeapPeak
{
public:
    HeapPeak()
    {
#if defined(__SANITIZE_ADDRESS__)
        static const bool installed = __sanitizer_install_malloc_and_free_hooks(&allocated, &released) != 0;
        s_available = installed;
#endif
        s_held = 0;
        s_peak = 0;
        s_armed = true;
    }
    ~HeapPeak() { s_armed = false; }
    HeapPeak(const HeapPeak &) = delete;
    HeapPeak &operator=(const HeapPeak &) = delete;

    static bool available() { return s_available; }
    std::int64_t peak() const { return s_peak; }

private:
    static void allocated(const volatile void *, size_t size)
    {
        if (!s_armed)
            return;
        const std::int64_t held = s_held += std::int64_t(size);
        std::int64_t peak = s_peak;
        while (held > peak && !s_peak.compare_exchange_weak(peak, held)) {
        }
    }
#if defined(__SANITIZE_ADDRESS__)
    static void released(const volatile void *pointer)
    {
        if (s_armed && pointer)
            s_held -= std::int64_t(__sanitizer_get_allocated_size(pointer));
    }
#endif

    static inline std::atomic<bool> s_available{false};
    static inline std::atomic<bool> s_armed{false};
    static inline std::atomic<std::int64_t> s_held{0};
    static inline std::atomic<std::int64_t> s_peak{0};
};
