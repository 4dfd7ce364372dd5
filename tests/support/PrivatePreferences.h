// A test fixture whose preferences live in a fresh folder of its own.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/Preferences.h"
#include "tests/support/TempDir.h"

namespace kolt::test {

// Points HOME and the configuration folder at a fresh folder and forgets what the preferences
// service had read; both are put back afterwards.
class PrivatePreferences : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* name : {"HOME", "XDG_CONFIG_HOME"}) {
      const char* old = std::getenv(name);
      saved_.push_back({name, old ? std::optional<std::string>(old) : std::nullopt});
    }
    setenv("HOME", home_.path().c_str(), 1);
    setenv("XDG_CONFIG_HOME", home_.File("config").c_str(), 1);
    kolt::platform::ResetPreferencesCache();
  }
  void TearDown() override {
    kolt::platform::ResetPreferencesCache();
    for (const auto& [name, value] : saved_) {
      if (value)
        setenv(name, value->c_str(), 1);
      else
        unsetenv(name);
    }
  }

  TempDir home_;

 private:
  std::vector<std::pair<const char*, std::optional<std::string>>> saved_;
};

}  // namespace kolt::test
