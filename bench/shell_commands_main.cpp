// The desktop shell's run and thumbnail commands, timed through their real
// bodies in one process:
//
//   tarnvale_shell_bench [--runs N] [--document FILE] [--work-dir DIR]
//                        [--part run|thumbnails] [--keep]
//                        [--default-allocator]
//
// Run command. On the large benchmark document (written here by the
// benchmark document writer, the same bytes as tarnvale_make_bench_docs's
// large.qxd, unless --document names a file) each repetition times, in an
// order that rotates from one repetition to the next:
//   run_delvik    the preview command, its app data folder under a temporary
//                 $XDG_DATA_HOME, so it empties the last preview first;
//   engine        parse_args_from + run_capturing on the same preview command
//                 line, in this process (the last preview's outputs removed
//                 beforehand, untimed: the removal is timed on its own);
//   sha256_file   one digest of the document.
// The target: run_delvik <= engine + 2 x sha256_file + 50 ms, judged on the
// median over the repetitions of run_delvik - engine - 2 x sha256_file.
//
// Thumbnails. make_thumbnails at 240 pixels over eight bitmaps of each kind,
// written here by our own bitmap writer into the app data folder; the
// target: eight 24-megapixel pictures in under a second. A breakdown times
// the parts of one picture (read, decode + scale + encode, scale alone).
//
// run_delvik, make_thumbnails and the parts of one picture run as tasks of
// the shell's task runtime, on its worker threads, with the allocator set up
// as the desktop mode sets it (--default-allocator leaves the C library's
// own settings, for a comparison), as in the window.
//
// Everything goes into a temporary folder outside the repository, removed
// at the end unless --keep is given. Exit code 0 when every target is met,
// 3 when one is missed, 1 when a command fails.

#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <future>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "desktop/commands/run_delvik.h"
#include "desktop/commands/thumbnails.h"
#include "desktop/manifest.h"
#include "desktop/platform/allocator_settings.h"
#include "desktop/platform/app_handle.h"
#include "desktop/platform/digest.h"
#include "desktop/platform/file_access.h"
#include "desktop/platform/picture_preview.h"
#include "desktop/platform/task_runtime.h"
#include "engine/cli.h"
#include "engine/run_driver.h"
#include "support/bench_doc.h"
#include "support/bmp_picture.h"
#include "support/tools.h"

namespace {

namespace fs = std::filesystem;
using tarnvale_gui::AppHandle;

constexpr double kSlackSeconds = 0.050;
constexpr double kThumbnailBudgetSeconds = 1.0;
constexpr std::uint32_t kThumbEdge = 240;
constexpr std::size_t kPictureCount = 8;

[[noreturn]] void die(const std::string& why) {
  std::fprintf(stderr, "tarnvale_shell_bench: %s\n", why.c_str());
  std::exit(1);
}

// Wall time, CPU time (user + system) and minor page faults of one call.
struct Sample {
  double wall = 0;
  double cpu = 0;
  double faults = 0;
};

double seconds(const timeval& tv) {
  return static_cast<double>(tv.tv_sec) + static_cast<double>(tv.tv_usec) / 1e6;
}

// Runs `work` as one task of `runtime` and waits for it: the application
// runs every page command on a worker thread of its runtime, and glibc
// serves a worker's allocations from an arena of their own, which behaves
// unlike the main thread's heap for blocks of tens of megabytes.
template <class F>
void on_worker(tarnvale_gui::TaskRuntime& runtime, F&& work) {
  std::promise<void> done;
  runtime.spawn([&] {
    try {
      work();
      done.set_value();
    } catch (...) {
      done.set_exception(std::current_exception());
    }
  });
  done.get_future().get();
}

template <class F>
Sample measure(F&& work) {
  rusage before{};
  rusage after{};
  getrusage(RUSAGE_SELF, &before);
  const auto start = std::chrono::steady_clock::now();
  work();
  const auto stop = std::chrono::steady_clock::now();
  getrusage(RUSAGE_SELF, &after);
  Sample s;
  s.wall = std::chrono::duration<double>(stop - start).count();
  s.cpu = seconds(after.ru_utime) + seconds(after.ru_stime) - seconds(before.ru_utime) -
          seconds(before.ru_stime);
  s.faults = static_cast<double>(after.ru_minflt - before.ru_minflt);
  return s;
}

// The process's resident memory now, in MiB: what a command leaves behind.
double resident_mib() {
  std::FILE* statm = std::fopen("/proc/self/statm", "r");
  if (statm == nullptr) return 0;
  unsigned long size = 0;
  unsigned long resident = 0;
  const int got = std::fscanf(statm, "%lu %lu", &size, &resident);
  std::fclose(statm);
  if (got != 2) return 0;
  return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE)) /
         (1024.0 * 1024.0);
}

