/*
 * Runs TDW_LogFile against real files in temporary folders and reads them back to check how a log
 * is started, extended, renamed and copied. A log gets its path through SetFile or Open; Write
 * then puts out its own line behind any text that Append left pending. A dated name shows after
 * the next Write, a kept copy when the log is closed, given another file or destroyed. Each test
 * has its own folder, so the list from FileNames can be checked as the complete result. Stamps
 * depend on the clock, so IsDatedName checks only their form, while DatedPath is compared exactly
 * for a fixed time.
 */
#include <gtest/gtest.h>

#include <dirent.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "devices/transports/TDW_LogFile.h"
#include "tests/support/TempDir.h"

namespace {

using kolt::test::ReadFileBytes;
using kolt::test::TempDir;
using kolt::test::WriteFileBytes;

// Skips names that begin with a dot, which covers the "." and ".." entries. A folder that cannot
// be opened gives an empty list. The order is whatever readdir yields, so callers sort before they
// rely on positions.
std::vector<std::string> FileNames(const std::string& folder) {
  std::vector<std::string> names;
  if (DIR* dir = opendir(folder.c_str())) {
    while (dirent* entry = readdir(dir))
      if (entry->d_name[0] != '.') names.emplace_back(entry->d_name);
    closedir(dir);
  }
  return names;
}

// prefix, six dash-separated numbers (the year of four digits), suffix
bool IsDatedName(const std::string& name, const std::string& prefix, const std::string& suffix) {
  // The length check comes first: it keeps prefix and suffix from overlapping and leaves at least
  // one character for the stamp, which back() needs below. "KOLTLog_.txt" has 12 characters,
  // exactly 8 + 4, and is refused.
  if (name.size() <= prefix.size() + suffix.size() || name.compare(0, prefix.size(), prefix) != 0 ||
      name.compare(name.size() - suffix.size(), suffix.size(), suffix) != 0)
    return false;
  const std::string stamp = name.substr(prefix.size(), name.size() - prefix.size() - suffix.size());
  // Five dashes separate six numbers, the first dash at index 4 gives a four-digit year, and a
  // double or trailing dash would mean an empty number. So 2026-12-4-9-5-7 passes and
  // 2026-12-4-9-5- does not.
  if (std::count(stamp.begin(), stamp.end(), '-') != 5 || stamp.find('-') != 4 || stamp.find("--") != std::string::npos ||
      stamp.back() == '-')
    return false;
  // Checks characters only; a month of 13 would pass.
  return std::all_of(stamp.begin(), stamp.end(), [](char c) { return c == '-' || (c >= '0' && c <= '9'); });
}

TEST(LogFile, FreshStartEmptiesAnEarlierRunOnceThenAppends) {
  TempDir dir;
  const std::string path = dir.File("KOLT_QEL.txt");
  ASSERT_TRUE(WriteFileBytes(path, "earlier run\n"));
  TDW_LogFile log;
  EXPECT_TRUE(log.SetFile(CDW_FilePath(path.c_str())));
  log.Write("first %d", 1);
  log.Write("second");
  // The earlier text is gone but the first line survived the second Write, so the file is emptied
  // once and not at each message.
  EXPECT_EQ(ReadFileBytes(path), "first 1\nsecond\n");
}

TEST(LogFile, OpenCreatesOnlyWhenAskedAndDropsMessagesWithoutAFile) {
  TempDir dir;
  const std::string missing = dir.File("missing.txt");
  TDW_LogFile log;
  log.Write("no path yet");
  // A missing file is not an error when creation was not asked for: Open answers true and leaves
  // the folder empty.
  EXPECT_TRUE(log.Open(CDW_FilePath(missing.c_str()), false));
  log.Append("kept");
  // With no file to go to, this message is lost for good, while the appended text before it stays
  // pending.
  log.Write("dropped");
  EXPECT_TRUE(FileNames(dir.path()).empty());
  EXPECT_EQ(log.GetPending(), "kept\n");  // the pending text waits for a file

  const std::string kept = dir.File("kept.txt");
  ASSERT_TRUE(WriteFileBytes(kept, "old\n"));
  EXPECT_TRUE(log.Open(CDW_FilePath(kept.c_str()), false));
  log.Write("new");
  // Opening without the create flag keeps the old content. The pending line then goes out ahead of
  // the new message, and neither of the two dropped messages turns up.
  EXPECT_EQ(ReadFileBytes(kept), "old\nkept\nnew\n");

  EXPECT_TRUE(log.Open(CDW_FilePath(kept.c_str()), true));
  // Opening with true empties an existing file at once, before anything is written.
  EXPECT_EQ(ReadFileBytes(kept), "");
  log.Append("a %s", "one");
  log.Append("b");
  log.Write("%s", "message");
  EXPECT_EQ(ReadFileBytes(kept), "a one\nb\nmessage\n");

  // The file is created but not its folders, so a path through a missing folder fails.
  EXPECT_FALSE(log.Open(CDW_FilePath(dir.File("no/such/folder.txt").c_str()), true));
}

TEST(LogFile, DatedNameMovesTheExistingLogOnce) {
  TempDir dir;
  const std::string path = dir.File("KOLTLog.txt");
  ASSERT_TRUE(WriteFileBytes(path, "before\n"));
  TDW_LogFile log;
  ASSERT_TRUE(log.Open(CDW_FilePath(path.c_str()), false));
  log.RequestDatedName();
  log.Write("after");
  const std::vector<std::string> names = FileNames(dir.path());
  // A single name means that the old log was moved and not copied; its text comes along, and
  // GetFilePath follows the new name.
  ASSERT_EQ(names.size(), 1u);
  EXPECT_TRUE(IsDatedName(names[0], "KOLTLog_", ".txt")) << names[0];
  EXPECT_EQ(log.GetFilePath(), dir.File(names[0]));
  EXPECT_EQ(ReadFileBytes(log.GetFilePath()), "before\nafter\n");

  // Already dated: a second request changes nothing.
  log.RequestDatedName();
  log.Write("again");
  EXPECT_EQ(FileNames(dir.path()).size(), 1u);
  EXPECT_EQ(ReadFileBytes(log.GetFilePath()), "before\nafter\nagain\n");
}

TEST(LogFile, DatedNameWithoutAnEarlierLogCreatesTheDatedFile) {
  TempDir dir;
  TDW_LogFile log;
  log.SetFile(CDW_FilePath(dir.File("drv.log").c_str()));
  log.RequestDatedName();
  log.Write("line");
  const std::vector<std::string> names = FileNames(dir.path());
  // The undated drv.log must not be left beside the dated file.
  ASSERT_EQ(names.size(), 1u);
  EXPECT_EQ(names[0].rfind("drv_", 0), 0u);
  EXPECT_EQ(ReadFileBytes(log.GetFilePath()), "line\n");
}

TEST(LogFile, DatedPathPutsTheStampBeforeTheExtension) {
  // Only a dot in the last path component starts an extension: the one in "/d.x/log" does not
  // count, and in "a.b.txt" the last one does. Numbers are not padded with zeros, so 9:05:07
  // becomes 9-5-7.
  struct Case {
    const char* path;
    const char* dated;
  } cases[] = {
      {"/d/KOLTLog.txt", "/d/KOLTLog_2026-12-4-9-5-7.txt"},
      {"/d/log", "/d/log_2026-12-4-9-5-7"},
      {"/d.x/log", "/d.x/log_2026-12-4-9-5-7"},
      {"/d/a.b.txt", "/d/a.b_2026-12-4-9-5-7.txt"},
  };
  for (const Case& c : cases) EXPECT_EQ(TDW_LogFile::DatedPath(c.path, 2026, 12, 4, 9, 5, 7), c.dated);
}

TEST(LogFile, ElapsedTimeIsWrittenInSecondsFollowedByAnEmptyLine) {
  TempDir dir;
  const std::string path = dir.File("timing.txt");
  TDW_LogFile log;
  ASSERT_TRUE(log.Open(CDW_FilePath(path.c_str()), true));
  log.StartTiming();
  log.LogElapsed(true);
  const std::string text = ReadFileBytes(path);
  // Six decimals, then the format's own line break and the one Write adds.
  const std::size_t dot = text.find('.');
  ASSERT_NE(dot, std::string::npos) << text;
  // Skips the dot and six decimals: in "0.000012 sec" the dot is at index 1, so the text compared
  // starts at index 8, the space.
  EXPECT_EQ(text.substr(dot + 7), " sec\n\n");
  EXPECT_LT(std::strtod(text.c_str(), nullptr), 1.0);
}

TEST(LogFile, KeepOnCloseSavesOneDatedCopyWhenClosed) {
  TempDir dir;
  const std::string path = dir.File("KOLT_QEL.txt");
  {
    TDW_LogFile log;
    ASSERT_TRUE(log.Open(CDW_FilePath(path.c_str()), true));
    log.Write("line one");
    log.Close();  // nothing asked for: no copy
    EXPECT_EQ(FileNames(dir.path()).size(), 1u);
    log.KeepOnClose();
    // Asking twice must still give only one copy.
    log.KeepOnClose();
    // Close does not forget the path: this line lands behind "line one" in the same file.
    log.Write("line two");
    log.Close();
    std::vector<std::string> names = FileNames(dir.path());
    ASSERT_EQ(names.size(), 2u);
    // Sorting puts the log ahead of its copy because '.' comes before '_' in ASCII.
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names[0], "KOLT_QEL.txt");
    EXPECT_TRUE(IsDatedName(names[1], "KOLT_QEL_", ".txt")) << names[1];
    EXPECT_EQ(ReadFileBytes(dir.File(names[1])), "line one\nline two\n");
    EXPECT_EQ(ReadFileBytes(path), "line one\nline two\n");  // the log itself stays

    // One copy per log: a later mark is ignored, also at destruction.
    log.KeepOnClose();
    EXPECT_FALSE(log.IsKeptOnClose());
  }
  EXPECT_EQ(FileNames(dir.path()).size(), 2u);
}

