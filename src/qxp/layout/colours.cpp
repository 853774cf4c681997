#include "qxp/layout/colours.h"

#include <cmath>
#include <optional>
#include <unordered_map>

namespace tarnvale::qxp::layout {
namespace {

// The swatch list with its ids indexed: a 4.x colour record can hold 65,535
// entries, and a search of the list for each would cost their square.
class Swatches {
 public:
  explicit Swatches(std::vector<SwatchColour>& list) : list_(list) {
    for (std::size_t i = 0; i < list_.size(); ++i) index_.emplace(list_[i].id, i);
  }

  // apply_colour, in constant time.
  void apply(std::uint16_t id, std::uint16_t red, std::uint16_t green, std::uint16_t blue) {
    const auto [it, added] = index_.emplace(id, list_.size());
    if (added) list_.push_back({std::nullopt, id, 0, 0, 0});
    SwatchColour& s = list_[it->second];
    s.r = channel_from_fraction(red);
    s.g = channel_from_fraction(green);
    s.b = channel_from_fraction(blue);
  }

 private:
  std::vector<SwatchColour>& list_;
  std::unordered_map<std::uint16_t, std::size_t> index_;
};

std::uint16_t u16_at(const Cur& body, std::size_t off) {
  return static_cast<std::uint16_t>(read_uint(body.data().data() + off, 2, body.big_endian()));
}

void read_v3_entries(Cur body, Swatches& swatches) {
  const std::size_t len = body.len();
  if (len < 34) return;
  const unsigned count = body.data()[1];
  if (count == 0 || count > len / 50 + 1) return;

  std::size_t o = 34;
  for (unsigned i = 0; i < count; ++i) {
    if (o + 4 > len) return;
    const std::uint16_t red = u16_at(body, o + 2);
    if (o + 6 > len) return;
    const std::uint16_t green = u16_at(body, o + 4);
    if (o + 8 > len) return;
    const std::uint16_t blue = u16_at(body, o + 6);
    if (o + 50 > len) return;
    const std::uint8_t id = body.data()[o];
    body.seek(o + 50);
    if (!body.platform_str()) return;
    if ((body.pos() - o) % 2 != 0 && !body.skip(1)) return;
    o = body.pos();
    swatches.apply(id, red, green, blue);
  }
}

void read_v4_entries(const Cur& body, Swatches& swatches) {
  const std::size_t len = body.len();
  if (len < 40) return;
  const std::size_t n = u16_at(body, 14);
  if (n == 0 || 4 * n > len || 36 + 4 * n > len) return;
  if (n == 1) return;

  auto entry_offset = [&](std::size_t k) {
    return static_cast<std::size_t>(
        read_uint(body.data().data() + 32 + 4 * k, 4, body.big_endian()) & 0x0FFFFFFFu);
  };
  for (std::size_t k = 2; k <= n; ++k) {
    const std::size_t o = entry_offset(k);
    if (o + 4 > len) continue;
    const unsigned a = u16_at(body, o);
    const unsigned b = u16_at(body, o + 2);
    if (o + 34 > len || a + b != 6) continue;
    if (o + 36 > len) continue;
    const std::uint16_t id = u16_at(body, o + 34);
    if (o + 108 > len) continue;
    const std::size_t ref = u16_at(body, o + 106);
    if (ref < 1 || ref > n) continue;
    const std::size_t p = entry_offset(ref);
    if (p + 22 > len) continue;
    swatches.apply(id, u16_at(body, p + 16), u16_at(body, p + 18), u16_at(body, p + 20));
  }
}

}  // namespace

std::vector<SwatchColour> default_swatches() {
  return {
      {"White", 0, 255, 255, 255}, {"Black", 1, 0, 0, 0},      {"Red", 2, 255, 0, 0},
      {"Green", 3, 0, 255, 0},     {"Blue", 4, 0, 0, 255},     {"Cyan", 5, 1, 160, 198},
      {"Magenta", 6, 239, 4, 127}, {"Yellow", 7, 255, 255, 0}, {"Registration", 8, 0, 0, 0},
  };
}

std::uint8_t channel_from_fraction(std::uint16_t v) {
  const double scaled = std::round(static_cast<double>(v) / 65536.0 * 255.0);
  return static_cast<std::uint8_t>(scaled > 255.0 ? 255.0 : scaled);
}

void apply_colour(std::vector<SwatchColour>& swatches, std::uint16_t id, std::uint16_t red,
                  std::uint16_t green, std::uint16_t blue) {
  const std::uint8_t r = channel_from_fraction(red);
  const std::uint8_t g = channel_from_fraction(green);
  const std::uint8_t b = channel_from_fraction(blue);
  for (SwatchColour& s : swatches) {
    if (s.id == id) {
      s.r = r;
      s.g = g;
      s.b = b;
      return;
    }
  }
  swatches.push_back({std::nullopt, id, r, g, b});
}

bool read_colour_record(Cur& cur, ColourLayout layout, std::vector<SwatchColour>& swatches) {
  auto body = cur.record();
  if (!body) return false;
  Swatches indexed(swatches);
  if (layout == ColourLayout::V3) {
    read_v3_entries(*body, indexed);
  } else {
    read_v4_entries(*body, indexed);
  }
  return true;
}

}  // namespace tarnvale::qxp::layout
