#ifndef TARNVALE_QXP_HEADER_H_
#define TARNVALE_QXP_HEADER_H_

#include <cstdint>
#include <span>
#include <string_view>

#include "base/result.h"

namespace tarnvale::qxp {

// The version code derived from the header's version word.
struct QxpVersion {
  enum Code : std::uint16_t {
    kV31Old = 0,     // word 0x39
    kV31 = 1,        // word 0x3E
    kV33 = 2,        // word 0x3F
    kV4 = 3,         // word 0x41, 4.0-4.1
    kV5 = 4,         // word 0x42
    kV6OrNewer = 5,  // low byte 0x43-0x4F, high byte 0x00 or 0x20
    kUnknown = 6,
  };

  std::uint16_t code = kUnknown;

  // The label of a 6-or-newer word whose low byte names no release.
  static constexpr std::string_view kUnnamedRelease = "6-or-newer";

  // The text reports show for a version code; the raw word names the
  // release within the 6-or-newer family. Unknown codes give "unknown".
  static std::string_view label(std::uint16_t code, std::uint16_t raw_version);

  friend bool operator==(QxpVersion, QxpVersion) = default;
};

// Maps a raw version word to its code.
QxpVersion version_from_word(std::uint16_t word);

struct QxpHeader {
  QxpVersion version;
  std::uint16_t raw_version = 0;
  std::uint16_t seed = 0;   // starting key (3.x) or Deob4 value (4.x, 5.0)
  std::uint16_t step = 0;   // per-object key increment (3.x) or Deob4 step
  bool big_endian = false;  // "MM": big-endian numbers, Mac OS Roman text
  bool layout_ok = true;    // the structured layout records may be used

  friend bool operator==(const QxpHeader&, const QxpHeader&) = default;
};

struct HeaderError {
  enum Kind : std::uint16_t {
    // Kinds 0-6 are `Unsupported`: the kind is the version code.
    kUnsupportedMax = 6,
    kNotQuarkXPress = 7,
    kTooShort = 8,
    kLayoutUnavailable = 9,
    kQuarkXPress5 = 10,
  };

  std::uint16_t kind = kNotQuarkXPress;
  std::uint16_t raw_version = 0;  // meaningful for kinds 0-6 only

  bool unsupported() const { return kind <= kUnsupportedMax; }
  friend bool operator==(const HeaderError&, const HeaderError&) = default;
};

using HeaderResult = Result<QxpHeader, HeaderError>;

// Decides from the start of a file whether it is a QuarkXPress document and
// decodes its header. Never reads past byte 275; short or foreign input is an
// error value, never a crash.
HeaderResult parse_header(std::span<const std::uint8_t> bytes);

}  // namespace tarnvale::qxp

#endif  // TARNVALE_QXP_HEADER_H_
