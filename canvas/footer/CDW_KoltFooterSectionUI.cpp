/*
 * Gives the footer's sections their common frame, their way to the document and canvas, and their
 * undo bracket. Lookups go through the footer to its owner and yield null while a section has no
 * footer. A change runs BeginStep, then the edit, then FinishStep, with the change counter telling
 * whether anything happened. Typed text passes through ReadTypedNumber, which turns it into the
 * box's unit.
 */
#include "canvas/footer/CDW_KoltFooterSectionUI.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>

#include "canvas/CDW_KoltControlMatUI.h"
#include "canvas/CDW_KoltMatOwner.h"
#include "canvas/footer/CDW_KoltFooterUI.h"
#include "canvas/tools/CDW_KoltToolHost.h"
#include "canvas/tools/CDW_KoltToolUI.h"
#include "document/ChangeCounter.h"
#include "document/TDW_KoltDocument.h"
#include "document/TDW_KoltPage.h"
#include "document/undo/CDW_UndoAction_Kolt.h"
#include "document/undo/CDW_UndoManager_Kolt.h"
#include "framework/CDW_ControlEditBoxMeasure.h"
#include "framework/ControlCreation.h"

bool CDW_KoltFooterSectionUI::OnInitDialog() {
  BindControls();
  InitControls();
  return true;
}

// Returns true even when there is nothing to draw on. Colours and line width are set between save
// and restore, so the context keeps its own.
bool CDW_KoltFooterSectionUI::OnDraw(CGContextRef* context) {
  if (context == nullptr || *context == nullptr) return true;
  HIRect bounds;
  if (HIViewGetBounds(GetRootView(), &bounds) != noErr) return true;
  const int x = static_cast<int>(bounds.origin.x), y = static_cast<int>(bounds.origin.y);
  const int w = static_cast<int>(bounds.size.width), h = static_cast<int>(bounds.size.height);
  cairo_t* cr = *context;
  cairo_save(cr);
  cairo_set_source_rgba(cr, 0.8, 0.8, 0.8, 1.0);
  cairo_rectangle(cr, x, y, w, h);
  cairo_fill(cr);
  cairo_set_line_width(cr, 1);
  cairo_set_source_rgba(cr, 0.5, 0.5, 0.5, 1.0);
  cairo_move_to(cr, x + w - 2, y + 1);
  cairo_line_to(cr, x + 1, y + 1);
  cairo_line_to(cr, x + 1, y + h - 1);
  cairo_stroke(cr);
  cairo_set_source_rgba(cr, 0.2, 0.2, 0.2, 1.0);
  cairo_move_to(cr, x + 1, y + h - 1);
  cairo_line_to(cr, x + w - 1, y + h - 1);
  cairo_line_to(cr, x + w - 1, y + 1);
  cairo_stroke(cr);
  cairo_restore(cr);
  return true;
}

bool CDW_KoltFooterSectionUI::OnCommand(std::uint32_t, EventRef*) { return false; }

CDW_KoltMatOwner* CDW_KoltFooterSectionUI::GetOwner() const {
  return footer_ != nullptr ? footer_->GetOwner() : nullptr;
}

CDW_KoltToolHost* CDW_KoltFooterSectionUI::GetHost() const { return dynamic_cast<CDW_KoltToolHost*>(GetOwner()); }

TDW_KoltDocument* CDW_KoltFooterSectionUI::GetDocument() const {
  CDW_KoltMatOwner* owner = GetOwner();
  return owner != nullptr ? owner->GetDocument() : nullptr;
}

TDW_KoltPage* CDW_KoltFooterSectionUI::GetCurrentPage() const {
  CDW_KoltMatOwner* owner = GetOwner();
  return owner != nullptr ? owner->GetCurrentPage() : nullptr;
}

TDW_ObjectSelection* CDW_KoltFooterSectionUI::GetSelection() const {
  TDW_KoltPage* page = GetCurrentPage();
  return page != nullptr ? &page->GetSelection() : nullptr;
}

