// The JSON run report: one large document (every object of every page in
// its geometry) and a folder of small ones.

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "engine/run_report.h"

namespace {

using tarnvale::FileReport;

// Builds a made-up report whose size follows from its arguments alone, so equal arguments give
// equal input to the renderer.
FileReport document_report(std::size_t pages, std::size_t objects_per_page, std::size_t pictures,
                           const std::string& name) {
  FileReport r;
  r.input_path = "/archive/" + name + ".qxd";
  r.status = tarnvale::FileStatus::recovered;
  r.version = "4.0-4.1";
  r.pages_recovered = pages;
  // Integer division, with one added so that even a short document has a story: 4 pages give 1,
  // 500 give 101.
  r.stories_recovered = pages / 5 + 1;
  r.characters_recovered = pages * 10000;
  for (std::size_t p = 0; p < pages; ++p) {
    tarnvale::PageSummary page{612, 792, {}};
    for (std::size_t o = 0; o < objects_per_page; ++o) {
      // Dividing x by 3 below mostly gives fractions with no short decimal form: object 1 has x =
      // 48.5 and x / 3 = 16.1666...
      const double x = 36.0 + static_cast<double>(o) * 12.5;
      // Every fifth object, from the first, is a text box with a number; the rest leave it empty.
      // Numbers restart on each page, so they repeat across pages.
      page.objects.push_back({o % 5 == 0 ? "text box" : "line", x, x / 3, 200.25, 14.125,
                              o % 5 == 0 ? std::optional<std::uint32_t>(1000 + o) : std::nullopt});
    }
    r.pages.push_back(std::move(page));
  }
  r.fonts_noted = {"Helvetica", "Times"};
  r.color_profiles_noted = {"White", "Black", "Red", "Green", "Blue"};
  const std::string folder = "/exports/" + name + "/";
  for (std::size_t i = 1; i <= pictures; ++i) {
    r.outputs.push_back(folder + name + "-img" + std::to_string(i) + ".pict");
  }
  r.outputs.push_back(folder + name + ".txt");
  r.outputs.push_back(folder + name + ".rtf");
  r.outputs.push_back(folder + name + ".idml");
  // Quotes, a backslash and a tab must be escaped in JSON, while the dashes are non-ASCII text.
  r.integrity_note = "Recovered " + std::to_string(pages) +
                     " page(s) \u2014 \"quoted\" \\ and a tab\there. Your original file is exactly "
                     "as it was \u2014 nothing has been changed.";
  r.limitations =
      std::vector<std::string>(8, "A limitation of some length, with \u201cquotes\u201d.");
  return r;
}

// 500 pages of 40 objects make 20,000 objects, and 1,000 pictures plus three documents make 1,003
// output paths. The report is built before the loop, so only rendering is timed.
void BM_render_run_report_large_document(benchmark::State& state) {
  const std::vector<FileReport> reports = {document_report(500, 40, 1000, "large")};
  std::size_t bytes = 0;
  for (auto _ : state) {
    std::string text = tarnvale::render_run_report(reports, 1767225600);
    // Throughput counts rendered text, whose length is known only after a pass; the input and time
    // argument stay fixed between passes.
    bytes = text.size();
    benchmark::DoNotOptimize(text.data());
  }
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(bytes));
}
BENCHMARK(BM_render_run_report_large_document);

// One call renders all 300 reports together: 48 objects and 6 output paths each, 14,400 objects in
// total.
void BM_render_run_report_folder(benchmark::State& state) {
  std::vector<FileReport> reports;
  for (std::size_t i = 0; i < 300; ++i) {
    reports.push_back(document_report(4, 12, 3, "doc" + std::to_string(i)));
  }
  std::size_t bytes = 0;
  for (auto _ : state) {
    std::string text = tarnvale::render_run_report(reports, 1767225600);
    bytes = text.size();
    benchmark::DoNotOptimize(text.data());
  }
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(bytes));
}
BENCHMARK(BM_render_run_report_folder);

}  // namespace
