// What the warp dialog tests share: the page they work on (two selected boxes and one that is
// not) and what they read of its history. Test code; main thread only.
#pragma once

#include <string>

#include "document/CDW_KoltObjectShape.h"
#include "document/TDW_KoltDocument.h"
#include "document/TDW_KoltPage.h"
#include "document/TDW_ObjectSelection.h"
#include "geometry/CDW_KoltPathList.h"
#include "tests/designtools_ui/DesignToolsHostSupport.h"
#include "tests/undo/UndoTestSupport.h"

namespace fxdialogtest {

inline CDW_KoltObjectShape* Box(double left, double top, double right, double bottom) {
  auto* shape = new CDW_KoltObjectShape;
  CDW_KoltPathList* list = shape->GetPathList();
  list->MoveTo(left, top, 0);
  list->LineTo(right, top);
  list->LineTo(right, bottom);
  list->LineTo(left, bottom);
  list->EndPath(CDW_KoltPathList::kEndClose);
  return shape;
}

// "First" and "Second", selected, and "Other" beside them, added to the page in that order.
inline void AddBoxes(TDW_KoltPage& page, CDW_KoltObject*& first, CDW_KoltObject*& second) {
  first = Box(0, 0, 300, 60);
  first->SetName("First");
  second = Box(0, 100, 200, 160);
  second->SetName("Second");
  CDW_KoltObject* other = Box(400, 0, 450, 50);
  other->SetName("Other");
  page.AddObject(first, 1, nullptr);
  page.AddObject(second, 1, nullptr);
  page.AddObject(other, 1, nullptr);
  page.GetSelection().Add(first, false, false);
  page.GetSelection().Add(second, false, false);
}

inline int Steps(designtoolstest::PageHost& host) { return host.document->GetUndoManager()->GetStepCount(); }

inline std::string TopLabel(designtoolstest::PageHost& host) {
  CDW_UndoAction* step = host.document->GetUndoManager()->GetUndoStep();
  return step != nullptr ? step->GetLabel().GetText() : "";
}

}  // namespace fxdialogtest
