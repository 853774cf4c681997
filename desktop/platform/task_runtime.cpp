/*
 * Worker threads share one queue, and the mutex guards both that queue and the stop flag. spawn()
 * appends a task and wakes one worker, which takes the front task and runs it with the mutex
 * released. The destructor raises the flag, wakes every worker and joins them.
 */
#include "desktop/platform/task_runtime.h"

#include <algorithm>
#include <utility>

namespace tarnvale_gui {

std::size_t TaskRuntime::default_worker_count() {
  // hardware_concurrency() may answer 0 when the count is unknown, which gives 2 here.
  return std::clamp<std::size_t>(std::thread::hardware_concurrency(), 2, 8);
}

TaskRuntime::TaskRuntime(std::size_t worker_count) {
  worker_count = std::max<std::size_t>(worker_count, 1);
  workers_.reserve(worker_count);
  for (std::size_t i = 0; i < worker_count; ++i) workers_.emplace_back([this] { work(); });
}

TaskRuntime::~TaskRuntime() {
  {
    const std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  wake_.notify_all();
  for (std::thread& worker : workers_) worker.join();
}

void TaskRuntime::spawn(std::function<void()> task) {
  {
    const std::lock_guard lock(mutex_);
    queue_.push_back(std::move(task));
  }
  wake_.notify_one();
}

void TaskRuntime::work() {
  for (;;) {
    std::function<void()> task;
    {
      std::unique_lock lock(mutex_);
      wake_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
      // The flag alone does not end a worker: queued tasks are drained first.
      if (queue_.empty()) return;  // stopping, and nothing left to run
      task = std::move(queue_.front());
      queue_.pop_front();
    }
    try {
      task();
    } catch (...) {  // NOLINT(bugprone-empty-catch): a task answers its own failures
    }
  }
}

}  // namespace tarnvale_gui
