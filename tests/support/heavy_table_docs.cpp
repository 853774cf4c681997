/*
 * Builds models with one table stretched to a size the caller picks, and hands them to the
 * document writers. Runs are kept one character long where the number of lookups matters, and each
 * run's format points at the last table entry, the farthest for a search from the front. Ids are
 * narrowed to 16 bits, which limits how large the tables can grow before ids repeat.
 */
#include "support/heavy_table_docs.h"

#include <cstdio>
#include <string>

#include "support/doc_v3.h"
#include "support/doc_v4.h"

namespace tvtest {

ByteVec many_fonts_doc(bool big_endian, std::size_t fonts, std::size_t runs) {
  DocModelV3 d;
  d.big_endian = big_endian;
  d.version_word = 0x3F;
  d.fonts.clear();
  for (std::size_t i = 1; i <= fonts; ++i) {
    char name[16];
    std::snprintf(name, sizeof name, "F%05zu", i);
    // The cast to a signed 16-bit id keeps ids positive up to 32767 fonts.
    d.fonts.push_back({static_cast<std::int16_t>(i), name, ""});
  }
  d.char_formats = {{static_cast<std::uint16_t>(fonts), 0x0001, 12, 1}};
  PageModelV3 page;
  ObjectModelV3 text;
  text.kind = KindV3::kTextBox;
  text.story = 0;
  page.objects.push_back(text);
  d.pages = {page};
  StoryModel story;
  story.text.assign(runs, 'x');
  // Each run is format 0 for one character, so the run count has to equal the text length.
  story.char_runs.assign(runs, RunModel{0, 1});
  d.stories = {story};
  return write_doc_v3(d).bytes;
}

ByteVec many_colours_doc(bool big_endian, std::size_t colours, std::size_t runs) {
  DocModelV4 m;
  m.big_endian = big_endian;
  for (std::size_t i = 0; i < colours; ++i) {
    // Ids start at 100 and stay distinct up to 65436 colours, where the last one is 65535.
    m.setup.colours.push_back(
        {2, 4, static_cast<std::uint16_t>(100 + i), 0, 0x1000, 0x2000, 0x3000});
  }
  m.setup.fonts = {{3, "Helvetica", "Helvetica"}};
  // The id of the last colour pushed above: 3 colours have the ids 100 to 102, and this is 102. It
  // needs at least one colour.
  m.setup.char_formats = {{3, 0, 12, static_cast<std::uint16_t>(100 + colours - 1)}};
  m.setup.para_formats = {{}};
  DocPageV4 page;
  page.head.boxes = {{0, 0, 792, 612}};
  ObjectModelV4 frame;
  frame.content_type = kText;
  frame.shape = kRectangle;
  frame.bbox = {36, 36, 700, 576};
  page.objects.push_back(DocObjectV4{frame, 0, {}});
  m.pages = {page};
  StoryModelV4 story;
  story.runs.assign(runs, StoryRunModelV4{"x", 0, 0});
  m.stories = {story};
  return write_doc_v4(m).file;
}

WrittenDocV3 many_paragraphs_doc(bool big_endian, std::size_t paragraphs) {
  DocModelV3 d;
  d.big_endian = big_endian;
  d.version_word = 0x3F;
  d.fonts = {{7, std::string(255, '"'), ""}};
  d.char_formats = {{7, 0x0003, 12, 1}};
  PageModelV3 page;
  ObjectModelV3 text;
  text.kind = KindV3::kTextBox;
  text.story = 0;
  page.objects.push_back(text);
  d.pages = {page};
  StoryModel story;
  story.text.assign(paragraphs, '\r');
  // One run spans all the returns, so the output grows with the paragraphs and not with the runs.
  story.char_runs = {{0, static_cast<std::uint32_t>(paragraphs)}};
  d.stories = {story};
  return write_doc_v3(d);
}

ByteVec many_pictures_doc(bool big_endian, std::size_t pictures) {
  DocModelV3 d;
  d.big_endian = big_endian;
  d.version_word = 0x3F;
  PageModelV3 page;
  for (std::size_t i = 0; i < pictures; ++i) {
    ObjectModelV3 box;
    box.kind = KindV3::kPictureBox;
    // Box i and picture i are added in the same pass, so this index names the picture pushed just
    // below.
    box.picture = i;
    page.objects.push_back(box);
    d.pictures.push_back({big_endian ? PictureKind::kPictV1 : PictureKind::kWmf, 100});
  }
  d.pages = {page};
  return write_doc_v3(d).bytes;
}

}  // namespace tvtest
