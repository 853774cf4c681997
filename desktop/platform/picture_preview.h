#ifndef TARNVALE_DESKTOP_PICTURE_PREVIEW_H_
#define TARNVALE_DESKTOP_PICTURE_PREVIEW_H_

// Picture decoding, scaling and JPEG encoding for the page's previews. The
// codecs are gdk-pixbuf's; the scaling is our own area average.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

namespace tarnvale_gui {

// Decoding one picture may take at most this much memory (512 MiB).
inline constexpr std::uint64_t kMaxDecodeBytes = 536'870'912;

// JPEG quality of the previews, on the usual 1..100 scale.
inline constexpr int kPreviewJpegQuality = 72;

// The decoder for a file name's extension, compared without regard to case:
// "png", "jpeg" (.jpg, .jpeg), "gif", "tiff" (.tif, .tiff) or "bmp". None for
// any other extension or none at all; the content is never sniffed.
std::optional<std::string_view> decoder_for(const std::filesystem::path& file_name);

struct PixelSize {
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  friend bool operator==(const PixelSize&, const PixelSize&) = default;
};

// The size that fits an edge x edge box keeping the aspect ratio, scaled up
// as well as down, so the long side becomes the edge: each side is
// round(side x ratio), halves away from zero, and at least 1.
PixelSize fit_into_box(PixelSize source, std::uint32_t edge);

// Scales 8-bit pixels of `channels` (3 or 4) per pixel into 8-bit RGB of
// `to`, each output pixel the mean of the source pixels its footprint
// covers, weighted by the covered area. A fourth channel is dropped, not
// blended. `to` must not be empty. A picture of millions of pixels has its
// output rows shared out in bands over up to eight threads, all joined
// before it returns; every byte comes out as from one thread.
void area_average_rgb(const std::uint8_t* source, PixelSize from, std::size_t source_stride,
                      int channels, std::uint8_t* target, PixelSize to, std::size_t target_stride);

struct JpegPreview {
  std::vector<std::uint8_t> jpeg;
  PixelSize size;
};

// Decodes `bytes` with the named decoder (see decoder_for), scales the
// picture into an edge x edge box and encodes it as a baseline JPEG at
// quality 72. None when the bytes do not decode with that decoder, when
// decoding would take more than kMaxDecodeBytes (checked from the picture's
// header, before its pixels are allocated) or when encoding fails.
std::optional<JpegPreview> jpeg_preview(std::span<const std::uint8_t> bytes,
                                        std::string_view decoder, std::uint32_t edge);

}  // namespace tarnvale_gui

#endif  // TARNVALE_DESKTOP_PICTURE_PREVIEW_H_
