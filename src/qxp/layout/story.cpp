#include "qxp/layout/story.h"

#include <algorithm>
#include <limits>
#include <optional>
#include <vector>

#include "qxp/chain.h"
#include "qxp/layout/cursor.h"
#include "qxp/text.h"

namespace tarnvale::qxp::layout {
namespace {

// The stream starts with an unread word and the text-table length; the
// table follows.
constexpr std::size_t kTextTableLengthOffset = 4;
constexpr std::size_t kTextTableOffset = 8;
// A run entry: the format index (u16 in 3.x, u32 in 4.x), then the u32 length.
constexpr std::size_t kRunEntrySizeV3 = 6;
constexpr std::size_t kRunEntrySizeV4 = 8;

struct Run {
  std::uint32_t format = 0;
  std::uint32_t length = 0;
};

std::size_t saturating_add(std::size_t a, std::size_t b) {
  return b > std::numeric_limits<std::size_t>::max() - a ? std::numeric_limits<std::size_t>::max()
                                                         : a + b;
}

// The bytes of file block `block` that a text-table entry with byte count
// `count` names: at most the block's 256 bytes, and only those the file
// holds.
std::span<const std::uint8_t> block_text(std::span<const std::uint8_t> file, std::uint32_t block,
                                         std::uint32_t count) {
  if (block == 0) return {};
  const std::uint64_t start = (std::uint64_t{block} - 1) * chain::kBlockSize;
  if (start >= file.size()) return {};
  const std::uint64_t in_file = std::min<std::uint64_t>(chain::kBlockSize, file.size() - start);
  const auto n = static_cast<std::size_t>(std::min<std::uint64_t>(count, in_file));
  return file.subspan(static_cast<std::size_t>(start), n);
}

// Walks the text table, handing each entry's bytes to `take`; false when the
// table is damaged. Leaves `s` after the last entry read.
template <class Take>
bool walk_text_table(std::span<const std::uint8_t> file, Cur& s, std::uint32_t table_len, bool v3,
                     Take&& take) {
  const std::size_t table_end = kTextTableOffset + std::size_t{table_len};
  std::size_t entries = 0;
  while (s.pos() < table_end) {
    if (++entries > kMaxStoryTextEntries) return false;
    const auto block = s.u32();
    if (!block) return false;
    std::optional<std::uint32_t> count;
    if (v3) {
      count = s.u16();
    } else {
      count = s.u32();
    }
    if (!count) return false;
    take(block_text(file, *block, *count));
  }
  return true;
}

// The text-table length, when the stream holds the table.
std::optional<std::uint32_t> text_table_length(Cur& s, std::size_t stream_size) {
  if (stream_size < kTextTableOffset) return std::nullopt;
  s.seek(kTextTableLengthOffset);
  const std::uint32_t table_len = *s.u32();
  if (table_len > stream_size - kTextTableOffset) return std::nullopt;
  return table_len;
}

// Reads one run table (u32 length, then whole entries). A missing length
// word gives no runs; a length past the stream is cut to the stream.
std::vector<Run> read_runs(Cur& s, bool v3) {
  std::vector<Run> runs;
  const auto length = s.u32();
  if (!length) return runs;
  const std::size_t entry_size = v3 ? kRunEntrySizeV3 : kRunEntrySizeV4;
  const std::size_t table_end = s.pos() + std::min<std::size_t>(*length, s.remaining());
  runs.reserve((table_end - s.pos()) / entry_size);
  // Slack after the last whole entry is left where it is.
  while (table_end - s.pos() >= entry_size) {
    Run run;
    run.format = v3 ? std::uint32_t{*s.u16()} : *s.u32();
    run.length = *s.u32();
    runs.push_back(run);
  }
  return runs;
}

template <class T>
std::optional<T> format_at(std::span<const T> list, std::uint32_t index) {
  if (index >= list.size()) return std::nullopt;
  return list[index];
}

// Finds the paragraph format in force at a byte position. Positions are
// asked for in ascending order, so the search picks up where it left off.
class ParaLookup {
 public:
  ParaLookup(const std::vector<Run>& runs, std::span<const ParaFormat> formats)
      : runs_(runs), formats_(formats) {}

  std::optional<ParaFormat> at(std::size_t pos) {
    while (next_ < runs_.size() && end_ <= pos) {
      end_ = saturating_add(end_, runs_[next_].length);
      current_ = next_++;
    }
    if (end_ <= pos) return std::nullopt;  // no run reaches this far
    return format_at(formats_, runs_[current_].format);
  }

