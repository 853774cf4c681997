#ifndef TARNVALE_IDML_IMAGE_LINKS_H_
#define TARNVALE_IDML_IMAGE_LINKS_H_

// The pictures the package links: one per picture box whose picture has
// bytes, numbered across the non-master pages. The files are written beside
// the package, not inside it.

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "qxp/layout/model.h"

namespace tarnvale::idml {

struct ImageLink {
  std::string item_id;    // "sp{N}o{M}" of the picture box
  std::string file_name;  // "{base}-img{N}.{ext}"
  // The picture's bytes inside the document, not a copy: pictures run to
  // hundreds of megabytes, and the package copies or moves them only once.
  const std::vector<std::uint8_t>* bytes = nullptr;
  friend bool operator==(const ImageLink&, const ImageLink&) = default;
};

// Walks the pages in order and their objects in order. The item's bounds are
// not consulted: a picture box without one still yields its picture file.
std::vector<ImageLink> collect_image_links(const std::vector<const qxp::layout::PageGeom*>& pages,
                                           std::string_view base);

// The links by item id (the first link of each item), so that every item of
// a package with thousands of pictures finds its own at once. The index
// points into `links`, which must outlive it unchanged.
using LinkIndex = std::unordered_map<std::string_view, const ImageLink*>;
LinkIndex index_links(const std::vector<ImageLink>& links);

}  // namespace tarnvale::idml

#endif  // TARNVALE_IDML_IMAGE_LINKS_H_
