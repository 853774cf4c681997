#ifndef TARNVALE_TESTS_GUI_GUI_SUPPORT_H_
#define TARNVALE_TESTS_GUI_GUI_SUPPORT_H_

// Driving the real window under an X server: child processes, xdotool, and
// a small WebDriver client for WebKitWebDriver.

#include <sys/types.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

namespace tvgui {

// A child process, ended (SIGTERM, then SIGKILL) when this goes.
class Process {
 public:
  Process(const std::vector<std::string>& argv, const std::vector<std::string>& extra_env,
          const std::filesystem::path& log);
  ~Process();
  Process(const Process&) = delete;
  Process& operator=(const Process&) = delete;
  pid_t pid() const { return pid_; }
  bool running();

 private:
  pid_t pid_ = -1;
};

// Runs a shell command; its standard output, and whether it exited with 0.
struct CommandResult {
  bool ok = false;
  std::string out;
};
CommandResult run_command(const std::string& command);

// Single-quotes a text for the shell.
std::string shell_quote(const std::string& text);

// Polls until `done` holds or the time is up.
bool wait_until(const std::function<bool()>& done,
                std::chrono::milliseconds limit = std::chrono::seconds(20));

// A free TCP port on the loopback address.
int free_port();

// One WebDriver session against WebKitWebDriver on the loopback address.
class WebDriver {
 public:
  // Starts WebKitWebDriver and a session that launches `binary` with `args`.
  // The environment is passed on to the application. failed() tells.
  WebDriver(const std::string& binary, const std::vector<std::string>& args,
            const std::vector<std::string>& env, const std::filesystem::path& log_dir);
  ~WebDriver();

  bool failed() const { return session_.empty(); }
  const std::string& error() const { return error_; }

  // The script's return value ("return ..." in the body).
  nlohmann::json execute(const std::string& script, const nlohmann::json& args = {});
  // The value handed to the callback, the script's last argument.
  nlohmann::json execute_async(const std::string& script, const nlohmann::json& args = {});
  // Polls a script until it returns something other than null/false.
  nlohmann::json wait_for(const std::string& script,
                          std::chrono::milliseconds limit = std::chrono::seconds(20));
  std::string url();
  nlohmann::json window_rect();
  nlohmann::json set_window_rect(int width, int height);
  void click(const std::string& css_selector);
  // The web view as PNG bytes.
  std::vector<std::uint8_t> screenshot();
  void save_screenshot(const std::filesystem::path& png);

 private:
  nlohmann::json command(const std::string& method, const std::string& path,
                         const nlohmann::json& body);

  std::unique_ptr<Process> driver_;
  int port_ = 0;
  std::string session_;
  std::string error_;
};

// The whole X screen as PNG (ImageMagick's import), for dialogs that are
// not part of the web view.
bool save_screen(const std::filesystem::path& png);

// The X window id of the first visible window whose title matches.
std::optional<std::string> find_window(const std::string& title);

// Drags with the pointer from one screen point to another, as a person does.
void drag_pointer(int from_x, int from_y, int to_x, int to_y);

// Answers the GTK file dialog titled `title` by typing `path` into its
// location entry and pressing Return, after a screenshot of the whole
// screen to `screenshot`. False when no such dialog appears.
bool answer_dialog(const std::string& title, const std::filesystem::path& path,
                   const std::filesystem::path& screenshot);

}  // namespace tvgui

#endif  // TARNVALE_TESTS_GUI_GUI_SUPPORT_H_
