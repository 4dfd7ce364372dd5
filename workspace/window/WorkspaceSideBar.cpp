// The properties side bar of the main window: the tab strip, the sections host, the split bar
// between canvas and side bar, and the properties panel whose panes the strip shows.
#include <algorithm>
#include <cstdint>
#include <limits>
#include <memory>

#include "document/TDW_KoltDocument.h"
#include "framework/TDW_AppSettings.h"
#include "framework/TDW_WorkspaceLayout.h"
#include "library/ui/CDW_KoltMyLibraryDialog.h"
#include "properties/CDW_KoltPropSideBarUI.h"
#include "properties/CDW_KoltPropertiesSectionUI4.h"
#include "properties/CDW_KoltPropertiesSectionUI4PosSize.h"
#include "properties/CDW_KoltPropertiesUI4.h"
#include "windowing/MacWindows.h"
#include "workspace/window/CDW_KoltWorkspaceDialog.h"
#include "workspace/window/CDW_KoltWorkspaceUI.h"

namespace {
// The palette's space below its last button, as its interface file lays it out.
constexpr int kPaletteButtonsMargin = 4;
}  // namespace

// The part classes' headers are included here, so delete sees complete types and runs their
// destructors; a deleter written inline in the window's header would need those includes there
// too.
void CDW_KoltWorkspaceUI::SideBarPartDeleter::operator()(CDW_KoltPropSideBarUI* part) const { delete part; }
void CDW_KoltWorkspaceUI::SideBarPartDeleter::operator()(CDW_KoltControlPropertiesSplitBar* part) const {
  delete part;
}
void CDW_KoltWorkspaceUI::SideBarPartDeleter::operator()(CDW_KoltPropertiesParentView* part) const { delete part; }
void CDW_KoltWorkspaceUI::SideBarPartDeleter::operator()(CDW_KoltPropertiesUI4* part) const { delete part; }

// The finished panel marks the work as done: a repeated call finds propertiesUI_ set and returns
// true without making a second strip. This has to run before BindSideBarViews, which only attaches
// parts that already exist.
bool CDW_KoltWorkspaceUI::CreatePropertiesPanel() {
  if (propertiesUI_ != nullptr) return true;
  // The panel attaches its panes to the strip's tabs, so the strip comes first.
  propSideBar_.reset(new CDW_KoltPropSideBarUI(this));
  propSplitBar_.reset(new CDW_KoltControlPropertiesSplitBar(this));
  // The view is given the address of the strip's own group list, so the strip has to be made
  // before it and must not be replaced on its own.
  propView_.reset(new CDW_KoltPropertiesParentView(this, &propSideBar_->GetGroups()));
  // MakePropertiesPanel returns a raw pointer whose ownership passes to propertiesUI_ here.
  propertiesUI_.reset(MakePropertiesPanel());
  if (propertiesUI_ == nullptr) return false;
  propertiesUI_->CreateSections();
  return true;
}

CDW_KoltPropertiesUI4* CDW_KoltWorkspaceUI::MakePropertiesPanel() { return new CDW_KoltPropertiesUI4(this); }

// Attaches the three parts to their controls in the window. Only the strip is tested, because
// CreatePropertiesPanel makes the split bar and the view right after it.
bool CDW_KoltWorkspaceUI::BindSideBarViews() {
  if (propSideBar_ == nullptr) return false;
  if (GetWindow() == nullptr) return false;
  bool bound = propView_->AttachByControlId(CDW_KoltPropertiesParentView::kControlId, GetWindowPtr(), 0);
  // The attach call stands left of &&, so each part is tried even when an earlier one failed; the
  // result is true only if all three attached.
  bound = propSideBar_->AttachByControlId(CDW_KoltPropSideBarUI::kControlId, GetWindowPtr(), 0) && bound;
  bound = propSplitBar_->AttachByControlId(CDW_KoltControlPropertiesSplitBar::kControlId, GetWindowPtr(), 0) && bound;
  // The limits are read from the strip's frame, so this waits until the attaching is done.
  UpdatePropertiesSplitLimits();
  return bound;
}

