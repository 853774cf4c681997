#ifndef TARNVALE_DESKTOP_THUMBNAILS_H_
#define TARNVALE_DESKTOP_THUMBNAILS_H_

// Small JPEG previews of recovered pictures, carried to the page as data URLs.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "desktop/command_result.h"
#include "desktop/json_values.h"
#include "desktop/platform/app_handle.h"

namespace tarnvale_gui {

// Picture files outside 1 byte .. 64 MiB are not opened.
inline constexpr std::uintmax_t kMaxPictureFileBytes = 67'108'864;

// The edge the page asks for is kept within these bounds.
inline constexpr std::uint32_t kMinThumbEdge = 64;
inline constexpr std::uint32_t kMaxThumbEdge = 400;

struct ProofThumb {
  std::string source_path;  // canonical path; ill-formed UTF-8 as U+FFFD
  std::string name;         // its last component, the same way
  std::string data_url;     // "data:image/jpeg;base64,..."
  std::uint32_t width = 0;
  std::uint32_t height = 0;
};

// {"sourcePath","name","dataUrl","width","height"} in that order.
Json to_json(const ProofThumb& thumb);

// A preview of the picture at `canonical_path`, its long side `edge` pixels.
// None, never an error, when the entry is not a regular file of 1 byte to
// 64 MiB (links followed), its extension names no supported decoder, its
// content does not match the extension, or decoding or encoding fails.
std::optional<ProofThumb> thumbnail_one(const std::filesystem::path& canonical_path,
                                        std::uint32_t edge);

// The same, reading the file into `buffer`, whose memory is kept for the
// next picture: a picture of tens of megabytes would otherwise cost fresh
// memory, page by page, every time.
std::optional<ProofThumb> thumbnail_one(const std::filesystem::path& canonical_path,
                                        std::uint32_t edge, std::string& buffer);

// Previews of `paths`, in their order, with the edge `max_edge` kept within
// 64..400. Pictures whose canonical path does not lie inside the app data
// folder, or that give no preview, are left out silently. Fails only with
// "Could not resolve the app folder: ..." when the app data folder cannot be
// named or made canonical (for instance because it does not exist).
Outcome<std::vector<ProofThumb>> make_thumbnails(const AppHandle& app,
                                                 const std::vector<std::string>& paths,
                                                 std::uint32_t max_edge);

}  // namespace tarnvale_gui

#endif  // TARNVALE_DESKTOP_THUMBNAILS_H_
