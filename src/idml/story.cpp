/*
 * Picks the stories to write and turns each one into the text of its part. One template,
 * write_story, emits the markup either into a string or into a byte counter, so a part can be
 * measured by the same steps that write it. It cuts the segment texts at line feeds: a feed closes
 * the paragraph range, while each piece of a segment gets a character range of its own. Formats
 * become attributes where possible, and child elements for leading and font.
 */
#include "idml/story.h"

#include <limits>
#include <optional>
#include <set>
#include <string_view>

#include "idml/page_list.h"
#include "idml/xml_text.h"

namespace tarnvale::idml {
namespace {

using qxp::layout::CharFormat;
using qxp::layout::LayoutDocument;
using qxp::layout::ParaFormat;
using qxp::layout::ParagraphAlignment;
using qxp::layout::StorySegment;

const char* justification(ParagraphAlignment alignment) {
  switch (alignment) {
    case ParagraphAlignment::Left:
      return "LeftAlign";
    case ParagraphAlignment::Centre:
      return "CenterAlign";
    case ParagraphAlignment::Right:
      return "RightAlign";
    case ParagraphAlignment::Justified:
      return "LeftJustified";
    case ParagraphAlignment::ForcedJustified:
      return "FullyJustified";
  }
  // Reached only for a value outside the cases above; paragraph_open then leaves Justification
  // out.
  return nullptr;
}

void append_measure(std::string& out, const char* attribute, double value) {
  // Zero, negative zero included, writes nothing; a negative measure is written.
  if (value != 0) out += std::string(" ") + attribute + "=\"" + n(value) + "\"";
}

// The opening of a paragraph range. Leading is a unit value and so a child
// Properties element, first in the range, not an attribute.
std::string paragraph_open(const std::optional<ParaFormat>& format) {
  std::string out =
      "<ParagraphStyleRange AppliedParagraphStyle=\"ParagraphStyle/$ID/NormalParagraphStyle\"";
  if (format) {
    if (format->alignment) {
      if (const char* word = justification(*format->alignment)) {
        out += std::string(" Justification=\"") + word + "\"";
      }
    }
    append_measure(out, "LeftIndent", format->left_indent);
    append_measure(out, "RightIndent", format->right_indent);
    append_measure(out, "FirstLineIndent", format->first_line_indent);
    append_measure(out, "SpaceBefore", format->space_before);
    append_measure(out, "SpaceAfter", format->space_after);
  }
  out += ">\n";
  // Unlike the measures above, a leading of 0 is written; only an absent one is left out.
  if (format && format->leading) {
    out +=
        "<Properties><Leading type=\"unit\">" + n(*format->leading) + "</Leading></Properties>\n";
  }
  return out;
}

// The opening of a character range and, when the font resolves, its
// AppliedFont.
std::string character_open(const std::optional<CharFormat>& format,
                           const DocumentLookups& lookups) {
  std::string out =
      "<CharacterStyleRange AppliedCharacterStyle=\"CharacterStyle/$ID/[No character style]\"";
  // Held back until the start tag is closed, because the font is a child element while the other
  // settings are attributes.
  const qxp::layout::FontEntry* font = nullptr;
  if (format) {
    if (format->size > 0) out += " PointSize=\"" + n(format->size) + "\"";
    // An id the lookups don't know gets no attribute, so the range names no unknown colour.
    if (lookups.has_colour(format->colour_id)) {
      out += " FillColor=\"Color/u" + std::to_string(format->colour_id) + "\"";
    }
    if (format->bold && format->italic) {
      out += " FontStyle=\"Bold Italic\"";
    } else if (format->bold) {
      out += " FontStyle=\"Bold\"";
    } else if (format->italic) {
      out += " FontStyle=\"Italic\"";
    }
    font = lookups.font(format->font_id);
  }
  out += ">\n";
  if (font) {
    out += "<Properties><AppliedFont type=\"string\">" + esc(font->name) +
           "</AppliedFont></Properties>\n";
  }
  return out;
}

// Counts the bytes a part would take without keeping them.
class ByteCount {
 public:
  // Together with size(), this is what write_story needs of a string, so either type can be its
  // output.
  ByteCount& operator+=(std::string_view text) {
    size_ += text.size();
    return *this;
  }
  std::size_t size() const { return size_; }

