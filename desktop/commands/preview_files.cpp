/*
 * Serves page requests that touch files by path, deciding by location what each may reach. Reading
 * a snippet requires the file to be inside the app data folder, whereas revealing requires the
 * path to be outside the working folder. Both comparisons use canonical paths, so links and ".."
 * are resolved before the decision.
 */
#include "desktop/commands/preview_files.h"

#include <system_error>
#include <vector>

#include "base/utf8_text.h"
#include "desktop/platform/detached_process.h"
#include "desktop/platform/file_access.h"

namespace tarnvale_gui {

namespace fs = std::filesystem;

namespace {

std::string app_folder_failure(const std::string& why) {
  return "Could not resolve the app folder: " + why;
}

// The canonical form, or the path unchanged when it has none.
fs::path canonical_or_same(const fs::path& path) {
  std::error_code ec;
  fs::path canonical = fs::canonical(path, ec);
  return ec ? path : canonical;
}

// The leading `max_chars` characters of valid UTF-8.
std::string first_chars(std::string text, std::uint64_t max_chars) {
  // Steps over whole characters so the cut never splits one: "héllo" with a limit of 2 advances 1
  // and then 2 bytes, leaving "hé". The text must have been validated first, since each step
  // trusts the length found there.
  std::size_t pos = 0;
  for (std::uint64_t n = 0; n < max_chars && pos < text.size(); ++n) {
    pos += tarnvale::utf8_char_at(text, pos).length;
  }
  text.resize(pos);
  return text;
}

}  // namespace

Outcome<std::string> read_text_snippet(const AppHandle& app, const std::string& path,
                                       std::uint64_t max_chars) {
  const auto& data_dir = app.app_data_dir();
  if (!data_dir.ok()) return fail(app_folder_failure(data_dir.error()));
  std::error_code ec;
  const fs::path canonical = fs::canonical(fs::path(path), ec);
  if (ec) return fail("Could not read the recovered text: " + ec.message());
  // The root needs the same canonical form as the file; if the data folder were reached through a
  // link, files inside it would otherwise seem to lie outside.
  const fs::path root = fs::canonical(data_dir.value(), ec);
  if (ec) return fail(app_folder_failure(ec.message()));
  if (!lies_within(canonical, root)) return fail(std::string(kOnlyPreviewFilesMessage));

  auto text = read_whole_file(canonical);
  if (!text.ok()) return fail("Could not read the recovered text: " + text.error().message());
  // The whole file is validated before the cut, so a bad byte far beyond the requested characters
  // still fails the call.
  if (!tarnvale::is_valid_utf8(text.value())) {
    return fail("Could not read the recovered text: stream did not contain valid UTF-8");
  }
  return first_chars(std::move(text).value(), max_chars);
}

Outcome<std::monostate> discard_preview_staging(const AppHandle& app) {
  const auto working = app.working_folder();
  if (!working.ok()) return fail(app_folder_failure(working.error()));
  std::error_code ignored;
  // The error-code overload reports a failed removal without throwing, and the code is dropped, so
  // the page gets success either way.
  fs::remove_all(working.value(), ignored);
  return std::monostate{};
}

Outcome<std::monostate> reveal_in_folder(const AppHandle& app, const std::string& path) {
  const auto working = app.working_folder();
  if (!working.ok()) return fail(app_folder_failure(working.error()));
  // The inner function returns a sentence on failure and nothing on success, so a value here is
  // the error.
  if (auto failure = reveal_in_folder_inner(working.value(), path, app.opener())) {
    return fail(std::move(*failure));
  }
  return std::monostate{};
}

std::optional<std::string> reveal_in_folder_inner(const fs::path& working_folder,
                                                  const std::string& path,
                                                  const std::string& opener) {
  std::error_code ec;
  // Links are followed, so a link whose target has gone counts as a missing folder.
  const fs::file_status status = fs::status(fs::path(path), ec);
  if (ec || !fs::exists(status)) return std::string(kFolderGoneMessage);

  // If the working folder does not exist it has no canonical form, and its path is then compared
  // as written.
  if (lies_within(canonical_or_same(fs::path(path)), canonical_or_same(working_folder))) {
    return std::string(kInternalAreaMessage);
  }

  // The opener reads a leading "-" as an option; "./-x" names the same entry.
  const std::string argument = path.starts_with('-') ? "./" + path : path;
  if (const auto error = start_detached(opener, {argument})) {
    return "Could not open the folder: " + error.message();
  }
  return std::nullopt;
}

}  // namespace tarnvale_gui
