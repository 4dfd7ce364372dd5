// What the program reports about the machine: screen, system version, processor, memory and user.
// Values come from uname, sysconf, /proc and the password database; the screen is whatever the
// windowing layer registered with SetMainScreenInfo. Any thread.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace kolt::platform {

struct ScreenInfo {
  int width = 0;
  int height = 0;
  int depth = 0;  // bits per pixel
  // The area available for windows (without panels and docks), in screen coordinates.
  int availableLeft = 0;
  int availableTop = 0;
  int availableRight = 0;
  int availableBottom = 0;
};
// Registered by the windowing layer at start-up and when the screen changes.
void SetMainScreenInfo(const ScreenInfo& info);

// "major.minor.patch" of a kernel release such as "6.1.0-18-amd64"; false when it does not start so.
bool ParseKernelRelease(const char* release, int* major, int* minor, int* patch);
// The text of a four-BCD-digit version word: "%d%d.%d.%d" when the top digit is not 0, else "%d.%d.%d".
bool FormatOSVersionWord(std::uint32_t word, char* buffer, std::size_t size);
// The processor type code of a machine name from uname ("x86_64", "aarch64", ...); 0 when unknown.
std::uint32_t CpuTypeForMachine(const std::string& machine);

}  // namespace kolt::platform

// Screen; false or 0 until the windowing layer has registered the screen.
bool GetDisplayBounds(int* left, int* top, int* right, int* bottom);
bool GetMainScreenSize(int* width, int* height);
int GetMainScreenDepth();

// The running kernel's version: text "major.minor.patch", the version as four BCD digits (major in
// the top two, minor and patch one digit each, larger parts saturate at 9), and its parts; false or
// 0 when it cannot be had.
bool GetOSVersionText(char* buffer, std::size_t size);
std::uint32_t GetOSVersion();
int GetOSMajorVersion();
int GetOSMinorVersion();
bool IsOS64Bit();
int GetProcessorCount();  // processors online
std::uint32_t GetCpuType();
int GetCpuSpeedMHz();  // 0 when the system does not tell
double GetCpuSpeedGHz();
int GetRamSizeMB();
// The user's full name (the login name when the account has none) as UTF-8; false when it cannot be
// had or does not fit (the buffer then holds an empty text).
bool GetUserName(char* buffer, std::size_t size);
