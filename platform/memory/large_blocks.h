#pragma once

// Memory for large blocks that live long (the model's node array, kept for a document's
// life) backed by huge pages where the system allows: at 100,000 elements a capture's
// working set is over a hundred megabytes, and with 4 KiB pages the processor's address
// translation misses on most elements. Not for blocks freed and taken again per capture: a
// fresh mapping costs its page faults (the kernel clearing each huge page) every time,
// where the heap hands the same memory back. A block of at least kHugePageSize bytes is mapped from the kernel, aligned to
// kHugePageSize and advised to be backed by huge pages (transparent huge pages in
// "madvise" mode use them only where asked); smaller blocks come from operator new, so that
// small documents cost what they did.

#include <cstddef>

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define TESSIVANE_LARGE_BLOCKS_FROM_HEAP 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
#define TESSIVANE_LARGE_BLOCKS_FROM_HEAP 1
#endif

namespace tessivane::platform {

inline constexpr std::size_t kHugePageSize = std::size_t{2} << 20;

// Under AddressSanitizer every block comes from operator new: the sanitizer's leak check
// and its bounds at the ends of a block do not cover memory mapped directly.
#ifdef TESSIVANE_LARGE_BLOCKS_FROM_HEAP
inline constexpr bool kLargeBlocksMapped = false;
#else
inline constexpr bool kLargeBlocksMapped = true;
#endif

// `size` bytes aligned to `alignment` (a power of two, at most kHugePageSize); throws
// std::bad_alloc. The caller passes the same size and alignment to FreeLargeBlock.
void* AllocateLargeBlock(std::size_t size, std::size_t alignment);
void FreeLargeBlock(void* block, std::size_t size, std::size_t alignment) noexcept;

}  // namespace tessivane::platform
