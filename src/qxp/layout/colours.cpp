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

  // Sets the swatch with `id` to the colour, keeping its name, or appends an
  // unnamed swatch; in constant time.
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

// 3.1/3.3 layout: a count byte, then entries of 50 fixed bytes and a name.
constexpr std::size_t kV3CountOffset = 1;
constexpr std::size_t kV3FirstEntryOffset = 34;
constexpr std::size_t kV3EntryFixedSize = 50;  // id, unused byte, red, green, blue, unused
constexpr std::size_t kV3EntryRgbOffset = 2;
constexpr std::size_t kV3MaxCountPerBytes = 50;  // at most one entry per 50 bytes, plus one
constexpr std::size_t kV3NamePadSize = 1;

void read_v3_entries(Cur body, Swatches& swatches) {
  body.seek(kV3CountOffset);
  const auto count = body.u8();
  body.seek(kV3FirstEntryOffset);
  if (body.failed()) return;
  if (*count == 0 || *count > body.len() / kV3MaxCountPerBytes + 1) return;

  for (unsigned i = 0; i < *count; ++i) {
    const std::size_t start = body.pos();
    auto entry = body.sub(kV3EntryFixedSize);
    if (!entry) return;
    const auto id = entry->u8();
    entry->seek(kV3EntryRgbOffset);
    const auto red = entry->u16();
    const auto green = entry->u16();
    const auto blue = entry->u16();
    // The name, then a pad byte when the entry would end on an odd length.
    body.platform_str();
    if ((body.pos() - start) % 2 != 0) body.skip(kV3NamePadSize);
    if (body.failed()) return;
    swatches.apply(*id, *red, *green, *blue);
  }
}

// 4.x layout: a table of entry offsets; a colour entry names, by its entry
// number, the entry that holds its values.
constexpr std::size_t kV4CountOffset = 14;
constexpr std::size_t kV4MinBodySize = 40;
constexpr std::size_t kV4OffsetTable = 32;  // entry k's offset word is at 32 + 4k
constexpr std::size_t kV4OffsetWordSize = 4;
constexpr std::uint32_t kV4OffsetMask = 0x0FFFFFFFu;  // the top four bits are not the offset
constexpr unsigned kV4TagSum = 6;  // the two tag words of a colour entry add up to this
constexpr std::size_t kV4IdOffset = 34;
constexpr std::size_t kV4ValuesRefOffset = 106;
constexpr std::size_t kV4ColourEntrySize = 108;  // up to the end of the values ref
constexpr std::size_t kV4RgbOffset = 16;
constexpr std::size_t kV4ValuesEntrySize = 22;  // up to the end of blue

void read_v4_entries(Cur body, Swatches& swatches) {
  if (body.len() < kV4MinBodySize) return;
  const std::size_t n = *body.at(kV4CountOffset).u16();
  if (n == 0 || kV4OffsetWordSize * n > body.len()) return;
  auto table = body.at(kV4OffsetTable + kV4OffsetWordSize).sub(kV4OffsetWordSize * n);
  if (!table) return;
  if (n == 1) return;

  std::vector<std::size_t> offsets;
  offsets.reserve(n);
  for (std::size_t k = 1; k <= n; ++k) offsets.push_back(*table->u32() & kV4OffsetMask);
  auto entry_at = [&](std::size_t k, std::size_t size) {
    return body.at(offsets[k - 1]).sub(size);
  };

  // An entry that is not a whole colour entry is skipped.
  for (std::size_t k = 2; k <= n; ++k) {
    auto entry = entry_at(k, kV4ColourEntrySize);
    if (!entry) continue;
    const auto tag_first = entry->u16();
    const auto tag_second = entry->u16();
    const auto id = entry->at(kV4IdOffset).u16();
    const auto ref = entry->at(kV4ValuesRefOffset).u16();
    if (unsigned{*tag_first} + *tag_second != kV4TagSum || *ref < 1 || *ref > n) continue;
    auto values = entry_at(*ref, kV4ValuesEntrySize);
    if (!values) continue;
    values->seek(kV4RgbOffset);
    const auto red = values->u16();
    const auto green = values->u16();
    const auto blue = values->u16();
    swatches.apply(*id, *red, *green, *blue);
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
