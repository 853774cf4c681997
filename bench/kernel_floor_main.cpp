// tarnvale_kernel_floor INPUT EXPORTED_FOLDER WORK_FOLDER [--pictures-only]
//
// The system's share of an export, with none of the engine's own work: reads
// INPUT whole into fresh memory as the engine does, copies out as many
// picture bytes as EXPORTED_FOLDER (an earlier export of INPUT) holds in
// picture files, lets the input go, and writes files of the same names and
// sizes into a new folder under WORK_FOLDER, each through a hidden temporary
// name and a rename that replaces nothing, as the engine's writes do. Timed
// beside the engine (bench/run-e2e --floor), it shows how much of a run no
// decoding or writer code can win back. With --pictures-only it writes the
// picture files alone, as a preview does.

#include <fcntl.h>
#include <malloc.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

struct Output {
  std::string name;
  std::size_t size = 0;
  bool picture = false;
};

[[noreturn]] void fail(const std::string& what) {
  std::perror(what.c_str());
  std::exit(1);
}

void write_new(const fs::path& folder, const std::string& name, const std::uint8_t* data,
               std::size_t size) {
  const fs::path temp = folder / ("." + name + ".partial-" + std::to_string(::getpid()));
  const fs::path final_path = folder / name;
  struct stat info {};
  if (::stat(final_path.c_str(), &info) == 0) fail(final_path.string() + " exists");
  const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
  if (fd < 0) fail(temp.string());
  for (std::size_t done = 0; done < size;) {
    const ::ssize_t n = ::write(fd, data + done, size - done);
    if (n <= 0) fail("write");
    done += static_cast<std::size_t>(n);
  }
  if (::close(fd) != 0) fail("close");
  if (::renameat2(AT_FDCWD, temp.c_str(), AT_FDCWD, final_path.c_str(), RENAME_NOREPLACE) != 0) {
    fail("rename");
  }
}

}  // namespace

int main(int argc, char** argv) {
  const bool pictures_only = argc == 5 && std::string(argv[4]) == "--pictures-only";
  if (argc != 4 && !pictures_only) {
    std::fprintf(stderr,
                 "usage: tarnvale_kernel_floor INPUT EXPORTED_FOLDER WORK_FOLDER "
                 "[--pictures-only]\n");
    return 2;
  }
  // As the headless entry sets the allocator up.
  mallopt(M_MMAP_THRESHOLD, 1 << 30);

  std::vector<Output> outputs;
  for (const auto& entry : fs::directory_iterator(argv[2])) {
    if (!entry.is_regular_file()) continue;
    const std::string ext = entry.path().extension().string();
    const bool picture = ext == ".pict" || ext == ".bmp" || ext == ".wmf";
    if (pictures_only && !picture) continue;
    outputs.push_back(
        {entry.path().filename().string(), static_cast<std::size_t>(entry.file_size()), picture});
  }
  std::sort(outputs.begin(), outputs.end(),
            [](const Output& a, const Output& b) { return a.name < b.name; });

  const int fd = ::open(argv[1], O_RDONLY | O_CLOEXEC);
  if (fd < 0) fail(argv[1]);
  struct stat info {};
  if (::fstat(fd, &info) != 0 || info.st_size <= 0) fail(argv[1]);
  const auto size = static_cast<std::size_t>(info.st_size);
  auto input = std::make_unique_for_overwrite<std::uint8_t[]>(size);
  const auto page = static_cast<std::uintptr_t>(::sysconf(_SC_PAGESIZE));
  const auto begin = reinterpret_cast<std::uintptr_t>(input.get());
  const std::uintptr_t first = (begin + page - 1) / page * page;
  const std::uintptr_t last = (begin + size) / page * page;
  if (last > first) {
    ::madvise(reinterpret_cast<void*>(first), last - first, MADV_POPULATE_WRITE);
  }
  for (std::size_t done = 0; done < size;) {
    const ::ssize_t n = ::read(fd, input.get() + done, size - done);
    if (n <= 0) fail("read");
    done += static_cast<std::size_t>(n);
  }
  ::close(fd);

  // The pictures are copied out of the file, which is then let go; the other
  // outputs are built in memory the file's pages are reused for.
  auto fill = [&](std::size_t n, std::size_t from) {
    std::vector<std::uint8_t> bytes(n);
    for (std::size_t done = 0; done < n;) {
      const std::size_t at = (from + done) % size;
      const std::size_t take = std::min(n - done, size - at);
      std::copy_n(input.get() + at, take, bytes.data() + done);
      done += take;
    }
    return bytes;
  };
  std::vector<std::vector<std::uint8_t>> data(outputs.size());
  std::size_t from = 0;
  for (std::size_t i = 0; i < outputs.size(); ++i) {
    if (!outputs[i].picture) continue;
    data[i] = fill(outputs[i].size, from);
    from += outputs[i].size;
  }
  input.reset();

  const fs::path folder = fs::path(argv[3]) / ("floor-" + std::to_string(::getpid()));
  fs::create_directories(folder);
  for (std::size_t i = 0; i < outputs.size(); ++i) {
    if (outputs[i].picture) continue;
    data[i] = std::vector<std::uint8_t>(outputs[i].size, std::uint8_t{0x20});
  }
  for (std::size_t i = 0; i < outputs.size(); ++i) {
    write_new(folder, outputs[i].name, data[i].data(), data[i].size());
  }
  return 0;
}
