/*
 * Routes a press through the shared text handling and turns pointer moves into a selection drag or
 * an I-beam cursor.
 */
#include "canvas/tools/CDW_KoltToolUI_TextArch.h"

#include "canvas/CDW_KoltControlMatUI.h"
#include "document/CDW_KoltObject.h"
#include "document/TDW_KoltPage.h"
#include "document/TDW_ObjectSelection.h"
#include "text/CDW_KoltObjectGroupText.h"

bool CDW_KoltToolUI_TextArch::MouseDown(int x, int y, std::uint32_t) { return PressAt(x, y, false, true); }

bool CDW_KoltToolUI_TextArch::MouseMoved(int x, int y, std::uint32_t) {
  if (canvas_->GetFeedbackKind() == kSelectionFeedback) {
    TrackSelection(x, y);
    return false;
  }
  if (GetCurrentPage() == nullptr) return false;
  double px = 0, py = 0;
  ToDocument(x, y, px, py);
  // TextOf also recognises text and path pairs, so the I-beam shows over those as well.
  if (TextOf(ObjectAtPoint(px, py, 0)) == nullptr) return false;
  canvas_->SetCursor(kCursorIBeam, false);
  return true;
}
