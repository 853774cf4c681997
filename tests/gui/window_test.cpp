// The real window under Xvfb, driven through WebKitWebDriver: the test page
// for the policy, the drag and the dialog, the application's own page for a
// preview of a sample document. Each phase leaves a screenshot in the
// build's artifacts folder.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <thread>

#include "engine/temp_folder.h"
#include "gui/gui_support.h"
#include "support/tools.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;
using tvgui::WebDriver;

const fs::path kArtifacts = TARNVALE_ARTIFACTS;

// The screen Xvfb is started with by the test command.
constexpr int kScreenWidth = 1280;
constexpr int kScreenHeight = 1024;

class Window : public ::testing::Test {
 protected:
  void SetUp() override {
    if (std::getenv("DISPLAY") == nullptr) GTEST_SKIP() << "no X display: run under xvfb-run";
    fs::create_directories(temp_.path() / "home");
    fs::create_directories(kArtifacts);
  }

  // A session on `binary`, with the app data folder inside the test's folder.
  std::unique_ptr<WebDriver> open(const std::string& binary) {
    auto driver = std::make_unique<WebDriver>(
        binary, std::vector<std::string>{"--automation"},
        std::vector<std::string>{"HOME=" + (temp_.path() / "home").string(),
                                 "XDG_DATA_HOME=" + (temp_.path() / "data").string(),
                                 "XDG_CONFIG_HOME=" + (temp_.path() / "config").string(),
                                 "XDG_CACHE_HOME=" + (temp_.path() / "cache").string(),
                                 "NO_AT_BRIDGE=1"},
        temp_.path());
    if (driver->failed()) ADD_FAILURE() << driver->error() << "\n" << logs();
    return driver;
  }

