// What the main job writes for samples/ opens as what it claims to be: every
// bitmap and PICT decodes in ImageMagick to a picture that is not blank,
// every metafile holds a sound header and records through its end record,
// and every IDML file is a package, no placeholder.

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <sstream>
#include <string>

#include "e2e/e2e_files.h"
#include "e2e/process.h"
#include "engine/temp_folder.h"
#include "support/tools.h"

namespace tvtest {
namespace {

namespace fs = std::filesystem;

unsigned le16(const std::string& b, std::size_t at) {
  return static_cast<unsigned>(static_cast<std::uint8_t>(b[at]) |
                               static_cast<std::uint8_t>(b[at + 1]) << 8);
}

std::uint32_t le32(const std::string& b, std::size_t at) {
  return le16(b, at) | static_cast<std::uint32_t>(le16(b, at + 2)) << 16;
}

// What is wrong with a placeable metafile, or "" when nothing is: the
// header's key and checksum, then every record inside the size the metafile
// header gives, none longer than its largest record, up to the end record
// that closes it exactly there. Bytes after the end record (a document keeps
// pictures in whole blocks) do not count.
std::string metafile_problem(const std::string& b) {
  constexpr std::size_t kPlaceable = 22;
  constexpr std::size_t kHeader = 18;
  if (b.size() < kPlaceable + kHeader) return "shorter than its headers";
  if (le32(b, 0) != 0x9AC6CDD7u) return "no placeable key";
  unsigned checksum = 0;
  for (std::size_t i = 0; i < 20; i += 2) checksum ^= le16(b, i);
  if (checksum != le16(b, 20)) return "wrong header checksum";
  const auto left = static_cast<std::int16_t>(le16(b, 6));
  const auto top = static_cast<std::int16_t>(le16(b, 8));
  const auto right = static_cast<std::int16_t>(le16(b, 10));
  const auto bottom = static_cast<std::int16_t>(le16(b, 12));
  if (right <= left || bottom <= top || le16(b, 14) == 0) return "empty bounds or no units";
  const std::size_t h = kPlaceable;
  if ((le16(b, h) != 1 && le16(b, h) != 2) || le16(b, h + 2) != 9) return "bad metafile header";
  if (le16(b, h + 4) != 0x0100 && le16(b, h + 4) != 0x0300) return "unknown metafile version";
  const std::size_t end = h + std::size_t{le32(b, h + 6)} * 2;
  const std::uint32_t largest = le32(b, h + 12);
  if (end > b.size()) return "metafile size past the end of the file";
  std::size_t at = h + kHeader;
  int drawn = 0;
  while (true) {
    if (at + 6 > end) return "records run past the metafile's size without an end record";
    const std::uint32_t words = le32(b, at);
    const unsigned function = le16(b, at + 4);
    if (words < 3 || words > largest) return "a record of impossible size";
    if (at + std::size_t{words} * 2 > end) return "a record runs past the metafile's size";
    at += std::size_t{words} * 2;
    if (function == 0) break;
    ++drawn;
  }
  if (le32(b, at - 6) != 3) return "the end record is not 3 words";
  if (at != end) return "records end before the metafile's size";
  if (drawn == 0) return "no record before the end record";
  return "";
}

TEST(SamplePictures, EveryFileTheMainJobWritesOpensAsWhatItIs) {
  ASSERT_TRUE(have_program("identify")) << "identify is needed (Debian package imagemagick)";
  TempFolder tmp;
  write_samples(tmp / "samples");
  const ProcessResult r = run_gui(
      {"--delvik-run", "--input", "samples", "--report", "r.json", "--export-dir", "exports"},
      {tmp.path(), {}});
  ASSERT_EQ(r.code, 0) << r.err;

  int decoded = 0;
  int metafiles = 0;
  for (const auto& [name, bytes] : tree_contents(tmp / "exports")) {
    SCOPED_TRACE(name);
    const std::string ext = fs::path(name).extension().string();
    if (ext == ".bmp" || ext == ".pict") {
      const ProcessResult id =
          run_program({"identify", "-regard-warnings", "-format", "%m %w %h %[standard-deviation]",
                       (tmp / "exports" / name).string()});
      ASSERT_EQ(id.code, 0) << id.err;
      std::istringstream fields(id.out);
      std::string format;
      int width = 0;
      int height = 0;
      double spread = 0;
      fields >> format >> width >> height >> spread;
      EXPECT_EQ(format.substr(0, 3), ext == ".bmp" ? "BMP" : "PIC") << id.out;
      EXPECT_GT(width, 0);
      EXPECT_GT(height, 0);
      EXPECT_GT(spread, 0.0) << "a picture of one colour: " << id.out;
      ++decoded;
    } else if (ext == ".wmf") {
      EXPECT_EQ(metafile_problem(bytes), "");
      std::string broken = bytes;
      broken[6] = static_cast<char>(broken[6] ^ 1);
      EXPECT_EQ(metafile_problem(broken), "wrong header checksum");
      ++metafiles;
    } else if (ext == ".idml") {
      EXPECT_EQ(bytes.substr(0, 4), std::string("PK\x03\x04", 4));
    } else {
      EXPECT_TRUE(ext == ".txt" || ext == ".rtf") << "an unexpected kind of output";
    }
  }
  // Five Mac PICTs, three Windows bitmaps and a metafile.
  EXPECT_EQ(decoded, 8);
  EXPECT_EQ(metafiles, 1);
}

}  // namespace
}  // namespace tvtest
