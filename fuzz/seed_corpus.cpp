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
#include "support/doc_v3.h"
#include "support/doc_v4.h"
#include "support/facing_docs.h"
#include "support/heavy_table_docs.h"
#include "support/picture_chain.h"
#include "support/qxp_file.h"
#include "support/sample_doc_v4.h"
#include "support/scan_files.h"
#include "support/shared_chain_docs.h"
#include "support/story_chain.h"
#include "support/v5_files.h"

namespace {

using tvtest::ByteVec;

// Each seed becomes one file, with its name as the file name inside the target's folder. Names
// must therefore differ within one target, since a later seed of the same name would overwrite the
// earlier file. The builders below fill lists of seeds, all_seeds files them under target names,
// and main writes the lists asked for.
struct Seed {
  std::string name;
  ByteVec bytes;
};

using Corpus = std::map<std::string, std::vector<Seed>>;

// The length comes from the view, so a literal's closing NUL does not become part of the seed.
ByteVec text_bytes(std::string_view text) { return ByteVec(text.begin(), text.end()); }

// Headers of every version word the reader tells apart, in both byte orders,
// and cut short.
std::vector<Seed> header_seeds() {
  std::vector<Seed> seeds;
  // The words 0x45 and 0x2045 share their low byte and differ only in the high one; 0x40 falls
  // between the words of 3.3 and 4.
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
  // The outer loop starts with big-endian, so the first seed is mm-v31old; both cut seeds derive
  // from it.
  ByteVec cut = seeds.front().bytes;
  cut.resize(9);
  seeds.push_back({"cut-9", cut});
  // Starts again from the whole seed: growing the 9-byte copy to 400 would pad it with zeros
  // instead of cutting the header.
  cut = seeds.front().bytes;
  cut.resize(400);
  seeds.push_back({"cut-400", cut});
  return seeds;
}

// The chain target reads its start block from bytes 0-1 (little-endian) and
// the byte order from byte 2.
void set_start(ByteVec& file, std::uint32_t start) {
  // Start block 3 becomes the bytes 3, 0 and 0x0102 becomes 2, 1, in big-endian seeds too. Bits
  // above the sixteenth are dropped. This overwrites what the document writer put there, so it has
  // to run on the finished bytes, which must number at least two.
  file[0] = static_cast<std::uint8_t>(start & 0xFF);
  file[1] = static_cast<std::uint8_t>(start >> 8);
}

// Gives 3, 10, 17 and so on modulo 256. As 7 is odd, the values repeat only after 256 bytes.
ByteVec pattern(std::size_t n) {
  ByteVec out(n);
  for (std::size_t i = 0; i < n; ++i) out[i] = static_cast<std::uint8_t>(i * 7 + 3);
  return out;
}

// Every seed follows the same steps: a fresh file from the same header model, a chain written into
// it, the bytes taken out, and the start block patched in last.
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
    // Block 3 is followed by the run 5 to 7 and then by block 4, so the order of the chain differs
    // from the order in the file.
    multi.write_chain({{3, 1, false}, {5, 3, true}, {4, 1, false}}, pattern(1300));
    bytes = multi.take();
    set_start(bytes, 3);
    seeds.push_back({order + "multi-run", bytes});

    // A run that links back into itself, and a multi run that overlaps an
    // earlier one.
    tvtest::QxpFile loop(h);
    // The last argument points back to block 4, where the closing run of two blocks itself begins.
    loop.write_chain({{3, 1, false}, {4, 2, true}}, pattern(600), -4);
    bytes = loop.take();
    set_start(bytes, 3);
    seeds.push_back({order + "loop", bytes});

    tvtest::QxpFile overlap(h);
    // The second run covers blocks 4 to 6 and the third covers 5 and 6, so both of its blocks are
    // reached twice.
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
    // The story and picture helpers return the block where their chain starts, so that value goes
    // into the start field instead of the fixed 3.
    set_start(bytes, story_id);
    seeds.push_back({order + "story", bytes});

    tvtest::QxpFile picture_file(h);
    tvtest::PictureModel picture;
    // The picture kind follows the byte order: PICT in the big-endian file, BMP in the
    // little-endian one.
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
  // At 512 bytes this file has no room for a story: the parse_document target expects story
  // offsets of at least 512 and below the file size.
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
    // Appending the NUL to a std::string keeps it in the text, whereas a plain literal would be
    // read only up to its NUL. These 12 bytes end well before the second text, which starts 40
    // bytes after the first.
    model.texts = {{tvtest::kV5FreeOffset, std::string("QuarkXPress") + '\0'},
                   {tvtest::kV5FreeOffset + 40, "QuarkXPress 5.0 Passport"}};
    seeds.push_back({order + "stamped", tvtest::v5_file(model)});
    tvtest::V5FileModel bare;
    bare.big_endian = big_endian;
    seeds.push_back({order + "bare", tvtest::v5_file(bare)});
    // The same model is used again with only its length changed, so the cut seed differs from the
    // bare one in nothing else.
    bare.length = 600;
    seeds.push_back({order + "cut", tvtest::v5_file(bare)});
  }
  return seeds;
}

