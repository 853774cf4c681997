/*
 * Makes small JPEG previews of pictures inside the app data folder and returns them as data URLs.
 * The batch function fixes the edge length and the permitted root once, then passes each path that
 * resolves inside that root to the single-picture function. A picture that cannot be previewed is
 * left out without failing the batch, so only an unresolved app folder rejects the call.
 */
#include "desktop/commands/thumbnails.h"

#include <algorithm>
#include <span>
#include <system_error>

#include "base/utf8_text.h"
#include "desktop/platform/digest.h"
#include "desktop/platform/file_access.h"
#include "desktop/platform/picture_preview.h"

namespace tarnvale_gui {

namespace fs = std::filesystem;

Json to_json(const ProofThumb& thumb) {
  Json out = Json::object();
  out["sourcePath"] = thumb.source_path;
  out["name"] = thumb.name;
  out["dataUrl"] = thumb.data_url;
  out["width"] = thumb.width;
  out["height"] = thumb.height;
  return out;
}

std::optional<ProofThumb> thumbnail_one(const fs::path& canonical_path, std::uint32_t edge) {
  std::string buffer;
  return thumbnail_one(canonical_path, edge, buffer);
}

// Does not check where the file lies; the caller does that beforehand. The buffer is overwritten
// by the read, and passing the same one again lets its storage be reused between pictures.
std::optional<ProofThumb> thumbnail_one(const fs::path& canonical_path, std::uint32_t edge,
                                        std::string& buffer) {
  std::error_code ec;
  const fs::file_status status = fs::status(canonical_path, ec);
  if (ec || !fs::is_regular_file(status)) return std::nullopt;
  const std::uintmax_t size = fs::file_size(canonical_path, ec);
  // Empty and oversized files are turned away on their measured size, before any bytes are loaded.
  if (ec || size == 0 || size > kMaxPictureFileBytes) return std::nullopt;

  // The decoder is chosen from the file name alone, so an unsupported name costs no read.
  const auto decoder = decoder_for(canonical_path.filename());
  if (!decoder) return std::nullopt;
  // Bounded again while reading: the file may have grown since it was measured.
  if (read_whole_file_into(canonical_path, buffer, kMaxPictureFileBytes) || buffer.empty()) {
    // An empty buffer means the file lost its content after it was measured.
    return std::nullopt;
  }
  const auto preview =
      jpeg_preview(std::span(reinterpret_cast<const std::uint8_t*>(buffer.data()), buffer.size()),
                   *decoder, edge);
  if (!preview) return std::nullopt;

  ProofThumb thumb;
  thumb.source_path = tarnvale::path_text(canonical_path);
  thumb.name = tarnvale::path_text(canonical_path.filename());
  thumb.data_url = "data:image/jpeg;base64," + base64_encode(preview->jpeg);
  thumb.width = preview->size.width;
  thumb.height = preview->size.height;
  return thumb;
}

Outcome<std::vector<ProofThumb>> make_thumbnails(const AppHandle& app,
                                                 const std::vector<std::string>& paths,
                                                 std::uint32_t max_edge) {
  // An out-of-range request is adjusted, not refused: 0 becomes the minimum edge.
  const std::uint32_t edge = std::clamp(max_edge, kMinThumbEdge, kMaxThumbEdge);
  const auto& data_dir = app.app_data_dir();
  if (!data_dir.ok()) return fail("Could not resolve the app folder: " + data_dir.error());
  std::error_code ec;
  const fs::path root = fs::canonical(data_dir.value(), ec);
  if (ec) return fail("Could not resolve the app folder: " + ec.message());

  std::vector<ProofThumb> thumbs;
  {
    std::string buffer;  // every picture's bytes in turn
    for (const std::string& path : paths) {
      // Each call sets the shared error code afresh, so one unresolvable path does not affect the
      // next.
      const fs::path canonical = fs::canonical(fs::path(path), ec);
      // Skipped paths leave no gap, so results cannot be matched to the request by index. The
      // source path in each thumbnail identifies it, in canonical form, which may differ from the
      // text the page sent.
      if (ec || !lies_within(canonical, root)) continue;
      if (auto thumb = thumbnail_one(canonical, edge, buffer)) thumbs.push_back(std::move(*thumb));
    }
  }
  return thumbs;
}

}  // namespace tarnvale_gui
