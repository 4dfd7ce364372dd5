// The document's tool record: defaults, the drawing-state reset and the keyboard probes.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "document/CDW_KoltObjectShape.h"
#include "document/TDW_KoltDocument.h"
#include "document/TDW_KoltDocumentToolData.h"
#include "platform/KeyMap.h"

TEST(DocumentToolData, ANewDocumentStartsWithTheArrowAndNothingHeld) {
  TDW_KoltDocument document;
  const CDW_KoltToolData& data = document.toolData;
  EXPECT_EQ(data.currentTool, 0);
  EXPECT_EQ(data.penObject, nullptr);
  EXPECT_EQ(data.editedPath, nullptr);
  EXPECT_EQ(data.pendingShape, nullptr);
  EXPECT_EQ(data.penState, 0);
  EXPECT_EQ(data.resetFlag, 0);
}

TEST(DocumentToolData, ResettingClearsEveryObjectAndKeepsTheTool) {
  // These live on the stack and outlive every document in the loop, so the tool record may point
  // at them but must not delete them when it is reset.
  CDW_KoltObjectShape pen, edited, shape;
  struct Case {
    const char* what;
    std::function<void(TDW_KoltDocument&)> reset;
    std::int32_t toolAfter;
  };
  // Both resets drop the objects and the pen state. Resetting the drawing state keeps tool 9,
  // while resetting the document's settings goes back to tool 0.
  const Case cases[] = {
      {"drawing state", [](TDW_KoltDocument& d) { d.toolData.ResetDrawingState(); }, 9},
      {"document settings", [](TDW_KoltDocument& d) { d.ResetSettings(); }, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TDW_KoltDocument document;
    CDW_KoltToolData& data = document.toolData;
    // Everything is set to a value other than its default first, so a field that a reset forgets
    // shows up below.
    document.SetToolData(9);
    data.penObject = &pen;
    data.editedPath = &edited;
    data.penState = 4;
    data.resetFlag = 1;
    data.pendingShape = &shape;
    c.reset(document);
    EXPECT_EQ(data.currentTool, c.toolAfter);
    EXPECT_EQ(data.penObject, nullptr);
    // A reset document no longer holds the path the node tool was editing.
    EXPECT_EQ(data.editedPath, nullptr);
    EXPECT_EQ(data.penState, 0);
    EXPECT_EQ(data.resetFlag, 0);
    EXPECT_EQ(data.pendingShape, nullptr);
  }
}

TEST(DocumentToolData, ToolIdsAreStoredWithoutARangeCheck) {
  // Even -1 is stored as given, so code that uses the tool id as an index has to check it first.
  for (std::int32_t id : {0, 30, 31, -1}) {
    TDW_KoltDocument document;
    document.SetToolData(id);
    EXPECT_EQ(document.toolData.currentTool, id);
  }
}

TEST(DocumentToolData, KeyProbesReadTheKeyboardStateNow) {
  struct Case {
    int code;
    bool shift, option, space;
  };
  // The command key is in the table because none of the three probes may answer to it.
  const Case cases[] = {
      {kKeyCodeShift, true, false, false},
      {kKeyCodeOption, false, true, false},
      {kKeyCodeSpace, false, false, true},
      {kKeyCodeCommand, false, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    // Key states are shared by the whole process, so each case starts from a keyboard with nothing
    // held.
    ClearKeyStates();
    SetKeyState(c.code, true);
    EXPECT_EQ(IsShiftKeyDown(), c.shift);
    EXPECT_EQ(IsOptionKeyDown(), c.option);
    EXPECT_EQ(IsSpaceKeyDown(), c.space);
    SetKeyState(c.code, false);
    // The probes must follow the release at once, without keeping an earlier answer.
    EXPECT_FALSE(IsShiftKeyDown() || IsOptionKeyDown() || IsSpaceKeyDown());
  }
  ClearKeyStates();
}
