/*
 * Checks that a throwing task costs nothing but itself, that destruction waits for queued tasks,
 * and that worker counts keep their bounds.
 */
#include "desktop/platform/task_runtime.h"

#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>

#include "desktop/platform/task_runtime.h"  // twice: the include guard holds

namespace tarnvale_gui {
namespace {

TEST(TaskRuntime, AThrowingTaskLeavesTheWorkerAliveAndEndingDrainsTheQueue) {
  std::atomic<int> ran{0};
  {
    // One worker, so the thread that met the exception must also run the 50 counting tasks.
    TaskRuntime runtime(1);
    EXPECT_EQ(runtime.worker_count(), 1u);
    runtime.spawn([] { throw std::runtime_error("lost"); });
    for (int i = 0; i < 50; ++i) runtime.spawn([&] { ++ran; });
  }
  EXPECT_EQ(ran.load(), 50);
}

TEST(TaskRuntime, DefaultHasSeveralWorkers) {
  EXPECT_GE(TaskRuntime::default_worker_count(), 2u);
  EXPECT_LE(TaskRuntime::default_worker_count(), 8u);
  EXPECT_EQ(TaskRuntime(0).worker_count(), 1u);
}

}  // namespace
}  // namespace tarnvale_gui
