// Points the temporary-items folder at a fresh folder of the test's own (TMPDIR, with the
// runtime folder unset so it does not win) and puts both variables back afterwards. Other test
// programs running at the same time then cannot add to or take from what the test counts there.
#pragma once

#include <cstdlib>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "tests/support/TempDir.h"

namespace kolt::test {

class PrivateTemporaryFolder {
 public:
  PrivateTemporaryFolder() {
    for (const char* name : {"TMPDIR", "XDG_RUNTIME_DIR"}) {
      const char* old = std::getenv(name);
      saved_.push_back({name, old ? std::optional<std::string>(old) : std::nullopt});
    }
    unsetenv("XDG_RUNTIME_DIR");
    setenv("TMPDIR", dir_.path().c_str(), 1);
  }
  ~PrivateTemporaryFolder() {
    for (const auto& [name, value] : saved_) {
      if (value)
        setenv(name, value->c_str(), 1);
      else
        unsetenv(name);
    }
  }
  PrivateTemporaryFolder(const PrivateTemporaryFolder&) = delete;
  PrivateTemporaryFolder& operator=(const PrivateTemporaryFolder&) = delete;

  const TempDir& Dir() const { return dir_; }

 private:
  TempDir dir_;
  std::vector<std::pair<const char*, std::optional<std::string>>> saved_;
};

}  // namespace kolt::test
