/*
 * Drives InvokeHandler with a command name, JSON arguments and an answer callback, over a test app
 * folder, a fake engine and a task runtime. A call ends in one of three ways: handle returns false
 * for a name it does not know, the answer has ok false and a sentence encoded as a JSON string, or
 * the answer has ok true and the command's value as JSON text. The tests go through these outcomes
 * and then check that commands run side by side on worker threads.
 */
#include "desktop/invoke_handler.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <future>
#include <mutex>
#include <set>
#include <thread>

#include "desktop/commands/preview_files.h"
#include "desktop/invoke_handler.h"  // twice: the include guard holds
#include "desktop/shell_support.h"

namespace tarnvale_gui {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;
using tvtest::write_file;

// Members are built in the order they are declared, before the constructor body runs, and that
// order matters: text_ takes its path from folder_, and handler_ is built from folder_, engine_
// and runtime_. Destruction goes the other way, so handler_ is gone before the things it was
// given.
class Invoke : public ::testing::Test {
 protected:
  Invoke() {
    fs::create_directories(folder_.working() / "exports");
    write_file(text_, "hello");
  }

  // Calls a command and waits for its answer; nothing when it is not handled.
  std::optional<Reply> call(const std::string& name, const json& args) {
    // The callback shares ownership of the promise, so an answer that comes after the 30-second
    // limit still finds a live promise, not one that ended with this function.
    auto answer = std::make_shared<std::promise<Reply>>();
    std::future<Reply> reply = answer->get_future();
    // After a false return no answer is expected, and waiting for one would cost 30 seconds and a
    // test failure for each unknown name.
    if (!handler_.handle({name, args, [answer](Reply r) { answer->set_value(std::move(r)); }})) {
      return std::nullopt;
    }
    if (reply.wait_for(std::chrono::seconds(30)) != std::future_status::ready) {
      ADD_FAILURE() << "no answer";
      return std::nullopt;
    }
    return reply.get();
  }

