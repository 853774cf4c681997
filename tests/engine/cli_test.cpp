/*
 * Checks the command-line parser with two tables: argument lists it must refuse, each with the
 * exact message, and lists it must accept, each with the resulting Cli. Both tests pass their rows
 * to parse_args_from under a trace holding the row's name, so a failure tells which case broke.
 */
#include "engine/cli.h"

#include <gtest/gtest.h>

#include "engine/cli.h"  // twice: the include guard holds

namespace tarnvale {
namespace {

using Args = std::vector<std::string>;

TEST(ParseArgsFrom, Errors) {
  struct Case {
    const char* name;
    Args args;
    const char* error;
  };
  // An option takes the next argument as its value, even one that looks like an option. So
  // {"--input", "--report"} gives an input named "--report", and --report itself is missing.
  // --export-dir is missing there too, which fixes the order of complaints. Help text comes back
  // through the same error path.
  const Case cases[] = {
      {"nothing", {}, "missing --input"},
      {"no export folder", {"--input", "a", "--report", "r"}, "missing --export-dir"},
      {"no report", {"--input", "a", "--export-dir", "o"}, "missing --report"},
      {"option as a value", {"--input", "--report"}, "missing --report"},
      {"option as a value, then a bare word",
       {"--input", "--report", "r.json"},
       "unknown argument: r.json"},
      {"value missing at the end", {"--report", "r", "--input"}, "missing value for --input"},
      {"letter case", {"--Input", "a"}, "unknown argument: --Input"},
      {"joined value", {"--input=a"}, "unknown argument: --input=a"},
      {"short form", {"-i", "a"}, "unknown argument: -i"},
      {"bare path", {"file.qxd"}, "unknown argument: file.qxd"},
      {"empty argument", {""}, "unknown argument: "},
      {"help", {"-h"}, "Tarnvale recovery scaffold"},
      {"help in a full list",
       {"--input", "a", "--report", "r", "--export-dir", "o", "--help"},
       "Tarnvale recovery scaffold"},
      {"walk stops before help", {"-x", "-h"}, "unknown argument: -x"},
      {"help as a value is a value", {"--input", "--help"}, "missing --report"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto parsed = parse_args_from(c.args);
    // Stops the test here, because error() is read next and belongs to a refused list.
    ASSERT_FALSE(parsed.ok());
    EXPECT_EQ(parsed.error(), c.error);
  }
}

TEST(ParseArgsFrom, Accepted) {
  struct Case {
    const char* name;
    Args args;
    Cli cli;
  };
  // The Cli values hold input, report, export folder and the preview flag, in that order whatever
  // the order of the arguments.
  const Case cases[] = {
      {"in any order",
       {"--export-dir", "o", "--report", "r", "--input", "a"},
       {"a", "r", "o", false}},
      {"later value wins",
       {"--input", "a", "--input", "b", "--report", "r", "--export-dir", "o"},
       {"b", "r", "o", false}},
      {"repeated preview",
       {"--preview", "--input", "a", "--preview", "--report", "r", "--export-dir", "o"},
       {"a", "r", "o", true}},
      {"empty and dash values",
       {"--input", "", "--report", "-r", "--export-dir", "--preview"},
       {"", "-r", "--preview", false}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto parsed = parse_args_from(c.args);
    ASSERT_TRUE(parsed.ok()) << parsed.error();
    EXPECT_EQ(*parsed, c.cli);
  }
}

}  // namespace
}  // namespace tarnvale