// Takes the split bar's limits from the strip's current left edge, so it has to run again whenever
// the strip moves. A part without a control is not attached yet and is passed over.
void CDW_KoltWorkspaceUI::UpdatePropertiesSplitLimits() {
  if (propSideBar_ == nullptr || propSideBar_->GetControl() == nullptr) return;
  TDW_Rect strip;
  propSideBar_->GetFrame(strip);
  if (propSplitBar_ != nullptr && propSplitBar_->GetControl() != nullptr)
    propSplitBar_->SetLimitsForStrip(strip.left);
  propSideBar_->OnStripResized();
}

void CDW_KoltWorkspaceUI::RefreshPropertiesPanel() {
  if (propertiesUI_ != nullptr) propertiesUI_->UpdateFromSelection();
}

void CDW_KoltWorkspaceUI::FollowSelectionInSideBar(bool empty, bool allText) {
  if (propSideBar_ != nullptr) propSideBar_->FollowSelection(empty, allText);
}

// A positive delta widens the properties view leftwards while its right edge stays put: with edges
// 900 and 1200, a delta of 20 gives 880 and 1200, so the width goes from 300 to 320. A missing
// view still counts as success.
bool CDW_KoltWorkspaceUI::ResizeSideBar(int delta) {
  if (propView_ == nullptr || propView_->GetControl() == nullptr) return true;
  TDW_Rect frame;
  propView_->GetFrame(frame);
  frame.left -= delta;
  propView_->SetBounds(frame);
  return true;
}

// The parts exist before they are attached, so each one is tested for its control as well as for
// null. The sections have no such test and are switched as soon as the panel exists.
void CDW_KoltWorkspaceUI::EnablePropertiesPanels(bool enable) {
  if (propertiesUI_ != nullptr) propertiesUI_->EnableSections(enable);
  if (propSideBar_ != nullptr && propSideBar_->GetControl() != nullptr) propSideBar_->Enable(enable);
  if (propView_ != nullptr && propView_->GetControl() != nullptr) propView_->Enable(enable);
  if (propSplitBar_ != nullptr && propSplitBar_->GetControl() != nullptr) propSplitBar_->Enable(enable);
}

void CDW_KoltWorkspaceUI::SaveSideBarLayout(TDW_WorkspaceLayout* record) const {
  if (propSideBar_ != nullptr && record != nullptr) propSideBar_->SaveLayout(record);
}

void CDW_KoltWorkspaceUI::RestoreSideBarLayout(const TDW_WorkspaceLayout* record) {
  if (propSideBar_ == nullptr || record == nullptr) return;
  propSideBar_->RestoreLayout(record);
  propSideBar_->Refresh();
}

// ---- the window's versions ----

bool CDW_KoltWorkspaceDialog::ResizeSideBar(int delta) {
  // The canvas area gives up on its right what the side bar gains. The edge stops at the left one,
  // so the width cannot turn negative: edges 100 and 300 with a delta of 250 give 100 and 100.
  if (scrollView_.GetControl() != nullptr) {
    TDW_Rect frame;
    scrollView_.GetFrame(frame);
    frame.right = std::max(frame.left, frame.right - delta);
    scrollView_.SetBounds(frame);
  }
  if (pageBar_.GetControl() != nullptr) {
    TDW_Rect frame;
    pageBar_.GetFrame(frame);
    frame.right = std::max(frame.left, frame.right - delta);
    pageBar_.SetBounds(frame);
  }
  // The button moves as a whole, both edges by the same amount, and so keeps its width.
  if (pageMenuButton_.GetControl() != nullptr) {
    TDW_Rect frame;
    pageMenuButton_.GetFrame(frame);
    frame.left -= delta;
    frame.right -= delta;
    pageMenuButton_.SetBounds(frame);
  }
  // The base version moves the properties view's left edge by the same delta. The canvas is told
  // last, when the scroll view already has its new bounds.
  CDW_KoltWorkspaceUI::ResizeSideBar(delta);
  canvas_.OnResize();
  return true;
}

void CDW_KoltWorkspaceDialog::EnablePreviewPanels(bool enable) {
  EnablePropertiesPanels(enable);
  if (toolsPanel_ != nullptr) toolsPanel_->EnableAll(enable);
  if (quickbar_ != nullptr) quickbar_->SetButtonsEnabled(enable);
}

