#include "desktop/commands/run_delvik.h"

namespace tarnvale_gui {

// Kept apart from the command body so that tests, which bring an engine of
// their own, link without the per-file analysis.
tarnvale::RunOutcome run_engine_in_process(const tarnvale::Cli& cli) {
  return tarnvale::run_capturing(cli);
}

}  // namespace tarnvale_gui
