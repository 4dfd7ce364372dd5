/*
 * Runs the pattern chooser: two tabbed views, one for the pattern library and one for loose
 * images, with the chosen pattern's title and picture. OnInitDialog binds the controls, creates
 * the views and then shows the fill given earlier through SetStartFill. A choice arrives in
 * SelectPattern, which copies what is needed into chosen_, so that the choice outlives the entry
 * when a folder lists its files again. currentView_ is the base class's view, while shownView_ is
 * the one really visible; SelectView brings the two together.
 */
#include "library/views/CDW_KoltMyPatternsDialog.h"

#include <algorithm>
#include <cairo.h>

#include "base/image/CDW_Image.h"
#include "draw/TDW_Font.h"
#include "framework/ControlCreation.h"
#include "framework/InterfaceBundle.h"
#include "library/entries/CDW_KoltFileEntryFolder.h"
#include "library/entries/CDW_KoltFileEntryPattern.h"
#include "library/managers/CDW_KoltMyLibraryManager_Patterns.h"
#include "library/views/CDW_KoltMyPatternsViews.h"
#include "windowing/CarbonEvents.h"
#include "windowing/HIView.h"

namespace {

// The file of a folder's list whose path is the path; null when none.
CDW_KoltFileEntry* PatternChooserFileAt(CDW_KoltFileEntry* folder, const CDW_FilePath& path) {
  if (!folder) return nullptr;
  for (CDW_KoltFileEntry* file : folder->GetFiles())
    if (file->GetPath().IsSame(path)) return file;
  return nullptr;
}

// Plain function for the button's click handler; the untyped pointer must be the dialog that
// OnInitDialog registers with it.
bool PatternChooserMenuPress(CDW_KoltMenuButton*, void* chooser) {
  return static_cast<CDW_KoltMyPatternsDialog*>(chooser)->PressMenuButton();
}

}  // namespace

// Tab strip.

CDW_KoltControlMyPatternsTabs::CDW_KoltControlMyPatternsTabs(CDW_KoltMyPatternsDialog* chooser)
    : CDW_KoltControlMyLibraryTabs(chooser) {}

// Chooser.

CDW_KoltMyPatternsDialog::CDW_KoltMyPatternsDialog(CDW_KoltMyLibraryHost* mainWindow,
                                                   CDW_KoltMyLibraryManager_Patterns* manager,
                                                   CDW_KoltFileEntryFolder* imagesFolder)
    : CDW_KoltMyLibraryUI(mainWindow), manager_(manager), images_(imagesFolder) {}

CDW_KoltMyPatternsDialog::~CDW_KoltMyPatternsDialog() {
  // The views' panes live in this window: they go before it.
  views_.clear();
  currentView_ = shownView_ = nullptr;
  myLibraryView_ = nullptr;
  images_view_.reset();
  myPatterns_.reset();
}

// Keeps a copy, so the caller's fill may go away. It has to be set before OnInitDialog, where
// ShowStartFill reads it; null means no starting pattern.
void CDW_KoltMyPatternsDialog::SetStartFill(const TDW_PatternFill* fill) {
  startFill_ = fill ? std::make_unique<TDW_PatternFill>(*fill) : nullptr;
}

bool CDW_KoltMyPatternsDialog::GetViewName(CDW_KoltMyLibraryViewUI* view, CDW_String& out) {
  if (!view) return false;
  out = view->GetViewName();
  return true;
}

