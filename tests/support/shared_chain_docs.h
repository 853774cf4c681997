#ifndef TARNVALE_TESTS_SUPPORT_SHARED_CHAIN_DOCS_H_
#define TARNVALE_TESTS_SUPPORT_SHARED_CHAIN_DOCS_H_

// Crafted 3.3 documents whose chains share blocks, which no sound document
// does: a file of a few megabytes that names far more story text or picture
// data than it holds, the shape of a resource amplification.

#include <cstdint>
#include <vector>

#include "support/bytes.h"

namespace tvtest {

// `stories` text boxes on one page, each naming a story of its own. Every
// story's chain is one single block (all of them copies of each other) that
// links on to one shared multi-block run, which carries the rest of the same
// story stream: a text table of `entries` entries, each naming all 256 bytes
// of one text block (the letters a-z over and over), and one character run
// over all of it. Every story therefore gathers entries x 256 bytes of text.
struct SharedStoryModel {
  bool big_endian = true;
  std::size_t stories = 1000;  // at most 60,000, so that every story block has a 16-bit id
  std::size_t entries = 65536;
};

struct SharedStoryDoc {
  ByteVec bytes;
  std::vector<std::uint32_t> story_ids;  // in page order
  std::size_t stream_payload = 0;        // bytes each story's chain gathers
  std::size_t text_per_story = 0;        // entries x 256
};

SharedStoryDoc shared_story_doc(const SharedStoryModel& model);

// `boxes` text boxes on one page whose content ids name blocks of the
// record stream itself (3, 4, 5 ...), as a damaged id table might: each
// such "story" chain runs on through the rest of the record stream.
ByteVec stories_in_record_stream_doc(bool big_endian, std::size_t boxes);

// `boxes` picture boxes on one page, all naming one picture chain: a PICT
// (Mac) or a bitmap (Windows) stream of `picture_bytes` bytes.
struct SharedPictureModel {
  bool big_endian = true;
  std::size_t boxes = 1000;
  std::size_t picture_bytes = 1 << 20;
};

struct SharedPictureDoc {
  ByteVec bytes;
  std::uint32_t picture_block = 0;
  std::size_t stream_payload = 0;  // bytes the picture chain gathers
};

SharedPictureDoc shared_picture_doc(const SharedPictureModel& model);

}  // namespace tvtest

#endif  // TARNVALE_TESTS_SUPPORT_SHARED_CHAIN_DOCS_H_
