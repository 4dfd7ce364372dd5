// The settings record loading its preferences file: the input is the file of the program's
// preferences domain in a private configuration folder.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "framework/TDW_AppSettings.h"
#include "fuzz/FuzzSupport.h"
#include "platform/Preferences.h"

namespace {

// The preferences file of the domain, in a home of this process's own.
const std::string& PreferencesFile() {
  static const std::string file = [] {
    const std::string home = kolt::fuzz::ScratchFolder() + "/home";
    for (const char* folder : {"", "/config/koltbeam", "/data", "/cache", "/run"}) {
      std::filesystem::create_directories(home + folder);
    }
    setenv("HOME", home.c_str(), 1);
    setenv("XDG_CONFIG_HOME", (home + "/config").c_str(), 1);
    setenv("XDG_DATA_HOME", (home + "/data").c_str(), 1);
    setenv("XDG_CACHE_HOME", (home + "/cache").c_str(), 1);
    setenv("XDG_RUNTIME_DIR", (home + "/run").c_str(), 1);
    return kolt::platform::PreferencesFilePath("com.tarnwelde.koltbeam");
  }();
  return file;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string& file = PreferencesFile();
  std::FILE* out = std::fopen(file.c_str(), "wb");
  if (!out) return 0;
  if (size > 0) std::fwrite(data, 1, size, out);
  std::fclose(out);
  kolt::platform::ResetPreferencesCache();
  TDW_AppSettings settings;
  settings.Load();
  if (!settings.GetSetAsidePreferencesPath().empty()) std::remove(settings.GetSetAsidePreferencesPath().c_str());
  return 0;
}
