#ifndef TARNVALE_IDML_LOOKUPS_H_
#define TARNVALE_IDML_LOOKUPS_H_

// Lookups that the parts of one package share, built once. Each is asked
// once per item or per text run, and a document can hold tens of thousands
// of fonts, colours and runs: walking a whole list per question would cost
// the product of two such sizes.

#include <cstdint>
#include <unordered_map>
#include <vector>

#include "qxp/layout/model.h"

namespace tarnvale::idml {

class DocumentLookups {
 public:
  explicit DocumentLookups(const qxp::layout::LayoutDocument& document);

  // True when the document's colours hold a colour with this id.
  bool has_colour(std::uint16_t id) const { return colour_ids_[id]; }
  // The first entry of the font table with this id, or nullptr.
  const qxp::layout::FontEntry* font(std::uint16_t id) const;

 private:
  std::vector<bool> colour_ids_;  // one flag per 16-bit id
  std::unordered_map<std::uint16_t, const qxp::layout::FontEntry*> fonts_;
};

}  // namespace tarnvale::idml

#endif  // TARNVALE_IDML_LOOKUPS_H_
