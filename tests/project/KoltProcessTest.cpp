// The program table and the running programs found by name.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <climits>
#include <map>
#include <set>
#include <string>

#include "project/CDW_KoltProcess.h"
#include "tests/support/StandInProgram.h"
#include "tests/support/TempDir.h"

namespace {

// All 32 bits set enables every code at once. Clearing one bit from it, as in kEveryProgram & ~2u,
// leaves every code enabled but that one.
constexpr std::uint32_t kEveryProgram = 0xFFFFFFFFu;

// Pid and program must match in the same entry, so a process listed under another code does not
// count. Entries are dereferenced unchecked, which means the list may hold no null pointers.
bool Holds(const CDW_KoltProcessList& list, std::int32_t pid, std::int32_t program) {
  return std::any_of(list.begin(), list.end(),
                     [&](const auto& entry) { return entry->pid == pid && entry->program == program; });
}

}  // namespace

// Seventeen names share sixteen codes because code 5 has two names, koltcut and koltcutter; the
// other codes have one each.
TEST(KoltProcess, TableHoldsSeventeenNamesForCodesTwoToSeventeen) {
  std::map<std::int32_t, int> namesPerCode;
  std::set<std::string> names;
  for (const TDW_KoltProgramEntry& entry : KoltProgramTable()) {
    ++namesPerCode[entry.code];
    EXPECT_TRUE(names.insert(entry.name).second) << entry.name << " is listed twice";
  }
  EXPECT_EQ(names.size(), 17u);
  // operator[] adds a zero count for a code the table lacks, so a missing code fails here. It also
  // means codes 2 to 17 are all in the map afterwards, and the size check below can then only fail
  // on a code outside that range.
  for (std::int32_t code = 2; code <= 17; ++code) EXPECT_EQ(namesPerCode[code], code == 5 ? 2 : 1) << code;
  EXPECT_EQ(namesPerCode.size(), 16u);
  EXPECT_EQ(MatchProgramName("koltbeam", kEveryProgram), kKoltProgramThisEdition);
}

TEST(KoltProcess, NamesMatchExactlyAndOnlyWhenTheirCodeIsEnabled) {
  // A code's flag is the bit numbered one below it: 2 is bit 1 for code 2, 16 is bit 4 for code 5,
  // 512 is bit 9 for code 10 and 0x10000 is bit 16 for code 17. Code 0 in the last column stands
  // for no match.
  const struct {
    const char* name;
    std::uint32_t flags;
    std::int32_t code;
  } cases[] = {
      {"kolt2", 2, 2},
      {"kolt2", kEveryProgram, 2},
      {"koltbeam", 512, 10},
      {"kolthelper", 0x10000, 17},
      {"koltcut", 16, 5},
      {"koltcutter", 16, 5},
      {"kolt2", 0, 0},                    // nothing enabled
      {"kolt2", 1, 0},                    // bit 0 enables no code
      {"kolt2", kEveryProgram & ~2u, 0},  // every code but its own
      {"koltbeam", 2, 0},
      {"Kolt2", kEveryProgram, 0},  // letter case counts
      {"KOLTBEAM", kEveryProgram, 0},
      {"kolt2 ", kEveryProgram, 0},
      {"kolt", kEveryProgram, 0},
      {"", kEveryProgram, 0},
      {"test_project", kEveryProgram, 0},
  };
  for (const auto& c : cases)
    EXPECT_EQ(MatchProgramName(c.name, c.flags), c.code) << "'" << c.name << "' flags " << c.flags;
  // Ties KoltProgramFlag to the matching: each name must be found with its own code's flag alone,
  // and not with no flags.
  for (const TDW_KoltProgramEntry& entry : KoltProgramTable()) {
    EXPECT_EQ(MatchProgramName(entry.name, 0), 0) << entry.name;
    EXPECT_EQ(MatchProgramName(entry.name, KoltProgramFlag(entry.code)), entry.code) << entry.name;
  }
}