 private:
  const std::vector<Run>& runs_;
  std::span<const ParaFormat> formats_;
  std::size_t next_ = 0;     // first run not yet added to the total
  std::size_t current_ = 0;  // last run added
  std::size_t end_ = 0;      // running total of the added runs
};

// The byte positions where the paragraph format in force changes, in
// ascending order and all inside the text: between two runs whose formats
// differ, and where the last run ends on a format and text goes on without
// one. Every index past the list is the same "none". A run of length 0 is in
// force nowhere, so it cuts nothing. At most one position per run.
std::vector<std::size_t> para_changes(const std::vector<Run>& runs, std::size_t para_count,
                                      std::size_t text_len) {
  // Never a real index: no list holds 2^32 - 1 formats of 256 bytes each.
  constexpr std::uint32_t kNone = std::numeric_limits<std::uint32_t>::max();
  std::vector<std::size_t> changes;
  std::optional<std::uint32_t> in_force;
  std::size_t end = 0;
  for (const Run& run : runs) {
    if (run.length == 0) continue;
    if (end >= text_len) return changes;
    const std::uint32_t format = run.format < para_count ? run.format : kNone;
    if (in_force && *in_force != format) changes.push_back(end);
    in_force = format;
    end = saturating_add(end, run.length);
  }
  if (in_force && *in_force != kNone && end < text_len) changes.push_back(end);
  return changes;
}

}  // namespace

std::optional<RecoveredStory> parse_story_stream(std::span<const std::uint8_t> file,
                                                 std::span<const std::uint8_t> stream,
                                                 std::uint32_t story_id, bool big_endian,
                                                 std::span<const CharFormat> char_formats,
                                                 std::span<const ParaFormat> para_formats,
                                                 bool v3) {
  Cur s(stream, big_endian);
  const auto table_len = text_table_length(s, stream.size());
  if (!table_len) return std::nullopt;

  std::vector<std::uint8_t> text;
  const bool table_ok = walk_text_table(file, s, *table_len, v3, [&](auto bytes) {
    text.insert(text.end(), bytes.begin(), bytes.end());
  });
  if (!table_ok) return std::nullopt;
  const std::vector<Run> char_runs = read_runs(s, v3);
  const std::vector<Run> para_runs = read_runs(s, v3);

  RecoveredStory story;
  story.story_id = story_id;
  ParaLookup para(para_runs, para_formats);
  const std::size_t len = text.size();
  const std::vector<std::size_t> changes = para_changes(para_runs, para_formats.size(), len);
  std::size_t next_change = 0;
  // One segment per stretch of [from, to) with one paragraph format. Each
  // byte decodes on its own, so cutting anywhere keeps the text as it is.
  auto segment = [&](std::size_t from, std::size_t to, std::optional<CharFormat> format) {
    while (next_change < changes.size() && changes[next_change] <= from) ++next_change;
    while (true) {
      const bool cut = next_change < changes.size() && changes[next_change] < to;
      const std::size_t stop = cut ? changes[next_change++] : to;
      const std::span<const std::uint8_t> bytes(text.data() + from, stop - from);
      story.segments.push_back({decode_text(bytes, big_endian), format, para.at(from)});
      if (!cut) return;
      from = stop;
    }
  };

  std::size_t s_pos = 0;
  bool ended_before_text_end = true;
  for (const Run& run : char_runs) {
    const std::size_t end = saturating_add(s_pos, run.length);
    const std::size_t to = std::min(end, len);
    segment(s_pos, to, format_at(char_formats, run.format));
    s_pos = to;
    if (end >= len) {
      ended_before_text_end = false;
      break;
    }
  }
  if (char_runs.empty() || len == 0 || ended_before_text_end) {
    segment(s_pos, len, std::nullopt);
  }
  return story;
}

std::optional<std::size_t> story_text_size(std::span<const std::uint8_t> file,
                                           std::span<const std::uint8_t> stream, bool big_endian,
                                           bool v3) {
  Cur s(stream, big_endian);
  const auto table_len = text_table_length(s, stream.size());
  if (!table_len) return std::nullopt;
  std::size_t size = 0;
  const bool table_ok =
      walk_text_table(file, s, *table_len, v3, [&](auto bytes) { size += bytes.size(); });
  if (!table_ok) return std::nullopt;
  return size;
}

}  // namespace tarnvale::qxp::layout
