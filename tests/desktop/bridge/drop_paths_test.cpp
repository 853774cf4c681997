/*
 * Checks the two halves of file dropping with plain data and no window: turning a text/uri-list
 * into local paths, and building the JSON that tells the page about a drag.
 */
#include "desktop/bridge/drop_paths.h"

#include <gtest/gtest.h>

#include "desktop/bridge/drop_paths.h"  // twice: the include guard holds

namespace tarnvale_gui {
namespace {

TEST(DropPaths, LocalFileUrisOfAUriList) {
  struct Case {
    const char* list;
    std::vector<std::string> paths;
  };
  // Lines may end in CRLF, in LF or not at all, and comments and blank lines are skipped. Escapes
  // are decoded once, so 100%25 becomes 100%. Other schemes, other hosts and relative URIs drop
  // out without an error.
  const Case cases[] = {
      {"file:///home/a/doc.qxd\r\n", {"/home/a/doc.qxd"}},
      {"file:///home/a/doc.qxd", {"/home/a/doc.qxd"}},  // no line end
      {"file:///a/My%20Doc.qxd\r\nfile://localhost/b/c.qxt\r\n", {"/a/My Doc.qxd", "/b/c.qxt"}},
      {"# comment\r\nfile:///x\r\n\r\n", {"/x"}},
      {"file:///caf%C3%A9.qxd\n", {"/caf\xC3\xA9.qxd"}},
      {"file:///100%25.qxd\n", {"/100%.qxd"}},
      {"http://host/x.qxd\r\nfile://otherhost/x.qxd\r\nfile:relative\r\n", {}},
      {"file:///bad%00name\r\n", {}},  // a NUL cannot name a file
      {"", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.list);
    EXPECT_EQ(paths_from_uri_list(c.list), c.paths);
  }
}

TEST(DropPaths, NotificationPayloads) {
  const std::vector<std::string> paths = {"/a/b.qxd", "/c \"d\".qxt"};
  EXPECT_EQ(
      drag_drop_payload(DragKind::kEnter, paths, 10, 20.5),
      R"({"type":"enter","paths":["/a/b.qxd","/c \"d\".qxt"],"position":{"x":10.0,"y":20.5}})");
  // Paths are passed here too, but only enter and drop report them; leave carries no position
  // either.
  EXPECT_EQ(drag_drop_payload(DragKind::kOver, paths, 1, 2),
            R"({"type":"over","position":{"x":1.0,"y":2.0}})");
  EXPECT_EQ(drag_drop_payload(DragKind::kDrop, {}, 0, 0),
            R"({"type":"drop","paths":[],"position":{"x":0.0,"y":0.0}})");
  EXPECT_EQ(drag_drop_payload(DragKind::kLeave, paths, 5, 5), R"({"type":"leave"})");
}

}  // namespace
}  // namespace tarnvale_gui