double median(std::vector<double> values) {
  if (values.empty()) return 0;
  std::sort(values.begin(), values.end());
  const std::size_t mid = values.size() / 2;
  return values.size() % 2 == 1 ? values[mid] : (values[mid - 1] + values[mid]) / 2;
}

struct Series {
  std::vector<Sample> samples;
  double wall() const { return pick(&Sample::wall); }
  double cpu() const { return pick(&Sample::cpu); }
  double faults() const { return pick(&Sample::faults); }

 private:
  double pick(double Sample::*field) const {
    std::vector<double> values;
    for (const Sample& s : samples) values.push_back(s.*field);
    return median(std::move(values));
  }
};

std::string load_average() {
  std::array<double, 3> load{};
  if (getloadavg(load.data(), 3) != 3) return "unknown";
  char text[64];
  std::snprintf(text, sizeof text, "%.2f %.2f %.2f", load[0], load[1], load[2]);
  return text;
}

void print_row(const char* name, const Series& series) {
  std::printf("| %s | %.1f ms | %.1f ms | %.0f |\n", name, series.wall() * 1000,
              series.cpu() * 1000, series.faults());
}

// ---------------------------------------------------------------------------
// The run command.

struct RunFigures {
  Series delvik;
  Series engine;
  Series digest;
  Series removal;             // the last preview's outputs, as run_delvik empties them
  Series report_read;         // reading the run report back, as run_delvik does
  Series template_decode;     // args_template_for("preview"): the manifest decoded
  Series release;             // giving the engine's freed memory back, as run_delvik does
  std::vector<double> extra;  // run_delvik - engine - 2 x digest, per repetition
  std::vector<double> rest;   // the same less the removal of the last preview's outputs
  std::string answer_digest;  // SHA-256 of run_delvik's answer, to compare builds
  double resident_after = 0;  // MiB resident after the last run_delvik
};

// Writes `text` to `file`, kept for a look with --keep, and gives its digest.
std::string kept_with_digest(const std::string& text, const fs::path& file) {
  tvtest::write_file(file, text);
  return tarnvale_gui::sha256_file(file).value_or("?");
}

// The report with its time of writing set to 0, so that answers compare.
void without_time(std::string& report) {
  constexpr std::string_view kKey = "\"generated_unix_seconds\": ";
  const std::size_t at = report.find(kKey);
  if (at == std::string::npos) return;
  const std::size_t from = at + kKey.size();
  const std::size_t to = report.find_first_not_of("0123456789", from);
  if (to != std::string::npos) report.replace(from, to - from, "0");
}

void check_delvik(const tarnvale_gui::Outcome<tarnvale_gui::DelvikResult>& out) {
  if (!out.ok()) die("run_delvik rejected the call: " + out.error().sentence);
  const auto& result = out.value();
  if (result.exit_code != 0) die("run_delvik: exit code " + std::to_string(result.exit_code));
  if (!result.integrity || !result.integrity->verified) die("run_delvik: digest not verified");
  if (result.report_json.empty()) die("run_delvik: no report");
}

