/*
 * Composes the report's wording from counts and flags that were settled earlier; nothing here
 * reads the document or touches the disk. `layout_limitations` starts from a fixed list and
 * appends what applies to this document. `layout_integrity_note` gets one sentence about the IDML
 * from `idml_sentence` and sets it inside one of four messages, chosen by whether something was
 * recovered and, if not, by the cause. Both expect outputs without a write error, since
 * `recover_layout` sends that case to `layout_write_failure_note` instead.
 */
#include "engine/layout_sentences.h"

#include <cstdint>
#include <string_view>

#include "engine/outcome_reports.h"

namespace tarnvale {
namespace {

constexpr std::string_view kScanLimitation =
    "The page records were damaged, so this text was recovered by a conservative scan; which "
    "box it belonged to could not be determined.";

// Only 1 takes the singular, so a count of 0 reads "0 stories".
std::string plural_story(std::uint64_t n) { return n == 1 ? "story" : "stories"; }

// Needs a non-empty list, because it quotes the first entry; the caller checks that. For stories 4
// and 7 it reads "leaves out 2 stories (from story 4 on): they would have made...". The limit
// quoted is the factor times the file size plus the fixed floor, so it is above the factor alone:
// a 1,000-byte document has 64,000 + 1,048,576 = 1,112,576 bytes.
std::string idml_left_out_note(const std::vector<std::uint32_t>& left_out, std::size_t limit) {
  const bool one = left_out.size() == 1;
  return "The IDML package leaves out " + std::to_string(left_out.size()) + " " +
         plural_story(left_out.size()) + " (from story " + std::to_string(left_out.front()) +
         " on): " + (one ? "it" : "they") + " would have made the package's stories larger than " +
         std::to_string(limit) + " bytes, over " + std::to_string(kIdmlStoryFactor) +
         " times the document's size, which only a damaged or crafted document needs. " +
         (one ? "Its" : "Their") + " text is still in the plain-text and RTF exports.";
}

// One item a sentence; a long sentence is wrapped in parentheses.
std::vector<std::string> base_limitations() {
  // Nothing here depends on the document, so each report of a successful run opens with the same
  // items. The parentheses also turn a forgotten comma between two of them into a compile error,
  // where bare literals side by side would silently join into one item.
  return {
      std::string(kSourceOnlyRead),
      ("This build recovers page sizes, text/picture/line box geometry, box-to-story text flow, "
       "fonts, and colour swatches from QuarkXPress v3.1-v4.1 documents (Mac- and "
       "Windows-authored), exported as plain text, as a styled RTF file, and as an IDML package "
       "for Adobe InDesign."),
      ("Per-character bold/italic/size/colour runs and paragraph formatting (alignment, leading, "
       "indents, spacing) are applied in the IDML, and the character runs and paragraph alignment "
       "in the RTF, where the document's format tables identify them; anything not positively "
       "decoded is left out rather than guessed."),
      ("Rotated boxes are placed with a rotation item transform, and bezier shapes export their "
       "real curve outline when it decodes cleanly (otherwise their bounding box, noted)."),
      ("Multi-box stories are exported as threaded text frames so text reflows across the linked "
       "boxes in InDesign."),
      ("The IDML output is structurally valid; opening it in InDesign is the final check and needs "
       "a machine with InDesign."),
  };
}

// The order of the tests carries the meaning: each later sentence relies on the earlier cases
// having been ruled out. It starts from the files really written, then asks whether this was a
// preview, and only then looks for the reason an export has no package.
std::string idml_sentence(const LayoutSummary& summary, const LayoutOutputs& outputs, bool preview,
                          EmptyCause cause) {
  if (outputs.wrote_idml()) {
    if (summary.recovered()) {
      return "The layout has been rebuilt as an IDML file you can open in Adobe InDesign.";
    }
    // Empty pages say nothing of the pages the document had, unless its
    // reading went through to the end.
    return std::string(
               "The page sizes have still been written to an IDML file you can open in Adobe "
               "InDesign; its pages are empty, because ") +
           (cause == EmptyCause::kNoNote ? "the document's were."
                                         : "nothing on them could be recovered.");
  }
  // Comes before the reasons below because a preview never writes a package, so its absence needs
  // no further explanation. Pictures are the only files a preview writes, hence the choice by
  // their count.
  if (preview) {
    return outputs.pictures_written > 0
               ? "This is the preview: the embedded picture(s) were saved so you can see them, "
                 "but no IDML, RTF or text file has been written yet."
               : "This is the preview, so no files have been written yet — no IDML, RTF or text "
                 "file.";
  }
  if (outputs.over_zip_limits) {
    return "No IDML file was written: the package would have exceeded what a ZIP archive can "
           "hold (65,535 parts or 4 GiB), which only a damaged or crafted document needs. The "
           "text is still in the plain-text and RTF exports.";
  }
  // With pages present, no preview and no write error, a package was attempted and declined for a
  // reason other than the archive limits.
  if (summary.pages > 0) {
    return "No IDML file was written: this document's page records did not give a page size, "
           "which an IDML needs.";
  }
  // What remains is a document without any non-master page, for which `write_into` does not try to
  // build a package.
  return "No IDML file was written: no page geometry survived in this document, so there was no "
         "layout to rebuild. What is listed above is what could be recovered.";
}

}  // namespace

// The base list is a fresh copy on each call, so appending to it does not affect another report.
std::vector<std::string> layout_limitations(const LayoutSummary& summary,
                                            const LayoutOutputs& outputs,
                                            const std::vector<std::string>& notes) {
  std::vector<std::string> limitations = base_limitations();
  // The two picture counts have different sources: `count_items` counts the boxes whose item has a
  // picture in the model, while pictures_written counts files that reached the folder. They need
  // not agree, so neither should be derived from the other.
  if (summary.picture_boxes > 0) {
    limitations.push_back(
        std::to_string(summary.pictures_found) + " of " + std::to_string(summary.picture_boxes) +
        " picture box(es) carry embedded image data; " + std::to_string(outputs.pictures_written) +
        " image(s) were extracted to real files next to the IDML and linked into their picture "
        "boxes. Any picture whose payload could not be faithfully identified is catalogued as "
        "present-but-not-extracted, never guessed or mislabelled.");
  }
  if (summary.rotated > 0) {
    limitations.push_back(std::to_string(summary.rotated) +
                          " object(s) are rotated in the original layout; their rotation is "
                          "applied in the IDML via an item transform so they open rotated in "
                          "InDesign.");
  }
  if (summary.scanned) limitations.emplace_back(kScanLimitation);
  // The reader's notes go in word for word; this is where damage is told when the integrity note
  // speaks of a recovery.
  for (const auto& note : notes) limitations.push_back(note);
  // The check also protects `idml_left_out_note`, which reads the first entry of the list.
  if (!outputs.stories_left_out.empty()) {
    limitations.push_back(idml_left_out_note(outputs.stories_left_out, outputs.story_limit));
  }
  return limitations;
}

// Reads the label and the sizes of the font and colour lists, so the caller must not move them out
// of the summary beforehand.
std::string layout_integrity_note(const LayoutSummary& summary, const LayoutOutputs& outputs,
                                  bool preview, EmptyCause cause) {
  const std::string idml = idml_sentence(summary, outputs, preview, cause);
  // A recovery outranks the cause: a damaged document that still gave something gets this message,
  // and `cause` plays no part in it.
  if (summary.recovered()) {
    return "Recovered " + std::to_string(summary.pages) +
           " page(s) with their layout geometry from your QuarkXPress " + summary.label +
           " document: " + std::to_string(summary.text_boxes) + " text box(es), " +
           std::to_string(summary.picture_boxes) + " picture box(es), and " +
           std::to_string(summary.lines) + " line(s), plus " + std::to_string(summary.stories) +
           " text " + plural_story(summary.stories) + " (" + std::to_string(summary.characters) +
           " characters), " + std::to_string(summary.fonts.size()) + " font(s), and " +
           std::to_string(summary.colours.size()) + " colour swatch(es). " + idml + " " +
           std::string(kOriginalUnchanged);
  }
  // From here on nothing was recovered. The page count is still quoted, since page sizes may have
  // been read even when no box or text was.
  if (cause == EmptyCause::kDamaged) {
    return "Sorry — this QuarkXPress " + summary.label +
           " document is damaged, and no boxes or text could be recovered from it (" +
           std::to_string(summary.pages) + " page(s) could be read). " + idml + " " +
           std::string(kOriginalUnchanged);
  }
  if (cause == EmptyCause::kUndecoded) {
    return "Sorry — I could open this QuarkXPress " + summary.label +
           " document and read its setup and page geometry (" + std::to_string(summary.pages) +
           " page(s)), but no boxes or text could be recovered from it: it holds an item of a "
           "kind this build cannot decode yet, and nothing after that item was read. " +
           idml + " " + std::string(kOriginalUnchanged);
  }
  // Reached by elimination, for `kNoNote`. A new `EmptyCause` value without a branch of its own
  // above would also end here and be reported as good news.
  return "Good news — I could open this QuarkXPress " + summary.label +
         " document and read its setup and page geometry (" + std::to_string(summary.pages) +
         " page(s)), but its pages don't contain any boxes or text to recover. " + idml + " " +
         std::string(kOriginalUnchanged);
}

// Quotes the system's own text for the error, so a full disk reads as something like "No space
// left on device".
std::string layout_write_failure_note(const std::error_code& ec) {
  return "Sorry — I read your document fine, but I couldn't save the recovered files to disk (" +
         ec.message() + "). " + std::string(kOriginalUnchanged);
}

}  // namespace tarnvale
