#include "support/doc_v3.h"

#include <gtest/gtest.h>

#include "support/doc_v3.h"  // twice: the include guard holds

namespace tvtest {
namespace {

// The round trips cannot tell whether writer and reader agree on a wrong
// layout, so the places that tell 3.1 from 3.3 are checked against
// hand-placed bytes.
TEST(DocV3, SetupSequenceHasTheExtraRecordOnlyIn33) {
  for (std::uint16_t word : {std::uint16_t{0x3E}, std::uint16_t{0x3F}}) {
    SCOPED_TRACE(word);
    DocModelV3 d;
    d.version_word = word;
    d.fonts = {{1, "A", "B"}};  // body: count 2, id 2, two 2-byte strings
    const ByteVec s = record_stream_v3(d, {}, {});
    // Four skipped records: 11 + 4 + 17 + 6 bytes; then the font record.
    ASSERT_EQ((ByteVec{s[38], s[39], s[40], s[41]}), (ByteVec{0, 0, 0, 8}));
    const std::size_t after_fonts = 38 + 4 + 8;
    const std::size_t colour_at = word == 0x3F ? after_fonts + 4 + 9 : after_fonts;
    if (word == 0x3F) {
      EXPECT_EQ(s[after_fonts + 3], 9);
    }
    // An empty colour record: 34 bytes of body.
    EXPECT_EQ(s[colour_at + 3], 34);
  }
}

TEST(DocV3, ObjectHeaderCarriesTheKeyAndTheTypeFields) {
  ObjectModelV3 pic;
  pic.kind = KindV3::kPictureBox;
  pic.shape = kShapeOval;
  pic.colour = 6;
  const ByteVec v31 = object_record_v3(false, false, 0x0A0B, pic, 0x0102);
  EXPECT_EQ(v31[0], 14 ^ 0x0B);
  EXPECT_EQ(v31[1], 6);
  EXPECT_EQ((ByteVec{v31[6], v31[7], v31[8], v31[9]}), (ByteVec{0x09, 0x0B, 0xC3, 0xA5}));
  EXPECT_EQ(v31[10] & 0x01, 0);  // coloured: bit 0 clear in a Windows file

  const ByteVec v33 = object_record_v3(true, true, 0x0A0B, pic, 0x0102);
  EXPECT_EQ(v33[34], 5);  // picture
  EXPECT_EQ(v33[35], 4);  // oval
  EXPECT_EQ((ByteVec{v33[6], v33[7], v33[8], v33[9]}), (ByteVec{0xA5, 0xC3, 0x0B, 0x09}));
}

TEST(DocV3, HeaderNamesPagesAndKey) {
  DocModelV3 d;
  d.seed = 0x0102;
  d.step = 0x0304;
  d.master_pages = 2;
  d.pages.resize(5);
  const ByteVec bytes = write_doc_v3(d).bytes;
  EXPECT_EQ((ByteVec{bytes[8], bytes[9]}), (ByteVec{0x00, 0x3F}));
  EXPECT_EQ((ByteVec{bytes[0x40], bytes[0x41]}), (ByteVec{0x00, 0x03}));
  EXPECT_EQ(bytes[0x75], 2);
  EXPECT_EQ((ByteVec{bytes[0x110], bytes[0x111], bytes[0x112], bytes[0x113]}),
            (ByteVec{0x01, 0x02, 0x03, 0x04}));
}

}  // namespace
}  // namespace tvtest