RunFigures time_run_command(tarnvale_gui::TaskRuntime& runtime, const AppHandle& app,
                            const fs::path& document, const fs::path& work, int runs) {
  const tarnvale_gui::RunDelvikArgs delvik_args{document.string(), std::nullopt, "preview"};
  const fs::path engine_out = work / "engine-exports";
  const std::vector<std::string> engine_args = {
      "--input",      document.string(),   "--report", (work / "engine-report.json").string(),
      "--export-dir", engine_out.string(), "--preview"};

  RunFigures figures;
  std::optional<tarnvale_gui::DelvikResult> last;
  const auto delvik = [&] {
    on_worker(runtime, [&] {
      auto out = tarnvale_gui::run_delvik(app, delvik_args, tarnvale_gui::run_engine_in_process);
      check_delvik(out);
      last = std::move(out).value();
    });
    figures.resident_after = resident_mib();
  };
  const auto engine = [&] {
    auto cli = tarnvale::parse_args_from(engine_args);
    if (!cli.ok()) die("engine: " + cli.error());
    const auto outcome = tarnvale_gui::run_engine_in_process(std::move(cli).value());
    if (outcome.code != 0) die("engine: " + outcome.message);
  };
  const auto digest = [&] {
    if (!tarnvale_gui::sha256_file(document)) die("sha256_file failed");
  };
  const fs::path report = app.working_folder().value() / tarnvale_gui::kReportFileName;
  const auto read_report = [&] {
    if (!tarnvale_gui::read_whole_file(report).ok()) die("cannot read the report");
  };
  const auto template_for = [&] {
    if (!tarnvale_gui::args_template_for("preview").ok()) die("no preview template");
  };
  const auto fresh_engine_out = [&] {
    std::error_code ec;
    fs::remove_all(engine_out, ec);
    fs::create_directories(engine_out, ec);
    if (ec) die("cannot prepare " + engine_out.string());
  };

  // Once each untimed: the page cache, the allocator and the working folder
  // all start as they are in every timed repetition. After each run its
  // freed memory goes back to the system, as the invoke handler gives it
  // back once the answer is sent (timed apart after the engine alone), so
  // that every run starts from the same heap: the headless engine starts in
  // a fresh process.
  digest();
  fresh_engine_out();
  engine();
  tarnvale_gui::release_freed_memory();
  delvik();
  tarnvale_gui::release_freed_memory();

  for (int r = 0; r < runs; ++r) {
    Sample d{};
    Sample e{};
    Sample h{};
    for (int step = 0; step < 3; ++step) {
      switch ((step + r) % 3) {
        case 0:
          d = measure(delvik);
          tarnvale_gui::release_freed_memory();
          figures.report_read.samples.push_back(measure(read_report));
          break;
        case 1:
          figures.removal.samples.push_back(measure(fresh_engine_out));
          figures.template_decode.samples.push_back(measure(template_for));
          e = measure(engine);
          figures.release.samples.push_back(measure(tarnvale_gui::release_freed_memory));
          break;
        default:
          h = measure(digest);
          break;
      }
    }
    figures.delvik.samples.push_back(d);
    figures.engine.samples.push_back(e);
    figures.digest.samples.push_back(h);
    figures.extra.push_back(d.wall - e.wall - 2 * h.wall);
    figures.rest.push_back(figures.extra.back() - figures.removal.samples.back().wall);
  }
  without_time(last->report_json);
  figures.answer_digest =
      kept_with_digest(tarnvale_gui::to_json(*last).dump(), work / "delvik-answer.json");
  return figures;
}

