/*
 * Checks how arguments become a TDW_CommandLine: which ones end the run at once and with what
 * status, and which become document paths. Parse builds an argv around the given arguments and
 * hands back the result with both output texts, and the table tests run their rows through it. The
 * last two tests call ParseCommandLine and RunProgram directly, for an empty argv and for the
 * program's real output streams.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "framework/ApplicationStartup.h"

namespace {

struct Parsed {
  TDW_CommandLine commandLine;
  std::string out;
  std::string err;
};

// Puts the program name in front, so callers list only what a user would type after it. The argv
// pointers lead into the strings' own buffers, so the vector must not change once they are
// collected. The closing null is not counted in argc.
Parsed Parse(std::vector<std::string> arguments) {
  arguments.insert(arguments.begin(), "koltbeam");
  std::vector<char*> argv;
  for (std::string& argument : arguments) argv.push_back(argument.data());
  argv.push_back(nullptr);
  std::ostringstream out, err;
  Parsed parsed;
  parsed.commandLine = ParseCommandLine(static_cast<int>(arguments.size()), argv.data(), out, err);
  parsed.out = out.str();
  parsed.err = err.str();
  return parsed;
}

std::string WorkingFolder() { return std::filesystem::current_path().string(); }

struct EndingCase {
  std::vector<std::string> arguments;
  int status;
  const char* out;      // the whole standard output; null: the help, checked on its own below
  const char* errPart;  // a part of the error output; null: no error output
};

// The parser has to stop at the first ending argument: in {"-x", "--help"} the bad option gives
// status 2 and the help is not printed.
const EndingCase kEndingCases[] = {
    {{"--version"}, 0, "koltbeam " KOLT_PROJECT_VERSION "\n", nullptr},
    {{"-h"}, 0, nullptr, nullptr},
    {{"--help"}, 0, nullptr, nullptr},
    // The first option that ends the run wins; later arguments are not looked at.
    {{"a.vrun4", "--version", "--bogus"}, 0, "koltbeam " KOLT_PROJECT_VERSION "\n", nullptr},
    {{"--bogus"}, 2, "", "unknown option '--bogus'"},
    {{"-x", "--help"}, 2, "", "unknown option '-x'"},
    {{"--help=all"}, 2, "", "unknown option '--help=all'"},
    {{"-"}, 2, "", "unknown option '-'"},
};

}  // namespace

TEST(CommandLine, HelpVersionAndBadOptionsEndTheRunWithTheirStatus) {
  for (const EndingCase& c : kEndingCases) {
    SCOPED_TRACE(c.arguments.front());
    const Parsed parsed = Parse(c.arguments);
    EXPECT_TRUE(parsed.commandLine.exitNow);
    EXPECT_EQ(parsed.commandLine.exitStatus, c.status);
    // Also holds for the row that starts with a.vrun4: a document read before the ending option is
    // not handed on.
    EXPECT_TRUE(parsed.commandLine.documents.empty());
    if (c.out) {
      EXPECT_EQ(parsed.out, c.out);
    } else {
      EXPECT_EQ(parsed.out, Parse({"--help"}).out);
    }
    if (c.errPart) {
      EXPECT_NE(parsed.err.find(std::string("koltbeam: ") + c.errPart), std::string::npos) << parsed.err;
      EXPECT_NE(parsed.err.find("--help"), std::string::npos) << "the error points to the help";
    } else {
      EXPECT_EQ(parsed.err, "");
    }
  }
}

TEST(CommandLine, HelpShowsTheUsageAndBothOptions) {
  const std::string help = Parse({"--help"}).out;
  // rfind with position 0 can only match at the start, so the help must begin with the usage line.
  EXPECT_EQ(help.rfind("Usage: koltbeam [OPTION]... [FILE]...\n", 0), 0u) << help;
  EXPECT_NE(help.find("--help"), std::string::npos);
  EXPECT_NE(help.find("--version"), std::string::npos);
  EXPECT_EQ(Parse({"-h"}).out, help);
}

TEST(CommandLine, FileArgumentsAreKeptInOrderAsAbsolutePaths) {
  const std::string here = WorkingFolder();
  // Relative names get the current folder in front, and ".." is resolved: "/x/../y/c.vrun" becomes
  // "/y/c.vrun".
  const struct {
    std::vector<std::string> arguments;
    std::vector<std::string> documents;
  } cases[] = {
      {{}, {}},
      {{"/tmp/a.vrun4"}, {"/tmp/a.vrun4"}},
      {{"b.vrun3", "/x/../y/c.vrun"}, {here + "/b.vrun3", "/y/c.vrun"}},
      {{"sub/d e.vrun2"}, {here + "/sub/d e.vrun2"}},
      {{""}, {}},
      // After "--" everything is a document, even what looks like an option.
      {{"--", "--help", "-x"}, {here + "/--help", here + "/-x"}},
      {{"a.vrun4", "--", "--"}, {here + "/a.vrun4", here + "/--"}},
  };
  for (const auto& c : cases) {
    // The first row has no arguments, so front() would be undefined here and the whole list is
    // printed instead.
    SCOPED_TRACE(::testing::PrintToString(c.arguments));
    const Parsed parsed = Parse(c.arguments);
    EXPECT_FALSE(parsed.commandLine.exitNow);
    EXPECT_EQ(parsed.commandLine.exitStatus, 0);
    EXPECT_EQ(parsed.commandLine.documents, c.documents);
    EXPECT_EQ(parsed.out, "");
    EXPECT_EQ(parsed.err, "");
  }
}

TEST(CommandLine, NoArgumentsAtAllStartsWithNoDocuments) {
  std::ostringstream out, err;
  // With argc 0 and a null argv there is not even a program name to skip, so argv must not be
  // read.
  EXPECT_FALSE(ParseCommandLine(0, nullptr, out, err).exitNow);
  char name[] = "koltbeam";
  char* argv[] = {name, nullptr};
  const TDW_CommandLine commandLine = ParseCommandLine(1, argv, out, err);
  EXPECT_FALSE(commandLine.exitNow);
  EXPECT_TRUE(commandLine.documents.empty());
  EXPECT_EQ(out.str() + err.str(), "");
}

TEST(CommandLine, AnEndingOptionReturnsBeforeAnythingStarts) {
  // RunProgram returns the status without making the Qt application (and so any window).
  const bool applicationBefore = QCoreApplication::instance() != nullptr;
  char name[] = "koltbeam";
  char version[] = "--version";
  char bogus[] = "--bogus";
  char* versionArgv[] = {name, version, nullptr};
  char* bogusArgv[] = {name, bogus, nullptr};
  // RunProgram takes no streams, so its output is caught at the process's own stdout and stderr.
  testing::internal::CaptureStdout();
  EXPECT_EQ(RunProgram(2, versionArgv), 0);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "koltbeam " KOLT_PROJECT_VERSION "\n");
  testing::internal::CaptureStderr();
  EXPECT_EQ(RunProgram(2, bogusArgv), 2);
  EXPECT_NE(testing::internal::GetCapturedStderr().find("'--bogus'"), std::string::npos);
  EXPECT_TRUE(GetStartupDocuments().empty());
  // Another test in the same process may already have made an application; the check means
  // something only if there was none before.
  if (!applicationBefore) {
    EXPECT_EQ(QCoreApplication::instance(), nullptr);
  }
}
