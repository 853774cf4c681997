#include "rtf/rtf_writer.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <iterator>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "base/utf8_text.h"
#include "base/windows_1252.h"

namespace tarnvale::rtf {
namespace {

using qxp::layout::CharFormat;
using qxp::layout::LayoutDocument;
using qxp::layout::ParaFormat;
using qxp::layout::ParagraphAlignment;
using qxp::layout::StorySegment;

// "\u{n}?" with the 16-bit unit read as signed; the "?" is the one-character
// fallback that \uc1 (the default) skips.
void append_unicode_unit(std::string& out, std::uint32_t unit) {
  const long signed_unit =
      unit >= 0x8000 ? static_cast<long>(unit) - 0x10000 : static_cast<long>(unit);
  char digits[8];  // "-32768" at most
  auto* const end = std::to_chars(std::begin(digits), std::end(digits), signed_unit).ptr;
  out += "\\u";
  out.append(digits, end);
  out += '?';
}

// ASCII that goes into the body as it stands.
bool is_plain(char c) {
  return static_cast<unsigned char>(c) < 0x80 && c != '\t' && c != '\n' && c != '\r' && c != '\\' &&
         c != '{' && c != '}';
}

void append_body_text(std::string& out, std::string_view text) {
  std::size_t pos = 0;
  while (pos < text.size()) {
    pos = append_plain_stretch(out, text, pos, is_plain);
    if (pos == text.size()) break;

    const Utf8Char d = utf8_char_at(text, pos);
    pos += d.length;
    const char32_t cp = d.scalar;
    switch (cp) {
      case '\t':
        out += "\\tab ";
        continue;
      case '\n':
        out += "\\par\n";
        continue;
      case '\r':
        continue;
      case '\\':
        out += "\\\\";
        continue;
      case '{':
        out += "\\{";
        continue;
      case '}':
        out += "\\}";
        continue;
      default:
        break;
    }
    if (cp < 0x80) {
      out += static_cast<char>(cp);
    } else if (cp <= 0xFFFF) {
      append_unicode_unit(out, cp);
    } else {
      const std::uint32_t v = cp - 0x10000;
      append_unicode_unit(out, 0xD800 + (v >> 10));
      append_unicode_unit(out, 0xDC00 + (v & 0x3FF));
    }
  }
}

// Names end at the ";" of their entry, so a ";" inside one is left out, as
// are control characters (a reader may drop or act on them). Other
// non-ASCII characters go in as their byte in the table's code page,
// Windows-1252; those it does not hold are left out, so every entry keeps
// its place in the table.
void append_font_name(std::string& out, std::string_view name) {
  std::size_t pos = 0;
  while (pos < name.size()) {
    const Utf8Char d = utf8_char_at(name, pos);
    pos += d.length;
    const char32_t c = d.scalar;
    if (!d.valid || c < 0x20 || c == 0x7F || c == ';') continue;
    if (c < 0x80) {
      if (c == '\\' || c == '{' || c == '}') out += '\\';
      out += static_cast<char>(c);
      continue;
    }
    if (const std::optional<std::uint8_t> byte = windows_1252_byte(c)) {
      out += "\\'";
      append_hex_byte(out, *byte);
    }
  }
}

const char* alignment_word(ParagraphAlignment alignment) {
  switch (alignment) {
    case ParagraphAlignment::Left:
      return "\\ql ";
    case ParagraphAlignment::Centre:
      return "\\qc ";
    case ParagraphAlignment::Right:
      return "\\qr ";
    case ParagraphAlignment::Justified:
    case ParagraphAlignment::ForcedJustified:
      return "\\qj ";
  }
  return "";
}

// Half-points, an exact half going away from zero (as std::round does);
// held to what a control word's parameter can carry.
long long half_points(double size) {
  return static_cast<long long>(std::min(std::round(size * 2), 2147483647.0));
}

// The font and colour tables, with the answers each run asks for worked out
// once: a document can hold tens of thousands of fonts, colours and runs.
struct Tables {
  std::vector<std::string_view> font_names;  // adjacent repeats removed
  // Font id -> position in font_names of the first name equal to the name of
  // the first font with that id.
  std::unordered_map<std::uint16_t, std::size_t> font_index;
  // Colour id -> 1 + position of the first colour with that id.
  std::unordered_map<std::uint16_t, std::size_t> colour_index;

