#ifndef TARNVALE_TESTS_SUPPORT_SETUP_RECORDS_H_
#define TARNVALE_TESTS_SUPPORT_SETUP_RECORDS_H_

// Encoders for the font and colour records of the setup sequence. Each
// returns the whole length-prefixed record.

#include <cstdint>
#include <string>
#include <vector>

#include "support/bytes.h"

namespace tvtest {

struct FontModel {
  std::int16_t id = 0;
  std::string name;    // raw bytes of the name in the document's code page
  std::string family;  // the second string of the entry
};

ByteVec font_record(bool big_endian, bool v3, const std::vector<FontModel>& fonts);

struct ColourModel {
  std::uint16_t id = 0;
  std::uint16_t red = 0;  // 16-bit fractions of 65536
  std::uint16_t green = 0;
  std::uint16_t blue = 0;
  std::string name = "Colour";
};

// 3.1/3.3 layout: count byte, 50-byte entries with a platform-string name,
// padded to an even length.
ByteVec colour_record_v3(bool big_endian, const std::vector<ColourModel>& colours);

// 4.x layout: an offset table of N entries; entry 1 is a filler, each colour
// gets an entry (its two tag words add up to 6) whose ref names a value
// entry of its own.
struct ColourEntryV4 {
  std::uint16_t tag_first = 2;
  std::uint16_t tag_second = 4;
  std::uint16_t id = 0;
  std::uint16_t ref = 0;  // entry number holding the values; 0 means "itself"
  std::uint16_t red = 0;
  std::uint16_t green = 0;
  std::uint16_t blue = 0;
};
// entries[0] becomes entry 2 of the table.
ByteVec colour_record_v4(bool big_endian, const std::vector<ColourEntryV4>& entries);

}  // namespace tvtest

#endif  // TARNVALE_TESTS_SUPPORT_SETUP_RECORDS_H_
