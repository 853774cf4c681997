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

}  // namespace tarnvale::idml

#endif  // TARNVALE_IDML_PACKAGE_H_
