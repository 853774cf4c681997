/*
 * Drives a PageChannel with its command handler and core services from JSON text, as a page would
 * send it, with substitutes for the engine and the window system. Page commands go to the handler;
 * those named plugin:service|command must pass the grants and are then answered by the core
 * services or handed on. Tests judge the reply together with the calls that reached the recording
 * substitute and the listeners in the event registry.
 */
#include "desktop/bridge/page_channel.h"

#include <gtest/gtest.h>

#include <future>

#include "desktop/bridge/core_services.h"
#include "desktop/bridge/page_channel.h"  // twice: the include guard holds
#include "desktop/config/app_config.h"
#include "desktop/shell_support.h"

namespace tarnvale_gui {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// Stands in for the window system's services: records what reached it.
class RecordingServices : public FrameworkServices {
 public:
  // Answers at once with a value no other part of these tests produces, and keeps the call so that
  // a test can tell whether a message got this far.
  void call(const ServiceCall& c, Respond respond) override {
    calls.push_back(c);
    respond({true, "\"native\""});
  }
  std::vector<ServiceCall> calls;
};

// The window label and page address that the granted calls below come from; the grant cases vary
// one of the two at a time.
const CallOrigin kMain{"main", "tarnvale://localhost/index.html"};

// Members are built in the order they are declared, and later ones take earlier ones as arguments:
// the handler needs the folder, engine and runtime, and the channel needs the handler and core
// services. Reordering them would hand out objects that do not exist yet.
class Channel : public ::testing::Test {
 protected:
  Channel() {
    fs::create_directories(folder_.working() / "exports");
    tvtest::write_file(text_, "hello, world");
  }

  // Sends one message and waits for its single answer.
  Reply send(const std::string& text, const CallOrigin& origin = kMain) {
    // The promise and counter are shared with the callback, not held on the stack, because an
    // answer may still arrive after the wait below has given up and this function has returned.
    auto answer = std::make_shared<std::promise<Reply>>();
    auto future = answer->get_future();
    auto answers = std::make_shared<int>(0);
    channel_.handle(text, origin, [answer, answers](Reply r) {
      // Only the first answer fills the promise, since a second set_value would throw.
      if (++*answers == 1) answer->set_value(std::move(r));
    });
    // The limit turns a lost answer into a test failure instead of a hang; the empty Reply lets
    // the caller's own checks carry on.
    if (future.wait_for(std::chrono::seconds(30)) != std::future_status::ready) {
      ADD_FAILURE() << "no answer";
      return {};
    }
    return future.get();
  }