// The panel's units are updated only while a document is open; the base version runs either way.
void CDW_KoltWorkspaceDialog::UnitsChanged(std::int32_t unit) {
  CDW_KoltWorkspaceUI::UnitsChanged(unit);
  if (GetDocument() != nullptr && GetPropertiesUI() != nullptr) GetPropertiesUI()->UpdateUnits();
}

void CDW_KoltWorkspaceDialog::CurrentCutterChanged() {
  CDW_KoltWorkspaceUI::CurrentCutterChanged();
  if (GetPropertiesUI() != nullptr) GetPropertiesUI()->OnCutterChanged();
}

// Takes a point in global coordinates and returns true only when the strip took the click, so that
// the caller can handle the others.
bool CDW_KoltWorkspaceDialog::PassDoubleClickToSideBar(int x, int y) {
  CDW_KoltPropSideBarUI* strip = GetPropSideBar();
  HIViewRef view = strip != nullptr ? strip->GetControl() : nullptr;
  if (view == nullptr) return false;
  HIPoint point{double(x), double(y)};
  if (HIViewConvertGlobalPoint(&point, view, false) != noErr) return false;
  TDW_Rect bounds;
  strip->GetFrame(bounds);
  // The point is now relative to the strip's view, so only the frame's size matters here, not its
  // position. The far edges lie outside: in a strip 300 wide, x of 299 hits and 300 misses.
  if (point.x < 0 || point.y < 0 || point.x >= bounds.Width() || point.y >= bounds.Height()) return false;
  strip->ClickAt(int(point.x), int(point.y), 2);
  return true;
}

// Binds the parts, then builds the window layout anew. Clear drops what was registered before, so
// views added elsewhere, such as the bars in CreateStatusBar, have to be registered after this.
// The four flags work as move across, move down, widen and grow taller: the status bar's false,
// true, true, false keeps it at the bottom edge and widens it.
bool CDW_KoltWorkspaceDialog::BindSideBarViews() {
  const bool bound = CDW_KoltWorkspaceUI::BindSideBarViews();
  windowLayout_.Clear();
  TDW_Rect content;
  // This size is the one later resizes start from. Without it nothing is registered, but the
  // result still tells whether the parts were attached.
  if (!GetSize(content) || !windowLayout_.SetSize(content.Width(), content.Height())) return bound;
  if (scrollView_.GetControl() != nullptr) windowLayout_.AddControl(&scrollView_, false, false, true, true);
  for (CDW_Control* part : {static_cast<CDW_Control*>(GetPropSideBar()), static_cast<CDW_Control*>(GetPropertiesSplitBar()),
                            static_cast<CDW_Control*>(GetPropertiesView())})
    if (part != nullptr && part->GetControl() != nullptr) windowLayout_.AddControl(part, true, false, false, true);
  const ControlID statusId{FourCC("vhSb"), 0};
  ControlRef status = nullptr;
  if (GetControlByID(GetWindow(), &statusId, &status) == noErr && status != nullptr)
    windowLayout_.AddView(status, false, true, true, false);
  // The footer keeps to the bottom edge under the canvas and widens with it.
  if (footer_->GetRootView() != nullptr) windowLayout_.AddView(footer_->GetRootView(), false, true, true, false);
  // The tool palette keeps to the canvas's height, so that it never covers the bars below.
  if (toolsPanel_ != nullptr && toolsPanel_->GetRootView() != nullptr) {
    windowLayout_.AddView(toolsPanel_->GetRootView(), false, false, false, true);
    // Every tool stays reachable: the window gets no shorter than the palette's buttons need.
    HIRect palette;
    const int buttons = toolsPanel_->ButtonsBottom();
    if (buttons > 0 && HIViewGetFrame(toolsPanel_->GetRootView(), &palette) == noErr) {
      // The palette grows and shrinks with the window, so the height outside it is constant. With
      // content 700 high, a palette of 600 and buttons ending at 450, the minimum is 700 - 600 +
      // 450 + 4 = 554. The width gets no lower bound, and no maximum is passed.
      const HISize minimum{0, content.Height() - palette.size.height + buttons + kPaletteButtonsMargin};
      SetWindowResizeLimits(GetWindow(), &minimum, nullptr);
    }
  }
  return bound;
}

