#ifndef TARNVALE_FD_IO_H_
#define TARNVALE_FD_IO_H_

// The few system calls on file descriptors the engine's file writes and
// reads share.

#include <cstdint>
#include <span>
#include <system_error>

namespace tarnvale {

// An errno value as the error the engine hands on and quotes.
inline std::error_code errno_code(int err) { return {err, std::generic_category()}; }

// Writes all of `bytes` to `fd`, resuming after an interrupted or partial
// write and waiting while a non-blocking descriptor is full. Gives the
// first error; the descriptor stays open.
std::error_code write_all(int fd, std::span<const std::uint8_t> bytes);

}  // namespace tarnvale

#endif  // TARNVALE_FD_IO_H_
