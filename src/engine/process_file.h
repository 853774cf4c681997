#ifndef TARNVALE_PROCESS_FILE_H_
#define TARNVALE_PROCESS_FILE_H_

// The per-file analysis that the run driver calls for every input.

#include <cstdint>
#include <filesystem>
#include <span>
#include <vector>

#include "engine/file_bytes.h"
#include "engine/run_report.h"

namespace tarnvale {

// Reads the file at `input` (read-only, whole), decides what it is, writes
// its outputs into a folder of its own under `export_dir` (less in preview
// mode) and gives its report. Never fails: every failure is the report.
FileReport process_file(const std::filesystem::path& input, const std::filesystem::path& export_dir,
                        bool preview);

// The decision for bytes already read: the fixture, then by the header,
// read once, the identified-only versions, version 5, the early-3.x fallback
// scan or the structured reader with its layout path, and for anything else
// a probe of the text for a version token. When
// `file_buffer` is given it holds `bytes`, and the layout path empties it
// as soon as it no longer reads the file (see recover_layout).
FileReport analyze_bytes(const std::filesystem::path& input,
                         const std::filesystem::path& export_dir,
                         std::span<const std::uint8_t> bytes, bool preview,
                         FileBytes* file_buffer = nullptr);

}  // namespace tarnvale

#endif  // TARNVALE_PROCESS_FILE_H_
