/*
 * Checks the preferences store against a real file in a private home folder. The usual path is
 * Open on a domain, some setters, Close to write the file, then Restart and a second Open, so that
 * values come from disk and not from the service's cache. Other tests read or spoil the file
 * directly through FilePath, to check its permissions, merge in foreign changes or make writing
 * fail. Errors show up as a false result together with a code from GetLastError.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <optional>
#include <unistd.h>
#include <vector>
#include <string>

#include "base/CDW_PreferencesStore.h"
#include "base/CDW_String.h"
#include "platform/Preferences.h"
#include "tests/support/PrivatePreferences.h"
#include "tests/support/TempDir.h"

namespace {

constexpr const char* kDomain = "com.tarnwelde.koltbeam";

// Preferences in a fresh folder; the service forgets what it had read.
class PreferencesStore : public kolt::test::PrivatePreferences {
 protected:
  // Must agree with kDomain, which supplies the file name; the folder lies inside the fixture's
  // own home.
  std::string FilePath() const { return home_.File("config/koltbeam/com.tarnwelde.koltbeam.prefs"); }
  // A later run of the program: nothing cached.
  void Restart() { kolt::platform::ResetPreferencesCache(); }
};

}  // namespace

TEST_F(PreferencesStore, EveryTypeSurvivesARestart) {
  // Zero, newline, space and percent would break a line-based text file unless they are escaped.
  const std::uint8_t bytes[] = {0, 1, 0xFF, '\n', ' ', '%'};
  {
    CDW_PreferencesStore store;
    ASSERT_TRUE(store.Open(kDomain, 1));
    EXPECT_TRUE(store.SetBool("flag", true));
    EXPECT_TRUE(store.SetInt("count", -42));
    // Above the largest signed 32-bit value, so the read below has to bring back the bit pattern.
    EXPECT_TRUE(store.SetUInt("pattern", 4000000000u));
    EXPECT_TRUE(store.SetDouble("ratio", 0.1));
    EXPECT_TRUE(store.SetString("name with space", "Plotter 100%\n\"quoted\" é 中"));
    EXPECT_TRUE(store.SetString("empty", ""));
    EXPECT_TRUE(store.SetData("blob", bytes, sizeof bytes));
    // A null pointer is accepted with length 0 and still creates an entry, unlike a missing key.
    EXPECT_TRUE(store.SetData("none", nullptr, 0));
    EXPECT_TRUE(store.Close());
  }
  struct stat info {};
  ASSERT_EQ(stat(FilePath().c_str(), &info), 0);
  // Only the owner may read or write the file.
  EXPECT_EQ(info.st_mode & 0777, 0600u);
  // Without this the reads below could be answered from memory and would prove nothing about the
  // file.
  Restart();

  CDW_PreferencesStore store;
  ASSERT_TRUE(store.Open(kDomain, 1));
  bool flag = false;
  EXPECT_TRUE(store.GetBool("flag", &flag));
  EXPECT_TRUE(flag);
  std::int32_t i = 0;
  EXPECT_TRUE(store.GetInt("count", &i));
  EXPECT_EQ(i, -42);
  // Reads the unsigned value as signed: 4000000000 - 4294967296 = -294967296.
  EXPECT_TRUE(store.GetInt32("pattern", &i));
  EXPECT_EQ(i, static_cast<std::int32_t>(4000000000u));
  EXPECT_LT(i, 0);
  double d = 0;
  EXPECT_TRUE(store.GetDouble("ratio", &d));
  // Compared without tolerance: the stored form must keep enough digits to restore the same
  // double.
  EXPECT_EQ(d, 0.1);  // exactly
  CDW_String s;
  EXPECT_TRUE(store.GetString("name with space", s));
  EXPECT_STREQ(s.GetText(), "Plotter 100%\n\"quoted\" é 中");
  EXPECT_TRUE(store.GetString("empty", s));
  EXPECT_STREQ(s.GetText(), "");
  std::int32_t length = -1;
  std::uint8_t* data = store.GetData("blob", &length);
  ASSERT_NE(data, nullptr);
  ASSERT_EQ(length, 6);
  EXPECT_EQ(std::memcmp(data, bytes, 6), 0);
  // GetData hands over an array that the caller must release, even when its length is 0.
  delete[] data;
  data = store.GetData("none", &length);
  // An empty entry gives a non-null pointer with length 0; null is what a missing key gives.
  ASSERT_NE(data, nullptr);
  EXPECT_EQ(length, 0);
  delete[] data;
  EXPECT_EQ(store.GetData("missing", &length), nullptr);
}

TEST_F(PreferencesStore, ScopeZeroFailsAndScopeOneOpens) {
  CDW_PreferencesStore store;
  EXPECT_FALSE(store.Open(kDomain, 0));
  EXPECT_FALSE(store.IsOpen());
  EXPECT_TRUE(store.Open(kDomain, 1));
  CDW_PreferencesStore current;
  EXPECT_TRUE(current.Open(nullptr, 1));  // this application's domain
  EXPECT_TRUE(current.SetInt("x", 1));
  std::int32_t x = 0;
  // Neither store has been closed at this point, so the value is shared before it reaches a file.
  EXPECT_TRUE(store.GetInt("x", &x));  // the same domain, seen through the service
  CDW_PreferencesStore bad;
  // 0xC3 opens a two-byte UTF-8 character that never follows, so the name is not valid text.
  EXPECT_FALSE(bad.Open("\xC3", 1));
  // The domain becomes part of a file name, so separators and parent steps must be refused.
  EXPECT_FALSE(bad.Open("../escape", 1));
  EXPECT_FALSE(bad.Open("a/b", 1));
}

TEST_F(PreferencesStore, CloseWritesOnlyAfterASet) {
  CDW_PreferencesStore store;
  ASSERT_TRUE(store.Open(kDomain, 1));
  bool b = false;
  store.GetBool("nothing", &b);
  // False here means there was nothing to write, and unlike a Close after a set it leaves the
  // store open.
  EXPECT_FALSE(store.Close());
  EXPECT_TRUE(store.IsOpen());  // still bound
  EXPECT_NE(access(FilePath().c_str(), F_OK), 0);
  EXPECT_TRUE(store.SetBool("b", true));
  EXPECT_NE(access(FilePath().c_str(), F_OK), 0);  // nothing before Close
  EXPECT_TRUE(store.Close());
  EXPECT_FALSE(store.IsOpen());
  EXPECT_EQ(access(FilePath().c_str(), F_OK), 0);
  EXPECT_FALSE(store.SetBool("closed", true));
}

TEST_F(PreferencesStore, WrongTypesCountAsMissing) {
  CDW_PreferencesStore store;
  ASSERT_TRUE(store.Open(kDomain, 1));
  store.SetString("text", "12");
  store.SetDouble("half", 2.5);
  store.SetInt("three", 3);
  store.SetBool("yes", true);
  std::int32_t i = 77;
  // Text that looks like a number is not converted, and the 2.5 below is not cut to 2.
  EXPECT_FALSE(store.GetInt("text", &i));
  EXPECT_FALSE(store.GetInt("half", &i));
  EXPECT_FALSE(store.GetInt("yes", &i));
  // A failed read leaves the caller's variable alone, so a default placed there beforehand
  // survives.
  EXPECT_EQ(i, 77);
  double d = 9;
  // The one conversion accepted here: an integer read as a double loses nothing.
  EXPECT_TRUE(store.GetDouble("three", &d));
  EXPECT_EQ(d, 3.0);
  d = 9;
  EXPECT_FALSE(store.GetDouble("text", &d));
  EXPECT_EQ(d, 9);
  bool b = false;
  EXPECT_FALSE(store.GetBool("three", &b));
  CDW_String s("keep");
  EXPECT_FALSE(store.GetString("three", s));
  EXPECT_STREQ(s.GetText(), "keep");
  std::int32_t length = 5;
  EXPECT_EQ(store.GetData("text", &length), nullptr);
  EXPECT_EQ(length, 5);
  EXPECT_TRUE(store.Has("text"));
  EXPECT_TRUE(store.Remove("text"));
  EXPECT_FALSE(store.Has("text"));
  EXPECT_FALSE(store.GetInt(nullptr, &i));
}

TEST_F(PreferencesStore, SettersRecordTheirErrorCodes) {
  CDW_PreferencesStore store;
  ASSERT_TRUE(store.Open(kDomain, 1));
  // The byte 0xFF cannot occur in UTF-8, so this key is rejected whatever the value.
  const char* badKey = "\xFF";
  // Pairs a failing call with the code it must leave. A bad key and a bad value differ for
  // strings, 604 against 605, while SetInt and SetUInt share 608.
  const std::pair<std::function<bool()>, std::int32_t> calls[] = {
      {[&] { return store.Remove(badKey); }, 602},        {[&] { return store.SetString(badKey, "x"); }, 604},
      {[&] { return store.SetString("k", "\xC3"); }, 605}, {[&] { return store.SetDouble(badKey, 1); }, 606},
      {[&] { return store.SetInt(badKey, 1); }, 608},     {[&] { return store.SetUInt(nullptr, 1); }, 608},
      {[&] { return store.SetBool(badKey, true); }, 610}, {[&] { return store.SetData(nullptr, "a", 1); }, 611},
  };
  for (const auto& [call, code] : calls) {
    EXPECT_FALSE(call());
    // Read straight after the call, since the next failure replaces the code.
    EXPECT_EQ(store.GetLastError(), code);
  }
  EXPECT_FALSE(store.Close());  // nothing was set
}

TEST_F(PreferencesStore, GetTextCutsAtCharacterBoundaries) {
  CDW_PreferencesStore store;
  ASSERT_TRUE(store.Open(kDomain, 1));
  // The sizes below include the closing zero. With 4 there is room for 3 bytes, but é would need
  // bytes 3 and 4, so the result stays "ab"; with 5 it fits. The last character ends at byte 7 and
  // needs size 8.
  store.SetString("t", "abé中");  // 1 + 1 + 2 + 3 bytes
  char buffer[16];
  EXPECT_FALSE(store.GetText("t", nullptr, 4));
  EXPECT_FALSE(store.GetText("t", buffer, 0));
  const struct {
    std::size_t size;
    const char* expected;
  } cases[] = {{1, ""}, {3, "ab"}, {4, "ab"}, {5, "abé"}, {7, "abé"}, {8, "abé中"}, {16, "abé中"}};
  for (const auto& c : cases) {
    // Shortened text still counts as success; the result does not tell the caller that something
    // was cut.
    ASSERT_TRUE(store.GetText("t", buffer, c.size));
    EXPECT_STREQ(buffer, c.expected) << c.size;
  }
}

TEST_F(PreferencesStore, ChangesOfAnotherInstanceSurviveOurWrite) {
  CDW_PreferencesStore store;
  ASSERT_TRUE(store.Open(kDomain, 1));
  ASSERT_TRUE(store.SetInt("ours", 1));
  ASSERT_TRUE(store.Close());
  // Another instance adds a key behind our back.
  std::string text = kolt::test::ReadFileBytes(FilePath());
  // A line holds a type letter, the key and the value, which is enough to add an integer by hand.
  ASSERT_TRUE(kolt::test::WriteFileBytes(FilePath(), text + "i theirs 2\n"));
  ASSERT_TRUE(store.Open(kDomain, 1));
  ASSERT_TRUE(store.SetInt("ours", 3));
  ASSERT_TRUE(store.Close());
  // Drops the cache, so that both values must really have ended up in the file.
  Restart();
  ASSERT_TRUE(store.Open(kDomain, 1));
  std::int32_t v = 0;
  EXPECT_TRUE(store.GetInt("theirs", &v));
  EXPECT_EQ(v, 2);
  EXPECT_TRUE(store.GetInt("ours", &v));
  EXPECT_EQ(v, 3);
}

TEST_F(PreferencesStore, AFailedSynchronizationReports603) {
  CDW_PreferencesStore store;
  ASSERT_TRUE(store.Open(kDomain, 1));
  store.SetString("k", "v");
  // Something that is not a preferences file is in the way.
  ASSERT_EQ(mkdir(home_.File("config").c_str(), 0700), 0);
  // mkdir makes one level at a time, hence the separate calls; the last one puts a folder where
  // the file belongs.
  ASSERT_EQ(mkdir(home_.File("config/koltbeam").c_str(), 0700), 0);
  ASSERT_EQ(mkdir(FilePath().c_str(), 0700), 0);
  EXPECT_FALSE(store.Close());
  EXPECT_EQ(store.GetLastError(), 603);
  // Unlike a Close with nothing to write, a failed write does end the binding.
  EXPECT_FALSE(store.IsOpen());
}

TEST_F(PreferencesStore, AFailedWriteKeepsTheOldFile) {
  CDW_PreferencesStore store;
  ASSERT_TRUE(store.Open(kDomain, 1));
  store.SetString("k", "old");
  ASSERT_TRUE(store.Close());
  const std::string before = kolt::test::ReadFileBytes(FilePath());
  const std::string folder = home_.File("config/koltbeam");
  // Root may write regardless of the mode bits, so the failure could not be provoked.
  if (geteuid() == 0) GTEST_SKIP() << "permissions do not bind root";
  // Still readable and searchable, but no entry can be created or renamed in it.
  ASSERT_EQ(chmod(folder.c_str(), 0500), 0);
  ASSERT_TRUE(store.Open(kDomain, 1));
  store.SetString("k", "new");
  EXPECT_FALSE(store.Close());
  EXPECT_EQ(store.GetLastError(), 603);
  // Restored before the checks, so the folder can be cleaned up afterwards.
  chmod(folder.c_str(), 0700);
  std::size_t entries = 0;
  for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(folder)) ++entries;
  // The one entry is the preferences file itself.
  EXPECT_EQ(entries, 1u) << "a temporary file was left behind";
  EXPECT_EQ(kolt::test::ReadFileBytes(FilePath()), before);
}

TEST_F(PreferencesStore, AFileOfAnotherKindIsNeitherReadNorReplaced) {
  ASSERT_EQ(mkdir(home_.File("config").c_str(), 0700), 0);
  ASSERT_EQ(mkdir(home_.File("config/koltbeam").c_str(), 0700), 0);
  ASSERT_TRUE(kolt::test::WriteFileBytes(FilePath(), "<?xml version=\"1.0\"?><plist/>"));
  CDW_PreferencesStore store;
  // Unknown content makes Open fail outright instead of starting empty, since a later Close might
  // then overwrite the file.
  EXPECT_FALSE(store.Open(kDomain, 1));
  EXPECT_EQ(kolt::test::ReadFileBytes(FilePath()), "<?xml version=\"1.0\"?><plist/>");
}
