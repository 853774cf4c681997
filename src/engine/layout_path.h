#ifndef TARNVALE_LAYOUT_PATH_H_
#define TARNVALE_LAYOUT_PATH_H_

// Turns a decoded document into its outputs (text, RTF, pictures, IDML) and
// its report: the summary of the model, the files written and the sentences
// that tell the user, each in a file of its own.

#include <cstdint>
#include <filesystem>
#include <span>

#include "engine/file_bytes.h"
#include "engine/run_report.h"
#include "qxp/layout/model.h"

namespace tarnvale {

// Writes the document's outputs into a fresh folder under `export_dir` (only
// the package's pictures in preview mode) and gives its report. A failed
// folder creation or write becomes an `io_error` report; nothing is thrown.
// The document is taken over: its pictures move into the files written.
// When `file_buffer` is given it holds `bytes`; it is emptied once the
// scans that read the whole file are done, so that the file and the
// outputs built from it are not in memory at once.
FileReport recover_layout(const std::filesystem::path& input,
                          const std::filesystem::path& export_dir,
                          std::span<const std::uint8_t> bytes, bool preview,
                          qxp::layout::LayoutDocument document, FileBytes* file_buffer = nullptr);

}  // namespace tarnvale

#endif  // TARNVALE_LAYOUT_PATH_H_
