// What the main window tests open before a window is made (the Qt application, the interface
// bundle and the engraver's menu bar) and close when a test ends, with every window and queued
// alert answer.
#pragma once

#include <gtest/gtest.h>

#include "base/LanguageBundles.h"
#include "framework/CDW_Menu.h"
#include "framework/InterfaceBundle.h"
#include "windowing/Menus.h"
#include "windowing/QtApplication.h"
#include "windowing/QtTestHooks.h"

namespace kolt::test {

inline void OpenMainWindowResources() {
  ASSERT_TRUE(EnsureQtApplication());
  ASSERT_TRUE(OpenInterfaceBundle());
  ASSERT_TRUE(LoadMenuBar("IDR_MENU4_ENGRAVE"));
}

inline void CloseMainWindowResources() {
  TestClearModalAnswers();
  TestDisposeAllWindows();
  CloseInterfaceBundle();
  ReleaseLanguageBundles();
}

}  // namespace kolt::test
