// Writes the crafted documents that show the resource amplifications the
// reader and writers are bounded against, for runs of the headless
// executable by hand: tarnvale_amplification_docs <folder>.

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "support/bytes.h"
#include "support/heavy_table_docs.h"
#include "support/shared_chain_docs.h"

namespace {

// Replaces a file already there. The size printed is the buffer's, printed whatever became of the
// write. The answer is the stream's state, so a file that could not be opened gives false.
bool write(const std::filesystem::path& path, const tvtest::ByteVec& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
  std::printf("%s: %zu bytes\n", path.c_str(), bytes.size());
  return static_cast<bool>(out);
}

}  // namespace

int main(int argc, char** argv) {
  // argv[0] counts too, so 2 means exactly one folder.
  if (argc != 2) {
    std::fprintf(stderr, "usage: tarnvale_amplification_docs <folder>\n");
    return 2;
  }
  const std::filesystem::path folder(argv[1]);
  // Creates missing parents as well and accepts a folder that already exists.
  std::filesystem::create_directories(folder);
  bool ok = true;
  for (const std::size_t stories : {10u, 100u, 1000u, 10000u}) {
    tvtest::SharedStoryModel model;
    model.stories = stories;
    // write() stands left of && so that it runs even when ok is already false; the other way
    // round, one failure would skip every later document. With stories at 10 the file is
    // shared-stories-10.qxd.
    ok = write(folder / ("shared-stories-" + std::to_string(stories) + ".qxd"),
               tvtest::shared_story_doc(model).bytes) &&
         ok;
  }
  for (const std::size_t boxes : {1000u, 10000u, 50000u}) {
    ok = write(folder / ("stories-in-record-stream-" + std::to_string(boxes) + ".qxd"),
               tvtest::stories_in_record_stream_doc(true, boxes)) &&
         ok;
  }
  // One model is built afresh for each count and only its box count is changed, so the four files
  // differ in that setting alone.
  for (const std::size_t boxes : {10u, 100u, 1000u, 10000u}) {
    tvtest::SharedPictureModel model;
    model.boxes = boxes;
    ok = write(folder / ("shared-pictures-" + std::to_string(boxes) + ".qxd"),
               tvtest::shared_picture_doc(model).bytes) &&
         ok;
  }
  ok = write(folder / "many-fonts.qxd", tvtest::many_fonts_doc(true, 60000, 200000)) && ok;
  ok = write(folder / "many-colours.qxd", tvtest::many_colours_doc(true, 60000, 100000)) && ok;
  for (const std::size_t paragraphs : {10000u, 100000u, 1000000u}) {
    ok = write(folder / ("many-paragraphs-" + std::to_string(paragraphs) + ".qxd"),
               tvtest::many_paragraphs_doc(true, paragraphs).bytes) &&
         ok;
  }
  ok = write(folder / "many-pictures.qxd", tvtest::many_pictures_doc(true, 38000)) && ok;
  // 1 when at least one write failed, even if later ones succeeded; 2 is kept for wrong usage.
  return ok ? 0 : 1;
}
