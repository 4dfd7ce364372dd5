/*
 * Turns clicks in the design and project grids into opened entries or placed objects, and slides a
 * strip of extra designs open and shut. Presses and releases go to the base grid's click tracking,
 * and OnClickTimer then acts according to state_: browsing opens an entry or the strip, an open
 * strip inserts a part or closes. StartSlide sets up the movement and OnAnimationTimer repeats
 * until nothing remains, and only then sets the final state. The panes pass the resulting objects
 * to the host, or delete them when there is none.
 */
#include "library/views/CDW_KoltMyLibraryThumbView_MyLibrary.h"

#include <algorithm>

#include "document/CDW_KoltObject.h"
#include "library/entries/CDW_KoltFileEntryFolder.h"
#include "library/managers/CDW_KoltFileEntrySelection.h"
#include "library/views/CDW_KoltMyLibraryHost.h"
#include "library/views/CDW_KoltMyLibraryViewUI.h"

// Design grid.

CDW_KoltControlMyLibraryThumbnails_MyLibrary::CDW_KoltControlMyLibraryThumbnails_MyLibrary() {
  SetExpandsBundles(true);
}

// The timer holds a bare pointer to this grid, so it must not outlive it.
CDW_KoltControlMyLibraryThumbnails_MyLibrary::~CDW_KoltControlMyLibraryThumbnails_MyLibrary() { StopSlideTimer(); }

bool CDW_KoltControlMyLibraryThumbnails_MyLibrary::CreateScratchContext() {
  return scratch_.Create(kTile, kTile, 1);
}

bool CDW_KoltControlMyLibraryThumbnails_MyLibrary::SetFolder(CDW_KoltFileEntryFolder* folder) {
  // Presses, hits and double clicks are turned away until the new folder is in place.
  state_ = kStateBusy;
  // A tick left over from the old folder's slide would later overwrite state_ and lay the grid out
  // again.
  StopSlideTimer();
  scrollOffset_ = 0;
  NotifyScrollInfoChanged();
  if (CDW_KoltFileEntrySelection* selection = GetSelection()) selection->Clear();
  // The remembered indexes are dropped because the same number would mean another design in the
  // new folder.
  lastPressedIndex_ = -1;
  stripShowsExtras_ = false;
  expandedBundle_ = nullptr;
  expandedBundleIndex_ = -1;
  const bool shown = CDW_KoltControlMyLibraryThumbnails::SetFolder(folder);
  Invalidate();
  state_ = kStateBrowsing;
  return shown;
}

bool CDW_KoltControlMyLibraryThumbnails_MyLibrary::MouseDown(int x, int y) {
  if (state_ == kStateBusy) return false;
  return TrackClick(x, y, 0);
}

bool CDW_KoltControlMyLibraryThumbnails_MyLibrary::OnHit(int x, int y, std::uint32_t) {
  if (state_ == kStateBusy) return false;
  return MouseUp(x, y);
}

void CDW_KoltControlMyLibraryThumbnails_MyLibrary::DoubleClick() {
  if (state_ != kStateBusy) CDW_KoltControlMyLibraryThumbnails::DoubleClick();
}

void CDW_KoltControlMyLibraryThumbnails_MyLibrary::OnClickTimer() {
  CDW_KoltControlMyLibraryThumbnails::OnClickTimer();
  // The flag is read and reset together, so one double click counts for one timer run only.
  const bool doubled = doubleClickSeen_;
  doubleClickSeen_ = false;
  CDW_KoltFileEntry* clicked = GetEntryAt(lastPressedIndex_);
  if (state_ == kStateBrowsing) {
    // While browsing, a single click opens the entry and a double click opens the strip. A double
    // click on an entry without extras does nothing.
    if (!doubled) {
      if (clicked) OpenEntry(clicked);
    } else if (clicked && clicked->HasExtras()) {
      SetExpandedIndex(lastPressedIndex_);
      StartSlide(true);
    }
    return;
  }
  // Clicks that come due during a slide or a folder change are dropped.
  if (state_ != kStateExtrasOpen) return;
  if (stripShowsExtras_) {
    // The design's own cell answers its file index, not a part: only a strip cell inserts.
    const int part = FindBundleEntry(pressX_, pressY_, nullptr, nullptr);
    // The hit test comes first, so no part object is made for a click outside the strip. An object
    // that is made has to be inserted or deleted here, and a click that yields none closes the
    // strip.
    CDW_KoltObject* object =
        part >= 0 && IsHitInsideStrip() ? GetBundlePartObject(expandedBundleIndex_, part, true) : nullptr;
    if (object && pane_)
      pane_->InsertObject(object);
    else if (object)
      delete object;
    else
      StartSlide(false);
    return;
  }
  if (clicked)
    OpenEntry(clicked);
  else
    StartSlide(false);
}

