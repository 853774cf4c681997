/*
 * Turns a parsed layout document into files in a new export folder and a report of what was
 * recovered. Data runs one way: story texts, page summaries and tallies are taken from the
 * document, then the text, RTF, pictures and IDML package are written, then the report is put
 * together from what was kept. The order matters, because the file bytes are released before the
 * outputs are built and the document is moved into the package. A failed write ends the run with
 * an error report that lists the files already written; a declined package only changes the
 * report's wording.
 */
#include "layout_path.h"

#include <cmath>
#include <optional>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

#include "idml/package.h"
#include "outcome_reports.h"
#include "output_writes.h"
#include "qxp/fallback_scan.h"
#include "qxp/layout/page_boxes.h"
#include "rtf/rtf_writer.h"
#include "utf8_text.h"

namespace tarnvale {
namespace {

using qxp::layout::LayoutDocument;
using qxp::layout::ObjectKind;
using qxp::layout::PageGeom;

// The story parts of the IDML package may take 64 times the document's size
// and 1 MiB more. A part spends a few hundred bytes on every paragraph and
// every run; even a catalogue of short, busily formatted lines needs under
// thirty times its file, while a crafted story of nothing but paragraph ends
// set in a font with a long name needs two thousand.
constexpr std::size_t kIdmlStoryFactor = 64;
// Keeps the limit from being tight for small documents, where fixed costs outweigh the text.
constexpr std::size_t kIdmlStoryFloor = std::size_t{1} << 20;

// Reported only when the fallback scan ran and found text.
constexpr std::string_view kScanLimitation =
    "The page records were damaged, so this text was recovered by a conservative scan; which "
    "box it belonged to could not be determined.";

// Tallies over the pages that are not masters. pictures_found grows only together with
// picture_boxes, so the number of missing pictures, their difference, cannot wrap below zero.
struct Counts {
  std::uint64_t pages = 0;
  std::uint64_t text_boxes = 0;
  std::uint64_t picture_boxes = 0;
  std::uint64_t lines = 0;
  std::uint64_t pictures_found = 0;
  std::uint64_t rotated = 0;
};

// The separator goes only between texts, so no texts give an empty string. An empty text still
// keeps its place: "a", "" and "b" joined by "-" give "a--b".
std::string join(const std::vector<std::string>& texts, std::string_view separator) {
  std::string out;
  for (std::size_t i = 0; i < texts.size(); ++i) {
    if (i != 0) out += separator;
    out += texts[i];
  }
  return out;
}

// Zero takes the plural, as in "0 stories".
std::string plural_story(std::uint64_t n) { return n == 1 ? "story" : "stories"; }

// `left_out` must not be empty, since its first entry is named in the text; recover_layout checks
// this before the call. `limit` is the whole byte limit, floor included.
std::string idml_left_out_note(const std::vector<std::uint32_t>& left_out, std::size_t limit) {
  const bool one = left_out.size() == 1;
  return "The IDML package leaves out " + std::to_string(left_out.size()) + " " +
         plural_story(left_out.size()) + " (from story " + std::to_string(left_out.front()) +
         " on): " + (one ? "it" : "they") + " would have made the package's stories larger than " +
         std::to_string(limit) + " bytes, over " + std::to_string(kIdmlStoryFactor) +
         " times the document's size, which only a damaged or crafted document needs. " +
         (one ? "Its" : "Their") + " text is still in the plain-text and RTF exports.";
}

// The statements that are the same for each document, preview or not. recover_layout appends those
// that depend on the document behind them, so these come first in the report.
std::vector<std::string> base_limitations() {
  return {
      std::string(kSourceOnlyRead),
      "This build recovers page sizes, text/picture/line box geometry, box-to-story text flow, "
      "fonts, and colour swatches from QuarkXPress v3.1-v4.1 documents (Mac- and "
      "Windows-authored), exported as plain text, as a styled RTF file, and as an IDML package "
      "for Adobe InDesign.",
      "Per-character bold/italic/size/colour runs and paragraph formatting (alignment, leading, "
      "indents, spacing) are applied in the IDML and RTF where the document's format tables "
      "identify them; anything not positively decoded is left out rather than guessed.",
      "Rotated boxes are placed with a rotation item transform, and bezier shapes export their "
      "real curve outline when it decodes cleanly (otherwise their bounding box, noted).",
      "Multi-box stories are exported as threaded text frames so text reflows across the linked "
      "boxes in InDesign.",
      "The IDML output is structurally valid; opening it in InDesign is the final check and needs "
      "a machine with InDesign.",
  };
}

// The report for a folder or file that could not be written. `ec` must hold the error, as its
// message goes into the note. `outputs` names what was saved before the failure; the recovery
// counts are not filled in, and the usual limitations give way to a single one.
FileReport write_failure(const std::filesystem::path& input, const std::string& label,
                         std::vector<std::string> fonts, std::vector<std::string> colours,
                         std::vector<std::filesystem::path> outputs, const std::error_code& ec) {
  FileReport r;
  r.input_path = input;
  r.status = FileStatus::io_error;
  r.version = label;
  r.fonts_noted = std::move(fonts);
  r.color_profiles_noted = std::move(colours);
  r.outputs = std::move(outputs);
  r.integrity_note =
      "Sorry — I read your document fine, but I couldn't save the recovered files to disk (" +
      ec.message() + "). " + std::string(kOriginalUnchanged);
  r.limitations = {std::string(kSourceNotModified)};
  return r;
}

}  // namespace

// Gives one summary per page of `page`, which may hold several page boxes side by side. Summaries
// are indexed by page box, so page_count must not be less than the number of page boxes, and must
// be at least 1 when there are none but items have a bounding box.
std::vector<PageSummary> summarize_pages(const PageGeom& page) {
  std::vector<PageSummary> summaries(qxp::layout::page_count(page));
  for (std::size_t i = 0; i < page.page_boxes.size(); ++i) {
    const auto& box = page.page_boxes[i];
    // Boxes are ordered top, left, bottom, right: {0, 0, 792, 612} is 612 wide and 792 high.
    summaries[i].width = box[3] - box[1];
    summaries[i].height = box[2] - box[0];
  }
  for (const auto& item : page.objects) {
    // An item without a bounding box has no place to show. It is missing from the summary but
    // still counted by recover_layout.
    if (!item.bbox) continue;
    const auto& b = *item.bbox;
    // Without a page box the items are placed from (0, 0).
    double page_top = 0;
    double page_left = 0;
    std::size_t on = 0;
    if (!page.page_boxes.empty()) {
      // Each item is listed on one page only, even when it reaches across two.
      on = qxp::layout::page_box_of(page.page_boxes, b);
      page_top = page.page_boxes[on][0];
      page_left = page.page_boxes[on][1];
    }
    // Positions become relative to the page's own corner. On a page box {0, 612, 792, 1224}, an
    // item at {100, 700, 150, 900} is listed with left 88, top 100, width 200 and height 50.
    summaries[on].objects.push_back({std::string(qxp::layout::object_kind_label(item.kind)),
                                     b[1] - page_left, b[0] - page_top, b[3] - b[1], b[2] - b[0],
                                     item.story});
  }
  return summaries;
}

// Consumes `document`. `file_buffer` may be null; otherwise it is released on the way, and the
// caller must not use views into it afterwards. Failures to write come back as a report with
// status io_error.
FileReport recover_layout(const std::filesystem::path& input,
                          const std::filesystem::path& export_dir,
                          std::span<const std::uint8_t> bytes, bool preview,
                          LayoutDocument document, FileBytes* file_buffer) {
  const std::string base = export_base_name(input);
  const std::filesystem::path folder = unique_export_dir(export_dir, base);
  // Kept now because `bytes` may be emptied before the story limit is worked out from it.
  const std::size_t file_size = bytes.size();
  const std::string label(
      qxp::QxpVersion::label(document.header.version.code, document.header.raw_version));

  // One entry per story, empty ones included, so its size is the story count in the report.
  std::vector<std::string> story_texts;
  for (const auto& story : document.stories) {
    std::string text;
    for (const auto& segment : story.segments) text += segment.text;
    story_texts.push_back(std::move(text));
  }
  std::optional<std::string_view> extra_limitation;
  // No stories but some notes is taken as a sign of damage, and only then are the raw bytes
  // scanned. Without notes the document is accepted as having no text. The scan needs `bytes`, so
  // it must come before the release below.
  if (document.stories.empty() && !document.notes.empty()) {
    for (auto& story : qxp::extract_stories(bytes, document.header)) {
      story_texts.push_back(std::move(story.text));
    }
    if (!story_texts.empty()) extra_limitation = kScanLimitation;
  }
  const std::string joined = join(story_texts, "\n\n");

  Counts counts;
  std::vector<PageSummary> pages;
  for (const PageGeom& page : document.pages) {
    // Masters add neither pages nor objects to the report, so a document with nothing but masters
    // counts as having no pages.
    if (page.is_master) continue;
    // One entry of document.pages can stand for several pages, so the entries themselves are not
    // counted.
    counts.pages += qxp::layout::page_count(page);
    for (PageSummary& summary : summarize_pages(page)) pages.push_back(std::move(summary));
    for (const auto& item : page.objects) {
      // Empty boxes and groups add to no tally here, but they can still count as rotated below.
      switch (item.kind) {
        case ObjectKind::TextBox:
        case ObjectKind::TextPath:
          ++counts.text_boxes;
          break;
        case ObjectKind::PictureBox:
          ++counts.picture_boxes;
          if (item.picture) ++counts.pictures_found;
          break;
        case ObjectKind::Line:
          ++counts.lines;
          break;
        case ObjectKind::EmptyBox:
        case ObjectKind::Group:
          break;
      }
      // The sign does not matter, and tiny angles are taken as upright: -15 counts, 0.005 does
      // not.
      if (std::fabs(item.rotation) > 0.01) ++counts.rotated;
    }
  }

  std::vector<std::string> fonts;
  for (const auto& font : document.fonts) fonts.push_back(font.name);
  // The document's own font table wins; names are scanned from the bytes only when it is empty.
  // Colours are always scanned.
  if (document.fonts.empty()) fonts = qxp::extract_fonts(bytes);
  std::vector<std::string> colours = qxp::extract_colours(bytes);
  // Nothing below reads the file: let it go before the outputs are built.
  if (file_buffer) {
    // The view is emptied first so that it does not point into released memory.
    bytes = {};
    file_buffer->release();
  }

  std::vector<std::filesystem::path> outputs;
  std::error_code ec;
  // A preview needs the folder too, since it saves pictures. A folder that already exists is not
  // an error.
  std::filesystem::create_directories(folder, ec);
  if (ec) return write_failure(input, label, std::move(fonts), std::move(colours), {}, ec);

  // Records the path that was really written, as returned by the call, not the one asked for. On
  // failure the error stays in `ec`, where fail() reads it.
  auto write = [&](const std::string& name, auto&& data) -> bool {
    auto written = write_without_clobbering(folder / name, data);
    if (!written) {
      ec = written.error();
      return false;
    }
    outputs.push_back(written.value());
    return true;
  };
  // Moves the collected lists away, so the caller has to return its result at once.
  auto fail = [&] {
    return write_failure(input, label, std::move(fonts), std::move(colours), std::move(outputs),
                         ec);
  };

  std::uint64_t pictures_written = 0;
  std::optional<std::string> idml_note;
  bool over_zip_limits = false;
  // Both text exports read the document or its text and so come before the package, which takes
  // the document.
  if (!preview) {
    if (!joined.empty() && !write(base + ".txt", std::string_view(joined))) return fail();
    // No RTF result is not an error; the file is just not written.
    if (auto rtf = rtf::build_rtf(document)) {
      if (!write(base + ".rtf", std::string_view(*rtf))) return fail();
    }
  }
  // The package takes the document; its notes are still to be reported.
  const std::vector<std::string> notes = std::move(document.notes);
  if (counts.pages > 0) {
    // The document moves into the package, so its pictures are not copied:
    // nothing below needs it. A preview writes no package, so its archive
    // is not kept.
    idml::IdmlLimits limits;
    // A file of 10,000 bytes gets 640,000 + 1,048,576 = 1,688,576 bytes for its stories.
    limits.story_bytes = kIdmlStoryFactor * file_size + kIdmlStoryFloor;
    auto package = preview ? idml::preview_idml_package(std::move(document), base, limits)
                           : idml::build_idml_package(std::move(document), base, limits);
    if (!package) {
      // Only this reason is kept. Any other one leads to the sentence about the missing page size
      // below.
      over_zip_limits = package.error() == idml::PackageDeclined::kOverZipLimits;
    } else {
      if (!package->stories_left_out.empty()) {
        idml_note = idml_left_out_note(package->stories_left_out, limits.story_bytes);
      }
      // Pictures are saved in a preview as well, and before the package, so a failure here leaves
      // no IDML behind.
      for (const auto& image : package->images) {
        if (!write(image.file_name, std::span<const std::uint8_t>(image.bytes))) return fail();
        ++pictures_written;
      }
      if (!preview && !write(base + ".idml", std::span<const std::uint8_t>(package->bytes))) {
        return fail();
      }
    }
  }

  FileReport r;
  r.input_path = input;
  r.version = label;
  r.pages_recovered = counts.pages;
  r.stories_recovered = story_texts.size();
  r.characters_recovered = count_chars(joined);
  r.text_boxes_recovered = counts.text_boxes;
  r.picture_boxes_recovered = counts.picture_boxes;
  r.lines_recovered = counts.lines;
  r.linked_images_found = counts.pictures_found;
  r.linked_images_missing = counts.picture_boxes - counts.pictures_found;
  // Pages alone do not count as recovered: a document whose pages hold only empty boxes or groups,
  // and no stories, is reported as recovered_empty.
  const bool recovered =
      r.stories_recovered > 0 || counts.text_boxes + counts.picture_boxes + counts.lines > 0;
  r.status = recovered ? FileStatus::recovered : FileStatus::recovered_empty;

  r.limitations = base_limitations();
  if (counts.picture_boxes > 0) {
    r.limitations.push_back(
        std::to_string(counts.pictures_found) + " of " + std::to_string(counts.picture_boxes) +
        " picture box(es) carry embedded image data; " + std::to_string(pictures_written) +
        " image(s) were extracted to real files next to the IDML and linked into their picture "
        "boxes. Any picture whose payload could not be faithfully identified is catalogued as "
        "present-but-not-extracted, never guessed or mislabelled.");
  }
  if (counts.rotated > 0) {
    r.limitations.push_back(std::to_string(counts.rotated) +
                            " object(s) are rotated in the original layout; their rotation is "
                            "applied in the IDML via an item transform so they open rotated in "
                            "InDesign.");
  }
  if (extra_limitation) r.limitations.emplace_back(*extra_limitation);
  for (const auto& note : notes) r.limitations.push_back(note);
  if (idml_note) r.limitations.push_back(std::move(*idml_note));

  // Read from the files really written, so it stays false in a preview and after a declined
  // package.
  bool wrote_idml = false;
  for (const auto& out : outputs) {
    if (out.extension() == ".idml") wrote_idml = true;
  }
  std::string idml_sentence;
  // The order of these cases decides the wording. A preview comes before the reasons for a missing
  // package, because its package may be declined too. With pages but no IDML and no ZIP limit hit,
  // the package was declined for another reason; the last case is left for documents without
  // counted pages.
  if (wrote_idml) {
    idml_sentence = recovered
                        ? "The layout has been rebuilt as an IDML file you can open in Adobe "
                          "InDesign."
                        : "The page sizes have still been written to an IDML file you can open in "
                          "Adobe InDesign; its pages are empty, because the document's were.";
  } else if (preview) {
    idml_sentence = pictures_written > 0
                        ? "This is the preview: the embedded picture(s) were saved so you can see "
                          "them, but no IDML, RTF or text file has been written yet."
                        : "This is the preview, so no files have been written yet — no IDML, RTF "
                          "or text file.";
  } else if (over_zip_limits) {
    idml_sentence =
        "No IDML file was written: the package would have exceeded what a ZIP archive can hold "
        "(65,535 parts or 4 GiB), which only a damaged or crafted document needs. The text is "
        "still in the plain-text and RTF exports.";
  } else if (counts.pages > 0) {
    idml_sentence =
        "No IDML file was written: this document's page records did not give a page size, which "
        "an IDML needs.";
  } else {
    idml_sentence =
        "No IDML file was written: no page geometry survived in this document, so there was no "
        "layout to rebuild. What is listed above is what could be recovered.";
  }

  if (recovered) {
    r.integrity_note =
        "Recovered " + std::to_string(counts.pages) +
        " page(s) with their layout geometry from your QuarkXPress " + label +
        " document: " + std::to_string(counts.text_boxes) + " text box(es), " +
        std::to_string(counts.picture_boxes) + " picture box(es), and " +
        std::to_string(counts.lines) + " line(s), plus " + std::to_string(r.stories_recovered) +
        " text " + plural_story(r.stories_recovered) + " (" +
        std::to_string(r.characters_recovered) + " characters), " + std::to_string(fonts.size()) +
        " font(s), and " + std::to_string(colours.size()) + " colour swatch(es). " + idml_sentence +
        " " + std::string(kOriginalUnchanged);
  } else {
    r.integrity_note = "Good news — I could open this QuarkXPress " + label +
                       " document and read its setup and page geometry (" +
                       std::to_string(counts.pages) +
                       " page(s)), but its pages don't contain any boxes or text to recover. " +
                       idml_sentence + " " + std::string(kOriginalUnchanged);
  }
  // Moved only now, because the note above still needs the sizes of the font and colour lists.
  r.pages = std::move(pages);
  r.fonts_noted = std::move(fonts);
  r.color_profiles_noted = std::move(colours);
  r.outputs = std::move(outputs);
  return r;
}

}  // namespace tarnvale
