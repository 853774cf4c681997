#ifndef TARNVALE_OUTPUT_WRITES_H_
#define TARNVALE_OUTPUT_WRITES_H_

// Output writes that never change an existing file: every document gets a
// folder of its own, and a taken name is never reused but numbered instead
// ("x (2).txt" up to "x (999).txt", then the process id). The run report is
// the one file replaced on purpose, and only by a complete new one.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <system_error>

#include "base/result.h"

namespace tarnvale {

// The bytes a file name may have (NAME_MAX on Linux and macOS).
inline constexpr std::size_t kMaxNameBytes = 255;

// The longest base name kept, so that every name made from it fits the 255
// bytes a file name may have. The longest is the temporary of a numbered
// picture, ".{base}-img{N} ({pid}).pict.partial-{pid}-999": 60 bytes besides
// the base, for a picture number of up to 20 digits (any std::size_t) and a
// process id of up to 7 (Linux allows at most 2^22).
inline constexpr std::size_t kMaxBaseNameBytes = kMaxNameBytes - 60;

// The name of a document's output folder and files: the input's stem with
// every character other than an ASCII letter, digit or "-" replaced by "_",
// cut after kMaxBaseNameBytes characters; "document" when there is no stem
// or it is not UTF-8.
std::string export_base_name(const std::filesystem::path& input);

// The first available folder path for `base` under `export_dir`. Creates
// nothing; the caller creates the folder.
std::filesystem::path unique_export_dir(const std::filesystem::path& export_dir,
                                        std::string_view base);

// Creates a document's folder and its missing parents. Gives whether the
// folder itself is new: only then may remove_empty_folder take it away again.
Result<bool, std::error_code> create_document_folder(const std::filesystem::path& folder);

// Takes away a document's folder that this run created when none of its
// files could be written, so a failed document leaves no empty folder. A
// folder with anything in it stays; a failure to remove is ignored.
void remove_empty_folder(const std::filesystem::path& folder);

// Writes `bytes` as a new file at `path`, or at the first available numbered
// name beside it, through a hidden ".<name>.partial-<pid>" file that is moved
// into place without replacing anything: when a file appears at the chosen
// name in the meantime, the next numbered name is taken. Gives the final path
// or the system's error; a failed write leaves no file of its own behind.
Result<std::filesystem::path, std::error_code> write_without_clobbering(
    const std::filesystem::path& path, std::span<const std::uint8_t> bytes);
Result<std::filesystem::path, std::error_code> write_without_clobbering(
    const std::filesystem::path& path, std::string_view text);

// Makes `text` the whole content of `path`: it is written to a hidden
// ".<name>.partial-<pid>" file beside `path`, flushed to disk and renamed
// over `path` (replacing a file or link there) only once it is complete. A
// failed write leaves `path` as it was and no temporary behind.
std::error_code replace_file_whole(const std::filesystem::path& path, std::string_view text);

// The name of the hidden temporary that stands for `file_name` (UTF-8) on
// try `n`: ".<name>.partial-<pid>", and "-<n>" after it from the second try
// on. A name too long for every try to fit kMaxNameBytes is cut first,
// never inside a character.
std::string temporary_name(std::string_view file_name, int n);

// Whether a path is taken: its metadata (links followed) can be read.
bool path_is_taken(const std::filesystem::path& path);

namespace detail {

// Called with the written temporary file and the chosen final path, just
// before the move into place; lets tests act in that window.
using BeforeMove =
    std::function<void(const std::filesystem::path& temp, const std::filesystem::path& final)>;

Result<std::filesystem::path, std::error_code> write_without_clobbering(
    const std::filesystem::path& path, std::span<const std::uint8_t> bytes,
    const BeforeMove& before_move);

}  // namespace detail

}  // namespace tarnvale

#endif  // TARNVALE_OUTPUT_WRITES_H_