bool report_run_command(const RunFigures& f, std::uintmax_t document_size) {
  std::printf("## run_delvik preview of the large document (%ju bytes, %.1f MiB)\n\n",
              document_size, static_cast<double>(document_size) / (1024.0 * 1024.0));
  std::printf("| measured | wall | CPU (user + sys) | minor faults |\n|---|---|---|---|\n");
  print_row("run_delvik (a)", f.delvik);
  print_row("engine preview in-process (b)", f.engine);
  print_row("sha256_file (c)", f.digest);
  print_row("of (a): removing the last preview's outputs", f.removal);
  print_row("of (a): reading the report back", f.report_read);
  print_row("of (a): decoding the manifest's template", f.template_decode);
  print_row("of (a): giving the freed memory back (timed after b)", f.release);
  // The verdict pairs the three figures of each repetition, taken back to
  // back, so that a change of the machine's load between repetitions cancels.
  const double paired = median(f.extra);
  const double separate = f.delvik.wall() - f.engine.wall() - 2 * f.digest.wall();
  const bool met = paired <= kSlackSeconds;
  std::printf("\n| target: a <= b + 2c + 50 ms | measured | limit | |\n|---|---|---|---|\n");
  std::printf("| a - b - 2c, median of the repetitions | %.1f ms | <= 50 ms | %s |\n",
              paired * 1000, met ? "met" : "MISSED");
  std::printf("| a - b - 2c from the medians of a, b and c | %.1f ms | <= 50 ms | %s |\n",
              separate * 1000, separate <= kSlackSeconds ? "met" : "missed");
  std::printf("| a - b - 2c less the removal, median of the repetitions | %.1f ms | | |\n",
              median(f.rest) * 1000);
  std::printf("| a / b | %.3f | | |\n", f.delvik.wall() / f.engine.wall());
  std::printf("| resident memory after run_delvik | %.1f MiB | | |\n", f.resident_after);
  std::printf("| c / b | %.3f | | |\n\n", f.digest.wall() / f.engine.wall());
  std::printf(
      "SHA-256 of run_delvik's answer (delvik-answer.json, its report's time set to 0; the same "
      "for the same --work-dir): "
      "%s\n\n",
      f.answer_digest.c_str());
  return met;
}

// ---------------------------------------------------------------------------
// Thumbnails.

struct PictureKind {
  const char* label;
  std::uint32_t width;
  std::uint32_t height;
  std::uint16_t bits;
  bool counts_for_target;  // false: over the 64 MiB file limit, so never previewed
};

// 24 megapixels at 24 bits a pixel are 72,000,054 bytes, over the 64 MiB that
// the command opens; 24 megapixels at 8 bits a pixel, and the largest 3:2
// picture at 24 bits that fits, are what it can preview.
constexpr std::array<PictureKind, 3> kPictureKinds = {{
    {"6000 x 4000, 24-bit", 6000, 4000, 24, false},
    {"6000 x 4000, 8-bit palette", 6000, 4000, 8, true},
    {"5760 x 3840, 24-bit (22.1 MP)", 5760, 3840, 24, true},
}};

struct ThumbFigures {
  Series total;
  std::size_t previews = 0;
  std::uintmax_t file_bytes = 0;
  std::string previews_digest;  // SHA-256 of the answer's data URLs, to compare builds
  Series read_one;              // read_whole_file_into of one picture, into a kept buffer
  Series decode_one;            // jpeg_preview of one picture: decode, scale, encode
  Series scale_one;             // area_average_rgb alone, 24 MP of RGB to 240 pixels
  double resident_after = 0;    // MiB resident after the last make_thumbnails
};

std::vector<std::string> write_pictures(const fs::path& folder, const PictureKind& kind) {
  fs::create_directories(folder);
  std::vector<std::string> paths;
  for (std::size_t i = 0; i < kPictureCount; ++i) {
    const auto bytes =
        tvbench::bmp_picture(kind.width, kind.height, kind.bits, static_cast<std::uint32_t>(i + 1));
    if (bytes.empty()) die("cannot write a bitmap");
    const fs::path path = folder / ("picture-" + std::to_string(i + 1) + ".bmp");
    tvtest::write_file(path, bytes);
    paths.push_back(path.string());
  }
  return paths;
}