  tvtest::AppFolder folder_;
  fs::path text_ = folder_.working() / "exports" / "t.txt";
  TaskRuntime runtime_{2};
  // No test here needs a conversion, so the engine returns at once with no output and exit code 0.
  EngineRun engine_ = [](tarnvale::Cli) { return tarnvale::RunOutcome{"", 0}; };
  InvokeHandler handler_{folder_.app(), engine_, runtime_};
  RecordingServices native_;
  EventRegistry events_;
  AppIdentity identity_ = build_app_config(AssetTable{}).value().identity;
  CoreServices core_{identity_, events_, native_};
  PageChannel channel_{default_grants(),
                       [this](CommandMessage m) { return handler_.handle(std::move(m)); }, core_};
};

TEST_F(Channel, MessagesThatDoNotDecodeAreRefused) {
  struct Case {
    const char* text;
    const char* why;
  };
  // The cases go from the outside in: text that does not parse, JSON of the wrong kind, a missing
  // or non-string command name, then arguments that are neither an object nor absent.
  const Case cases[] = {
      {"", "not JSON"},
      {"{\"cmd\":", "not JSON"},
      {"[\"run_delvik\"]", "not an object"},
      {"\"run_delvik\"", "not an object"},
      {"{}", "no command name"},
      {"{\"cmd\":7}", "no command name"},
      {"{\"cmd\":\"read_text_snippet\",\"args\":[1]}", "are not an object"},
      {"{\"cmd\":\"read_text_snippet\",\"args\":\"x\"}", "are not an object"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const Reply r = send(c.text);
    EXPECT_FALSE(r.ok);
    EXPECT_NE(r.json.find(c.why), std::string::npos) << r.json;
    EXPECT_EQ(r.json.front(), '"');  // a JSON string, as every rejection
  }
  EXPECT_TRUE(native_.calls.empty());
}

// From the page's text to the command body: the arguments are decoded by the
// command table, in order, and the body answers.
TEST_F(Channel, PageMessageReachesTheCommandWithItsArguments) {
  // dump() adds the quotes and escapes, so the path can be pasted into the message as a JSON
  // value.
  const std::string path = json(text_.string()).dump();
  // maxChars comes before path to show that keys are matched by name, not position. Five
  // characters of "hello, world" leave "hello".
  const Reply ok = send(R"({"cmd":"read_text_snippet","args":{"maxChars":5,"path":)" + path + "}}");
  EXPECT_TRUE(ok.ok);
  EXPECT_EQ(ok.json, "\"hello\"");
  EXPECT_EQ(reply_envelope(ok), R"({"ok":true,"value":"hello"})");

  // 2.5 is a valid JSON number but not a whole one, so decoding fails and the rejection names the
  // argument.
  const Reply bad =
      send(R"({"cmd":"read_text_snippet","args":{"maxChars":2.5,"path":)" + path + "}}");
  EXPECT_FALSE(bad.ok);
  EXPECT_NE(bad.json.find("maxChars"), std::string::npos) << bad.json;
  EXPECT_NE(bad.json.find("invalid type"), std::string::npos) << bad.json;

  // Arguments left out: the first key of the table is missing.
  const Reply none = send(R"({"cmd":"read_text_snippet"})");
  EXPECT_FALSE(none.ok);
  EXPECT_NE(none.json.find("`path`"), std::string::npos) << none.json;

  // Null arguments pass for none at all. The command removes the whole working folder, including
  // the text file the fixture wrote.
  const Reply null_args = send(R"({"cmd":"discard_preview_staging","args":null})");
  EXPECT_TRUE(null_args.ok);
  EXPECT_EQ(null_args.json, "null");
  EXPECT_FALSE(fs::exists(folder_.working()));
}

TEST_F(Channel, UnknownPageCommandsAreRejectedByName) {
  // Names are case-sensitive, and a bare "plugin" without a colon is still looked up as a page
  // command.
  for (const char* name : {"Run_delvik", "open", "plugin"}) {
    SCOPED_TRACE(name);
    const Reply r = send(std::string(R"({"cmd":")") + name + R"("})");
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.json, json(unknown_command_text(name)).dump());
  }
}

TEST_F(Channel, ServiceCommandsRunOnlyWithinTheGrants) {
  struct Case {
    const char* command;
    CallOrigin origin;
    bool reaches_native;
  };
  // A call gets through only if command, page address and window label all match. The
  // localhost.evil address begins with the text of the permitted one, so comparing prefixes alone
  // would let it in.
  const Case cases[] = {
      {"plugin:dialog|open", kMain, true},
      {"plugin:window|inner_size", kMain, true},
      {"plugin:window|set_title", kMain, false},  // not granted
      {"plugin:window|close", kMain, false},
      {"plugin:shell|execute", kMain, false},
      {"plugin:dialog|open", {"main", "https://example.invalid/"}, false},  // remote content
      {"plugin:dialog|open", {"main", "tarnvale://localhost.evil/"}, false},
      {"plugin:dialog|open", {"main", "file:///tmp/x.html"}, false},
      {"plugin:dialog|open", {"other", kMain.url}, false},  // another window
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.command + std::string(" from ") + c.origin.window_label + " " + c.origin.url);
    // One fixture serves all the cases, so earlier calls must go before the count below means
    // anything.
    native_.calls.clear();
    const Reply r =
        send(std::string(R"({"cmd":")") + c.command + R"(","args":{"options":{}}})", c.origin);
    EXPECT_EQ(r.ok, c.reaches_native) << r.json;
    ASSERT_EQ(native_.calls.size(), c.reaches_native ? 1u : 0u);
    if (c.reaches_native) {
      const std::string command = c.command;
      // The name is split at the colon and the bar; joining the two halves again must give back
      // what was sent.
      EXPECT_EQ("plugin:" + native_.calls[0].service + "|" + native_.calls[0].command, command);
      EXPECT_EQ(native_.calls[0].args, json({{"options", json::object()}}));
    } else {
      EXPECT_EQ(r.json, json(not_allowed_text(c.command)).dump());
    }
  }
}

TEST_F(Channel, CoreServicesAnswerWithoutTheWindowSystem) {
  EXPECT_EQ(send(R"({"cmd":"plugin:app|name"})").json, "\"Tarnvale\"");
  EXPECT_EQ(send(R"({"cmd":"plugin:app|version"})").json, "\"1.0.11\"");
  EXPECT_EQ(send(R"({"cmd":"plugin:app|identifier"})").json, "\"com.pellimore.tarnvale\"");
  EXPECT_EQ(send(R"({"cmd":"plugin:path|join","args":{"paths":["/a","b","c.qxd"]}})").json,
            "\"/a/b/c.qxd\"");
  EXPECT_EQ(send(R"({"cmd":"plugin:path|extname","args":{"path":"/a/b.QXD"}})").json, "\"QXD\"");

  // Listening is recorded here; the window's drag source asks before it emits.
  const std::string event = std::string(kDragDropEvent);
  // The registry is the same object the core services hold, so it shows what listen and unlisten
  // did without asking the channel.
  EXPECT_FALSE(events_.has_listeners(event));
  const Reply id = send(R"({"cmd":"plugin:event|listen","args":{"event":")" + event + R"("}})");
  ASSERT_TRUE(id.ok);
  EXPECT_TRUE(events_.has_listeners(event));
  // The id goes back exactly as the JSON text that listen answered with, so its type does not
  // matter here.
  EXPECT_TRUE(send(R"({"cmd":"plugin:event|unlisten","args":{"event":")" + event +
                   R"(","eventId":)" + id.json + "}}")
                  .ok);
  EXPECT_FALSE(events_.has_listeners(event));
  EXPECT_FALSE(send(R"({"cmd":"plugin:event|listen","args":{}})").ok);
  EXPECT_TRUE(native_.calls.empty());

  // Granted but not carried out by this shell: an answer, not silence.
  send(R"({"cmd":"plugin:tray|new"})");
  ASSERT_EQ(native_.calls.size(), 1u);  // the window system's side says so
}

}  // namespace
}  // namespace tarnvale_gui
