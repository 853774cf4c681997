#ifndef TARNVALE_TESTS_SUPPORT_OBJECT_RECORDS_V4_H_
#define TARNVALE_TESTS_SUPPORT_OBJECT_RECORDS_V4_H_

// 4.x object records and page records, with the content type, shape, content
// id and object count scrambled as the format stores them. Bytes the format
// leaves unused are filled with a pattern, never zeros, so that a reader that
// strays into them shows it.

#include <cstdint>
#include <optional>
#include <vector>

#include "support/bytes.h"
#include "support/geometry_records.h"
#include "support/scramble_v4.h"

namespace tvtest {

// Filler of unused bytes.
constexpr std::uint8_t kUnusedV4 = 0xA5;

// Content types and shape codes of the format.
enum ContentTypeV4 : std::uint8_t { kNone = 0, kGroup = 2, kText = 3, kPicture = 4 };
enum ShapeV4 : std::uint8_t {
  kLine = 1,
  kOrthogonalLine = 2,
  kBezierLine = 4,
  kRectangle = 5,
  kRoundedRectangle = 6,
  kConcaveRectangle = 7,
  kBeveledRectangle = 8,
  kOval = 9,
  kBezierBox = 11,
};

struct ObjectModelV4 {
  std::uint8_t content_type = kNone;
  std::uint8_t shape = kRectangle;
  std::uint16_t content_id = 0;  // the story or picture block; 0 for none
  std::uint16_t colour = 1;
  double shade = 1;  // of the colour, 16.16 after its id
  bool no_colour = false;
  std::optional<std::uint8_t> flag_byte;  // overrides the flag byte as a whole
  double rotation = 0;
  bool gradient = false;
  Rect4 bbox{};
  BezierModel outline;  // shapes 4 and 11 store their outline here instead of bbox
  std::uint32_t text_offset = 0;
  std::uint8_t columns = 1;
  std::uint32_t no_tail_word = 0;      // text box, shapes 5-9: non-zero leaves out the text tail
  std::optional<ByteVec> tail_record;  // body of the record a text tail may carry
  std::uint32_t picture_word = 0;      // picture settings word
  std::optional<BezierModel> clip;     // picture box, shapes 5-9: its clipping outline
  std::size_t picture_end_body = 6;    // the record that ends a picture box with data
  std::uint16_t members = 0;           // group member count
  std::optional<std::size_t>
      member_bytes;  // group: bytes of its member list (default 4 per member)
};

// One object record. `s` is the scrambling stream as it stands before the
// record; it is moved past the record, as a reader moves it after a decoded
// object.
ByteVec object_record_v4(bool big_endian, ScrambleV4& s, const ObjectModelV4& m);

struct PageModelV4 {
  PageHeadModel head;  // the page rectangles
  std::vector<ObjectModelV4> objects;
  std::optional<std::uint16_t> object_count;  // overrides the stored count
};

// The page head, the scrambled object count and the object records. The
// offset of each object record in the result goes to `object_offsets`.
ByteVec page_record_v4(bool big_endian, ScrambleV4& s, const PageModelV4& m,
                       std::vector<std::size_t>* object_offsets = nullptr);

}  // namespace tvtest

#endif  // TARNVALE_TESTS_SUPPORT_OBJECT_RECORDS_V4_H_
