#ifndef TARNVALE_FUZZ_FUZZ_CHECK_H_
#define TARNVALE_FUZZ_FUZZ_CHECK_H_

// Stops a fuzz run when the code under test breaks one of its promises, so
// that the fuzzer keeps the input that shows it (a wrong answer is a finding
// just like a crash).

#include <cstdio>
#include <cstdlib>

#define FUZZ_CHECK(condition)                                                              \
  do {                                                                                     \
    if (!(condition)) {                                                                    \
      std::fprintf(stderr, "%s:%d: promise broken: %s\n", __FILE__, __LINE__, #condition); \
      std::abort();                                                                        \
    }                                                                                      \
  } while (false)

#endif  // TARNVALE_FUZZ_FUZZ_CHECK_H_
