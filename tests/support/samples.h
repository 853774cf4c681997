#ifndef TARNVALE_TESTS_SUPPORT_SAMPLES_H_
#define TARNVALE_TESTS_SUPPORT_SAMPLES_H_

// The documents of the project's samples/ folder, written by the
// test-document writer: one of each kind of input the engine meets.

#include <string>
#include <vector>

#include "support/bytes.h"

namespace tvtest {

struct SampleFile {
  std::string name;  // file name inside samples/
  ByteVec bytes;
};

// Every sample, in name order.
std::vector<SampleFile> sample_files();

}  // namespace tvtest

#endif  // TARNVALE_TESTS_SUPPORT_SAMPLES_H_
