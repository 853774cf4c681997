/*
 * Builds layout documents in memory, without reading any file. Small factories each fill one
 * object, page, format or story, and two larger functions combine them into a rich and an odd
 * document; `story_text` flattens a document's stories to plain text. Pages and stories are tied
 * only by ids and text offsets, as colours and fonts are, so an id may point at nothing.
 * Rectangles are top, left, bottom, right: {0, 0, 792, 612} is a Letter page 612 wide.
 */
#include "support/rich_layout.h"

namespace tvtest {

// Each entry is name, id, red, green, blue. The ids equal the positions, which `odd_layout` relies
// on when it changes entry 3, the green.
std::vector<lm::SwatchColour> default_swatches() {
  return {
      {"White", 0, 255, 255, 255}, {"Black", 1, 0, 0, 0},      {"Red", 2, 255, 0, 0},
      {"Green", 3, 0, 255, 0},     {"Blue", 4, 0, 0, 255},     {"Cyan", 5, 1, 160, 198},
      {"Magenta", 6, 239, 4, 127}, {"Yellow", 7, 255, 255, 0}, {"Registration", 8, 0, 0, 0},
  };
}

namespace {

lm::ObjectGeom object(lm::ObjectKind kind, lm::Rect bbox, std::string_view shape) {
  lm::ObjectGeom o;
  o.kind = kind;
  o.bbox = bbox;
  o.shape = shape;
  return o;
}

// All three coordinate pairs fall on the point itself, so the outline has no handles there and
// turns sharply.
lm::BezierPoint corner(double x, double y) { return {x, y, x, y, x, y}; }

// A value not given stays unset, which differs from zero or left-aligned.
lm::ParaFormat para(std::optional<lm::ParagraphAlignment> alignment,
                    std::optional<double> leading = {}) {
  lm::ParaFormat p;
  p.alignment = alignment;
  p.leading = leading;
  return p;
}

}  // namespace

// A null story id leaves the frame without a story, whatever its offset.
lm::ObjectGeom text_box(lm::Rect bbox, std::optional<std::uint32_t> story_id,
                        std::uint32_t text_offset) {
  lm::ObjectGeom o = object(lm::ObjectKind::TextBox, bbox, "rectangle");
  o.story = story_id;
  o.text_offset = text_offset;
  o.columns = 1;
  return o;
}

lm::ObjectGeom text_path(lm::Rect bbox, std::optional<std::uint32_t> story_id,
                         std::uint32_t text_offset) {
  lm::ObjectGeom o = object(lm::ObjectKind::TextPath, bbox, "bezier line");
  o.story = story_id;
  o.text_offset = text_offset;
  return o;
}

// The block number and the picture data are set even when there are no bytes, so such a box still
// counts as holding a picture. The extension is stored only along with bytes.
lm::ObjectGeom picture_box(lm::Rect bbox, std::optional<std::vector<std::uint8_t>> bytes,
                           std::string_view ext) {
  lm::ObjectGeom o = object(lm::ObjectKind::PictureBox, bbox, "rectangle");
  o.picture_block = 40;
  lm::PictureData data;
  if (bytes) {
    data.bytes = std::move(bytes);
    data.ext = ext;
  }
  o.picture = data;
  return o;
}

lm::ObjectGeom empty_box(lm::Rect bbox, std::string_view shape) {
  return object(lm::ObjectKind::EmptyBox, bbox, shape);
}

lm::ObjectGeom group(lm::Rect bbox, std::string_view shape) {
  return object(lm::ObjectKind::Group, bbox, shape);
}

lm::ObjectGeom line(lm::Rect bbox) { return object(lm::ObjectKind::Line, bbox, "line"); }

lm::PageGeom page(std::vector<lm::ObjectGeom> objects, std::vector<lm::Rect> boxes,
                  bool is_master) {
  lm::PageGeom p;
  p.objects = std::move(objects);
  p.page_boxes = std::move(boxes);
  p.is_master = is_master;
  return p;
}

lm::CharFormat char_format(double size, std::uint16_t font_id, std::uint16_t colour_id, bool bold,
                           bool italic) {
  return {size, font_id, colour_id, bold, italic};
}

lm::StorySegment segment(std::string text, std::optional<lm::CharFormat> chars,
                         std::optional<lm::ParaFormat> para_format) {
  return {std::move(text), chars, para_format};
}

// The id comes first here but last in the struct, hence the swapped order.
lm::RecoveredStory story(std::uint32_t id, std::vector<lm::StorySegment> segments) {
  return {std::move(segments), id};
}

// Map of the rich layout:
//   master page: story 900 starts there (never written); story 300 starts
//     there and goes on at offset 40 on page 1 (not written either).
//   page 1 (Letter): story 100 starts in a two-column coloured box and runs
//     on to offset 40 on page 2 and offset 120 back on page 1 (rotated 180);
//     a boxless frame of story 100 at offset 500; a text path with an open
//     bezier outline starting story 200; pictures with and without bytes;
//     an oval rotated 45, a group rotated 90, lines straight and bezier, a
//     closed bezier box, a frame without a story, a colour id nobody has.
//   page 2 (Letter): more of story 100, a bmp picture, story 400 that the
//     document does not hold, a line rotated 270 with a missing colour,
//     story 500 (no segments) and story 600 (one empty segment).
//   page 3: no page box and no items.  page 4: a box and no items.
//   page 5: a picture box without bounds (its file is still taken out) and a
//     wmf picture.
lm::LayoutDocument rich_layout() {
  lm::LayoutDocument doc;
  doc.header.version.code = tarnvale::qxp::QxpVersion::kV4;
  doc.header.raw_version = 0x41;
  // The names hold markup characters, quotes, a non-ASCII letter and a control byte. The last
  // literal is split because "\x01D" would read the D as one more hex digit.
  doc.fonts = {{3, "Times"},
               {7, "Helvetica & Arial <Bold>"},
               {9, "Caf\u00e9 \"Sans\" 'Pro'"},
               {-2,
                "Zapf\x01"
                "Dingbats"}};
  doc.colours = default_swatches();
  // These two colours have no name, only an id and RGB values; objects and character formats below
  // refer to them as 12 and 40.
  doc.colours.push_back({std::nullopt, 12, 10, 20, 30});
  doc.colours.push_back({std::nullopt, 40, 200, 100, 50});

  lm::ObjectGeom master_frame = text_box({36, 36, 100, 576}, 900);
  lm::ObjectGeom master_start = text_box({120, 36, 200, 576}, 300);
  doc.pages.push_back(page({master_frame, master_start}, {{0, 0, 792, 612}}, true));

  // Page 1.
  lm::ObjectGeom start = text_box({72, 72, 360, 540}, 100);
  start.colour = 2;
  start.shade = 0.25;
  start.columns = 2;
  lm::ObjectGeom path = text_path({400, 72, 450, 300}, 200);
  // Points give x before y, unlike the rectangles. Each end moves just one of its pairs off the
  // point: (72, 450) the last pair, (300, 400) the middle one.
  path.bezier =
      std::vector<lm::BezierPoint>{{72, 450, 72, 450, 150, 400}, {300, 400, 220, 450, 300, 400}};
  path.bezier_closed = false;
  lm::ObjectGeom pict = picture_box({460, 72, 560, 172}, std::vector<std::uint8_t>{1, 2, 3, 4});
  pict.colour = 12;
  lm::ObjectGeom no_bytes = picture_box({460, 200, 560, 300});
  lm::ObjectGeom oval = empty_box({580, 72, 640, 132}, "oval");
  oval.rotation = 45;
  oval.colour = 40;
  // A shade of 0 is set on purpose beside a colour that exists; it is not the same as no shade.
  oval.shade = 0;
  lm::ObjectGeom grp = group({580, 150, 640, 250});
  grp.rotation = 90;
  lm::ObjectGeom straight = line({650, 72, 700, 272});
  straight.colour = 12;
  straight.shade = 0.5;
  straight.rotation = -30;
  lm::ObjectGeom curve = line({650, 300, 700, 400});
  curve.shape = "bezier line";
  curve.bezier = std::vector<lm::BezierPoint>{corner(300, 700), {400, 650, 350, 650, 400, 650}};
  lm::ObjectGeom blob = empty_box({700, 400, 760, 480}, "bezier box");
  // Three corners make a triangle that just fills the box: x from 400 to 480, y from 700 to 760.
  blob.bezier = std::vector<lm::BezierPoint>{corner(400, 700), corner(480, 700), corner(440, 760)};
  blob.bezier_closed = true;
  lm::ObjectGeom boxless = text_box({0, 0, 0, 0}, 100, 500);
  // The zero rectangle only satisfies the factory; the frame ends up with no bounds at all.
  boxless.bbox.reset();
  lm::ObjectGeom later = text_box({370, 320, 390, 540}, 100, 120);
  later.rotation = 180;
  // Zero columns, where `text_box` had set 1.
  later.columns = 0;
  lm::ObjectGeom orphan = text_box({20, 320, 60, 540}, 300, 40);
  lm::ObjectGeom storyless = text_box({20, 72, 60, 300}, std::nullopt);
  lm::ObjectGeom odd_colour = picture_box({700, 72, 760, 172});
  odd_colour.colour = 99;
  doc.pages.push_back(page({start, path, pict, no_bytes, oval, grp, straight, curve, blob, boxless,
                            later, orphan, storyless, odd_colour}));

  // Page 2.
  lm::ObjectGeom second = text_box({72, 72, 720, 540}, 100, 40);
  lm::ObjectGeom bmp =
      picture_box({100, 100, 200, 200}, std::vector<std::uint8_t>{'B', 'M', 0, 1}, "bmp");
  // Close to zero but not equal to it, so an exact comparison with 0 sees a rotation.
  bmp.rotation = 0.0005;
  lm::ObjectGeom missing_story = text_box({730, 72, 760, 540}, 400);
  lm::ObjectGeom down = line({10, 20, 110, 220});
  down.rotation = 270;
  down.colour = 77;
  lm::ObjectGeom empty_story = text_box({20, 300, 60, 540}, 500);
  lm::ObjectGeom blank_story = text_box({20, 20, 60, 60}, 600);
  doc.pages.push_back(page({second, bmp, missing_story, down, empty_story, blank_story}));

  doc.pages.push_back(page({}, {}));
  doc.pages.push_back(page({}));

  lm::ObjectGeom unbounded = picture_box({0, 0, 1, 1}, std::vector<std::uint8_t>{9, 9}, "pict");
  unbounded.bbox.reset();
  lm::ObjectGeom wmf =
      picture_box({300, 300, 400, 450}, std::vector<std::uint8_t>{0xD7, 0xCD}, "wmf");
  doc.pages.push_back(page({unbounded, wmf}));

  const lm::CharFormat body = char_format(12, 3, 1);
  const lm::CharFormat heading = char_format(18.5, 7, 12, true);
  const lm::CharFormat note = char_format(9.25, 9, 40, false, true);
  // Size 0, and a font id and a colour id that this document's tables do not hold.
  const lm::CharFormat odd = char_format(0, 1234, 99, true, true);
  // Counted from the left indent of 18, a first-line indent of -12 starts the line at 6, so the
  // first line hangs out to the left.
  lm::ParaFormat indented = para(lm::ParagraphAlignment::Justified, 14.4);
  indented.left_indent = 18;
  indented.right_indent = 9.5;
  indented.first_line_indent = -12;
  indented.space_before = 6;
  indented.space_after = 3;
  // The first segment has 33 characters, so the page 2 frame at offset 40 takes over 7 characters
  // into the second. The whole text is under 200 bytes in UTF-8, so the frame at offset 500 lies
  // past its end. "ends here" has no line break after it: that paragraph runs on into the next
  // segment, which carries another alignment. The two line breaks before "Last words" end it and
  // leave an empty paragraph.
  doc.stories.push_back(
      story(100, {
                     segment("Tarnvale & <friends> say \"hello\"\n", heading,
                             para(lm::ParagraphAlignment::Centre, 20)),
                     segment("Tabs\tstay; braces {kept} and back\\slash.\r\nCaf\u00e9 \u20ac 5, "
                             "\u4e2d\u6587, \U0001F600 and \uFFFD.\n",
                             body, indented),
                     segment("Ding\x01"
                             "bat\x7f"
                             " ends here",
                             note, para(lm::ParagraphAlignment::Right)),
                     segment(" and runs on", odd, para(lm::ParagraphAlignment::ForcedJustified)),
                     segment("\n\nLast words", std::nullopt, para(lm::ParagraphAlignment::Left)),
                     segment("", body),
                     segment(" 'quoted'\n", char_format(10.25, 3, 5)),
                 }));
  // Font ids in a character format are unsigned 16-bit, so font -2 is given as 65534, the same 16
  // bits.
  doc.stories.push_back(story(200, {segment("On a path", char_format(8, -2 & 0xFFFF, 3))}));
  doc.stories.push_back(story(300, {segment("Starts on the master page\n", body)}));
  doc.stories.push_back(story(500, {}));
  doc.stories.push_back(story(600, {segment("", body)}));
  doc.stories.push_back(story(900, {segment("Master only", body)}));
  return doc;
}

lm::LayoutDocument odd_layout() {
  lm::LayoutDocument doc;
  doc.header.version.code = tarnvale::qxp::QxpVersion::kV33;
  // Three ids share the name Geneva, so a table keyed by name has fewer entries than one keyed by
  // id.
  doc.fonts = {{1, "Geneva"}, {2, "Geneva"}, {3, "Chicago"}, {4, "Geneva"}};
  doc.colours = default_swatches();
  doc.colours[3].r = 10;  // a document's own green keeps the name
  doc.colours.push_back({std::nullopt, 300, 1, 2, 3});

  // This master page has no page box, and its frame enters story 1 at offset 7 rather than at the
  // start.
  doc.pages.push_back(page({text_box({10, 10, 50, 50}, 1, 7)}, {}, true));
  // The first page has no box: the document takes its size from the next.
  doc.pages.push_back(page({text_box({72, 72, 300, 300}, 1)}, {}));
  // Top lies below bottom and left beyond right: plain subtraction gives a height of -100 and a
  // width of -50.
  lm::ObjectGeom inverted = empty_box({500, 700, 400, 650});
  inverted.rotation = 12.5;
  lm::ObjectGeom huge = line({-1e7, -1e7, 1e7, 1e7});
  // The height is only 0.00001, so both edges read the same when written with three decimals.
  lm::ObjectGeom tiny = text_box({100.00004, 700.5, 100.00005, 800.25}, 1, 30);
  // Two pages side by side, the right-hand one listed first: the order of the boxes is not their
  // order from left to right.
  doc.pages.push_back(page({inverted, huge, tiny}, {{0, 612, 792, 1224}, {0, 0, 792, 612}}));
  // A Letter box centred on the origin, so half of its coordinates are negative. Its frame has the
  // same text offset, 30, as the one on the page before.
  doc.pages.push_back(page({text_box({0, 0, 10, 10}, 1, 30)}, {{-396, -306, 396, 306}}));

  // The first segment has 29 characters, so offset 30 falls one character into the second. Fonts 2
  // and 4 differ by id but not by name.
  doc.stories.push_back(story(1, {segment("Plain 3.3 text\rwith a lone CR", char_format(10, 2, 1)),
                                  segment(" and Geneva again\n", char_format(10, 4, 300))}));
  return doc;
}

std::vector<NamedLayout> rich_layouts() { return {{"rich", rich_layout()}, {"odd", odd_layout()}}; }

// Goes through the stories alone, in their stored order, so text that no page would show is
// included. Carriage returns are dropped: "\r\n" becomes "\n", and a lone one vanishes without a
// break.
std::string story_text(const lm::LayoutDocument& document) {
  std::string text;
  for (const lm::RecoveredStory& s : document.stories) {
    std::string own;
    for (const lm::StorySegment& seg : s.segments) {
      for (const char c : seg.text) {
        if (c != '\r') own += c;
      }
    }
    // Skipping empty stories keeps them from adding a blank line.
    if (own.empty()) continue;
    // Adds a break only where the text so far lacks one: "On a path" gets one before the next
    // story, while story 100 already ends in its own.
    if (!text.empty() && text.back() != '\n') text += '\n';
    text += own;
  }
  return text;
}

}  // namespace tvtest
