#include "desktop/platform/picture_preview.h"

#include <gdk-pixbuf/gdk-pixbuf.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <system_error>
#include <thread>

namespace tarnvale_gui {
namespace {

struct GObjectUnref {
  void operator()(gpointer object) const { g_object_unref(object); }
};
template <class T>
using GObjectPtr = std::unique_ptr<T, GObjectUnref>;

// A source interval's share of one output pixel.
struct Tap {
  std::size_t index;
  double weight;
};

// For each of `to` output pixels, the source pixels under its footprint
// [i * from / to, (i + 1) * from / to) with the share each one covers.
std::vector<std::vector<Tap>> taps_for(std::uint32_t from, std::uint32_t to) {
  const double scale = static_cast<double>(from) / static_cast<double>(to);
  std::vector<std::vector<Tap>> taps(to);
  for (std::uint32_t i = 0; i < to; ++i) {
    const double lo = static_cast<double>(i) * scale;
    const double hi = std::min(static_cast<double>(i + 1) * scale, static_cast<double>(from));
    const auto first = static_cast<std::size_t>(std::floor(lo));
    const auto end = std::min(static_cast<std::size_t>(std::ceil(hi)), std::size_t{from});
    for (std::size_t j = first; j < end; ++j) {
      const double covered =
          std::min(hi, static_cast<double>(j + 1)) - std::max(lo, static_cast<double>(j));
      if (covered > 0) taps[i].push_back({j, covered / scale});
    }
  }
  return taps;
}

// What one band of output rows needs; shared read-only between the bands.
struct AverageJob {
  const std::uint8_t* source;
  std::size_t source_stride;
  std::size_t step;  // bytes a source pixel
  std::uint8_t* target;
  std::size_t target_stride;
  std::vector<std::vector<Tap>> columns;
  std::vector<std::vector<Tap>> rows;
};

// Output rows [first, end). Each row starts from zero sums, so a row comes
// out the same whichever band, and thread, computes it. `sums` holds three
// doubles an output column.
void average_rows(const AverageJob& job, std::uint32_t first, std::uint32_t end,
                  std::vector<double>& sums) {
  const std::size_t width = job.columns.size();
  for (std::uint32_t y = first; y < end; ++y) {
    std::fill(sums.begin(), sums.end(), 0.0);
    for (const Tap& row : job.rows[y]) {
      const std::uint8_t* line = job.source + row.index * job.source_stride;
      for (std::size_t x = 0; x < width; ++x) {
        double* sum = &sums[x * 3];
        for (const Tap& column : job.columns[x]) {
          const std::uint8_t* pixel = line + column.index * job.step;
          const double weight = row.weight * column.weight;
          sum[0] += weight * pixel[0];
          sum[1] += weight * pixel[1];
          sum[2] += weight * pixel[2];
        }
      }
    }
    std::uint8_t* out = job.target + std::size_t{y} * job.target_stride;
    for (std::size_t i = 0; i < sums.size(); ++i) {
      out[i] = static_cast<std::uint8_t>(std::clamp(std::round(sums[i]), 0.0, 255.0));
    }
  }
}

// A band below this many source pixels costs more in starting a thread than
// it saves; a 24-megapixel picture gets the most bands.
constexpr std::uint64_t kMinPixelsPerBand = std::uint64_t{1} << 21;
constexpr std::size_t kMaxBands = 8;

std::size_t band_count(PixelSize from, PixelSize to) {
  const std::uint64_t pixels = std::uint64_t{from.width} * from.height;
  const std::size_t cores = std::max(1u, std::thread::hardware_concurrency());
  const auto by_size = static_cast<std::size_t>(
      std::min<std::uint64_t>(std::max<std::uint64_t>(pixels / kMinPixelsPerBand, 1), kMaxBands));
  return std::max<std::size_t>(std::min({by_size, cores, std::size_t{to.height}}), 1);
}

struct LoaderWatch {
  bool too_big = false;
};

// Runs once the decoder knows the picture's size and before it allocates the
// pixels. Size 0 x 0 makes every decoder stop (the way gdk-pixbuf's own
// size query stops them).
void on_size_prepared(GdkPixbufLoader* loader, gint width, gint height, gpointer data) {
  auto* watch = static_cast<LoaderWatch*>(data);
  // Four bytes a pixel: the most that any of the decoders keeps.
  const std::uint64_t bytes = static_cast<std::uint64_t>(std::max(width, 0)) *
                              static_cast<std::uint64_t>(std::max(height, 0)) * 4u;
  if (width <= 0 || height <= 0 || bytes > kMaxDecodeBytes) {
    watch->too_big = true;
    gdk_pixbuf_loader_set_size(loader, 0, 0);
  }
}

// The decoded picture, or null.
GObjectPtr<GdkPixbuf> decode(std::span<const std::uint8_t> bytes, std::string_view decoder) {
  GError* error = nullptr;
  GObjectPtr<GdkPixbufLoader> loader(
      gdk_pixbuf_loader_new_with_type(std::string(decoder).c_str(), &error));
  g_clear_error(&error);
  if (!loader) return nullptr;

  LoaderWatch watch;
  g_signal_connect_data(loader.get(), "size-prepared",
                        reinterpret_cast<GCallback>(&on_size_prepared), &watch, nullptr,
                        static_cast<GConnectFlags>(0));
  const bool written =
      gdk_pixbuf_loader_write(loader.get(), bytes.data(), bytes.size(), &error) != FALSE;
  g_clear_error(&error);
  // A loader must always be closed; after a failed write its answer is moot.
  const bool closed = gdk_pixbuf_loader_close(loader.get(), written ? &error : nullptr) != FALSE;
  g_clear_error(&error);
  if (!written || !closed || watch.too_big) return nullptr;

  GdkPixbuf* pixbuf = gdk_pixbuf_loader_get_pixbuf(loader.get());
  if (pixbuf == nullptr || gdk_pixbuf_get_colorspace(pixbuf) != GDK_COLORSPACE_RGB ||
      gdk_pixbuf_get_bits_per_sample(pixbuf) != 8) {
    return nullptr;
  }
  const int channels = gdk_pixbuf_get_n_channels(pixbuf);
  if (channels != 3 && channels != 4) return nullptr;
  return GObjectPtr<GdkPixbuf>(GDK_PIXBUF(g_object_ref(pixbuf)));
}

std::string lower_ascii(std::string text) {
  for (char& ch : text) {
    if (ch >= 'A' && ch <= 'Z') ch = static_cast<char>(ch - 'A' + 'a');
  }
  return text;
}

}  // namespace

std::optional<std::string_view> decoder_for(const std::filesystem::path& file_name) {
  const std::string extension = lower_ascii(file_name.extension().string());
  if (extension == ".png") return "png";
  if (extension == ".jpg" || extension == ".jpeg") return "jpeg";
  if (extension == ".gif") return "gif";
  if (extension == ".tif" || extension == ".tiff") return "tiff";
  if (extension == ".bmp") return "bmp";
  return std::nullopt;
}

PixelSize fit_into_box(PixelSize source, std::uint32_t edge) {
  const double w = source.width;
  const double h = source.height;
  const double ratio = std::min(edge / w, edge / h);
  const auto side = [ratio](double length) {
    return static_cast<std::uint32_t>(std::max(1.0, std::round(length * ratio)));
  };
  return {side(w), side(h)};
}

void area_average_rgb(const std::uint8_t* source, PixelSize from, std::size_t source_stride,
                      // NOLINTNEXTLINE(readability-non-const-parameter): written through job.target
                      int channels, std::uint8_t* target, PixelSize to, std::size_t target_stride) {
  const AverageJob job{source,
                       source_stride,
                       static_cast<std::size_t>(channels),
                       target,
                       target_stride,
                       taps_for(from.width, to.width),
                       taps_for(from.height, to.height)};
  // Bands of whole output rows, each on a thread of its own and the first on
  // this one, all joined before the answer. Every output byte is computed as
  // it would be by one thread.
  const std::size_t bands = band_count(from, to);
  // Allocated here, so that no band thread can fail.
  std::vector<std::vector<double>> sums(bands, std::vector<double>(std::size_t{to.width} * 3));
  const auto band_rows = [&](std::size_t band) {
    return std::pair{static_cast<std::uint32_t>(std::uint64_t{to.height} * band / bands),
                     static_cast<std::uint32_t>(std::uint64_t{to.height} * (band + 1) / bands)};
  };
  std::vector<std::jthread> helpers;
  helpers.reserve(bands);
  for (std::size_t band = 1; band < bands; ++band) {
    const auto [first, end] = band_rows(band);
    try {
      // Init-captures: clang before 16 cannot capture structured bindings.
      helpers.emplace_back([&job, first = first, end = end, &band_sums = sums[band]] {
        average_rows(job, first, end, band_sums);
      });
    } catch (const std::system_error&) {
      average_rows(job, first, end, sums[band]);  // no thread to be had: here, then
    }
  }
  const auto [first, end] = band_rows(0);
  average_rows(job, first, end, sums[0]);
}

std::optional<JpegPreview> jpeg_preview(std::span<const std::uint8_t> bytes,
                                        std::string_view decoder, std::uint32_t edge) {
  if (edge == 0) return std::nullopt;
  const GObjectPtr<GdkPixbuf> picture = decode(bytes, decoder);
  if (!picture) return std::nullopt;

  const PixelSize from{static_cast<std::uint32_t>(gdk_pixbuf_get_width(picture.get())),
                       static_cast<std::uint32_t>(gdk_pixbuf_get_height(picture.get()))};
  const PixelSize to = fit_into_box(from, edge);
  const GObjectPtr<GdkPixbuf> preview(gdk_pixbuf_new(
      GDK_COLORSPACE_RGB, FALSE, 8, static_cast<int>(to.width), static_cast<int>(to.height)));
  if (!preview) return std::nullopt;
  area_average_rgb(gdk_pixbuf_read_pixels(picture.get()), from,
                   static_cast<std::size_t>(gdk_pixbuf_get_rowstride(picture.get())),
                   gdk_pixbuf_get_n_channels(picture.get()), gdk_pixbuf_get_pixels(preview.get()),
                   to, static_cast<std::size_t>(gdk_pixbuf_get_rowstride(preview.get())));

  gchar* buffer = nullptr;
  gsize size = 0;
  GError* error = nullptr;
  const std::string quality = std::to_string(kPreviewJpegQuality);
  const gboolean saved = gdk_pixbuf_save_to_buffer(preview.get(), &buffer, &size, "jpeg", &error,
                                                   "quality", quality.c_str(), nullptr);
  g_clear_error(&error);
  if (!saved || buffer == nullptr) {
    g_free(buffer);
    return std::nullopt;
  }
  JpegPreview out;
  const auto* first = reinterpret_cast<const std::uint8_t*>(buffer);
  out.jpeg.assign(first, first + size);
  out.size = to;
  g_free(buffer);
  return out;
}

}  // namespace tarnvale_gui
