/*
 * Exercises recover, which takes file bytes and a header and gives back a V5Document, or nothing
 * when the header is for another version. Most cases write a synthetic file from a V5FileModel, so
 * that length, byte order and planted text can each be varied, while one case reads a real
 * document. Damage does not make recover refuse a file; it shows in chains_readable and in the
 * notes. Notes 2 and 3 are expected in each case, note 4 joins them when the chains cannot be
 * read, and note 5 comes last when no stamp is found.
 */
#include "qxp/v5/recover.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>

#include "qxp/v5/recover.h"  // twice: the include guard holds
#include "support/real_docs.h"
#include "support/v5_files.h"

namespace tarnvale::qxp::v5 {
namespace {

using tvtest::ByteVec;
using tvtest::kV5FreeOffset;
using tvtest::V5FileModel;

// The notes, byte for byte; E2 80 94 is the em dash.
const std::string kNote2 =
    "This is a QuarkXPress 5 document. QuarkXPress 5 keeps the same block-storage container as "
    "v3.1-v4.1, so this build can confirm the file, its version, and its internal structure, but "
    "v5 obfuscates its document stream \xE2\x80\x94 the authored text and the page/box geometry "
    "are behind that obfuscation and are not recovered yet, so none are guessed.";
const std::string kNote3 =
    "No text, geometry, fonts, or colour swatches are reported for this v5 file: reading them "
    "requires decoding v5's document-stream obfuscation, which is not done in this build. Nothing "
    "has been invented.";
const std::string kNote4 =
    "The document's block chains could not be read \xE2\x80\x94 the file may be truncated or "
    "corrupt.";
const std::string kNote5 =
    "The application version stamp was not found in this file (it is an optional diagnostic, not "
    "authored content).";

using Notes = std::vector<std::string>;

// Fills in the header by hand, so that recover can be tested without parse_header and with bytes
// too short to hold a header.
QxpHeader v5_header(bool big_endian) {
  QxpHeader h;
  h.version = {QxpVersion::kV5};
  h.raw_version = 0x42;
  h.seed = 0x4D2A;
  h.step = 0x0107;
  h.big_endian = big_endian;
  return h;
}

V5FileModel with_texts(std::vector<tvtest::Placed> texts, std::size_t length = 0,
                       bool big_endian = true) {
  V5FileModel m;
  m.big_endian = big_endian;
  m.texts = std::move(texts);
  // The default length of 0 sets no size: cases that use it expect readable chains, which take at
  // least 768 bytes.
  m.length = length;
  return m;
}

TEST(RecoverV5, AnswersOnlyForVersion5) {
  const ByteVec bytes = tvtest::v5_file({});
  // The bytes are the same sound file for each code, so only the version in the header can cause
  // the refusal.
  for (const int code : {0, 1, 2, 3, 5, 6}) {
    SCOPED_TRACE(code);
    QxpHeader h = v5_header(true);
    h.version = {static_cast<std::uint16_t>(code)};
    EXPECT_FALSE(recover(bytes, h).has_value());
  }
  EXPECT_TRUE(recover(bytes, v5_header(true)).has_value());
  // Even no data at all yields a document, because an absent result is kept for a wrong version.
  EXPECT_TRUE(recover({}, v5_header(true)).has_value());
}

TEST(RecoverV5, NotesFollowWhatTheFileShows) {
  // The explicit count of 16 keeps the closing NUL, which a plain literal would lose. In the file
  // that NUL ends the printable run, so the reported stamp is the 15 characters before it.
  const std::string stamp("QuarkXPress 5.0\0", 16);
  struct Case {
    const char* name;
    V5FileModel model;
    bool readable;
    std::optional<std::string> app_version;
    Notes notes;
  };
  // Blocks are 256 bytes long, so block 3 covers offsets 512 to 767 and the chains count as
  // readable only from 768 bytes on. The stamp is searched for separately: in the 600-byte file it
  // sits at offset 520, inside the incomplete block 3, and is still found although note 4 is
  // given.
  const Case cases[] = {
      {"whole, with a stamp",
       with_texts({{kV5FreeOffset, stamp}}),
       true,
       "QuarkXPress 5.0",
       {kNote2, kNote3}},
      {"whole, without a stamp", with_texts({}), true, std::nullopt, {kNote2, kNote3, kNote5}},
      {"600 bytes, without a stamp",
       with_texts({}, 600),
       false,
       std::nullopt,
       {kNote2, kNote3, kNote4, kNote5}},
      {"600 bytes, with a stamp",
       with_texts({{520, stamp}}, 600),
       false,
       "QuarkXPress 5.0",
       {kNote2, kNote3, kNote4}},
      {"767 bytes: block 3 is not whole",
       with_texts({}, 767),
       false,
       std::nullopt,
       {kNote2, kNote3, kNote4, kNote5}},
      {"768 bytes: block 3 is whole",
       with_texts({}, 768),
       true,
       std::nullopt,
       {kNote2, kNote3, kNote5}},
      {"Windows byte order, with a stamp",
       with_texts({{kV5FreeOffset, stamp}}, 0, false),
       true,
       "QuarkXPress 5.0",
       {kNote2, kNote3}},
      {"Windows byte order, 700 bytes",
       with_texts({}, 700, false),
       false,
       std::nullopt,
       {kNote2, kNote3, kNote4, kNote5}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const ByteVec bytes = tvtest::v5_file(c.model);
    const QxpHeader h = v5_header(c.model.big_endian);
    const std::optional<V5Document> doc = recover(bytes, h);
    ASSERT_TRUE(doc.has_value());
    EXPECT_EQ(doc->header, h);
    EXPECT_EQ(doc->chains_readable, c.readable);
    EXPECT_EQ(doc->app_version, c.app_version);
    EXPECT_EQ(doc->notes, c.notes);
  }
}

TEST(RecoverV5, VersionStampIsTheFirstWordThatPrintableTextFollows) {
  const std::string digits = "0123456789";
  std::string hundred = "QuarkXPress ";
  while (hundred.size() < 100) hundred += digits;
  // The prefix has 12 bytes and each pass adds 10, so the loop stops at 102 and this cuts the text
  // to exactly 100.
  hundred.resize(100);
  // 17 bytes, 47 spaces, then more text: the 64-byte cut falls in the spaces.
  const std::string padded = "QuarkXPress 5.0r1" + std::string(47, ' ') + std::string(36, 'z');
  const std::size_t at = kV5FreeOffset;
  struct Case {
    const char* name;
    std::vector<tvtest::Placed> texts;
    std::size_t length;
    std::optional<std::string> stamp;
  };
  // The word counts as a stamp only if at least one printable byte follows it. A space is enough,
  // though trimming then leaves the bare word, while a NUL, a tab or the end of the file is not.
  // The two last cases end exactly at the file's end: 2037 + 11 and 2033 + 15 are both 2048, so
  // the search must check the length before it looks past the word.
  const Case cases[] = {
      {"a bare word is skipped for a later stamp",
       {{at, std::string("QuarkXPress\0", 12)}, {at + 100, std::string("QuarkXPress 5.0\0", 16)}},
       0,
       "QuarkXPress 5.0"},
      {"100 printable bytes keep their first 64", {{at, hundred + '\0'}}, 0, hundred.substr(0, 64)},
      {"trailing spaces of the cut are trimmed", {{at, padded + '\0'}}, 0, "QuarkXPress 5.0r1"},
      {"one space after the word is enough",
       {{at, std::string("QuarkXPress \0", 13)}},
       0,
       "QuarkXPress"},
      {"a tab ends the run", {{at, std::string("QuarkXPress\t5.0\0", 16)}}, 0, std::nullopt},
      {"the word in other letters", {{at, std::string("quarkxpress 5.0\0", 16)}}, 0, std::nullopt},
      {"a stamp in the header block",
       {{300, std::string("QuarkXPress 5.0\0", 16)}},
       0,
       "QuarkXPress 5.0"},
      {"the word is the file's last 11 bytes", {{2037, "QuarkXPress"}}, 2048, std::nullopt},
      {"the stamp runs to the file's end", {{2033, "QuarkXPress 5.0"}}, 2048, "QuarkXPress 5.0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const ByteVec bytes = tvtest::v5_file(with_texts(c.texts, c.length));
    const std::optional<V5Document> doc = recover(bytes, v5_header(true));
    ASSERT_TRUE(doc.has_value());
    EXPECT_EQ(doc->app_version, c.stamp);
    // Note 5 must be last when it is present. Calling back() relies on the list never being empty,
    // which holds because notes 2 and 3 are always expected.
    EXPECT_EQ(doc->notes.back() == kNote5, !c.stamp.has_value());
  }
}

TEST(RecoverV5, RealQuarkXPress5Document) {
  const std::optional<ByteVec> bytes = tvtest::read_real_doc("Quark5-SinglePage.qxd");
  ASSERT_TRUE(bytes) << "cannot read " << tvtest::real_doc_path("Quark5-SinglePage.qxd");
  // Here the header comes from parse_header, so this case also checks that the two steps fit
  // together on real bytes.
  const HeaderResult header = parse_header(*bytes);
  ASSERT_TRUE(header.ok());
  EXPECT_EQ(header->version.code, QxpVersion::kV5);
  EXPECT_EQ(header->raw_version, 0x0042);
  EXPECT_TRUE(header->big_endian);
  EXPECT_EQ(QxpVersion::label(header->version.code, header->raw_version), "5.0");

  const std::optional<V5Document> doc = recover(*bytes, *header);
  ASSERT_TRUE(doc.has_value());
  EXPECT_EQ(doc->header, *header);
  // 97 whole blocks; the file never spells out "QuarkXPress".
  EXPECT_TRUE(doc->chains_readable);
  EXPECT_FALSE(doc->app_version.has_value());
  EXPECT_EQ(doc->notes, (Notes{kNote2, kNote3, kNote5}));
}

TEST(RecoverV5, EveryTruncationStaysInsideTheData) {
  const std::string stamp = "QuarkXPress 5.0";
  const std::size_t at = kV5FreeOffset + 40;
  const ByteVec full = tvtest::v5_file(with_texts({{at, stamp + '\0'}}));
  const QxpHeader h = v5_header(true);
  // The upper bound is included, so the uncut file is tested as well as the empty one.
  for (std::size_t len = 0; len <= full.size(); ++len) {
    SCOPED_TRACE(len);
    // An exact-size heap copy, so that a read past the end trips the sanitizer.
    const ByteVec cut(full.begin(), full.begin() + static_cast<std::ptrdiff_t>(len));
    const std::optional<V5Document> doc = recover(cut, h);
    ASSERT_TRUE(doc.has_value());
    EXPECT_EQ(doc->chains_readable, len >= 768);
    // Whatever of the stamp survives the cut, spaces trimmed, once more than
    // the bare word is left.
    std::optional<std::string> expected;
    // The word ends at at + 11, so a cut there leaves it bare and gives no stamp. One byte more
    // keeps the space, which makes it a stamp that is trimmed back to the word; at + 14 gives
    // "QuarkXPress 5.".
    if (len > at + 11) {
      std::string part = stamp.substr(0, std::min(stamp.size(), len - at));
      while (part.back() == ' ') part.pop_back();
      expected = part;
    }
    EXPECT_EQ(doc->app_version, expected);
    // Two notes are fixed, and each failed check adds one: an empty file gives 2 + 1 + 1 = 4, the
    // whole file gives 2.
    EXPECT_EQ(doc->notes.size(), 2u + (len < 768 ? 1u : 0u) + (expected ? 0u : 1u));
  }
}

}  // namespace
}  // namespace tarnvale::qxp::v5
