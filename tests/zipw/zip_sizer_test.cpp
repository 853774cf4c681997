#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "zipw/zip_writer.h"

namespace tarnvale::zipw {
namespace {

constexpr std::uint64_t k4GiB = std::uint64_t{1} << 32;

// Each local header takes 30 bytes plus the name, each central entry 46
// plus the name; every size and offset must stay within 32 bits, the
// entry count and the name length within 16.
TEST(EntryFits, HoldsEveryFieldToItsWidth) {
  struct Case {
    const char* name;
    std::uint64_t archive_size;
    std::uint64_t central_size;
    std::size_t entries;
    std::size_t name_size;
    std::uint64_t data_size;
    bool fits;
  };
  const Case cases[] = {
      {"empty archive, empty entry", 0, 0, 0, 0, 0, true},
      {"archive ends exactly at 4 GiB - 1", k4GiB - 1 - 30 - 4, 0, 0, 4, 0, true},
      {"archive would reach 4 GiB", k4GiB - 30 - 4, 0, 0, 4, 0, false},
      {"data of 4 GiB - 1 in an empty archive", 0, 0, 0, 0, k4GiB - 1 - 30, true},
      {"data of 4 GiB", 0, 0, 0, 0, k4GiB, false},
      {"65,535th entry", 0, 0, 65534, 1, 0, true},
      {"65,536th entry", 0, 0, 65535, 1, 0, false},
      {"name of 65,535 bytes", 0, 0, 0, 65535, 0, true},
      {"name of 65,536 bytes", 0, 0, 0, 65536, 0, false},
      {"central directory ends at 4 GiB - 1", 0, k4GiB - 1 - 46 - 3, 0, 3, 0, true},
      {"central directory would reach 4 GiB", 0, k4GiB - 46 - 3, 0, 3, 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(entry_fits(c.archive_size, c.central_size, c.entries, c.name_size, c.data_size),
              c.fits);
  }
}

// The sizer takes what the writer takes and refuses what it refuses.
TEST(ZipSizer, TakesAndRefusesTheEntriesTheWriterDoes) {
  const std::string long_name(65536, 'n');
  const std::vector<std::pair<std::string, std::string>> entries = {
      {"mimetype", "application/vnd.adobe.indesign-idml-package"},
      {long_name, "x"},
      {"Stories/Story_st1.xml", std::string(70000, 'y')},
      {"", ""},
  };
  ZipWriter writer;
  ZipSizer sizer;
  for (const auto& [name, text] : entries) {
    SCOPED_TRACE(name.size());
    EXPECT_EQ(sizer.add(name, text), writer.add(name, text));
  }
  EXPECT_EQ(writer.entries().size(), 3u);
}

}  // namespace
}  // namespace tarnvale::zipw
