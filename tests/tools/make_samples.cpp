// Writes the sample documents into the folder named by its one argument;
// the build target "samples" points it at the project's samples/ folder.

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>

#include "support/samples.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: tarnvale_make_samples <folder>\n";
    return 2;
  }
  const std::filesystem::path folder = argv[1];
  std::error_code ec;
  std::filesystem::create_directories(folder, ec);
  if (ec) {
    std::cerr << "cannot create " << folder.string() << ": " << ec.message() << '\n';
    return 1;
  }
  for (const tvtest::SampleFile& sample : tvtest::sample_files()) {
    const std::filesystem::path path = folder / sample.name;
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(sample.bytes.data()),
              static_cast<std::streamsize>(sample.bytes.size()));
    out.close();
    if (!out) {
      std::cerr << "cannot write " << path.string() << '\n';
      return 1;
    }
    std::cout << path.string() << " (" << sample.bytes.size() << " bytes)\n";
  }
  return 0;
}
