// Writes the application icon files for packaging into the given folder:
// 32x32.png, 128x128.png, 128x128@2x.png (256 pixels), icon.icns and
// icon.ico. The same build writes the same bytes.

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "desktop/config/app_icon.h"
#include "desktop/packaging/icns_writer.h"
#include "desktop/packaging/ico_writer.h"
#include "desktop/packaging/icon_image.h"
#include "desktop/packaging/png_writer.h"

namespace {

using tarnvale_gui::IconImage;

// A failed open or write leaves the stream in a failed state, so one test at the end covers every
// step. It must follow close, which flushes the buffered bytes and can itself fail. A file already
// at the path is replaced.
bool write_file(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
  out.close();
  if (!out) {
    std::fprintf(stderr, "tarnvale_make_icons: could not write %s\n", path.c_str());
    return false;
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  // Exit status 2 marks wrong usage; 1 marks a failure while working.
  if (argc != 2) {
    std::fprintf(stderr, "usage: tarnvale_make_icons <folder>\n");
    return 2;
  }
  const std::filesystem::path folder = argv[1];
  std::error_code ec;
  std::filesystem::create_directories(folder, ec);
  // A folder that already exists is no error.
  if (ec) {
    std::fprintf(stderr, "tarnvale_make_icons: could not create %s: %s\n", folder.c_str(),
                 ec.message().c_str());
    return 1;
  }

  std::vector<IconImage> images;
  // The order matters: the file names below pick images by index, 0 for 32, 1 for 128 and 2 for
  // 256. Each edge must also suit both containers, so it needs an icns entry type and may not
  // exceed 256.
  for (const int edge : {32, 128, 256}) {
    const std::vector<std::uint8_t> rgba = tarnvale_gui::draw_app_icon(edge);
    const auto size = static_cast<std::uint32_t>(edge);
    auto png = tarnvale_gui::encode_png(size, size, rgba);
    if (!png) {
      std::fprintf(stderr, "tarnvale_make_icons: %s\n", png.error().c_str());
      return 1;
    }
    images.push_back(IconImage{edge, std::move(png).value()});
  }
  auto icns = tarnvale_gui::encode_icns(images);
  auto ico = tarnvale_gui::encode_ico(images);
  // Both containers are checked before the first write, so an encoding error leaves no icon files
  // from this run.
  for (const auto* result : {&icns, &ico}) {
    if (!*result) {
      std::fprintf(stderr, "tarnvale_make_icons: %s\n", result->error().c_str());
      return 1;
    }
  }
  // Writing stops at the first failure, and files written before it stay in the folder.
  const bool written = write_file(folder / "32x32.png", images[0].png) &&
                       write_file(folder / "128x128.png", images[1].png) &&
                       write_file(folder / "128x128@2x.png", images[2].png) &&
                       write_file(folder / "icon.icns", icns.value()) &&
                       write_file(folder / "icon.ico", ico.value());
  return written ? 0 : 1;
}