// Sizes of zero or less are ignored, so the layout is never collapsed by them. The views move
// first, because the split limits are read from the strip's new frame.
void CDW_KoltWorkspaceDialog::FollowWindowSize(int width, int height) {
  if (width <= 0 || height <= 0) return;
  windowLayout_.Resize(width, height);
  UpdatePropertiesSplitLimits();
}

// ---- workspaces: the side bar's groups with the window arrangement ----

namespace {

// A stored frame (x, y, width, height) as edges.
// Stored values come from the preferences file: the far edges are held to the integer range.
TDW_Rect SideBarStoredFrame(std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height) {
  const auto edge = [](std::int32_t start, std::int32_t size) {
    // The sum is made in 64 bits, as two large stored values would overflow 32: start 2147483000
    // with size 1000 is held to 2147483647. A negative size counts as zero, so the far edge never
    // lies before the start.
    const std::int64_t far = std::int64_t(start) + std::max<std::int64_t>(size, 0);
    return std::int32_t(std::min<std::int64_t>(far, std::numeric_limits<std::int32_t>::max()));
  };
  return TDW_Rect{x, y, edge(x, width), edge(y, height)};
}

// The reverse of SideBarStoredFrame: edges 100, 50, 500, 350 are stored as 100, 50, 400, 300.
void SideBarStoreFrame(const TDW_Rect& frame, std::int32_t& x, std::int32_t& y, std::int32_t& width,
                       std::int32_t& height) {
  x = frame.left;
  y = frame.top;
  width = frame.Width();
  height = frame.Height();
}

}  // namespace

void CDW_KoltWorkspaceUI::UpdateWorkspaceMenu() {
  // Counts up from the first command code and stops at the first one not in the menu, so the
  // length of the earlier list need not be known.
  for (std::uint32_t code = kFirstWorkspaceCommand; workspaceMenu_.IndexOfCommand(code) >= 0; ++code)
    workspaceMenu_.RemoveItem(code, false);
  const TDW_AppSettings& settings = GetAppSettings();
  // The command code carries the layout's index in the settings, so a chosen item leads straight
  // back to its layout.
  for (int i = 0; i < settings.GetWorkspaceLayoutCount(); ++i) {
    const TDW_WorkspaceLayout* layout = settings.GetWorkspaceLayout(i);
    if (layout == nullptr) continue;
    workspaceMenu_.InsertItem(i, kFirstWorkspaceCommand + std::uint32_t(i), layout->name.GetText(), 0, 0, false);
  }
}

void CDW_KoltWorkspaceDialog::CaptureWorkspace(TDW_WorkspaceLayout* layout) {
  if (layout == nullptr) return;
  if (TDW_KoltDocument* document = GetDocument()) {
    layout->matUnits = document->units;
    layout->matOrientation = document->orientation;
    double first = 0, second = 0;
    document->GetMatSizeHeightFirst(first, second);
    layout->matWidth = std::int32_t(first * 100);
    layout->matHeight = std::int32_t(second * 100);
  }
  TDW_Rect frame;
  // A library window never made is hidden, standing where it would stand.
  if (GetLibraryWindowFrame(frame))
    SideBarStoreFrame(frame, layout->shapesX, layout->shapesY, layout->shapesWidth, layout->shapesHeight);
  layout->shapesVisible = libraryWindow_ && libraryWindow_->IsVisible();
  // The structure bounds include the title bar and are what ApplySavedWorkspace sets again;
  // storing the content bounds instead would shift the window on each save and restore.
  if (GetWindow() != nullptr && GetStructureBounds(frame))
    SideBarStoreFrame(frame, layout->mainX, layout->mainY, layout->mainWidth, layout->mainHeight);
  layout->mainMaximised = GetWindow() != nullptr && IsZoomed();
  SaveSideBarLayout(layout);
}