  std::string logs() const {
    std::string text;
    for (const char* name : {"webdriver.log", "drag-source.log"}) {
      std::ifstream in(temp_.path() / name);
      text += std::string(name) + ":\n" +
              std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    return text;
  }

  // Types a path into the open dialog and accepts it.
  bool answer_dialog(const std::string& title, const fs::path& path, const std::string& shot) {
    std::optional<std::string> dialog;
    if (!tvgui::wait_until([&] { return (dialog = tvgui::find_window(title)).has_value(); })) {
      return false;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(500));  // drawn and focusable
    tvgui::run_command("xdotool windowfocus --sync " + *dialog);
    // Ctrl+L opens GTK's location entry; the path replaces whatever it holds.
    tvgui::run_command("xdotool key ctrl+l");
    std::this_thread::sleep_for(std::chrono::milliseconds(400));
    tvgui::run_command("xdotool key ctrl+a");
    tvgui::run_command("xdotool type --delay 15 " + tvgui::shell_quote(path.string()));
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    tvgui::save_screen(kArtifacts / shot);
    tvgui::run_command("xdotool key Return");
    return true;
  }

  tvtest::TempFolder temp_;
};

const std::string kPageReady = "return window.testPage && window.testPage.ready;";

// Calls a command through the page's bridge; {"ok":..,"value"/"error":..}.
json call(WebDriver& driver, const std::string& command, const json& args) {
  return driver.execute_async(
      "const done = arguments[2];"
      "window.testPage.invoke(arguments[0], arguments[1])"
      ".then(v => done({ok: true, value: v}), e => done({ok: false, error: String(e)}));",
      json::array({command, args}));
}

TEST_F(Window, PolicyKeepsInlineScriptsAndUngrantedCommandsOut) {
  auto driver = open(TARNVALE_GUI_TEST_PAGE);
  ASSERT_FALSE(driver->failed());
  ASSERT_EQ(driver->wait_for(kPageReady), json(true)) << logs();

  // The document's inline script was refused; its module scripts ran.
  EXPECT_EQ(driver->execute("return typeof window.inlineScriptRan;"), "undefined");
  EXPECT_EQ(driver->execute("return document.getElementById('status').textContent;"),
            "ready; inline script blocked");
  EXPECT_EQ(driver->execute("return document.title;"), "Window test page");
  EXPECT_EQ(driver->execute("return window.testPage.subscribeError;"), json(nullptr));

  // A framework command outside the grants is refused and changes nothing.
  const json set_title = call(*driver, "plugin:window|set_title", {{"value", "changed"}});
  EXPECT_EQ(set_title["ok"], false);
  EXPECT_NE(set_title["error"].get<std::string>().find("not allowed"), std::string::npos);
  EXPECT_FALSE(tvgui::find_window("changed").has_value());
  EXPECT_TRUE(tvgui::find_window("^Tarnvale$").has_value());

  // Granted ones answer; an application command outside the table is refused.
  EXPECT_EQ(call(*driver, "plugin:app|name", json::object()),
            json({{"ok", true}, {"value", "Tarnvale"}}));
  EXPECT_EQ(call(*driver, "plugin:window|title", json::object()),
            json({{"ok", true}, {"value", "Tarnvale"}}));
  EXPECT_EQ(call(*driver, "Run_delvik", json::object()),
            json({{"ok", false}, {"error", "command Run_delvik not found"}}));
  // An application command with arguments that do not decode: the sentence of the decoder.
  const json snippet = call(*driver, "read_text_snippet", {{"path", "/x"}, {"maxChars", 2.5}});
  EXPECT_EQ(snippet["ok"], false);
  EXPECT_NE(snippet["error"].get<std::string>().find("maxChars"), std::string::npos);

  // Only the app's own scheme loads.
  driver->execute("window.location.href = 'file:///etc/hostname'; return null;");
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  EXPECT_EQ(driver->url(), "tarnvale://localhost/index.html");
  driver->save_screenshot(kArtifacts / "window-policy.png");
}

TEST_F(Window, AFileDraggedFromAnotherClientArrivesAsADrop) {
  const fs::path file = temp_.path() / "dropped doc.qxd";
  tvtest::write_file(file, std::string_view("not really a document"));
  auto driver = open(TARNVALE_GUI_TEST_PAGE);
  ASSERT_FALSE(driver->failed());
  ASSERT_EQ(driver->wait_for(kPageReady), json(true)) << logs();

  tvgui::Process source({TARNVALE_DRAG_SOURCE, file.string()}, {"NO_AT_BRIDGE=1"},
                        temp_.path() / "drag-source.log");
  ASSERT_TRUE(tvgui::wait_until([] {
    return tvgui::find_window("tarnvale drag source").has_value();
  })) << logs();
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  tvgui::drag_pointer(40, 40, kScreenWidth / 2, kScreenHeight / 2);

  const json events = driver->wait_for(
      "const e = window.testPage.events;"
      "return e.some(x => x.type === 'drop') ? e : null;");
  ASSERT_TRUE(events.is_array()) << events.dump() << "\n" << logs();
  const json expected_paths = json::array({file.string()});
  EXPECT_EQ(events.front()["type"], "enter");
  EXPECT_EQ(events.front()["paths"], expected_paths);
  const json& drop = *std::find_if(events.begin(), events.end(),
                                   [](const json& e) { return e["type"] == "drop"; });
  EXPECT_EQ(drop["paths"], expected_paths);
  EXPECT_TRUE(drop["position"].is_object());
  // The leave that GTK sends before a drop is held back, so none is reported.
  EXPECT_EQ(std::count_if(events.begin(), events.end(),
                          [](const json& e) { return e["type"] == "leave"; }),
            0);
  EXPECT_EQ(driver->url(), "tarnvale://localhost/index.html");  // no navigation to the file
  driver->save_screenshot(kArtifacts / "window-drop.png");
}

TEST_F(Window, TheOpenDialogAnswersTheChosenPath) {
  const fs::path file = temp_.path() / "chosen.qxd";
  tvtest::write_file(file, std::string_view("x"));
  auto driver = open(TARNVALE_GUI_TEST_PAGE);
  ASSERT_FALSE(driver->failed());
  ASSERT_EQ(driver->wait_for(kPageReady), json(true)) << logs();

  driver->execute(
      "window.testPage.open({multiple: false, directory: false,"
      " filters: [{name: 'Supported files', extensions: ['qxd', 'qxt', 'qxp', 'qpt']}]})"
      ".then(p => window.dialogAnswer = {path: p}, e => window.dialogAnswer = {error: String(e)});"
      "return null;");
  ASSERT_TRUE(answer_dialog("Open File", file, "window-open-dialog.png")) << logs();
  const json answer = driver->wait_for("return window.dialogAnswer || null;");
  EXPECT_EQ(answer, json({{"path", file.string()}}));
}

TEST_F(Window, OpensCentredAndKeepsItsMinimumSize) {
  auto driver = open(TARNVALE_GUI_TEST_PAGE);
  ASSERT_FALSE(driver->failed());
  ASSERT_EQ(driver->wait_for(kPageReady), json(true)) << logs();
  const json rect = driver->window_rect();
  EXPECT_EQ(rect["width"], 960) << rect.dump();
  EXPECT_EQ(rect["height"], 760) << rect.dump();
  EXPECT_EQ(rect["x"], (kScreenWidth - 960) / 2) << rect.dump();
  EXPECT_EQ(rect["y"], (kScreenHeight - 760) / 2) << rect.dump();

  driver->set_window_rect(400, 300);
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  const json small = driver->window_rect();
  EXPECT_GE(small["width"].get<int>(), 720) << small.dump();
  EXPECT_GE(small["height"].get<int>(), 560) << small.dump();
  EXPECT_EQ(driver->execute("return [window.innerWidth, window.innerHeight];"),
            json::array({small["width"], small["height"]}));

  driver->set_window_rect(1000, 800);
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  const json large = driver->window_rect();
  EXPECT_EQ(large["width"], 1000) << large.dump();
  EXPECT_EQ(large["height"], 800) << large.dump();
  tvgui::save_screen(kArtifacts / "window-resized.png");
}

// The application's own page: choose a sample document through the dialog,
// run the preview, and see what is inside.
TEST_F(Window, ThePageRunsAPreviewOfASampleDocument) {
  const fs::path sample = fs::path(TARNVALE_SOURCE_DIR) / "samples" / "windows-4x-pictures.qxd";
  const std::string original = tvtest::read_file(sample);
  ASSERT_FALSE(original.empty());
  auto driver = open(TARNVALE_GUI);
  ASSERT_FALSE(driver->failed());
  ASSERT_NE(driver->wait_for("return document.getElementById('dropzone');"), json(nullptr))
      << logs();
  driver->save_screenshot(kArtifacts / "page-1-idle.png");

  driver->click("#dropzone");
  ASSERT_TRUE(answer_dialog("Open File", sample, "page-2-open-dialog.png")) << logs();
  ASSERT_EQ(driver->wait_for("const b = document.getElementById('scan-btn');"
                             "return b !== null && !b.disabled;"),
            json(true));
  const json body = driver->execute("return document.body.innerText;");
  EXPECT_NE(body.get<std::string>().find("windows-4x-pictures.qxd"), std::string::npos) << body;
  driver->save_screenshot(kArtifacts / "page-3-chosen.png");

  driver->click("#scan-btn");
  ASSERT_EQ(driver->wait_for("return document.getElementById('export-btn') !== null;",
                             std::chrono::seconds(60)),
            json(true))
      << driver->execute("return document.body.innerText;").dump();
  // The sample's two bitmaps come back as thumbnails the web view decoded;
  // its metafile is no preview candidate.
  EXPECT_EQ(
      driver->wait_for("const i = [...document.querySelectorAll('.proof-gallery img')];"
                       "return i.length === 2 && i.every(x => x.complete && x.naturalWidth > 0);"),
      json(true));
  EXPECT_EQ(driver->execute("return [...document.querySelectorAll('.export-card li')]"
                            ".map(e => e.textContent);"),
            json({"A plain-text file carrying the full recovered text flow",
                  "A styled RTF file of the same text (opens in Word, Pages, LibreOffice)",
                  "An IDML package that opens your recovered layout in Adobe InDesign",
                  "windows-4x-pictures-img1.bmp", "windows-4x-pictures-img2.wmf",
                  "windows-4x-pictures-img3.bmp"}));
  const std::string preview = driver->execute("return document.body.innerText;").get<std::string>();
  driver->save_screenshot(kArtifacts / "page-4-preview.png");
  driver->execute("document.querySelector('.proof-block').scrollIntoView(); return null;");
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  driver->save_screenshot(kArtifacts / "page-5-preview-pictures.png");
  std::cout << "preview screen:\n" << preview << "\n";
  // The integrity check ran on the real file, which the run left alone.
  EXPECT_NE(preview.find("SHA-256"), std::string::npos);
  EXPECT_EQ(tvtest::read_file(sample), original);
}

}  // namespace
