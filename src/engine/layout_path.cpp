/*
 * Takes one decoded document through summary, file writes and report. The summary comes first
 * because it needs the file's bytes, which can then be freed before the outputs are built.
 * `LayoutSummary` and `LayoutOutputs` carry the results to the sentence functions, and their
 * strings and lists are moved into the report last. A write error leaves this path early through
 * `write_failure`.
 */
#include "engine/layout_path.h"

#include <cstddef>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

#include "engine/layout_outputs.h"
#include "engine/layout_sentences.h"
#include "engine/layout_summary.h"
#include "engine/outcome_reports.h"
#include "engine/output_writes.h"

namespace tarnvale {
namespace {

// Still lists the fonts, the colours and any files written before the error, but sets no recovery
// counts, so a partial export is not presented as a recovery.
FileReport write_failure(const std::filesystem::path& input, LayoutSummary summary,
                         LayoutOutputs outputs) {
  FileReport r;
  r.input_path = input;
  r.status = FileStatus::io_error;
  r.version = std::move(summary.label);
  r.fonts_noted = std::move(summary.fonts);
  r.color_profiles_noted = std::move(summary.colours);
  r.outputs = std::move(outputs.written);
  r.integrity_note = layout_write_failure_note(outputs.error);
  r.limitations = {std::string(kSourceNotModified)};
  return r;
}

}  // namespace

FileReport recover_layout(const std::filesystem::path& input,
                          const std::filesystem::path& export_dir,
                          std::span<const std::uint8_t> bytes, bool preview,
                          qxp::layout::LayoutDocument document, FileBytes* file_buffer) {
  const std::string base = export_base_name(input);
  const std::filesystem::path folder = unique_export_dir(export_dir, base);
  // Taken while `bytes` still has its length: the span may be cleared below, and the package's
  // story limit depends on this size.
  const std::size_t file_size = bytes.size();

  LayoutSummary summary = summarize_layout(bytes, document);
  // Nothing below reads the file: let it go before the outputs are built.
  if (file_buffer) {
    // The span points into the buffer, so it is emptied before the buffer is freed and cannot be
    // left dangling.
    bytes = {};
    file_buffer->release();
  }

  // The writers take the document over; its notes stay for the limitations.
  const std::vector<std::string> notes = std::move(document.notes);
  // Read now, because the call below moves the document away.
  const std::size_t undecoded_notes = document.undecoded_notes;
  LayoutOutputs outputs =
      write_layout_outputs(folder, base, summary, file_size, preview, std::move(document));
  if (outputs.error) return write_failure(input, std::move(summary), std::move(outputs));

  FileReport r;
  r.input_path = input;
  r.status = summary.recovered() ? FileStatus::recovered : FileStatus::recovered_empty;
  r.pages_recovered = summary.pages;
  r.stories_recovered = summary.stories;
  r.characters_recovered = summary.characters;
  r.text_boxes_recovered = summary.text_boxes;
  r.picture_boxes_recovered = summary.picture_boxes;
  r.lines_recovered = summary.lines;
  r.linked_images_found = summary.pictures_found;
  // Cannot go below zero: `count_items` raises pictures_found only for a picture box it has just
  // counted.
  r.linked_images_missing = summary.picture_boxes - summary.pictures_found;
  r.limitations = layout_limitations(summary, outputs, notes);
  // Notes beyond the undecoded ones count as damage: 3 notes with 1 undecoded set both flags, and
  // the cause chosen below is then damage.
  r.damage_noted = notes.size() > undecoded_notes;
  r.undecoded_noted = undecoded_notes > 0;
  const EmptyCause cause = r.damage_noted      ? EmptyCause::kDamaged
                           : r.undecoded_noted ? EmptyCause::kUndecoded
                                               : EmptyCause::kNoNote;
  r.integrity_note = layout_integrity_note(summary, outputs, preview, cause);
  // Moved only now, because `layout_integrity_note` above quotes the label and the number of fonts
  // and colours.
  r.version = std::move(summary.label);
  r.pages = std::move(summary.page_summaries);
  r.fonts_noted = std::move(summary.fonts);
  r.color_profiles_noted = std::move(summary.colours);
  r.outputs = std::move(outputs.written);
  return r;
}

}  // namespace tarnvale
