/*
 * Gives every tool its fallback behaviour: input handlers that decline, Select All, the reference
 * count, and the ways from a tool to its document, page, undo steps and refreshes. These ways
 * start at the canvas and go through its owner, which GetHost asks by dynamic_cast for the wider
 * entry points. Creating and committing undo steps and refreshing the canvas have a fallback when
 * there is no host. TrackMouse feeds the drag loops of derived tools, from the system or from a
 * replacement source.
 */
#include "canvas/tools/CDW_KoltToolUI.h"

#include "canvas/CDW_KoltControlMatUI.h"
#include "canvas/tools/CDW_KoltToolHost.h"
#include "document/CDW_KoltObject.h"
#include "document/CDW_KoltObjectRoot.h"
#include "document/TDW_KoltPage.h"
#include "document/TDW_ObjectSelection.h"
#include "document/undo/CDW_UndoManager_Kolt.h"

namespace {
// One pointer for all tools: a source set once answers whichever tool is tracking. It is not
// owned, so it must be cleared before the source is destroyed.
CDW_KoltToolUI::TrackingSource* gToolTrackingSource = nullptr;
}  // namespace

bool CDW_KoltToolUI::MouseDown(int, int, std::uint32_t) { return false; }
bool CDW_KoltToolUI::MouseUp(int, int, std::uint32_t) { return false; }
bool CDW_KoltToolUI::MouseMoved(int, int, std::uint32_t) { return false; }
bool CDW_KoltToolUI::DoubleClick(int, int, std::uint32_t) { return false; }
bool CDW_KoltToolUI::ModifiersChanged(std::uint32_t) { return false; }
bool CDW_KoltToolUI::KeyDown(EventRef) { return false; }
bool CDW_KoltToolUI::EnterKey() { return false; }
bool CDW_KoltToolUI::ReturnKey() { return false; }
bool CDW_KoltToolUI::Cancel() { return false; }
bool CDW_KoltToolUI::DeleteKey() { return false; }
// Goes through the virtual DeleteKey, so a tool that overrides only that one handles Backspace as
// well.
bool CDW_KoltToolUI::BackspaceKey() { return DeleteKey(); }
bool CDW_KoltToolUI::ArrowLeft() { return false; }
bool CDW_KoltToolUI::ArrowRight() { return false; }
bool CDW_KoltToolUI::ArrowUp() { return false; }
bool CDW_KoltToolUI::ArrowDown() { return false; }

void CDW_KoltToolUI::SelectAll() {
  TDW_KoltPage* page = GetCurrentPage();
  if (page == nullptr) return;
  TDW_ObjectSelection& selection = page->GetSelection();
  // Top-level objects only: a group's members are never selected one by one. One pass: adding
  // them one at a time would search the growing list for each.
  selection.SelectSiblings(page->GetRoot()->GetChildren());
  // Only the selection changed: the objects' picture stays.
  canvas_->RefreshSelection();
  SelectionChanged(false);
}

CDW_KoltToolUI* CDW_KoltToolUI::Retain() {
  ++refCount_;
  return this;
}

void CDW_KoltToolUI::Release() {
  // From 2 the count drops to 1 without Dispose; from 0 it stays 0 and Dispose does not run a
  // second time.
  const std::int32_t before = refCount_;
  if (before == 1) {
    // Set before Dispose, so an override that reads the count already sees 0.
    refCount_ = 0;
    Dispose();
    return;
  }
  refCount_ = before <= 0 ? 0 : before - 1;
}

TDW_KoltDocument* CDW_KoltToolUI::GetDocument() const {
  CDW_KoltMatOwner* owner = canvas_ != nullptr ? canvas_->GetOwner() : nullptr;
  return owner != nullptr ? owner->GetDocument() : nullptr;
}

TDW_KoltPage* CDW_KoltToolUI::GetCurrentPage() const {
  CDW_KoltMatOwner* owner = canvas_ != nullptr ? canvas_->GetOwner() : nullptr;
  return owner != nullptr ? owner->GetCurrentPage() : nullptr;
}

CDW_KoltToolHost* CDW_KoltToolUI::GetHost() const {
  // The cast gives null both for a missing owner and for one that is not a host, so callers need a
  // single test.
  return canvas_ != nullptr ? dynamic_cast<CDW_KoltToolHost*>(canvas_->GetOwner()) : nullptr;
}

CDW_UndoAction_Kolt* CDW_KoltToolUI::CreateUndoAction(int labelId) {
  if (CDW_KoltToolHost* host = GetHost()) return host->CreateUndoAction(labelId, 0);
  return NewPageUndoStep(GetCurrentPage(), labelId, 0);
}

void CDW_KoltToolUI::CommitUndoAction(CDW_UndoAction_Kolt* step) {
  // Null is accepted, so the result of CreateUndoAction can be passed on unchecked.
  if (step == nullptr) return;
  if (CDW_KoltToolHost* host = GetHost())
    host->CommitUndoAction(step);
  else
    PushUndoStep(step);
}

void CDW_KoltToolUI::SelectionChanged(bool fromCanvas) {
  TDW_KoltPage* page = GetCurrentPage();
  CDW_KoltToolHost* host = GetHost();
  if (host != nullptr && page != nullptr) host->SelectionChanged(&page->GetSelection(), fromCanvas);
}

void CDW_KoltToolUI::RefreshCanvas() {
  if (CDW_KoltToolHost* host = GetHost())
    host->RefreshCanvas(0);
  else if (canvas_ != nullptr)
    canvas_->Refresh(0);
}

void CDW_KoltToolUI::RefreshLayersList() {
  if (CDW_KoltToolHost* host = GetHost()) host->RefreshLayersList(false);
}

MouseTrackingResult CDW_KoltToolUI::TrackMouse() {
  // The replacement source needs a canvas to work on; without one, tracking falls through to the
  // system.
  if (gToolTrackingSource != nullptr && canvas_ != nullptr) return gToolTrackingSource->NextResult(*canvas_);
  Point point{};
  MouseTrackingResult result = kMouseTrackingMouseReleased;
  // Without the system's tracking (no application) the drag ends where it is.
  if (TrackMouseLocation(canvas_ != nullptr ? canvas_->GetWindow() : nullptr, &point, &result) != noErr)
    return kMouseTrackingMouseReleased;
  return result;
}

void CDW_KoltToolUI::SetTrackingSource(TrackingSource* source) { gToolTrackingSource = source; }
