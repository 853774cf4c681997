/*
 * Builds the LayoutDocument that tests compare a reader's result with, starting from the model the
 * document was written from. document() drives the rest: it walks pages and their objects, puts
 * the written story and picture ids into a copy of each record, and lets object() turn that copy
 * into geometry. Stories are gathered on the way and converted after the walk, in the order their
 * first frames were met. A model value with no expectation here is reported as a test failure, not
 * passed over.
 */
#ifndef TARNVALE_TESTS_QXP_LAYOUT_V4_DOC_V4_EXPECTED_H_
#define TARNVALE_TESTS_QXP_LAYOUT_V4_DOC_V4_EXPECTED_H_

// What a reader should make of a document the 4.x test-document writer
// wrote, worked out from the writer's model alone.

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "qxp/header.h"
#include "qxp/layout/model.h"
#include "support/doc_v4.h"

namespace tarnvale::qxp::layout::expect_v4 {

inline Rect rect(const tvtest::Rect4& r) { return {r[0], r[1], r[2], r[3]}; }

// Called for groups too, so a group's model also needs one of the shapes listed here or the test
// fails. The returned views point at string literals and stay valid.
inline std::string_view shape_name(std::uint8_t shape) {
  switch (shape) {
    case 1:
      return "line";
    case 2:
      return "orthogonal line";
    case 4:
      return "bezier line";
    case 5:
      return "rectangle";
    case 6:
      return "rounded rectangle";
    case 7:
      return "concave rectangle";
    case 8:
      return "beveled rectangle";
    case 9:
      return "oval";
    case 11:
      return "bezier box";
  }
  ADD_FAILURE() << "no expectation for shape " << int{shape};
  return "";
}

inline bool line_shape(std::uint8_t shape) { return shape == 1 || shape == 2 || shape == 4; }
inline bool bezier_shape(std::uint8_t shape) { return shape == 4 || shape == 11; }

// The point list of a well-formed outline: every path's points in order.
inline std::optional<std::vector<BezierPoint>> points(const tvtest::BezierModel& b) {
  // A set path_count or length means the outline is not well formed, so no points are expected
  // even when paths holds some.
  if (b.empty || b.path_count || b.length || b.paths.empty()) return std::nullopt;
  std::vector<BezierPoint> out;
  for (const auto& path : b.paths) {
    if (path.empty()) return std::nullopt;
    for (const auto& p : path) {
      out.push_back({p.anchor_x, p.anchor_y, p.left_x, p.left_y, p.right_x, p.right_y});
    }
  }
  // The minimum is for the whole outline, not for each path: two paths of one point each pass, a
  // single path of one point does not.
  if (out.size() < 2) return std::nullopt;
  return out;
}

inline ObjectGeom object(const tvtest::ObjectModelV4& m, bool big_endian) {
  ObjectGeom o;
  switch (m.content_type) {
    case tvtest::kNone:
      o.kind = line_shape(m.shape) ? ObjectKind::Line : ObjectKind::EmptyBox;
      break;
    case tvtest::kGroup:
      o.kind = ObjectKind::Group;
      break;
    case tvtest::kText:
      o.kind = line_shape(m.shape) ? ObjectKind::TextPath : ObjectKind::TextBox;
      break;
    case tvtest::kPicture:
      o.kind = ObjectKind::PictureBox;
      break;
    default:
      ADD_FAILURE() << "no expectation for content type " << int{m.content_type};
  }
  o.shape = shape_name(m.shape);
  o.rotation = m.rotation;
  // An explicit flag_byte wins over no_colour. The bit that marks a missing colour depends on the
  // byte order, so a flag_byte of 0x01 drops the colour in a little-endian document but keeps it
  // in a big-endian one.
  const std::uint8_t flags = m.flag_byte.value_or(m.no_colour ? (big_endian ? 0x80 : 0x01) : 0);
  if ((flags & (big_endian ? 0x80 : 0x01)) == 0) o.colour = m.colour;
  o.shade = m.shade;
  // Bezier shapes take their box from the outline, and m.bbox is ignored. With an empty outline
  // the box keeps its default. A group uses m.bbox whatever its shape says.
  if (o.kind != ObjectKind::Group && bezier_shape(m.shape)) {
    if (!m.outline.empty) {
      o.bbox = rect(m.outline.bbox);
      o.bezier = points(m.outline);
      o.bezier_closed = o.bezier.has_value();
    }
  } else {
    o.bbox = rect(m.bbox);
  }
  const bool text = o.kind == ObjectKind::TextBox || o.kind == ObjectKind::TextPath;
  if (text) {
    // Id 0 means no story is attached. The text offset is still expected in that case.
    if (m.content_id != 0) o.story = m.content_id;
    o.text_offset = m.text_offset;
  }
  // Text paths have no column count, so m.columns is ignored for them.
  if (o.kind == ObjectKind::TextBox) o.columns = m.columns;
  if (o.kind == ObjectKind::PictureBox && m.content_id != 0) o.picture_block = m.content_id;
  return o;
}

// The few code-page bytes the test stories use besides printable ASCII.
inline std::string text(const std::string& raw, bool mac) {
  std::string out;
  for (const char ch : raw) {
    // Plain char may be signed, and then 0x8E would be negative and match none of the tests below.
    const auto b = static_cast<unsigned char>(ch);
    if (b == 0x0D) {
      out += '\n';
    } else if (b >= 0x20 && b <= 0x7E) {
      out += ch;
    } else if (mac && b == 0x8E) {
      out += "\u00E9";
    } else if (mac && b == 0xD5) {
      out += "\u2019";
    } else if (!mac && b == 0xE9) {
      out += "\u00E9";
    } else if (!mac && b == 0x92) {
      out += "\u2019";
    } else {
      // The byte is also left out of the result. A story that uses a new special character needs a
      // branch above for each code page it is written in.
      ADD_FAILURE() << "no expectation for byte " << int{b};
    }
  }
  return out;
}

inline CharFormat char_format(const tvtest::CharFormatModel& f) {
  // Bit 0 of the style is bold and bit 1 is italic. Other bits are ignored, so 0xFC gives neither.
  return {f.size, f.font_id, f.colour_id, (f.style & 1) != 0, (f.style & 2) != 0};
}

inline ParaFormat para_format(const tvtest::ParaFormatModel& f) {
  ParaFormat p;
  // Zero, negative and tiny values such as 0.005 mean that no leading is set.
  if (f.leading > 0.01) p.leading = f.leading;
  // Copied unchanged, so models should stay below 10000 in size: formats_test.cpp expects the
  // parser to turn 10000 and -10000 into 0.
  p.left_indent = f.left_indent;
  p.right_indent = f.right_indent;
  p.first_line_indent = f.first_line_indent;
  p.space_before = f.space_before;
  p.space_after = f.space_after;
  // The cast relies on ParagraphAlignment numbering its values 0 to 4 as they are stored. Larger
  // values leave the alignment unset.
  if (f.alignment <= 4) p.alignment = static_cast<ParagraphAlignment>(f.alignment);
  return p;
}

inline RecoveredStory story(const tvtest::StoryModelV4& s, std::uint32_t id,
                            const tvtest::SetupModelV4& setup, bool mac) {
  RecoveredStory out;
  out.story_id = id;
  for (const auto& run : s.runs) {
    StorySegment seg;
    seg.text = text(run.raw, mac);
    // A run may point past the end of the format table. Its text is still expected, with the
    // default format. Runs are not merged, even when neighbours share their formats.
    if (run.char_format < setup.char_formats.size()) {
      seg.char_format = char_format(setup.char_formats[run.char_format]);
    }
    if (run.para_format < setup.para_formats.size()) {
      seg.para_format = para_format(setup.para_formats[run.para_format]);
    }
    out.segments.push_back(seg);
  }
  return out;
}

inline PictureData picture(const tvtest::PictureModel& p) {
  // The chain hands back whole blocks: a stream that ends inside one carries
  // the rest of it.
  tvtest::ByteVec s = tvtest::picture_stream(p);
  const std::size_t payload = tvtest::kBlockSize - 4;
  // Rounds up to whole payloads, so payload + 1 bytes become 2 x payload. This must come before
  // the copies below, because those that run to s.size() include the zero padding.
  s.resize((s.size() + payload - 1) / payload * payload, 0);
  // Copies the half-open range [a, b). The padded stream must reach at least to a.
  auto from = [&](std::size_t a, std::size_t b) {
    return std::vector<std::uint8_t>(s.begin() + static_cast<std::ptrdiff_t>(a),
                                     s.begin() + static_cast<std::ptrdiff_t>(b));
  };
  PictureData d;
  switch (p.kind) {
    case tvtest::PictureKind::kPictV1:
    case tvtest::PictureKind::kPictV2: {
      // A PICT file starts with 512 header bytes that the stream does not hold, so zeros are
      // expected there. The picture follows from offset 4.
      std::vector<std::uint8_t> bytes(512, 0);
      const auto rest = from(4, s.size());
      bytes.insert(bytes.end(), rest.begin(), rest.end());
      d.bytes = bytes;
      d.ext = "pict";
      break;
    }
    case tvtest::PictureKind::kWmf:
      d.bytes = from(46, s.size());
      d.ext = "wmf";
      break;
    case tvtest::PictureKind::kBmp:
      // A stated size below 14, the length of a BMP file header, is not believed and everything up
      // to the padded end is expected. Otherwise the size cuts off the padding: 100 gives bytes 46
      // to 145.
      d.bytes = p.bmp_file_size < 14
                    ? from(46, s.size())
                    : from(46, std::min<std::size_t>(46 + p.bmp_file_size, s.size()));
      d.ext = "bmp";
      break;
    case tvtest::PictureKind::kOther:
      break;
  }
  return d;
}

inline std::vector<SwatchColour> colours(const tvtest::SetupModelV4& setup) {
  std::vector<SwatchColour> out = {
      {"White", 0, 255, 255, 255}, {"Black", 1, 0, 0, 0},      {"Red", 2, 255, 0, 0},
      {"Green", 3, 0, 255, 0},     {"Blue", 4, 0, 0, 255},     {"Cyan", 5, 1, 160, 198},
      {"Magenta", 6, 239, 4, 127}, {"Yellow", 7, 255, 255, 0}, {"Registration", 8, 0, 0, 0},
  };
  // v / 65536 x 255, halves up, in integers.
  auto channel = [](std::uint16_t v) {
    // Adding half the divisor rounds halves up: 0x8000 is 127.5 and gives 128, while 0xFFFF gives
    // 255. The largest sum is about 33 million, so 32 bits are enough.
    return static_cast<std::uint8_t>((std::uint32_t{v} * 510u + 65536u) / 131072u);
  };
  for (const auto& c : setup.colours) {
    const SwatchColour s{std::nullopt, c.id, channel(c.red), channel(c.green), channel(c.blue)};
    // The search covers colours added by earlier rounds as well, so for a repeated id the last
    // values win. A built-in swatch keeps its name and place and changes only its channels.
    auto it = std::find_if(out.begin(), out.end(), [&](const auto& x) { return x.id == c.id; });
    if (it == out.end()) {
      out.push_back(s);
    } else {
      it->r = s.r;
      it->g = s.g;
      it->b = s.b;
    }
  }
  return out;
}

inline QxpHeader header(const tvtest::DocModelV4& m) {
  QxpHeader h;
  h.version = QxpVersion{QxpVersion::kV4};
  h.raw_version = 0x41;
  h.seed = m.seed;
  h.step = m.step;
  h.big_endian = m.big_endian;
  h.layout_ok = true;
  return h;
}

// How far a damaged walk gets: the pages it keeps, and how many objects of
// the last of them.
struct Reach {
  std::size_t pages = SIZE_MAX;
  // Applies to the last page kept, even when pages has its default. It is not clamped, so it must
  // not exceed that page's object count.
  std::optional<std::size_t> last_page_objects;
};

// The document as read up to `reach`, without notes. Stories come from the
// first frames the walk reached; pictures from the boxes it reached.
inline LayoutDocument document(const tvtest::DocModelV4& m, const tvtest::WrittenDocV4& w,
                               Reach reach = {}) {
  LayoutDocument doc;
  doc.header = header(m);
  for (const auto& f : m.setup.fonts) doc.fonts.push_back({f.id, f.name});
  doc.colours = colours(m.setup);
  std::vector<std::size_t> story_order;
  const std::size_t pages = std::min(reach.pages, m.pages.size());
  for (std::size_t i = 0; i < pages; ++i) {
    const auto& page = m.pages[i];
    PageGeom g;
    for (const auto& box : page.head.boxes) g.page_boxes.push_back(rect(box));
    g.is_master = i < m.master_pages;
    std::size_t objects = page.objects.size();
    if (i + 1 == pages && reach.last_page_objects) objects = *reach.last_page_objects;
    for (std::size_t j = 0; j < objects; ++j) {
      const auto& placed = page.objects[j];
      tvtest::ObjectModelV4 rec = placed.record;
      // The id has to be in place before object() runs, which copies it into the story or picture
      // field. rec is a copy, so the model stays as it was.
      if (placed.story) rec.content_id = static_cast<std::uint16_t>(w.story_ids[*placed.story]);
      if (placed.picture) {
        rec.content_id = static_cast<std::uint16_t>(w.picture_blocks[*placed.picture]);
      }
      ObjectGeom o = object(rec, m.big_endian);
      if (placed.picture) o.picture = picture(m.pictures[*placed.picture]);
      // Only a frame at text offset 0 brings its story in, and just once. A story whose first
      // frame lies beyond the reach is not expected, even if a later frame was reached.
      if (placed.story && rec.text_offset == 0 &&
          std::find(story_order.begin(), story_order.end(), *placed.story) == story_order.end()) {
        story_order.push_back(*placed.story);
      }
      g.objects.push_back(o);
    }
    doc.pages.push_back(g);
  }
  for (const std::size_t s : story_order) {
    // A damaged story is left out of the list, but its frames still carry its id.
    if (m.stories[s].damaged) continue;
    // The byte order also picks the code page: big-endian text is read as Mac, little-endian as
    // Windows.
    doc.stories.push_back(story(m.stories[s], w.story_ids[s], m.setup, m.big_endian));
  }
  return doc;
}

}  // namespace tarnvale::qxp::layout::expect_v4

#endif  // TARNVALE_TESTS_QXP_LAYOUT_V4_DOC_V4_EXPECTED_H_
