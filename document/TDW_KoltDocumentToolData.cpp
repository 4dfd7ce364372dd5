/*
 * Drops the drawing pointers without deleting what they point to, and answers each key probe from
 * a fresh snapshot of the keyboard, so no key state is cached.
 */
#include "document/TDW_KoltDocumentToolData.h"

#include "platform/KeyMap.h"

void CDW_KoltToolData::ResetDrawingState() {
  penObject = nullptr;
  editedPath = nullptr;
  penState = 0;
  resetFlag = 0;
  pendingShape = nullptr;
}

namespace {
bool ToolDataKeyDown(int keyCode) {
  KeyMap keys{};
  GetKeys(keys);
  return IsKeyInMap(keys, keyCode);
}
}  // namespace

bool IsShiftKeyDown() { return ToolDataKeyDown(kKeyCodeShift); }
bool IsOptionKeyDown() { return ToolDataKeyDown(kKeyCodeOption); }
bool IsSpaceKeyDown() { return ToolDataKeyDown(kKeyCodeSpace); }
