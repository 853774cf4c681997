#ifndef TARNVALE_IDML_STORY_H_
#define TARNVALE_IDML_STORY_H_

// The story parts: each text flow whose first frame lies on a written page,
// as paragraph ranges holding character ranges.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "idml/lookups.h"
#include "qxp/layout/model.h"

namespace tarnvale::idml {

// The stories in `stories` order for which an object on one of `pages` has
// the story at text offset 0 (any kind, bounds not consulted). A story id
// that comes twice is written once, from its first story.
std::vector<const qxp::layout::RecoveredStory*> stories_to_write(
    const qxp::layout::LayoutDocument& document,
    const std::vector<const qxp::layout::PageGeom*>& pages);

// "Stories/Story_st{S}.xml".
std::string story_entry_name(std::uint32_t story_id);

// The part text of one story; fonts and colours resolve against `document`.
std::string story_xml(const qxp::layout::RecoveredStory& story,
                      const qxp::layout::LayoutDocument& document);
// The same with the document's lookups built once for all its stories.
std::string story_xml(const qxp::layout::RecoveredStory& story, const DocumentLookups& lookups);
// The size in bytes of that part, found without building it; nothing as soon
// as it would pass `max_bytes`.
std::optional<std::size_t> story_xml_size(const qxp::layout::RecoveredStory& story,
                                          const DocumentLookups& lookups, std::size_t max_bytes);

}  // namespace tarnvale::idml

#endif  // TARNVALE_IDML_STORY_H_
