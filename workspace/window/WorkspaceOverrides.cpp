// The main window's overrides: window events handed to the canvas, the status bar's panes, the
// selection report and the tool switch.
#include <strings.h>

#include <cstdarg>
#include <string>

#include "base/CDW_String.h"
#include "canvas/footer/CDW_KoltFooterSectionUI_ToolZoom.h"
#include "canvas/tools/CDW_KoltToolUI.h"
#include "document/CDW_KoltObject.h"
#include "document/ChangeCounter.h"
#include "document/TDW_KoltDocument.h"
#include "document/TDW_KoltPage.h"
#include "document/TDW_ObjectSelection.h"
#include "document/undo/CDW_UndoAction_Kolt.h"
#include "framework/CDW_ControlStaticText.h"
#include "framework/ControlCreation.h"
#include "properties/CDW_KoltPropertiesSectionUI4Document.h"
#include "properties/CDW_KoltPropertiesSectionUI4Hints.h"
#include "properties/CDW_KoltPropertiesSectionUI4Layers.h"
#include "properties/CDW_KoltPropertiesSectionUI4PosSize.h"
#include "properties/CDW_KoltPropertiesUI4.h"
#include "text/TDW_TextFont.h"
#include "windowing/ControlDefinitions.h"
#include "windowing/HIView.h"
#include "workspace/window/CDW_KoltWorkspaceDialog.h"

namespace {

// The status fields of the window's status strip, panes 0 and 1.
constexpr std::uint32_t kOverridesStatusFields[2] = {FourCC("sSt1"), FourCC("sSt2")};

// The one-line description (text id) a tool shows in pane 0; 0 for none.
int OverridesToolStatusText(int id) {
  switch (id) {
    case kToolArrow: return 1133;
    case kToolArrowNode: return 1134;
    case kToolText: return 1135;
    case kToolTextVert: return 1136;
    case kToolZoom: return 1137;
    case kToolZoomOut: return 1138;
    case kToolHand: return 1139;
    case kToolDraw: return 1140;
    default: return 0;
  }
}


}  // namespace

// ---- window events ----

bool CDW_KoltWorkspaceDialog::OnSize(int width, int height) {
  if (width == 0 || height == 0) return false;
  // The anchored views follow the new size first, so the canvas makes its offscreen layers again
  // for its new frame.
  FollowWindowSize(width, height);
  canvas_.OnResize();
  return false;
}

bool CDW_KoltWorkspaceDialog::OnDoubleClick(int x, int y, std::uint32_t modifiers) {
  if (PassDoubleClickToSideBar(x, y)) return true;
  HIViewRef view = canvas_.GetViewRef();
  HIPoint point{double(x), double(y)};
  if (view != nullptr && HIViewConvertGlobalPoint(&point, view, false) == noErr &&
      canvas_.OnDoubleClick(int(point.x), int(point.y), modifiers))
    return true;
  return pageBar_.DoubleClickAtGlobal(x, y);
}

bool CDW_KoltWorkspaceDialog::OnMouseMove(int x, int y, std::uint32_t modifiers) {
  canvas_.OnMouseMoved(x, y, modifiers);
  return false;
}

bool CDW_KoltWorkspaceDialog::OnKeyDown(EventRef* event) {
  if (event == nullptr || *event == nullptr) return false;
  char character = 0;
  UInt32 modifiers = 0;
  GetEventParameter(*event, kEventParamKeyMacCharCodes, typeChar, nullptr, 1, nullptr, &character);
  GetEventParameter(*event, kEventParamKeyModifiers, typeUInt32, nullptr, sizeof modifiers, nullptr, &modifiers);
  if ((modifiers & cmdKey) != 0) return false;
  // Keys typed into a field of the window's bars and panes belong to that field, not the canvas.
  ControlRef focus = nullptr;
  if (GetWindow() != nullptr && GetKeyboardFocus(GetWindow(), &focus) == noErr && focus != nullptr) {
    const UInt32 kind = GetControlKind(focus);
    if (kind == kControlKindEditText || kind == kControlKindTextView) return false;
    // The Layers list uses no arrow keys, but they are pressed in it, not on the canvas.
    CDW_KoltPropertiesSectionUI4Layers* layers = GetPropertiesUI() != nullptr ? GetPropertiesUI()->GetLayersSection()
                                                                              : nullptr;
    if (layers != nullptr && focus == layers->GetLayersControl()->GetControl() && character >= 28 && character <= 31)
      return false;
  }
  if (canvas_.OnSpecialKey(static_cast<signed char>(character))) return false;
  canvas_.OnKeyDown(*event);
  return true;
}

bool CDW_KoltWorkspaceDialog::OnKeyUp(EventRef* event) {
  (void)event;
  canvas_.OnKeyUp();
  return false;
}

