#include "library/views/CDW_KoltMyLibraryViewUI.h"

#include <algorithm>
#include <string>
#include <vector>

#include "framework/InterfaceBundle.h"
#include "library/entries/CDW_KoltFileEntryFolder.h"
#include "library/managers/CDW_KoltFileEntrySelection.h"
#include "library/ui/CDW_KoltMyLibrarySplitterView.h"
#include "library/views/CDW_KoltMyLibraryHost.h"
#include "library/views/CDW_KoltMyLibraryUI.h"

namespace {

constexpr std::uint32_t kViewShellDownloads = FourCC("mDWM");
constexpr std::uint32_t kViewShellLogin = FourCC("mLgI");
constexpr std::uint32_t kViewShellMissing = FourCC("mSMy");
constexpr int kViewShellMissingDesignsKind = 15;
// The menu item's text buffer holds 63 characters.
constexpr std::size_t kViewShellItemTextMax = 63;

}  // namespace

CDW_KoltMyLibraryViewUI::CDW_KoltMyLibraryViewUI(CDW_KoltMyLibraryUI* libraryWindow,
                                                 CDW_KoltMyLibraryHost* mainWindow, const CDW_String& viewName)
    : mainWindow_(mainWindow), libraryWindow_(libraryWindow), viewName_(viewName) {}

CDW_KoltMyLibraryViewUI::~CDW_KoltMyLibraryViewUI() {
  EnableDrop(false);
  buttonMenu_.reset();
}

int CDW_KoltMyLibraryViewUI::GetSplitterWidth() const {
  return splitter_ && splitter_->HasBar() ? splitter_->GetSplitterWidth() : 0;
}

bool CDW_KoltMyLibraryViewUI::CreateSplitter(int x, const char* classId) {
  splitter_ = std::make_unique<CDW_KoltMyLibrarySplitterView>(this);
  if (classId) splitter_->SetClassId(classId);
  return splitter_->Create(x, 0, GetHeight());
}

void CDW_KoltMyLibraryViewUI::SetSplitterPanes(CDW_Dialog* left, CDW_Dialog* right) {
  leftPane_ = left;
  rightPane_ = right;
  if (splitter_) splitter_->SetPanes(left, right);
}

void CDW_KoltMyLibraryViewUI::RecordWindowBounds() {
  TDW_Rect bounds{};
  if (libraryWindow_ && GetContentBounds(bounds))
    libraryWindow_->SetViewBounds(int(bounds.left), int(bounds.top), int(bounds.right), int(bounds.bottom));
}

void CDW_KoltMyLibraryViewUI::SetSplitPosition(int x) {
  int width = 0, height = 0;
  GetWidthHeight(width, height);
  const int bar = GetSplitterWidth();
  // Neither pane may vanish under the bar.
  x = std::max(x, kMinimumPaneWidth);
  x = std::min(x, std::max(kMinimumPaneWidth, width - bar - kMinimumPaneWidth));
  extentSplit_ = x;
  if (splitter_ && splitter_->HasBar()) {
    splitter_->MoveBar(x);
    splitter_->SetHeight(height);
  }
  if (leftPane_) {
    leftPane_->SetSize(x, height);
    leftPane_->OnSize(x, height);
  }
  if (rightPane_) {
    const int rightWidth = std::max(kMinimumPaneWidth, width - x - bar);
    rightPane_->Move(x + bar, 0);
    rightPane_->SetSize(rightWidth, height);
    rightPane_->OnSize(rightWidth, height);
  }
}

bool CDW_KoltMyLibraryViewUI::OnSize(int width, int height) {
  if (width <= 0 || height <= 0) return false;
  const int oldWidth = extentWidth_, oldHeight = extentHeight_;
  extentWidth_ = width;
  extentHeight_ = height;
  if (oldWidth > 0) layout_.Resize(std::max(0, width - oldWidth), std::max(0, height - oldHeight));
  int split = extentSplit_;
  if (split <= 0 && leftPane_) split = leftPane_->GetWidth();
  SetSplitPosition(split);
  return true;
}

bool CDW_KoltMyLibraryViewUI::EnableDragHandlers() { return EnableDrop(true); }