TEST(LogFile, KeepOnCloseSavesAtDestructionOrWhenTheFileChanges) {
  TempDir dir;
  const std::string first = dir.File("first.log");
  const std::string second = dir.File("second.log");
  {
    TDW_LogFile log;
    log.SetFile(CDW_FilePath(first.c_str()));
    log.Write("a");
    log.KeepOnClose();
    log.SetFile(CDW_FilePath(second.c_str()));  // closes the first log
    // The first log and its dated copy; second.log does not exist until something is written to
    // it.
    EXPECT_EQ(FileNames(dir.path()).size(), 2u);
    log.Write("b");
    log.KeepOnClose();  // a new log may be kept again
  }
  std::vector<std::string> names = FileNames(dir.path());
  std::sort(names.begin(), names.end());
  // Sorted, each log is followed by its copy, so the dated names are at positions 1 and 3. The
  // second copy was made by the destructor at the end of the block.
  ASSERT_EQ(names.size(), 4u);
  EXPECT_TRUE(IsDatedName(names[1], "first_", ".log")) << names[1];
  EXPECT_TRUE(IsDatedName(names[3], "second_", ".log")) << names[3];

  // A log that never reached its file has nothing to keep.
  TempDir empty;
  {
    TDW_LogFile log;
    log.SetFile(CDW_FilePath(empty.File("never.log").c_str()));
    log.KeepOnClose();
  }
  EXPECT_TRUE(FileNames(empty.path()).empty());
}

}  // namespace
