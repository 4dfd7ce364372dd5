/*
 * Answers each question about the machine by asking the system again at the time of the call; the
 * one value kept here is the screen, which SetMainScreenInfo stores and the three screen getters
 * read under gScreenLock. The version getters share one path, from uname through ReadKernelVersion
 * to ParseKernelRelease, so an unreadable release makes them all report failure. GetOSVersionText
 * and GetUserName hand their text out through CopyText, which writes it whole or leaves an empty
 * text.
 */
#include "platform/SystemInfo.h"

#include <pwd.h>
#include <sys/utsname.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <mutex>

namespace kolt::platform {
namespace {

// Held for every read and write of gScreen and gScreenKnown, so a reader cannot mix the bounds of
// an old screen with those of a new one.
std::mutex gScreenLock;
ScreenInfo gScreen;
// Tells a screen that was never registered from one whose fields are 0; once set it stays set.
bool gScreenKnown = false;

// Null outputs are passed on to ParseKernelRelease, which skips them, so a caller can ask for a
// single part.
bool ReadKernelVersion(int* major, int* minor, int* patch) {
  utsname name{};
  return uname(&name) == 0 && ParseKernelRelease(name.release, major, minor, patch);
}

// The size counts the terminating zero: "6.1.0" needs 6 bytes. A null or zero-sized buffer is left
// untouched.
bool CopyText(const std::string& text, char* buffer, std::size_t size) {
  if (!buffer || size == 0) return false;
  if (text.size() + 1 > size) {
    buffer[0] = '\0';
    return false;
  }
  std::memcpy(buffer, text.c_str(), text.size() + 1);
  return true;
}

}  // namespace

void SetMainScreenInfo(const ScreenInfo& info) {
  std::lock_guard<std::mutex> hold(gScreenLock);
  gScreen = info;
  gScreenKnown = true;
}

// At least two parts are needed and a missing third counts as 0: "6.1.0-18-amd64" gives 6, 1, 0
// and "6.1-rc3" gives 6, 1, 0, while "6" fails. The outputs are written only on success.
bool ParseKernelRelease(const char* release, int* major, int* minor, int* patch) {
  if (!release) return false;
  int parts[3] = {0, 0, 0};
  int count = 0;
  const char* p = release;
  while (count < 3 && *p >= '0' && *p <= '9') {
    // The limit is tested before each digit, so value ends at 999999 at most and cannot overflow.
    // Digits left over from a longer run are not a '.', so they end the parsing.
    long value = 0;
    while (*p >= '0' && *p <= '9' && value < 100000) value = value * 10 + (*p++ - '0');
    parts[count++] = static_cast<int>(value);
    if (*p != '.') break;
    ++p;
  }
  if (count < 2) return false;
  if (major) *major = parts[0];
  if (minor) *minor = parts[1];
  if (patch) *patch = parts[2];
  return true;
}

bool FormatOSVersionWord(std::uint32_t word, char* buffer, std::size_t size) {
  // Word 0 is refused because GetOSVersion returns it for an unknown version.
  if (!buffer || size == 0 || word == 0) return false;
  // Takes the four digits from the top down: 0x1049 gives 1, 0, 4, 9 and prints "10.4.9"; 0x0610
  // gives 0, 6, 1, 0 and prints "6.1.0".
  const int d[4] = {static_cast<int>(word >> 12 & 15), static_cast<int>(word >> 8 & 15),
                    static_cast<int>(word >> 4 & 15), static_cast<int>(word & 15)};
  const int n = d[0] ? std::snprintf(buffer, size, "%d%d.%d.%d", d[0], d[1], d[2], d[3])
                     : std::snprintf(buffer, size, "%d.%d.%d", d[1], d[2], d[3]);
  // snprintf returns the length the full text needs without its terminator, so n equal to size
  // already means the text was cut. The buffer then keeps the cut text.
  return n > 0 && static_cast<std::size_t>(n) < size;
}

std::uint32_t CpuTypeForMachine(const std::string& machine) {
  // The processor type codes of the original platform.
  if (machine == "x86_64") return 0x01000007;
  if (machine == "i386" || machine == "i486" || machine == "i586" || machine == "i686") return 7;
  if (machine == "aarch64" || machine == "arm64") return 0x0100000C;
  // A prefix test, for names such as "armv7l". It has to follow the 64-bit line, since "arm64"
  // starts with "arm" too.
  if (machine.rfind("arm", 0) == 0) return 12;
  if (machine == "ppc64" || machine == "ppc64le") return 0x01000012;
  if (machine == "ppc") return 18;
  return 0;
}

}  // namespace kolt::platform

using namespace kolt::platform;

// Null outputs are skipped, and while no screen is registered none of them is written.
bool GetDisplayBounds(int* left, int* top, int* right, int* bottom) {
  std::lock_guard<std::mutex> hold(gScreenLock);
  if (!gScreenKnown) return false;
  if (left) *left = gScreen.availableLeft;
  if (top) *top = gScreen.availableTop;
  if (right) *right = gScreen.availableRight;
  if (bottom) *bottom = gScreen.availableBottom;
  return true;
}

