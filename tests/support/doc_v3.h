#ifndef TARNVALE_TESTS_SUPPORT_DOC_V3_H_
#define TARNVALE_TESTS_SUPPORT_DOC_V3_H_

// Whole QuarkXPress 3.1 (version words 0x39 and 0x3E) and 3.3 (0x3F)
// documents from a small model: the header, the record stream from block 3
// (setup records, page records, object records with the document key
// applied), and the story and picture chains the objects name.

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "support/bytes.h"
#include "support/format_records.h"
#include "support/geometry_records.h"
#include "support/picture_chain.h"
#include "support/setup_records.h"
#include "support/story_chain.h"

namespace tvtest {

enum class KindV3 { kLine, kEmptyBox, kTextBox, kPictureBox, kGroup };

// The 3.3 shape codes. 3.1 packs kind and shape into one type byte, and has
// only some of the combinations (no empty boxes, text and groups only as
// rectangles, lines without a box shape).
enum ShapeV3 : std::uint8_t {
  kShapeLine = 0,
  kShapeOrthogonalLine = 1,
  kShapeRectangle = 2,
  kShapeCorneredRectangle = 3,
  kShapeOval = 4,
  kShapePolygon = 5,
};

struct ObjectModelV3 {
  KindV3 kind = KindV3::kEmptyBox;
  std::uint8_t shape = kShapeRectangle;
  std::uint8_t colour = 1;
  double shade = 1;  // of the colour, 16.16 after its id
  bool no_colour = false;
  double rotation = 0;
  bool gradient = false;  // a gradient block precedes the rectangle
  Rect4 bbox{10, 20, 110, 220};

  // The content id: a story or a picture of the document model by index, or
  // else `content_id` as it stands.
  std::optional<std::size_t> story;
  std::optional<std::size_t> picture;
  std::uint16_t content_id = 0;
  // High half of the content word; only the low half carries the id.
  std::uint16_t content_high = 0xA5C3;

  std::uint32_t text_offset = 0;
  std::uint8_t columns = 1;
  // Words that announce optional records of the kind tails; each non-zero
  // word gets its record.
  std::uint32_t text_end_record = 0;       // the text box's last record
  std::uint32_t story_tail_record = 0;     // a record in the story tail
  std::uint32_t empty_end_record = 0;      // the empty box's last record
  std::uint32_t picture_front_record = 0;  // the first after the polygon record
  std::uint32_t picture_data_record = 0;   // 3.3 only, the next one
  std::uint32_t picture_back_record = 0;   // the picture box's last record
  std::uint16_t members = 0;               // group member count

  // Damage: raw type values (3.1 packed type before the key is applied; 3.3
  // content class and shape code), and a record cut to its first bytes.
  std::optional<std::uint8_t> packed_type;
  std::optional<std::uint8_t> content_class;
  std::optional<std::uint8_t> shape_code;
  std::optional<std::size_t> cut_to;
};

struct PageModelV3 {
  std::vector<Rect4> boxes{{0, 0, 792, 612}};
  std::vector<ObjectModelV3> objects;
  std::optional<std::uint32_t> object_count;  // overrides objects.size()
  bool omit_object_count = false;             // the stream ends after the page head
};

struct DocModelV3 {
  bool big_endian = true;
  std::uint16_t version_word = 0x3F;
  std::uint16_t seed = 0x1234;
  std::uint16_t step = 0x0011;
  std::uint8_t layout_flag = 0xFF;
  std::vector<FontModel> fonts{{3, "Helvetica", "Helvetica"}};
  std::vector<ColourModel> colours;
  std::vector<CharFormatModel> char_formats{{3, 0, 12, 1}};
  std::uint8_t master_pages = 0;
  std::optional<std::uint16_t> body_pages;  // default: the pages that are not master pages
  std::vector<PageModelV3> pages;
  std::vector<StoryModel> stories;  // written as 3.1/3.3 stories whatever their flag says
  std::vector<PictureModel> pictures;

  // Damage and framing of the record stream.
  std::optional<std::size_t> cut_stream_at;  // keep only this many stream bytes
  std::size_t stream_tail = 0;               // zero bytes after the last page record
  // Pads the first setup record so that the stream fills its blocks exactly:
  // the reader then meets the true end of the stream instead of zero padding.
  bool stream_ends_exactly = false;
};

struct WrittenDocV3 {
  ByteVec bytes;
  std::vector<std::uint32_t> story_ids;       // one per model story
  std::vector<std::uint32_t> picture_blocks;  // one per model picture
};

bool is_v33(const DocModelV3& doc);

// The unscrambled 3.1 packed type of a kind and shape; the model must name a
// combination 3.1 has.
std::uint8_t packed_type_v31(KindV3 kind, std::uint8_t shape);

// One object record, with `key` applied to the 3.1 type byte and the content
// id.
ByteVec object_record_v3(bool big_endian, bool v33, std::uint16_t key, const ObjectModelV3& object,
                         std::uint16_t content_id);

// The record stream of `doc` with the given content ids of its stories and
// pictures.
ByteVec record_stream_v3(const DocModelV3& doc, const std::vector<std::uint32_t>& story_ids,
                         const std::vector<std::uint32_t>& picture_blocks);

WrittenDocV3 write_doc_v3(const DocModelV3& doc);

}  // namespace tvtest

#endif  // TARNVALE_TESTS_SUPPORT_DOC_V3_H_
