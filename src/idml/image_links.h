#ifndef TARNVALE_IDML_IMAGE_LINKS_H_
#define TARNVALE_IDML_IMAGE_LINKS_H_

// The pictures the package links: one per picture box whose picture has
// bytes, numbered across the non-master pages. The files are written beside
// the package, not inside it.

#include <cstddef>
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
  // Where the picture box is: its page's index in the list of pages given,
  // and its index among that page's objects. The package moves the bytes
  // from there, never copying them: pictures run to hundreds of megabytes.
  std::size_t page = 0;
  std::size_t object = 0;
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
