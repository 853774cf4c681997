/*
 * Turns the opening bytes of a file into a decoded header or an error value. The signature is
 * tested first, then the version word, then the length, so foreign input of eight bytes or more is
 * reported as foreign even when it is also too short. The signature letter sets the byte order for
 * the numbers read after it. The version code then selects where seed and step lie and which rule
 * decides layout_ok; 6-or-newer and unknown codes leave with an error before that.
 */
#include "qxp/header.h"

#include "qxp/byte_order.h"

namespace tarnvale::qxp {
namespace {

// The signature: the byte-order letter twice ("MM" or "II"), then "XPR".
constexpr std::size_t kOrderLetterOffset = 2;
constexpr std::size_t kXprOffset = 4;
constexpr std::size_t kMinimumForSignature = 8;
constexpr std::size_t kVersionOffset = 8;
constexpr std::size_t kSeed3Offset = 0x110;
constexpr std::size_t kStep3Offset = 0x112;
constexpr std::size_t kSeed4Offset = 0x80;
constexpr std::size_t kStep4Offset = 0x52;
constexpr std::size_t kLayoutFlagOffset = 0x1A;
// The furthest read, the 3.x step word, ends at byte 0x113, so this length covers each offset
// above.
constexpr std::size_t kMinimumForDecision = 512;

}  // namespace

std::string_view QxpVersion::label(std::uint16_t code, std::uint16_t raw_version) {
  switch (code) {
    case kV31Old:
    case kV31:
      return "3.1";
    case kV33:
      return "3.3";
    case kV4:
      return "4.0-4.1";
    case kV5:
      return "5.0";
    case kV6OrNewer:
      // Only the low byte picks the release: 0x0044 and 0x2044 both give "7". The values 0x47 to
      // 0x49 belong to the family but match no case, so they get kUnnamedRelease.
      switch (raw_version & 0xFF) {
        case 0x43:
          return "6";
        case 0x44:
          return "7";
        case 0x45:
          return "8";
        case 0x46:
          return "9";
        case 0x4A:
          return "10";
        case 0x4B:
          return "2015";
        case 0x4C:
          return "2016";
        case 0x4D:
          return "2017";
        case 0x4E:
          return "2018";
        case 0x4F:
          return "2019";
        default:
          return kUnnamedRelease;
      }
    default:
      return "unknown";
  }
}

QxpVersion version_from_word(std::uint16_t word) {
  switch (word) {
    case 0x39:
      return {QxpVersion::kV31Old};
    case 0x3E:
      return {QxpVersion::kV31};
    case 0x3F:
      return {QxpVersion::kV33};
    case 0x41:
      return {QxpVersion::kV4};
    case 0x42:
      return {QxpVersion::kV5};
    default:
      break;
  }
  const unsigned low = word & 0xFFu;
  // The mask ignores bit 0x2000 alone: 0x2043 passes, while 0x0143 leaves 0x0100 and ends as
  // unknown.
  if (low >= 0x43 && low <= 0x4F && (word & 0xDF00u) == 0) return {QxpVersion::kV6OrNewer};
  return {QxpVersion::kUnknown};
}

HeaderResult parse_header(std::span<const std::uint8_t> bytes) {
  const std::size_t len = bytes.size();
  if (len < kMinimumForSignature) return HeaderError{HeaderError::kTooShort, 0};

  const std::uint8_t sig = bytes[kOrderLetterOffset];
  if (sig != bytes[kOrderLetterOffset + 1] || (sig != 'M' && sig != 'I') ||
      bytes[kXprOffset] != 'X' || bytes[kXprOffset + 1] != 'P' || bytes[kXprOffset + 2] != 'R') {
    return HeaderError{HeaderError::kNotQuarkXPress, 0};
  }
  const bool big_endian = sig == 'M';

  const auto version_word = read_u16(bytes, kVersionOffset, big_endian);
  // Eight or nine bytes are enough for the signature but end before the version word does.
  if (!version_word) return HeaderError{HeaderError::kTooShort, 0};
  const std::uint16_t word = *version_word;
  const QxpVersion version = version_from_word(word);

  if (len < kMinimumForDecision) return HeaderError{HeaderError::kTooShort, 0};
  if (version.code == QxpVersion::kV6OrNewer || version.code == QxpVersion::kUnknown) {
    // The version code is handed over as the error kind, so the numbers of the two enums must stay
    // in step.
    return HeaderError{version.code, word};
  }

  QxpHeader header;
  header.version = version;
  header.raw_version = word;
  header.big_endian = big_endian;
  // Both pairs lie inside the bytes the decision needs.
  const bool v3 = version.code <= QxpVersion::kV33;
  // Codes 0 to 2 take the pair at 0x110 and 0x112, codes 3 and 4 the pair at 0x80 and 0x52; the
  // test for v3 depends on that enum order.
  header.seed = read_u16(bytes, v3 ? kSeed3Offset : kSeed4Offset, big_endian).value_or(0);
  header.step = read_u16(bytes, v3 ? kStep3Offset : kStep4Offset, big_endian).value_or(0);

  const std::uint8_t flag = bytes[kLayoutFlagOffset];
  // The flag byte counts in opposite byte orders: little-endian 3.1 needs bit 0x01, big-endian 3.3
  // needs bit 0x80. Other accepted codes keep the default of true.
  if (version.code == QxpVersion::kV31) {
    header.layout_ok = big_endian || (flag & 0x01) != 0;
  } else if (version.code == QxpVersion::kV33) {
    header.layout_ok = !big_endian || (flag & 0x80) != 0;
  }
  return header;
}

}  // namespace tarnvale::qxp