  // The engine is never reached by these calls unless a test says so.
  EngineRun engine_ = [this](tarnvale::Cli cli) {
    // The counter is a plain int, so runs of the engine must not overlap. call() sees to that by
    // waiting for each answer before the test goes on.
    ++engine_runs_;
    // An empty JSON object is report enough for run_delvik to answer ok.
    write_file(cli.report, "{}");
    return tarnvale::RunOutcome{"", 0};
  };
  int engine_runs_ = 0;
  tvtest::AppFolder folder_;
  fs::path text_ = folder_.working() / "exports" / "t.txt";
  TaskRuntime runtime_{4};
  InvokeHandler handler_{folder_.app(), engine_, runtime_};
};

TEST_F(Invoke, UnknownNamesAreNotHandled) {
  // Names are matched exactly: a capital letter or a trailing space already makes a known command
  // unknown.
  for (const char* name : {"Run_delvik", "run_delvik ", "open", ""}) {
    SCOPED_TRACE(name);
    EXPECT_FALSE(call(name, json::object()).has_value());
  }
  // The wording comes from a function of its own, as handle reports an unknown name only by
  // returning false.
  EXPECT_EQ(unknown_command_text("open"), "command open not found");
}

TEST_F(Invoke, ArgumentsThatDoNotDecodeRejectBeforeTheBody) {
  const std::string path = text_.string();
  // This file is never written here. The rejection has to come from the decoder, before a command
  // body could look for it.
  const std::string input = (folder_.outside() / "in.qxd").string();
  struct Case {
    const char* command;
    json args;
    const char* key;     // the argument named in the rejection
    const char* detail;  // a piece of the decoder's wording
  };
  // A number of the right kind but out of range gives "invalid value": -1 is too small, and
  // 4294967296 is 2^32, one more than 32 unsigned bits can hold. The wrong kind gives "invalid
  // type", even for 2.0, which is a whole number written as a float. Arguments sent as an array
  // have no keys, so the first one needed is reported missing.
  const Case cases[] = {
      {"make_thumbnails", {{"paths", json::array()}, {"maxEdge", -1}}, "maxEdge", "invalid value"},
      {"make_thumbnails",
       {{"paths", json::array()}, {"maxEdge", 4294967296u}},
       "maxEdge",
       "invalid value"},
      {"make_thumbnails", {{"paths", json::array()}, {"maxEdge", 2.0}}, "maxEdge", "invalid type"},
      {"make_thumbnails",
       {{"paths", json::array()}, {"maxEdge", "240"}},
       "maxEdge",
       "invalid type"},
      {"make_thumbnails",
       {{"paths", json::array({"a", 1})}, {"maxEdge", 240}},
       "paths",
       "expected a string"},
      {"make_thumbnails", {{"paths", "a.png"}, {"maxEdge", 240}}, "paths", "expected a sequence"},
      {"make_thumbnails", {{"maxEdge", 240}}, "paths", "missing"},
      {"read_text_snippet", {{"path", path}, {"maxChars", 2.5}}, "maxChars", "invalid type"},
      {"read_text_snippet", {{"path", path}, {"maxChars", -3}}, "maxChars", "invalid value"},
      {"read_text_snippet", {{"path", nullptr}, {"maxChars", 3}}, "path", "null"},
      {"read_text_snippet", {{"maxChars", 3}}, "path", "missing"},
      {"run_delvik",
       {{"inputPath", input}, {"exportDir", 5}, {"phase", "preview"}},
       "exportDir",
       "invalid type"},
      {"run_delvik", {{"inputPath", input}, {"exportDir", nullptr}}, "phase", "missing"},
      // Decoding runs in table order: the first bad key is named.
      {"run_delvik", {{"phase", 1}, {"inputPath", 2}}, "inputPath", "invalid type"},
      {"reveal_in_folder", json::array({path}), "path", "missing"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.command) + " " + c.args.dump());
    const auto reply = call(c.command, c.args);
    ASSERT_TRUE(reply.has_value());
    EXPECT_FALSE(reply->ok);
    // The rejection is itself JSON text, so it has to be parsed before its wording can be
    // compared.
    const json sentence = json::parse(reply->json);
    ASSERT_TRUE(sentence.is_string());
    const std::string text = sentence.get<std::string>();
    // Searching backwards from position 0 can only match at the very start, so a result of 0 means
    // that the sentence begins with this prefix.
    EXPECT_EQ(text.rfind(
                  std::string("invalid args `") + c.key + "` for command `" + c.command + "`: ", 0),
              0u)
        << text;
    EXPECT_NE(text.find(c.detail), std::string::npos) << text;
  }
  // Some rows name run_delvik, so a count of 0 shows that none of them got as far as the engine.
  EXPECT_EQ(engine_runs_, 0);
  EXPECT_TRUE(fs::exists(text_));
}

TEST_F(Invoke, AcceptedCallsAnswerTheirValues) {
  // The limit cuts "hello" after four characters, and the answer keeps its JSON quotes.
  const auto snippet = call("read_text_snippet", {{"path", text_.string()}, {"maxChars", 4}});
  ASSERT_TRUE(snippet.has_value());
  EXPECT_TRUE(snippet->ok);
  EXPECT_EQ(snippet->json, "\"hell\"");

  // An extra key is ignored, whatever its type.
  const auto extra =
      call("read_text_snippet", {{"maxChars", 0}, {"path", text_.string()}, {"phase", {1, 2}}});
  ASSERT_TRUE(extra.has_value());
  EXPECT_EQ(extra->json, "\"\"");

  // An error from a command's body travels in the same form as a decoding error, which is why the
  // expected prefix opens with an escaped quote.
  const auto failed = call("read_text_snippet", {{"path", "/nonexistent/t.txt"}, {"maxChars", 4}});
  ASSERT_TRUE(failed.has_value());
  EXPECT_FALSE(failed->ok);
  EXPECT_EQ(failed->json.rfind("\"Could not read the recovered text: ", 0), 0u);

  const auto none = call("make_thumbnails", {{"paths", json::array()}, {"maxEdge", 240}});
  ASSERT_TRUE(none.has_value());
  EXPECT_EQ(none->json, "[]");

  // The fixture has created this folder, so the refusal is about which folder it is and not about
  // a missing path.
  const auto refused =
      call("reveal_in_folder", {{"path", folder_.working().string()}, {"phase", "x"}});
  ASSERT_TRUE(refused.has_value());
  EXPECT_FALSE(refused->ok);
  EXPECT_EQ(
      json::parse(refused->json),
      "That's an internal preview area, not an export folder — there's nothing to open there.");
}

