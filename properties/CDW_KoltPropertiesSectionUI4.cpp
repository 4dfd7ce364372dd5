/*
 * Supplies the shared behaviour of a property pane: dialog start-up, neutral event handlers and
 * the sequence that turns a change into one undo step. OnInitDialog binds the controls before it
 * prepares them and asks for the height last, so overrides of those hooks run in that order.
 * ApplyEdit reaches the page through the panel and its main window, and the change counter decides
 * whether the step is committed or dropped.
 */
#include "properties/CDW_KoltPropertiesSectionUI4.h"

#include <cairo.h>

#include <cstdint>

#include "document/ChangeCounter.h"
#include "document/undo/CDW_UndoAction_Kolt.h"
#include "framework/CDW_ControlEditBoxMeasure.h"
#include "properties/CDW_KoltPropertiesOwner.h"
#include "properties/CDW_KoltPropertiesUI4.h"

CDW_KoltPropertiesSectionUI4::CDW_KoltPropertiesSectionUI4(CDW_KoltPropertiesUI4* owner) : owner_(owner) {}

CDW_KoltPropertiesSectionUI4::~CDW_KoltPropertiesSectionUI4() = default;

bool CDW_KoltPropertiesSectionUI4::PreTranslateEvent(EventRef*) { return false; }

bool CDW_KoltPropertiesSectionUI4::OnInitDialog() {
  AttachControls();
  PrepareControls();
  paneHeight_ = GetPaneHeight();
  return true;
}

bool CDW_KoltPropertiesSectionUI4::OnCommand(std::uint32_t, EventRef*) { return false; }

bool CDW_KoltPropertiesSectionUI4::OnDoubleClick(int, int, std::uint32_t) { return false; }

bool CDW_KoltPropertiesSectionUI4::OnFocusChange(ControlRef, ControlRef) { return false; }

void CDW_KoltPropertiesSectionUI4::SetState(std::int32_t value) {
  if (value == state_) return;
  // The state travels in the control slots of the focus notification; sections only compare them.
  OnFocusChange(reinterpret_cast<ControlRef>(static_cast<std::intptr_t>(value)),
                reinterpret_cast<ControlRef>(static_cast<std::intptr_t>(state_)));
  // Stored last, so an OnFocusChange override that calls GetState still sees the old value.
  state_ = value;
}

bool CDW_KoltPropertiesSectionUI4::DrawTestPattern(CGContextRef context) {
  if (!context) return false;
  cairo_save(context);
  cairo_new_path(context);
  cairo_arc(context, 50, 50, 47, 0, 2 * 3.14159265358979323846);
  cairo_set_source_rgba(context, 1, 0, 0, 0.8);
  // Preserving the path lets the stroke below follow the same circle; a plain fill would clear it.
  cairo_fill_preserve(context);
  cairo_set_source_rgba(context, 0, 0, 1, 0.8);
  cairo_set_line_width(context, 3);
  cairo_stroke(context);
  cairo_restore(context);
  return true;
}

std::int32_t CDW_KoltPropertiesSectionUI4::MeasureBoxUnit(std::int32_t unit) {
  switch (unit) {
    case 1:
      return CDW_ControlEditBoxMeasure::kUnitMm;
    case 2:
      return CDW_ControlEditBoxMeasure::kUnitCm;
    default:
      return CDW_ControlEditBoxMeasure::kUnitInch;
  }
}

CDW_KoltPropertiesOwner* CDW_KoltPropertiesSectionUI4::GetMainWindow() const {
  return owner_ ? owner_->GetMainWindow() : nullptr;
}

bool CDW_KoltPropertiesSectionUI4::ApplyEdit(
    int labelId, const std::function<void(CDW_UndoAction_Kolt* step, TDW_KoltPage* page)>& apply,
    bool refreshPanel) {
  CDW_KoltPropertiesOwner* window = GetMainWindow();
  TDW_KoltPage* page = window ? window->GetCurrentPage() : nullptr;
  if (!page) return false;
  // Clears counts left by earlier work, which would make an apply that changes nothing look like
  // an edit.
  ResetChangeCounter();
  CDW_UndoAction_Kolt* step = window->CreateUndoAction(labelId, 0);
  if (!step) return false;
  step->BeginPageSnapshot(0);
  apply(step, page);
  if (GetChangeCounter(true) == 0) {
    // Until CommitUndoAction the step belongs to this method, so a dropped one is deleted here.
    delete step;
    return false;
  }
  step->StoreItems();
  step->EndPageSnapshot(0);
  window->CommitUndoAction(step);
  window->RefreshCanvas(0);
  window->RefreshLayersList(false);
  if (refreshPanel && owner_) owner_->UpdateFromSelection();
  return true;
}
