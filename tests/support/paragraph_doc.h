#ifndef TARNVALE_TESTS_SUPPORT_PARAGRAPH_DOC_H_
#define TARNVALE_TESTS_SUPPORT_PARAGRAPH_DOC_H_

// A 4.x document of one page and one story whose paragraph formats change
// where its character formats do not: a centred headline in a character
// format of its own, then a justified, a right-aligned, a left-aligned and a
// centred paragraph that share one character run. Paragraph format i is the
// one of paragraph i; each has its own indents and spacing besides its
// alignment.

#include <string>
#include <vector>

#include "support/doc_v4.h"

namespace tvtest {

DocModelV4 paragraph_doc_v4(bool big_endian);

// The same page and formats, with one story in one character run whose
// paragraph formats change inside its paragraphs, "Hello world",
// "Second line" and "Third": justified for "Hello ", centred from "world"
// to "Second ", right-aligned from "line" on. Each paragraph takes the
// format at its first character: justified, centred, right-aligned.
DocModelV4 split_paragraph_doc_v4(bool big_endian);

// The story's paragraphs as text, in UTF-8, each but the last ended by a line
// feed: the headline first.
std::vector<std::string> paragraph_doc_texts();

}  // namespace tvtest

#endif  // TARNVALE_TESTS_SUPPORT_PARAGRAPH_DOC_H_
