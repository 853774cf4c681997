/*
 * Checks the ZIP writer in two ways: against archives spelled out field by field, and by reading
 * its output back with read_stored_zip, which shares no code with it. The tests add entries first
 * and then call finish on an rvalue, so each writer is used up by producing its archive. Limits
 * are tested at the last accepted value and the first refused one.
 */
#include "zipw/zip_writer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/bytes.h"
#include "support/zip_reader.h"
#include "zipw/crc32.h"
#include "zipw/zip_writer.h"  // twice: the include guard holds

namespace tarnvale::zipw {
namespace {

using tvtest::Bytes;
using tvtest::ByteVec;

// A literal passed here becomes a string_view first, so its terminating zero is not among the
// bytes.
ByteVec bytes_of(std::string_view s) { return ByteVec(s.begin(), s.end()); }

TEST(Crc32, MatchesTheZipCheckValues) {
  struct Case {
    const char* text;
    std::uint32_t crc;  // zlib.crc32 of the same bytes
  };
  const Case cases[] = {
      {"", 0x00000000u},
      {"123456789", 0xCBF43926u},  // the CRC-32 check value
      {"xyz", 0xEB8EBA67u},
      {"application/vnd.adobe.indesign-idml-package", 0x898F76CBu},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(crc32(bytes_of(c.text)), c.crc);
  }
}

TEST(ZipWriter, EmptyArchiveIsTheEndRecordAlone) {
  // The fields add up to 22 bytes: the signature, four 16-bit words, two 32-bit words and the
  // comment length.
  const ByteVec expected =
      Bytes(false).u32(0x06054B50).u16(0).u16(0).u16(0).u16(0).u32(0).u32(0).u16(0).take();
  EXPECT_EQ(ZipWriter().finish(), expected);
}

// Two entries, one of them empty, laid out by hand from the format's tables.
TEST(ZipWriter, WritesLocalHeadersDirectoryAndEndRecordByteForByte) {
  // Bytes(false) writes little-endian, as ZIP requires. Each local header below is 30 bytes before
  // its name, and the offsets further down rest on that.
  Bytes expected(false);
  // "a/b" holding "xyz" at offset 0.
  expected.u32(0x04034B50)
      .u16(20)
      .u16(0)
      .u16(0)
      .u16(0)
      .u16(0x5C21)
      .u32(0xEB8EBA67)
      .u32(3)
      .u32(3)
      .u16(3)
      .u16(0)
      .ascii("a/b")
      .ascii("xyz");
  // "e", empty, at offset 30 + 3 + 3 = 36.
  expected.u32(0x04034B50)
      .u16(20)
      .u16(0)
      .u16(0)
      .u16(0)
      .u16(0x5C21)
      .u32(0)
      .u32(0)
      .u32(0)
      .u16(1)
      .u16(0)
      .ascii("e");
  // The second entry has a 30-byte header, a 1-byte name and no data, so the directory starts at
  // 67.
  const std::uint32_t central_offset = 36 + 31;
  // A central header repeats the local fields and ends with the local header's offset, 0 here and
  // 36 for the second entry.
  expected.u32(0x02014B50)
      .u16(20)
      .u16(20)
      .u16(0)
      .u16(0)
      .u16(0)
      .u16(0x5C21)
      .u32(0xEB8EBA67)
      .u32(3)
      .u32(3)
      .u16(3)
      .u16(0)
      .u16(0)
      .u16(0)
      .u16(0)
      .u32(0)
      .u32(0)
      .ascii("a/b");
  expected.u32(0x02014B50)
      .u16(20)
      .u16(20)
      .u16(0)
      .u16(0)
      .u16(0)
      .u16(0x5C21)
      .u32(0)
      .u32(0)
      .u32(0)
      .u16(1)
      .u16(0)
      .u16(0)
      .u16(0)
      .u16(0)
      .u32(0)
      .u32(36)
      .ascii("e");
  // Two headers of 46 bytes plus names of 3 and 1 make 96.
  const std::uint32_t central_size = 46 + 3 + 46 + 1;
  expected.u32(0x06054B50).u16(0).u16(0).u16(2).u16(2).u32(central_size).u32(central_offset).u16(0);

  ZipWriter zip;
  ASSERT_TRUE(zip.add("a/b", bytes_of("xyz")));
  ASSERT_TRUE(zip.add("e", std::string_view()));
  // The fields are name, CRC, size and local header offset, which must match the bytes written out
  // above.
  const std::vector<Entry> entries = {{"a/b", 0xEB8EBA67u, 3, 0}, {"e", 0, 0, 36}};
  EXPECT_EQ(zip.entries(), entries);
  EXPECT_EQ(std::move(zip).finish(), expected.bytes());
}

TEST(ZipWriter, MimetypeFirstPutsItsDataAtOffset38) {
  ZipWriter zip;
  const std::string mimetype = "application/vnd.adobe.indesign-idml-package";
  ASSERT_TRUE(zip.add("mimetype", mimetype));
  ASSERT_TRUE(zip.add("next", bytes_of("1")));
  const ByteVec archive = std::move(zip).finish();
  // The data starts behind a 30-byte header and the 8-byte name, and its 43 characters end at 81.
  // This holds only while the writer adds no extra field.
  EXPECT_EQ(std::string(archive.begin() + 38, archive.begin() + 81), mimetype);
  EXPECT_EQ(archive[81], 0x50);  // the next local header follows at once
  EXPECT_EQ(archive[82], 0x4B);
}

TEST(ZipWriter, IndependentReaderGetsEveryEntryBack) {
  ZipWriter zip;
  // 70,000 bytes exceed 16 bits, so the size of this entry and the offset of the next one (70,085)
  // need their upper halves. As 7 is odd, the pattern runs through all 256 byte values.
  ByteVec binary(70000);
  for (std::size_t i = 0; i < binary.size(); ++i) binary[i] = static_cast<std::uint8_t>(i * 7);
  ASSERT_TRUE(zip.add("first.txt", bytes_of("one")));
  // The name holds two bytes outside ASCII. The reader refuses non-zero local flags, so the writer
  // must store them without setting one.
  ASSERT_TRUE(zip.add("dir/caf\xC3\xA9.bin", binary));
  ASSERT_TRUE(zip.add("empty", ByteVec()));
  const tvtest::ZipReadResult read = tvtest::read_stored_zip(std::move(zip).finish());
  ASSERT_TRUE(read.ok()) << read.error;
  ASSERT_EQ(read.items.size(), 3u);
  EXPECT_EQ(read.items[0].text(), "one");
  EXPECT_EQ(read.items[1].name, "dir/caf\xC3\xA9.bin");
  EXPECT_EQ(read.items[1].data, binary);
  EXPECT_TRUE(read.items[2].data.empty());
  for (const tvtest::ZipItem& item : read.items) {
    EXPECT_EQ(item.date, 0x5C21);
    EXPECT_EQ(item.time, 0);
  }
}

TEST(ZipWriter, RefusesWhatThePlainFormatCannotHold) {
  ZipWriter zip;
  EXPECT_TRUE(zip.add(std::string(65535, 'n'), bytes_of("ok")));
  EXPECT_FALSE(zip.add(std::string(65536, 'n'), bytes_of("too long a name")));
  EXPECT_EQ(zip.entries().size(), 1u);
  // Together with the long-named entry, these 65,534 make 65,535, the most a 16-bit count can
  // hold.
  for (int i = 1; i < 65535; ++i) ASSERT_TRUE(zip.add("e" + std::to_string(i), ByteVec()));
  EXPECT_FALSE(zip.add("one too many", ByteVec()));
  const ByteVec archive = std::move(zip).finish();
  const tvtest::ZipReadResult read = tvtest::read_stored_zip(archive);
  // A refused entry must leave no trace: stray bytes or a wrong count would make the reader fail
  // here.
  ASSERT_TRUE(read.ok()) << read.error;
  EXPECT_EQ(read.items.size(), 65535u);
  EXPECT_EQ(read.items.back().name, "e65534");
}

}  // namespace
}  // namespace tarnvale::zipw
