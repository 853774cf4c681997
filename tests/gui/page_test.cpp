// The application's page in the real window under Xvfb, driven through
// WebKitWebDriver as a person would use it: choose a document through the
// open dialog or by dropping it, preview it, export it into a chosen folder
// and reveal that folder. Every phase leaves a screenshot in the build's
// artifacts folder.
//
// The working screens show only while the engine runs. To hold a run there,
// the input is a named pipe: the engine waits in its open until the test
// opens the other end.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <thread>

#include "engine/temp_folder.h"
#include "gui/gui_support.h"
#include "support/doc_v4.h"
#include "support/sample_doc_v4.h"
#include "support/tools.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;
using tvgui::WebDriver;

const fs::path kArtifacts = TARNVALE_ARTIFACTS;

// Where the screen puts the window: Xvfb's screen is 1280 x 1024 and the
// window opens centred at 960 x 760.
constexpr int kDropX = 640;
constexpr int kDropY = 420;

const std::string kAccepted = ".qxd, .qxt, .qxp or .qpt";

// The Windows sample document: its bitmaps are drawings that decode, so the
// page has pictures to preview.
tvtest::ByteVec document_with_photos() {
  return tvtest::write_doc_v4(tvtest::sample_doc_v4(false)).file;
}

// Opens the writing end of `fifo` once its reader has opened the other end,
// and closes it at once: the reader sees its input end.
bool release_fifo(const fs::path& fifo) {
  int fd = -1;
  const bool opened = tvgui::wait_until([&] {
    fd = ::open(fifo.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
    return fd >= 0;
  });
  if (fd >= 0) ::close(fd);
  return opened;
}

// Answers the folder dialog with `folder`. The dialog opens on its recent
// files, where a typed path does nothing: Alt+Home leaves them for the home
// folder first. Should Return open the folder rather than choose it, the
// Select button chooses the folder shown.
bool answer_folder_dialog(const fs::path& folder, const std::string& shot) {
  const std::string title = "Choose a Folder";
  std::optional<std::string> dialog;
  if (!tvgui::wait_until([&] { return (dialog = tvgui::find_window(title)).has_value(); })) {
    return false;
  }
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  tvgui::run_command("xdotool windowfocus --sync " + *dialog);
  tvgui::run_command("xdotool key alt+Home");
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  tvgui::run_command("xdotool key ctrl+l");
  std::this_thread::sleep_for(std::chrono::milliseconds(400));
  tvgui::run_command("xdotool key ctrl+a");
  tvgui::run_command("xdotool type --delay 15 " + tvgui::shell_quote(folder.string() + "/"));
  std::this_thread::sleep_for(std::chrono::milliseconds(600));
  tvgui::save_screen(kArtifacts / shot);
  tvgui::run_command("xdotool key Return");
  std::this_thread::sleep_for(std::chrono::milliseconds(700));
  if (const auto still = tvgui::find_window(title)) {
    tvgui::run_command("xdotool windowfocus --sync " + *still);
    tvgui::run_command("xdotool key alt+s");
  }
  return true;
}

class Page : public ::testing::Test {
 protected:
  void SetUp() override {
    if (std::getenv("DISPLAY") == nullptr) GTEST_SKIP() << "no X display: run under xvfb-run";
    fs::create_directories(temp_.path() / "home");
    fs::create_directories(temp_.path() / "bin");
    fs::create_directories(kArtifacts);
    // The desktop opener, replaced by one that notes what it was asked to show.
    const fs::path opener = temp_.path() / "bin" / "xdg-open";
    tvtest::write_file(opener, "#!/bin/sh\nprintf '%s\\n' \"$@\" > " +
                                   tvtest::shell_quote((temp_.path() / "revealed.txt").string()) +
                                   "\n");
    fs::permissions(opener, fs::perms::owner_all);
  }

  std::unique_ptr<WebDriver> open_page() {
    const char* path = std::getenv("PATH");
    auto driver = std::make_unique<WebDriver>(
        TARNVALE_GUI, std::vector<std::string>{"--automation"},
        std::vector<std::string>{
            "HOME=" + (temp_.path() / "home").string(), "XDG_DATA_HOME=" + data_dir().string(),
            "XDG_CONFIG_HOME=" + (temp_.path() / "config").string(),
            "XDG_CACHE_HOME=" + (temp_.path() / "cache").string(),
            "PATH=" + (temp_.path() / "bin").string() + ":" + (path ? path : "/usr/bin:/bin"),
            "NO_AT_BRIDGE=1"},
        temp_.path());
    if (driver->failed()) {
      ADD_FAILURE() << driver->error() << "\n" << log("webdriver.log");
      return driver;
    }
    EXPECT_NE(driver->wait_for("return document.getElementById('dropzone');"), json(nullptr))
        << log("webdriver.log");
    return driver;
  }

  fs::path data_dir() const { return temp_.path() / "data"; }
  fs::path staging() const { return data_dir() / "com.pellimore.tarnvale" / "preview-staging"; }

  std::string log(const char* name) const {
    std::ifstream in(temp_.path() / name);
    return std::string(name) + ":\n" +
           std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }

  // Drags `file` from another client's window onto the page.
  void drop(const fs::path& file) {
    tvgui::Process source({TARNVALE_DRAG_SOURCE, file.string()}, {"NO_AT_BRIDGE=1"},
                          temp_.path() / "drag-source.log");
    ASSERT_TRUE(tvgui::wait_until([] {
      return tvgui::find_window("tarnvale drag source").has_value();
    })) << log("drag-source.log");
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    tvgui::drag_pointer(40, 40, kDropX, kDropY);
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
  }

  // Chooses `file` through the drop zone's open dialog.
  void choose(WebDriver& driver, const fs::path& file, const std::string& shot) {
    driver.click("#dropzone");
    ASSERT_TRUE(tvgui::answer_dialog("Open File", file, kArtifacts / shot));
    ASSERT_EQ(driver.wait_for("const b = document.getElementById('scan-btn');"
                              "return b !== null && !b.disabled;"),
              json(true));
  }

  static std::string text(WebDriver& driver, const std::string& selector) {
    const json value = driver.execute(
        "const e = document.querySelector(arguments[0]); return e ? e.textContent : null;",
        json::array({selector}));
    return value.is_string() ? value.get<std::string>() : "<" + selector + " missing>";
  }

  static json texts(WebDriver& driver, const std::string& selector) {
    return driver.execute(
        "return [...document.querySelectorAll(arguments[0])].map(e => e.textContent);",
        json::array({selector}));
  }

  // A screenshot of what the page shows now: the web view's picture lags
  // behind the document until it has drawn a frame or two.
  static void snap(WebDriver& driver, const std::string& name) {
    driver.execute_async(
        "const done = arguments[arguments.length - 1];"
        "requestAnimationFrame(() => requestAnimationFrame(() => setTimeout(done, 150)));");
    std::this_thread::sleep_for(std::chrono::milliseconds(250));
    driver.save_screenshot(kArtifacts / name);
  }

  // The same, scrolled so that `selector` is at the top.
  static void snap_at(WebDriver& driver, const std::string& selector, const std::string& name) {
    driver.execute(
        "const e = document.querySelector(arguments[0]);"
        "window.scrollTo(0, e.getBoundingClientRect().top + window.scrollY - 16);"
        "return null;",
        json::array({selector}));
    snap(driver, name);
  }

  tvtest::TempFolder temp_;
};

TEST_F(Page, ChoosesPreviewsExportsAndRevealsADocument) {
  const fs::path doc = temp_.path() / "Harbour brochure.qxd";
  tvtest::write_file(doc, document_with_photos());
  const std::string original = tvtest::read_file(doc);
  const tvgui::CommandResult digest =
      tvgui::run_command("sha256sum " + tvgui::shell_quote(doc.string()));
  ASSERT_TRUE(digest.ok);
  const fs::path target = temp_.path() / "Recovered files";
  fs::create_directories(target);

  auto driver = open_page();
  ASSERT_FALSE(driver->failed());
  EXPECT_EQ(driver->execute("return document.title;"), "Tarnvale");
  EXPECT_EQ(driver->execute("return document.getElementById('scan-btn').disabled;"), json(true));
  EXPECT_EQ(text(*driver, "#dropzone strong"), "Choose your QuarkXPress file");
  snap(*driver, "page-flow-1-idle.png");

  choose(*driver, doc, "page-flow-2-open-dialog.png");
  EXPECT_EQ(text(*driver, "#dropzone .chosen"), doc.string());
  snap(*driver, "page-flow-3-chosen.png");

  driver->click("#scan-btn");
  ASSERT_EQ(driver->wait_for("return document.getElementById('export-btn') !== null;",
                             std::chrono::seconds(60)),
            json(true))
      << text(*driver, "main");
  // The thumbnails are data URLs that the web view has decoded.
  ASSERT_EQ(
      driver->wait_for("const i = [...document.querySelectorAll('.proof-gallery img')];"
                       "return i.length > 0 && i.every(x => x.complete && x.naturalWidth > 0);"),
      json(true));
  snap(*driver, "page-flow-4-preview.png");

  EXPECT_EQ(text(*driver, ".headline"),
            "Read “Harbour brochure.qxd”: 3 pages, 5 text stories, 4 images.");
  EXPECT_EQ(texts(*driver, ".tally .lbl"), json({"pages", "text stories", "images"}));
  EXPECT_EQ(texts(*driver, ".tally .n"), json({"3", "5", "4"}));
  EXPECT_EQ(text(*driver, ".integrity-card h2"),
            "✓ Your original is untouched — checksum verified (SHA-256 " +
                digest.out.substr(0, 12) + "… identical before and after the scan).");
  EXPECT_NE(text(*driver, ".integrity-card details li").find("Recovered 3 page(s)"),
            std::string::npos);

  // Two bitmaps qualify for previews; the metafile does not.
  EXPECT_EQ(text(*driver, ".proof-block h3"), "Your pictures — here they are");
  EXPECT_EQ(
      driver->execute("return [...document.querySelectorAll('.proof-gallery img')]"
                      ".map(i => [i.alt, i.getAttribute('width'), i.getAttribute('height')]);"),
      json({{"Picture 1 of 2 recovered from your file", "240", "160"},
            {"Picture 2 of 2 recovered from your file", "240", "240"}}));
  snap_at(*driver, ".proof-block", "page-flow-4-preview-pictures.png");

  // The report's limitations, then the manifest's.
  const json limitations = driver->execute(
      "const card = [...document.querySelectorAll('section.card')]"
      ".find(c => c.querySelector('h2').textContent === \"What this tool can't do yet\");"
      "return [...card.querySelectorAll('li')].map(li => li.textContent);");
  ASSERT_TRUE(limitations.is_array() && limitations.size() > 3) << limitations.dump();
  EXPECT_EQ(limitations.front(), "The source file was not modified — it was only ever read.");
  const json tail(limitations.end() - 3, limitations.end());
  EXPECT_EQ(
      tail[0],
      "QuarkXPress 3.1–4.1 documents are recovered fully (text, page and box geometry, fonts, "
      "colours, images, IDML for InDesign).");
  EXPECT_EQ(
      tail[2],
      "QuarkXPress 6–2019 documents are identified precisely; their multi-layout container is "
      "not decoded yet — nothing is ever guessed.");
  // The card names everything an export writes: the text, RTF and IDML
  // files, then the pictures the preview found.
  EXPECT_EQ(texts(*driver, ".export-card li"),
            json({"A plain-text file carrying the full recovered text flow",
                  "A styled RTF file of the same text (opens in Word, Pages, LibreOffice)",
                  "An IDML package that opens your recovered layout in Adobe InDesign",
                  "Harbour_brochure-img1.bmp", "Harbour_brochure-img2.wmf",
                  "Harbour_brochure-img3.bmp"}));
  EXPECT_EQ(driver->execute("return document.querySelectorAll('[id=\"reset-btn\"]').length;"), 2);
  snap_at(*driver, ".export-card", "page-flow-4-preview-export-card.png");
  // The working folder is discarded once the preview has read it.
  EXPECT_TRUE(tvgui::wait_until([&] { return !fs::exists(staging()); }));

  driver->click("#export-btn");
  ASSERT_TRUE(answer_folder_dialog(target, "page-flow-5-folder-dialog.png"));
  ASSERT_EQ(driver->wait_for("return document.getElementById('reveal-btn') !== null;",
                             std::chrono::seconds(60)),
            json(true))
      << text(*driver, "main");
  EXPECT_EQ(text(*driver, ".done-banner"), "✓ Exported — and your original is still untouched");
  EXPECT_EQ(text(*driver, ".hint strong"), target.string());
  snap(*driver, "page-flow-7-done.png");
  // Output names keep to safe characters: the space becomes "_".
  const fs::path exported = target / "Harbour_brochure";
  for (const char* name : {"Harbour_brochure.txt", "Harbour_brochure.rtf", "Harbour_brochure.idml",
                           "Harbour_brochure-img1.bmp", "Harbour_brochure-img3.bmp"}) {
    EXPECT_TRUE(fs::is_regular_file(exported / name)) << name;
  }

  driver->click("#reveal-btn");
  ASSERT_TRUE(tvgui::wait_until([&] { return fs::exists(temp_.path() / "revealed.txt"); }));
  EXPECT_TRUE(tvgui::wait_until([&] {
    return tvtest::read_file(temp_.path() / "revealed.txt") == target.string() + "\n";
  })) << tvtest::read_file(temp_.path() / "revealed.txt");
  EXPECT_NE(driver->execute("return document.getElementById('reveal-btn');"), json(nullptr));

  driver->click("#reset-btn");
  EXPECT_EQ(driver->wait_for("const b = document.getElementById('scan-btn');"
                             "return b !== null && b.disabled;"),
            json(true));
  EXPECT_EQ(tvtest::read_file(doc), original);
}

TEST_F(Page, ChecksDroppedFilesAndExplainsAPreviewThatFails) {
  const fs::path notes = temp_.path() / "notes.txt";
  tvtest::write_file(notes, std::string_view("shopping list"));
  const fs::path pipe = temp_.path() / "Slow brochure.qxd";
  ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);

  auto driver = open_page();
  ASSERT_FALSE(driver->failed());
  drop(notes);
  ASSERT_EQ(driver->wait_for("return document.querySelector('#drop-msg p.warn') !== null;"),
            json(true))
      << log("drag-source.log");
  EXPECT_EQ(text(*driver, "#drop-msg p.warn"),
            "“notes.txt” is a .txt file. Tarnvale reads " + kAccepted +
                " files — drop one of those and it'll open straight away.");
  EXPECT_EQ(driver->execute("return document.getElementById('scan-btn').disabled;"), json(true));
  snap(*driver, "page-drop-rejected.png");

  drop(pipe);
  ASSERT_EQ(driver->wait_for("const b = document.getElementById('scan-btn');"
                             "return b !== null && !b.disabled;"),
            json(true));
  EXPECT_EQ(text(*driver, "#dropzone .chosen"), pipe.string());
  EXPECT_EQ(text(*driver, "#drop-msg"), "");
  snap(*driver, "page-drop-accepted.png");

  // The engine waits on the pipe: the working screen stays, and drops are
  // ignored meanwhile.
  driver->click("#scan-btn");
  ASSERT_EQ(driver->wait_for("return document.querySelector('.spinner') !== null;"), json(true));
  EXPECT_EQ(text(*driver, ".step-label"), "Step 2 · Preview");
  EXPECT_EQ(driver->execute("return document.querySelectorAll('main button').length;"), 0);
  snap(*driver, "page-flow-scanning.png");
  drop(notes);
  EXPECT_EQ(driver->execute("return document.querySelector('.spinner') !== null;"), json(true));
  EXPECT_EQ(driver->execute("return document.getElementById('drop-msg');"), json(nullptr));

  // The pipe cannot be read as a document: nothing was recovered.
  ASSERT_TRUE(release_fifo(pipe));
  ASSERT_EQ(driver->wait_for("return document.querySelector('.friendly-error') !== null;",
                             std::chrono::seconds(60)),
            json(true));
  EXPECT_EQ(text(*driver, ".friendly-error h2"),
            "Sorry — I can't open this one yet, and don't worry, I haven't touched your original.");
  EXPECT_EQ(
      text(*driver, ".friendly-error p").rfind("Sorry — I couldn't read this file from disk (", 0),
      0u)
      << text(*driver, ".friendly-error p");
  EXPECT_EQ(text(*driver, ".friendly-error p strong"),
            "Your original file is exactly as it was — nothing has been changed.");
  EXPECT_EQ(text(*driver, "#reset-btn"), "Try a different file");
  snap(*driver, "page-flow-error-friendly.png");
  EXPECT_TRUE(tvgui::wait_until([&] { return !fs::exists(staging()); }));
}

