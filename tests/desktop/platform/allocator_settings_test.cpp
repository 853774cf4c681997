#include "desktop/platform/allocator_settings.h"

#include <gtest/gtest.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "desktop/platform/allocator_settings.h"  // twice: the include guard holds
#include "desktop/platform/glibc_malloc.h"

namespace tarnvale_gui {
namespace {

#if TARNVALE_GLIBC_MALLOC
// Bytes of the addresses [begin, end) held in memory, counted in whole
// pages; a page that is no longer mapped counts as given back.
std::size_t resident_bytes(std::uintptr_t begin, std::uintptr_t end) {
  const auto page = static_cast<std::uintptr_t>(sysconf(_SC_PAGESIZE));
  std::size_t resident = 0;
  for (std::uintptr_t at = (begin + page - 1) / page * page; at + page <= end; at += page) {
    unsigned char held = 0;
    if (mincore(reinterpret_cast<void*>(at), page, &held) == 0 && (held & 1u)) resident += page;
  }
  return resident;
}
#endif

TEST(AllocatorSettings, FreedBlocksStayUntilReleasedThenGoBackToTheSystem) {
#if TARNVALE_GLIBC_MALLOC
  // The size of a decoded picture; the thresholds keep it in the heap.
  constexpr std::size_t kBlock = 64u << 20;
  prepare_allocator_for_desktop();
  auto* block = static_cast<unsigned char*>(std::malloc(kBlock));
  ASSERT_NE(block, nullptr);
  std::memset(block, 0x5a, kBlock);
  const auto begin = reinterpret_cast<std::uintptr_t>(block);
  std::free(block);
  // Kept by the allocator for the next large block, not handed back yet.
  EXPECT_GE(mallinfo2().fordblks, kBlock);

  release_freed_memory();
  EXPECT_LT(resident_bytes(begin, begin + kBlock), std::size_t{1} << 20);
#else
  GTEST_SKIP() << "blocks do not come from glibc's malloc in this build";
#endif
}

}  // namespace
}  // namespace tarnvale_gui
