/*
 * Routes a document to the reader for its version. The one-argument form parses the header first
 * and hands its error back, or passes the header on to the other form.
 */
#include "qxp/layout/parse_layout.h"

#include "qxp/layout/v3/walk.h"
#include "qxp/layout/v4/walk.h"

namespace tarnvale::qxp::layout {

Result<LayoutDocument, HeaderError> parse_layout(std::span<const std::uint8_t> bytes) {
  const HeaderResult header = parse_header(bytes);
  if (!header) return header.error();
  return parse_layout(bytes, *header);
}

Result<LayoutDocument, HeaderError> parse_layout(std::span<const std::uint8_t> bytes,
                                                 const QxpHeader& header) {
  // Only kinds 0-6 carry the version word.
  if (header.version.code == QxpVersion::kV5) return HeaderError{HeaderError::kQuarkXPress5, 0};
  // Tested after 5.0, so a 5.0 file is reported as such whatever layout_ok says.
  if (!header.layout_ok) return HeaderError{HeaderError::kLayoutUnavailable, 0};
  if (header.version.code == QxpVersion::kV4) return parse_layout_v4(bytes, header);
  return parse_layout_v3(bytes, header);
}

}  // namespace tarnvale::qxp::layout
