/*
 * Produces the sample documents as byte vectors held in memory. Each entry pairs a file name with
 * the result of a model passed through the matching writer: the 4.x models come from shared
 * builders, the 3.x newsletter is built here for either byte order, and the version 5 and 8
 * samples are small files made from a few fields. The damaged sample needs two writes, since the
 * place to cut is known only after a complete one.
 */
#include "support/samples.h"

#include <algorithm>
#include <string_view>
#include <utility>

#include "support/doc_v3.h"
#include "support/doc_v4.h"
#include "support/drawn_pictures.h"
#include "support/facing_docs.h"
#include "support/qxp_file.h"
#include "support/sample_doc_v4.h"
#include "support/v5_files.h"

namespace tvtest {
namespace {

// Copies the bytes without converting them, so the code-page escapes in the literals reach the
// story unchanged.
ByteVec raw_bytes(std::string_view text) { return ByteVec(text.begin(), text.end()); }

ObjectModelV3 object_v3(KindV3 kind, std::uint8_t shape, const Rect4& bbox) {
  ObjectModelV3 o;
  o.kind = kind;
  o.shape = shape;
  o.bbox = bbox;
  return o;
}

// A two-page newsletter: a master page with a folio, a story threaded from
// the first page to the second, a rotated picture box with a picture, a
// rule, and a group. 3.1 has no empty boxes, so only 3.3 gets one.
DocModelV3 newsletter_v3(std::uint16_t version_word, bool big_endian) {
  // 0x3F marks 3.3; the other word used here, 0x3E, marks 3.1.
  const bool v33 = version_word == 0x3F;
  DocModelV3 d;
  d.big_endian = big_endian;
  d.version_word = version_word;
  d.seed = big_endian ? 0x2C61 : 0xFF80;
  d.step = big_endian ? 0x0035 : 0x0101;
  d.fonts = {{3, "Helvetica", "Helvetica"}, {5, "Palatino", "Palatino-Roman"}};
  d.colours = {{40, 0x0000, 0x4000, 0x8000, "Harbour Blue"}};
  d.char_formats = {{3, 0x0001, 18, 1}, {5, 0x0000, 10, 40}, {5, 0x0002, 10, 1}};
  d.master_pages = 1;

  PageModelV3 master;
  ObjectModelV3 folio = object_v3(KindV3::kTextBox, kShapeRectangle, {750, 36, 770, 200});
  // An index into d.stories, where the main story is 0 and the folio 1; the list at the end must
  // keep that order.
  folio.story = 1;
  master.objects.push_back(folio);

  PageModelV3 first;
  ObjectModelV3 headline = object_v3(KindV3::kTextBox, kShapeRectangle, {36, 36, 400, 300});
  headline.story = 0;
  headline.columns = 2;
  first.objects.push_back(headline);
  ObjectModelV3 photo = object_v3(KindV3::kPictureBox, kShapeRectangle, {36, 320, 250, 576});
  photo.picture = 0;
  photo.rotation = 7.5;
  first.objects.push_back(photo);
  ObjectModelV3 rule = object_v3(KindV3::kLine, kShapeOrthogonalLine, {420, 36, 420, 576});
  rule.colour = 40;
  first.objects.push_back(rule);
  ObjectModelV3 group = object_v3(KindV3::kGroup, kShapeRectangle, {36, 36, 420, 576});
  group.members = 2;
  group.no_colour = true;
  first.objects.push_back(group);

  PageModelV3 second;
  ObjectModelV3 continued = object_v3(KindV3::kTextBox, kShapeRectangle, {36, 36, 500, 576});
  continued.story = 0;
  // Offset 40 is 27 bytes past the 13-byte headline, which lands on the "v" of "leaves". With 32
  // bytes per block it also lies in the story's second block, so the frame starts neither at a
  // word nor at a block.
  continued.text_offset = 40;
  second.objects.push_back(continued);
  if (v33) {
    ObjectModelV3 tint = object_v3(KindV3::kEmptyBox, kShapeOval, {520, 36, 700, 300});
    tint.colour = 40;
    tint.rotation = -20;
    second.objects.push_back(tint);
  }
  d.pages = {master, first, second};

  // Mac OS Roman 0x8E and Windows-1252 0xE9 are both "é".
  const std::string_view cafe = big_endian ? "caf\x8E" : "caf\xE9";
  StoryModel main_story;
  main_story.text = raw_bytes("Harbour News\rThe ferry to the island leaves at nine; the ");
  const ByteVec rest = raw_bytes(std::string(cafe) + " on the quay opens an hour before.");
  main_story.text.insert(main_story.text.end(), rest.begin(), rest.end());
  main_story.bytes_per_block = 32;
  // Each run is a format index and a length. The 13 covers "Harbour News" and its carriage return,
  // and the second length is computed, so the runs still add up to the text size when the later
  // words change.
  main_story.char_runs = {{0, 13}, {1, static_cast<std::uint32_t>(main_story.text.size() - 13)}};
  StoryModel folio_story;
  // Byte 0xA5 is a bullet in Mac OS Roman but a yen sign in Windows-1252. It suits the 3.3 sample,
  // which is written big-endian.
  folio_story.text = raw_bytes(v33 ? "Harbour News \xA5 Spring" : "Harbour News, Spring");
  folio_story.char_runs = {{2, static_cast<std::uint32_t>(folio_story.text.size())}};
  d.stories = {main_story, folio_story};
  d.pictures = {drawn_picture(big_endian ? PictureKind::kPictV2 : PictureKind::kBmp, 100, 70, 70)};
  return d;
}

// The Mac sample with its record stream cut inside the second body page and
// one story's data damaged: what comes before the damage is recovered, the
// rest is reported, not guessed.
ByteVec damaged_v4() {
  DocModelV4 m = sample_doc_v4(true);
  const WrittenDocV4 whole = write_doc_v4(m);
  // Pages count from 0 with the two masters first, so [3][3] is the fourth object of the second
  // body page, the curved text path. The map must come from the uncut model, and adding 60 puts
  // the cut past the start of that object.
  m.stream_cut = whole.map.object_start[3][3] + 60;
  // Story 2 is the text on the straight path of the first body page, which lies before the cut, so
  // the two kinds of damage stay apart.
  m.stories[2].damaged = true;
  return write_doc_v4(m).file;
}

ByteVec v5_sample() {
  V5FileModel m;
  // The explicit length of 16 keeps the zero byte after the 15 characters; built from the literal
  // alone, the string would stop before it.
  m.texts = {{kV5FreeOffset, std::string("QuarkXPress 5.0\0", 16)}};
  return v5_file(m);
}

// Consists of the header blocks alone, with no records or stories after them.
ByteVec v8_sample() {
  HeaderModel h;
  h.big_endian = true;
  h.version_word = 0x2045;
  return header_blocks(h);
}

}  // namespace

std::vector<SampleFile> sample_files() {
  std::vector<SampleFile> out = {
      {"mac-4x-threaded.qxd", write_doc_v4(sample_doc_v4(true)).file},
      {"windows-4x-spreads.qxd", write_doc_v4(facing_doc_v4(false)).file},
      {"windows-4x-pictures.qxd", write_doc_v4(sample_doc_v4(false)).file},
      {"mac-3.3.qxd", write_doc_v3(newsletter_v3(0x3F, true)).bytes},
      {"windows-3.1.qxd", write_doc_v3(newsletter_v3(0x3E, false)).bytes},
      {"version-5.qxd", v5_sample()},
      {"version-8.qxp", v8_sample()},
      {"damaged-4x.qxd", damaged_v4()},
  };
  // Sorting here lets the list above stand in any order while callers still get name order.
  std::sort(out.begin(), out.end(),
            [](const SampleFile& a, const SampleFile& b) { return a.name < b.name; });
  return out;
}

}  // namespace tvtest
