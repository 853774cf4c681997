#include "idml/spread.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <string_view>

#include "idml/page_list.h"
#include "idml/xml_text.h"
#include "qxp/layout/page_boxes.h"

namespace tarnvale::idml {
namespace {

using qxp::layout::ObjectGeom;
using qxp::layout::ObjectKind;
using qxp::layout::PageGeom;
using qxp::layout::Rect;

constexpr double kDegreesToRadians = 0.017453292519943295;
constexpr double kNoRotation = 0.001;  // degrees; anything smaller is written unrotated
constexpr Rect kLetterPage = {0, 0, 792, 612};

// [top, left, bottom, right].
double top(const Rect& r) { return r[0]; }
double left(const Rect& r) { return r[1]; }
double bottom(const Rect& r) { return r[2]; }
double right(const Rect& r) { return r[3]; }

// Appended piece by piece: outlines hold thousands of points.
void append_point(std::string& out, double ax, double ay, double lx, double ly, double rx,
                  double ry) {
  const auto pair = [&out](double x, double y) {
    append_n(out, x);
    out += ' ';
    append_n(out, y);
  };
  out += "<PathPointType Anchor=\"";
  pair(ax, ay);
  out += "\" LeftDirection=\"";
  pair(lx, ly);
  out += "\" RightDirection=\"";
  pair(rx, ry);
  out += "\" />";
}

// A corner repeats its anchor in both directions.
void append_corner(std::string& out, PathPoint p) {
  append_point(out, p.x, p.y, p.x, p.y, p.x, p.y);
}

std::string wrap_path(bool open, const std::string& points) {
  return std::string("<Properties><PathGeometry><GeometryPathType PathOpen=\"") +
         (open ? "true" : "false") + "\"><PathPointArray>" + points +
         "</PathPointArray></GeometryPathType></PathGeometry></Properties>";
}

std::string transform(const ObjectGeom& object, double tx, double ty) {
  if (std::fabs(object.rotation) < kNoRotation) return "1 0 0 1 " + n(tx) + " " + n(ty);
  const double theta = object.rotation * kDegreesToRadians;
  const std::string c = n(std::cos(theta));
  return c + " " + n(-std::sin(theta)) + " " + n(std::sin(theta)) + " " + c + " " + n(tx) + " " +
         n(ty);
}

// A shade (1 is 100%) in percent, rounded to two decimals.
double tint_percent(double shade) { return std::round(shade * 10000) / 100; }

// The colour reference and, for a shade below 100%, its tint. At 100% or
// more, or below 0 (damage), the colour stands at full strength.
std::string colour_attribute(const ObjectGeom& object, const SpreadContext& context) {
  if (!object.colour || !context.lookups.has_colour(*object.colour)) return "";
  const bool line = object.kind == ObjectKind::Line;
  std::string out = std::string(line ? " StrokeColor" : " FillColor") + "=\"Color/u" +
                    std::to_string(*object.colour) + "\"";
  if (object.shade >= 0 && object.shade < 1) {
    out += line ? " StrokeTint=\"" : " FillTint=\"";
    append_n(out, tint_percent(object.shade));
    out += '"';
  }
  return out;
}

std::string link_format(std::string_view file_name) {
  const std::size_t dot = file_name.rfind('.');
  std::string format(dot == std::string_view::npos ? file_name : file_name.substr(dot + 1));
  for (char& c : format) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return format;
}

std::string image_element(const std::string& id, double w, double h, const ImageLink& link) {
  return "<Image Self=\"" + id + "img\" ItemTransform=\"1 0 0 1 0 0\"><Properties><GraphicBounds " +
         "Left=\"0\" Top=\"0\" Right=\"" + n(w) + "\" Bottom=\"" + n(h) +
         "\" /></Properties><Link Self=\"" + id +
         "lnk\" LinkResourceURI=\"file:" + esc(link.file_name) + "\" LinkResourceFormat=\"$ID/" +
         esc(link_format(link.file_name)) + "\" StoredState=\"Normal\" /></Image>";
}

std::string frame_reference(const char* attribute, const std::optional<std::string>& frame) {
  return std::string(" ") + attribute + "=\"" + frame.value_or("n") + "\"";
}

// Where one page of a spread lies: its box and its place in the spread.
struct PlacedPage {
  Rect box;
  double width = 0;
  double height = 0;
  double x = 0;  // left edge in spread coordinates
};

// The pages of a record side by side in box order, the binding at x = 0
// after all but the last: a lone page starts at the binding, a spread's left
// page ends there. With facing pages a lone left-hand page (an even page
// number) ends at the binding too: InDesign places it there, and its items
// must move with it.
std::vector<PlacedPage> place_pages(const PageGeom& page, std::size_t first_page_number,
                                    bool facing_pages) {
  std::vector<PlacedPage> placed;
  if (page.page_boxes.empty()) {
    placed.push_back({kLetterPage, right(kLetterPage), bottom(kLetterPage), 0});
  } else {
    double x = 0;
    for (const Rect& box : page.page_boxes) {
      const double height = std::max(std::fabs(bottom(box) - top(box)), 1.0);
      const double width = std::max(std::fabs(right(box) - left(box)), 1.0);
      placed.push_back({box, width, height, x});
      x += width;
    }
    const double binding = x - placed.back().width;
    for (PlacedPage& p : placed) p.x -= binding;
  }
  if (facing_pages && placed.size() == 1 && first_page_number % 2 == 0) {
    placed[0].x = -placed[0].width;
  }
  return placed;
}

// The number of pages left of the binding.
std::size_t binding_location(const std::vector<PlacedPage>& pages) {
  std::size_t left_of_binding = 0;
  for (const PlacedPage& p : pages) left_of_binding += p.x < 0 ? 1 : 0;
  return left_of_binding;
}

std::string item_line(const std::string& id, const ObjectGeom& object, const PlacedPage& page,
                      const SpreadContext& context) {
  const Rect& box = *object.bbox;
  const double w = right(box) - left(box);
  const double h = bottom(box) - top(box);
  // The item keeps its place on its page; the page's box and its place in
  // the spread differ by a shift.
  double tx = left(box) - left(page.box);
  if (page.x != 0) tx += page.x;  // a lone page keeps its offsets exactly, signed zeros too
  const double ty = top(box) - top(page.box) - page.height / 2;
  const std::string item_transform = " ItemTransform=\"" + transform(object, tx, ty) + "\">";
  const std::string colour = colour_attribute(object, context);
  const std::string path = item_path(object, object.kind == ObjectKind::Line);

  switch (object.kind) {
    case ObjectKind::TextBox:
    case ObjectKind::TextPath: {
      // A frame whose story the package does not write shows no story, so
      // that no reference leads out of the package.
      const bool threaded = is_threaded_frame(object, context.written_stories);
      const std::string story = threaded ? story_self(*object.story) : "n";
      const FrameNeighbours neighbours = context.threading.find(id);
      const unsigned columns = object.columns ? (*object.columns == 0 ? 1u : *object.columns) : 1u;
      return "<TextFrame Self=\"" + id + "\" ParentStory=\"" + story +
             "\" ContentType=\"TextType\"" + colour +
             frame_reference("PreviousTextFrame", neighbours.previous) +
             frame_reference("NextTextFrame", neighbours.next) + item_transform + path +
             "<TextFramePreference TextColumnCount=\"" + std::to_string(columns) +
             "\" /></TextFrame>";
    }
    case ObjectKind::PictureBox: {
      const auto found = context.link_index.find(id);
      const ImageLink* link = found == context.link_index.end() ? nullptr : found->second;
      return "<Rectangle Self=\"" + id + "\" ContentType=\"GraphicType\"" + colour +
             item_transform + path + (link ? image_element(id, w, h, *link) : "") + "</Rectangle>";
    }
    case ObjectKind::Line:
      return "<GraphicLine Self=\"" + id + "\" ContentType=\"Unassigned\"" + colour +
             item_transform + path + "</GraphicLine>";
    case ObjectKind::EmptyBox:
    case ObjectKind::Group:
      break;
  }
  // Empty boxes and groups (a group is drawn as its own bounds; its members
  // are items of the page in their own right). An unknown kind code is
  // written the same way rather than lost.
  const std::string element = object.shape == "oval" ? "Oval" : "Rectangle";
  return "<" + element + " Self=\"" + id + "\" ContentType=\"Unassigned\"" + colour +
         item_transform + path + "</" + element + ">";
}

}  // namespace

std::array<PathPoint, 2> open_line_path(double w, double h) { return {{{0, 0}, {w, h}}}; }

std::string item_path(const ObjectGeom& object, bool is_line) {
  const Rect& box = *object.bbox;
  std::string points;
  if (object.bezier) {
    const double x0 = left(box);
    const double y0 = top(box);
    for (const qxp::layout::BezierPoint& p : *object.bezier) {
      append_point(points, p.anchor_x - x0, p.anchor_y - y0, p.left_x - x0, p.left_y - y0,
                   p.right_x - x0, p.right_y - y0);
    }
    return wrap_path(!object.bezier_closed, points);
  }
  const double w = right(box) - left(box);
  const double h = bottom(box) - top(box);
  if (is_line) {
    for (const PathPoint& p : open_line_path(w, h)) append_corner(points, p);
    return wrap_path(true, points);
  }
  for (const PathPoint p : {PathPoint{0, 0}, PathPoint{0, h}, PathPoint{w, h}, PathPoint{w, 0}}) {
    append_corner(points, p);
  }
  return wrap_path(false, points);
}

std::string spread_entry_name(std::size_t page_number) {
  return "Spreads/Spread_sp" + std::to_string(page_number) + ".xml";
}

std::string spread_xml(std::size_t spread_number, std::size_t first_page_number,
                       const PageGeom& page, const SpreadContext& context) {
  const std::vector<PlacedPage> pages = place_pages(page, first_page_number, context.facing_pages);
  const std::string spread = "sp" + std::to_string(spread_number);

  std::string out(kXmlDeclaration);
  out += "<idPkg:Spread xmlns:idPkg=\"" + std::string(kPackagingNs) + "\" DOMVersion=\"8.0\">\n";
  out += "<Spread Self=\"" + spread + "\" PageCount=\"" + std::to_string(pages.size()) +
         "\" BindingLocation=\"" + std::to_string(binding_location(pages)) +
         "\" AllowPageShuffle=\"true\" ShowMasterItems=\"true\" ItemTransform=\"1 0 0 1 0 0\">\n";
  for (std::size_t k = 0; k < pages.size(); ++k) {
    const PlacedPage& p = pages[k];
    out += "<Page Self=\"" + page_self(spread_number, k) + "\" Name=\"" +
           std::to_string(first_page_number + k) +
           "\" AppliedMaster=\"n\" OverrideList=\"\" TabOrder=\"\" GeometricBounds=\"0 0 " +
           n(p.height) + " " + n(p.width) + "\" ItemTransform=\"1 0 0 1 " + n(p.x) + " " +
           n(p.height * -0.5) + "\" />\n";
  }
  for (std::size_t m = 0; m < page.objects.size(); ++m) {
    const ObjectGeom& object = page.objects[m];
    if (!object.bbox) continue;
    const std::size_t on =
        page.page_boxes.empty() ? 0 : qxp::layout::page_box_of(page.page_boxes, *object.bbox);
    out += item_line(item_id(spread_number, m), object, pages[on], context);
    out += '\n';
  }
  out += "</Spread>\n</idPkg:Spread>\n";
  return out;
}

}  // namespace tarnvale::idml
