#ifndef TARNVALE_CLI_H_
#define TARNVALE_CLI_H_

// The command line of one engine run.

#include <span>
#include <string>

#include "base/result.h"

namespace tarnvale {

struct Cli {
  std::string input;       // "--input": a file or a folder
  std::string report;      // "--report": the run report to write
  std::string export_dir;  // "--export-dir"
  bool preview = false;    // "--preview": write only what a preview shows
  friend bool operator==(const Cli&, const Cli&) = default;
};

// Parses a run's arguments (no program name). Gives the error text for the
// first argument it cannot use, for a missing option, and for "-h"/"--help",
// which is answered like an error.
Result<Cli, std::string> parse_args_from(std::span<const std::string> args);

}  // namespace tarnvale

#endif  // TARNVALE_CLI_H_