bool CDW_KoltMyPatternsDialog::OnInitDialog() {
  BindControl(kTabsControl, tabs_);
  BindControl(kPatternTitle, title_);
  title_.Clear(false);
  BindControl(kPatternImage, picture_);
  BindControl(kFavoriteButton, favoriteButton_);
  favoriteButton_.SetIconFile("addfavorite.icns", 0);
  favoriteButton_.Enable(false);
  BindControl(kMenuButtonControl, menuButton_);
  menuButton_.SetClickHandler(PatternChooserMenuPress, this);
  myPatterns_ = std::make_unique<CDW_KoltMyPatternsView_MyLibrary>(this, mainWindow_,
                                                                    CDW_String(kViewPlaces[kTabMyPatterns].nameId));
  images_view_ =
      std::make_unique<CDW_KoltMyPatternsView_Image>(this, mainWindow_, CDW_String(kViewPlaces[kTabImages].nameId));
  // Listed in tab order, because the loop takes the window name and dialog id from kViewPlaces by
  // the same index.
  CDW_KoltMyLibraryViewUI* made[kTabCount] = {myPatterns_.get(), images_view_.get()};
  int width = 0, height = 0;
  GetWidthHeight(width, height);
  const TDW_Rect area{0, kTopBarHeight, width, height - kBottomBarHeight};
  for (int tab = 0; tab < kTabCount; ++tab) {
    if (made[tab]->CreateEmbedded(GetMainNibRef(), kViewPlaces[tab].windowName, kViewArea, &area, this,
                                  HIViewGetRoot(GetWindow()), kViewPlaces[tab].dialogId)) {
      // Only a view whose window was created joins views_. It stays hidden until SelectView shows
      // it.
      views_.push_back(made[tab]);
      made[tab]->Show(false);
    }
  }
  myLibraryView_ = myPatterns_.get();
  SelectView(kTabMyPatterns);
  // Comes after the first tab is selected, since a fill from an image file switches to the images
  // tab.
  ShowStartFill();
  tabs_.Render();
  tabs_.Invalidate();
  return true;
}

int CDW_KoltMyPatternsDialog::GetCurrentIndex() const {
  for (std::size_t i = 0; i < views_.size(); ++i)
    if (views_[i] == currentView_) return int(i);
  return -1;
}

// Hands the view its own present size, which makes it lay out its panes again without changing the
// window.
void CDW_KoltMyPatternsDialog::SizeView(CDW_KoltMyLibraryViewUI* view) {
  if (!view) return;
  int width = 0, height = 0;
  view->GetWidthHeight(width, height);
  view->OnSize(width, height);
}

bool CDW_KoltMyPatternsDialog::SelectView(int index) {
  if (index < 0 || index >= int(views_.size())) return false;
  if (views_[std::size_t(index)] == shownView_) return true;
  // When the base class refuses the change, the old view stays visible. Otherwise the new view is
  // sized while still hidden and shown last, so it does not appear with an old layout.
  if (!CDW_KoltMyLibraryUI::SelectView(index)) return false;
  if (shownView_) shownView_->Show(false);
  shownView_ = currentView_;
  SizeView(shownView_);
  if (shownView_) shownView_->Show(true);
  tabs_.Render();
  tabs_.Invalidate();
  return true;
}

// Tries three places. A file fill is looked for among the images, any other fill in the pattern
// catalog. A fill found in neither is added to the images view and chosen there, which also covers
// a file fill whose path is not listed yet.
void CDW_KoltMyPatternsDialog::ShowStartFill() {
  if (!startFill_ || !images_view_ || !myPatterns_) return;
  const TDW_PatternFill& fill = *startFill_;
  if (fill.GetSourceType() == TDW_PatternFill::kSourceFile) {
    if (CDW_KoltFileEntry* entry = images_view_->FindImageEntry(fill.GetSourcePath())) {
      SelectPattern(entry);
      SelectView(kTabImages);
      return;
    }
  } else if (CDW_KoltFileEntry* entry = myPatterns_->FindCatalogEntry(fill)) {
    // Showing the folder lists its files again: the entry is looked up anew afterwards.
    const CDW_FilePath path = entry->GetPath();
    CDW_KoltFileEntry* parent = entry->GetParent();
    if (parent)
      myPatterns_->SelectFolder(parent);
    else
      myPatterns_->SelectStartFolder();
    // Without a parent the start folder is shown and this lookup gives null, so nothing is chosen.
    if (CDW_KoltFileEntry* shown = PatternChooserFileAt(parent, path)) SelectPattern(shown);
    return;
  }
  if (CDW_KoltFileEntry* added = images_view_->AddPatternImage(fill)) {
    SelectPattern(added);
    SelectView(kTabImages);
  }
}

