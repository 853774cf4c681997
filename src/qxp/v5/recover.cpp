/*
 * Confirms a version 5.0 file without decoding its contents: it tests whether either of two block
 * chains yields bytes, looks for a version stamp, and turns the outcome into notes. Any other
 * version is refused first, so an absent result means only that, and damage has to be read from
 * the returned document.
 */
#include "qxp/v5/recover.h"

#include "qxp/chain.h"
#include "qxp/v5/version_stamp.h"

namespace tarnvale::qxp::v5 {
namespace {

constexpr const char* kNoteIdentified =
    "This is a QuarkXPress 5 document. QuarkXPress 5 keeps the same block-storage container as "
    "v3.1-v4.1, so this build can confirm the file, its version, and its internal structure, but "
    "v5 obfuscates its document stream \u2014 the authored text and the page/box geometry are "
    "behind that obfuscation and are not recovered yet, so none are guessed.";
constexpr const char* kNoteNothingReported =
    "No text, geometry, fonts, or colour swatches are reported for this v5 file: reading them "
    "requires decoding v5's document-stream obfuscation, which is not done in this build. Nothing "
    "has been invented.";
constexpr const char* kNoteChainsUnreadable =
    "The document's block chains could not be read \u2014 the file may be truncated or corrupt.";
constexpr const char* kNoteNoStamp =
    "The application version stamp was not found in this file (it is an optional diagnostic, not "
    "authored content).";

// The record stream starts at block 3; block 4 starts the document's second
// chain.
constexpr std::uint32_t kFirstChain = 3;
constexpr std::uint32_t kSecondChain = 4;

}  // namespace

std::optional<V5Document> recover(std::span<const std::uint8_t> file, const QxpHeader& header) {
  if (header.version.code != QxpVersion::kV5) return std::nullopt;

  V5Document doc;
  doc.header = header;
  // The second chain is followed only when the first gives no bytes, so one readable chain is
  // enough and the flag does not tell which.
  doc.chains_readable = !chain::chain(file, kFirstChain, header.big_endian).empty() ||
                        !chain::chain(file, kSecondChain, header.big_endian).empty();
  doc.app_version = find_version_stamp(file);

  // The two fixed notes come first; a file with neither a readable chain nor a stamp ends up with
  // four.
  doc.notes = {kNoteIdentified, kNoteNothingReported};
  if (!doc.chains_readable) doc.notes.emplace_back(kNoteChainsUnreadable);
  if (!doc.app_version) doc.notes.emplace_back(kNoteNoStamp);
  return doc;
}

}  // namespace tarnvale::qxp::v5
