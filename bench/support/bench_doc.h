#ifndef TARNVALE_BENCH_SUPPORT_BENCH_DOC_H_
#define TARNVALE_BENCH_SUPPORT_BENCH_DOC_H_

// Writes a plan as a QuarkXPress document with the test-document writer.

#include <cstdint>

#include "support/bench_plan.h"
#include "support/bytes.h"

namespace tvbench {

// A 4.0-4.1 document. Content ids are 16-bit, so the first block of every
// story and picture chain sits near the start of the file and the rest of
// the chain follows at its end: any size of document stays readable.
tvtest::ByteVec write_plan_v4(const DocPlan& plan);

// A 3.3 document with the same pages (bezier boxes become rectangles).
// Its chains are laid out one after the other, so stories and pictures
// must start within the first 16 MiB; larger plans are refused (empty
// result).
tvtest::ByteVec write_plan_v3(const DocPlan& plan);

// The large 4.x document of large_shape(), written once per process.
const tvtest::ByteVec& large_document_v4();

}  // namespace tvbench

#endif  // TARNVALE_BENCH_SUPPORT_BENCH_DOC_H_
