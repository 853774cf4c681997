#include "idml/package.h"

#include <algorithm>
#include <cmath>
#include <set>
#include <type_traits>
#include <utility>

#include "idml/image_links.h"
#include "idml/lookups.h"
#include "idml/page_list.h"
#include "idml/resources.h"
#include "idml/spread.h"
#include "idml/story.h"
#include "idml/threading.h"
#include "qxp/layout/page_boxes.h"
#include "zipw/zip_writer.h"

namespace tarnvale::idml {

namespace {

// A generous guess at the archive's size from what its parts hold (about
// twice what documents give), so that the archive is laid out once instead
// of being moved as it grows. A wrong guess costs nothing but address space
// (pages never written take no memory) or a move.
std::size_t archive_size_hint(const std::vector<const qxp::layout::PageGeom*>& pages,
                              const std::vector<const qxp::layout::RecoveredStory*>& stories) {
  constexpr std::size_t kFixedParts = 64 << 10;
  constexpr std::size_t kPerPart = 1 << 10;
  constexpr std::size_t kPerItem = 1 << 10;
  constexpr std::size_t kPerPoint = 256;
  constexpr std::size_t kPerSegment = 1 << 10;
  constexpr std::size_t kPerParagraph = 512;
  std::size_t hint = kFixedParts;
  for (const qxp::layout::PageGeom* page : pages) {
    hint += kPerPart + page->objects.size() * kPerItem;
    for (const qxp::layout::ObjectGeom& object : page->objects) {
      if (object.bezier) hint += object.bezier->size() * kPerPoint;
    }
  }
  for (const qxp::layout::RecoveredStory* story : stories) {
    hint += kPerPart;
    for (const qxp::layout::StorySegment& segment : story->segments) {
      const auto feeds =
          static_cast<std::size_t>(std::count(segment.text.begin(), segment.text.end(), '\n'));
      hint += kPerSegment + 2 * segment.text.size() + feeds * kPerParagraph;
    }
  }
  return hint;
}

// The stories of `stories` that fit within `limit` bytes of story parts
// together, in order; the ids of the first that does not fit and of all after
// it go to `left_out`. The parts are sized without being built.
std::vector<const qxp::layout::RecoveredStory*> stories_within(
    std::vector<const qxp::layout::RecoveredStory*> stories, const DocumentLookups& lookups,
    std::size_t limit, std::vector<std::uint32_t>& left_out) {
  std::size_t used = 0;
  for (std::size_t s = 0; s < stories.size(); ++s) {
    const auto size = story_xml_size(*stories[s], lookups, limit - used);
    if (!size) {
      for (std::size_t k = s; k < stories.size(); ++k) left_out.push_back(stories[k]->story_id);
      stories.resize(s);
      break;
    }
    used += *size;
  }
  return stories;
}

// Writes every part of the package into `sink`, a ZipWriter or a ZipSizer,
// and gives the pictures the package links, or why there is no package.
template <class Sink>
Result<std::vector<ImageLink>, PackageDeclined> write_parts(
    const qxp::layout::LayoutDocument& document,
    const std::vector<const qxp::layout::PageGeom*>& pages, std::string_view base,
    const IdmlLimits& limits, Sink& sink, std::vector<std::uint32_t>& left_out) {
  // The document size comes from the first page that has a box; without one
  // there is nothing to lay out.
  const auto sized = std::find_if(pages.begin(), pages.end(), [](const qxp::layout::PageGeom* p) {
    return !p->page_boxes.empty();
  });
  if (sized == pages.end()) return PackageDeclined::kNoPageSize;
  const qxp::layout::Rect& box = (*sized)->page_boxes.front();
  const double page_height = std::max(std::fabs(box[2] - box[0]), 1.0);
  const double page_width = std::max(std::fabs(box[3] - box[1]), 1.0);
  std::size_t page_total = 0;
  bool facing = false;
  for (const qxp::layout::PageGeom* page : pages) {
    page_total += qxp::layout::page_count(*page);
    facing = facing || page->page_boxes.size() > 1;
  }

  std::vector<ImageLink> links = collect_image_links(pages, base);
  const DocumentLookups lookups(document);
  // The stories that do not fit are known before any frame names its story.
  const std::vector<const qxp::layout::RecoveredStory*> stories =
      stories_within(stories_to_write(document, pages), lookups, limits.story_bytes, left_out);
  std::vector<std::uint32_t> story_ids;
  story_ids.reserve(stories.size());
  for (const qxp::layout::RecoveredStory* story : stories) story_ids.push_back(story->story_id);
  const std::set<std::uint32_t> written(story_ids.begin(), story_ids.end());
  const ThreadingTable threading = build_threading(pages, written);
  const LinkIndex link_index = index_links(links);
  const SpreadContext context{threading, links, link_index, lookups, written, facing};

  if constexpr (std::is_same_v<Sink, zipw::ZipWriter>) {
    sink.reserve(archive_size_hint(pages, stories));
  }
  bool complete = sink.add("mimetype", kMimetype);
  complete = complete && sink.add("designmap.xml", design_map_xml(pages.size(), story_ids));
  complete = complete && sink.add("Resources/Fonts.xml", fonts_xml(document.fonts));
  complete = complete && sink.add("Resources/Graphic.xml", graphic_xml(document.colours));
  complete = complete && sink.add("Resources/Styles.xml", styles_xml());
  complete = complete && sink.add("Resources/Preferences.xml",
                                  preferences_xml(page_width, page_height, page_total, facing));
  complete = complete && sink.add("XML/Tags.xml", tags_xml());
  complete = complete && sink.add("XML/BackingStory.xml", backing_story_xml());
  for (std::size_t p = 0, first = 1; complete && p < pages.size(); ++p) {
    complete = sink.add(spread_entry_name(p + 1), spread_xml(p + 1, first, *pages[p], context));
    first += qxp::layout::page_count(*pages[p]);
  }
  for (std::size_t s = 0; complete && s < stories.size(); ++s) {
    complete = sink.add(story_entry_name(stories[s]->story_id), story_xml(*stories[s], lookups));
  }
  // A package that lacks a part would not open; better none at all.
  if (!complete) return PackageDeclined::kOverZipLimits;
  return links;
}

// The package's images: the linked pictures' bytes moved out of the
// builder's own document. `pages` points into `document.pages`.
std::vector<ExtractedImage> take_images(qxp::layout::LayoutDocument& document,
                                        const std::vector<const qxp::layout::PageGeom*>& pages,
                                        std::vector<ImageLink>& links) {
  std::vector<ExtractedImage> images;
  images.reserve(links.size());
  for (ImageLink& link : links) {
    const auto page = static_cast<std::size_t>(pages[link.page] - document.pages.data());
    std::vector<std::uint8_t>& bytes = *document.pages[page].objects[link.object].picture->bytes;
    images.push_back({std::move(link.file_name), std::move(bytes)});
  }
  return images;
}

// Writes the parts into `sink` and takes the pictures: the package without
// its archive bytes, or none.
template <class Sink>
PackageResult build(qxp::layout::LayoutDocument& document, std::string_view base,
                    const IdmlLimits& limits, Sink& sink) {
  const std::vector<const qxp::layout::PageGeom*> pages = non_master_pages(document);
  std::vector<std::uint32_t> left_out;
  auto links = write_parts(document, pages, base, limits, sink, left_out);
  if (!links) return links.error();
  IdmlPackage package;
  package.stories_left_out = std::move(left_out);
  package.images = take_images(document, pages, *links);
  return package;
}

}  // namespace

PackageResult build_idml_package(qxp::layout::LayoutDocument document, std::string_view base,
                                 const IdmlLimits& limits) {
  zipw::ZipWriter zip;
  PackageResult package = build(document, base, limits, zip);
  if (package) package->bytes = std::move(zip).finish();
  return package;
}

PackageResult preview_idml_package(qxp::layout::LayoutDocument document, std::string_view base,
                                   const IdmlLimits& limits) {
  zipw::ZipSizer sizer;
  return build(document, base, limits, sizer);
}

}  // namespace tarnvale::idml
