/*
 * Strips the headless switch from the arguments, parses the rest and performs one run, turning its
 * outcome into an exit code and text on the given stream.
 */
#include "headless.h"

#include <algorithm>
#include <vector>

#include "cli.h"
#include "run_driver.h"

namespace tarnvale_gui {

bool has_headless_switch(std::span<const std::string> args) {
  return std::any_of(args.begin(), args.end(),
                     [](const std::string& a) { return a == kHeadlessSwitch; });
}

std::int32_t run_headless(std::span<const std::string> args, std::ostream& err) {
  std::vector<std::string> rest;
  for (const std::string& a : args) {
    // Dropped wherever it stands and however often, so the parser never sees it.
    if (a != kHeadlessSwitch) rest.push_back(a);
  }
  auto cli = tarnvale::parse_args_from(rest);
  if (!cli) {
    err << cli.error() << '\n' << kUsageLine << '\n';
    err.flush();
    return tarnvale::kExitUsage;
  }
  const tarnvale::RunOutcome outcome = tarnvale::run_capturing(std::move(cli).value());
  // An empty message prints nothing, not even a newline.
  if (!outcome.message.empty()) {
    err << outcome.message << '\n';
    err.flush();
  }
  return outcome.code;
}

}  // namespace tarnvale_gui