ThumbFigures time_thumbnails(tarnvale_gui::TaskRuntime& runtime, const AppHandle& app,
                             const PictureKind& kind, const fs::path& work, int runs) {
  const fs::path folder = app.app_data_dir().value() / "bench-pictures";
  const std::vector<std::string> paths = write_pictures(folder, kind);

  ThumbFigures f;
  f.file_bytes = fs::file_size(paths.front());
  const auto thumbnails = [&] {
    std::optional<tarnvale_gui::Outcome<std::vector<tarnvale_gui::ProofThumb>>> answer;
    // Timed with the release that follows the answer in the invoke handler.
    on_worker(runtime, [&] {
      answer.emplace(tarnvale_gui::make_thumbnails(app, paths, kThumbEdge));
      tarnvale_gui::release_freed_memory();
    });
    f.resident_after = resident_mib();
    const auto& out = *answer;
    if (!out.ok()) die("make_thumbnails: " + out.error().sentence);
    f.previews = out.value().size();
    std::string urls;
    for (const auto& thumb : out.value()) {
      if (std::max(thumb.width, thumb.height) != kThumbEdge) die("make_thumbnails: wrong size");
      urls += thumb.data_url;
    }
    f.previews_digest = kept_with_digest(
        urls, work / ("previews-" + std::to_string(kind.width) + "x" + std::to_string(kind.height) +
                      "-" + std::to_string(kind.bits) + ".txt"));
  };
  thumbnails();  // untimed: the pictures into the page cache
  for (int r = 0; r < runs; ++r) f.total.samples.push_back(measure(thumbnails));

  if (kind.counts_for_target) {
    const auto decoder = tarnvale_gui::decoder_for(paths.front());
    std::string bytes;
    const auto read = [&] {
      on_worker(runtime, [&] {
        if (tarnvale_gui::read_whole_file_into(paths.front(), bytes,
                                               tarnvale_gui::kMaxPictureFileBytes)) {
          die("cannot read a picture");
        }
      });
    };
    const auto decode = [&] {
      const std::span<const std::uint8_t> view(reinterpret_cast<const std::uint8_t*>(bytes.data()),
                                               bytes.size());
      on_worker(runtime, [&] {
        if (!tarnvale_gui::jpeg_preview(view, *decoder, kThumbEdge)) die("jpeg_preview failed");
      });
    };
    const tarnvale_gui::PixelSize from{kind.width, kind.height};
    const tarnvale_gui::PixelSize to = tarnvale_gui::fit_into_box(from, kThumbEdge);
    const std::size_t source_stride = std::size_t{from.width} * 3;
    std::vector<std::uint8_t> source(source_stride * from.height, 0x80);
    std::vector<std::uint8_t> target(std::size_t{to.width} * 3 * to.height);
    const auto scale = [&] {
      on_worker(runtime, [&] {
        tarnvale_gui::area_average_rgb(source.data(), from, source_stride, 3, target.data(), to,
                                       std::size_t{to.width} * 3);
      });
    };
    for (int r = 0; r < runs; ++r) {
      f.read_one.samples.push_back(measure(read));
      f.decode_one.samples.push_back(measure(decode));
      f.scale_one.samples.push_back(measure(scale));
    }
  }
  std::error_code ec;
  fs::remove_all(folder, ec);
  return f;
}

bool report_thumbnails(const PictureKind& kind, const ThumbFigures& f) {
  std::printf("## make_thumbnails, %zu pictures of %s, BMP of %ju bytes each, edge %u\n\n",
              kPictureCount, kind.label, f.file_bytes, kThumbEdge);
  std::printf("| measured | wall | CPU (user + sys) | minor faults |\n|---|---|---|---|\n");
  print_row("make_thumbnails, all eight", f.total);
  std::printf("| resident memory after make_thumbnails | %.1f MiB | | |\n", f.resident_after);
  if (!kind.counts_for_target) {
    std::printf("\nPreviews answered: %zu of %zu (files over 64 MiB are not opened).\n\n",
                f.previews, kPictureCount);
    return true;
  }
  print_row("one picture: read into the kept buffer", f.read_one);
  print_row("one picture: jpeg_preview (decode, scale, encode)", f.decode_one);
  print_row("one picture: area_average_rgb alone", f.scale_one);
  const bool met = f.previews == kPictureCount && f.total.wall() < kThumbnailBudgetSeconds;
  std::printf("\nSHA-256 of the previews' data URLs: %s\n", f.previews_digest.c_str());
  std::printf("\n| target | measured | limit | |\n|---|---|---|---|\n");
  std::printf("| eight previews (answered: %zu) | %.3f s | < %.3f s | %s |\n\n", f.previews,
              f.total.wall(), kThumbnailBudgetSeconds, met ? "met" : "MISSED");
  return met;
}

// ---------------------------------------------------------------------------

