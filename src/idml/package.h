#ifndef TARNVALE_IDML_PACKAGE_H_
#define TARNVALE_IDML_PACKAGE_H_

// The IDML package of a decoded document: a stored ZIP of XML parts (design
// map, resources, one spread per non-master page, one story per text flow
// that starts on a non-master page) and the pictures it links, which the
// caller writes beside the package. Master pages take no part in it.

#include <cstdint>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

#include "base/result.h"
#include "qxp/layout/model.h"

namespace tarnvale::idml {

struct ExtractedImage {
  std::string file_name;            // "{base}-img{N}.{ext}"
  std::vector<std::uint8_t> bytes;  // the picture exactly as the reader delivered it
  friend bool operator==(const ExtractedImage&, const ExtractedImage&) = default;
};

struct IdmlPackage {
  std::vector<std::uint8_t> bytes;     // the finished archive
  std::vector<ExtractedImage> images;  // in picture-number order
  // Stories the package would have written but left out to stay within
  // IdmlLimits::story_bytes, in story order (empty without a limit).
  std::vector<std::uint32_t> stories_left_out;
  friend bool operator==(const IdmlPackage&, const IdmlPackage&) = default;
};

// How large a package may grow. A story part repeats its character and
// paragraph attributes (and the font name) for every paragraph and every
// run, so a story of nothing but paragraph ends can make a part two
// thousand times its own size; a caller that reads untrusted documents
// holds the story parts to a share of the document's size.
struct IdmlLimits {
  // Bytes of all story parts together. The stories are written in order
  // while they fit; the first that would pass the limit and all after it
  // are left out of the package (their frames show no story).
  std::size_t story_bytes = std::numeric_limits<std::size_t>::max();
};

// Why no package was built.
enum class PackageDeclined {
  kNoPageSize,     // no non-master page has a page box
  kOverZipLimits,  // a part would take the archive past 65,535 entries or 4 GiB
};

using PackageResult = Result<IdmlPackage, PackageDeclined>;

// Builds the package in memory, or says why there is none. `base` names the
// picture files verbatim. Equal inputs give equal bytes. The document is the
// package's own: the bytes of the pictures it links move into the images,
// never copied (pass it with std::move when done with it; pictures run to
// hundreds of megabytes).
PackageResult build_idml_package(qxp::layout::LayoutDocument document, std::string_view base,
                                 const IdmlLimits& limits = {});

// What build_idml_package gives for a preview, which writes the pictures
// alone: the same answer (a package or none) and the same images, with
// `bytes` left empty. Every part is still written and held to the archive's
// limits, but not kept.
PackageResult preview_idml_package(qxp::layout::LayoutDocument document, std::string_view base,
                                   const IdmlLimits& limits = {});

}  // namespace tarnvale::idml

#endif  // TARNVALE_IDML_PACKAGE_H_
