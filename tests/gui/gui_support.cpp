/*
 * Supports tests that drive a real window on an X screen, through a WebDriver session for the page
 * and through shell tools for the screen around it. The WebDriver constructor picks a port, starts
 * the driver as a Process and polls it over HTTP, then asks for a session; the page methods go
 * through command(), which needs that session id. Dialogs and drags lie outside the page, so they
 * go through run_command() with xdotool. wait_until() is the polling loop shared by startup, page
 * scripts and dialogs.
 */
#include "gui/gui_support.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <memory>
#include <set>
#include <sstream>
#include <thread>

extern char** environ;

namespace tvgui {
namespace {

using nlohmann::json;

struct HttpResponse {
  int status = 0;
  std::string body;
};

// One HTTP/1.0 exchange with the loopback address: no keep-alive and no
// chunked answers, the body runs to the end of the connection.
std::optional<HttpResponse> http(int port, const std::string& method, const std::string& path,
                                 const std::string& body) {
  const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return std::nullopt;
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_port = htons(static_cast<std::uint16_t>(port));
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
    ::close(fd);
    return std::nullopt;
  }
  std::string request = method + " " + path + " HTTP/1.0\r\nHost: 127.0.0.1\r\n";
  request += "Content-Type: application/json\r\nContent-Length: " + std::to_string(body.size()) +
             "\r\n\r\n" + body;
  // send() may take only part of the request, so the loop goes on from the first unsent byte.
  // MSG_NOSIGNAL turns a closed connection into an error return, where SIGPIPE would end the test
  // program.
  for (std::size_t sent = 0; sent < request.size();) {
    const ssize_t n = ::send(fd, request.data() + sent, request.size() - sent, MSG_NOSIGNAL);
    if (n <= 0) {
      ::close(fd);
      return std::nullopt;
    }
    sent += static_cast<std::size_t>(n);
  }
  std::string answer;
  char buffer[65536];
  for (;;) {
    const ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
    if (n <= 0) break;
    answer.append(buffer, static_cast<std::size_t>(n));
  }
  ::close(fd);
  const std::size_t head_end = answer.find("\r\n\r\n");
  // The status code sits at offset 9 of a line such as "HTTP/1.0 200 OK", so at least 12
  // characters are needed before substr(9, 3) can yield "200".
  if (answer.size() < 12 || head_end == std::string::npos) return std::nullopt;
  HttpResponse response;
  response.status = std::atoi(answer.substr(9, 3).c_str());
  response.body = answer.substr(head_end + 4);
  return response;
}

// Whether the process `pid` holds the IPv4 socket that listens on `port`:
// its socket inode in /proc/net/tcp is one of the process's descriptors.
bool listens_on(pid_t pid, int port) {
  std::ifstream table("/proc/net/tcp");
  std::string line;
  std::getline(table, line);  // the heading
  std::set<std::string> sockets;
  while (std::getline(table, line)) {
    std::istringstream fields(line);
    std::string slot, local, remote, state, queues, timer, retransmits, uid, timeout, inode;
    fields >> slot >> local >> remote >> state >> queues >> timer >> retransmits >> uid >>
        timeout >> inode;
    const std::size_t colon = local.find(':');
    constexpr const char* kListen = "0A";
    if (state != kListen || colon == std::string::npos) continue;
    // The port follows the colon in hexadecimal: "0100007F:1F90" gives 0x1F90, which is 8080.
    if (std::strtol(local.c_str() + colon + 1, nullptr, 16) != port) continue;
    // Built in the form that the links in /proc/<pid>/fd have for sockets, so the two can be
    // compared as plain strings.
    sockets.insert("socket:[" + inode + "]");
  }
  std::error_code ec;
  for (const auto& fd :
       std::filesystem::directory_iterator("/proc/" + std::to_string(pid) + "/fd", ec)) {
    const auto target = std::filesystem::read_symlink(fd.path(), ec);
    if (!ec && sockets.count(target.string()) != 0) return true;
  }
  return false;
}

}  // namespace

