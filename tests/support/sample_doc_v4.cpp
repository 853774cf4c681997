/*
 * Builds one fixed document model in two byte orders. The seed, step, accented bytes and picture
 * kinds depend on the big_endian argument, while pages, geometry and formats are the same in both.
 * The setup tables, stories and pictures are filled first, then the pages in order, masters before
 * body pages. Objects name their story or picture by its index in those lists, so inserting an
 * entry ahead of others silently redirects the objects that use them.
 */
#include "support/sample_doc_v4.h"

#include <string>

#include "support/drawn_pictures.h"

namespace tvtest {
namespace {

// Sets the three values that decide an item's kind and place. The rest keep the defaults of
// ObjectModelV4, so each page block spells out just what differs.
ObjectModelV4 object(std::uint8_t content_type, std::uint8_t shape, const Rect4& bbox) {
  ObjectModelV4 o;
  o.content_type = content_type;
  o.shape = shape;
  o.bbox = bbox;
  return o;
}

// The bounds are taken as given and not worked out from the points, so both must be edited
// together. They use different orders: bbox is top, left, bottom, right, while a point is x then
// y. Bounds of {320, 40, 420, 180} therefore go with points whose x runs from 40 to 180 and y from
// 320 to 420.
BezierModel outline(const Rect4& bbox, std::vector<std::vector<PointModel>> paths) {
  BezierModel b;
  b.bbox = bbox;
  b.paths = std::move(paths);
  return b;
}

// The second and third pairs sit at equal distances on either side of the point, so all three lie
// on one straight line: point(40, 320) adds (36, 317.5) and (44, 322.5).
PointModel point(double x, double y) { return {x, y, x - 4, y - 2.5, x + 4, y + 2.5}; }

DocObjectV4 placed(ObjectModelV4 o) { return DocObjectV4{std::move(o), {}, {}}; }

// The story argument is an index into the model's stories, not an id.
DocObjectV4 with_story(ObjectModelV4 o, std::size_t story) {
  return DocObjectV4{std::move(o), story, {}};
}

DocObjectV4 with_picture(ObjectModelV4 o, std::size_t picture) {
  return DocObjectV4{std::move(o), {}, picture};
}

}  // namespace

DocModelV4 sample_doc_v4(bool big_endian) {
  const bool mac = big_endian;
  DocModelV4 m;
  m.big_endian = big_endian;
  m.seed = mac ? 0xF384 : 0x1D2B;
  m.step = mac ? 0x281B : 0x0457;
  // Must match the number of master pages pushed before the first body page below.
  m.master_pages = 2;

  SetupModelV4& s = m.setup;
  s.fonts = {{3, "Helvetica", "Helvetica"}, {5, "Times", "Times-Roman"}};
  s.colours = {
      {2, 4, 2, 0, 0x8000, 0x0000, 0x0000},  // "Red" made darker
      {2, 4, 9, 0, 0x0000, 0x8000, 0xFFFF},  // a colour of the document's own
  };
  // The leading 3 and 5 are ids from the font table above, not positions in it, and the closing 9
  // is the id of the document's own colour.
  s.char_formats = {
      {3, 0x0000, 12, 1},
      {5, 0x0001, 18, 2},
      {3, 0x0203, 9.5, 9},  // bold and italic; the high byte does not count
  };
  s.para_formats = {
      {0, 0, 0, 14, 0, 0, 0},
      {18, -9, 4.5, 0, 6, 3, 3},
      {0, 0, 0, 12.5, 0, 2, 9},  // an alignment the format does not define
  };
  s.tab_stops.stop_counts = {2, 0, 1};
  s.owner_entries = {true, false, true};
  s.owner_slack = 12;
  s.templates = 2;

  // Each character takes one byte in either code page, so the story lengths, and with them the
  // text offsets of the threaded frames, agree in both documents.
  const std::string cafe = mac ? "Caf\x8E" : "Caf\xE9";
  const std::string apostrophe = mac ? "\xD5" : "\x92";
  // The two numbers after each text are indexes into char_formats and para_formats. Both tables
  // have three entries, so 0 to 2 is the valid range.
  m.stories = {
      {{{"Folio ", 0, 0}, {"12\r", 1, 0}}},
      {{{"The harbour at dawn.\r", 1, 1},
        {"Boats leave the quay one by one while the " + cafe + " opens", 0, 0},
        {" its shutters; the baker" + apostrophe + "s van is late again.\r", 2, 0},
        {std::string(180, 'x') + "\rThe tide turns at noon.", 0, 2}},
       100},
      {{{"Along the path", 0, 0}}},
      {{{"Curved words", 2, 1}}},
      {{{"Last page.\r", 1, 0}}},
  };
  const PictureKind scene = mac ? PictureKind::kPictV2 : PictureKind::kBmp;
  const PictureKind drawing = mac ? PictureKind::kPictV2 : PictureKind::kWmf;
  // Positions matter here: the logo on master A takes entry 4, and the clipped box on body page 2
  // takes entry 2, the kind that is not drawn.
  m.pictures = {drawn_picture(scene, 120, 80, 30),
                drawn_picture(drawing, 100, 60, 70),
                {PictureKind::kOther, 252},
                drawn_picture(scene, 90, 90, 60),
                drawn_picture(drawing, 64, 64, 32)};

  const Rect4 page = {0, 0, 792, 612};
  // Master A: a spread of two page rectangles.
  {
    DocPageV4 p;
    // The second rectangle starts at 612, the right edge of the first, so the two pages of the
    // spread touch without a gap.
    p.head.boxes = {page, {0, 612, 792, 1224}};
    ObjectModelV4 folio = object(kText, kRectangle, {740, 36, 760, 200});
    folio.columns = 1;
    p.objects.push_back(with_story(folio, 0));
    ObjectModelV4 rule = object(kNone, kLine, {730, 36, 731, 576});
    rule.colour = 2;
    rule.rotation = 1.5;
    p.objects.push_back(placed(rule));
    ObjectModelV4 logo = object(kPicture, kRoundedRectangle, {20, 500, 60, 590});
    logo.picture_word = 5;
    p.objects.push_back(with_picture(logo, 4));
    m.pages.push_back(p);
  }
  // Master B.
  {
    DocPageV4 p;
    p.head.boxes = {page};
    ObjectModelV4 frame = object(kPicture, kRectangle, {36, 36, 236, 336});
    frame.picture_word = 1;  // no content id: no data record either
    p.objects.push_back(placed(frame));
    ObjectModelV4 oval = object(kNone, kOval, {300, 100, 400, 250});
    oval.no_colour = true;
    p.objects.push_back(placed(oval));
    m.pages.push_back(p);
  }
  // Body page 1.
  {
    DocPageV4 p;
    p.head.boxes = {page};
    ObjectModelV4 first = object(kText, kRectangle, {36, 36, 300, 576});
    first.columns = 3;
    first.gradient = true;
    first.colour = 9;
    first.tail_record = ByteVec(11, 0x99);
    p.objects.push_back(with_story(first, 1));
    // The box stays empty because a bezier item carries its bounds in the outline.
    ObjectModelV4 blob = object(kNone, kBezierBox, {});
    // The second path has two points, both inside the triangle of the first, so the item has more
    // than one path to write and read back.
    blob.outline = outline({320, 40, 420, 180}, {{point(40, 320), point(180, 320), point(110, 420)},
                                                 {point(90, 360), point(120, 380)}});
    blob.gradient = true;
    blob.colour = 4;
    p.objects.push_back(placed(blob));
    // Text content on a line shape is what makes this a text path.
    ObjectModelV4 path = object(kText, kLine, {450, 36, 452, 400});
    path.rotation = -30;
    p.objects.push_back(with_story(path, 2));
    ObjectModelV4 group = object(kGroup, kRectangle, {320, 40, 452, 400});
    group.members = 3;
    group.no_colour = true;
    p.objects.push_back(placed(group));
    ObjectModelV4 photo = object(kPicture, kRectangle, {480, 36, 700, 300});
    photo.picture_word = 0x00000101;
    photo.rotation = 12.25;
    p.objects.push_back(with_picture(photo, 0));
    // Top and bottom are both 710, which gives a box of zero height.
    ObjectModelV4 ortho = object(kNone, kOrthogonalLine, {710, 36, 710, 576});
    ortho.no_colour = true;
    p.objects.push_back(placed(ortho));
    m.pages.push_back(p);
  }
  // Body page 2: the second and third frames of story 1.
  {
    DocPageV4 p;
    p.head.boxes = {page};
    ObjectModelV4 second = object(kText, kRoundedRectangle, {36, 36, 200, 300});
    // The first three runs of story 1 take 21 + 52 + 46 = 119 bytes, so offset 120 falls on the
    // second of the 180 x characters, in the middle of a run.
    second.text_offset = 120;
    second.columns = 2;
    p.objects.push_back(with_story(second, 1));
    ObjectModelV4 third = object(kText, kBezierBox, {});
    third.outline =
        outline({36, 320, 200, 576}, {{point(320, 36), point(576, 36), point(448, 200)}});
    // 119 bytes, 180 x characters and a carriage return make 300, so this frame opens exactly at
    // "The tide turns". Rewording an earlier run moves that point.
    third.text_offset = 300;
    third.rotation = 90;
    p.objects.push_back(with_story(third, 1));
    ObjectModelV4 wave = object(kNone, kBezierLine, {});
    wave.outline =
        outline({220, 36, 260, 576}, {{point(36, 240), point(300, 220), point(576, 260)}});
    p.objects.push_back(placed(wave));
    ObjectModelV4 curve = object(kText, kBezierLine, {});
    curve.outline = outline({280, 36, 330, 500}, {{point(36, 330), point(500, 280)}});
    curve.tail_record = ByteVec(3, 0x98);
    p.objects.push_back(with_story(curve, 3));
    ObjectModelV4 cutout = object(kPicture, kBezierBox, {});
    cutout.outline =
        outline({350, 36, 500, 250}, {{point(36, 350), point(250, 350), point(140, 500)}});
    cutout.picture_word = 7;
    p.objects.push_back(with_picture(cutout, 1));
    ObjectModelV4 concave = object(kNone, kConcaveRectangle, {520, 36, 600, 200});
    concave.rotation = -45.5;
    concave.gradient = true;
    p.objects.push_back(placed(concave));
    ObjectModelV4 bevel = object(kNone, kBeveledRectangle, {520, 220, 600, 380});
    bevel.colour = 7;
    p.objects.push_back(placed(bevel));
    ObjectModelV4 clipped = object(kPicture, kRectangle, {620, 36, 760, 300});
    clipped.clip = outline({620, 36, 760, 300}, {{point(36, 620), point(300, 760)}});
    clipped.picture_word = 1;
    clipped.gradient = true;
    p.objects.push_back(with_picture(clipped, 2));
    m.pages.push_back(p);
  }
  // Body page 3.
  {
    DocPageV4 p;
    p.head.boxes = {page};
    ObjectModelV4 last = object(kText, kRectangle, {36, 36, 120, 576});
    last.no_tail_word = 7;
    p.objects.push_back(with_story(last, 4));
    ObjectModelV4 photo = object(kPicture, kOval, {140, 36, 400, 300});
    photo.picture_word = 2;
    photo.no_colour = true;
    p.objects.push_back(with_picture(photo, 3));
    ObjectModelV4 empty = object(kNone, kRectangle, {420, 36, 500, 576});
    empty.colour = 0;
    p.objects.push_back(placed(empty));
    m.pages.push_back(p);
  }
  return m;
}

}  // namespace tvtest
