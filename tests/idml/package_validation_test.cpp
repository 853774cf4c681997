// Whole packages built from rich layouts and facing-pages documents, checked
// by outside tools: every part against the IDML schema with jing, the archive
// with unzip and Python's zipfile, and every reference inside the package.

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "idml/package.h"
#include "package_view.h"
#include "qxp/layout/parse_layout.h"
#include "support/facing_docs.h"
#include "support/real_docs.h"
#include "support/rich_layout.h"
#include "support/tools.h"

namespace tarnvale::idml {
namespace {

namespace fs = std::filesystem;

// Root of the schema files; the names that schema_for returns are relative to it.
const fs::path kSchemaDir = tvtest::idml_schema_dir();

// The rich layouts, and facing-pages documents as the reader gives them.
std::vector<tvtest::NamedLayout> layouts() {
  std::vector<tvtest::NamedLayout> out = tvtest::rich_layouts();
  const auto facing_v4 =
      qxp::layout::parse_layout(tvtest::write_doc_v4(tvtest::facing_doc_v4(true)).file);
  const auto facing_v3 =
      qxp::layout::parse_layout(tvtest::write_doc_v3(tvtest::facing_doc_v3(false)).bytes);
  // A plain EXPECT, since GoogleTest's fatal assertions need a function that returns void. A
  // document that fails to parse is reported here and left out, and the tests go on with the other
  // layouts.
  EXPECT_TRUE(facing_v4.ok() && facing_v3.ok());
  if (facing_v4.ok()) out.push_back({"facing-4x", *facing_v4});
  if (facing_v3.ok()) out.push_back({"facing-3.3", *facing_v3});
  return out;
}

// The schema of a part, by its entry name.
std::string schema_for(const std::string& name) {
  if (name == "designmap.xml") return "designmap.rng";
  // With position 0, rfind matches only at the start, so this is a prefix test. All spreads share
  // one schema, and so do all stories.
  if (name.rfind("Spreads/", 0) == 0) return "Spreads/Spread.rng";
  if (name.rfind("Stories/", 0) == 0) return "Stories/Story.rng";
  // Cutting four characters assumes a name that ends in .xml. The mimetype entry would turn into
  // mime.rng, so callers must skip it.
  return name.substr(0, name.size() - 4) + ".rng";  // Resources/Fonts.xml, XML/Tags.xml, ...
}

TEST(PackageValidation, EveryPartMatchesTheIdmlSchema) {
  // A missing tool or schema fails the test rather than skipping it, so the check cannot drop out
  // unnoticed.
  ASSERT_TRUE(tvtest::have_program("jing")) << "jing is needed (Debian package jing)";
  ASSERT_TRUE(fs::exists(kSchemaDir / "designmap.rng")) << "no schema in " << kSchemaDir;
  for (const tvtest::NamedLayout& layout : layouts()) {
    SCOPED_TRACE(layout.name);
    const auto view = tvtest::view_package(layout.document);
    ASSERT_TRUE(view);
    const fs::path dir = fs::path(TARNVALE_TEST_TMP) / "idml-schema" / layout.name;
    tvtest::fresh_dir(dir);
    // Files are grouped because jing takes one schema and then any number of documents, which
    // saves a run per file. The groups come to nine: the design map, the spreads, the stories,
    // four parts under Resources and two under XML.
    std::map<std::string, std::vector<std::string>> by_schema;
    for (const auto& [name, text] : view->parts) {
      if (name == "mimetype") continue;
      tvtest::write_file(dir / name, text);
      by_schema[schema_for(name)].push_back((dir / name).string());
    }
    // Every kind of part is there to be checked.
    EXPECT_EQ(by_schema.size(), 9u);
    for (const auto& [schema, files] : by_schema) {
      SCOPED_TRACE(schema);
      std::string command = "jing " + tvtest::shell_quote((kSchemaDir / schema).string());
      for (const std::string& file : files) command += " " + tvtest::shell_quote(file);
      const tvtest::CommandResult result = tvtest::run_command(command);
      EXPECT_EQ(result.exit_code, 0) << result.output;
      EXPECT_EQ(result.output.find(": error:"), std::string::npos) << result.output;
    }
  }
}

TEST(PackageValidation, ZipToolsReadThePackageWithoutWarnings) {
  ASSERT_TRUE(tvtest::have_program("unzip")) << "unzip is needed (Debian package unzip)";
  ASSERT_TRUE(tvtest::have_program("python3")) << "python3 is needed";
  for (const tvtest::NamedLayout& layout : layouts()) {
    SCOPED_TRACE(layout.name);
    const auto view = tvtest::view_package(layout.document);
    ASSERT_TRUE(view);
    const fs::path file = fs::path(TARNVALE_TEST_TMP) / "idml-zip" / (layout.name + ".idml");
    tvtest::fresh_dir(file.parent_path() / layout.name);
    tvtest::write_file(file, view->bytes);

    // With -t, unzip unpacks each entry without writing it out and compares its CRC, so the
    // contents are checked as well as the directory.
    const tvtest::CommandResult unzip =
        tvtest::run_command("unzip -t " + tvtest::shell_quote(file.string()));
    EXPECT_EQ(unzip.exit_code, 0) << unzip.output;
    EXPECT_NE(unzip.output.find("No errors detected"), std::string::npos) << unzip.output;
    EXPECT_EQ(unzip.output.find("warning"), std::string::npos) << unzip.output;
    for (const std::string& name : view->names) {
      // The space after the name ends the match, so an entry that only begins like this one does
      // not count.
      EXPECT_NE(unzip.output.find("testing: " + name + " "), std::string::npos) << name;
    }

    // The option -W error turns a Python warning into an exception, which ends the run with a
    // non-zero exit code.
    const tvtest::CommandResult python =
        tvtest::run_command("python3 -W error -m zipfile -t " + tvtest::shell_quote(file.string()));
    EXPECT_EQ(python.exit_code, 0) << python.output;
    // zipfile reports a corrupted member on a line of its own before this one, so the whole output
    // is compared, not just searched.
    EXPECT_EQ(python.output, "Done testing\n");

    // unzip -l lists the same names in the same order.
    const tvtest::CommandResult listing =
        tvtest::run_command("unzip -Z1 " + tvtest::shell_quote(file.string()));
    std::string names;
    for (const std::string& name : view->names) names += name + "\n";
    EXPECT_EQ(listing.output, names);
  }
}

// One opening or empty tag of a part. The part's entry name is kept for the messages and to single
// out the src attributes of the design map.
struct Element {
  std::string part;
  std::string name;
  std::map<std::string, std::string> attributes;
  std::string text;  // the text up to the next tag
};

// Finds tags by regular expression, not with an XML parser. A tag matches only when its attributes
// are double-quoted with no space around the equals sign. Closing tags and the XML declaration are
// passed over, because a letter must follow the opening bracket. Values are kept as written, with
// entities not decoded.
std::vector<Element> elements_of(const std::string& part, const std::string& xml) {
  static const std::regex tag(R"(<([A-Za-z][\w:]*)((?:\s+[\w:]+="[^"]*")*)\s*/?>([^<]*))");
  static const std::regex attribute(R"(([\w:]+)="([^"]*)\")");
  std::vector<Element> out;
  for (auto it = std::sregex_iterator(xml.begin(), xml.end(), tag); it != std::sregex_iterator();
       ++it) {
    Element e{part, (*it)[1], {}, (*it)[3]};
    // This copy must outlive the inner loop: the regex iterator keeps iterators into the string,
    // so a temporary would leave them dangling.
    const std::string attrs = (*it)[2];
    for (auto a = std::sregex_iterator(attrs.begin(), attrs.end(), attribute);
         a != std::sregex_iterator(); ++a) {
      e.attributes[(*a)[1]] = (*a)[2];
    }
    out.push_back(std::move(e));
  }
  return out;
}

TEST(PackageValidation, EveryReferenceResolvesInsideThePackage) {
  for (const tvtest::NamedLayout& layout : layouts()) {
    SCOPED_TRACE(layout.name);
    const auto view = tvtest::view_package(layout.document);
    ASSERT_TRUE(view);
    std::vector<Element> elements;
    for (const auto& [name, text] : view->parts) {
      if (name == "mimetype") continue;
      const auto found = elements_of(name, text);
      elements.insert(elements.end(), found.begin(), found.end());
    }

    // The first pass gathers every Self and font name before anything is looked up, since a
    // reference may point to an element in a later part.
    std::set<std::string> selves;
    std::set<std::string> font_names;
    for (const Element& e : elements) {
      const auto self = e.attributes.find("Self");
      if (self != e.attributes.end()) {
        EXPECT_TRUE(selves.insert(self->second).second) << "Self used twice: " << self->second;
      }
      if (e.name == "FontFamily") font_names.insert(e.attributes.at("Name"));
    }

    // Parts named by the design map. Each is checked below to exist and to be named once, so the
    // size plus two, for mimetype and designmap.xml, equals the number of parts only if none is
    // left out.
    std::set<std::string> sources;
    // The counts guard against a pass that comes from finding nothing to check.
    std::size_t frames = 0, threaded = 0, colours = 0, fonts = 0, links = 0;
    for (const Element& e : elements) {
      for (const char* key :
           {"ParentStory", "PreviousTextFrame", "NextTextFrame", "FillColor", "StrokeColor",
            "AppliedParagraphStyle", "AppliedCharacterStyle", "MarkupTag"}) {
        const auto ref = e.attributes.find(key);
        // The value n is taken as no reference, so it is neither looked up nor counted.
        if (ref == e.attributes.end() || ref->second == "n") continue;
        EXPECT_EQ(selves.count(ref->second), 1u)
            << e.part << ": " << key << "=\"" << ref->second << "\" names nothing";
        if (std::string(key) == "ParentStory") ++frames;
        if (std::string(key) == "NextTextFrame") ++threaded;
        if (std::string(key).find("Color") != std::string::npos) ++colours;
      }
      // A font is referred to by the element's text and matches a FontFamily by its Name, so it
      // needs a check apart from the Self values.
      if (e.name == "AppliedFont") {
        ++fonts;
        EXPECT_EQ(font_names.count(e.text), 1u) << "font " << e.text;
      }
      if (e.name == "Link") {
        ++links;
        const std::string uri = e.attributes.at("LinkResourceURI");
        // Fatal, because the lookup below cuts off these five characters: file:My doc-img3.bmp has
        // to leave My doc-img3.bmp, the name of an extracted image.
        ASSERT_EQ(uri.rfind("file:", 0), 0u);
        bool found = false;
        for (const ExtractedImage& image : view->images) found |= image.file_name == uri.substr(5);
        EXPECT_TRUE(found) << uri;
      }
      if (e.part == "designmap.xml" && e.attributes.count("src")) {
        const std::string src = e.attributes.at("src");
        EXPECT_EQ(view->parts.count(src), 1u) << "designmap names " << src;
        EXPECT_TRUE(sources.insert(src).second) << src << " twice";
      }
    }
    // Every part but the two at the top is listed in the design map.
    EXPECT_EQ(sources.size() + 2, view->parts.size());
    // The layouts do hold references of every kind.
    EXPECT_GT(frames, 0u);
    // These hold for each layout on its own, so a layout added to the list needs threaded frames,
    // colours and fonts to pass.
    EXPECT_GT(threaded, 0u);
    EXPECT_GT(colours, 0u);
    EXPECT_GT(fonts, 0u);
    if (layout.name == "rich") {
      EXPECT_EQ(links, 3u);
    }
  }
}

}  // namespace
}  // namespace tarnvale::idml
