/*
 * Checks how the engine's argument list for a run phase is read from the product manifest.
 * parse_manifest_args reads the two lists out of a JSON text, and args_template_for picks one by
 * phase, from the compiled-in manifest or from a text passed to it. Failures come back as results
 * that carry a sentence, and the tests pin its wording.
 */
#include "desktop/manifest.h"

#include <gtest/gtest.h>

#include "desktop/manifest.h"  // twice: the include guard holds
#include "engine/cli.h"
#include "engine/temp_folder.h"

namespace tarnvale_gui {
namespace {

using Args = std::vector<std::string>;

TEST(ProductManifest, CompiledInTextIsTheWebFile) {
  const std::string file = tvtest::read_file(std::filesystem::path(TARNVALE_SOURCE_DIR) / "web" /
                                             "product-manifest.json");
  // Without this check, two empty texts would pass as equal.
  ASSERT_FALSE(file.empty());
  EXPECT_EQ(product_manifest_text(), file);
}

TEST(ProductManifest, PreviewIsExportWithPreviewFlagAndBothParseOnceFilled) {
  const auto preview = args_template_for("preview");
  const auto exporting = args_template_for("export");
  ASSERT_TRUE(preview.ok());
  ASSERT_TRUE(exporting.ok());
  const Args export_args = {"--input",  "{input}",      "--report",
                            "{report}", "--export-dir", "{exportDir}"};
  EXPECT_EQ(exporting.value(), export_args);
  Args with_flag = export_args;
  with_flag.push_back("--preview");
  EXPECT_EQ(preview.value(), with_flag);

  // The loop walks over addresses so that its last check can tell by identity which of the two
  // lists it is on.
  for (const Args* list : {&preview.value(), &exporting.value()}) {
    Args filled = *list;
    // Each placeholder follows its flag, so the values sit at 1, 3 and 5. The preview flag at 6
    // stays as it is.
    filled[1] = "in.qxd";
    filled[3] = "r.json";
    filled[5] = "out";
    const auto cli = tarnvale::parse_args_from(filled);
    ASSERT_TRUE(cli.ok()) << cli.error();
    EXPECT_EQ(cli->input, "in.qxd");
    EXPECT_EQ(cli->report, "r.json");
    EXPECT_EQ(cli->export_dir, "out");
    EXPECT_EQ(cli->preview, list == &preview.value());
  }
}

TEST(ProductManifest, OtherKeysAreSkippedButMustBeJson) {
  // A repeated key does no harm inside a value that is skipped, and the argsTemplates nested under
  // "y" is not taken for the real one. An empty list is a valid template.
  const auto parsed = parse_manifest_args(
      R"( {"x": [{"preview": 1, "preview": 2}], "argsTemplates": {"export": ["e"],
          "other": {"export": 5}, "preview": []}, "y": {"argsTemplates": 3}} )"
      "\r\n\t");
  ASSERT_TRUE(parsed.ok()) << parsed.error();
  EXPECT_EQ(parsed->export_args, Args{"e"});
  EXPECT_TRUE(parsed->preview_args.empty());
}

TEST(ProductManifest, MalformedManifestIsReportedWhateverThePhase) {
  struct Case {
    const char* name;
    const char* text;
    const char* fault;  // a piece of the reader's description
  };
  // The keys that are read are held to a stricter rule than skipped ones: a repeat is a fault both
  // at the top level and inside argsTemplates.
  const Case cases[] = {
      {"not JSON", "{argsTemplates}", ""},
      {"text after the document", R"({"argsTemplates": {"preview": [], "export": []}} x)", ""},
      {"no argsTemplates", R"({"templates": {}})", "missing field `argsTemplates`"},
      {"no export list", R"({"argsTemplates": {"preview": []}})", "missing field `export`"},
      {"argsTemplates twice",
       R"({"argsTemplates": {"preview": [], "export": []}, "argsTemplates": {"preview": [], "export": []}})",
       "duplicate field `argsTemplates`"},
      {"preview twice", R"({"argsTemplates": {"preview": [], "export": [], "preview": []}})",
       "duplicate field `preview`"},
      {"argsTemplates a list", R"({"argsTemplates": []})", "expected struct ArgsTemplates"},
      {"a number in a list", R"({"argsTemplates": {"preview": ["a", 3], "export": []}})",
       "integer `3`, expected a string"},
      {"an array document", R"([{"argsTemplates": {"preview": [], "export": []}}])",
       "expected struct ManifestArgs"},
      {"ill-formed UTF-8 in a skipped key", "{\"a\": \"\xC3\", \"argsTemplates\": {}}", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // "bogus" would be an error by itself, so getting the manifest's sentence for it shows that
    // the manifest is parsed before the phase is looked at.
    for (const char* phase : {"preview", "bogus"}) {
      const auto result = args_template_for(c.text, phase);
      ASSERT_FALSE(result.ok());
      const std::string& sentence = result.error().sentence;
      EXPECT_EQ(sentence.rfind("internal: product manifest is malformed: ", 0), 0u) << sentence;
      EXPECT_NE(sentence.find(c.fault), std::string::npos) << sentence;
    }
  }
}

TEST(ProductManifest, PhaseIsExactAndQuotedWhenUnknown) {
  struct Case {
    const char* phase;
    const char* sentence;
  };
  // The phase is quoted with escapes: a quote, a backslash and a newline each come out as a
  // backslash and a character, which keeps the sentence on one line.
  const Case cases[] = {
      {"Export", "internal: unknown run phase \"Export\""},
      {"preview ", "internal: unknown run phase \"preview \""},
      {"", "internal: unknown run phase \"\""},
      {"a\"b\\c\n", "internal: unknown run phase \"a\\\"b\\\\c\\n\""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.phase);
    const auto result = args_template_for(c.phase);
    ASSERT_FALSE(result.ok());
    EXPECT_EQ(result.error().sentence, c.sentence);
  }
}

}  // namespace
}  // namespace tarnvale_gui