bool CDW_KoltWorkspaceDialog::OnModifiersChanged(std::uint32_t modifiers) {
  canvas_.OnModifiersChanged(modifiers);
  return false;
}

bool CDW_KoltWorkspaceDialog::OpenDocument(const CDW_FilePath& path) {
  const std::string extension = path.GetExtensionText(false);
  if (strcasecmp(extension.c_str(), "svg") == 0 || strcasecmp(extension.c_str(), "svgz") == 0) {
    ImportSvgFile(path);
    return true;
  }
  OpenFile(path, 4);
  return false;
}

bool CDW_KoltWorkspaceDialog::OnHotKey(EventHotKeyID* id) {
  return id != nullptr && OnCommand(id->signature, nullptr);
}

// ---- status bar ----

void CDW_KoltWorkspaceDialog::SetStatusPane(int pane, const char* text) {
  if (pane < 0 || pane >= kStatusPaneCount) return;
  if (text == nullptr) text = "";
  statusTexts_[pane].SetText(text);
  if (pane >= 2) return;
  if (statusBar_ != nullptr) {
    statusBar_->SetText(pane, text);
    return;
  }
  // The strip's fields belong to the window; a wrapper bound for the moment leaves them there.
  CDW_ControlStaticText field;
  if (GetWindow() != nullptr && field.AttachByControlId(kOverridesStatusFields[pane], GetWindowPtr(), 0))
    field.SetText(text, true);
}

void CDW_KoltWorkspaceDialog::SetStatusTextFormat(const char* format, ...) {
  if (format == nullptr) {
    SetStatusPane(1, "");
    return;
  }
  va_list args;
  va_start(args, format);
  const std::string text = FormatClassicV(format, args);
  va_end(args);
  SetStatusPane(1, text.c_str());
}

void CDW_KoltWorkspaceDialog::SetStatusText(const char* text) { SetStatusPane(1, text); }

void CDW_KoltWorkspaceDialog::SetStatusString(const char* text) { SetStatusPane(0, text); }

void CDW_KoltWorkspaceDialog::ShowCursorPosition(double x, double y) {
  SetStatusPane(0, FormatClassic(" %.2f, %.2f", x, y).c_str());
}

void CDW_KoltWorkspaceDialog::SaveStatusText() { savedStatusText_ = statusTexts_[1]; }

void CDW_KoltWorkspaceDialog::RestoreStatusText() {
  const char* text = savedStatusText_.GetText();
  SetStatusPane(1, text);
}

const CDW_String& CDW_KoltWorkspaceDialog::GetStatusPaneText(int pane) const {
  static const CDW_String empty;
  return pane >= 0 && pane < kStatusPaneCount ? statusTexts_[pane] : empty;
}

// ---- selection and tools ----

void CDW_KoltWorkspaceDialog::SelectionChanged(TDW_ObjectSelection* selection, bool redraw) {
  (void)redraw;
  bool present = selection != nullptr && selection->CountObjects(nullptr) > 0;
  if (present) {
    for (int i = 0; i < selection->Count(); ++i) {
      CDW_KoltObject* object = selection->At(i);
      if (object == nullptr) continue;
      if (object->HasRhinestones() || object->GetKind() == kKindRhinestone) object->RebuildRhinestones();
      object->RebuildLattice();
    }
    if (selection->IsAllText()) {
      // Texts left without characters go, in one step of their own.
      TDW_KoltPage* page = GetCurrentPage();
      ResetChangeCounter();
      CDW_UndoAction_Kolt* step = CreateUndoAction(kTextEditStepText, 0);
      if (step != nullptr) step->BeginPageSnapshot(CDW_UndoAction_Kolt::kModeSnapshot);
      const bool deleted = page != nullptr && selection->DeleteEmptyTexts(page, nullptr);
      CommitUndoActionIfChanged(step, deleted && GetChangeCounter(false) != 0);
      if (selection->CountObjects(nullptr) == 0) {
        RefreshProperties();
        FollowSelectionInSideBar(true, false);
        UpdateObjectMenu(false, nullptr);
        UpdatePathMenu(false, selection);
        UpdateLayerMenu();
        RefreshLayersPanel(false);
        canvas_.Refresh(0);
        return;
      }
    }
    // An all-text selection's attributes become the default text font first, so the Text section
    // shows them (and its mixed values) as the selection has them.
    if (selection->IsAllText()) selection->GetTextFormat(CurrentTextFormat(), true);
    RefreshProperties();
    FollowSelectionInSideBar(false, selection->IsAllText());
    UpdateObjectMenu(true, selection);
  } else {
    RefreshProperties();
    FollowSelectionInSideBar(true, false);
    UpdateObjectMenu(false, selection);
  }
  footer_->SelectionChanged(selection);
  UpdatePathMenu(present, selection);
  UpdateLayerMenu();
  RefreshLayersPanel(false);
}

