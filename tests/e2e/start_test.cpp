// How tarnvale-gui starts: a headless run loads nothing of the window, whose
// module beside the executable is loaded in desktop mode alone.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "e2e/e2e_files.h"
#include "e2e/process.h"
#include "engine/temp_folder.h"

namespace tvtest {
namespace {

namespace fs = std::filesystem;

TEST(Start, HeadlessRunLoadsNoLibraryOfTheWindow) {
  // The dynamic loader lists what the executable needs, then stops.
  const ProcessResult r =
      run_program({TARNVALE_GUI, "--delvik-run"}, {}, {"LD_TRACE_LOADED_OBJECTS=1"});
  ASSERT_EQ(r.code, 0) << r.err;
  EXPECT_NE(r.out.find("libc.so"), std::string::npos) << r.out;
  for (const char* library : {"gtk", "gdk", "webkit", "javascriptcore", "glib", "gobject", "gio",
                              "soup", "crypto", "brotli", "X11"}) {
    SCOPED_TRACE(library);
    EXPECT_EQ(r.out.find(library), std::string::npos) << r.out;
  }
}

TEST(Start, HeadlessRunNeedsNoWindowModule) {
  TempFolder tmp;
  fs::create_directory(tmp / "bin");
  fs::copy_file(TARNVALE_GUI, tmp / "bin" / "tarnvale-gui");
  write_samples(tmp / "samples");
  const ProcessResult r =
      run_program({(tmp / "bin" / "tarnvale-gui").string(), "--delvik-run", "--input",
                   "samples/mac-3.3.qxd", "--report", "r.json", "--export-dir", "out"},
                  {tmp.path(), {}});
  EXPECT_EQ(r.code, 0);
  EXPECT_EQ(r.err, "");
  EXPECT_TRUE(fs::is_directory(tmp / "out" / "mac-3_3"));
}

// The window's module is built only with the desktop shell.
#ifdef TARNVALE_GUI_WINDOW
TEST(Start, DesktopModeWithoutItsModuleFailsToStart) {
  struct Case {
    const char* name;
    const char* module_bytes;  // null: no module beside the executable
    std::string reason;        // in the loader's text
  };
  const Case cases[] = {
      {"no module", nullptr, "No such file or directory"},
      {"a module that is no shared object",
       "not a shared object, but text as long as an ELF file header and more\n",
       "invalid ELF header"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempFolder tmp;
    const fs::path exe = tmp / "tarnvale-gui";
    const fs::path module = tmp / TARNVALE_GUI_WINDOW;
    fs::copy_file(TARNVALE_GUI, exe);
    if (c.module_bytes != nullptr) write_file(module, c.module_bytes);
    // A module of that name in the working folder is not looked at.
    fs::create_directory(tmp / "cwd");
    fs::copy_file(fs::path(TARNVALE_GUI).parent_path() / TARNVALE_GUI_WINDOW,
                  tmp / "cwd" / TARNVALE_GUI_WINDOW);
    const ProcessResult r = run_program({exe.string(), "--input", "a.qxd"}, {tmp / "cwd", {}});
    EXPECT_EQ(r.code, 101);
    EXPECT_EQ(r.out, "");
    const std::string prefix = "error while running the delvik GUI: " + module.string() + ": ";
    EXPECT_EQ(r.err.substr(0, prefix.size()), prefix);
    EXPECT_NE(r.err.find(c.reason), std::string::npos) << r.err;
    EXPECT_EQ(r.err.find('\n'), r.err.size() - 1) << "one line";
  }
}
#endif

}  // namespace
}  // namespace tvtest
