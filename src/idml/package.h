#ifndef TARNVALE_IDML_PACKAGE_H_
#define TARNVALE_IDML_PACKAGE_H_

// The IDML package of a decoded document: a stored ZIP of XML parts (design
// map, resources, one spread per non-master page, one story per text flow
// that starts on a non-master page) and the pictures it links, which the
// caller writes beside the package. Master pages take no part in it.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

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
  friend bool operator==(const IdmlPackage&, const IdmlPackage&) = default;
};

// Builds the package in memory. No package when no non-master page has a
// page box, or when a part grows past what a plain ZIP archive can hold.
// `base` names the picture files verbatim. Equal inputs give equal bytes.
std::optional<IdmlPackage> build_idml_package(const qxp::layout::LayoutDocument& document,
                                              std::string_view base);

// The same for a caller that is done with the pictures: their bytes move
// from `document` into the package's images instead of being copied, and
// the document's pictures are left with empty bytes. A declined package
// leaves the document as it was.
std::optional<IdmlPackage> build_idml_package_taking_pictures(qxp::layout::LayoutDocument& document,
                                                              std::string_view base);

// What build_idml_package_taking_pictures gives for a preview, which
// writes the pictures alone: the same answer (a package or none) and the
// same images, with `bytes` left empty. Every part is still written and
// held to the archive's limits, but not kept.
std::optional<IdmlPackage> preview_idml_package_taking_pictures(
    qxp::layout::LayoutDocument& document, std::string_view base);

}  // namespace tarnvale::idml

#endif  // TARNVALE_IDML_PACKAGE_H_
