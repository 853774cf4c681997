/*
 * Lists the picture boxes that have bytes, giving each an item id and a file name, and then
 * indexes that list by item id.
 */
#include "idml/image_links.h"

#include "idml/page_list.h"

namespace tarnvale::idml {

std::vector<ImageLink> collect_image_links(const std::vector<const qxp::layout::PageGeom*>& pages,
                                           std::string_view base) {
  std::vector<ImageLink> links;
  for (std::size_t p = 0; p < pages.size(); ++p) {
    const auto& objects = pages[p]->objects;
    for (std::size_t m = 0; m < objects.size(); ++m) {
      const qxp::layout::ObjectGeom& object = objects[m];
      if (object.kind != qxp::layout::ObjectKind::PictureBox || !object.picture ||
          !object.picture->bytes) {
        continue;
      }
      ImageLink link;
      // The id uses the object's own index, the file name a running picture number. If the third
      // object of page 2 is the first picture, base "ad" and extension "jpg" give "sp2o2" and
      // "ad-img1.jpg".
      link.item_id = item_id(p + 1, m);
      link.file_name = std::string(base) + "-img" + std::to_string(links.size() + 1);
      if (object.picture->ext) link.file_name += "." + std::string(*object.picture->ext);
      link.page = p;
      link.object = m;
      links.push_back(std::move(link));
    }
  }
  return links;
}

LinkIndex index_links(const std::vector<ImageLink>& links) {
  LinkIndex index;
  index.reserve(links.size());
  // The keys view the links' own strings.
  for (const ImageLink& link : links) index.emplace(link.item_id, &link);
  return index;
}

}  // namespace tarnvale::idml