struct Options {
  int runs = 7;
  std::optional<fs::path> document;
  std::optional<fs::path> work_dir;
  bool keep = false;
  bool default_allocator = false;  // the C library's own settings, not the desktop mode's
  bool run_command = true;         // --part run: this alone
  bool thumbnails = true;          // --part thumbnails: this alone
};

Options parse_options(std::span<char*> args) {
  Options o;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string_view arg = args[i];
    const bool has_value = i + 1 < args.size();
    if (arg == "--runs" && has_value) {
      o.runs = std::max(1, std::atoi(args[++i]));
    } else if (arg == "--document" && has_value) {
      o.document = fs::absolute(args[++i]);
    } else if (arg == "--work-dir" && has_value) {
      o.work_dir = fs::absolute(args[++i]);
    } else if (arg == "--part" && has_value) {
      const std::string_view part = args[++i];
      o.run_command = part == "run";
      o.thumbnails = part == "thumbnails";
      if (!o.run_command && !o.thumbnails) die("--part takes run or thumbnails");
    } else if (arg == "--keep") {
      o.keep = true;
    } else if (arg == "--default-allocator") {
      o.default_allocator = true;
    } else {
      die("usage: tarnvale_shell_bench [--runs N] [--document FILE] [--work-dir DIR] [--part "
          "run|thumbnails] [--keep] [--default-allocator]");
    }
  }
  return o;
}

fs::path make_work_dir(const Options& o) {
  fs::path work;
  if (o.work_dir) {
    work = *o.work_dir;
    fs::create_directories(work);
  } else {
    std::string pattern = (fs::temp_directory_path() / "tarnvale-shellbench-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) die("cannot make a temporary folder");
    work = pattern;
  }
  const fs::path repo = fs::weakly_canonical(TARNVALE_SOURCE_DIR);
  const fs::path resolved = fs::weakly_canonical(work);
  if (tarnvale_gui::lies_within(resolved, repo))
    die("the work folder must lie outside the repository");
  return resolved;
}

}  // namespace

int main(int argc, char** argv) {
  const Options options = parse_options(std::span<char*>(argv + 1, argv + argc));
  // As the desktop mode starts (--default-allocator: without it, to compare).
  if (!options.default_allocator) tarnvale_gui::prepare_allocator_for_desktop();
  const fs::path work = make_work_dir(options);

  // The app data folder, found the way the desktop finds it.
  const fs::path data_home = work / "data-home";
  fs::create_directories(data_home);
  setenv("XDG_DATA_HOME", data_home.c_str(), 1);
  const AppHandle app = AppHandle::from_environment();
  if (!app.app_data_dir().ok()) die(app.app_data_dir().error());
  fs::create_directories(app.app_data_dir().value());

  // The commands run as tasks of the application's runtime, as in the window.
  tarnvale_gui::TaskRuntime runtime;

  std::printf("# Tarnvale shell commands, %d repetitions, medians\n\n", options.runs);
  std::printf("Load average before: %s\n\n", load_average().c_str());

  bool all_met = true;
  if (options.run_command) {
    const fs::path document = options.document.value_or(work / "large.qxd");
    if (!options.document) tvtest::write_file(document, tvbench::large_document_v4());
    const RunFigures run = time_run_command(runtime, app, document, work, options.runs);
    const std::string load_after_run = load_average();
    all_met = report_run_command(run, fs::file_size(document));
    std::printf("Load average after the run command: %s\n\n", load_after_run.c_str());
  }
  if (options.thumbnails) {
    for (const PictureKind& kind : kPictureKinds) {
      const ThumbFigures thumbs = time_thumbnails(runtime, app, kind, work, options.runs);
      all_met = report_thumbnails(kind, thumbs) && all_met;
    }
  }
  std::printf("Load average after: %s\n", load_average().c_str());

  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  std::printf("Peak RSS of the benchmark process: %.1f MiB\n",
              static_cast<double>(usage.ru_maxrss) / 1024.0);

  if (!options.keep) {
    std::error_code ec;
    fs::remove_all(work, ec);
  } else {
    std::printf("work folder kept: %s\n", work.c_str());
  }
  return all_met ? 0 : 3;
}
