#ifndef TARNVALE_TESTS_SUPPORT_STORY_CHAIN_H_
#define TARNVALE_TESTS_SUPPORT_STORY_CHAIN_H_

// Stories as a document stores them: a story stream (text table, character
// runs, paragraph runs) in a block chain of its own, and the text in the
// blocks that the text table names. 4.x entries are 8 bytes, 3.1/3.3
// entries 6 (16-bit byte counts and format indexes).

#include <cstdint>
#include <optional>
#include <vector>

#include "support/bytes.h"
#include "support/qxp_file.h"

namespace tvtest {

struct TextRef {
  std::uint32_t block = 0;
  std::uint32_t count = 0;
};

struct RunModel {
  std::uint32_t format = 0;
  std::uint32_t length = 0;
};

struct StoryStreamModel {
  bool v3 = false;
  std::vector<TextRef> text_table;
  std::vector<RunModel> char_runs;
  std::vector<RunModel> para_runs;
  // Overrides of the stored table lengths, for damaged streams.
  std::optional<std::uint32_t> text_table_length;
  std::optional<std::uint32_t> char_table_length;
  std::optional<std::uint32_t> para_table_length;
  bool omit_run_tables = false;  // end the stream after the text table
};

// The story stream itself (what the story's chain joins to).
ByteVec story_stream(bool big_endian, const StoryStreamModel& model);

struct StoryModel {
  bool v3 = false;
  ByteVec text;                       // raw text bytes in the document's code page
  std::size_t bytes_per_block = 256;  // text bytes placed in each text block (1-256)
  std::vector<RunModel> char_runs;
  std::vector<RunModel> para_runs;
  bool multi_block_stream = false;  // the stream chain's second run is a multi-block run
};

// Writes the text into fresh blocks of `file`, then the story stream as a
// chain of fresh blocks; returns the story id (the chain's first block).
std::uint32_t add_story(QxpFile& file, const StoryModel& model);

}  // namespace tvtest

#endif  // TARNVALE_TESTS_SUPPORT_STORY_CHAIN_H_