OSStatus CDW_KoltMyLibraryViewUI::OnDrop(DragRef) { return dragNotAcceptedErr; }

CDW_KoltFileEntryFolder* CDW_KoltMyLibraryViewUI::MakeFolderPath(const CDW_FilePath& path,
                                                                 CDW_KoltFileEntryFolder* root) {
  if (!root) return nullptr;
  std::string rootText = root->GetPath().GetPosixText();
  std::string target = path.GetPosixText();
  // Folder paths may end in '/'.
  while (rootText.size() > 1 && rootText.back() == '/') rootText.pop_back();
  while (target.size() > 1 && target.back() == '/') target.pop_back();
  if (rootText.empty() || target.empty()) return nullptr;
  if (target == rootText) return root;
  if (target.compare(0, rootText.size(), rootText) != 0 || target[rootText.size()] != '/') return nullptr;
  // Every component is checked before any folder entry is made.
  std::vector<std::string> components;
  for (std::size_t at = rootText.size() + 1; at <= target.size();) {
    std::size_t end = target.find('/', at);
    if (end == std::string::npos) end = target.size();
    std::string component = target.substr(at, end - at);
    at = end + 1;
    if (component.empty()) continue;
    // A path that climbs out of the root is never followed.
    if (component == "." || component == "..") return nullptr;
    components.push_back(std::move(component));
  }
  CDW_KoltFileEntry* folder = root;
  std::string walked = rootText;
  for (const std::string& component : components) {
    walked += "/" + component;
    const CDW_FilePath walkedPath(walked.c_str());
    CDW_KoltFileEntry* child = folder->FindChildFolder(walkedPath);
    if (!child) {
      auto* made = new CDW_KoltFileEntryFolder();
      made->SetFromPath(walkedPath, 0);
      if (!folder->AddChild(made, 0)) {
        delete made;
        return nullptr;
      }
      OnFolderEntryMade(made, folder);
      child = made;
    }
    folder = child;
  }
  return dynamic_cast<CDW_KoltFileEntryFolder*>(folder);
}

std::string CDW_KoltMyLibraryViewUI::LoginItemText(bool loggedIn, const std::string& userName) {
  if (!loggedIn) return "Login";
  std::string text = "Logout (" + userName + ")";
  if (text.size() > kViewShellItemTextMax) text.resize(kViewShellItemTextMax);
  return text;
}

void CDW_KoltMyLibraryViewUI::UpdateLoginItem() {
  const bool loggedIn = mainWindow_ && mainWindow_->IsLoggedIn();
  loginFlag_ = loggedIn;
  if (!buttonMenu_) return;
  const std::string text = LoginItemText(loggedIn, loggedIn ? mainWindow_->GetAccountUserName() : std::string());
  buttonMenu_->SetItemText(text.c_str(), kViewShellLogin, false);
}

bool CDW_KoltMyLibraryViewUI::RunAccountCommand(std::uint32_t code) {
  if (!mainWindow_) return false;
  switch (code) {
    case kViewShellDownloads:
      mainWindow_->ShowDownloadManager();
      return true;
    case kViewShellMissing:
      mainWindow_->OpenMissingDesigns(kViewShellMissingDesignsKind);
      return true;
    case kViewShellLogin:
      if (loginFlag_) {
        mainWindow_->Logout();
      } else {
        auto* window = dynamic_cast<CDW_Dialog*>(libraryWindow_);
        mainWindow_->ShowLogin(window ? window->GetWindow() : GetWindow());
      }
      return true;
    default:
      return false;
  }
}

std::int32_t CDW_KoltMyLibraryViewUI::PopUpButtonMenu(const Point& where) {
  if (!buttonMenu_) return -1;
  UpdateLoginItem();
  const std::int32_t command = buttonMenu_->PopUp(where.h, where.v);
  if (command > 0) OnMenuCommand(std::uint32_t(command));
  return command;
}

bool CDW_KoltMyLibraryViewUI::LoadButtonMenu(const char* menuName) {
  auto menu = std::make_unique<CDW_Menu>();
  if (!menu->LoadFromNib(GetMainNibRef(), menuName)) return false;
  buttonMenu_ = std::move(menu);
  return true;
}
