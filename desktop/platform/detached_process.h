#ifndef TARNVALE_DESKTOP_DETACHED_PROCESS_H_
#define TARNVALE_DESKTOP_DETACHED_PROCESS_H_

// Starting a helper program that the application does not wait for.

#include <string>
#include <system_error>
#include <vector>

namespace tarnvale_gui {

// Starts `program` (looked up in PATH when it holds no slash) with exactly
// `args` after its name: no shell, so nothing in them is interpreted. The
// standard streams are inherited. Answers once the program runs, or with
// the reason it could not be started. The child's end is collected in the
// background and its exit status dropped, so no zombie stays behind.
std::error_code start_detached(const std::string& program, const std::vector<std::string>& args);

}  // namespace tarnvale_gui

#endif  // TARNVALE_DESKTOP_DETACHED_PROCESS_H_