bool GetMainScreenSize(int* width, int* height) {
  std::lock_guard<std::mutex> hold(gScreenLock);
  if (!gScreenKnown) return false;
  if (width) *width = gScreen.width;
  if (height) *height = gScreen.height;
  return true;
}

int GetMainScreenDepth() {
  std::lock_guard<std::mutex> hold(gScreenLock);
  return gScreenKnown ? gScreen.depth : 0;
}

bool GetOSVersionText(char* buffer, std::size_t size) {
  int major = 0, minor = 0, patch = 0;
  if (!ReadKernelVersion(&major, &minor, &patch)) return false;
  char text[48];
  std::snprintf(text, sizeof text, "%d.%d.%d", major, minor, patch);
  return CopyText(text, buffer, size);
}

// Packs the version that FormatOSVersionWord can print: 6.1.0 becomes 0x0610, and 5.15.90 becomes
// 0x0599 because minor and patch stop at 9. Words of 5.10 and 5.15 kernels can therefore be equal;
// GetOSMinorVersion gives the uncut number.
std::uint32_t GetOSVersion() {
  int major = 0, minor = 0, patch = 0;
  if (!ReadKernelVersion(&major, &minor, &patch)) return 0;
  // Keeps the tens digit within its four bits.
  major = std::min(major, 99);
  return static_cast<std::uint32_t>((major / 10) << 12 | (major % 10) << 8 | std::min(minor, 9) << 4 |
                                    std::min(patch, 9));
}

int GetOSMajorVersion() {
  int major = 0;
  return ReadKernelVersion(&major, nullptr, nullptr) ? major : 0;
}

int GetOSMinorVersion() {
  int minor = 0;
  return ReadKernelVersion(nullptr, &minor, nullptr) ? minor : 0;
}

// Describes the kernel, not this program: a 32-bit build on an x86_64 kernel gets true. The
// program's own pointer size is used only when uname fails.
bool IsOS64Bit() {
  utsname name{};
  if (uname(&name) != 0) return sizeof(void*) == 8;
  const std::string machine = name.machine;
  // s390x is a 64-bit machine name without "64" in it.
  return machine.find("64") != std::string::npos || machine == "s390x";
}

int GetProcessorCount() {
  const long n = sysconf(_SC_NPROCESSORS_ONLN);
  return n > 0 ? static_cast<int>(n) : 0;
}

std::uint32_t GetCpuType() {
  utsname name{};
  return uname(&name) == 0 ? CpuTypeForMachine(name.machine) : 0;
}

int GetCpuSpeedMHz() {
  // The rated maximum when the kernel has a frequency driver, else what /proc/cpuinfo reports.
  std::ifstream freq("/sys/devices/system/cpu/cpu0/cpufreq/cpuinfo_max_freq");
  long kHz = 0;
  // The file holds kHz: 3600000 gives 3600. A missing file or a value of 0 falls through to
  // /proc/cpuinfo.
  if (freq >> kHz && kHz > 0) return static_cast<int>(kHz / 1000);
  std::ifstream info("/proc/cpuinfo");
  std::string line;
  while (std::getline(info, line)) {
    // The first "cpu MHz" line decides, whether or not it can be read; later processors are not
    // looked at.
    if (line.rfind("cpu MHz", 0) != 0) continue;
    const std::size_t colon = line.find(':');
    if (colon == std::string::npos) break;
    double mhz = 0;
    if (std::sscanf(line.c_str() + colon + 1, "%lf", &mhz) == 1 && mhz > 0) return static_cast<int>(mhz + 0.5);
    break;
  }
  return 0;
}

double GetCpuSpeedGHz() { return GetCpuSpeedMHz() / 1000.0; }

int GetRamSizeMB() {
  const long pages = sysconf(_SC_PHYS_PAGES), pageSize = sysconf(_SC_PAGESIZE);
  if (pages <= 0 || pageSize <= 0) return 0;
  // Multiplied as 64-bit values, since the byte count can exceed a 32-bit long: 4194304 pages of
  // 4096 bytes give 16384 MB.
  return static_cast<int>(static_cast<unsigned long long>(pages) * static_cast<unsigned long long>(pageSize) /
                          (1024ull * 1024ull));
}

bool GetUserName(char* buffer, std::size_t size) {
  passwd entry{};
  passwd* found = nullptr;
  // Backing store for the texts that entry points to, so it must live until name has been copied
  // from them.
  std::vector<char> strings(16384);
  // An unknown user is no error for getpwuid_r: it returns 0 and leaves found null, hence both
  // tests.
  if (getpwuid_r(getuid(), &entry, strings.data(), strings.size(), &found) != 0 || !found) {
    if (buffer && size) buffer[0] = '\0';
    return false;
  }
  // The full name is the first comma-separated field of the comment.
  std::string name = found->pw_gecos ? found->pw_gecos : "";
  // Without a comma, find gives npos and the whole field is kept. An empty first field leads to
  // the login name below.
  name = name.substr(0, name.find(','));
  if (name.empty()) name = found->pw_name ? found->pw_name : "";
  if (name.empty()) {
    if (buffer && size) buffer[0] = '\0';
    return false;
  }
  return CopyText(name, buffer, size);
}
