#ifndef TARNVALE_QXP_LAYOUT_MODEL_H_
#define TARNVALE_QXP_LAYOUT_MODEL_H_

// The model of one decoded 3.1-4.1 document. It holds only what the document
// says: a value the reader cannot decode is absent or named in `notes`.
// Lengths are points (16.16 fixed point widened to double), y grows downwards.

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "qxp/header.h"

namespace tarnvale::qxp::layout {

// [top, left, bottom, right], the order the format stores them in.
using Rect = std::array<double, 4>;

struct FontEntry {
  std::int16_t id = 0;
  std::string name;
  friend bool operator==(const FontEntry&, const FontEntry&) = default;
};

struct SwatchColour {
  std::optional<std::string_view> name;  // only the nine defaults have one
  std::uint16_t id = 0;
  std::uint8_t r = 0;
  std::uint8_t g = 0;
  std::uint8_t b = 0;
  friend bool operator==(const SwatchColour&, const SwatchColour&) = default;
};

enum class ObjectKind : std::uint8_t {
  TextBox = 0,
  PictureBox = 1,
  EmptyBox = 2,
  Line = 3,
  TextPath = 4,
  Group = 5,
};

// "text box", "picture box", ... as reports show them.
std::string_view object_kind_label(ObjectKind kind);

struct BezierPoint {
  double anchor_x = 0;
  double anchor_y = 0;
  double left_x = 0;
  double left_y = 0;
  double right_x = 0;
  double right_y = 0;
  friend bool operator==(const BezierPoint&, const BezierPoint&) = default;
};

struct PictureData {
  std::optional<std::vector<std::uint8_t>> bytes;  // a stand-alone file of format `ext`
  std::optional<std::string_view> ext;             // "pict", "wmf" or "bmp"; set exactly with bytes
  friend bool operator==(const PictureData&, const PictureData&) = default;
};

struct ObjectGeom {
  ObjectKind kind = ObjectKind::EmptyBox;
  std::optional<Rect> bbox;
  std::string_view shape;               // static shape name, e.g. "rectangle", "bezier box"
  double rotation = 0;                  // degrees, as stored
  std::optional<std::uint16_t> colour;  // absent when the no-colour bit is set
  double shade = 1;                     // of the colour, 1 = 100%; as stored, even out of range
  std::optional<std::vector<BezierPoint>> bezier;
  bool bezier_closed = false;
  std::optional<std::uint32_t> story;          // text frames: the story's first block
  std::uint32_t text_offset = 0;               // text frames: position in the story; 0 starts it
  std::optional<std::uint8_t> columns;         // text boxes only
  std::optional<std::uint32_t> picture_block;  // picture boxes: first block of the data chain
  std::optional<PictureData> picture;
  friend bool operator==(const ObjectGeom&, const ObjectGeom&) = default;
};

struct PageGeom {
  std::vector<Rect> page_boxes;  // one or two: a facing-pages spread holds two pages
  std::vector<ObjectGeom> objects;
  bool is_master = false;
  friend bool operator==(const PageGeom&, const PageGeom&) = default;
};

struct CharFormat {
  double size = 0;
  std::uint16_t font_id = 0;
  std::uint16_t colour_id = 0;
  bool bold = false;
  bool italic = false;
  friend bool operator==(const CharFormat&, const CharFormat&) = default;
};

enum class ParagraphAlignment : std::uint8_t {
  Left = 0,
  Centre = 1,
  Right = 2,
  Justified = 3,
  ForcedJustified = 4,
};

struct ParaFormat {
  std::optional<double> leading;  // present only when the stored value is above 0.01
  double left_indent = 0;
  double right_indent = 0;
  double first_line_indent = 0;
  double space_before = 0;
  double space_after = 0;
  std::optional<ParagraphAlignment> alignment;  // absent for stored values above 4
  friend bool operator==(const ParaFormat&, const ParaFormat&) = default;
};

struct StorySegment {
  std::string text;  // UTF-8, line feeds for paragraph ends
  std::optional<CharFormat> char_format;
  std::optional<ParaFormat> para_format;  // always absent in 3.1/3.3
  friend bool operator==(const StorySegment&, const StorySegment&) = default;
};

struct RecoveredStory {
  std::vector<StorySegment> segments;
  std::uint32_t story_id = 0;
  friend bool operator==(const RecoveredStory&, const RecoveredStory&) = default;
};

struct LayoutDocument {
  QxpHeader header;
  std::vector<FontEntry> fonts;
  std::vector<SwatchColour> colours;  // the nine defaults first
  std::vector<PageGeom> pages;        // master pages first
  std::vector<RecoveredStory> stories;
  std::vector<std::string> notes;  // damage notes in the order raised
  // How many of `notes` name an item this build cannot decode: the walk
  // stopped there, but the file is not damaged.
  std::size_t undecoded_notes = 0;
  friend bool operator==(const LayoutDocument&, const LayoutDocument&) = default;
};

}  // namespace tarnvale::qxp::layout

#endif  // TARNVALE_QXP_LAYOUT_MODEL_H_
