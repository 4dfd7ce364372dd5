// A private home for one framework test: HOME and every XDG folder the program reads point into a
// fresh temporary folder, and the caches of the preferences, the settings record, data folders and
// installer state are emptied before and after.
#pragma once

#include <cstdlib>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <sys/stat.h>

#include "base/CDW_FilePath.h"
#include "framework/InstallerFiles.h"
#include "framework/TDW_AppSettings.h"
#include "framework/TDW_AppData.h"
#include "platform/Preferences.h"
#include "tests/support/TempDir.h"

namespace kolt::test {

class StartupTestHome {
 public:
  StartupTestHome() {
    Set("HOME", home_.path());
    Set("XDG_CONFIG_HOME", home_.File("config"));
    Set("XDG_DATA_HOME", home_.File("data"));
    Set("XDG_RUNTIME_DIR", home_.File("run"));
    Set("XDG_CACHE_HOME", home_.File("cache"));
    Set("TMPDIR", home_.File("tmp"));
    Set("XDG_DESKTOP_DIR", home_.File("Desktop"));
    Set("XDG_DOCUMENTS_DIR", home_.File("Documents"));
    for (const char* folder : {"config", "data", "run", "tmp", "Desktop", "Documents"})
      mkdir(home_.File(folder).c_str(), 0700);
    Reset();
    SetProgramFolderName(kWorkingFolderName);
  }
  ~StartupTestHome() {
    Reset();
    for (auto it = saved_.rbegin(); it != saved_.rend(); ++it) {
      if (it->second) setenv(it->first, it->second->c_str(), 1);
      else unsetenv(it->first);
    }
  }
  StartupTestHome(const StartupTestHome&) = delete;
  StartupTestHome& operator=(const StartupTestHome&) = delete;

  const TempDir& dir() const { return home_; }
  std::string File(const std::string& name) const { return home_.File(name); }
  std::string PreferencesFile() const { return File("config/koltbeam/com.tarnwelde.koltbeam.prefs"); }
  // A later start of the program: nothing the preferences service had read is kept.
  static void Restart() { kolt::platform::ResetPreferencesCache(); }

 private:
  void Set(const char* name, const std::string& value) {
    const char* old = std::getenv(name);
    saved_.emplace_back(name, old ? std::optional<std::string>(old) : std::nullopt);
    setenv(name, value.c_str(), 1);
  }
  static void Reset() {
    kolt::platform::ResetPreferencesCache();
    ResetAppSettings();
    ResetAppDataRegistry();
    ResetInstallerState();
  }

  TempDir home_;
  std::vector<std::pair<const char*, std::optional<std::string>>> saved_;
};

}  // namespace kolt::test
