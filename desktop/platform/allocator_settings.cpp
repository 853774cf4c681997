#include "desktop/platform/allocator_settings.h"

#include "desktop/platform/glibc_malloc.h"

namespace tarnvale_gui {

void prepare_allocator_for_desktop() {
#if TARNVALE_GLIBC_MALLOC
  // The page's commands run on worker threads, and glibc gives each worker
  // an arena of its own whose heaps hold at most 64 MiB: a larger block is
  // mapped afresh and unmapped when freed, whatever the thresholds below.
  // One arena for every thread keeps such blocks in the main heap. The
  // threads seldom allocate at the same time (the window's thread and one
  // command or two), and small blocks come from each thread's own cache.
  mallopt(M_ARENA_MAX, 1);
  // Without these, a block of 128 KiB and more is mapped afresh every time,
  // and a freed block at the top of the heap is handed back at once, so the
  // next one costs fresh pages again: eight 24-megapixel pictures in a row
  // paid 140,000 page faults. Freed blocks are kept until
  // release_freed_memory.
  constexpr int kOneGiB = 1 << 30;
  mallopt(M_MMAP_THRESHOLD, kOneGiB);
  mallopt(M_TRIM_THRESHOLD, kOneGiB);
#endif
}

void release_freed_memory() {
#if TARNVALE_GLIBC_MALLOC
  malloc_trim(0);
#endif
}

}  // namespace tarnvale_gui
