/*
 * Writes maps of typed preference values to files in a temporary folder, reads them back and
 * compares the two maps. Where the exact text matters, the raw bytes are inspected or written by
 * hand, so that the writer and the reader are also tested apart from each other. The cases cover
 * replacing a file, exact numbers, damaged input and the percent escapes that keep blanks and line
 * breaks out of a stored line.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cmath>
#include <filesystem>
#include <limits>
#include <string>

#include "platform/PreferencesFile.h"
#include "tests/support/TempDir.h"

using kolt::platform::PrefValue;
using kolt::platform::PrefValues;
using kolt::platform::ReadPreferencesFile;
using kolt::platform::WritePreferencesFile;

namespace {

PrefValue Real(double d) {
  PrefValue v;
  v.kind = PrefValue::kReal;
  v.real = d;
  return v;
}

}  // namespace

TEST(PreferencesFile, RewriteReplacesTheFileAtomically) {
  kolt::test::TempDir dir;
  // Neither "new" nor "folder" exists yet, so the first write has to create both.
  const std::string path = dir.File("new/folder/d.prefs");
  PrefValues values;
  values["a"] = Real(1.5);
  ASSERT_TRUE(WritePreferencesFile(path, values));
  struct stat first {};
  ASSERT_EQ(stat(path.c_str(), &first), 0);
  // The mask drops the file type bits of st_mode and leaves the permissions: owner only.
  EXPECT_EQ(first.st_mode & 0777, 0600u);
  struct stat folder {};
  ASSERT_EQ(stat(dir.File("new/folder").c_str(), &folder), 0);
  EXPECT_EQ(folder.st_mode & 0777, 0700u);

  values["b"] = Real(2.5);
  ASSERT_TRUE(WritePreferencesFile(path, values));
  struct stat second {};
  ASSERT_EQ(stat(path.c_str(), &second), 0);
  EXPECT_NE(first.st_ino, second.st_ino);  // a new file renamed into place, not rewritten in place
  EXPECT_EQ(second.st_mode & 0777, 0600u);
  // A temporary file left behind by either write would be counted as a second entry.
  std::size_t entries = 0;
  for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(dir.File("new/folder"))) ++entries;
  EXPECT_EQ(entries, 1u);
  PrefValues back;
  ASSERT_TRUE(ReadPreferencesFile(path, back));
  EXPECT_EQ(back, values);
}

TEST(PreferencesFile, NumbersUseTheClassicFormExactly) {
  kolt::test::TempDir dir;
  const std::string path = dir.File("n.prefs");
  PrefValues values;
  // 0.1 has no exact binary form, so the final comparison holds only if the text carries enough
  // digits to give back the same double.
  const double samples[] = {0.1, -1e-300, 1e300, 123456789.125, std::numeric_limits<double>::max()};
  for (std::size_t i = 0; i < std::size(samples); ++i)
    values[std::string("d").append(std::to_string(i))] = Real(samples[i]);
  PrefValue big;
  big.kind = PrefValue::kInteger;
  // The magnitude of this value is one more than the largest int64, so parsing the digits first
  // and negating afterwards would overflow.
  big.integer = std::numeric_limits<std::int64_t>::min();
  values["i"] = big;
  ASSERT_TRUE(WritePreferencesFile(path, values));
  const std::string text = kolt::test::ReadFileBytes(path);
  EXPECT_NE(text.find("d d0 0.1\n"), std::string::npos) << text;
  EXPECT_EQ(text.find(','), std::string::npos);
  PrefValues back;
  ASSERT_TRUE(ReadPreferencesFile(path, back));
  EXPECT_EQ(back, values);
}

TEST(PreferencesFile, DamagedLinesAreSkippedAndOtherFilesRefused) {
  kolt::test::TempDir dir;
  const std::string path = dir.File("d.prefs");
  PrefValues values;
  // A missing file is a success with no values, unlike a folder or a file with another heading,
  // which fail below.
  EXPECT_TRUE(ReadPreferencesFile(dir.File("missing.prefs"), values));
  EXPECT_TRUE(values.empty());

  // Four of the twelve lines after the heading survive: good, spaced, empty and last. The others
  // fail on their own, for instance "5x" for its trailing letter and 1e999 for exceeding a double,
  // without stopping the lines after them.
  kolt::test::WriteFileBytes(path,
                             "koltbeam-preferences 1\n"
                             "i good 5\n"
                             "i bad 5x\n"
                             "b maybe perhaps\n"
                             "x odd abc\n"
                             "x hex zz\n"
                             "s esc%4 broken\n"
                             "q unknown 1\n"
                             "garbage\n"
                             "s spaced a%20b%0a\n"
                             "s empty\n"
                             "d big 1e999\n"
                             "b last true");  // no final newline
  ASSERT_TRUE(ReadPreferencesFile(path, values));
  ASSERT_EQ(values.size(), 4u);
  EXPECT_EQ(values["good"].integer, 5);
  EXPECT_EQ(values["spaced"].bytes, "a b\n");
  EXPECT_EQ(values["empty"].bytes, "");
  EXPECT_TRUE(values["last"].boolean);

  kolt::test::WriteFileBytes(path, "something else\ni x 1\n");
  // The map still holds the four values of the read before, so finding it empty shows that a
  // refused file clears it.
  EXPECT_FALSE(ReadPreferencesFile(path, values));
  EXPECT_TRUE(values.empty());
  EXPECT_FALSE(ReadPreferencesFile(dir.path(), values));  // a folder
}

TEST(PreferencesFile, EscapingRoundTrips) {
  std::string all;
  // The counter is an int because an 8-bit char could never reach 256 and the loop would not end.
  for (int c = 0; c < 256; ++c) all += static_cast<char>(c);
  const std::string escaped = kolt::platform::EscapePreferenceText(all);
  EXPECT_EQ(escaped.find(' '), std::string::npos);
  EXPECT_EQ(escaped.find('\n'), std::string::npos);
  std::string back;
  ASSERT_TRUE(kolt::platform::UnescapePreferenceText(escaped, back));
  EXPECT_EQ(back, all);
  // An escape needs two hex digits: here there are none, then one, then a first digit that is not
  // hex.
  EXPECT_FALSE(kolt::platform::UnescapePreferenceText("%", back));
  EXPECT_FALSE(kolt::platform::UnescapePreferenceText("%4", back));
  EXPECT_FALSE(kolt::platform::UnescapePreferenceText("%g0", back));
}
