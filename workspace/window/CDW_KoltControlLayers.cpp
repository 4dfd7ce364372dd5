// The main window's half of the layers list and the Layers section: the list refreshed after
// document changes, the layers menu's commands carried out by the section, and the layer dialogs.
#include "properties/CDW_KoltControlLayersUI.h"
#include "properties/CDW_KoltPropertiesSectionUI4Layers.h"
#include "properties/CDW_KoltPropertiesUI4.h"
#include "workspace/commands/LayerDialogs.h"
#include "workspace/window/CDW_KoltWorkspaceUI.h"

namespace {

// Looked up anew on each call rather than kept, because the panel or its section may be absent;
// callers then do nothing.
CDW_KoltPropertiesSectionUI4Layers* WorkspaceLayersSection(CDW_KoltWorkspaceUI& window) {
  CDW_KoltPropertiesUI4* panel = window.GetPropertiesUI();
  return panel != nullptr ? panel->GetLayersSection() : nullptr;
}

}  // namespace

// The redraw flag has no effect: both values lead to the same full refresh.
void CDW_KoltWorkspaceUI::RefreshLayersList(bool redraw) {
  (void)redraw;
  RefreshLayersPanel(false);
}

void CDW_KoltWorkspaceUI::RefreshLayersPanel(bool reset) {
  CDW_KoltPropertiesSectionUI4Layers* section = WorkspaceLayersSection(*this);
  if (section == nullptr) return;
  // The rows are invalidated before the section refreshes, so the refresh starts with the old rows
  // already marked stale. Only the section is tested for null, so it must have its list by now.
  section->GetLayersList()->InvalidateRows();
  section->Refresh();
  // The list keeps its first row: the request to move it is answered by doing nothing.
  (void)reset;
}

// Menu codes take the window's ordinary command path with a null event, so a handler reached from
// here cannot count on one.
void CDW_KoltWorkspaceUI::RunLayersMenuCommand(std::uint32_t code) { OnCommand(code, nullptr); }

// Any nonzero value shows the layers, so 1 and -1 act alike and only 0 hides them.
void CDW_KoltWorkspaceUI::SetAllLayersVisible(std::int32_t visible) {
  if (CDW_KoltPropertiesSectionUI4Layers* section = WorkspaceLayersSection(*this))
    section->ShowAll(visible != 0);
}

void CDW_KoltWorkspaceUI::SetAllLayersLocked(std::int32_t locked) {
  if (CDW_KoltPropertiesSectionUI4Layers* section = WorkspaceLayersSection(*this))
    section->LockAll(locked != 0);
}

// No state is passed, so the section has to work out which way to switch.
void CDW_KoltWorkspaceUI::ToggleAllLayersVisible() {
  if (CDW_KoltPropertiesSectionUI4Layers* section = WorkspaceLayersSection(*this))
    section->ToggleAllVisible();
}

void CDW_KoltWorkspaceUI::ToggleAllLayersLocked() {
  if (CDW_KoltPropertiesSectionUI4Layers* section = WorkspaceLayersSection(*this)) section->ToggleAllLocked();
}

// The operation carried out is fixed: folders without content are removed.
void CDW_KoltWorkspaceUI::ApplyLayerOperation() {
  if (CDW_KoltPropertiesSectionUI4Layers* section = WorkspaceLayersSection(*this))
    section->DeleteEmptyFolders();
}

// The selection belongs to the section; the window passes none.
void CDW_KoltWorkspaceUI::DuplicateLayers() {
  if (CDW_KoltPropertiesSectionUI4Layers* section = WorkspaceLayersSection(*this))
    section->DuplicateSelection();
}

void CDW_KoltWorkspaceUI::DeleteLayers() {
  if (CDW_KoltPropertiesSectionUI4Layers* section = WorkspaceLayersSection(*this)) section->DeleteByKey();
}

void CDW_KoltWorkspaceUI::NewLayer() {
  if (CDW_KoltPropertiesSectionUI4Layers* section = WorkspaceLayersSection(*this)) section->NewFolder();
}

// The new dialog is not kept here, so the returned pointer is the caller's only hold on it.
CDW_Dialog* CDW_KoltWorkspaceUI::NewLayerPropertiesDialog(CDW_KoltObject* object) {
  return new CDW_KoltLayerPropertiesDialog(this, object);
}

CDW_Dialog* CDW_KoltWorkspaceUI::NewSendLayerDialog() { return new CDW_KoltSendLayerDialog(this); }
