/*
 * Builds the library window's three views inside one window and keeps one of them on screen.
 * CreateViews binds the controls, makes and embeds the views hidden, and then goes through
 * SelectView, which later switches use too. The base class chooses currentView_, while shownView_
 * remembers the view last put on screen, so the old one can be hidden before the new one is sized
 * and shown. Resizes, mouse moves and menu presses go to shownView_ and do nothing in a view while
 * it is null. The window must exist before CreateViews runs, because binding and embedding need
 * its controls and root view.
 */
#include "library/ui/CDW_KoltMyLibraryDialog.h"

#include <algorithm>

#include "base/CDW_String.h"
#include "framework/InterfaceBundle.h"
#include "library/views/CDW_KoltMyLibraryHost.h"
#include "library/views/CDW_KoltMyLibraryViewUI.h"
#include "library/views/CDW_KoltMyLibraryView_Fonts.h"
#include "library/views/CDW_KoltMyLibraryView_MyLibrary.h"
#include "library/views/CDW_KoltMyLibraryView_Projects.h"
#include "windowing/CarbonEvents.h"
#include "windowing/HIView.h"
#include "windowing/MacWindows.h"

namespace {
// The pointer must be the CDW_KoltMyLibraryDialog* that CreateViews registers. The class has two
// bases, so a base pointer passed as void* could hold a different address and the cast would not
// correct it.
bool LibraryWindowMenuPress(CDW_KoltMenuButton*, void* window) {
  return static_cast<CDW_KoltMyLibraryDialog*>(window)->PressMenuButton();
}
}  // namespace

CDW_KoltMyLibraryDialog::CDW_KoltMyLibraryDialog(CDW_KoltMyLibraryHost* mainWindow)
    : CDW_KoltMyLibraryUI(mainWindow), tabs_(this) {}

CDW_KoltMyLibraryDialog::~CDW_KoltMyLibraryDialog() {
  // The views' panes live in this window: they go before it.
  views_.clear();
  // The borrowed pointers are emptied before the views die, so nothing reached during their
  // destruction finds a dead view through them.
  currentView_ = shownView_ = nullptr;
  myLibraryView_ = fontsView_ = projectsView_ = nullptr;
  for (auto& view : ownedViews_) view.reset();
}

bool CDW_KoltMyLibraryDialog::Create() {
  return CreateFromNib(GetMainNibRef(), kWindowName, nullptr, kDialogId);
}

bool CDW_KoltMyLibraryDialog::GetViewName(CDW_KoltMyLibraryViewUI* view, CDW_String& out) {
  if (!view) return false;
  out = view->GetViewName();
  return true;
}

// Only a view whose pane could be created joins views_; one that fails stays owned but is not
// listed. Each pane starts hidden, leaving SelectView to show one.
void CDW_KoltMyLibraryDialog::EmbedView(CDW_KoltMyLibraryViewUI* view, const char* windowName,
                                        std::int32_t dialogId) {
  int width = 0, height = 0;
  GetWidthHeight(width, height);
  const TDW_Rect frame{0, kTopBarHeight, width, height + kTopBarHeight};
  if (view->CreateEmbedded(GetMainNibRef(), windowName, FourCC("vVew"), &frame, this,
                           HIViewGetRoot(GetWindow()), dialogId)) {
    views_.push_back(view);
    view->Show(false);
  }
}

std::unique_ptr<CDW_KoltMyLibraryViewUI> CDW_KoltMyLibraryDialog::NewView(int tab, const CDW_String& name) {
  switch (tab) {
    case kTabMyLibrary:
      return std::make_unique<CDW_KoltMyLibraryView_MyLibrary>(this, mainWindow_, name);
    case kTabFonts:
      return std::make_unique<CDW_KoltMyLibraryView_Fonts>(this, mainWindow_, name);
    case kTabProjects:
      return std::make_unique<CDW_KoltMyLibraryView_Projects>(this, mainWindow_, name);
    default:
      return nullptr;
  }
}

