#ifndef TARNVALE_LAYOUT_OUTPUTS_H_
#define TARNVALE_LAYOUT_OUTPUTS_H_

// The files of the layout path: the plain text, the RTF, the IDML package's
// pictures and the package, written into the document's folder without
// overwriting anything.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "engine/layout_summary.h"
#include "idml/package.h"
#include "qxp/layout/model.h"

namespace tarnvale {

// The story parts of the IDML package may take 64 times the document's size
// and 1 MiB more. A part spends a few hundred bytes on every paragraph and
// every run; even a catalogue of short, busily formatted lines needs under
// thirty times its file, while a crafted story of nothing but paragraph ends
// set in a font with a long name needs two thousand.
inline constexpr std::size_t kIdmlStoryFactor = 64;
inline constexpr std::size_t kIdmlStoryFloor = std::size_t{1} << 20;

// What the package of a document of `file_size` bytes is held to.
idml::IdmlLimits idml_limits(std::size_t file_size);

struct LayoutOutputs {
  std::vector<std::filesystem::path> written;  // final paths, in write order
  std::uint64_t pictures_written = 0;          // counted in preview mode too
  bool over_zip_limits = false;  // the package was declined: the archive could not hold it
  // Stories the package left out to keep its story parts within
  // `story_limit` bytes, in story order.
  std::vector<std::uint32_t> stories_left_out;
  std::size_t story_limit = 0;
  std::error_code error;  // the failure that stopped the writes; nothing after it was tried

  // Whether an ".idml" file is among those written.
  bool wrote_idml() const;
};

// Creates `folder` (in preview mode as well) and writes into it: in export
// mode the text (when there is any), the RTF, then the package's pictures
// and the package; in preview mode the pictures alone. The package is built
// only when the document has a non-master page, and the pictures move into
// it: the document is not needed after this. `file_size` is the size of the
// document's file, which bounds the package's stories. When the writes fail
// before any file is written, a folder made here is taken away again.
LayoutOutputs write_layout_outputs(const std::filesystem::path& folder, const std::string& base,
                                   const LayoutSummary& summary, std::size_t file_size,
                                   bool preview, qxp::layout::LayoutDocument document);

}  // namespace tarnvale

#endif  // TARNVALE_LAYOUT_OUTPUTS_H_
