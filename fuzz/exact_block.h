// One block for a whole run in which a target hands the code it drives a copy of exactly
// n bytes: the copy stands at the block's start (right after the allocator's own red
// zone) and the bytes past it are poisoned, so that a read on either side of it is caught
// as in an allocation of its own size, without an allocation per copy.
#pragma once
#include <sanitizer/asan_interface.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

template <size_t Size>
class exact_block {
public:
    static constexpr size_t size = Size;

    // Room for n (at most size) bytes at the block's start; the rest is poisoned.
    uint8_t* room(size_t n) {
        if (start_ == nullptr) {
            start_ = static_cast<uint8_t*>(std::malloc(Size));
            if (start_ == nullptr) std::abort();
        }
        ASAN_UNPOISON_MEMORY_REGION(start_, n);
        ASAN_POISON_MEMORY_REGION(start_ + n, Size - n);
        return start_;
    }

private:
    uint8_t* start_ = nullptr;
};