// The full seed must stay first, because process_file_seeds takes the front entry as its fixture.
// It mixes a signed number, blank and repeated font names, and a backslash followed by n that
// stays inside one line. The page count in bad-number is 2 to the power of 64, one more than an
// unsigned 64-bit integer can hold.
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

// Sets only the kind and the shape; callers fill in what their object needs, and the remaining
// fields keep the model's defaults.
tvtest::ObjectModelV3 object_v3(tvtest::KindV3 kind, std::uint8_t shape) {
  tvtest::ObjectModelV3 m;
  m.kind = kind;
  m.shape = shape;
  return m;
}

// A master page and two body pages with text boxes (one story threaded
// through two of them), picture boxes, lines, a group and, in 3.3, empty
// boxes and a polygon.
tvtest::DocModelV3 doc_v3(std::uint16_t word, bool big_endian) {
  using tvtest::KindV3;
  tvtest::DocModelV3 d;
  d.big_endian = big_endian;
  d.version_word = word;
  d.fonts = {{3, "Helvetica", "Helvetica"}, {-2, "Times", "Times-Roman"}};
  d.colours = {{2, 0x8000, 0xFFFF, 0, "Brick"}, {40, 0, 0x8000, 0xFFFF, "Sea"}};
  d.char_formats = {{3, 0x0001, 12, 1}, {65534, 0x0102, 9.5, 40}};
  d.master_pages = 1;

  tvtest::PageModelV3 master;
  tvtest::ObjectModelV3 folio = object_v3(KindV3::kTextBox, tvtest::kShapeRectangle);
  // Story and picture numbers are positions in d.stories and d.pictures, which are filled at the
  // end. Here 1 selects folio_story, so the order of those lists matters.
  folio.story = 1;
  master.objects.push_back(folio);

  tvtest::PageModelV3 first;
  // Two page boxes of 612 by 792 that meet at 612, so this one page record describes a pair of
  // pages side by side.
  first.boxes = {{0, 0, 792, 612}, {0, 612, 792, 1224}};
  tvtest::ObjectModelV3 text = object_v3(KindV3::kTextBox, tvtest::kShapeRectangle);
  text.story = 0;
  text.columns = 2;
  text.text_end_record = 1;
  text.gradient = true;
  text.rotation = 15.5;
  first.objects.push_back(text);
  tvtest::ObjectModelV3 picture = object_v3(KindV3::kPictureBox, tvtest::kShapeRectangle);
  picture.picture = 0;
  picture.picture_front_record = 1;
  first.objects.push_back(picture);
  first.objects.push_back(object_v3(KindV3::kLine, tvtest::kShapeOrthogonalLine));
  tvtest::ObjectModelV3 group = object_v3(KindV3::kGroup, tvtest::kShapeRectangle);
  group.members = 2;
  first.objects.push_back(group);

  tvtest::PageModelV3 second;
  tvtest::ObjectModelV3 continued = object_v3(KindV3::kTextBox, tvtest::kShapeRectangle);
  continued.story = 0;
  // The first paragraph, "Hello world" with its carriage return, is 12 bytes long, so the second
  // box takes up the story at "Second paragraph".
  continued.text_offset = 12;
  second.objects.push_back(continued);
  // Only this branch places picture 1. In the 3.1 document that picture is still listed, but no
  // box refers to it.
  if (word == 0x3F) {
    second.objects.push_back(object_v3(KindV3::kEmptyBox, tvtest::kShapeOval));
    tvtest::ObjectModelV3 polygon = object_v3(KindV3::kPictureBox, tvtest::kShapePolygon);
    polygon.picture = 1;
    second.objects.push_back(polygon);
  }
  // The master page comes first, in line with the master_pages count of 1 set above.
  d.pages = {master, first, second};

  tvtest::StoryModel main_story;
  main_story.v3 = true;
  // The final byte 0xA5 is outside ASCII and depends on the code page: a bullet in Mac Roman, a
  // yen sign in Windows-1252. Braces and the ampersand are characters that RTF and XML output must
  // escape.
  main_story.text = text_bytes("Hello world\rSecond paragraph & more {text}\t\xA5");
  // The text has 44 bytes, so at 20 bytes a block it needs three blocks, the last holding 4.
  main_story.bytes_per_block = 20;
  main_story.char_runs = {{0, 12}, {1, 11}, {7, 5}};
  tvtest::StoryModel folio_story;
  folio_story.v3 = true;
  folio_story.text = text_bytes("Folio");
  d.stories = {main_story, folio_story};
  if (big_endian) {
    d.pictures = {{tvtest::PictureKind::kPictV1, 300}, {tvtest::PictureKind::kPictV2, 600}};
  } else {
    d.pictures = {{tvtest::PictureKind::kWmf, 300}, {tvtest::PictureKind::kBmp, 600, 200}};
  }
  return d;
}

