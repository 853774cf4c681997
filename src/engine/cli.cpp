/*
 * Walks the arguments once, left to right, gathering the option values in optionals, and builds
 * the Cli only when all three were given.
 */
#include "engine/cli.h"

#include <optional>

namespace tarnvale {

Result<Cli, std::string> parse_args_from(std::span<const std::string> args) {
  std::optional<std::string> input;
  std::optional<std::string> report;
  std::optional<std::string> export_dir;
  bool preview = false;

  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    // Tested only where an option is expected: `--input --help` stores "--help" as the input.
    if (arg == "-h" || arg == "--help") return std::string("Tarnvale recovery scaffold");
    if (arg == "--preview") {
      preview = true;
      continue;
    }
    // One pointer lets the code below fill whichever option matched; a repeated option replaces
    // its earlier value.
    std::optional<std::string>* target = nullptr;
    if (arg == "--input") target = &input;
    if (arg == "--report") target = &report;
    if (arg == "--export-dir") target = &export_dir;
    if (target == nullptr) return "unknown argument: " + arg;
    // The next argument is the value, whatever it looks like.
    if (i + 1 >= args.size()) return "missing value for " + arg;
    *target = args[++i];
  }

  if (!input) return std::string("missing --input");
  if (!report) return std::string("missing --report");
  if (!export_dir) return std::string("missing --export-dir");
  return Cli{std::move(*input), std::move(*report), std::move(*export_dir), preview};
}

}  // namespace tarnvale