TEST(KoltProcess, OwnProcessIdIsThePosixOne) { EXPECT_EQ(GetCurrentProcessId(), static_cast<std::int32_t>(getpid())); }

TEST(KoltProcess, ProcessesMatchByTheirExecutable) {
  kolt::test::TempDir folder;
  kolt::test::ProgramNameTurn turn;
  ASSERT_TRUE(turn.held());
  kolt::test::StandInProgram cutter(folder.path(), "koltcutter");
  ASSERT_TRUE(cutter.running());

  EXPECT_EQ(MatchProcess(cutter.pid(), kEveryProgram), 5);
  EXPECT_EQ(MatchProcess(cutter.pid(), 16), 5);
  EXPECT_EQ(MatchProcess(cutter.pid(), kEveryProgram & ~16u), 0);
  // The test program itself is none of the table's programs.
  EXPECT_EQ(MatchProcess(GetCurrentProcessId(), kEveryProgram), 0);
  // Ids without a process behind them answer 0, the same as a process that is not in the table.
  for (std::int32_t nobody : {0, -1, INT32_MAX}) EXPECT_EQ(MatchProcess(nobody, kEveryProgram), 0) << nobody;
}

TEST(KoltProcess, FindProgramsAppendsEveryMatchAndClearEmpties) {
  kolt::test::TempDir folder;
  kolt::test::ProgramNameTurn turn;
  ASSERT_TRUE(turn.held());
  kolt::test::StandInProgram print(folder.path(), "koltprint");
  kolt::test::StandInProgram fonts(folder.path(), "koltfonts");
  // Not a table name, though a copy of the same program.
  kolt::test::StandInProgram other(folder.path(), "koltprinter");
  ASSERT_TRUE(print.running() && fonts.running() && other.running());

  CDW_KoltProcessList list;
  // Code 3 is not among the flags asked for below, so this entry can only remain in front if
  // FindPrograms appends without clearing first.
  list.push_back(std::make_unique<CDW_KoltProcess>(1, 3));  // an entry from an earlier call stays
  EXPECT_TRUE(FindPrograms(list, KoltProgramFlag(12) | KoltProgramFlag(13)));
  ASSERT_FALSE(list.empty());
  EXPECT_EQ(list.front()->pid, 1);
  // Membership is checked instead of an exact list, so another matching program running on the
  // machine does not fail the test.
  EXPECT_TRUE(Holds(list, print.pid(), 12));
  EXPECT_TRUE(Holds(list, fonts.pid(), 13));
  EXPECT_FALSE(std::any_of(list.begin(), list.end(), [&](const auto& e) { return e->pid == other.pid(); }));
  // In the order of the walk, which is by id.
  EXPECT_TRUE(std::is_sorted(list.begin() + 1, list.end(), [](const auto& a, const auto& b) { return a->pid < b->pid; }));

  CDW_KoltProcessList onlyFonts;
  EXPECT_TRUE(FindPrograms(onlyFonts, KoltProgramFlag(13)));
  EXPECT_FALSE(Holds(onlyFonts, print.pid(), 12));
  EXPECT_TRUE(Holds(onlyFonts, fonts.pid(), 13));

  ClearProcessList(list);
  EXPECT_TRUE(list.empty());
  CDW_KoltProcessList none;
  // True only says that the walk succeeded, not that something was found; callers have to look at
  // the list.
  EXPECT_TRUE(FindPrograms(none, 0));
  EXPECT_TRUE(none.empty());
}

TEST(KoltProcess, NoVersionTwoRunningGivesAnEmptyList) {
  kolt::test::ProgramNameTurn turn;
  ASSERT_TRUE(turn.held());
  CDW_KoltProcessList list;
  EXPECT_TRUE(FindPrograms(list, KoltProgramFlag(kKoltProgramVersion2)));
  EXPECT_TRUE(list.empty());
}
