/*
 * Keeps the library window's list of borrowed views and passes work on to them. SetViews must come
 * first, since the loops and the lookups by kind use what it records. SelectView then picks the
 * view that receives menu commands, while reloads and unloads go to all views in list order and a
 * downloaded file goes to one view chosen by its extension.
 */
#include "library/views/CDW_KoltMyLibraryUI.h"

#include <strings.h>

#include <algorithm>
#include <string>

#include "base/CDW_FilePath.h"
#include "library/views/CDW_KoltMyLibraryViewUI.h"
#include "library/views/CDW_KoltMyLibraryViewUI_Fonts.h"

CDW_KoltMyLibraryUI::CDW_KoltMyLibraryUI(CDW_KoltMyLibraryHost* mainWindow) : mainWindow_(mainWindow) {}

CDW_KoltMyLibraryUI::~CDW_KoltMyLibraryUI() = default;

bool CDW_KoltMyLibraryUI::SelectView(int index) {
  if (index < 0 || index >= int(views_.size())) return false;
  // The index counts listed views only. SetViews skips null ones, so without a font view the
  // project view has index 1, not 2.
  currentView_ = views_[std::size_t(index)];
  return true;
}

void CDW_KoltMyLibraryUI::SetViewBounds(int left, int top, int right, int bottom) {
  viewBounds_[0] = left;
  viewBounds_[1] = top;
  viewBounds_[2] = right;
  viewBounds_[3] = bottom;
}

void CDW_KoltMyLibraryUI::SetViews(CDW_KoltMyLibraryViewUI* myLibrary, CDW_KoltMyLibraryViewUI* fonts,
                                   CDW_KoltMyLibraryViewUI* projects) {
  myLibraryView_ = myLibrary;
  fontsView_ = fonts;
  projectsView_ = projects;
  views_.clear();
  for (CDW_KoltMyLibraryViewUI* view : {myLibrary, fonts, projects})
    if (view) views_.push_back(view);
  // A current view that is missing from the new list is dropped, so menu commands cannot reach a
  // view the window no longer offers.
  if (currentView_ && std::find(views_.begin(), views_.end(), currentView_) == views_.end()) currentView_ = nullptr;
}

bool CDW_KoltMyLibraryUI::OnMenuCommand(std::uint32_t code) {
  return currentView_ && currentView_->OnMenuCommand(code);
}

void CDW_KoltMyLibraryUI::ReloadViews() {
  for (CDW_KoltMyLibraryViewUI* view : views_) {
    view->SetUpdateFlag(false);
    view->Reload();
    // The flag ends up true whatever it was before the call.
    view->SetUpdateFlag(true);
  }
}

void CDW_KoltMyLibraryUI::UnloadViews() {
  for (CDW_KoltMyLibraryViewUI* view : views_) {
    view->SetUpdateFlag(false);
    view->Unload();
    view->SetUpdateFlag(true);
  }
}

void CDW_KoltMyLibraryUI::ReloadDownloads() {
  for (CDW_KoltMyLibraryViewUI* view : views_) {
    view->SetUpdateFlag(false);
    view->ReloadDownloads();
    view->SetUpdateFlag(true);
  }
}

bool CDW_KoltMyLibraryUI::AddDownloadedFile(const CDW_FilePath& path, std::uint32_t flags) {
  const std::string extension = path.GetExtensionText(false);
  const char* text = extension.c_str();
  CDW_KoltMyLibraryViewUI* view = nullptr;
  // Case is ignored, so "KOLT" matches too.
  if (strcasecmp(text, "kolt") == 0)
    view = myLibraryView_;
  else if (strcasecmp(text, "vrun3") == 0 || strcasecmp(text, "vrun4") == 0)
    view = projectsView_;
  return view && view->AddDownloadedFile(path, flags);
}

bool CDW_KoltMyLibraryUI::RefreshProjectsView(const CDW_FilePath& saved) {
  return projectsView_ != nullptr && projectsView_->Refresh(saved);
}

bool CDW_KoltMyLibraryUI::SelectCurrentFont(CDW_KoltFont* font) {
  auto* fonts = dynamic_cast<CDW_KoltMyLibraryViewUI_Fonts*>(fontsView_);
  return fonts && fonts->SelectFont(font, 0);
}
