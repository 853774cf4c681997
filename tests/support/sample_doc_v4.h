#ifndef TARNVALE_TESTS_SUPPORT_SAMPLE_DOC_V4_H_
#define TARNVALE_TESTS_SUPPORT_SAMPLE_DOC_V4_H_

// A 4.x document with a bit of everything, as a model: two master pages (the
// first a spread of two page rectangles) and three body pages; a story
// threaded through three frames on two pages, and stories on a master page,
// on text paths and on the last page; every object layout (lines, bezier
// lines, text paths, boxes of each shape, bezier boxes, groups, picture boxes
// with and without data, on master and body pages); rotated items, items
// without colour; character and paragraph formats. Mac documents carry PICT
// pictures, Windows documents bitmaps and metafiles, all of them drawings
// that decode; each has one picture of a kind no reader recognises.

#include "support/doc_v4.h"

namespace tvtest {

DocModelV4 sample_doc_v4(bool big_endian);

}  // namespace tvtest

#endif  // TARNVALE_TESTS_SUPPORT_SAMPLE_DOC_V4_H_
