#include "idml/package.h"

#include <algorithm>
#include <cmath>
#include <set>
#include <utility>

#include "idml/image_links.h"
#include "idml/lookups.h"
#include "idml/page_list.h"
#include "idml/resources.h"
#include "idml/spread.h"
#include "idml/story.h"
#include "idml/threading.h"
#include "zipw/zip_writer.h"

namespace tarnvale::idml {

std::optional<IdmlPackage> build_idml_package(const qxp::layout::LayoutDocument& document,
                                              std::string_view base, const IdmlLimits& limits) {
  const std::vector<const qxp::layout::PageGeom*> pages = non_master_pages(document);

  // The document size comes from the first page that has a box; without one
  // there is nothing to lay out.
  const auto sized = std::find_if(pages.begin(), pages.end(), [](const qxp::layout::PageGeom* p) {
    return !p->page_boxes.empty();
  });
  if (sized == pages.end()) return std::nullopt;
  const qxp::layout::Rect& box = (*sized)->page_boxes.front();
  const double page_height = std::max(std::fabs(box[2] - box[0]), 1.0);
  const double page_width = std::max(std::fabs(box[3] - box[1]), 1.0);

  std::vector<ImageLink> links = collect_image_links(pages, base);
  const DocumentLookups lookups(document);

  // The story parts are sized first, without being built, so that the
  // stories that do not fit are known before any frame names its story.
  std::vector<const qxp::layout::RecoveredStory*> stories = stories_to_write(document, pages);
  std::vector<std::uint32_t> left_out;
  std::size_t story_bytes = 0;
  for (std::size_t s = 0; s < stories.size(); ++s) {
    const auto size = story_xml_size(*stories[s], lookups, limits.story_bytes - story_bytes);
    if (!size) {
      for (std::size_t k = s; k < stories.size(); ++k) left_out.push_back(stories[k]->story_id);
      stories.resize(s);
      break;
    }
    story_bytes += *size;
  }
  std::vector<std::uint32_t> story_ids;
  for (const qxp::layout::RecoveredStory* story : stories) story_ids.push_back(story->story_id);
  const std::set<std::uint32_t> written(story_ids.begin(), story_ids.end());
  const ThreadingTable threading = build_threading(pages, written);
  const LinkIndex link_index(links);
  const SpreadContext context{threading, link_index, lookups, written};

  zipw::ZipWriter zip;
  bool complete = zip.add("mimetype", kMimetype);
  complete = complete && zip.add("designmap.xml", design_map_xml(pages.size(), story_ids));
  complete = complete && zip.add("Resources/Fonts.xml", fonts_xml(document.fonts));
  complete = complete && zip.add("Resources/Graphic.xml", graphic_xml(document.colours));
  complete = complete && zip.add("Resources/Styles.xml", styles_xml());
  complete = complete && zip.add("Resources/Preferences.xml",
                                 preferences_xml(page_width, page_height, pages.size()));
  complete = complete && zip.add("XML/Tags.xml", tags_xml());
  complete = complete && zip.add("XML/BackingStory.xml", backing_story_xml());
  for (std::size_t p = 0; complete && p < pages.size(); ++p) {
    complete = zip.add(spread_entry_name(p + 1), spread_xml(p + 1, *pages[p], context));
  }
  for (std::size_t s = 0; complete && s < stories.size(); ++s) {
    complete = zip.add(story_entry_name(stories[s]->story_id), story_xml(*stories[s], lookups));
  }
  // A package that lacks a part would not open; better none at all.
  if (!complete) return std::nullopt;

  IdmlPackage package;
  package.bytes = std::move(zip).finish();
  package.stories_left_out = std::move(left_out);
  package.images.reserve(links.size());
  for (ImageLink& link : links) {
    package.images.push_back({std::move(link.file_name), std::move(link.bytes)});
  }
  return package;
}

}  // namespace tarnvale::idml
