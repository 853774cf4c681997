#ifndef TARNVALE_TESTS_DESKTOP_SHELL_SUPPORT_H_
#define TARNVALE_TESTS_DESKTOP_SHELL_SUPPORT_H_

// Helpers for the shell's tests: a temporary app data folder, pictures
// written through gdk-pixbuf or by hand, and reading previews back.

#include <gdk-pixbuf/gdk-pixbuf.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "desktop/platform/app_handle.h"
#include "engine/temp_folder.h"

namespace tvtest {

// Sets (or, with a null value, unsets) an environment variable for one test
// and puts the old value back.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, const char* value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old;
    if (value == nullptr) {
      ::unsetenv(name);
    } else {
      ::setenv(name, value, 1);
    }
  }
  ~ScopedEnv() {
    if (old_) {
      ::setenv(name_, old_->c_str(), 1);
    } else {
      ::unsetenv(name_);
    }
  }
  ScopedEnv(const ScopedEnv&) = delete;
  ScopedEnv& operator=(const ScopedEnv&) = delete;

 private:
  const char* name_;
  std::optional<std::string> old_;
};

// A temporary folder with an app data folder "app-data" inside it.
class AppFolder {
 public:
  AppFolder() { std::filesystem::create_directories(data_dir()); }
  std::filesystem::path data_dir() const { return temp_ / "app-data"; }
  std::filesystem::path working() const { return data_dir() / "preview-staging"; }
  // A place outside the app data folder.
  std::filesystem::path outside() const { return temp_.path(); }
  tarnvale_gui::AppHandle app(std::string opener = "xdg-open") const {
    return tarnvale_gui::AppHandle::with_data_dir(data_dir(), std::move(opener));
  }

 private:
  TempFolder temp_;
};

using Pixels = std::vector<std::uint8_t>;

// A picture of one colour (RGB, or RGBA when `alpha` is given), encoded by
// gdk-pixbuf as `type` ("png", "jpeg", "bmp", "tiff").
Pixels encode_picture(int width, int height, const char* type, std::uint8_t r, std::uint8_t g,
                      std::uint8_t b, std::optional<std::uint8_t> alpha = std::nullopt);

// A PNG written chunk by chunk: greyscale, one bit a pixel, all black. Tiny
// on disk whatever its size, so it can declare a huge picture.
Pixels one_bit_png(std::uint32_t width, std::uint32_t height);

// The smallest GIF: one pixel.
Pixels one_pixel_gif();

void write_bytes(const std::filesystem::path& path, const Pixels& bytes);

struct DecodedPreview {
  int width = 0;
  int height = 0;
  std::uint8_t r = 0, g = 0, b = 0;  // of the centre pixel
  bool jfif_baseline = false;        // a JFIF APP0 and a baseline frame header (SOF0)
};

// Decodes a "data:image/jpeg;base64,..." URL; none when it does not decode.
std::optional<DecodedPreview> decode_data_url(const std::string& url);

}  // namespace tvtest

#endif  // TARNVALE_TESTS_DESKTOP_SHELL_SUPPORT_H_
