/*
 * Hashes files and encodes bytes as text through OpenSSL. Both functions work in bounded pieces:
 * sha256_file feeds the digest from one reused 64 KiB buffer, so file size does not affect memory
 * use, and base64_encode appends slice by slice to its result. Any failure to open, read or hash
 * gives an empty optional, without the reason.
 */
#include "desktop/platform/digest.h"

#include <fcntl.h>
#include <openssl/evp.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <memory>
#include <vector>

#include "base/utf8_text.h"

namespace tarnvale_gui {
namespace {

struct FdCloser {
  explicit FdCloser(int descriptor) : fd(descriptor) {}
  // Closes the descriptor on every return path of the function that holds it.
  ~FdCloser() { ::close(fd); }
  FdCloser(const FdCloser&) = delete;
  FdCloser& operator=(const FdCloser&) = delete;
  int fd;
};

struct DigestContextFree {
  void operator()(EVP_MD_CTX* ctx) const { EVP_MD_CTX_free(ctx); }
};

}  // namespace

std::optional<std::string> sha256_file(const std::filesystem::path& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return std::nullopt;
  const FdCloser closer(fd);

  std::unique_ptr<EVP_MD_CTX, DigestContextFree> ctx(EVP_MD_CTX_new());
  if (!ctx || EVP_DigestInit_ex(ctx.get(), EVP_sha256(), nullptr) != 1) return std::nullopt;

  std::vector<unsigned char> chunk(65536);
  for (;;) {
    const ssize_t got = ::read(fd, chunk.data(), chunk.size());
    if (got < 0) {
      if (errno == EINTR) continue;  // an interrupted call read nothing; not a failed read
      return std::nullopt;
    }
    // A read of 0 means the end of the file, so an empty file gets the digest of no bytes. Shorter
    // reads are normal, and just the bytes received are hashed.
    if (got == 0) break;
    if (EVP_DigestUpdate(ctx.get(), chunk.data(), static_cast<std::size_t>(got)) != 1) {
      return std::nullopt;
    }
  }

  std::array<unsigned char, EVP_MAX_MD_SIZE> digest{};
  unsigned int length = 0;
  if (EVP_DigestFinal_ex(ctx.get(), digest.data(), &length) != 1 || length != 32) {
    return std::nullopt;
  }
  std::string text;
  text.reserve(64);
  for (unsigned int i = 0; i < length; ++i) tarnvale::append_hex_byte(text, digest[i]);
  return text;
}

std::string base64_encode(std::span<const std::uint8_t> bytes) {
  std::string text;
  // EVP_EncodeBlock takes an int length: encode in slices a multiple of 3 long.
  constexpr std::size_t kSlice = std::size_t{3} * 1024 * 1024;
  std::size_t pos = 0;
  // Every 3 bytes started take 4 characters, plus one for the zero that EVP_EncodeBlock adds: 5
  // bytes need 4 * 2 + 1 = 9.
  std::vector<unsigned char> out(4 * ((std::min(kSlice, bytes.size()) + 2) / 3) + 1);
  while (pos < bytes.size()) {
    const std::size_t n = std::min(kSlice, bytes.size() - pos);
    const int written = EVP_EncodeBlock(out.data(), bytes.data() + pos, static_cast<int>(n));
    // The returned count leaves out the terminating zero. Since full slices divide by 3, padding
    // can appear only at the very end.
    text.append(reinterpret_cast<const char*>(out.data()), static_cast<std::size_t>(written));
    pos += n;
  }
  return text;
}

}  // namespace tarnvale_gui
