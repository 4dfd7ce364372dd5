// Per-document editing-tool state that outlives one mouse gesture: the current tool and the
// objects the pen, the node tool and the shape tools are working on. Embedded in every document.
// It owns nothing: every object it points to belongs to a page (or, during a drag, to the tool).
// Also the keyboard probes the canvas asks when it has no event at hand. Main thread only.
#pragma once

#include <cstdint>

class CDW_KoltObject;
class CDW_KoltObjectShape;

class CDW_KoltToolData {
 public:
  CDW_KoltToolData() = default;
  virtual ~CDW_KoltToolData() = default;

  // Clears the drawn path, the path being edited, the point count, the path-removed flag and the
  // pending shape; the current tool stays. The path being edited goes too because a reset
  // document no longer holds it.
  void ResetDrawingState();
  // No range check: what the id selects is the tool table's business.
  void SetCurrentTool(std::int32_t id) { currentTool = id; }

  std::int32_t currentTool = 0;             // 0 is the arrow tool
  CDW_KoltObject* penObject = nullptr;      // the path the bezier pen is building
  CDW_KoltObject* editedPath = nullptr;     // the path whose nodes the node tool edits
  std::int32_t penState = 0;                // points the pen completed on penObject
  std::uint8_t resetFlag = 0;               // set when undo removed penObject
  CDW_KoltObjectShape* pendingShape = nullptr;
};

// Whether the key is held down now (the keyboard, not the modifiers of the event being handled).
bool IsShiftKeyDown();
bool IsOptionKeyDown();
bool IsSpaceKeyDown();