void CDW_KoltWorkspaceDialog::InitFooter() {
  footer_->AttachToWindow();
  // Without the window's place for it the sections still exist, only never shown.
  footer_->CreateSectionsOnce();
}

void CDW_KoltWorkspaceDialog::SetZoom(double zoom, double x, double y) {
  CDW_KoltWorkspaceUI::SetZoom(zoom, x, y);
  ShowZoom();
}

void CDW_KoltWorkspaceDialog::ShowZoom() {
  TDW_KoltDocument* document = GetDocument();
  if (document == nullptr) return;
  if (auto* section = dynamic_cast<CDW_KoltFooterSectionUI_ToolZoom*>(
          footer_->GetSection(CDW_KoltFooterUI::kSlotZoom)))
    section->RefreshZoom();
  // The zoom the document took, which may differ from the one asked for.
  if (statusBar_ != nullptr) statusBar_->SetZoomText(document->zoom);
  if (CDW_KoltPropertiesUI4* panel = GetPropertiesUI())
    if (CDW_KoltPropertiesSectionUI4Document* section = panel->GetDocumentSection()) section->OnZoomChanged();
}

// ---- steps, placing and new documents ----

void CDW_KoltWorkspaceDialog::CommitUndoAction(CDW_UndoAction_Kolt* step) {
  CDW_KoltWorkspaceUI::CommitUndoAction(step);
  if (step == nullptr) return;
  // Whatever made the step, the boxes (and whether they can be used) follow the selection.
  CDW_KoltPropertiesUI4* panel = GetPropertiesUI();
  if (CDW_KoltPropertiesSectionUI4PosSize* section = panel != nullptr ? panel->GetPosSizeSection() : nullptr)
    section->UpdateFromSelection();
}

bool CDW_KoltWorkspaceUI::AddObject(CDW_KoltObject* object, std::uint32_t flags) {
  if (!CDW_KoltRasterUIHost::AddObject(object, flags)) return false;
  if (TDW_KoltPage* page = GetCurrentPage()) SelectionChanged(&page->GetSelection(), false);
  return true;
}

void CDW_KoltWorkspaceDialog::ClearStatusMessages() {
  TDW_KoltDocument* document = GetDocument();
  const int text = document != nullptr ? OverridesToolStatusText(document->toolData.currentTool) : 0;
  SetStatusPane(0, text != 0 ? CDW_String(text).GetText() : "");
  SetStatusPane(1, "");
  savedStatusText_.SetText("");
}

void CDW_KoltWorkspaceDialog::ResetDocument() {
  CDW_KoltWorkspaceUI::ResetDocument();
  ClearStatusMessages();
}

bool CDW_KoltWorkspaceDialog::LoadProject(const CDW_FilePath& path, std::int32_t flags) {
  const bool loaded = CDW_KoltWorkspaceUI::LoadProject(path, flags);
  // A merge adds to the document that the messages speak of; a failed open leaves it.
  if (loaded && (flags & kOpenMerge) == 0) ClearStatusMessages();
  return loaded;
}

void CDW_KoltWorkspaceDialog::CloseDocument() {
  CDW_KoltWorkspaceUI::CloseDocument();
  ClearStatusMessages();
}

void CDW_KoltWorkspaceDialog::SelectTool(int id, bool flag) {
  TDW_KoltDocument* document = GetDocument();
  if (document == nullptr) return;
  document->SetToolData(id);
  if (toolsPanel_ != nullptr) toolsPanel_->HighlightTool(id);
  canvas_.SelectToolById(id, true);
  // The Hints section follows the tool (tools without a page leave it as it is).
  if (CDW_KoltPropertiesSectionUI4Hints* hints = GetPropertiesUI() ? GetPropertiesUI()->GetHintsSection() : nullptr)
    hints->ShowTopic(CDW_KoltPropertiesSectionUI4Hints::TopicForTool(id), false);
  TDW_KoltPage* page = GetCurrentPage();
  if (page == nullptr) return;
  if (const int text = OverridesToolStatusText(id)) SetStatusString(CDW_String(text));
  if (id == kToolArrow) SelectionChanged(&page->GetSelection(), false);
  if (const int section = CDW_KoltFooterUI::SectionForTool(id); section != CDW_KoltFooterUI::kSectionUnchanged)
    footer_->SelectSection(section);
  if (id == kToolHand && flag) ZoomToFit();
}

void CDW_KoltWorkspaceDialog::BringWindowToFront() {
  BringToFront();
  Activate(true);
}
