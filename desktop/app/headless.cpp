#include "desktop/app/headless.h"

#include <algorithm>
#include <vector>

#include "desktop/platform/glibc_malloc.h"
#include "engine/cli.h"
#include "engine/run_driver.h"

namespace tarnvale_gui {

void prepare_allocator_for_run() {
#if TARNVALE_GLIBC_MALLOC
  // A run reads each file whole and builds its outputs in a few buffers of
  // tens of megabytes. glibc maps every such buffer afresh and unmaps it when
  // freed, so each costs a page fault per 4 KiB every time; from the heap,
  // later buffers (and later files of a folder) reuse the pages of earlier
  // ones. The 93 MB benchmark document: 64,000 page faults -> 53,000.
  mallopt(M_MMAP_THRESHOLD, 1 << 30);
#endif
}

bool has_headless_switch(std::span<const std::string> args) {
  return std::any_of(args.begin(), args.end(),
                     [](const std::string& a) { return a == kHeadlessSwitch; });
}

std::int32_t run_headless(std::span<const std::string> args, std::ostream& err) {
  std::vector<std::string> rest;
  for (const std::string& a : args) {
    if (a != kHeadlessSwitch) rest.push_back(a);
  }
  auto cli = tarnvale::parse_args_from(rest);
  if (!cli) {
    err << cli.error() << '\n' << kUsageLine << '\n';
    err.flush();
    return tarnvale::kExitUsage;
  }
  const tarnvale::RunOutcome outcome = tarnvale::run_capturing(cli.value());
  if (!outcome.message.empty()) {
    err << outcome.message << '\n';
    err.flush();
  }
  return outcome.code;
}

}  // namespace tarnvale_gui
