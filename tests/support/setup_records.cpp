/*
 * Encodes font and colour tables by filling a body buffer and then wrapping it as one record, so
 * the length prefix covers the finished body. The 4.x colour table is sized up front and patched
 * by offset, the others are appended in order.
 */
#include "support/setup_records.h"

namespace tvtest {

ByteVec font_record(bool big_endian, bool v3, const std::vector<FontModel>& fonts) {
  Bytes body(big_endian);
  body.u16(static_cast<unsigned>(fonts.size()));
  for (const FontModel& f : fonts) {
    body.i16(f.id);
    if (!v3) body.u16(0);
    body.platform_str(f.name).platform_str(f.family);
  }
  Bytes rec(big_endian);
  return rec.record(body.take()).take();
}

ByteVec colour_record_v3(bool big_endian, const std::vector<ColourModel>& colours) {
  Bytes body(big_endian);
  body.u8(0).u8(static_cast<unsigned>(colours.size())).zeros(32);
  for (const ColourModel& c : colours) {
    const std::size_t start = body.size();
    body.u8(c.id).u8(0).u16(c.red).u16(c.green).u16(c.blue).zeros(42);
    body.platform_str(c.name);
    // Padding is measured from the start of this entry, so each entry has an even length of its
    // own.
    if ((body.size() - start) % 2 != 0) body.u8(0);
  }
  Bytes rec(big_endian);
  return rec.record(body.take()).take();
}

ByteVec colour_record_v4(bool big_endian, const std::vector<ColourEntryV4>& entries) {
  constexpr std::size_t kEntrySize = 112;
  const std::size_t n = entries.size() + 1;
  // The slot for entry k is at 32 + 4k, so n slots end at 36 + 4n. Two colours give n = 3, entries
  // from 48, and a body of 384 bytes.
  const std::size_t table_end = 36 + 4 * n;
  Bytes body(big_endian);
  body.zeros(table_end + kEntrySize * n);
  body.put_u16_at(14, static_cast<unsigned>(n));
  auto entry_off = [&](std::size_t k) { return table_end + kEntrySize * (k - 1); };
  for (std::size_t k = 1; k <= n; ++k) {
    // The top four bits are not part of the offset.
    body.put_u32_at(32 + 4 * k, static_cast<std::uint32_t>(entry_off(k)) | 0xA0000000u);
  }
  for (std::size_t i = 0; i < entries.size(); ++i) {
    const ColourEntryV4& e = entries[i];
    // Entry numbers start at 1 and entry 1 is the filler, so the first colour is entry 2, at
    // offset 160 in that example.
    const std::size_t k = i + 2;
    const std::size_t o = entry_off(k);
    body.put_u16_at(o, e.tag_first);
    body.put_u16_at(o + 2, e.tag_second);
    body.put_u16_at(o + 34, e.id);
    body.put_u16_at(o + 106, e.ref == 0 ? static_cast<unsigned>(k) : e.ref);
    body.put_u16_at(o + 16, e.red);
    body.put_u16_at(o + 18, e.green);
    body.put_u16_at(o + 20, e.blue);
  }
  Bytes rec(big_endian);
  return rec.record(body.take()).take();
}

}  // namespace tvtest
