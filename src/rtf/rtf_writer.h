#ifndef TARNVALE_RTF_RTF_WRITER_H_
#define TARNVALE_RTF_RTF_WRITER_H_

// The stories of a decoded document as one RTF document: a font table, a
// colour table and every text run as a group with its font, size, weight,
// slant and colour; each story starts a paragraph of its own. The output is
// 7-bit text: outside ASCII, the body uses Unicode escapes and the font table
// Windows-1252 byte escapes.

#include <optional>
#include <string>

#include "qxp/layout/model.h"

namespace tarnvale::rtf {

// No document when there is no story or no segment holds any text. Font and
// colour ids that the tables do not hold leave out their control word. Bytes
// that are not well-formed UTF-8 are written as U+FFFD. Equal inputs give
// equal text.
std::optional<std::string> build_rtf(const qxp::layout::LayoutDocument& document);

}  // namespace tarnvale::rtf

#endif  // TARNVALE_RTF_RTF_WRITER_H_
