#include "zipw/zip_writer.h"

#include <cstddef>
#include <exception>
#include <utility>

#include "base/byte_writes.h"
#include "zipw/crc32.h"

namespace tarnvale::zipw {
namespace {

constexpr std::uint32_t kLocalSignature = 0x04034B50;
constexpr std::uint32_t kCentralSignature = 0x02014B50;
constexpr std::uint32_t kEndSignature = 0x06054B50;
constexpr std::uint16_t kVersion = 20;  // 2.0: the lowest that knows folders

constexpr std::size_t kLocalHeaderSize = 30;
constexpr std::size_t kCentralHeaderSize = 46;
constexpr std::size_t kEndRecordSize = 22;

constexpr std::uint64_t kMax16 = 0xFFFF;
constexpr std::uint64_t kMax32 = 0xFFFFFFFF;

void put_name(std::vector<std::uint8_t>& out, std::string_view name) {
  for (const char c : name) out.push_back(static_cast<std::uint8_t>(c));
}

}  // namespace

bool entry_fits(std::uint64_t archive_size, std::uint64_t central_size, std::size_t entries,
                std::size_t name_size, std::uint64_t data_size) {
  const std::uint64_t local_end = archive_size + kLocalHeaderSize + name_size + data_size;
  return entries < kMax16 && name_size <= kMax16 && data_size <= kMax32 && local_end <= kMax32 &&
         central_size + kCentralHeaderSize + name_size <= kMax32;
}

bool ZipSizer::add(std::string_view name, std::uint64_t data_size) {
  if (!entry_fits(archive_size_, central_size_, entries_, name.size(), data_size)) return false;
  archive_size_ += kLocalHeaderSize + name.size() + data_size;
  central_size_ += kCentralHeaderSize + name.size();
  ++entries_;
  return true;
}

bool ZipWriter::add(std::string_view name, std::span<const std::uint8_t> data) {
  // Refuse before writing anything, so every field of the finished archive
  // holds its exact value: sizes, offsets and the central directory's size
  // and offset all stay below 4 GiB.
  if (!entry_fits(buf_.size(), central_size_, entries_.size(), name.size(), data.size())) {
    return false;
  }
  const std::uint64_t central_size = central_size_ + kCentralHeaderSize + name.size();

  Entry entry;
  entry.name = std::string(name);
  entry.crc = crc32(data);
  entry.size = static_cast<std::uint32_t>(data.size());
  entry.offset = static_cast<std::uint32_t>(buf_.size());

  put_u32le(buf_, kLocalSignature);
  put_u16le(buf_, kVersion);  // version needed to extract
  put_u16le(buf_, 0);         // flags
  put_u16le(buf_, 0);         // method: stored
  put_u16le(buf_, kDosTime);
  put_u16le(buf_, kDosDate);
  put_u32le(buf_, entry.crc);
  put_u32le(buf_, entry.size);  // compressed size
  put_u32le(buf_, entry.size);  // uncompressed size
  put_u16le(buf_, static_cast<std::uint16_t>(name.size()));
  put_u16le(buf_, 0);  // extra field length
  put_name(buf_, name);
  buf_.insert(buf_.end(), data.begin(), data.end());

  central_size_ = central_size;
  entries_.push_back(std::move(entry));
  return true;
}

bool ZipWriter::add(std::string_view name, std::string_view text) {
  // The text's own bytes, not a copy: parts run to megabytes.
  const auto* data = reinterpret_cast<const std::uint8_t*>(text.data());
  return add(name, std::span<const std::uint8_t>(data, text.size()));
}

void ZipWriter::reserve(std::size_t bytes) {
  try {
    buf_.reserve(bytes);
  } catch (const std::exception&) {
    // Too large to set aside at once: the archive grows as it is written.
  }
}

std::vector<std::uint8_t> ZipWriter::finish() && {
  const auto central_offset = static_cast<std::uint32_t>(buf_.size());
  buf_.reserve(buf_.size() + static_cast<std::size_t>(central_size_) + kEndRecordSize);  // once
  for (const Entry& e : entries_) {
    put_u32le(buf_, kCentralSignature);
    put_u16le(buf_, kVersion);  // version made by (high byte 0: MS-DOS)
    put_u16le(buf_, kVersion);  // version needed to extract
    put_u16le(buf_, 0);         // flags
    put_u16le(buf_, 0);         // method: stored
    put_u16le(buf_, kDosTime);
    put_u16le(buf_, kDosDate);
    put_u32le(buf_, e.crc);
    put_u32le(buf_, e.size);
    put_u32le(buf_, e.size);
    put_u16le(buf_, static_cast<std::uint16_t>(e.name.size()));
    put_u16le(buf_, 0);  // extra field length
    put_u16le(buf_, 0);  // comment length
    put_u16le(buf_, 0);  // disk number start
    put_u16le(buf_, 0);  // internal attributes
    put_u32le(buf_, 0);  // external attributes
    put_u32le(buf_, e.offset);
    put_name(buf_, e.name);
  }
  const auto count = static_cast<std::uint16_t>(entries_.size());
  put_u32le(buf_, kEndSignature);
  put_u16le(buf_, 0);  // this disk
  put_u16le(buf_, 0);  // disk of the central directory
  put_u16le(buf_, count);
  put_u16le(buf_, count);
  put_u32le(buf_, static_cast<std::uint32_t>(central_size_));
  put_u32le(buf_, central_offset);
  put_u16le(buf_, 0);  // comment length
  entries_.clear();
  central_size_ = 0;
  return std::move(buf_);
}

}  // namespace tarnvale::zipw
