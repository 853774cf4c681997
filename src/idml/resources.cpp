/*
 * Builds the design map and the fixed or table-driven resource parts as complete XML strings. The
 * resource parts are wrapped by resource_head and resource_tail, while the design map has a
 * Document root of its own and points to the other parts by path. The parts also refer to each
 * other by Self values, so an identifier changed in one function must be changed wherever it is
 * named.
 */
#include "idml/resources.h"

#include <string_view>

#include "idml/xml_text.h"

namespace tarnvale::idml {
namespace {

// Opens the root element and leaves it open; the caller must close it with resource_tail and the
// same `part`, or the XML is not well formed.
std::string resource_head(std::string_view part) {
  std::string out(kXmlDeclaration);
  out += "<idPkg:" + std::string(part) + " xmlns:idPkg=\"" + std::string(kPackagingNs) +
         "\" DOMVersion=\"8.0\">\n";
  return out;
}

std::string resource_tail(std::string_view part) { return "</idPkg:" + std::string(part) + ">\n"; }

}  // namespace

// Lists parts without checking that they exist, so `page_count` and `story_ids` must describe just
// the spreads and stories that the package writes.
std::string design_map_xml(std::size_t page_count, const std::vector<std::uint32_t>& story_ids) {
  std::string out(kXmlDeclaration);
  out += "<?aid style=\"50\" type=\"document\" readerVersion=\"6.0\" featureSet=\"257\" ?>\n";
  out += "<Document xmlns:idPkg=\"" + std::string(kPackagingNs) +
         "\" DOMVersion=\"8.0\" Self=\"d\">\n";
  out +=
      "<Language Self=\"Language/$ID/English%3a USA\" Name=\"$ID/English: USA\" "
      "SingleQuotes=\"&#8216;&#8217;\" DoubleQuotes=\"&#8220;&#8221;\" "
      "PrimaryLanguageName=\"$ID/English\" SublanguageName=\"$ID/USA\" Id=\"269\" "
      "HyphenationVendor=\"Hunspell\" SpellingVendor=\"Hunspell\" />\n";
  out += "<idPkg:Graphic src=\"Resources/Graphic.xml\" />\n";
  out += "<idPkg:Fonts src=\"Resources/Fonts.xml\" />\n";
  out += "<idPkg:Styles src=\"Resources/Styles.xml\" />\n";
  out += "<idPkg:Preferences src=\"Resources/Preferences.xml\" />\n";
  out += "<idPkg:Tags src=\"XML/Tags.xml\" />\n";
  // Spread numbers start at 1 and run without gaps: a count of 2 names Spread_sp1.xml and
  // Spread_sp2.xml. These paths must equal the archive's entry names.
  for (std::size_t page = 1; page <= page_count; ++page) {
    out += "<idPkg:Spread src=\"Spreads/Spread_sp" + std::to_string(page) + ".xml\" />\n";
  }
  out += "<idPkg:BackingStory src=\"XML/BackingStory.xml\" />\n";
  // Story paths carry the story's own id, not its position, so ids 4 and 9 give Story_st4.xml and
  // Story_st9.xml in the order given.
  for (const std::uint32_t id : story_ids) {
    out += "<idPkg:Story src=\"Stories/Story_st" + std::to_string(id) + ".xml\" />\n";
  }
  out += "</Document>\n";
  return out;
}

std::string fonts_xml(const std::vector<qxp::layout::FontEntry>& fonts) {
  std::string out = resource_head("Fonts");
  for (std::size_t i = 0; i < fonts.size(); ++i) {
    // Numbered by position in the table, not by the font's id, so two entries with the same id
    // still get distinct Self values. The first entry gives the family "ff0" and its font "ff0f".
    const std::string self = "ff" + std::to_string(i);
    // Escaped once here because the same text goes into four attributes below.
    const std::string name = esc(fonts[i].name);
    out.append("<FontFamily Self=\"").append(self).append("\" Name=\"").append(name);
    out += "\">\n";
    out.append("<Font Self=\"").append(self).append("f\" FontFamily=\"").append(name);
    out.append("\" Name=\"").append(name).append("\" PostScriptName=\"").append(name);
    out +=
        "\" Status=\"Unknown\" FontStyleName=\"Regular\" FontType=\"Unknown\" "
        "WritingScript=\"0\" />\n";
    out += "</FontFamily>\n";
  }
  out += resource_tail("Fonts");
  return out;
}

std::string graphic_xml(const std::vector<qxp::layout::SwatchColour>& colours) {
  std::string out = resource_head("Graphic");
  for (const qxp::layout::SwatchColour& colour : colours) {
    // Colours, unlike fonts, are identified by their own id, so a reference can be formed from the
    // id without knowing the position in the list.
    const std::string id = std::to_string(colour.id);
    // A colour without a name still needs one to show: id 12 becomes "Recovered colour 12".
    const std::string name = colour.name ? std::string(*colour.name) : "Recovered colour " + id;
    out += "<Color Self=\"Color/u" + id + "\" Model=\"Process\" Space=\"RGB\" ColorValue=\"" +
           std::to_string(colour.r) + " " + std::to_string(colour.g) + " " +
           std::to_string(colour.b) +
           "\" ColorOverride=\"Normal\" AlternateSpace=\"NoAlternateColor\" Name=\"" + esc(name) +
           "\" ColorEditable=\"true\" ColorRemovable=\"true\" Visible=\"true\" "
           "SwatchCreatorID=\"7937\" />\n";
  }
  // Written even when the document has no colours, so that "Swatch/None" can be referred to in any
  // package.
  out +=
      "<Swatch Self=\"Swatch/None\" Name=\"None\" ColorEditable=\"false\" "
      "ColorRemovable=\"false\" Visible=\"true\" SwatchCreatorID=\"7937\" />\n";
  out += resource_tail("Graphic");
  return out;
}

// Takes nothing from the document: each group holds just the bracketed defaults, plus
// NormalParagraphStyle for paragraphs. No recovered style is written here.
std::string styles_xml() {
  std::string out = resource_head("Styles");
  out +=
      "<RootCharacterStyleGroup Self=\"rcsg\">\n"
      "<CharacterStyle Self=\"CharacterStyle/$ID/[No character style]\" "
      "Name=\"$ID/[No character style]\" />\n"
      "</RootCharacterStyleGroup>\n"
      "<RootParagraphStyleGroup Self=\"rpsg\">\n"
      "<ParagraphStyle Self=\"ParagraphStyle/$ID/[No paragraph style]\" "
      "Name=\"$ID/[No paragraph style]\" />\n"
      "<ParagraphStyle Self=\"ParagraphStyle/$ID/NormalParagraphStyle\" "
      "Name=\"$ID/NormalParagraphStyle\" />\n"
      "</RootParagraphStyleGroup>\n"
      "<RootCellStyleGroup Self=\"rcellsg\">\n"
      "<CellStyle Self=\"CellStyle/$ID/[None]\" Name=\"$ID/[None]\" />\n"
      "</RootCellStyleGroup>\n"
      "<RootTableStyleGroup Self=\"rtsg\">\n"
      "<TableStyle Self=\"TableStyle/$ID/[No table style]\" Name=\"$ID/[No table style]\" />\n"
      "</RootTableStyleGroup>\n"
      "<RootObjectStyleGroup Self=\"rosg\">\n"
      "<ObjectStyle Self=\"ObjectStyle/$ID/[None]\" Name=\"$ID/[None]\" />\n"
      "</RootObjectStyleGroup>\n";
  out += resource_tail("Styles");
  return out;
}

// DocumentPreference has no orientation attribute; the size says it all.
std::string preferences_xml(double page_width, double page_height, std::size_t page_count,
                            bool facing_pages) {
  std::string out = resource_head("Preferences");
  // `page_count` is the number of pages, not of spreads: the package adds up the pages of each
  // spread, so one facing pair counts as 2.
  out += "<DocumentPreference PageHeight=\"" + n(page_height) + "\" PageWidth=\"" + n(page_width) +
         "\" PagesPerDocument=\"" + std::to_string(page_count) + "\" FacingPages=\"" +
         (facing_pages ? "true" : "false") + "\" PageBinding=\"LeftToRight\" />\n";
  out +=
      "<ViewPreference HorizontalMeasurementUnits=\"Points\" "
      "VerticalMeasurementUnits=\"Points\" />\n";
  out += resource_tail("Preferences");
  return out;
}

// Declares the one tag that the backing story's root element names.
std::string tags_xml() {
  std::string out = resource_head("Tags");
  out +=
      "<XMLTag Self=\"XMLTag/Root\" Name=\"Root\">\n"
      "<Properties><TagColor type=\"enumeration\">LightBlue</TagColor></Properties>\n"
      "</XMLTag>\n";
  out += resource_tail("Tags");
  return out;
}

std::string backing_story_xml() {
  std::string out = resource_head("BackingStory");
  out +=
      "<XmlStory Self=\"xmlstory\" AppliedTOCStyle=\"n\" TrackChanges=\"false\" "
      "StoryTitle=\"$ID/\" AppliedNamedGrid=\"n\">\n"
      "<XMLElement Self=\"di2\" MarkupTag=\"XMLTag/Root\" />\n"
      "</XmlStory>\n";
  out += resource_tail("BackingStory");
  return out;
}

}  // namespace tarnvale::idml
