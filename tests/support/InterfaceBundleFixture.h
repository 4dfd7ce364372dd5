// The Qt application and the real interface file for dialog tests, with a clean slate of modal
// answers, windows and bundles afterwards.
#pragma once

#include <gtest/gtest.h>

#include "base/LanguageBundles.h"
#include "framework/InterfaceBundle.h"
#include "windowing/QtApplication.h"
#include "windowing/QtTestHooks.h"

namespace kolt::test {

class InterfaceBundleFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(EnsureQtApplication());
    ASSERT_TRUE(OpenInterfaceBundle());
  }
  void TearDown() override {
    TestClearModalAnswers();
    TestDisposeAllWindows();
    CloseInterfaceBundle();
    ReleaseLanguageBundles();
  }
};

}  // namespace kolt::test
