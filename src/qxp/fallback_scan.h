#ifndef TARNVALE_QXP_FALLBACK_SCAN_H_
#define TARNVALE_QXP_FALLBACK_SCAN_H_

// The conservative scan for documents whose layout records cannot be used: it
// reads no records, only raw bytes from offset 512 on, and keeps nothing that
// fails its strict tests.

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "base/result.h"
#include "qxp/header.h"

namespace tarnvale::qxp {

// One block of plain text.
struct Story {
  std::string text;          // decoded in the document's code page
  std::uint64_t offset = 0;  // file offset of its first byte, a multiple of 256

  friend bool operator==(const Story&, const Story&) = default;
};

struct Document {
  QxpHeader header;
  std::vector<Story> stories;        // in file order
  std::vector<std::string> fonts;    // in file order, each once, at most 256
  std::vector<std::string> colours;  // standard names, in order first seen, each once
};

using DocumentResult = Result<Document, HeaderError>;

// Reads the header and runs the three scans. A header error comes back
// unchanged; past the header nothing fails.
DocumentResult parse_document(std::span<const std::uint8_t> bytes);

// The three scans for a file whose header the caller has parsed already.
Document parse_document(std::span<const std::uint8_t> bytes, const QxpHeader& header);

// Runs of text bytes that start a 256-byte block, sit between 32 zero bytes
// on each side and hold at least 20 characters that are not white space.
std::vector<Story> extract_stories(std::span<const std::uint8_t> bytes, const QxpHeader& header);

// Names shaped like PostScript font names (Helvetica, Times-Roman) between
// offset 1024 and the first standard colour name.
std::vector<std::string> extract_fonts(std::span<const std::uint8_t> bytes);

// The standard colour names ("White" ... "Registration") present as whole
// printable runs from offset 512 on.
std::vector<std::string> extract_colours(std::span<const std::uint8_t> bytes);

}  // namespace tarnvale::qxp

#endif  // TARNVALE_QXP_FALLBACK_SCAN_H_
