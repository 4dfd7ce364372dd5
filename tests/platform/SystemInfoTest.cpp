/*
 * Checks the system queries in two ways. The parsers and formatters get fixed input with known
 * results, while the live queries are compared with uname or held to loose bounds that suit any
 * machine. Screen values are the exception: they are stored by SetMainScreenInfo first and then
 * read back through the getters.
 */
#include <gtest/gtest.h>

#include <sys/utsname.h>
#include <unistd.h>

#include <cstring>
#include <string>

#include "platform/SystemInfo.h"
#include "platform/SystemInfoVolumes.h"

using namespace kolt::platform;

TEST(SystemInfo, VersionWordsAndKernelReleases) {
  char text[16];
  // The high byte holds the major version as two decimal digits and each remaining hex digit is
  // one part: 0x1068 reads as 10, 6, 8.
  ASSERT_TRUE(FormatOSVersionWord(0x1068, text, sizeof text));
  EXPECT_STREQ(text, "10.6.8");
  ASSERT_TRUE(FormatOSVersionWord(0x0922, text, sizeof text));
  EXPECT_STREQ(text, "9.2.2");
  EXPECT_FALSE(FormatOSVersionWord(0x1068, text, 6));  // "10.6.8" needs 7 bytes
  EXPECT_FALSE(FormatOSVersionWord(0, text, sizeof text));

  // A missing patch counts as 0 and a fourth number is ignored, but a release without a minor
  // number is refused.
  const struct {
    const char* release;
    bool ok;
    int major, minor, patch;
  } cases[] = {{"6.1.0-18-amd64", true, 6, 1, 0}, {"5.15.133.1-microsoft", true, 5, 15, 133},
               {"4.19", true, 4, 19, 0},           {"x6.1", false, 0, 0, 0},
               {"6", false, 0, 0, 0}};
  for (const auto& c : cases) {
    int major = -1, minor = -1, patch = -1;
    EXPECT_EQ(ParseKernelRelease(c.release, &major, &minor, &patch), c.ok) << c.release;
    if (c.ok) {
      EXPECT_EQ(major, c.major);
      EXPECT_EQ(minor, c.minor);
      EXPECT_EQ(patch, c.patch);
    }
  }
}

TEST(SystemInfo, LiveValuesAreSensible) {
  utsname name{};
  ASSERT_EQ(uname(&name), 0);
  int major = 0, minor = 0, patch = 0;
  ASSERT_TRUE(ParseKernelRelease(name.release, &major, &minor, &patch));
  char text[64];
  ASSERT_TRUE(GetOSVersionText(text, sizeof text));
  EXPECT_EQ(std::string(text), std::to_string(major) + "." + std::to_string(minor) + "." + std::to_string(patch));
  // Two bytes cannot hold even the shortest text of three numbers and two dots.
  EXPECT_FALSE(GetOSVersionText(text, 2));
  EXPECT_EQ(GetOSMajorVersion(), major);
  EXPECT_EQ(GetOSMinorVersion(), minor);
  // The major number is capped at 99 and packed as two decimal digits: 6 gives 0x06 and 15 gives
  // 0x15.
  EXPECT_EQ(GetOSVersion() >> 8, static_cast<std::uint32_t>((std::min(major, 99) / 10) << 4 | std::min(major, 99) % 10));

  EXPECT_GE(GetProcessorCount(), 1);
  EXPECT_GT(GetRamSizeMB(), 0);
  EXPECT_EQ(IsOS64Bit(), sizeof(void*) == 8);
  EXPECT_EQ(GetCpuType(), CpuTypeForMachine(name.machine));
  EXPECT_EQ(CpuTypeForMachine("x86_64"), 0x01000007u);
  EXPECT_EQ(CpuTypeForMachine("aarch64"), 0x0100000Cu);
  EXPECT_EQ(CpuTypeForMachine("unknown"), 0u);
  // Zero is accepted, as a machine need not reveal its clock speed.
  EXPECT_GE(GetCpuSpeedMHz(), 0);
  EXPECT_DOUBLE_EQ(GetCpuSpeedGHz(), GetCpuSpeedMHz() / 1000.0);

  char user[256];
  ASSERT_TRUE(GetUserName(user, sizeof user));
  EXPECT_GT(std::strlen(user), 0u);
  // One byte has room for the terminator alone, so the call fails but still leaves an empty
  // string.
  char tiny[1] = {'x'};
  EXPECT_FALSE(GetUserName(tiny, sizeof tiny));
  EXPECT_EQ(tiny[0], '\0');
}

TEST(SystemInfo, ScreenComesFromTheWindowingLayer) {
  int left = -1, top = -1, right = -1, bottom = -1, width = 0, height = 0;
  ScreenInfo screen;
  screen.width = 1920;
  screen.height = 1080;
  screen.depth = 24;
  screen.availableTop = 32;
  screen.availableRight = 1920;
  screen.availableBottom = 1080;
  SetMainScreenInfo(screen);
  ASSERT_TRUE(GetDisplayBounds(&left, &top, &right, &bottom));
  // The bounds are the available area, so the top is 32, while the size below stays the full 1080
  // lines.
  EXPECT_EQ(top, 32);
  EXPECT_EQ(right, 1920);
  ASSERT_TRUE(GetMainScreenSize(&width, &height));
  EXPECT_EQ(width, 1920);
  EXPECT_EQ(height, 1080);
  EXPECT_EQ(GetMainScreenDepth(), 24);
}

TEST(SystemInfo, MountTablesKeepRealVolumesInOrder) {
  // The doubled backslash puts \040 into the table, the octal escape for a blank in a mount point.
  // The kernel's own file systems, the tmpfs and the broken line drop out, leaving four volumes.
  const std::string table =
      "proc /proc proc rw 0 0\n"
      "/dev/nvme0n1p2 / ext4 rw,relatime 0 0\n"
      "sysfs /sys sysfs rw 0 0\n"
      "tmpfs /run tmpfs rw 0 0\n"
      "/dev/sdb1 /run/media/ann/USB\\040Stick vfat rw 0 0\n"
      "server:/share /mnt/share nfs4 rw 0 0\n"
      "cgroup2 /sys/fs/cgroup cgroup2 rw 0 0\n"
      "overlay /var/lib/x overlay rw 0 0\n"
      "broken-line\n";
  const auto volumes = ParseMountTable(table);
  ASSERT_EQ(volumes.size(), 4u);
  EXPECT_EQ(volumes[0].mountPoint, "/");
  EXPECT_EQ(volumes[1].mountPoint, "/run/media/ann/USB Stick");
  EXPECT_EQ(volumes[2].type, "nfs4");
  EXPECT_EQ(volumes[3].type, "overlay");
  EXPECT_EQ(ParseMountTable("/dev/sda1 / ext4 rw 0 0\nproc /proc proc rw 0 0\n").size(), 1u);
  EXPECT_TRUE(ParseMountTable("").empty());
}

TEST(SystemInfo, SizesInGiB) {
  // 500000000000 / 2^30 is about 465.66.
  EXPECT_NEAR(BytesToGiB(500000000000ull), 465.66, 0.005);
  // 1023 bytes are less than one whole KiB, so rounding down first leaves exactly zero and not a
  // tiny fraction.
  EXPECT_EQ(BytesToGiB(1023), 0.0);  // whole KiB first
  EXPECT_EQ(BytesToGiB(1ull << 30), 1.0);
}