TEST_F(Invoke, ExportDirLeftOutIsLikeNull) {
  const fs::path input = folder_.outside() / "in.qxd";
  write_file(input, "abc");
  std::vector<std::string> answers;
  for (const json& args :
       {json{{"inputPath", input.string()}, {"phase", "preview"}},
        json{{"inputPath", input.string()}, {"exportDir", nullptr}, {"phase", "preview"}}}) {
    const auto reply = call("run_delvik", args);
    ASSERT_TRUE(reply.has_value());
    ASSERT_TRUE(reply->ok) << reply->json;
    answers.push_back(reply->json);
  }
  EXPECT_EQ(answers[0], answers[1]);
  EXPECT_EQ(json::parse(answers[0])["exportDir"], "");
  // The second call has the same meaning as the first but still runs the engine again.
  EXPECT_EQ(engine_runs_, 2);

  // Discarding removes the working folder itself, along with the exports folder and text file that
  // the fixture put there. A command with no value to give answers null.
  const auto discarded = call("discard_preview_staging", json::object());
  ASSERT_TRUE(discarded.has_value());
  EXPECT_EQ(discarded->json, "null");
  EXPECT_FALSE(fs::exists(folder_.working()));
}

TEST_F(Invoke, CommandsRunAtTheSameTimeOnWorkerThreads) {
  // Each answer waits until all three calls are answering at once, which
  // only happens when three workers run them side by side.
  constexpr int kCalls = 3;
  std::mutex mutex;
  std::condition_variable all_in;
  int answering = 0;
  std::set<std::thread::id> threads;
  std::vector<std::future<bool>> met;
  for (int i = 0; i < kCalls; ++i) {
    auto done = std::make_shared<std::promise<bool>>();
    met.push_back(done->get_future());
    // Goes to the handler directly because call() would wait for the first answer, which is held
    // back until all three calls have started answering.
    ASSERT_TRUE(handler_.handle(
        {"read_text_snippet", {{"path", text_.string()}, {"maxChars", 5}}, [&, done](Reply r) {
           bool together = false;
           {
             std::unique_lock lock(mutex);
             threads.insert(std::this_thread::get_id());
             ++answering;
             all_in.notify_all();
             // The count is checked under the lock before sleeping, so a callback that arrives
             // last does not wait for a notification already sent. With too few workers the wait
             // ends after 20 seconds with false, and the test fails instead of hanging.
             together = all_in.wait_for(lock, std::chrono::seconds(20),
                                        [&] { return answering == kCalls; });
           }
           // Only once the lock is released: the test, and its mutex, may end
           // as soon as the last answer is in.
           done->set_value(together && r.ok);
         }}));
  }
  // Each callback records its thread before it sets its promise, so once every future has been
  // read the set is complete and can be used without the lock.
  for (auto& f : met) EXPECT_TRUE(f.get());
  EXPECT_EQ(threads.size(), static_cast<std::size_t>(kCalls));
  // The calling thread must not be among them: handle may not run a command in place.
  EXPECT_EQ(threads.count(std::this_thread::get_id()), 0u);
}

}  // namespace
}  // namespace tarnvale_gui