// Gives the document units in an inch and the matching unit for measure boxes; no document counts
// as inches. For a unit code other than 0 to 2 the factor keeps the caller's value, so it has to
// be initialised.
void CDW_KoltFooterSectionUI::ReadDocumentUnit(double& factor, std::int32_t& boxUnit) const {
  TDW_KoltDocument* document = GetDocument();
  switch (document != nullptr ? document->units : 0) {
    case 0:
      factor = 1.0;
      boxUnit = CDW_ControlEditBoxMeasure::kUnitInch;
      break;
    case 1:
      factor = 25.4;
      boxUnit = CDW_ControlEditBoxMeasure::kUnitMm;
      break;
    case 2:
      factor = 2.54;
      boxUnit = CDW_ControlEditBoxMeasure::kUnitCm;
      break;
    default:
      boxUnit = CDW_ControlEditBoxMeasure::kUnitInch;
      break;
  }
}

// Call before the edit, so that the counter and the snapshot start from the unchanged page. The
// step may be null, which FinishStep accepts, and it belongs to the caller until then.
CDW_UndoAction_Kolt* CDW_KoltFooterSectionUI::BeginStep(int labelId) {
  ResetChangeCounter();
  CDW_UndoAction_Kolt* step = nullptr;
  if (CDW_KoltToolHost* host = GetHost())
    step = host->CreateUndoAction(labelId, 0);
  else
    step = NewPageUndoStep(GetCurrentPage(), labelId, 0);
  // The whole page is kept, so that undo restores the texts' layout exactly.
  if (step != nullptr) step->BeginPageSnapshot(CDW_UndoAction_Kolt::kModeSnapshot);
  return step;
}

// Takes over the step in every case. It is deleted when the edit failed or the counter shows no
// change, so that undo gets no empty entry; otherwise its snapshot is closed before the step is
// handed over, and it is not touched after that.
bool CDW_KoltFooterSectionUI::FinishStep(CDW_UndoAction_Kolt* step, bool applied) {
  if (step == nullptr) return false;
  if (!applied || GetChangeCounter(true) == 0) {
    delete step;
    return false;
  }
  step->StoreItems();
  step->EndPageSnapshot(CDW_UndoAction_Kolt::kModeSnapshot);
  CDW_KoltToolHost* host = GetHost();
  if (host != nullptr) {
    host->CommitUndoAction(step);
    host->RefreshCanvas(0);
  } else {
    PushUndoStep(step);
  }
  if (CDW_KoltMatOwner* owner = GetOwner()) owner->RefreshProperties();
  return true;
}

CDW_KoltControlMatUI* CDW_KoltFooterSectionUI::GetCanvas() const {
  return footer_ != nullptr ? footer_->GetCanvas() : nullptr;
}

void CDW_KoltFooterSectionUI::NotifyTool() {
  CDW_KoltControlMatUI* canvas = GetCanvas();
  CDW_KoltToolUI* tool = canvas != nullptr ? canvas->GetCurrentTool() : nullptr;
  if (tool != nullptr) tool->OptionsChanged();
}

// Leaves value as it was on failure. In a measure box the text after the number is parsed as its
// unit and the number converted to the box's unit; in a plain box that text is ignored.
bool CDW_KoltFooterSectionUI::ReadTypedNumber(CDW_ControlEditBox& box, double& value) {
  char buffer[256];
  if (box.GetTextBuffer(buffer, sizeof buffer) <= 0) return false;
  const char* end = nullptr;
  double typed = ParseClassicDouble(buffer, &end);
  if (end == buffer || !std::isfinite(typed)) return false;
  if (auto* measure = dynamic_cast<CDW_ControlEditBoxMeasure*>(&box)) {
    double converted = typed;
    if (!CDW_ControlEditBoxMeasure::Convert(typed, CDW_ControlEditBoxMeasure::ParseUnit(end), measure->GetUnit(),
                                            measure->GetLastValue(), converted))
      return false;
    typed = converted;
  }
  // Checked again because the conversion could overflow a number that was finite when typed.
  if (!std::isfinite(typed)) return false;
  value = typed;
  return true;
}

bool CDW_KoltFooterSectionUI::ReadTypedCount(CDW_ControlEditBox& box, int minimum, int maximum, int& value) {
  double typed = 0;
  if (!ReadTypedNumber(box, typed)) return false;
  // Truncated and clamped as a double, because casting a number beyond the int range is undefined:
  // with limits 1 and 100, 3.9 gives 3 and 1e12 gives 100. The minimum must not exceed the
  // maximum.
  value = static_cast<int>(std::clamp(std::trunc(typed), static_cast<double>(minimum), static_cast<double>(maximum)));
  return true;
}
