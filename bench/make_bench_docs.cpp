// Writes the documents of the end-to-end benchmark (bench/run-e2e): one
// large 4.x document and a folder of small ones. Uses the test-document
// writer only, never the reader.
//
//   tarnvale_make_bench_docs OUT_DIR [SMALL_COUNT]
//
// gives OUT_DIR/large.qxd, a 3.3 document OUT_DIR/medium-v33.qxd and
// OUT_DIR/folder/doc-001.qxd ... (300 by default).

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "support/bench_doc.h"
#include "support/bench_plan.h"
#include "support/tools.h"

namespace {

bool write(const std::filesystem::path& path, const tvtest::ByteVec& bytes) {
  if (bytes.empty()) {
    std::fprintf(stderr, "could not lay out %s\n", path.c_str());
    return false;
  }
  tvtest::write_file(path, bytes);
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2 || argc > 3) {
    std::fprintf(stderr, "usage: tarnvale_make_bench_docs OUT_DIR [SMALL_COUNT]\n");
    return 2;
  }
  const std::filesystem::path out(argv[1]);
  const std::size_t small_count = argc == 3 ? std::strtoul(argv[2], nullptr, 10) : 300;
  std::filesystem::create_directories(out / "folder");

  const tvbench::DocPlan large = tvbench::plan_document(tvbench::large_shape());
  if (!write(out / "large.qxd", tvbench::write_plan_v4(large))) return 1;
  std::printf("large.qxd: %zu pages, %zu objects, %zu stories, %zu pictures\n", large.pages.size(),
              large.object_count(), large.stories.size(), large.picture_lengths.size());

  const tvbench::DocPlan medium = tvbench::plan_document(tvbench::medium_v3_shape());
  if (!write(out / "medium-v33.qxd", tvbench::write_plan_v3(medium))) return 1;

  for (std::size_t i = 1; i <= small_count; ++i) {
    char name[32];
    std::snprintf(name, sizeof name, "doc-%03zu.qxd", i);
    const tvbench::DocPlan plan = tvbench::plan_document(tvbench::small_shape(i));
    if (!write(out / "folder" / name, tvbench::write_plan_v4(plan))) return 1;
  }
  std::printf("folder: %zu documents\n", small_count);
  return 0;
}
