#ifndef TARNVALE_DESKTOP_TASK_RUNTIME_H_
#define TARNVALE_DESKTOP_TASK_RUNTIME_H_

// A small pool of worker threads on which the page commands run, each as one
// task, so a long run never holds up the window's event loop.

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace tarnvale_gui {

class TaskRuntime {
 public:
  // The hardware's thread count, at least 2 and at most 8: enough for a run,
  // its thumbnails and a snippet at once.
  static std::size_t default_worker_count();

  explicit TaskRuntime(std::size_t worker_count = default_worker_count());
  // Runs every task already spawned to its end, then joins the workers.
  ~TaskRuntime();
  TaskRuntime(const TaskRuntime&) = delete;
  TaskRuntime& operator=(const TaskRuntime&) = delete;

  // Queues the task and returns at once. Tasks start in spawn order, each on
  // the next free worker; several run at the same time. An exception that
  // escapes a task is dropped so the worker lives on.
  void spawn(std::function<void()> task);

  std::size_t worker_count() const { return workers_.size(); }

 private:
  void work();

  std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<std::function<void()>> queue_;
  bool stopping_ = false;
  std::vector<std::thread> workers_;
};

}  // namespace tarnvale_gui

#endif  // TARNVALE_DESKTOP_TASK_RUNTIME_H_
