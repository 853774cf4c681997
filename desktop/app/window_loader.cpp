#include "desktop/app/window_loader.h"

#include <dlfcn.h>

#include <filesystem>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

#include "desktop/app/desktop_app.h"
#include "desktop/app/window_entry.h"

namespace tarnvale_gui {
namespace {

constexpr std::string_view kFailurePrefix = "error while running the delvik GUI: ";

int fail(std::ostream& err, std::string_view reason) {
  err << kFailurePrefix << reason << '\n';
  err.flush();
  return kExitStartFailure;
}

// The loader's text for its last failure; a symbol that exists with a null
// value is no failure to it, and then it has none.
std::string loader_reason(std::string fallback) {
  const char* text = ::dlerror();
  return text != nullptr ? std::string(text) : std::move(fallback);
}

}  // namespace

int run_window_module(std::string_view module_name, std::span<const std::string> args,
                      std::ostream& err) {
  // The kernel's own link to the running file: symbolic links to the
  // executable and the working folder do not matter, and nothing in the
  // environment can put another module in its place.
  std::error_code ec;
  const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (ec) return fail(err, "cannot find the executable's folder: " + ec.message());
  const std::filesystem::path module = exe.parent_path() / module_name;

  // Bound now, so that a missing library fails here and not midway; kept
  // apart from the executable's names, and never closed: the window runs
  // until the process ends.
  void* handle = ::dlopen(module.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (handle == nullptr) return fail(err, loader_reason("cannot load " + module.string()));
  ::dlerror();
  void* symbol = ::dlsym(handle, kWindowEntryName);
  if (symbol == nullptr) return fail(err, loader_reason("no entry point in " + module.string()));
  const auto entry = reinterpret_cast<WindowEntry>(symbol);

  std::vector<const char*> list;
  list.reserve(args.size());
  for (const std::string& a : args) list.push_back(a.c_str());
  return entry(static_cast<int>(list.size()), list.data());
}

}  // namespace tarnvale_gui