void CDW_KoltMyPatternsDialog::SelectPattern(CDW_KoltFileEntry* entry) {
  // Null counts as kind 0 and, like a folder or any other kind that is not a pattern, resets the
  // choice, the title and the favorite button.
  const std::int32_t kind = entry ? entry->GetKind() : 0;
  if (kind != kKoltEntryPattern && kind != kKoltEntryKoltPattern) {
    chosen_ = TDW_KoltChosenPattern{};
    title_.Clear(true);
    favoriteButton_.Enable(false);
    return;
  }
  chosen_.chosen = true;
  chosen_.path = entry->GetPath();
  chosen_.entryKind = kind;
  chosen_.title = entry->GetTitle();
  const bool loose = images_ && entry->GetParent() == images_;
  // The place is tested before the kind: a digital pattern lying in the images folder counts as a
  // file, and elsewhere it is kSourceDigital.
  chosen_.sourceType = loose                             ? TDW_PatternFill::kSourceFile
                       : kind == kKoltEntryKoltPattern ? TDW_PatternFill::kSourceDigital
                                                         : TDW_PatternFill::kSourceLibrary;
  title_.SetTextString(chosen_.title, true);
  CDW_Image* image = nullptr;
  if (auto* picture = dynamic_cast<CDW_KoltFileEntryPattern*>(entry))
    image = picture->GetThumbnailImage(false);
  else if (auto* digital = dynamic_cast<CDW_KoltFileEntryKoltPattern*>(entry))
    image = digital->GetPatternImage(false);
  if (image && picture_.GetControl()) {
    picture_.SetImage(*image, 0);
    picture_.Invalidate();
  }
  // A loose image cannot become a favorite, which agrees with FindChosenLibraryEntry returning
  // null for file sources.
  favoriteButton_.Enable(!loose);
}

CDW_KoltFileEntry* CDW_KoltMyPatternsDialog::FindChosenLibraryEntry() {
  if (!chosen_.chosen || chosen_.sourceType == TDW_PatternFill::kSourceFile || !manager_ || !manager_->GetRoot())
    return nullptr;
  // Looked up by path on each call because chosen_ holds no entry pointer; an entry that has left
  // the tree is simply not found.
  return manager_->GetRoot()->FindEntryByPath(chosen_.path);
}

bool CDW_KoltMyPatternsDialog::PressMenuButton() {
  if (!shownView_) return false;
  TDW_Rect bounds;
  menuButton_.GetScreenRect(bounds);
  // A Carbon Point takes the vertical value first, so this is the button's lower left corner in
  // screen coordinates and the menu opens below it.
  shownView_->ShowButtonMenu(Point{SInt16(bounds.bottom), SInt16(bounds.left)});
  return true;
}

bool CDW_KoltMyPatternsDialog::AddDownloadedPattern(const CDW_FilePath& path) {
  return myPatterns_ && myPatterns_->AddDownloadedFile(path, 0);
}

bool CDW_KoltMyPatternsDialog::OnCommand(std::uint32_t id, EventRef* event) {
  switch (id) {
    case kDialogResultOk:
      EndDialog(kDialogResultOk);
      return true;
    case kDialogResultCancel:
      EndDialog(kDialogResultCancel);
      return true;
    case kMenuButtonControl:
      // The menu went up on the press.
      return true;
    case kFavoriteButton:
      // The command counts as handled even when no library entry is chosen.
      if (CDW_KoltFileEntry* entry = FindChosenLibraryEntry())
        if (myPatterns_) myPatterns_->AddFavorite(entry, true);
      return true;
    default:
      // Commands of the button menus reach the current view.
      if (OnMenuCommand(id)) return true;
      return CDW_Dialog::OnCommand(id, event);
  }
}

bool CDW_KoltMyPatternsDialog::OnSize(int, int) {
  // Only the visible view is laid out; the hidden one catches up when SelectView sizes it.
  SizeView(shownView_);
  tabs_.Invalidate();
  return false;
}

bool CDW_KoltMyPatternsDialog::OnMouseMove(int x, int y, std::uint32_t modifiers) {
  return shownView_ ? shownView_->OnMouseMove(x, y, modifiers) : false;
}
