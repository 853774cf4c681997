#ifndef TARNVALE_DESKTOP_DIGEST_H_
#define TARNVALE_DESKTOP_DIGEST_H_

// SHA-256 of a file and Base64 text, both through libcrypto.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>

namespace tarnvale_gui {

// The SHA-256 of the file's bytes as 64 lower-case hexadecimal digits. The
// file is opened read-only and read in 64 KiB chunks through one buffer, so
// memory does not grow with its size. Nothing when it cannot be opened or a
// read fails (not retried).
std::optional<std::string> sha256_file(const std::filesystem::path& path);

// Standard Base64 (RFC 4648 section 4) with "=" padding and no line breaks.
std::string base64_encode(std::span<const std::uint8_t> bytes);

}  // namespace tarnvale_gui

#endif  // TARNVALE_DESKTOP_DIGEST_H_
