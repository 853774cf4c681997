#ifndef TARNVALE_QXP_LAYOUT_CONTENTS_H_
#define TARNVALE_QXP_LAYOUT_CONTENTS_H_

// The last two steps of both layout walks: the stories their text frames
// name and the pictures of their picture boxes, each read from its own block
// chain.
//
// In a sound document every block belongs to one chain at most, so all of
// its stories together gather no more bytes than the file holds (story
// streams and the text blocks they name), and neither do all of its
// pictures. Chains that share blocks can name far more: thousands of stories
// running through one long run whose text table names 16 MiB each, or every
// picture box naming one large picture. So each of the two readings gets a
// budget of twice the file's size and 1 MiB more (room for a damaged id or
// two that lead into a long chain); the first story or picture that would
// pass it ends that reading, and one note says what was left out.

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "qxp/layout/model.h"

namespace tarnvale::qxp::layout {

// The formats a walk's stories refer to; `v3` selects the 3.1/3.3 tables.
struct StoryFormats {
  std::span<const CharFormat> chars;
  std::span<const ParaFormat> paras;
  bool v3 = false;
};

// Appends the stories of `story_ids`, in order, to `stories`. A story that
// cannot be decoded is missing and a note names it; once the budget is
// spent the rest are missing and one note says how many.
void read_stories(std::span<const std::uint8_t> file, bool big_endian,
                  std::span<const std::uint32_t> story_ids, const StoryFormats& formats,
                  std::vector<RecoveredStory>& stories, std::vector<std::string>& notes);

// Fills the `picture` of every object with a `picture_block`, page by page
// and object by object (master pages included). Once the budget is spent the
// rest stay absent and one note says how many.
void read_pictures(std::span<const std::uint8_t> file, bool big_endian,
                   std::vector<PageGeom>& pages, std::vector<std::string>& notes);

}  // namespace tarnvale::qxp::layout

#endif  // TARNVALE_QXP_LAYOUT_CONTENTS_H_
