/*
 * Assembles a file by writing bytes at offsets into a zero-filled buffer that begins with header
 * blocks. scan_document drives it with a running position: fonts, colours, then stories, each
 * moved up to a block start.
 */
#include "support/scan_files.h"

#include <algorithm>

#include "support/qxp_file.h"

namespace tvtest {
namespace {

constexpr std::size_t kFontTable = 1024;
constexpr std::size_t kStoryGuard = 32;

HeaderModel scan_header(bool big_endian) {
  HeaderModel h;
  h.big_endian = big_endian;
  h.version_word = 0x3E;
  h.layout_flag = 0x00;
  return h;
}

// A multiple of the block size stays as it is; anything else moves up to the next one.
std::size_t round_up(std::size_t v, std::size_t to) { return (v + to - 1) / to * to; }

}  // namespace

ScanFile::ScanFile(bool big_endian) : bytes_(header_blocks(scan_header(big_endian))) {}

ScanFile& ScanFile::put(std::size_t offset, std::string_view bytes) {
  // Grows but does not shrink, so a write inside the file replaces the bytes there.
  if (bytes_.size() < offset + bytes.size()) bytes_.resize(offset + bytes.size(), 0);
  std::copy(bytes.begin(), bytes.end(), bytes_.begin() + static_cast<std::ptrdiff_t>(offset));
  return *this;
}

ScanFile& ScanFile::names(std::size_t offset, const std::vector<std::string>& names) {
  for (const std::string& name : names) {
    put(offset, name);
    offset += name.size();
    // The length is given because a view made from the bare literal would be empty.
    put(offset, std::string_view("\0", 1));
    ++offset;
  }
  return *this;
}

ScanFile& ScanFile::length(std::size_t n) {
  bytes_.resize(n, 0);
  return *this;
}

ScanDoc scan_document(const ScanDocModel& model) {
  ScanFile file(model.big_endian);
  std::size_t at = kFontTable;
  file.names(at, model.fonts);
  for (const std::string& f : model.fonts) at += f.size() + 1;
  file.names(at, model.colours);
  for (const std::string& c : model.colours) at += c.size() + 1;

  ScanDoc doc;
  for (const std::string& story : model.stories) {
    // Adding the guard before rounding keeps 32 zeros in front even when the position is already
    // on a block boundary.
    at = round_up(at + kStoryGuard, kBlockSize);
    file.put(at, story);
    doc.story_offsets.push_back(at);
    at += story.size();
  }
  file.length(round_up(at + kStoryGuard, kBlockSize));
  doc.bytes = file.take();
  return doc;
}

}  // namespace tvtest
