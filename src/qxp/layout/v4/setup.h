#ifndef TARNVALE_QXP_LAYOUT_V4_SETUP_H_
#define TARNVALE_QXP_LAYOUT_V4_SETUP_H_

// The setup records at the head of a 4.x record stream: fonts, colours, the
// text formats and the records that are only stepped over.

#include <cstdint>
#include <optional>
#include <vector>

#include "qxp/layout/cursor.h"
#include "qxp/layout/model.h"

namespace tarnvale::qxp::layout {

// Most records that one setup record may announce behind itself; a larger
// count is damage, not a document.
constexpr std::uint32_t kMaxTrailingRecordsV4 = 4096;

// Size of one entry of the setup record whose entries may each own a record
// behind it.
constexpr std::size_t kOwnerEntrySizeV4 = 244;

struct SetupV4 {
  std::vector<FontEntry> fonts;
  std::vector<SwatchColour> colours;  // the nine defaults, as the colour record left them
  std::vector<CharFormat> char_formats;
  std::vector<ParaFormat> para_formats;
};

// Steps over the record of 244-byte entries and the records it announces:
// one for each entry whose word at offset 90 is not zero. False when any of
// them runs past the stream or more than kMaxTrailingRecordsV4 are announced.
bool skip_owner_entries(Cur& cur);

// Steps over the template record and the records it announces (the count at
// the start of its body). False when any of them runs past the stream, the
// body cannot hold the count, or the count is above kMaxTrailingRecordsV4.
bool skip_templates(Cur& cur);

// Reads the whole setup sequence and leaves the cursor at the first page
// record. Absent when any record of it is damaged: what was read before the
// damage cannot be trusted to line up with the formats after it.
std::optional<SetupV4> read_setup_v4(Cur& cur);

}  // namespace tarnvale::qxp::layout

#endif  // TARNVALE_QXP_LAYOUT_V4_SETUP_H_
