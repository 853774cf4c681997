// Writes the seed corpus of every fuzz target, made by the test-document
// writer: tarnvale_fuzz_seeds <folder> [target...] fills <folder>/<target>/
// with one file per seed. Without target names every target gets its seeds.

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "support/bytes.h"
#include "support/picture_chain.h"
#include "support/qxp_file.h"
#include "support/scan_files.h"
#include "support/story_chain.h"
#include "support/v5_files.h"

namespace {

using tvtest::ByteVec;

struct Seed {
  std::string name;
  ByteVec bytes;
};

using Corpus = std::map<std::string, std::vector<Seed>>;

ByteVec text_bytes(std::string_view text) { return ByteVec(text.begin(), text.end()); }

// Headers of every version word the reader tells apart, in both byte orders,
// and cut short.
std::vector<Seed> header_seeds() {
  std::vector<Seed> seeds;
  const std::pair<const char*, std::uint16_t> words[] = {
      {"v31old", 0x39}, {"v31", 0x3E},    {"v33", 0x3F},   {"v4", 0x41},      {"v5", 0x42},
      {"v8", 0x45},     {"v8hi", 0x2045}, {"v2019", 0x4F}, {"between", 0x40},
  };
  for (const bool big_endian : {true, false}) {
    for (const auto& [name, word] : words) {
      tvtest::HeaderModel h;
      h.big_endian = big_endian;
      h.version_word = word;
      h.seed = 0x1234;
      h.step = 0x0011;
      h.layout_flag = 0x81;
      seeds.push_back({std::string(big_endian ? "mm-" : "ii-") + name, tvtest::header_blocks(h)});
    }
  }
  ByteVec cut = seeds.front().bytes;
  cut.resize(9);
  seeds.push_back({"cut-9", cut});
  cut = seeds.front().bytes;
  cut.resize(400);
  seeds.push_back({"cut-400", cut});
  return seeds;
}

// The chain target reads its start block from bytes 0-1 (little-endian) and
// the byte order from byte 2.
void set_start(ByteVec& file, std::uint32_t start) {
  file[0] = static_cast<std::uint8_t>(start & 0xFF);
  file[1] = static_cast<std::uint8_t>(start >> 8);
}

ByteVec pattern(std::size_t n) {
  ByteVec out(n);
  for (std::size_t i = 0; i < n; ++i) out[i] = static_cast<std::uint8_t>(i * 7 + 3);
  return out;
}

std::vector<Seed> chain_seeds() {
  std::vector<Seed> seeds;
  for (const bool big_endian : {true, false}) {
    const std::string order = big_endian ? "mm-" : "ii-";
    tvtest::HeaderModel h;
    h.big_endian = big_endian;

    tvtest::QxpFile singles(h);
    singles.write_simple_chain(3, pattern(700));
    ByteVec bytes = singles.take();
    set_start(bytes, 3);
    seeds.push_back({order + "single-blocks", bytes});

    tvtest::QxpFile multi(h);
    multi.write_chain({{3, 1, false}, {5, 3, true}, {4, 1, false}}, pattern(1300));
    bytes = multi.take();
    set_start(bytes, 3);
    seeds.push_back({order + "multi-run", bytes});

    // A run that links back into itself, and a multi run that overlaps an
    // earlier one.
    tvtest::QxpFile loop(h);
    loop.write_chain({{3, 1, false}, {4, 2, true}}, pattern(600), -4);
    bytes = loop.take();
    set_start(bytes, 3);
    seeds.push_back({order + "loop", bytes});

    tvtest::QxpFile overlap(h);
    overlap.write_chain({{3, 1, false}, {4, 3, true}, {5, 2, true}}, pattern(1500));
    bytes = overlap.take();
    set_start(bytes, 3);
    seeds.push_back({order + "overlap", bytes});

    tvtest::QxpFile story_file(h);
    tvtest::StoryModel story;
    story.text = text_bytes("A story\rwith two paragraphs.");
    story.char_runs = {{0, 7}, {1, 30}};
    story.multi_block_stream = true;
    const std::uint32_t story_id = tvtest::add_story(story_file, story);
    bytes = story_file.take();
    set_start(bytes, story_id);
    seeds.push_back({order + "story", bytes});

    tvtest::QxpFile picture_file(h);
    tvtest::PictureModel picture;
    picture.kind = big_endian ? tvtest::PictureKind::kPictV2 : tvtest::PictureKind::kBmp;
    picture.length = 900;
    picture.bmp_file_size = 600;
    const std::uint32_t picture_block = tvtest::add_picture(picture_file, picture, true);
    bytes = picture_file.take();
    set_start(bytes, picture_block);
    seeds.push_back({order + "picture", bytes});
  }
  return seeds;
}

std::vector<Seed> scan_seeds() {
  std::vector<Seed> seeds;
  for (const bool big_endian : {true, false}) {
    tvtest::ScanDocModel model;
    model.big_endian = big_endian;
    model.fonts = {"Helvetica", "Times-Roman", "Courier-Bold"};
    model.colours = {"Black", "Cyan", "Registration"};
    model.stories = {"The first story has enough words to count as text.\rA second line.",
                     "Another block of plain text, long enough to be kept."};
    seeds.push_back(
        {big_endian ? "mm-document" : "ii-document", tvtest::scan_document(model).bytes});
  }
  tvtest::ScanFile bare(true);
  seeds.push_back({"mm-header-only", bare.length(512).take()});
  return seeds;
}

std::vector<Seed> v5_seeds() {
  std::vector<Seed> seeds;
  for (const bool big_endian : {true, false}) {
    const std::string order = big_endian ? "mm-" : "ii-";
    tvtest::V5FileModel model;
    model.big_endian = big_endian;
    model.texts = {{tvtest::kV5FreeOffset, std::string("QuarkXPress") + '\0'},
                   {tvtest::kV5FreeOffset + 40, "QuarkXPress 5.0 Passport"}};
    seeds.push_back({order + "stamped", tvtest::v5_file(model)});
    tvtest::V5FileModel bare;
    bare.big_endian = big_endian;
    seeds.push_back({order + "bare", tvtest::v5_file(bare)});
    bare.length = 600;
    seeds.push_back({order + "cut", tvtest::v5_file(bare)});
  }
  return seeds;
}

std::vector<Seed> synthetic_seeds() {
  return {
      {"full", text_bytes("TVK-SYNTHETIC-QXD\nversion=4.1\ntitle=Brochure & <Co>\n"
                          "text=First line\\nSecond line\npages=+3\nlinked_images_found=2\n"
                          "linked_images_missing=1\nfonts= Helvetica, ,Times,Helvetica,\n"
                          "color_profiles=Generic RGB\n")},
      {"unsupported", text_bytes("TVK-SYNTHETIC-QXD\r\nversion= 5.0 \r\npages=1\r\n")},
      {"bad-number", text_bytes("TVK-SYNTHETIC-QXD\npages=18446744073709551616\nversion=3.3")},
      {"magic-only", text_bytes("TVK-SYNTHETIC-QXD\n")},
  };
}

Corpus all_seeds() {
  Corpus corpus;
  corpus["header"] = header_seeds();
  corpus["chain"] = chain_seeds();
  corpus["parse_document"] = scan_seeds();
  corpus["v5_recover"] = v5_seeds();
  corpus["synthetic"] = synthetic_seeds();
  return corpus;
}

bool write_seed(const std::filesystem::path& path, const ByteVec& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
  return static_cast<bool>(out);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: tarnvale_fuzz_seeds <folder> [target...]\n");
    return 2;
  }
  const std::filesystem::path root(argv[1]);
  const Corpus corpus = all_seeds();
  std::vector<std::string> wanted(argv + 2, argv + argc);
  if (wanted.empty()) {
    for (const auto& entry : corpus) wanted.push_back(entry.first);
  }
  for (const std::string& target : wanted) {
    const auto it = corpus.find(target);
    if (it == corpus.end()) {
      std::fprintf(stderr, "no seeds for target %s\n", target.c_str());
      return 2;
    }
    std::error_code ec;
    std::filesystem::create_directories(root / target, ec);
    if (ec) {
      std::fprintf(stderr, "cannot create %s: %s\n", (root / target).c_str(), ec.message().c_str());
      return 1;
    }
    for (const Seed& seed : it->second) {
      if (!write_seed(root / target / seed.name, seed.bytes)) {
        std::fprintf(stderr, "cannot write %s\n", (root / target / seed.name).c_str());
        return 1;
      }
    }
  }
  return 0;
}
