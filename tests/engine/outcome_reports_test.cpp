/*
 * Builds the reports for documents that could not be turned into content (malformed, unsupported,
 * modern and 5.0) and compares them with the expected values. A test passes sample input to one
 * report builder, then checks the status, the version and the exact note and limitation texts, so
 * a change of wording in a builder has to be made here too. Most tests also pass the result
 * through one shared helper for the counts and lists that must stay empty. The tests share only
 * constant text and can run in any order.
 */
#include "engine/outcome_reports.h"

#include <gtest/gtest.h>

#include "engine/outcome_reports.h"  // twice: the include guard holds

namespace tarnvale {
namespace {

// Most expected notes are joined with this sentence at the end; the malformed case spells it out
// instead, so that one whole note can be read in a single place.
const std::string kClosing = "Your original file is exactly as it was — nothing has been changed.";

// Every outcome report has zero counts and empty lists.
void expect_empty_frame(const FileReport& r, const std::filesystem::path& input) {
  EXPECT_EQ(r.input_path, input);
  // Eight counts are checked through one sum, so a failure shows the total but not which count was
  // set.
  EXPECT_EQ(r.pages_recovered + r.stories_recovered + r.characters_recovered +
                r.text_boxes_recovered + r.picture_boxes_recovered + r.lines_recovered +
                r.linked_images_found + r.linked_images_missing,
            0u);
  EXPECT_TRUE(r.pages.empty());
  EXPECT_TRUE(r.fonts_noted.empty());
  EXPECT_TRUE(r.color_profiles_noted.empty());
  EXPECT_TRUE(r.outputs.empty());
}

TEST(OutcomeReports, Malformed) {
  // The second argument is a full sentence that must appear unchanged between the apology and the
  // closing sentence of the note.
  const FileReport r =
      malformed_report("in/x.qxd", "File is too short to identify as supported QuarkXPress data.");
  expect_empty_frame(r, "in/x.qxd");
  EXPECT_EQ(r.status, FileStatus::hostile_or_malformed);
  // No version at all is a different result from an empty one, which the unsupported report keeps
  // as a set value.
  EXPECT_EQ(r.version, std::nullopt);
  EXPECT_EQ(r.integrity_note,
            "Sorry — I can't open this one. File is too short to identify as supported "
            "QuarkXPress data. Your original file is exactly as it was — nothing has been "
            "changed.");
  EXPECT_EQ(r.limitations,
            (std::vector<std::string>{"The source file was not modified.",
                                      "Malformed, truncated, encrypted, or password-protected "
                                      "files are not repaired by this scaffold."}));
}

TEST(OutcomeReports, UnsupportedKeepsAnEmptyVersionAndOneNote) {
  const FileReport empty = unsupported_report("a", "");
  const FileReport unknown = unsupported_report("a", "unknown");
  expect_empty_frame(empty, "a");
  EXPECT_EQ(empty.status, FileStatus::unsupported_version);
  EXPECT_EQ(empty.version, "");
  EXPECT_EQ(unknown.version, "unknown");
  EXPECT_EQ(empty.integrity_note,
            "Sorry — I can't open this file yet. This tool currently understands QuarkXPress 3.1 "
            "to 4.1 fully, can identify QuarkXPress 5 documents, and identifies QuarkXPress "
            "6-2019 documents. " +
                kClosing);
  // The note does not mention the version, so an empty and an unknown label must give the same
  // text.
  EXPECT_EQ(unknown.integrity_note, empty.integrity_note);
  EXPECT_EQ(empty.limitations,
            (std::vector<std::string>{
                "The source file was not modified.",
                "QuarkXPress 6, 7 and 8 use a different container that this build does not "
                "decode yet; they are detected and reported, never guessed."}));
}

TEST(OutcomeReports, Modern) {
  // The label "2018" has to turn up in three places: the version field, the note and the second
  // limitation.
  const FileReport r = modern_report("b.qxd", "2018");
  expect_empty_frame(r, "b.qxd");
  EXPECT_EQ(r.status, FileStatus::identified_not_yet_recoverable);
  EXPECT_EQ(r.version, "2018");
  EXPECT_EQ(r.integrity_note,
            "Good news first: this is a genuine QuarkXPress 2018 document and it looks intact — "
            "the signature and version check out, so your work is still in there. QuarkXPress 6 "
            "and later use a different internal format (a multi-layout container) from the "
            "3.1-4.1 documents this build decodes, so rather than guess at your content, it stops "
            "here honestly. Support for this generation is on the roadmap. " +
                kClosing);
  EXPECT_EQ(r.limitations,
            (std::vector<std::string>{
                "The source file was not modified — it was only ever read.",
                "QuarkXPress 2018 documents are identified precisely (real version reported) but "
                "their multi-layout container is not decoded by this build.",
                "No content was extracted and none was invented — no fake output."}));
}

// Only a word whose low byte names a release is reported as precise.
TEST(OutcomeReports, ModernSaysWhetherTheVersionIsExact) {
  // Starts with a space because a product name and release are put in front, as in "QuarkXPress 9"
  // + precise.
  const std::string precise =
      " documents are identified precisely (real version reported) but their multi-layout "
      "container is not decoded by this build.";
  const std::string family =
      "QuarkXPress 6-or-newer documents are identified, but not their exact version, and their "
      "multi-layout container is not decoded by this build.";
  struct Case {
    std::uint16_t word;
    std::string limitation;
  };
  // The high byte must not matter: 0x0043 gives 6 and 0x2046 gives 9. Low bytes 0x47 to 0x49 lie
  // between those for 9 and 10 and name no release, so they fall back to the family sentence.
  const Case cases[] = {
      {0x0043, "QuarkXPress 6" + precise},
      {0x2046, "QuarkXPress 9" + precise},
      {0x2047, family},
      {0x0048, family},
      {0x2049, family},
      {0x004A, "QuarkXPress 10" + precise},
      {0x204F, "QuarkXPress 2019" + precise},
  };
  for (const Case& c : cases) {
    // Hexadecimal makes the trace match the table: the second row shows as 2046, not 8262.
    SCOPED_TRACE(testing::Message() << std::hex << c.word);
    // The word reaches the report only as the text made by label(), so that text alone must tell
    // an exact release from the family.
    const FileReport r =
        modern_report("m.qxp", qxp::QxpVersion::label(qxp::QxpVersion::kV6OrNewer, c.word));
    // Stops the test here, because reading element 1 of a shorter list would be out of range.
    ASSERT_EQ(r.limitations.size(), 3u);
    EXPECT_EQ(r.limitations[1], c.limitation);
  }
}

// The fields of the reader's QuarkXPress 5 identification that the report uses.
struct V5Identification {
  // report_v5 is handed this local type directly, so it depends on these member names; renaming
  // one here or there breaks the build.
  qxp::QxpHeader header;
  std::vector<std::string> notes;
  // Without a value the note leaves out the whole sentence about the version stamp.
  std::optional<std::string> app_version;
  // Chooses between "read its internal structure" and the phrase about damage.
  bool chains_readable = false;
};

TEST(OutcomeReports, V5StructurePhraseAndStamp) {
  struct Case {
    const char* name;
    bool readable;
    std::optional<std::string> stamp;
    std::string opening;
  };
  const std::string good =
      "Good news — I could confirm this is a genuine QuarkXPress 5.0 document and ";
  // Each opening stops at "QuarkXPress 5.0", the subject of the sentence that the check below
  // continues with " scrambles". A stamp that has its own brackets is still wrapped in another
  // pair, giving "(5.0r2 (Mac))".
  const Case cases[] = {
      {"readable, no stamp", true, std::nullopt,
       good + "read its internal structure. QuarkXPress 5.0"},
      {"readable with stamp", true, "5.0r2 (Mac)",
       good + "read its internal structure. I could read its version stamp (5.0r2 (Mac)). "
              "QuarkXPress 5.0"},
      {"damaged", false, std::nullopt,
       good + "see it is a QuarkXPress document (though its internal structure looks damaged). "
              "QuarkXPress 5.0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    V5Identification doc;
    doc.header.version = qxp::version_from_word(0x42);
    doc.header.raw_version = 0x42;
    doc.notes = {"First note.", "Second note."};
    doc.app_version = c.stamp;
    doc.chains_readable = c.readable;
    const FileReport r = report_v5("c.qxd", doc);
    expect_empty_frame(r, "c.qxd");
    EXPECT_EQ(r.status, FileStatus::identified_v5_stream_obfuscated);
    EXPECT_EQ(r.version, "5.0");
    EXPECT_EQ(r.integrity_note,
              c.opening +
                  " scrambles (obfuscates) the part of the file that holds the words and the page "
                  "layout, and this build does not unscramble that yet — so rather than guess, I "
                  "haven't reported any text or layout for it. " +
                  kClosing);
    // The reader's notes follow the fixed first sentence, unchanged and in their order.
    EXPECT_EQ(r.limitations,
              (std::vector<std::string>{"The source file was not modified — it was only ever read.",
                                        "First note.", "Second note."}));
  }
}

}  // namespace
}  // namespace tarnvale