  explicit Tables(const LayoutDocument& document) {
    for (const qxp::layout::FontEntry& font : document.fonts) {
      if (font_names.empty() || font_names.back() != font.name) font_names.push_back(font.name);
    }
    std::unordered_map<std::string_view, std::size_t> first_name;
    for (std::size_t i = 0; i < font_names.size(); ++i) first_name.emplace(font_names[i], i);
    for (const qxp::layout::FontEntry& font : document.fonts) {
      font_index.emplace(static_cast<std::uint16_t>(font.id), first_name.at(font.name));
    }
    for (std::size_t k = 0; k < document.colours.size(); ++k) {
      colour_index.emplace(document.colours[k].id, k + 1);
    }
  }
};

std::string control_words(const CharFormat& format, const Tables& tables) {
  std::string words;
  if (const auto font = tables.font_index.find(format.font_id); font != tables.font_index.end()) {
    words += "\\f" + std::to_string(font->second);
  }
  if (format.size > 0) words += "\\fs" + std::to_string(half_points(format.size));
  if (format.bold) words += "\\b";
  if (format.italic) words += "\\i";
  if (const auto colour = tables.colour_index.find(format.colour_id);
      colour != tables.colour_index.end()) {
    words += "\\cf" + std::to_string(colour->second);
  }
  return words;
}

const char* paragraph_words(const std::optional<ParaFormat>& format) {
  return format && format->alignment ? alignment_word(*format->alignment) : "";
}

// A paragraph takes the format at its first character, as in the IDML.
struct ParagraphState {
  bool open = false;
  std::string_view words;  // of the open paragraph
};

void open_group(std::string& out, std::string_view paragraph, const std::string& character) {
  // Paragraph words stay in force until reset: without \pard a paragraph
  // with no alignment of its own would take the one before it.
  out += "\\pard";
  out += paragraph;
  out += '{';
  // The space ends the last control word; without one it would be text.
  if (!character.empty()) out += character + ' ';
}

// Every group restates the words of the paragraph it falls in: a reader
// takes the last ones before the paragraph's end, which may be in a later
// group with paragraph words of its own.
void append_segment(std::string& out, const StorySegment& segment, bool more_follow,
                    ParagraphState& paragraph, const Tables& tables) {
  const std::string_view own = paragraph_words(segment.para_format);
  const std::string character =
      segment.char_format ? control_words(*segment.char_format, tables) : std::string();
  std::string_view written = paragraph.open ? paragraph.words : own;
  open_group(out, written, character);

  const std::string_view text = segment.text;
  std::size_t start = 0;
  while (true) {
    // An empty last piece with more segments to come leaves the opening of
    // the next paragraph to them.
    if (!paragraph.open && (start < text.size() || !more_follow)) {
      paragraph = {true, own};
      if (own != written) {
        out += '}';
        open_group(out, own, character);
        written = own;
      }
    }
    const std::size_t feed = text.find('\n', start);
    if (feed == std::string_view::npos) {
      append_body_text(out, text.substr(start));
      break;
    }
    append_body_text(out, text.substr(start, feed + 1 - start));
    paragraph.open = false;
    start = feed + 1;
  }
  out += '}';
}

bool has_text(const LayoutDocument& document) {
  for (const qxp::layout::RecoveredStory& story : document.stories) {
    for (const StorySegment& segment : story.segments) {
      if (!segment.text.empty()) return true;
    }
  }
  return false;
}

// Whether the story writes any text: a carriage return writes nothing.
bool writes_text(const qxp::layout::RecoveredStory& story) {
  return std::any_of(story.segments.begin(), story.segments.end(), [](const StorySegment& s) {
    return s.text.find_first_not_of('\r') != std::string::npos;
  });
}

}  // namespace

std::optional<std::string> build_rtf(const LayoutDocument& document) {
  if (!has_text(document)) return std::nullopt;

  const Tables tables(document);

  std::string out = "{\\rtf1\\ansi\\deff0{\\fonttbl";
  if (tables.font_names.empty()) {
    out += "{\\f0 Helvetica;}";
  } else {
    for (std::size_t i = 0; i < tables.font_names.size(); ++i) {
      out += "{\\f" + std::to_string(i) + " ";
      append_font_name(out, tables.font_names[i]);
      out += ";}";
    }
  }
  out += "}{\\colortbl ;";
  for (const qxp::layout::SwatchColour& colour : document.colours) {
    out += "\\red" + std::to_string(colour.r) + "\\green" + std::to_string(colour.g) + "\\blue" +
           std::to_string(colour.b) + ";";
  }
  out += "}\n";

  // A story that follows text left without a paragraph end starts a
  // paragraph of its own; otherwise the reader joins the two. The break
  // goes before the story, so that its alignment words belong to the new
  // paragraph, and only when text comes after it: empty stories add nothing.
  std::size_t last_with_text = 0;
  for (std::size_t i = 0; i < document.stories.size(); ++i) {
    if (writes_text(document.stories[i])) last_with_text = i;
  }
  bool paragraph_open = false;
  for (std::size_t i = 0; i < document.stories.size(); ++i) {
    if (paragraph_open && i <= last_with_text) {
      out += "\\par\n";
      paragraph_open = false;
    }
    const std::vector<StorySegment>& segments = document.stories[i].segments;
    ParagraphState paragraph;
    for (std::size_t k = 0; k < segments.size(); ++k) {
      const StorySegment& segment = segments[k];
      append_segment(out, segment, k + 1 < segments.size(), paragraph, tables);
      const std::size_t last = segment.text.find_last_not_of('\r');
      if (last != std::string::npos) paragraph_open = segment.text[last] != '\n';
    }
  }
  out += "}\n";
  return out;
}

}  // namespace tarnvale::rtf