void CDW_KoltControlMyLibraryThumbnails_MyLibrary::StartSlide(bool open) {
  if (hoveredIndex_ >= 0) DrawHover(hoveredIndex_, hoverX_, hoverY_, 1);
  // Opening reads expandedBundleIndex_, which is why OnClickTimer calls SetExpandedIndex
  // beforehand.
  slideStep_ = kSlideStep;
  opening_ = open;
  if (open) {
    CDW_KoltFileEntry* design = GetEntryAt(expandedBundleIndex_);
    stripShowsExtras_ = design && design->HasExtras();
    state_ = kStateOpening;
    // The layout has to come before the strip's position and height are copied below. Closing
    // works with the figures of the strip already open.
    LayoutExpanded(false, true);
  } else {
    state_ = kStateClosing;
  }
  int width = 0, height = 0;
  GetViewSize(width, height);
  if (slideContext_.Create(std::max(width, 1), std::max(height + stripHeight_, 1), 1)) slideContext_.FillAll(0xFF000000);
  bandTop_ = stripTop_;
  bandBottom_ = stripBottom_;
  // The distance is the strip height: 40 is covered in steps of 16, 16 and 8, about a tenth of a
  // second at 30 ticks per second.
  slideRemaining_ = stripHeight_;
  animationPhase_ = 0;
  // slideTimer_ holds a single timer, so an earlier one is removed before its reference is
  // overwritten.
  StopSlideTimer();
  // An empty strip or a timer that cannot be installed must not leave the grid stuck in the
  // opening or closing state. With 0 remaining, the direct call below moves nothing and goes
  // straight to the final state.
  if (slideRemaining_ <= 0 ||
      InstallEventLoopTimer(GetMainEventLoop(), kSlideInterval, kSlideInterval, SlideTimerProc, this, &slideTimer_) != noErr) {
    // Nothing to slide: the strip is at its end at once.
    slideRemaining_ = 0;
    OnAnimationTimer();
  }
}

void CDW_KoltControlMyLibraryThumbnails_MyLibrary::OnAnimationTimer() {
  // The minimum keeps the last step from overshooting, so slideRemaining_ ends at exactly 0.
  const int move = std::min(slideStep_, slideRemaining_);
  slideRemaining_ -= move;
  bandBottom_ += opening_ ? move : -move;
  animationPhase_ += 0.1;
  Invalidate();
  if (slideRemaining_ > 0) return;
  StopSlideTimer();
  state_ = opening_ ? kStateExtrasOpen : kStateBrowsing;
  // The design and its strip are forgotten only once the closing slide has ended, and before the
  // layout below, which then runs without them.
  if (!opening_) {
    stripShowsExtras_ = false;
    expandedBundle_ = nullptr;
    expandedBundleIndex_ = -1;
    stripHeight_ = stripTop_ = stripBottom_ = 0;
  }
  Layout(false, true);
}

void CDW_KoltControlMyLibraryThumbnails_MyLibrary::SlideTimerProc(EventLoopTimerRef, void* self) {
  // The system hands back the pointer given at installation, which must be this exact type.
  static_cast<CDW_KoltControlMyLibraryThumbnails_MyLibrary*>(self)->OnAnimationTimer();
}

void CDW_KoltControlMyLibraryThumbnails_MyLibrary::StopSlideTimer() {
  // Does nothing without a timer, so it can be called from any state, the destructor included.
  if (slideTimer_) RemoveEventLoopTimer(slideTimer_);
  slideTimer_ = nullptr;
}

// Project grid.

bool CDW_KoltControlMyLibraryThumbnails_Projects::MouseDown(int x, int y) {
  if (state_ == kStateBusy) return false;
  return TrackClick(x, y, 0);
}

bool CDW_KoltControlMyLibraryThumbnails_Projects::OnHit(int x, int y, std::uint32_t) {
  if (state_ == kStateBusy) return false;
  return MouseUp(x, y);
}

// Design pane.

CDW_KoltMyLibraryThumbView_MyLibrary::CDW_KoltMyLibraryThumbView_MyLibrary(CDW_KoltMyLibraryViewUI* ownerView)
    : CDW_KoltMyLibraryThumbView(ownerView), CDW_KoltThumbListMode(*this, list_), list_(ownerView) {
  // The list mode base is given list_ before that member is constructed, so its constructor may do
  // no more than keep the reference.
  grid_.SetPane(this);
  grid_.SetOwnerView(ownerView);
}