bool CDW_KoltMyLibraryDialog::CreateViews() {
  BindControl(kTabsControl, tabs_);
  BindControl(kMenuButtonControl, menuButton_);
  for (int tab = 0; tab < kTabCount; ++tab)
    ownedViews_[tab] = NewView(tab, CDW_String(kViewPlaces[tab].nameId));
  myLibraryView_ = ownedViews_[kTabMyLibrary].get();
  fontsView_ = ownedViews_[kTabFonts].get();
  projectsView_ = ownedViews_[kTabProjects].get();
  for (int tab = 0; tab < kTabCount; ++tab) {
    // NewView is virtual and answers null for a tab it does not know, so an empty slot is passed
    // over.
    if (ownedViews_[tab])
      EmbedView(ownedViews_[tab].get(), kViewPlaces[tab].windowName, kViewPlaces[tab].dialogId);
  }
  menuButton_.SetClickHandler(LibraryWindowMenuPress, this);
  // This size is the baseline from which OnDialogSize measures growth.
  GetSize(createdSize_);
  layout_.AddControl(&tabs_, false, false, true, false);
  layout_.AddControl(&menuButton_, true, false, false, false);
  SelectView(0);
  if (shownView_) shownView_->Show(true);
  tabs_.Render();
  tabs_.Invalidate();
  return true;
}

bool CDW_KoltMyLibraryDialog::OnInitDialog() {
  CreateViews();
  return true;
}

// The view gets the height left under the tab band: a window 600 high gives it 560. Hidden views
// are not resized here; they catch up when SelectView shows them.
void CDW_KoltMyLibraryDialog::SizeShownView(int width, int height) {
  if (!shownView_) return;
  const int viewHeight = height - kTopBarHeight;
  shownView_->SetSize(width, viewHeight);
  shownView_->OnSize(width, viewHeight);
}

// The base call comes first because it can refuse the index, which leaves the view on screen
// untouched. Sizing precedes showing, so a view hidden during a resize does not appear at its old
// size. Choosing the view already shown only sizes and shows it again.
bool CDW_KoltMyLibraryDialog::SelectView(int index) {
  if (!CDW_KoltMyLibraryUI::SelectView(index)) return false;
  if (shownView_ && shownView_ != currentView_) shownView_->Show(false);
  shownView_ = currentView_;
  int width = 0, height = 0;
  GetWidthHeight(width, height);
  SizeShownView(width, height);
  if (shownView_) shownView_->Show(true);
  tabs_.Render();
  tabs_.Invalidate();
  return true;
}

bool CDW_KoltMyLibraryDialog::OnDialogSize(int width, int height) {
  // Growth counts from the created size, not the previous one, and never goes below zero. A window
  // created at 800 by 600 and resized to 900 by 550 passes 100 and 0.
  layout_.ResizeFromOrigin(std::max(0, width - createdSize_.Width()),
                           std::max(0, height - createdSize_.Height()));
  SizeShownView(width, height);
  tabs_.Invalidate();
  return false;
}

bool CDW_KoltMyLibraryDialog::OnDialogMouseMove(int x, int y, std::uint32_t modifiers) {
  return shownView_ ? shownView_->OnMouseMove(x, y, modifiers) : false;
}

bool CDW_KoltMyLibraryDialog::OnDialogClose() {
  CDW_Dialog::Show(false);
  // The window took the keyboard with it; without a window manager nothing would hand it on.
  if (mainWindow_ != nullptr && mainWindow_->GetOwnerWindow() != nullptr) SelectWindow(mainWindow_->GetOwnerWindow());
  return true;
}

// The qualified call is needed: a plain Show here would call this override again without end.
void CDW_KoltMyLibraryDialog::Show(bool visible) { CDW_Dialog::Show(visible); }

bool CDW_KoltMyLibraryDialog::IsVisible() { return CDW_Dialog::IsVisible(); }

bool CDW_KoltMyLibraryDialog::PreTranslateEvent(EventRef*) { return false; }

bool CDW_KoltMyLibraryDialog::OnClose() { return OnDialogClose(); }

bool CDW_KoltMyLibraryDialog::OnSize(int width, int height) { return OnDialogSize(width, height); }

bool CDW_KoltMyLibraryDialog::OnMouseMove(int x, int y, std::uint32_t modifiers) {
  return OnDialogMouseMove(x, y, modifiers);
}

bool CDW_KoltMyLibraryDialog::PressMenuButton() {
  if (!shownView_) return false;
  TDW_Rect bounds;
  menuButton_.GetScreenRect(bounds);
  // Point takes the vertical coordinate first, so this is the button's lower left corner on the
  // screen.
  shownView_->ShowButtonMenu(Point{SInt16(bounds.bottom), SInt16(bounds.left)});
  return true;
}

bool CDW_KoltMyLibraryDialog::OnCommand(std::uint32_t id, EventRef* event) {
  // The menu went up on the press; the hit that follows the release has nothing left to do.
  if (id == kMenuButtonControl) return true;
  // Commands of the button menus reach the current view.
  if (OnMenuCommand(id)) return true;
  return CDW_Dialog::OnCommand(id, event);
}
