// The stand-ins a hand-over to version 2 runs against: the turn on program names, a running
// "kolt2" when asked for, a private session bus and a listener for the hand-over's signal; and the
// user's data folder, where the hand-over file goes.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <optional>
#include <string>

#include "tests/support/PrivateSessionBus.h"
#include "tests/support/StandInProgram.h"

namespace kolt::test {

inline constexpr const char* kHandOverSignalRule =
    "type='signal',interface='com.tarnwelde.kolt2',member='sendimport'";

class HandOverStage {
 public:
  // The stand-in program and the bus's files go into folder.
  HandOverStage(const std::string& folder, bool withVersion2)
      : version2_(withVersion2 ? std::make_unique<StandInProgram>(folder, "kolt2") : nullptr),
        bus_(folder),
        listener_(bus_.address(), kHandOverSignalRule) {}

  // Whether every part is up; says which one is not.
  ::testing::AssertionResult Ready() const {
    if (!turn_.held()) return ::testing::AssertionFailure() << "no turn on the program names";
    if (version2_ != nullptr && !version2_->running()) return ::testing::AssertionFailure() << "kolt2 is not running";
    if (!bus_.running()) return ::testing::AssertionFailure() << "no session bus";
    if (!listener_.listening()) return ::testing::AssertionFailure() << "nobody listens on the bus";
    return ::testing::AssertionSuccess();
  }

  SignalListener& listener() { return listener_; }

 private:
  ProgramNameTurn turn_;
  std::unique_ptr<StandInProgram> version2_;
  PrivateSessionBus bus_;
  SignalListener listener_;
};

// XDG_DATA_HOME is folder while this lives; then what it was.
class ScopedDataHome {
 public:
  explicit ScopedDataHome(const std::string& folder) {
    if (const char* former = std::getenv("XDG_DATA_HOME")) former_ = std::string(former);
    setenv("XDG_DATA_HOME", folder.c_str(), 1);
  }
  ~ScopedDataHome() {
    if (former_) setenv("XDG_DATA_HOME", former_->c_str(), 1);
    else unsetenv("XDG_DATA_HOME");
  }
  ScopedDataHome(const ScopedDataHome&) = delete;
  ScopedDataHome& operator=(const ScopedDataHome&) = delete;

 private:
  std::optional<std::string> former_;
};

}  // namespace kolt::test
