// RTF documents read back by LibreOffice Writer (headless, converted to plain
// text) give back the story text. Slow: a separate executable, label "office".

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "rtf/rtf_writer.h"
#include "support/rich_layout.h"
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

TEST(RtfInWriter, GivesBackTheStoryText) {
  ASSERT_TRUE(tvtest::have_program("soffice"))
      << "soffice is needed (Debian package libreoffice-writer-nogui)";
  std::vector<tvtest::NamedLayout> layouts = tvtest::rich_layouts();
  layouts.push_back({"unicode", unicode_layout()});
  const fs::path dir = fs::path(TARNVALE_TEST_TMP) / "rtf-writer";
  tvtest::fresh_dir(dir);
  for (const tvtest::NamedLayout& layout : layouts) {
    SCOPED_TRACE(layout.name);
    const std::optional<std::string> rtf = build_rtf(layout.document);
    ASSERT_TRUE(rtf);
    const fs::path rtf_file = dir / (layout.name + ".rtf");
    tvtest::write_file(rtf_file, *rtf);
    // A profile of its own per call, so runs never share or wait on one.
    const fs::path profile = dir / ("profile-" + layout.name);
    const fs::path out = dir / ("out-" + layout.name);
    const tvtest::CommandResult run = tvtest::run_command(
        "soffice -env:UserInstallation=" + tvtest::shell_quote("file://" + profile.string()) +
        " --headless --norestore --convert-to txt:Text --outdir " +
        tvtest::shell_quote(out.string()) + " " + tvtest::shell_quote(rtf_file.string()));
    // The exit code says nothing; the converted file does.
    const fs::path text_file = out / (layout.name + ".txt");
    ASSERT_TRUE(fs::exists(text_file)) << run.output;
    std::string text = tvtest::read_file(text_file);
    const std::string bom = "\xef\xbb\xbf";
    if (text.rfind(bom, 0) == 0) text.erase(0, bom.size());
    EXPECT_EQ(text, as_writer_text(layout.document));
  }
}

}  // namespace
}  // namespace tarnvale::rtf