TEST_F(Page, SaysSoWhenAnExportDoesNotFinish) {
  const fs::path doc = temp_.path() / "Brochure.qxd";
  tvtest::write_file(doc, document_with_photos());
  const fs::path target = temp_.path() / "Export";
  fs::create_directories(target);

  auto driver = open_page();
  ASSERT_FALSE(driver->failed());
  choose(*driver, doc, "page-export-open-dialog.png");
  driver->click("#scan-btn");
  ASSERT_EQ(driver->wait_for("return document.getElementById('export-btn') !== null;",
                             std::chrono::seconds(60)),
            json(true));

  // The document turns into a pipe before the export: the export run waits
  // on it, then finds nothing it can read.
  fs::remove(doc);
  ASSERT_EQ(::mkfifo(doc.c_str(), 0600), 0);
  driver->click("#export-btn");
  ASSERT_TRUE(answer_folder_dialog(target, "page-export-folder-dialog.png"));
  ASSERT_EQ(driver->wait_for("return document.querySelector('.spinner') !== null;"), json(true));
  EXPECT_EQ(text(*driver, ".step-label"), "Step 4 · Exporting");
  snap(*driver, "page-flow-6-exporting.png");

  ASSERT_TRUE(release_fifo(doc));
  ASSERT_EQ(driver->wait_for("return document.querySelector('.friendly-error') !== null;",
                             std::chrono::seconds(60)),
            json(true));
  EXPECT_EQ(text(*driver, ".friendly-error h2"),
            "Sorry — something went wrong on our side, and don't worry, I haven't touched your "
            "original.");
  EXPECT_EQ(
      texts(*driver, ".friendly-error p"),
      json({"In plain terms: the export run didn't finish cleanly. No files were exported: " +
                doc.string() + " could not be read (Illegal seek). See the report for details.",
            "Your original file is exactly as it was — nothing has been changed."}));
  EXPECT_EQ(text(*driver, "#reset-btn"), "Start over");
  snap(*driver, "page-flow-error-generic.png");

  driver->click("#reset-btn");
  EXPECT_EQ(driver->wait_for("return document.getElementById('dropzone') !== null;"), json(true));
}

}  // namespace
