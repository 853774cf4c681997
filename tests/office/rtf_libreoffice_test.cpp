// RTF documents read back by LibreOffice Writer (headless, converted to plain
// text or flat ODF) give back the story text and the fonts of its runs. Slow: a
// separate executable, label "office".

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "idml/story.h"
#include "qxp/layout/parse_layout.h"
#include "rtf/rtf_writer.h"
#include "support/doc_v4.h"
#include "support/paragraph_doc.h"
#include "support/rich_layout.h"
#include "support/samples.h"
#include "support/tools.h"

namespace tarnvale::rtf {
namespace {

namespace fs = std::filesystem;
namespace lm = qxp::layout;

// What Writer's text export gives for a story text: carriage returns are not
// written to RTF at all, and Writer keeps no C0 control character other than
// TAB and the paragraph end, however it is written; each paragraph ends with
// a line feed, the last one included.
std::string as_writer_text(const lm::LayoutDocument& doc) {
  std::string text;
  for (const char c : tvtest::story_text(doc)) {
    if (static_cast<unsigned char>(c) < 0x20 && c != '\t' && c != '\n') continue;
    text += c;
  }
  if (!text.empty() && text.back() != '\n') text += '\n';
  return text;
}

lm::LayoutDocument unicode_layout() {
  lm::LayoutDocument doc;
  doc.fonts = {{1, "Times New Roman"}};
  doc.colours = tvtest::default_swatches();
  lm::ParaFormat centred;
  centred.alignment = lm::ParagraphAlignment::Centre;
  doc.stories.push_back(tvtest::story(
      1,
      {tvtest::segment(
           "\xc3\x85ngstr\xc3\xb6m \xe2\x80\x94 \xe2\x80\x9cquoted\xe2\x80\x9d \xe2\x82\xac 12\n",
           tvtest::char_format(11, 1, 2, true), centred),
       tvtest::segment("12pt digits right after a control word: 24\\fs48 {not a group}\n",
                       tvtest::char_format(12, 1, 1)),
       tvtest::segment(
           "\xce\xa9\xe2\x89\x88\xe7\x8c\xab \xf0\x9d\x84\x9e \xf0\x9f\x98\x80\tend")}));
  return doc;
}

// Stories that end inside a paragraph, empty stories between and after them,
// and a story that ends its own paragraph.
lm::LayoutDocument stories_apart_layout() {
  lm::LayoutDocument doc;
  lm::ParaFormat centred;
  centred.alignment = lm::ParagraphAlignment::Centre;
  doc.stories.push_back(tvtest::story(1, {tvtest::segment("Harbour News \xe2\x80\xa2 Spring")}));
  doc.stories.push_back(tvtest::story(2, {tvtest::segment("Harbour News\nThe ferry")}));
  doc.stories.push_back(tvtest::story(3, {}));
  doc.stories.push_back(tvtest::story(4, {tvtest::segment("", std::nullopt, centred)}));
  doc.stories.push_back(tvtest::story(5, {tvtest::segment("Ends its paragraph\n")}));
  doc.stories.push_back(tvtest::story(6, {tvtest::segment("Last", std::nullopt, centred)}));
  doc.stories.push_back(tvtest::story(7, {tvtest::segment("")}));
  return doc;
}

// Converts `rtf` with Writer into `format` and gives the converted file's
// text; empty (with a test failure) when Writer wrote nothing.
std::string writer_converts(const std::string& name, const std::string& rtf,
                            const std::string& format, const std::string& extension) {
  const fs::path dir = fs::path(TARNVALE_TEST_TMP) / "rtf-writer";
  fs::create_directories(dir);
  const fs::path rtf_file = dir / (name + ".rtf");
  tvtest::write_file(rtf_file, rtf);
  const fs::path profile = dir / ("profile-" + name);
  const fs::path out = dir / ("out-" + name);
  fs::remove_all(out);
  const tvtest::CommandResult run = tvtest::run_command(
      "soffice -env:UserInstallation=" + tvtest::shell_quote("file://" + profile.string()) +
      " --headless --norestore --convert-to " + format + " --outdir " +
      tvtest::shell_quote(out.string()) + " " + tvtest::shell_quote(rtf_file.string()));
  const fs::path converted = out / (name + "." + extension);
  EXPECT_TRUE(fs::exists(converted)) << run.output;
  return tvtest::read_file(converted);
}

TEST(RtfInWriter, GivesBackTheStoryText) {
  ASSERT_TRUE(tvtest::have_program("soffice"))
      << "soffice is needed (Debian package libreoffice-writer-nogui)";
  std::vector<tvtest::NamedLayout> layouts = tvtest::rich_layouts();
  layouts.push_back({"unicode", unicode_layout()});
  layouts.push_back({"stories-apart", stories_apart_layout()});
  // The samples as the reader gives them.
  for (const tvtest::SampleFile& sample : tvtest::sample_files()) {
    auto document = qxp::layout::parse_layout(sample.bytes);
    if (document && build_rtf(*document)) layouts.push_back({sample.name, std::move(*document)});
  }
  for (const tvtest::NamedLayout& layout : layouts) {
    SCOPED_TRACE(layout.name);
    const std::optional<std::string> rtf = build_rtf(layout.document);
    ASSERT_TRUE(rtf);
    std::string text = writer_converts(layout.name, *rtf, "txt:Text", "txt");
    const std::string bom = "\xef\xbb\xbf";
    if (text.rfind(bom, 0) == 0) text.erase(0, bom.size());
    EXPECT_EQ(text, as_writer_text(layout.document));
    // The folio and the main story of the 3.3 sample are two paragraphs.
    if (layout.name == "mac-3.3.qxd") {
      EXPECT_NE(text.find("Harbour News \xe2\x80\xa2 Spring\nHarbour News\n"), std::string::npos)
          << text;
    }
  }
}

// The value of `attribute` in the first element of `xml` that begins with
// `head`, or empty.
std::string attribute_of(const std::string& xml, const std::string& head,
                         const std::string& attribute) {
  const std::size_t at = xml.find(head);
  if (at == std::string::npos) return {};
  const std::size_t end = xml.find('>', at);
  const std::size_t value = xml.find(attribute + "=\"", at);
  if (value == std::string::npos || value > end) return {};
  const std::size_t from = value + attribute.size() + 2;
  return xml.substr(from, xml.find('"', from) - from);
}

// The font family Writer gives the run whose whole text is `text`, from a
// flat ODF text document.
std::string font_of_run(const std::string& fodt, const std::string& text) {
  const std::size_t run = fodt.find(">" + text + "</text:");
  if (run == std::string::npos) return "<no run " + text + ">";
  const std::size_t open = fodt.rfind("text:style-name=\"", run);
  const std::size_t from = open + 17;
  const std::string style = fodt.substr(from, fodt.find('"', from) - from);
  const std::string face =
      attribute_of(fodt.substr(fodt.find("<style:style style:name=\"" + style + "\"")),
                   "<style:text-properties", "style:font-name");
  std::string family =
      attribute_of(fodt, "<style:font-face style:name=\"" + face + "\"", "svg:font-family");
  const std::string apos = "&apos;";
  if (family.rfind(apos, 0) == 0)
    family = family.substr(apos.size(), family.size() - 2 * apos.size());
  return family;
}

// The alignment Writer gives the paragraph that holds `text`, from a flat
// ODF text document: the fo:text-align of its automatic style, "" when the
// style sets none.
std::string alignment_of_paragraph(const std::string& fodt, const std::string& text) {
  const std::size_t at = fodt.find(text);
  if (at == std::string::npos) return "<no paragraph " + text + ">";
  const std::size_t open = fodt.rfind("<text:p ", at);
  if (open == std::string::npos) return "<no paragraph " + text + ">";
  const std::string style = attribute_of(fodt.substr(open), "<text:p ", "text:style-name");
  const std::size_t defined = fodt.find("<style:style style:name=\"" + style + "\"");
  if (defined == std::string::npos) return "";
  const std::string definition =
      fodt.substr(defined, fodt.find("</style:style>", defined) - defined);
  return attribute_of(definition, "<style:paragraph-properties", "fo:text-align");
}

// The paragraph document, whose alignment changes from paragraph to
// paragraph inside one character run: Writer gives each paragraph the
// alignment of its own.
TEST(RtfInWriter, EachParagraphKeepsItsAlignment) {
  ASSERT_TRUE(tvtest::have_program("soffice"))
      << "soffice is needed (Debian package libreoffice-writer-nogui)";
  const auto doc =
      qxp::layout::parse_layout(tvtest::write_doc_v4(tvtest::paragraph_doc_v4(true)).file);
  ASSERT_TRUE(doc.ok());
  const std::optional<std::string> rtf = build_rtf(*doc);
  ASSERT_TRUE(rtf);
  const std::string fodt = writer_converts("paragraphs", *rtf, "fodt", "fodt");
  const std::vector<std::pair<std::string, std::string>> paragraphs = {
      {"Harbour Timetable", "center"},        {"Ferries leave the quay", "justify"},
      {"Tickets are sold at the caf", "end"}, {"Bicycles travel free", "start"},
      {"Have a good crossing!", "center"},
  };
  for (const auto& [text, alignment] : paragraphs) {
    EXPECT_EQ(alignment_of_paragraph(fodt, text), alignment) << text;
  }

  // A paragraph with no alignment of its own, after a centred one and after
  // a centred story, is left-aligned.
  lm::ParaFormat centred;
  centred.alignment = lm::ParagraphAlignment::Centre;
  lm::LayoutDocument plain;
  plain.stories.push_back(tvtest::story(
      1,
      {tvtest::segment("Centred line\n", std::nullopt, centred), tvtest::segment("Plain line")}));
  plain.stories.push_back(
      tvtest::story(2, {tvtest::segment("Centred story", std::nullopt, centred)}));
  plain.stories.push_back(tvtest::story(3, {tvtest::segment("Plain story")}));
  const std::string plain_fodt =
      writer_converts("plain-paragraphs", *build_rtf(plain), "fodt", "fodt");
  EXPECT_EQ(alignment_of_paragraph(plain_fodt, "Centred line"), "center");
  EXPECT_EQ(alignment_of_paragraph(plain_fodt, "Centred story"), "center");
  for (const char* text : {"Plain line", "Plain story"}) {
    const std::string alignment = alignment_of_paragraph(plain_fodt, text);
    EXPECT_TRUE(alignment == "" || alignment == "start") << text << ": " << alignment;
  }
}

// Paragraph formats that change inside paragraphs: each paragraph keeps
// the alignment at its first character, the one its IDML range has.
TEST(RtfInWriter, ParagraphsKeepTheAlignmentTheyStartWith) {
  ASSERT_TRUE(tvtest::have_program("soffice"))
      << "soffice is needed (Debian package libreoffice-writer-nogui)";
  const auto doc =
      qxp::layout::parse_layout(tvtest::write_doc_v4(tvtest::split_paragraph_doc_v4(true)).file);
  ASSERT_TRUE(doc.ok());
  const std::string fodt = writer_converts("split-paragraphs", *build_rtf(*doc), "fodt", "fodt");
  const std::string story = idml::story_xml(doc->stories.front(), *doc);
  const std::vector<std::pair<std::string, std::string>> paragraphs = {
      {"Hello world", "justify"}, {"Second line", "center"}, {"Third", "end"}};
  const char* const justifications[] = {"LeftJustified", "CenterAlign", "RightAlign"};
  std::size_t at = 0;
  for (std::size_t i = 0; i < paragraphs.size(); ++i) {
    EXPECT_EQ(alignment_of_paragraph(fodt, paragraphs[i].first), paragraphs[i].second)
        << paragraphs[i].first;
    at = story.find("<ParagraphStyleRange", at);
    ASSERT_NE(at, std::string::npos);
    const std::size_t end = story.find('>', at);
    EXPECT_NE(story.substr(at, end - at).find(justifications[i]), std::string::npos)
        << paragraphs[i].first;
    at = end;
  }
}

// A ";" inside a font name would end its table entry early and control
// characters would reach the reader; characters outside ASCII go in as
// Windows-1252 bytes, and those it does not hold are left out. What is left
// of each name must be the font of its own runs, in table order.
TEST(RtfInWriter, FontNamesKeepTheirRuns) {
  ASSERT_TRUE(tvtest::have_program("soffice"))
      << "soffice is needed (Debian package libreoffice-writer-nogui)";
  lm::LayoutDocument doc;
  doc.fonts = {{1, "Semi;colon"},
               {2, "Bell\x07 Tab\t Esc\x1b"},
               {3, ";Lead"},
               {4, "Caf\xc3\xa9 Noir"},
               {5, "\xc5\x92uvre \xe2\x80\x93 \xe2\x80\x9cSans\xe2\x80\x9d"},
               {6, "\xce\xa9mega"},
               {7, "Last"}};
  const std::vector<std::pair<std::string, std::string>> runs = {
      {"one", "Semicolon"},
      {"two", "Bell Tab Esc"},
      {"three", "Lead"},
      {"four", "Caf\xc3\xa9 Noir"},
      {"five", "\xc5\x92uvre \xe2\x80\x93 \xe2\x80\x9cSans\xe2\x80\x9d"},
      {"six", "mega"},
      {"seven", "Last"}};
  std::vector<lm::StorySegment> segments;
  for (std::size_t i = 0; i < runs.size(); ++i) {
    segments.push_back(
        tvtest::segment(runs[i].first + (i + 1 < runs.size() ? "\n" : ""),
                        tvtest::char_format(12, static_cast<std::uint16_t>(i + 1), 0)));
  }
  doc.stories.push_back(tvtest::story(1, std::move(segments)));
  const std::optional<std::string> rtf = build_rtf(doc);
  ASSERT_TRUE(rtf);
  const std::string fodt = writer_converts("font-names", *rtf, "fodt", "fodt");
  for (const auto& [text, font] : runs) EXPECT_EQ(font_of_run(fodt, text), font) << text;
}

}  // namespace
}  // namespace tarnvale::rtf
