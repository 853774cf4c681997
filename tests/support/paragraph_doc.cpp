#include "support/paragraph_doc.h"

#include <cstdint>
#include <iterator>

namespace tvtest {
namespace {

struct Paragraph {
  const char* before;  // text up to the accented letter, or all of it
  const char* after;   // text after an "e" with acute accent; null for none
};

// Each paragraph but the last ends with a carriage return.
constexpr Paragraph kParagraphs[] = {
    {"Harbour Timetable\r", nullptr},
    {"Ferries leave the quay every hour from seven in the morning until nine at night, "
     "weather permitting.\r",
     nullptr},
    {"Tickets are sold at the caf", " by the pier.\r"},
    {"Bicycles travel free; dogs stay on a lead.\r", nullptr},
    {"Have a good crossing!", nullptr},
};

std::string paragraph_text(const Paragraph& p, const std::string& accented) {
  std::string text = p.before;
  if (p.after) text += accented + p.after;
  return text;
}

}  // namespace

DocModelV4 paragraph_doc_v4(bool big_endian) {
  DocModelV4 m;
  m.big_endian = big_endian;
  m.seed = big_endian ? 0x4D21 : 0x2B93;
  m.step = big_endian ? 0x0A17 : 0x1305;
  m.master_pages = 1;

  SetupModelV4& s = m.setup;
  s.fonts = {{3, "Helvetica", "Helvetica"}, {5, "Times", "Times-Roman"}};
  s.char_formats = {
      {5, 0x0001, 20, 1},  // the headline: Times bold
      {3, 0x0000, 10, 1},  // the body
  };
  // left indent, first-line indent, right indent, leading, space before,
  // space after, alignment (0 left, 1 centred, 2 right, 3 justified).
  s.para_formats = {
      {0, 0, 0, 24, 0, 9, 1},   // centred headline
      {0, 12, 0, 13, 0, 4, 3},  // justified, first line indented
      {0, 0, 18, 0, 0, 0, 2},   // right-aligned, right indent
      {9, 0, 0, 0, 0, 0, 0},    // left-aligned, left indent
      {0, 0, 0, 0, 8, 0, 1},    // centred, space before
  };

  // Mac OS Roman 0x8E and Windows-1252 0xE9 are both "e" with acute accent.
  const std::string accented = big_endian ? "\x8E" : "\xE9";
  StoryModelV4 story;
  story.bytes_per_block = 64;
  std::vector<RunModel> para_runs;
  std::string body;
  for (std::uint32_t i = 0; i < std::size(kParagraphs); ++i) {
    const std::string text = paragraph_text(kParagraphs[i], accented);
    para_runs.push_back({i, static_cast<std::uint32_t>(text.size())});
    if (i == 0) {
      story.runs.push_back({text, 0, 0});
    } else {
      body += text;
    }
  }
  story.runs.push_back({body, 1, 0});
  story.para_runs = para_runs;
  m.stories = {story};

  const Rect4 page = {0, 0, 792, 612};
  DocPageV4 master;
  master.head.boxes = {page};
  DocPageV4 first;
  first.head.boxes = {page};
  ObjectModelV4 box;
  box.content_type = kText;
  box.shape = kRectangle;
  box.bbox = {72, 72, 360, 540};
  first.objects.push_back(DocObjectV4{box, 0, {}});
  m.pages = {master, first};
  return m;
}

DocModelV4 split_paragraph_doc_v4(bool big_endian) {
  DocModelV4 m = paragraph_doc_v4(big_endian);
  StoryModelV4& story = m.stories.front();
  story.runs = {{"Hello world\rSecond line\rThird", 1, 0}};
  story.para_runs = std::vector<RunModel>{{1, 6}, {0, 13}, {2, 10}};
  return m;
}

std::vector<std::string> paragraph_doc_texts() {
  std::vector<std::string> texts;
  for (const Paragraph& p : kParagraphs) {
    std::string text = paragraph_text(p, "\xC3\xA9");
    if (text.back() == '\r') text.back() = '\n';
    texts.push_back(text);
  }
  return texts;
}

}  // namespace tvtest
