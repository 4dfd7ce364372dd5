/*
 * Covers calendar dates, file modification dates and the index of mounted volumes. File system
 * dates count seconds from 1904 in UTC, and the date class turns them into calendar parts in the
 * system's time zone. Tests that depend on the zone therefore hold a FixedZone while they convert.
 * The volume checks use whatever is mounted on the machine and so test relations between results
 * rather than fixed values.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/time.h>

#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>

#include "base/CDW_DateTime.h"
#include "base/CDW_FilePath.h"
#include "base/CDW_FileURL.h"
#include "base/CDW_VolumeInfo.h"
#include "tests/support/TempDir.h"

namespace {

// Runs the test in a fixed time zone and restores the previous one.
class FixedZone {
 public:
  // The old value is copied because setenv may invalidate the pointer from getenv. tzset makes the
  // C library take up the new zone.
  explicit FixedZone(const char* zone) {
    if (const char* old = std::getenv("TZ")) saved_ = old;
    setenv("TZ", zone, 1);
    tzset();
  }
  ~FixedZone() {
    if (saved_) setenv("TZ", saved_->c_str(), 1);
    else unsetenv("TZ");
    tzset();
  }

 private:
  // Empty optional means TZ was not set at all, which differs from TZ set to an empty text and is
  // restored with unsetenv.
  std::optional<std::string> saved_;
};

// Splits a 48-bit count of seconds into its upper 16 and lower 32 bits. The fraction counts in
// units of 1/65536 second.
UTCDateTime FromSeconds(std::uint64_t seconds, std::uint16_t fraction) {
  UTCDateTime d;
  d.highSeconds = static_cast<std::uint16_t>(seconds >> 32);
  d.lowSeconds = static_cast<std::uint32_t>(seconds);
  d.fraction = fraction;
  return d;
}

}  // namespace

TEST(DateTime, NowMatchesTheClock) {
  FixedZone zone("UTC");
  CDW_DateTime now;
  const std::time_t t = std::time(nullptr);
  std::tm parts{};
  gmtime_r(&t, &parts);
  EXPECT_EQ(now.GetYear(), parts.tm_year + 1900);
  EXPECT_GE(now.GetMonth(), 1);
  EXPECT_LE(now.GetMonth(), 12);
  EXPECT_EQ(now.GetHourOfDay(), now.GetHour());
}

TEST(DateTime, FileSystemDatesInTheSystemZone) {
  {
    FixedZone zone("UTC");
    CDW_DateTime d;
    d.SetFromUTCDateTime(FromSeconds(0, 0));
    EXPECT_EQ(d.GetYear(), 1904);
    EXPECT_EQ(d.GetMonth(), 1);
    EXPECT_EQ(d.GetDay(), 1);
    EXPECT_EQ(d.GetHour(), 0);
    // 59.9 seconds are reported as 59.
    d.SetFromUTCDateTime(FromSeconds(59, static_cast<std::uint16_t>(0.9 * 65536)));
    // The fraction is dropped, not rounded, otherwise this would become second 0 of minute 1.
    EXPECT_EQ(d.GetSecond(), 59);
    EXPECT_EQ(d.GetMinute(), 0);
  }
  FixedZone zone("EST5");  // five hours west, no daylight saving
  CDW_DateTime d;
  d.SetFromUTCDateTime(FromSeconds(0, 0));
  // Midnight on 1 January 1904 UTC is 19:00 on the previous day five hours further west, so hour,
  // day, month and year all step back.
  EXPECT_EQ(d.GetYear(), 1903);
  EXPECT_EQ(d.GetMonth(), 12);
  EXPECT_EQ(d.GetDay(), 31);
  EXPECT_EQ(d.GetHour(), 19);
  // 2024-02-29 12:34:56 UTC.
  const std::uint64_t leap = 1709210096ull + 2082844800ull;  // Unix seconds + 1904..1970
  // The sum is 3792054896, still below 2^32, so highSeconds is 0 here. 12:34:56 UTC becomes
  // 07:34:56 in this zone.
  d.SetFromUTCDateTime(FromSeconds(leap, 0));
  EXPECT_EQ(d.GetYear(), 2024);
  EXPECT_EQ(d.GetMonth(), 2);
  EXPECT_EQ(d.GetDay(), 29);
  EXPECT_EQ(d.GetHour(), 7);
  EXPECT_EQ(d.GetMinute(), 34);
  EXPECT_EQ(d.GetSecond(), 56);
  CDW_DateTime copy(d);
  EXPECT_EQ(copy.GetDay(), 29);
  copy = CDW_DateTime();
  EXPECT_NE(copy.GetYear(), 0);
}

TEST(DateTime, SetDateAndTimeTakeTheLowBits) {
  CDW_DateTime d;
  const CFAbsoluteTime before = d.GetAbsoluteTime();
  // The low byte of 0x10C is 12 and that of 0x11F is 31. The year keeps 16 bits: 70000 - 65536 =
  // 4464.
  d.SetDate(0x10C, 0x11F, 70000);
  EXPECT_EQ(d.GetMonth(), 12);
  EXPECT_EQ(d.GetDay(), 31);
  EXPECT_EQ(d.GetYear(), 4464);
  // In the same way 0x117 gives 23, and 0x23B and 0x33B both give 59.
  d.SetTime(0x117, 0x23B, 0x33B);
  EXPECT_EQ(d.GetHour(), 23);
  EXPECT_EQ(d.GetMinute(), 59);
  EXPECT_EQ(d.GetSecond(), 59);
  // Setting the parts leaves the stored absolute time alone.
  EXPECT_EQ(d.GetAbsoluteTime(), before);
}

TEST(DateTime, ModificationDateOfAFile) {
  FixedZone zone("UTC");
  kolt::test::TempDir dir;
  const std::string path = dir.File("dated.txt");
  ASSERT_TRUE(kolt::test::WriteFileBytes(path, "x"));
  // 2020-06-15 08:30:05 UTC.
  const timeval times[2] = {{1592209805, 0}, {1592209805, 0}};
  ASSERT_EQ(utimes(path.c_str(), times), 0);
  CDW_FileURL url;
  CDW_DateTime date;
  // Without a path there is nothing to ask, so the call fails.
  EXPECT_FALSE(url.GetModificationDate(date));
  ASSERT_TRUE(url.SetPath(CDW_FilePath(path.c_str())));
  ASSERT_TRUE(url.GetModificationDate(date));
  EXPECT_EQ(date.GetYear(), 2020);
  EXPECT_EQ(date.GetMonth(), 6);
  EXPECT_EQ(date.GetDay(), 15);
  EXPECT_EQ(date.GetHour(), 8);
  EXPECT_EQ(date.GetMinute(), 30);
  EXPECT_EQ(date.GetSecond(), 5);
  CDW_FileURL gone;
  ASSERT_TRUE(gone.SetPath(CDW_FilePath(dir.File("missing").c_str())));
  EXPECT_FALSE(gone.GetModificationDate(date));
}

TEST(VolumeInfo, IndexesFollowTheMountedVolumes) {
  const int count = CountVolumes();
  ASSERT_GE(count, 1);  // at least the root
  const std::vector<std::int32_t> indexes = ListVolumeIndexes();
  ASSERT_EQ(static_cast<int>(indexes.size()), count);
  for (int i = 0; i < count; ++i) EXPECT_EQ(indexes[static_cast<std::size_t>(i)], i + 1);

  CDW_VolumeInfo volume;
  EXPECT_EQ(volume.GetName().GetLength(), 0);
  EXPECT_FALSE(volume.GetSizes(nullptr, nullptr));
  ASSERT_TRUE(volume.SetIndex(1));
  // A refused index, one past the end or 0, leaves the earlier index 1 in force.
  EXPECT_FALSE(volume.SetIndex(count + 1));
  EXPECT_FALSE(volume.SetIndex(0));
  EXPECT_EQ(volume.GetIndex(), 1);
  // The start values would fail the checks below, so both outputs must really be written.
  double total = 0, free = -1;
  ASSERT_TRUE(volume.GetSizes(&total, &free));
  EXPECT_GT(total, 0.0);
  EXPECT_GE(free, 0.0);
  EXPECT_LE(free, total);
  EXPECT_GT(volume.GetName().GetLength(), 0);
}
