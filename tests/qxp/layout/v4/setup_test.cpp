// The 4.x setup sequence: the records stepped over, the records they
// announce, and the tables read on the way.

#include "qxp/layout/v4/setup.h"

#include <gtest/gtest.h>

#include "qxp/layout/v4/doc_v4_expected.h"
#include "qxp/layout/v4/setup.h"
#include "support/bytes.h"
#include "support/doc_v4.h"
#include "support/sample_doc_v4.h"

namespace tarnvale::qxp::layout {
namespace {

using tvtest::Bytes;
using tvtest::ByteVec;

// A record of `entries` 244-byte entries plus `slack` bytes; the entries
// listed in `owners` get a non-zero word at offset 90 (only its byte `at`).
ByteVec owner_table(bool big, std::size_t entries, std::size_t slack,
                    std::vector<std::size_t> owners, std::size_t at = 90) {
  // The 0x11 filler would make every entry an owner, so the word at offset 90 is cleared in each
  // entry before the owners are marked. The slack keeps its filler: with 2 entries and 12 spare
  // bytes the body is 2 * 244 + 12 = 500 bytes, and the tail must not count as a third entry.
  ByteVec body(entries * 244 + slack, 0x11);
  for (std::size_t e = 0; e < entries; ++e) body[e * 244 + 90] = body[e * 244 + 91] = 0;
  // Only one byte of the word is set, so a reader that looks at just the other half misses the
  // owner.
  for (std::size_t e : owners) body[e * 244 + at] = 1;
  return Bytes(big).record(body).take();
}

// The bodies are 1, 2, 3 and so on up to n bytes long, so skipping has to follow each record's own
// length; a fixed stride would end up in the wrong place.
ByteVec records(bool big, std::size_t n) {
  Bytes b(big);
  for (std::size_t i = 0; i < n; ++i) b.record(ByteVec(i + 1, 0x22));
  return b.take();
}

TEST(SetupV4, OwnerEntriesAnnounceRecords) {
  struct Case {
    const char* name;
    bool big;
    ByteVec table;
    std::size_t announced;  // records written behind the table
    bool ok;
  };
  const Case cases[] = {
      {"L = 500: two entries, both owners", true, owner_table(true, 2, 12, {0, 1}), 2, true},
      {"one owner by its low byte", true, owner_table(true, 2, 0, {1}, 91), 1, true},
      {"one owner by its high byte", false, owner_table(false, 3, 0, {2}, 90), 1, true},
      {"L = 243: no entry", true, owner_table(true, 0, 243, {}), 0, true},
      {"announced record missing", true, owner_table(true, 2, 0, {0, 1}), 1, false},
      {"4097 owners", true,
       owner_table(true, 4097, 0,
                   [] {
                     // Every entry is an owner and all 4097 records really follow, so nothing but
                     // the number of owners can make this case fail.
                     std::vector<std::size_t> v(4097);
                     for (std::size_t i = 0; i < v.size(); ++i) v[i] = i;
                     return v;
                   }()),
       4097, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const bool big = c.big;
    ByteVec bytes = c.table;
    const ByteVec behind = records(big, c.announced);
    bytes.insert(bytes.end(), behind.begin(), behind.end());
    const std::size_t end = bytes.size();
    bytes.insert(bytes.end(), 3, 0xEE);  // too short to pass for one more record
    Cur cur(bytes, big);
    ASSERT_EQ(skip_owner_entries(cur), c.ok);
    if (c.ok) {
      // The position is only checked after success; where it stands after a failure is not laid
      // down here.
      EXPECT_EQ(cur.pos(), end);
    }
  }
}

TEST(SetupV4, TemplateCountAnnouncesRecords) {
  // The count and the number of records written are separate, so the two can disagree. The second
  // word, 0xFFFFFFFF, gives an absurd count if it is read in place of the first.
  auto templates = [](std::uint32_t count, std::size_t written) {
    Bytes b(false);
    b.record(Bytes(false).u32(count).u32(0xFFFFFFFF).take());
    b.raw(records(false, written));
    return b.take();
  };
  struct Case {
    const char* name;
    ByteVec bytes;
    bool ok;
  };
  const Case cases[] = {
      {"none", templates(0, 0), true},
      {"three", templates(3, 3), true},
      {"4096, the limit", templates(4096, 4096), true},
      {"4097", templates(4097, 4097), false},
      {"one missing", templates(3, 2), false},
      {"body of 3 bytes", Bytes(false).record({0, 0, 0}).take(), false},
      {"record past the stream", Bytes(false).u32(9).u32(0).take(), false},
  };
  // The last two cases fail before any template is counted: a 3-byte body cannot hold the 4-byte
  // count, and a record that claims 9 bytes has only 4 behind its length.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Cur cur(c.bytes, false);
    ASSERT_EQ(skip_templates(cur), c.ok);
    if (c.ok) {
      EXPECT_EQ(cur.remaining(), 0u);
    }
  }
}

TEST(SetupV4, ReadsTheSequenceAndStopsAtTheFirstPage) {
  for (bool big : {true, false}) {
    SCOPED_TRACE(big ? "MM" : "II");
    const tvtest::DocModelV4 m = tvtest::sample_doc_v4(big);
    ByteVec bytes = tvtest::setup_records_v4(big, m.setup);
    const std::size_t end = bytes.size();
    // These bytes take the place of the first page. The reader has to leave them alone, because
    // the page walk goes on from where the setup ends.
    bytes.insert(bytes.end(), 40, 0xEE);
    Cur cur(bytes, big);
    const auto setup = read_setup_v4(cur);
    ASSERT_TRUE(setup);
    EXPECT_EQ(cur.pos(), end);
    // No pages are asked for, since only the fonts and colours of this document are used. The
    // formats are compared with the model's own entries further down.
    const LayoutDocument want = expect_v4::document(m, {}, {0, {}});
    EXPECT_EQ(setup->fonts, want.fonts);
    EXPECT_EQ(setup->colours, want.colours);
    ASSERT_EQ(setup->char_formats.size(), m.setup.char_formats.size());
    for (std::size_t i = 0; i < m.setup.char_formats.size(); ++i) {
      EXPECT_EQ(setup->char_formats[i], expect_v4::char_format(m.setup.char_formats[i]));
    }
    ASSERT_EQ(setup->para_formats.size(), m.setup.para_formats.size());
    for (std::size_t i = 0; i < m.setup.para_formats.size(); ++i) {
      EXPECT_EQ(setup->para_formats[i], expect_v4::para_format(m.setup.para_formats[i]));
    }
  }
}

TEST(SetupV4, EveryCutShortSequenceFails) {
  const tvtest::DocModelV4 m = tvtest::sample_doc_v4(false);
  const ByteVec bytes = tvtest::setup_records_v4(false, m.setup);
  // Even the sequence that lacks only its last byte must fail, so a caller never gets setup tables
  // that are partly filled.
  for (std::size_t len = 0; len < bytes.size(); ++len) {
    Cur cur(std::span<const std::uint8_t>(bytes).first(len), false);
    ASSERT_FALSE(read_setup_v4(cur)) << "length " << len;
  }
}

}  // namespace
}  // namespace tarnvale::qxp::layout
