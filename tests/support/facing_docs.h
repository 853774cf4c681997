#ifndef TARNVALE_TESTS_SUPPORT_FACING_DOCS_H_
#define TARNVALE_TESTS_SUPPORT_FACING_DOCS_H_

// Facing-pages documents as the layout program lays them out: page records
// whose one or two page boxes lie side by side in one coordinate space with
// the items, a right-hand page alone first, then spreads of a left and a
// right page, then a left-hand page alone. Six pages in four body records,
// after one master page.

#include <cstddef>
#include <vector>

#include "support/doc_v3.h"
#include "support/doc_v4.h"

namespace tvtest {

// The left and right page boxes of every record.
inline constexpr Rect4 kFacingLeft = {36, 612, 828, 1224};
inline constexpr Rect4 kFacingRight = {36, 1224, 828, 1836};

// A 3.3 document.
DocModelV3 facing_doc_v3(bool big_endian);
DocModelV4 facing_doc_v4(bool big_endian);

// What a reader of either document must give: per body record, each item's
// page (the index of its page box in the record) and its box relative to
// that page, in record order.
struct FacingItem {
  std::size_t page;
  Rect4 on_page;
};
std::vector<std::vector<FacingItem>> facing_items();

}  // namespace tvtest

#endif  // TARNVALE_TESTS_SUPPORT_FACING_DOCS_H_
