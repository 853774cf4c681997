#ifndef TARNVALE_LAYOUT_SENTENCES_H_
#define TARNVALE_LAYOUT_SENTENCES_H_

// The sentences of the layout path's report, composed from what was
// summarised and what was written.

#include <cstdint>
#include <string>
#include <system_error>
#include <vector>

#include "engine/layout_outputs.h"
#include "engine/layout_summary.h"

namespace tarnvale {

// The limitations: what this build recovers, the picture and rotation
// counts, the conservative scan, the reader's `notes` and the stories the
// package left out, in that order.
std::vector<std::string> layout_limitations(const LayoutSummary& summary,
                                            const LayoutOutputs& outputs,
                                            const std::vector<std::string>& notes);

// What the reader's notes say of a document that gave nothing.
enum class EmptyCause : std::uint8_t {
  kNoNote,     // its pages hold nothing
  kUndecoded,  // the reader stopped at an item it cannot decode
  kDamaged,    // the reader noted damage, whatever else it noted
};

// The integrity note, with the sentence that says what became of the IDML.
// `cause` words it when nothing was recovered: damage is not emptiness, and
// an item not decoded is neither.
std::string layout_integrity_note(const LayoutSummary& summary, const LayoutOutputs& outputs,
                                  bool preview, EmptyCause cause);

// The integrity note when the folder or a file could not be written.
std::string layout_write_failure_note(const std::error_code& ec);

}  // namespace tarnvale

#endif  // TARNVALE_LAYOUT_SENTENCES_H_
