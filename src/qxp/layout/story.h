#ifndef TARNVALE_QXP_LAYOUT_STORY_H_
#define TARNVALE_QXP_LAYOUT_STORY_H_

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

#include "qxp/layout/model.h"

namespace tarnvale::qxp::layout {

// Most text-table entries one story may have (each names up to 256 bytes).
constexpr std::size_t kMaxStoryTextEntries = 65536;

// Reads a story from its stream, already joined from the story's chain:
// gathers its text from the file blocks its text table names and cuts it
// into segments along its character runs and wherever the paragraph format
// in force changes, so that no segment spans two paragraph formats; each
// carries the one in force at its first byte. Format indexes name entries of
// `char_formats` and `para_formats`; an index past the list gives a segment
// without that format. `v3` selects the 6-byte table entries of 3.1/3.3.
// Absent when the story stream or its text table is damaged; short or
// missing run tables only leave text without formats. A present story has
// at least one segment.
std::optional<RecoveredStory> parse_story_stream(std::span<const std::uint8_t> file,
                                                 std::span<const std::uint8_t> stream,
                                                 std::uint32_t story_id, bool big_endian,
                                                 std::span<const CharFormat> char_formats,
                                                 std::span<const ParaFormat> para_formats, bool v3);

// How many text bytes the stream's text table gathers, without gathering
// them; absent exactly when parse_story_stream would find the table damaged.
std::optional<std::size_t> story_text_size(std::span<const std::uint8_t> file,
                                           std::span<const std::uint8_t> stream, bool big_endian,
                                           bool v3);

}  // namespace tarnvale::qxp::layout

#endif  // TARNVALE_QXP_LAYOUT_STORY_H_