Process::Process(const std::vector<std::string>& argv, const std::vector<std::string>& extra_env,
                 const std::filesystem::path& log) {
  std::vector<std::string> env;
  for (char** e = environ; *e != nullptr; ++e) env.emplace_back(*e);
  for (const std::string& add : extra_env) {
    // The key keeps its '=', so "HOME=/tmp/x" replaces HOME but leaves a variable such as HOMEPAGE
    // alone. Entries must have the NAME=value form.
    const std::string key = add.substr(0, add.find('=') + 1);
    std::erase_if(env, [&](const std::string& e) { return e.rfind(key, 0) == 0; });
    env.push_back(add);
  }
  // These arrays point into the strings of argv and env, so env must be complete before this and
  // both must stay unchanged until the fork. execve() needs the null pointer at the end of each.
  std::vector<char*> c_argv, c_env;
  for (const auto& a : argv) c_argv.push_back(const_cast<char*>(a.c_str()));
  c_argv.push_back(nullptr);
  for (const auto& e : env) c_env.push_back(const_cast<char*>(e.c_str()));
  c_env.push_back(nullptr);
  // execve() does not search PATH, so argv[0] has to be a path. If it fails, the child leaves with
  // 127 and never returns into the test's code; the parent learns of it through running().
  pid_ = ::fork();
  if (pid_ == 0) {
    ::setpgid(0, 0);  // its own group, so the test ends it with its children
    // Appending keeps the output of earlier starts, as when the WebDriver constructor tries
    // several drivers with one log. If the log cannot be opened, the child keeps the parent's
    // output.
    const int out = ::open(log.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
    if (out >= 0) {
      ::dup2(out, 1);
      ::dup2(out, 2);
    }
    ::execve(c_argv[0], c_argv.data(), c_env.data());
    ::_exit(127);
  }
}

// Also collects the exit status of a child that has ended. The id is then forgotten, because the
// system may reuse it and the destructor must not signal a stranger; pid() gives -1 from then on.
bool Process::running() {
  if (pid_ <= 0) return false;
  int status = 0;
  if (::waitpid(pid_, &status, WNOHANG) == pid_) {
    pid_ = -1;
    return false;
  }
  return true;
}

Process::~Process() {
  if (pid_ <= 0) return;
  ::kill(-pid_, SIGTERM);
  // Allows 50 waits of 100 ms, about 5 seconds, for a normal exit before SIGKILL. The negative id
  // addresses the whole process group.
  for (int i = 0; i < 50; ++i) {
    if (!running()) return;
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  ::kill(-pid_, SIGKILL);
  ::waitpid(pid_, nullptr, 0);
}

CommandResult run_command(const std::string& command) {
  std::unique_ptr<FILE, int (*)(FILE*)> pipe(::popen(command.c_str(), "r"), &::pclose);
  CommandResult result;
  if (!pipe) return result;
  char buffer[4096];
  std::size_t n = 0;
  while ((n = std::fread(buffer, 1, sizeof buffer, pipe.get())) > 0) result.out.append(buffer, n);
  // release() hands the pipe over before it is closed here, so the deleter cannot close it a
  // second time. The deleter covers an early exit, such as an exception while output is collected.
  result.ok = ::pclose(pipe.release()) == 0;
  return result;
}

std::string shell_quote(const std::string& text) {
  std::string out = "'";
  // A single quote cannot be escaped inside single quotes, so it closes the text, adds an escaped
  // quote and opens it again: it's becomes 'it'\''s'.
  for (char ch : text) out += ch == '\'' ? std::string("'\\''") : std::string(1, ch);
  return out + "'";
}

bool wait_until(const std::function<bool()>& done, std::chrono::milliseconds limit) {
  const auto end = std::chrono::steady_clock::now() + limit;
  while (std::chrono::steady_clock::now() < end) {
    if (done()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  // One last try after the deadline, so a condition met during the final sleep still counts and
  // `done` runs at least once even with a zero limit.
  return done();
}

// The port in `addr` stays 0, which makes bind() choose a free one; getsockname() then reads it
// back. Closing the socket gives up the claim to it.
int free_port() {
  const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
  socklen_t length = sizeof addr;
  ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &length);
  ::close(fd);
  return ntohs(addr.sin_port);
}

WebDriver::WebDriver(const std::string& binary, const std::vector<std::string>& args,
                     const std::vector<std::string>& env, const std::filesystem::path& log_dir) {
  // The port is free when chosen but not held: another test's driver may
  // take it first. Ours then exits at once, and the one answering on the
  // port is not ours (its browser would start on another screen), so the
  // driver is started again on another port.
  bool up = false;
  for (int attempt = 0; attempt < 5 && !up; ++attempt) {
    port_ = free_port();
    driver_ = std::make_unique<Process>(
        std::vector<std::string>{"/usr/bin/WebKitWebDriver", "--port=" + std::to_string(port_)},
        env, log_dir / "webdriver.log");
    // A driver that has exited also ends the wait, but with `up` still false, so the next attempt
    // starts without sitting out the 20 seconds.
    wait_until([&] {
      if (!driver_->running()) return true;
      auto r = http(port_, "GET", "/status", "");
      return (up = r && r->status == 200 && listens_on(driver_->pid(), port_));
    });
  }
  if (!up) {
    error_ = "WebKitWebDriver did not start";
    return;
  }
  const json caps = {
      {"capabilities",
       {{"alwaysMatch", {{"webkitgtk:browserOptions", {{"binary", binary}, {"args", args}}}}}}}};
  const auto r = http(port_, "POST", "/session", caps.dump());
  if (!r) {
    error_ = "no answer to the new session";
    return;
  }
  // With exceptions turned off, bad JSON gives a discarded value; contains() is false on it, so it
  // ends up as a refused session below.
  const json answer = json::parse(r->body, nullptr, false);
  if (r->status != 200 || !answer.contains("value") || !answer["value"].contains("sessionId")) {
    error_ = "new session refused: " + r->body;
    return;
  }
  session_ = answer["value"]["sessionId"].get<std::string>();
}

// The session is deleted while the driver still runs: `driver_` is destroyed only after this body,
// and that ends the process.
WebDriver::~WebDriver() {
  if (!session_.empty()) http(port_, "DELETE", "/session/" + session_, "");
}

// Unwraps the "value" member that WebDriver answers carry. Failures come back as an object with an
// "error" key, which wait_for() and click() test for.
json WebDriver::command(const std::string& method, const std::string& path, const json& body) {
  const auto r =
      http(port_, method, "/session/" + session_ + path, method == "GET" ? "" : body.dump());
  if (!r) return json{{"error", "no answer"}};
  const json answer = json::parse(r->body, nullptr, false);
  if (answer.is_discarded()) return json{{"error", "not JSON: " + r->body}};
  if (r->status != 200) return json{{"error", answer.value("value", json::object()).dump()}};
  return answer.value("value", json());
}

json WebDriver::execute(const std::string& script, const json& args) {
  return command("POST", "/execute/sync",
                 {{"script", script}, {"args", args.is_null() ? json::array() : args}});
}

json WebDriver::execute_async(const std::string& script, const json& args) {
  return command("POST", "/execute/async",
                 {{"script", script}, {"args", args.is_null() ? json::array() : args}});
}

json WebDriver::wait_for(const std::string& script, std::chrono::milliseconds limit) {
  json value;
  wait_until(
      [&] {
        value = execute(script);
        // An error counts as "not yet", so a script that fails while the page is still loading is
        // tried again. 0 and "" do end the wait. On a timeout the caller gets the last value,
        // which may be null, false or an error.
        return !value.is_null() && value != json(false) &&
               !(value.is_object() && value.contains("error"));
      },
      limit);
  return value;
}

std::string WebDriver::url() {
  const json value = command("GET", "/url", {});
  // An error object is returned as its JSON text, so a failed comparison shows the reason.
  return value.is_string() ? value.get<std::string>() : value.dump();
}

json WebDriver::window_rect() { return command("GET", "/window/rect", {}); }

json WebDriver::set_window_rect(int width, int height) {
  return command("POST", "/window/rect", {{"width", width}, {"height", height}});
}

void WebDriver::click(const std::string& css_selector) {
  const json found =
      command("POST", "/element", {{"using", "css selector"}, {"value", css_selector}});
  if (!found.is_object() || found.empty() || found.contains("error")) return;
  // The answer is an object whose one entry maps a fixed protocol key to the element's id, so
  // taking the first value avoids spelling out the key.
  const std::string id = found.begin().value().get<std::string>();
  command("POST", "/element/" + id + "/click", json::object());
}

std::vector<std::uint8_t> WebDriver::screenshot() {
  const json value = command("GET", "/screenshot", {});
  if (!value.is_string()) return {};
  static constexpr char kAlphabet[] =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::vector<std::uint8_t> out;
  std::uint32_t bits = 0;
  int count = 0;
  for (char ch : value.get<std::string>()) {
    const char* at = std::strchr(kAlphabet, ch);
    // strchr() also matches the terminating null, hence the separate test for '\0'.
    if (ch == '\0' || at == nullptr) continue;  // padding and line breaks
    // Each character adds 6 bits, and a byte leaves once 8 are there. "TW" is 19 then 22: 12 bits,
    // of which the upper 8 give 0x4D and 4 wait for the next character. Older bits shifted out of
    // the top have already been written.
    bits = (bits << 6) | static_cast<std::uint32_t>(at - kAlphabet);
    count += 6;
    if (count >= 8) {
      count -= 8;
      out.push_back(static_cast<std::uint8_t>((bits >> count) & 0xff));
    }
  }
  return out;
}

void WebDriver::save_screenshot(const std::filesystem::path& png) {
  const auto bytes = screenshot();
  std::filesystem::create_directories(png.parent_path());
  std::ofstream(png, std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()),
             static_cast<std::streamsize>(bytes.size()));
}

bool save_screen(const std::filesystem::path& png) {
  std::filesystem::create_directories(png.parent_path());
  return run_command("import -window root " + shell_quote(png.string())).ok;
}

std::optional<std::string> find_window(const std::string& title) {
  const CommandResult r =
      run_command("xdotool search --onlyvisible --name " + shell_quote(title) + " 2>/dev/null");
  if (!r.ok || r.out.empty()) return std::nullopt;
  // xdotool prints one id per line; only the first is kept.
  return r.out.substr(0, r.out.find('\n'));
}

void drag_pointer(int from_x, int from_y, int to_x, int to_y) {
  auto move = [](int x, int y) {
    run_command("xdotool mousemove " + std::to_string(x) + " " + std::to_string(y));
    std::this_thread::sleep_for(std::chrono::milliseconds(60));
  };
  move(from_x, from_y);
  run_command("xdotool mousedown 1");
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  constexpr int kSteps = 12;
  for (int i = 1; i <= kSteps; ++i) {
    // Multiplying before dividing keeps the rounding small, and the last step lands exactly on the
    // target. From 40 to 640 the steps are 90, 140 and so on up to 640.
    move(from_x + (to_x - from_x) * i / kSteps, from_y + (to_y - from_y) * i / kSteps);
  }
  // A few motions over the target so it sees the drag settle, then the drop.
  for (int i = 0; i < 3; ++i) move(to_x + i, to_y + i);
  // The button is released 2 pixels right of and below the target, where the last motion ended.
  run_command("xdotool mouseup 1");
}

bool answer_dialog(const std::string& title, const std::filesystem::path& path,
                   const std::filesystem::path& screenshot) {
  std::optional<std::string> dialog;
  // The condition stores the window id as it polls, so `dialog` is set whenever this passes.
  if (!wait_until([&] { return (dialog = find_window(title)).has_value(); })) return false;
  std::this_thread::sleep_for(std::chrono::milliseconds(500));  // drawn and focusable
  run_command("xdotool windowfocus --sync " + *dialog);
  // Ctrl+L opens GTK's location entry; the path replaces whatever it holds.
  run_command("xdotool key ctrl+l");
  std::this_thread::sleep_for(std::chrono::milliseconds(400));
  run_command("xdotool key ctrl+a");
  run_command("xdotool type --delay 15 " + shell_quote(path.string()));
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  // Taken before Return, which would close the dialog.
  save_screen(screenshot);
  run_command("xdotool key Return");
  return true;
}

}  // namespace tvgui
