#ifndef TARNVALE_TESTS_SUPPORT_DOC_V4_H_
#define TARNVALE_TESTS_SUPPORT_DOC_V4_H_

// Whole 4.0-4.1 documents from a model: the header, the record stream (setup
// records, then pages with their object records) and the block chains of
// stories and pictures, in either byte order.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "support/bytes.h"
#include "support/format_records.h"
#include "support/object_records_v4.h"
#include "support/picture_chain.h"
#include "support/qxp_file.h"
#include "support/setup_records.h"
#include "support/story_chain.h"

namespace tvtest {

struct SetupModelV4 {
  std::vector<FontModel> fonts;
  std::vector<ColourEntryV4> colours;
  std::vector<CharFormatModel> char_formats;
  std::vector<ParaFormatModel> para_formats;
  TabStopModel tab_stops;
  // Entries of the record of 244-byte entries; true: the entry owns one of
  // the records that follow that record.
  std::vector<bool> owner_entries;
  std::size_t owner_slack = 0;  // bytes after the last whole entry
  // Records behind the template record, and the count it stores for them.
  std::uint32_t templates = 0;
  std::optional<std::uint32_t> stored_template_count;
  std::optional<std::size_t> template_body;  // overrides the template record's body length
  // Extra body bytes of the first record, which no reader looks into.
  std::size_t lead_padding = 0;
};

// The setup records in the order a reader meets them, up to the first page.
ByteVec setup_records_v4(bool big_endian, const SetupModelV4& m);

// A run of a story's text with one character format and the paragraph
// format in force for all of it.
struct StoryRunModelV4 {
  std::string raw;  // bytes in the document's code page
  std::uint32_t char_format = 0;
  std::uint32_t para_format = 0;
};

struct StoryModelV4 {
  std::vector<StoryRunModelV4> runs;
  std::size_t bytes_per_block = 256;  // text bytes per text block
  bool damaged = false;               // a text table longer than the story stream holds
  // Paragraph runs of their own, cut apart from the character runs; the
  // runs' para_format is then unused.
  std::optional<std::vector<RunModel>> para_runs = std::nullopt;
};

// An object record on a page; a story or picture named here gives the
// record its content id once the chain has its block.
struct DocObjectV4 {
  ObjectModelV4 record;
  std::optional<std::size_t> story;    // index into DocModelV4::stories
  std::optional<std::size_t> picture;  // index into DocModelV4::pictures
};

struct DocPageV4 {
  PageHeadModel head;
  std::vector<DocObjectV4> objects;
  std::optional<std::uint16_t> object_count;  // overrides the stored count
};

struct DocModelV4 {
  bool big_endian = true;
  std::uint16_t seed = 0;
  std::uint16_t step = 0;
  std::uint8_t master_pages = 0;
  std::optional<std::uint16_t> body_pages;  // overrides pages.size() - master_pages in the header
  SetupModelV4 setup;
  std::vector<DocPageV4> pages;
  std::vector<StoryModelV4> stories;
  std::vector<PictureModel> pictures;
  // The record stream ends after this many bytes (in the coordinates of
  // StreamMapV4).
  std::optional<std::size_t> stream_cut;
};

// Where the parts of the record stream begin. The writer adds bytes to the
// first setup record so that the stream fills its chain exactly (a reader
// sees no padding after the last record); offsets here leave those bytes out.
struct StreamMapV4 {
  std::size_t setup_end = 0;
  std::vector<std::size_t> page_start;
  std::vector<std::size_t> count_at;  // the object count word of each page
  std::vector<std::vector<std::size_t>> object_start;
  std::size_t end = 0;  // the whole stream, before any cut
};

struct WrittenDocV4 {
  ByteVec file;
  std::vector<std::uint32_t> story_ids;       // first block of each story's chain
  std::vector<std::uint32_t> picture_blocks;  // first block of each picture's chain
  StreamMapV4 map;
};

// Writes the chains of a model's stories and pictures once; the record
// stream can then be written whole or cut to any length, as often as needed.
class DocWriterV4 {
 public:
  explicit DocWriterV4(const DocModelV4& m);

  const StreamMapV4& map() const { return map_; }
  // The document with its record stream cut after `stream_cut` bytes (the
  // whole stream when absent).
  WrittenDocV4 write(std::optional<std::size_t> stream_cut) const;

 private:
  bool big_endian_;
  QxpFile base_;  // the header and every chain but the record stream's
  ByteVec stream_;
  std::vector<std::uint32_t> story_ids_;
  std::vector<std::uint32_t> picture_blocks_;
  StreamMapV4 map_;
};

WrittenDocV4 write_doc_v4(const DocModelV4& m);

}  // namespace tvtest

#endif  // TARNVALE_TESTS_SUPPORT_DOC_V4_H_
