/*
 * Checks how a start-up decides to write a log or to reset: a marker file on the desktop or a key
 * held at launch asks for either one. A table runs the combinations, each in a temporary home of
 * its own. A second test follows one log through opening, closing and turning on again, and
 * compares the whole file to show that earlier lines are kept.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdio>
#include <string>

#include "framework/StartupLog.h"
#include "platform/KeyMap.h"
#include "tests/framework/StartupTestHome.h"
#include "tests/support/TempDir.h"

namespace {

bool StartupMarkersExists(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0;
}

}  // namespace

TEST(StartupMarkers, TheDesktopFilesAndTheKeysHeldAtLaunchAskForTheLogAndTheReset) {
  struct Case {
    const char* name;
    bool logFile, resetFile, option, control;
    bool logAsked, resetAsked;
  };
  // Option asks for the log and Control for the reset, each without its file, so the asked columns
  // are the file column or the key column.
  const Case cases[] = {
      {"nothing", false, false, false, false, false, false},
      {"log file", true, false, false, false, true, false},
      {"reset file", false, true, false, false, false, true},
      {"Option", false, false, true, false, true, false},
      {"Control", false, false, false, true, false, true},
      {"everything", true, true, true, true, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    kolt::test::StartupTestHome home;
    const std::string logMarker = home.File("Desktop/DoKoltLog.txt");
    const std::string resetMarker = home.File("Desktop/DoKoltReset.txt");
    if (c.logFile) {
      ASSERT_TRUE(kolt::test::WriteFileBytes(logMarker, ""));
    }
    if (c.resetFile) {
      ASSERT_TRUE(kolt::test::WriteFileBytes(resetMarker, ""));
    }
    // Key states are shared by the whole process, so they are cleared before a case sets its own
    // and again after it.
    ClearKeyStates();
    SetKeyState(kKeyCodeOption, c.option);
    SetKeyState(kKeyCodeControl, c.control);

    const TDW_StartupMarkers markers = FindStartupMarkers();
    // The marker fields report the file alone: with Option held and no file, logMarker is false
    // while logAsked is true.
    EXPECT_EQ(markers.logMarker, c.logFile);
    EXPECT_EQ(markers.resetMarker, c.resetFile);
    EXPECT_EQ(markers.logAsked, c.logAsked);
    EXPECT_EQ(markers.resetAsked, c.resetAsked);
    // The application's log follows the same answer.
    EXPECT_EQ(OpenStartupLog(), c.logAsked);
    EXPECT_EQ(IsStartupLogOn(), c.logAsked);
    EXPECT_EQ(GetStartupLog() != nullptr, c.logAsked);
    CloseStartupLog();
    ClearKeyStates();

    // Runs for cases with and without the files, so deleting a marker that was never there must
    // succeed too.
    EXPECT_TRUE(DeleteStartupMarker(kStartupLogMarker));
    EXPECT_TRUE(DeleteStartupMarker(kStartupResetMarker));  // nothing there is no failure
    EXPECT_FALSE(StartupMarkersExists(logMarker));
    EXPECT_FALSE(StartupMarkersExists(resetMarker));
  }
}

TEST(StartupMarkers, ALogTurnedOnLaterAppendsToWhatTheStartWrote) {
  kolt::test::StartupTestHome home;
  const std::string path = home.File("Desktop/KOLTLog.txt");
  // The marker turns the log on; the lines themselves go to KOLTLog.txt, a different file.
  ASSERT_TRUE(kolt::test::WriteFileBytes(home.File("Desktop/DoKoltLog.txt"), ""));
  ASSERT_TRUE(OpenStartupLog());
  StartupLogLine("first");
  // Already on: the same log goes on.
  ASSERT_TRUE(ActivateStartupLog());
  StartupLogLine("second");
  CloseStartupLog();
  // Off, with no marker: turned on again it appends rather than starting anew.
  std::remove(home.File("Desktop/DoKoltLog.txt").c_str());
  ASSERT_TRUE(ActivateStartupLog());
  StartupLogLine("third");
  CloseStartupLog();
  // All three lines in order show that neither call to ActivateStartupLog emptied the file, one
  // made while the log was on and one while it was off.
  EXPECT_EQ(kolt::test::ReadFileBytes(path), "first\nsecond\nthird\n");
  // Without a log file yet, one is made.
  std::remove(path.c_str());
  ASSERT_TRUE(ActivateStartupLog());
  StartupLogLine("fresh");
  CloseStartupLog();
  EXPECT_EQ(kolt::test::ReadFileBytes(path), "fresh\n");
}
