// The structured reader's entry: which documents it reads and which road it
// names for the others.

#include "qxp/layout/parse_layout.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "qxp/layout/parse_layout.h"  // twice: the include guard holds
#include "support/doc_v3.h"
#include "support/qxp_file.h"
#include "support/real_docs.h"

namespace tarnvale::qxp::layout {
namespace {

using tvtest::ByteVec;
using tvtest::DocModelV3;

// Only the header blocks, for results settled before a page record is needed. The flag byte has
// all its bits set by default, so a refusal does not come from a clear layout flag.
ByteVec header_only(bool big, std::uint16_t word, std::uint8_t flag = 0xFF) {
  tvtest::HeaderModel h;
  h.big_endian = big;
  h.version_word = word;
  h.layout_flag = flag;
  return tvtest::header_blocks(h);
}

// A whole document with one default page, varying just the three header values that decide whether
// its layout is read: version word, byte order and flag byte.
DocModelV3 doc(std::uint16_t word, bool big, std::uint8_t flag) {
  DocModelV3 d;
  d.version_word = word;
  d.big_endian = big;
  d.layout_flag = flag;
  d.pages = {tvtest::PageModelV3{}};
  return d;
}

TEST(ParseLayout, NamesTheRoadForEveryOtherFile) {
  struct Case {
    const char* name;
    ByteVec bytes;
    HeaderError error;
  };
  ByteVec foreign = header_only(true, 0x3F);
  // Bytes 2 and 3 hold the byte order mark. MM with its second letter changed is neither MM nor
  // II.
  foreign[3] = 'I';
  ByteVec v33_cut = tvtest::write_doc_v3(doc(0x3F, true, 0xFF)).bytes;
  // One byte short of two 256-byte blocks. The document is otherwise complete, so its length alone
  // turns it away.
  v33_cut.resize(511);
  // The second value of an error is the raw version word where the error names a version, as
  // 0x2045 and 0x40 do, and 0 elsewhere. 5.0 gives the same error with the flag byte set or clear,
  // so the version decides before the flag. The last two rows clear a single bit, 0xFE and 0x7F: a
  // check for a nonzero flag byte would let both through.
  const Case cases[] = {
      {"seven bytes", ByteVec(7, 'M'), {HeaderError::kTooShort, 0}},
      {"511 bytes of a 3.3 document", v33_cut, {HeaderError::kTooShort, 0}},
      {"signature MI", foreign, {HeaderError::kNotQuarkXPress, 0}},
      {"QuarkXPress 8", header_only(true, 0x2045), {QxpVersion::kV6OrNewer, 0x2045}},
      {"version word 0x40", header_only(false, 0x40), {QxpVersion::kUnknown, 0x40}},
      {"5.0 with the flag byte set",
       header_only(true, 0x42, 0xFF),
       {HeaderError::kQuarkXPress5, 0}},
      {"5.0 with the flag byte clear",
       header_only(false, 0x42, 0x00),
       {HeaderError::kQuarkXPress5, 0}},
      {"3.1 Windows, flag bit 0 clear",
       tvtest::write_doc_v3(doc(0x3E, false, 0xFE)).bytes,
       {HeaderError::kLayoutUnavailable, 0}},
      {"3.3 Mac, flag bit 7 clear",
       tvtest::write_doc_v3(doc(0x3F, true, 0x7F)).bytes,
       {HeaderError::kLayoutUnavailable, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto got = parse_layout(c.bytes);
    ASSERT_FALSE(got.ok());
    EXPECT_EQ(got.error(), c.error);
  }
}

TEST(ParseLayout, LayoutFlagCountsOnlyWhereTheHeaderSaysSo) {
  struct Case {
    const char* name;
    std::uint16_t word;
    bool big;
    std::uint8_t flag;
  };
  // Bit 0 counts for 3.1 on Windows and bit 7 for 3.3 on Mac; 0x01 and 0x80 set that bit alone.
  // The other rows have a flag byte of 0 and are read all the same, so asking for the flag there
  // would refuse sound documents.
  const Case cases[] = {
      {"3.1 Windows, bit 0 set", 0x3E, false, 0x01},
      {"3.1 Mac, flag clear", 0x3E, true, 0x00},
      {"3.3 Mac, bit 7 set", 0x3F, true, 0x80},
      {"3.3 Windows, flag clear", 0x3F, false, 0x00},
      {"older 3.1 word, flag clear", 0x39, false, 0x00},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto got = parse_layout(tvtest::write_doc_v3(doc(c.word, c.big, c.flag)).bytes);
    // The message is evaluated only when the assertion fails, so error() is not asked of a good
    // result.
    ASSERT_TRUE(got.ok()) << got.error().kind;
    EXPECT_EQ(got->header.raw_version, c.word);
    EXPECT_TRUE(got->header.layout_ok);
    EXPECT_EQ(got->pages.size(), 1u);
    EXPECT_TRUE(got->notes.empty());
  }
}

TEST(ParseLayout, AtMost2000Pages) {
  for (bool big : {true, false}) {
    SCOPED_TRACE(big ? "MM" : "II");
    DocModelV3 d = doc(0x3F, big, 0xFF);
    // No page records are written, so the header's counts stand alone: 10 master pages and 1990
    // body pages make exactly 2000.
    d.pages.clear();
    d.master_pages = 10;
    d.body_pages = 1990;
    const auto at_limit = parse_layout(tvtest::write_doc_v3(d).bytes);
    ASSERT_TRUE(at_limit.ok());
    // At the limit the document is still accepted, and the missing records become a note instead
    // of an error.
    EXPECT_EQ(
        at_limit->notes,
        std::vector<std::string>{
            "Page records ended early: 0 of 2000 page records, master pages included, were read."});

    // 10 + 1991 = 2001, so master pages count towards the limit. The error is the same one a wrong
    // signature gives.
    d.body_pages = 1991;
    const auto over = parse_layout(tvtest::write_doc_v3(d).bytes);
    ASSERT_FALSE(over.ok());
    EXPECT_EQ(over.error(), (HeaderError{HeaderError::kNotQuarkXPress, 0}));
  }
}

TEST(ParseLayout, HandsVersion4ToItsOwnWalk) {
  // A 4.x header with nothing behind it: the 4.x walk reads it (its setup
  // records are missing); a page count over 2000 is its error.
  tvtest::HeaderModel h;
  h.version_word = 0x41;
  h.seed = 0x0006;
  h.body_pages = 3;
  const auto got = parse_layout(tvtest::header_blocks(h));
  ASSERT_TRUE(got.ok());
  EXPECT_EQ(got->header.version.code, QxpVersion::kV4);

  // Only the page count changes from the header that was just accepted, so the refusal comes from
  // it.
  h.body_pages = 2001;
  const auto over = parse_layout(tvtest::header_blocks(h));
  ASSERT_FALSE(over.ok());
  EXPECT_EQ(over.error().kind, HeaderError::kNotQuarkXPress);
}

TEST(ParseLayout, RealQuarkXPress33Document) {
  const auto bytes = tvtest::read_real_doc("Quark3.3-Singlepg.qxd");
  // A sample that cannot be read fails the test instead of skipping it, and the message says where
  // it was looked for.
  ASSERT_TRUE(bytes) << "cannot read " << tvtest::real_doc_path("Quark3.3-Singlepg.qxd");
  const auto got = parse_layout(*bytes);
  ASSERT_TRUE(got.ok()) << got.error().kind;
  EXPECT_EQ(QxpVersion::label(got->header.version.code, got->header.raw_version), "3.3");
  EXPECT_TRUE(got->notes.empty());
  ASSERT_EQ(got->fonts.size(), 1u);
  EXPECT_EQ(got->fonts[0].name, "Helvetica");

  // Master pages come first; the one body page is 612 x 792 with one text
  // box 36 points in from its top left corner, 542 x 722.
  std::vector<const PageGeom*> body;
  for (const PageGeom& p : got->pages) {
    if (!p.is_master) body.push_back(&p);
  }
  ASSERT_EQ(body.size(), 1u);
  // With the master pages in front, the last record has to be the body page.
  ASSERT_FALSE(got->pages.back().is_master);
  // A rectangle is top, left, bottom, right: the width is [3] - [1] and the height [2] - [0].
  const Rect page = body[0]->page_boxes.at(0);
  EXPECT_EQ(page[3] - page[1], 612);
  EXPECT_EQ(page[2] - page[0], 792);
  ASSERT_EQ(body[0]->objects.size(), 1u);
  const ObjectGeom& box = body[0]->objects[0];
  EXPECT_EQ(box.kind, ObjectKind::TextBox);
  ASSERT_TRUE(box.bbox);
  // Measured from the page's own corner, so the check holds wherever the page lies in the
  // document's coordinates.
  EXPECT_EQ((*box.bbox)[0] - page[0], 36);
  EXPECT_EQ((*box.bbox)[1] - page[1], 36);
  EXPECT_EQ((*box.bbox)[3] - (*box.bbox)[1], 542);
  EXPECT_EQ((*box.bbox)[2] - (*box.bbox)[0], 722);
  // Every text box of the document is filled with White (id 0) at 100%.
  for (const PageGeom& p : got->pages) {
    for (const ObjectGeom& o : p.objects) {
      if (o.kind != ObjectKind::TextBox) continue;
      EXPECT_EQ(o.colour, 0);
      EXPECT_EQ(o.shade, 1.0);
    }
  }

  ASSERT_EQ(got->stories.size(), 1u);
  // The id is the link between the two: a text box carries the id of the story that fills it.
  EXPECT_EQ(got->stories[0].story_id, box.story);
  // A story can come in several segments, so they are joined first; the test does not fix where
  // the text is split.
  std::string text;
  for (const StorySegment& s : got->stories[0].segments) text += s.text;
  EXPECT_EQ(text, "Testing");
}

TEST(ParseLayout, RealLaterVersionsTakeTheirRoads) {
  struct Case {
    const char* file;
    HeaderError error;
    const char* label;  // of the version the error names
  };
  // 6 and 8 share one error kind, and only the raw version word tells them apart, which is why
  // label() takes both values. The 5.0 error carries no version word, so its null label skips that
  // check.
  const Case cases[] = {
      {"Quark5-SinglePage.qxd", {HeaderError::kQuarkXPress5, 0}, nullptr},
      {"Quark6.1-SinglePg.qxp", {QxpVersion::kV6OrNewer, 0x0043}, "6"},
      {"Quark8-SinglePg.qxp", {QxpVersion::kV6OrNewer, 0x2045}, "8"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    const auto bytes = tvtest::read_real_doc(c.file);
    ASSERT_TRUE(bytes) << "cannot read " << tvtest::real_doc_path(c.file);
    const auto got = parse_layout(*bytes);
    ASSERT_FALSE(got.ok());
    EXPECT_EQ(got.error(), c.error);
    if (c.label) {
      EXPECT_EQ(QxpVersion::label(got.error().kind, got.error().raw_version), c.label);
    }
  }
}

TEST(ParseLayout, RealQuarkXPress4DocumentGoesToItsWalk) {
  const auto bytes = tvtest::read_real_doc("Quark4-SinglePage.qxd");
  ASSERT_TRUE(bytes) << "cannot read " << tvtest::real_doc_path("Quark4-SinglePage.qxd");
  const auto got = parse_layout(*bytes);
  ASSERT_TRUE(got.ok()) << got.error().kind;
  EXPECT_EQ(QxpVersion::label(got->header.version.code, got->header.raw_version), "4.0-4.1");
  // A walk that stops early can still succeed and say so in a note, so ok() alone would not show
  // that the document was read to its end.
  EXPECT_TRUE(got->notes.empty());
  ASSERT_EQ(got->stories.size(), 1u);
}

}  // namespace
}  // namespace tarnvale::qxp::layout
