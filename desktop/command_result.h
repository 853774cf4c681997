#ifndef TARNVALE_DESKTOP_COMMAND_RESULT_H_
#define TARNVALE_DESKTOP_COMMAND_RESULT_H_

// What a page command answers: its value, or one plain sentence for the user.

#include <string>
#include <utility>

#include "base/result.h"

namespace tarnvale_gui {

// A command's failure: the sentence the page shows, exactly as it is sent.
struct Failure {
  std::string sentence;
  friend bool operator==(const Failure&, const Failure&) = default;
};

inline Failure fail(std::string sentence) { return Failure{std::move(sentence)}; }

template <class T>
using Outcome = tarnvale::Result<T, Failure>;

}  // namespace tarnvale_gui

#endif  // TARNVALE_DESKTOP_COMMAND_RESULT_H_