// Restores the library window, the main window and then the side bar. The mat values in the layout
// are not applied here; an index without a layout changes nothing.
void CDW_KoltWorkspaceDialog::ApplySavedWorkspace(int index) {
  const TDW_WorkspaceLayout* layout = GetAppSettings().GetWorkspaceLayout(index);
  if (layout == nullptr) return;
  const TDW_Rect libraryFrame =
      SideBarStoredFrame(layout->shapesX, layout->shapesY, layout->shapesWidth, layout->shapesHeight);
  if (layout->shapesVisible) MakeLibraryWindow();
  if (libraryWindow_ && libraryWindow_->GetWindow() != nullptr) {
    // The frame is set before showing, so that the window appears in its place rather than jumping
    // there.
    libraryWindow_->SetStructureBounds(libraryFrame);
    libraryWindow_->Show(layout->shapesVisible);
    if (layout->shapesVisible) SelectWindow(libraryWindow_->GetWindow());
  } else if (!libraryWindow_) {
    // A hidden library stays unmade; it takes the frame when it is made.
    libraryFrames_.push_back(libraryFrame);
  }
  if (GetWindow() != nullptr) {
    SetStructureBounds(SideBarStoredFrame(layout->mainX, layout->mainY, layout->mainWidth, layout->mainHeight));
    // Zooming follows the stored frame, and a window that is already zoomed is left alone.
    if (layout->mainMaximised && !IsZoomed()) Zoom();
  }
  RefreshDocumentSection();
  // Lists of different lengths leave the side bar as it is.
  if (layout->sectionIds.size() == layout->sectionHeights.size()) RestoreSideBarLayout(layout);
}

// The values 1 and 0 are the ones ApplyCurrentWorkspaceLayout tests at the next start, where saved
// layouts count from 100. At start-up ApplyRememberedMat runs after this and may replace the units
// and orientation set here.
void CDW_KoltWorkspaceDialog::ApplyBuiltInWorkspace(bool advanced) {
  GetAppSettings().currentWorkspace = advanced ? 1 : 0;
  if (TDW_KoltDocument* document = GetDocument()) {
    document->SetMatUnits(0);
    document->SetMatOrientation(1, false);
    OrientationChanged(document->orientation);
  }
  // A new window keeps the one group of seven tabs its strip starts with; the layouts chosen
  // later arrange the groups.
  CDW_KoltPropSideBarUI* strip = HasStarted() ? GetPropSideBar() : nullptr;
  if (strip != nullptr && strip->GetControl() != nullptr) {
    if (advanced)
      strip->ResetLayoutLayersApart();
    else
      strip->ResetLayout();
    strip->Refresh();
  }
  RefreshDocumentSection();
}

void CDW_KoltWorkspaceDialog::ApplyBasicWorkspace() { ApplyBuiltInWorkspace(false); }

void CDW_KoltWorkspaceDialog::ApplyAdvancedWorkspace() { ApplyBuiltInWorkspace(true); }

// The new layout belongs to the unique pointer until the settings list takes it; when no name is
// given it is dropped and nothing is stored.
void CDW_KoltWorkspaceDialog::SaveWorkspace() {
  auto layout = std::make_unique<TDW_WorkspaceLayout>();
  if (!NameNewWorkspace(*layout)) return;
  CaptureWorkspace(layout.get());
  layout->modified = true;
  TDW_AppSettings& settings = GetAppSettings();
  // A stored layout of that name takes the values and this one goes; otherwise the list keeps it.
  const bool replaces = settings.FindWorkspaceLayout(layout->name.GetText()) != nullptr;
  // Ownership is released only when the list kept this very object. After a replacement or a
  // failed add the unique pointer still deletes it. Whether the name exists has to be asked before
  // adding, since afterwards it would be found in both cases.
  if (settings.AddOrReplaceWorkspaceLayout(layout.get()) && !replaces) layout.release();
  UpdateWorkspaceMenu();
}

void CDW_KoltWorkspaceUI::RefreshDocumentSection() {
  CDW_KoltPropertiesUI4* panel = GetPropertiesUI();
  if (panel == nullptr) return;
  if (CDW_KoltPropertiesSectionUI4* section = panel->GetSection(CDW_KoltPropertiesUI4::kDocument))
    section->UpdateFromSelection();
}

// Either the panel or its section may be absent, and then there is nothing to refresh.
void CDW_KoltWorkspaceUI::RefreshPositionSection() {
  CDW_KoltPropertiesUI4* panel = GetPropertiesUI();
  if (CDW_KoltPropertiesSectionUI4PosSize* section = panel != nullptr ? panel->GetPosSizeSection() : nullptr)
    section->RefreshGeometry();
}