// Whole documents of every decoded version in both byte orders, and a few
// cut short.
std::vector<Seed> layout_seeds() {
  std::vector<Seed> seeds;
  for (const bool big_endian : {true, false}) {
    const std::string order = big_endian ? "mm-" : "ii-";
    ByteVec v4 = tvtest::write_doc_v4(tvtest::sample_doc_v4(big_endian)).file;
    seeds.push_back({order + "v4-sample", v4});
    // The push above stored a copy, so shrinking v4 here leaves the whole-document seed intact.
    v4.resize(v4.size() / 2);
    seeds.push_back({order + "v4-sample-half", v4});
    for (const auto& [name, word] :
         {std::pair<const char*, std::uint16_t>{"v31", 0x3E}, {"v33", 0x3F}}) {
      ByteVec v3 = tvtest::write_doc_v3(doc_v3(word, big_endian)).bytes;
      seeds.push_back({order + name, v3});
      v3.resize(v3.size() * 2 / 3);
      seeds.push_back({order + name + "-cut", v3});
    }
    // Facing pages: records of one and of two page boxes.
    seeds.push_back(
        {order + "v4-facing", tvtest::write_doc_v4(tvtest::facing_doc_v4(big_endian)).file});
    seeds.push_back(
        {order + "v33-facing", tvtest::write_doc_v3(tvtest::facing_doc_v3(big_endian)).bytes});
  }
  // Small documents of the shapes the resource bounds stop.
  tvtest::SharedStoryModel stories;
  stories.stories = 40;
  stories.entries = 400;
  seeds.push_back({"mm-shared-stories", tvtest::shared_story_doc(stories).bytes});
  tvtest::SharedPictureModel pictures;
  pictures.big_endian = false;
  pictures.boxes = 40;
  // Counted once for each of the 40 boxes, the 40000 bytes of the shared picture would come to
  // 1600000.
  pictures.picture_bytes = 40000;
  seeds.push_back({"ii-shared-pictures", tvtest::shared_picture_doc(pictures).bytes});
  seeds.push_back({"mm-stories-in-record-stream", tvtest::stories_in_record_stream_doc(true, 250)});
  seeds.push_back({"mm-many-paragraphs", tvtest::many_paragraphs_doc(true, 3000).bytes});
  return seeds;
}

// Every road of the per-file analysis: the layout documents, the fallback
// scan, version 5, the fixture, a newer version and a text probe.
std::vector<Seed> process_file_seeds() {
  std::vector<Seed> seeds = layout_seeds();
  // The prefixes tell the groups apart in the one folder they share. The temporary list lives
  // until the loop ends, so its bytes can be moved out instead of copied.
  for (Seed& seed : scan_seeds()) seeds.push_back({"scan-" + seed.name, std::move(seed.bytes)});
  for (Seed& seed : v5_seeds()) seeds.push_back({"v5-" + seed.name, std::move(seed.bytes)});
  seeds.push_back({"fixture", synthetic_seeds().front().bytes});
  tvtest::HeaderModel modern;
  modern.version_word = 0x2045;
  seeds.push_back({"mm-v8", tvtest::header_blocks(modern)});
  seeds.push_back({"text-probe", text_bytes("Exported from a newer layout; version=7.1; done")});
  return seeds;
}

// The keys serve both as folder names and as the target names accepted on the command line. A new
// target needs an entry here before main will write seeds for it.
Corpus all_seeds() {
  Corpus corpus;
  corpus["header"] = header_seeds();
  corpus["chain"] = chain_seeds();
  corpus["parse_document"] = scan_seeds();
  corpus["v5_recover"] = v5_seeds();
  corpus["synthetic"] = synthetic_seeds();
  corpus["parse_layout"] = layout_seeds();
  corpus["idml"] = layout_seeds();
  corpus["rtf"] = layout_seeds();
  corpus["process_file"] = process_file_seeds();
  return corpus;
}

// Replaces an existing file of that name. If the file cannot be opened, the stream is already in a
// failed state, the write does nothing and the result is false.
bool write_seed(const std::filesystem::path& path, const ByteVec& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
  return static_cast<bool>(out);
}

}  // namespace

// Exit code 2 reports a wrong call, either no folder or an unknown target; 1 reports a folder or
// file that could not be written.
int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: tarnvale_fuzz_seeds <folder> [target...]\n");
    return 2;
  }
  const std::filesystem::path root(argv[1]);
  const Corpus corpus = all_seeds();
  // With only the folder given, argc is 2 and this range is empty, which selects every target. The
  // check on argc above keeps the range from running backwards.
  std::vector<std::string> wanted(argv + 2, argv + argc);
  if (wanted.empty()) {
    for (const auto& entry : corpus) wanted.push_back(entry.first);
  }
  // Targets are looked up one by one as they are written, so an unknown name stops the run but
  // leaves the folders of the targets before it filled.
  for (const std::string& target : wanted) {
    const auto it = corpus.find(target);
    if (it == corpus.end()) {
      std::fprintf(stderr, "no seeds for target %s\n", target.c_str());
      return 2;
    }
    std::error_code ec;
    // A folder that already exists is no error, so the corpus can be written again in place; files
    // under other names stay there.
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
