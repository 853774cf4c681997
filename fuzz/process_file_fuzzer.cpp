// The whole per-file analysis of one file, as the run driver does it: the
// outputs go into a temporary folder, which is emptied after every input,
// and the report is rendered.

#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <vector>

#include "base/utf8_text.h"
#include "engine/process_file.h"
#include "engine/run_report.h"
#include "fuzz/fuzz_check.h"

namespace {

const std::filesystem::path& work_folder() {
  static const std::filesystem::path folder = [] {
    auto path =
        std::filesystem::temp_directory_path() / ("tarnvale-fuzz-" + std::to_string(::getpid()));
    std::filesystem::remove_all(path);
    std::filesystem::create_directories(path);
    return path;
  }();
  return folder;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::span<const std::uint8_t> bytes(data, size);
  const std::filesystem::path export_dir = work_folder() / "exports";
  const tarnvale::FileReport report =
      tarnvale::analyze_bytes(work_folder() / "input.qxd", export_dir, bytes, /*preview=*/false);

  FUZZ_CHECK(!report.integrity_note.empty());
  FUZZ_CHECK(!report.limitations.empty());
  for (const std::filesystem::path& output : report.outputs) {
    FUZZ_CHECK(std::filesystem::is_regular_file(output));
  }
  const std::vector<tarnvale::FileReport> reports{report};
  const std::string text = tarnvale::render_run_report(reports, 0);
  FUZZ_CHECK(tarnvale::is_valid_utf8(text));

  std::error_code ec;
  std::filesystem::remove_all(export_dir, ec);
  FUZZ_CHECK(!ec);
  return 0;
}