CDW_KoltMyLibraryThumbView_MyLibrary::~CDW_KoltMyLibraryThumbView_MyLibrary() = default;

CDW_KoltMyLibraryHost* CDW_KoltMyLibraryThumbView_MyLibrary::GetHost() {
  return ownerView_ ? ownerView_->GetWorkspace() : nullptr;
}

bool CDW_KoltMyLibraryThumbView_MyLibrary::OnInitDialog() {
  CDW_KoltMyLibraryThumbView::OnInitDialog();
  BindListMode(layout_);
  return true;
}

bool CDW_KoltMyLibraryThumbView_MyLibrary::OnCommand(std::uint32_t id, EventRef* event) {
  // The list mode is asked first; only commands it does not claim reach the base pane.
  return OnListModeCommand(id) || CDW_KoltMyLibraryThumbView::OnCommand(id, event);
}

void CDW_KoltMyLibraryThumbView_MyLibrary::ShowFolder(CDW_KoltFileEntryFolder* folder) {
  // Remembered so that RefreshFolder can show the same folder again.
  folder_ = folder;
  ShowFolderInMode(folder);
}

void CDW_KoltMyLibraryThumbView_MyLibrary::RefreshFolder() {
  if (folder_) ShowFolder(folder_);
}

void CDW_KoltMyLibraryThumbView_MyLibrary::OpenEntry(CDW_KoltFileEntry* entry) {
  ShowEntryInfo(entry);
  if (!entry) return;
  if (entry->GetKind() != kKoltEntryKolt) {
    // SVG designs onto the page, projects through the save-changes question.
    CDW_KoltMyLibraryThumbView::OpenEntry(entry);
    return;
  }
  CDW_KoltMyLibraryHost* host = GetHost();
  // Without a host the design is requested with a null key store.
  CDW_KoltObject* design = entry->GetObject(host ? host->GetDigiKeyStore() : nullptr);
  // The entry keeps its design; the page gets a copy.
  if (design) InsertObject(design->CloneWithAttributes(true));
}

void CDW_KoltMyLibraryThumbView_MyLibrary::InsertObject(CDW_KoltObject* object) {
  if (!object) return;
  // The object is given up by the caller, so callers pass one of their own: OpenEntry a clone, the
  // strip a part made for the click.
  if (CDW_KoltMyLibraryHost* host = GetHost())
    host->AddLibraryObject(object, CDW_KoltMyLibraryHost::kPlaceDesign);
  else
    delete object;
}

void CDW_KoltMyLibraryThumbView_MyLibrary::ShowObjectInfo(CDW_KoltObject* object) {
  info_.SetText(object ? object->GetName().GetText() : "", true);
}

// Project pane.

CDW_KoltMyLibraryThumbView_Projects::CDW_KoltMyLibraryThumbView_Projects(CDW_KoltMyLibraryViewUI* ownerView)
    : CDW_KoltMyLibraryThumbView(ownerView) {
  grid_.SetPane(this);
  grid_.SetOwnerView(ownerView);
}

CDW_KoltMyLibraryThumbView_Projects::~CDW_KoltMyLibraryThumbView_Projects() = default;

bool CDW_KoltMyLibraryThumbView_Projects::OnInitDialog() { return CDW_KoltMyLibraryThumbView::OnInitDialog(); }

void CDW_KoltMyLibraryThumbView_Projects::ShowFolder(CDW_KoltFileEntryFolder* folder) {
  folder_ = folder;
  // There is no list mode here, so the folder goes straight to the grid.
  grid_.SetFolder(folder);
}

void CDW_KoltMyLibraryThumbView_Projects::RefreshFolder() {
  if (folder_) ShowFolder(folder_);
}

void CDW_KoltMyLibraryThumbView_Projects::OpenEntry(CDW_KoltFileEntry* entry) {
  ShowEntryInfo(entry);
  CDW_KoltMyLibraryHost* host = ownerView_ ? ownerView_->GetWorkspace() : nullptr;
  // Entries of another kind only get their information shown.
  if (entry && host && entry->GetKind() == kKoltEntryVrun) host->OpenProjectAskingToSave(entry->GetPath());
}

void CDW_KoltMyLibraryThumbView_Projects::InsertObject(CDW_KoltObject* object) {
  if (!object) return;
  CDW_KoltMyLibraryHost* host = ownerView_ ? ownerView_->GetWorkspace() : nullptr;
  // As in the design pane, the object is given up by the caller and deleted here if no host can
  // take it.
  if (host)
    host->AddLibraryObject(object, CDW_KoltMyLibraryHost::kPlaceProject);
  else
    delete object;
}