 private:
  std::size_t size_ = 0;
};

void append_content(std::string& out, std::string_view piece) { append_esc(out, piece); }
// Counts the escaped text, since escaping can lengthen it. The size matches the written part only
// while esc and append_esc yield the same text.
void append_content(ByteCount& out, std::string_view piece) { out += esc(piece); }

// Writes the part into `out` (a string, or a ByteCount to size it); false,
// with `out` left incomplete, as soon as it grows past `max_bytes`.
template <class Out>
bool write_story(Out& out, const qxp::layout::RecoveredStory& story, const DocumentLookups& lookups,
                 std::size_t max_bytes) {
  out += kXmlDeclaration;
  out += "<idPkg:Story xmlns:idPkg=\"" + std::string(kPackagingNs) + "\" DOMVersion=\"8.0\">\n";
  out += "<Story Self=\"" + story_self(story.story_id) +
         "\" AppliedTOCStyle=\"n\" TrackChanges=\"false\" StoryTitle=\"$ID/\" "
         "AppliedNamedGrid=\"n\">\n";
  out +=
      "<StoryPreference OpticalMarginAlignment=\"false\" OpticalMarginSize=\"12\" "
      "FrameType=\"TextFrameType\" StoryOrientation=\"Horizontal\" "
      "StoryDirection=\"LeftToRightDirection\" />\n";

  // Carried across segments, because a paragraph may span several. Segments "a" and "b\nc" give
  // one paragraph with the ranges "a" and "b", then a second with "c".
  bool paragraph_open_now = false;
  for (std::size_t i = 0; i < story.segments.size(); ++i) {
    const StorySegment& segment = story.segments[i];
    const bool more_follow = i + 1 < story.segments.size();
    // Built once per segment and repeated for each of its pieces.
    const std::string character = character_open(segment.char_format, lookups);
    const std::string_view text = segment.text;
    std::size_t start = 0;
    while (true) {
      const std::size_t feed = text.find('\n', start);
      const bool ends_paragraph = feed != std::string_view::npos;
      const std::string_view piece =
          text.substr(start, ends_paragraph ? feed - start : std::string_view::npos);
      // An empty last piece holds nothing; writing it would open the next
      // paragraph with this segment's formats instead of that paragraph's own.
      if (!ends_paragraph && piece.empty() && more_follow) break;
      // The paragraph takes its format from the segment that opens it; a later segment's paragraph
      // format has no effect until the next paragraph opens.
      if (!paragraph_open_now) {
        out += paragraph_open(segment.para_format);
        paragraph_open_now = true;
      }
      out += character;
      // An empty piece still gets its range: a blank line holds only the break, and a last segment
      // "a\n" ends in an empty paragraph.
      if (!piece.empty()) {
        out += "<Content>";
        append_content(out, piece);
        out += "</Content>\n";
      }
      if (ends_paragraph) out += "<Br />\n";
      out += "</CharacterStyleRange>\n";
      if (!ends_paragraph) break;
      out += "</ParagraphStyleRange>\n";
      paragraph_open_now = false;
      // May equal the text's length after a final feed; find then returns npos and substr an empty
      // view, both well defined.
      start = feed + 1;
      if (out.size() > max_bytes) return false;
    }
    // Catches the segment's last piece, which leaves the loop before the check inside it.
    if (out.size() > max_bytes) return false;
  }
  // A last segment always leaves its paragraph open, so this is skipped only for a story without
  // segments.
  if (paragraph_open_now) out += "</ParagraphStyleRange>\n";
  out += "</Story>\n</idPkg:Story>\n";
  // The closing tags count too; a part of exactly max_bytes passes.
  return out.size() <= max_bytes;
}

}  // namespace

// The result points into document.stories, so the document must outlive it and its stories must
// not be moved. The page pointers must not be null.
std::vector<const qxp::layout::RecoveredStory*> stories_to_write(
    const LayoutDocument& document, const std::vector<const qxp::layout::PageGeom*>& pages) {
  std::set<std::uint32_t> starts;
  for (const qxp::layout::PageGeom* page : pages) {
    for (const qxp::layout::ObjectGeom& object : page->objects) {
      // A story whose frames all start further into the text is not collected.
      if (object.story && object.text_offset == 0) starts.insert(*object.story);
    }
  }
  std::vector<const qxp::layout::RecoveredStory*> kept;
  std::set<std::uint32_t> taken;
  for (const qxp::layout::RecoveredStory& story : document.stories) {
    // The order of the tests matters little for the result, but insert reports false for an id
    // already taken, which drops the repeat.
    if (starts.contains(story.story_id) && taken.insert(story.story_id).second) {
      kept.push_back(&story);
    }
  }
  return kept;
}

std::string story_entry_name(std::uint32_t story_id) {
  return "Stories/Story_" + story_self(story_id) + ".xml";
}

std::string story_xml(const qxp::layout::RecoveredStory& story, const LayoutDocument& document) {
  return story_xml(story, DocumentLookups(document));
}

std::string story_xml(const qxp::layout::RecoveredStory& story, const DocumentLookups& lookups) {
  std::string out;
  // With the largest possible limit no size can exceed it, so the result needs no check.
  write_story(out, story, lookups, std::numeric_limits<std::size_t>::max());
  return out;
}

std::optional<std::size_t> story_xml_size(const qxp::layout::RecoveredStory& story,
                                          const DocumentLookups& lookups, std::size_t max_bytes) {
  ByteCount count;
  // The partial count of a story that is too long is dropped, not returned.
  if (!write_story(count, story, lookups, max_bytes)) return std::nullopt;
  return count.size();
}

}  // namespace tarnvale::idml
