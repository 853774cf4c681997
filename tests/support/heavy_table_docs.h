#ifndef TARNVALE_TESTS_SUPPORT_HEAVY_TABLE_DOCS_H_
#define TARNVALE_TESTS_SUPPORT_HEAVY_TABLE_DOCS_H_

// Crafted documents with tables as long as their formats allow (tens of
// thousands of fonts, colours, character runs or pictures), so that a lookup
// that walks a whole table once per run or per box costs the product of two
// sizes instead of their sum.

#include <cstdint>

#include "support/bytes.h"
#include "support/doc_v3.h"

namespace tvtest {

// A 3.3 document with `fonts` fonts (ids 1 to fonts, names F00001 ...) and
// one story of `runs` characters, each its own character run in a format of
// the last font; one text box shows it.
ByteVec many_fonts_doc(bool big_endian, std::size_t fonts, std::size_t runs);

// A 4.x document with `colours` colours of its own (ids 100 on) and one
// story of `runs` characters, each its own run in a format of the last
// colour; one text box shows it.
ByteVec many_colours_doc(bool big_endian, std::size_t colours, std::size_t runs);

// A 3.3 document whose one story is `paragraphs` carriage returns, set in a
// font whose name is 255 double quotes (six bytes each once escaped for
// XML): every byte of text becomes a paragraph of its own, and each
// paragraph of an IDML story part repeats the character attributes and the
// font name.
WrittenDocV3 many_paragraphs_doc(bool big_endian, std::size_t paragraphs);

// A 3.3 document with `pictures` picture boxes on one page, each with a
// one-block picture of its own (PICT or bitmap).
ByteVec many_pictures_doc(bool big_endian, std::size_t pictures);

}  // namespace tvtest

#endif  // TARNVALE_TESTS_SUPPORT_HEAVY_TABLE_DOCS_H_
