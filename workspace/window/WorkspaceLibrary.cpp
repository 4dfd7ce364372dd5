// The main window's design library: the catalogues and managers it owns, the library window, and
// what the library asks of the window (placing designs, opening projects, drops, design archives).
#include <stdlib.h>

#include <cctype>
#include <filesystem>
#include <map>
#include <string>
#include <system_error>

#include "base/CDW_FilePath.h"
#include "base/DigiTagFile.h"
#include "base/ZipArchive.h"
#include "document/CDW_KoltObject.h"
#include "document/CDW_KoltObjectPattern.h"
#include "document/TDW_KoltDocument.h"
#include "framework/TDW_AppData.h"
#include "framework/CDW_Dialog.h"
#include "framework/InterfaceBundle.h"
#include "framework/TDW_KoltDragRegistry.h"
#include "library/catalogues/TDW_KoltCatalogueSet.h"
#include "library/entries/CDW_KoltFileEntry.h"
#include "library/entries/CDW_KoltFileEntryFolder.h"
#include "library/entries/CDW_KoltFileEntryPattern.h"
#include "library/managers/CDW_KoltFileEntrySelection.h"
#include "library/managers/CDW_KoltMyLibraryManager_Canvas.h"
#include "library/managers/CDW_KoltMyLibraryManager_Fonts.h"
#include "library/managers/CDW_KoltMyLibraryManager_MyLibrary.h"
#include "library/managers/CDW_KoltMyLibraryManager_Patterns.h"
#include "library/managers/CDW_KoltMyLibraryManager_Projects.h"
#include "library/ui/CDW_KoltControlLibraryTree.h"
#include "library/ui/CDW_KoltMyLibraryDialog.h"
#include "library/ui/CDW_KoltPublishHelpDialog.h"
#include "library/views/CDW_KoltMyLibraryHost.h"
#include "library/views/CDW_KoltMyLibraryViewUI.h"
#include "library/views/CDW_KoltMyLibraryViewUI_Fonts.h"
#include "text/CDW_KoltFont.h"
#include "text/CDW_KoltFontManager.h"
#include "windowing/MacWindows.h"
#include "workspace/window/CDW_KoltWorkspaceDialog.h"

// The window as the library sees it: each call goes to the window; what later parts of the
// window bring (the account, the download manager, the missing-designs dialog) answers nothing
// for now.
class CDW_KoltWorkspaceUI::LibraryHost : public CDW_KoltMyLibraryHost {
 public:
  explicit LibraryHost(CDW_KoltWorkspaceUI* window) : window_(window) {}

  bool AddLibraryObject(CDW_KoltObject* object, std::uint32_t placementFlags) override {
    return window_->AddLibraryObject(object, placementFlags);
  }
  bool OpenProjectAskingToSave(const CDW_FilePath& path) override {
    return window_->OpenProjectAskingToSave(path);
  }
  bool ShowHelpPage(const CDW_FilePath& page) override { return window_->ShowHelpPage(page); }
  const TDW_DigiKeyStore* GetDigiKeyStore() override { return &readingContext_; }
  WindowRef GetOwnerWindow() override { return window_->GetWindow(); }

  CDW_KoltMyLibraryManager_MyLibrary* GetDesignLibraryManager() override { return window_->GetDesignLibraryManager(); }
  CDW_KoltMyLibraryManager_Fonts* GetFontLibraryManager() override { return window_->GetFontLibraryManager(); }
  CDW_KoltMyLibraryManager_Projects* GetProjectLibraryManager() override {
    return window_->GetProjectLibraryManager();
  }
  CDW_KoltFontManager* GetFontManager() override { return window_->GetFontManager(); }
  bool ApplyFont(CDW_KoltFont* font, int rowIndex, std::uint32_t flags) override {
    return window_->ApplyFont(font, rowIndex, flags);
  }
  bool InsertGlyph(const CDW_KoltObjectGlyph* glyph) override { return window_->InsertGlyph(glyph); }
  bool ChooseFiles(FilePathList& paths, std::uint32_t flags) override {
    return window_->ChooseImportFiles(paths, flags);
  }
  void RefreshMenus() override {
    window_->UpdateUndoMenu();
    window_->UpdateAlignMenu();
    window_->UpdateDistributeMenu();
  }
  void AddFontFiles() override { window_->AddFontFiles(); }
  void ShowDownloadManager() override {}
  void OpenMissingDesigns(int kind) override { (void)kind; }
  bool IsLoggedIn() override { return false; }
  std::string GetAccountUserName() override { return {}; }
  void ShowLogin(WindowRef parent) override { (void)parent; }
  void Logout() override {}

 private:
  CDW_KoltWorkspaceUI* window_;
  // Library entries load their designs only when handed a context.
  TDW_DigiKeyStore readingContext_;
};

void CDW_KoltWorkspaceUI::LibraryDeleter::operator()(CDW_KoltFontManager* p) const { delete p; }
void CDW_KoltWorkspaceUI::LibraryDeleter::operator()(TDW_KoltCatalogueSet* p) const { delete p; }
void CDW_KoltWorkspaceUI::LibraryDeleter::operator()(CDW_KoltMyLibraryManager_MyLibrary* p) const { delete p; }
void CDW_KoltWorkspaceUI::LibraryDeleter::operator()(CDW_KoltMyLibraryManager_Fonts* p) const { delete p; }
void CDW_KoltWorkspaceUI::LibraryDeleter::operator()(CDW_KoltMyLibraryManager_Projects* p) const { delete p; }
void CDW_KoltWorkspaceUI::LibraryDeleter::operator()(CDW_KoltMyLibraryManager_Patterns* p) const { delete p; }
void CDW_KoltWorkspaceUI::LibraryDeleter::operator()(CDW_KoltMyLibraryManager_Canvas* p) const { delete p; }
void CDW_KoltWorkspaceUI::LibraryDeleter::operator()(CDW_KoltFileEntryFolder* p) const { delete p; }
void CDW_KoltWorkspaceUI::LibraryDeleter::operator()(LibraryHost* p) const { delete p; }
void CDW_KoltWorkspaceUI::LibraryDeleter::operator()(CDW_KoltMyLibraryDialog* p) const { delete p; }
void CDW_KoltWorkspaceUI::LibraryDeleter::operator()(CDW_KoltFont* p) const { delete p; }
void CDW_KoltWorkspaceUI::LibraryDeleter::operator()(CDW_KoltPublishHelpDialog* p) const { delete p; }

namespace {

// The process-wide pattern fill services go in once, whatever number of windows starts.
void LibraryRegisterPatternServicesOnce() {
  static const bool registered = [] {
    RegisterPatternFillServices();
    return true;
  }();
  (void)registered;
}

void LibraryRegisterPictureLoaderOnce() {
  static const bool registered = [] {
    RegisterPatternFillPictureLoader();
    return true;
  }();
  (void)registered;
}

}  // namespace

CDW_KoltMyLibraryHost* CDW_KoltWorkspaceUI::GetLibraryHost() {
  if (!libraryHost_) libraryHost_.reset(new LibraryHost(this));
  return libraryHost_.get();
}

bool CDW_KoltWorkspaceUI::InitDesignLibrary(TDW_LogFile* log) {
  (void)log;
  LibraryRegisterPatternServicesOnce();
  if (!libraryFonts_) libraryFonts_.reset(new CDW_KoltFontManager());
  if (!libraryCatalogues_) libraryCatalogues_.reset(new TDW_KoltCatalogueSet());
  // Nothing at start reads a catalogue: each opens at its first use (a catalogue that cannot open
  // reports it then), and each library builds its tree when its contents are first asked for.
  libraryCatalogues_->OpenAllWhenUsed();
  CDW_KoltMyLibraryHost* host = GetLibraryHost();
  TDW_KoltCatalogueSet* set = libraryCatalogues_.get();
  if (!designLibrary_) designLibrary_.reset(new CDW_KoltMyLibraryManager_MyLibrary(host, set));
  if (!fontLibrary_) fontLibrary_.reset(new CDW_KoltMyLibraryManager_Fonts(host, set, libraryFonts_.get()));
  if (!projectLibrary_) projectLibrary_.reset(new CDW_KoltMyLibraryManager_Projects(host, set));
  if (!patternLibrary_) patternLibrary_.reset(new CDW_KoltMyLibraryManager_Patterns(host, set));
  if (!matLibrary_) matLibrary_.reset(new CDW_KoltMyLibraryManager_Canvas(host, set));
  for (CDW_KoltMyLibraryManager* manager :
       {static_cast<CDW_KoltMyLibraryManager*>(designLibrary_.get()), static_cast<CDW_KoltMyLibraryManager*>(fontLibrary_.get()),
        static_cast<CDW_KoltMyLibraryManager*>(projectLibrary_.get()),
        static_cast<CDW_KoltMyLibraryManager*>(patternLibrary_.get()),
        static_cast<CDW_KoltMyLibraryManager*>(matLibrary_.get())}) {
    // A library an earlier pass opened (another window's start) opens again now, as it did.
    if (manager->WasOpened())
      manager->Open();
    else
      manager->OpenWhenUsed();
    librarySet_.Add(manager);
  }
  librarySet_.SetCurrent(designLibrary_.get());
  if (!libraryRoot_) libraryRoot_.reset(new CDW_KoltFileEntryFolder(""));
  return true;
}

bool CDW_KoltWorkspaceUI::AddLibraryObject(CDW_KoltObject* object, std::uint32_t placementFlags) {
  if (object == nullptr) return false;
  if (AddObject(object, placementFlags, 0, 0) != 0) return true;
  // Nothing took it: without the copy flag the object was handed over.
  if ((placementFlags & kPlaceCopy) == 0) object->DeleteSelf();
  return false;
}

bool CDW_KoltWorkspaceUI::OpenProjectAskingToSave(const CDW_FilePath& path) {
  return OpenFile(path, kOpenAsk);
}

CDW_KoltPublishHelpDialog* CDW_KoltWorkspaceUI::GetHelpPageWindow() {
  if (helpPageWindow_) return helpPageWindow_.get();
  auto window = std::unique_ptr<CDW_KoltPublishHelpDialog, LibraryDeleter>(new CDW_KoltPublishHelpDialog);
  if (!window->Create()) return nullptr;
  helpPageWindow_ = std::move(window);
  return helpPageWindow_.get();
}

bool CDW_KoltWorkspaceUI::ShowHelpPage(const CDW_FilePath& page) {
  CDW_KoltPublishHelpDialog* help = GetHelpPageWindow();
  if (help == nullptr || !help->LoadPage(page)) return false;
  help->Show(true);
  if (help->GetWindow() != nullptr) SelectWindow(help->GetWindow());
  return true;
}

void CDW_KoltWorkspaceUI::RefreshLibraryView() {
  CDW_KoltMyLibraryUI* library = GetLibraryUI();
  TDW_KoltDocument* document = GetDocument();
  if (library != nullptr) library->RefreshProjectsView(document != nullptr ? document->filePath : CDW_FilePath());
}

void CDW_KoltWorkspaceUI::ToggleLibrary() {
  CDW_KoltMyLibraryUI* library = GetLibraryUI();
  if (library == nullptr) return;
  library->Show(!library->IsVisible());
}

bool CDW_KoltWorkspaceDialog::InitLibraryWindow(TDW_LogFile* log) {
  (void)log;
  // Pattern fills load their pictures through the library whether or not its window is ever made.
  LibraryRegisterPictureLoaderOnce();
  return true;
}

CDW_KoltMyLibraryDialog* CDW_KoltWorkspaceDialog::MakeLibraryWindow() {
  if (libraryWindow_) return libraryWindow_.get();
  auto made = std::unique_ptr<CDW_KoltMyLibraryDialog, LibraryDeleter>(new CDW_KoltMyLibraryDialog(GetLibraryHost()));
  if (!made->Create()) return nullptr;
  libraryWindow_ = std::move(made);
  // The views read the libraries as they are now; what they would have been told since the start
  // follows, in the order it came.
  for (const TDW_Rect& frame : libraryFrames_) libraryWindow_->SetStructureBounds(frame);
  libraryFrames_.clear();
  for (const CDW_FilePath& saved : librarySavedProjects_) libraryWindow_->RefreshProjectsView(saved);
  librarySavedProjects_.clear();
  if (libraryFontSelected_)
    if (auto* fonts = dynamic_cast<CDW_KoltMyLibraryViewUI_Fonts*>(libraryWindow_->GetFontsView()))
      fonts->SelectFont(GetDefaultTextFont(), 0);
  libraryFontSelected_ = false;
  return libraryWindow_.get();
}

bool CDW_KoltWorkspaceDialog::GetLibraryWindowFrame(TDW_Rect& frame) {
  if (libraryWindow_) return libraryWindow_->GetWindow() != nullptr && libraryWindow_->GetStructureBounds(frame);
  // A window from the same interface file, given the same frames, stands where the library window
  // would; it goes again at once.
  CDW_Dialog bare;
  if (!bare.CreateFromNib(GetMainNibRef(), CDW_KoltMyLibraryDialog::kWindowName, nullptr,
                          CDW_KoltMyLibraryDialog::kDialogId))
    return false;
  for (const TDW_Rect& given : libraryFrames_) bare.SetStructureBounds(given);
  return bare.GetStructureBounds(frame);
}

CDW_KoltMyLibraryUI* CDW_KoltWorkspaceDialog::GetLibraryUI() { return libraryWindow_.get(); }

void CDW_KoltWorkspaceDialog::ToggleLibrary() {
  MakeLibraryWindow();
  CDW_KoltWorkspaceUI::ToggleLibrary();
  if (libraryWindow_ && libraryWindow_->IsVisible() && libraryWindow_->GetWindow() != nullptr)
    SelectWindow(libraryWindow_->GetWindow());
  else if (GetWindow() != nullptr)
    // Hidden, the library window took the keyboard with it; without a window manager nothing
    // would hand it on.
    SelectWindow(GetWindow());
}

void CDW_KoltWorkspaceDialog::RefreshLibraryView() {
  if (libraryWindow_) {
    CDW_KoltWorkspaceUI::RefreshLibraryView();
    return;
  }
  TDW_KoltDocument* document = GetDocument();
  if (document == nullptr || document->filePath.GetPosixText().empty()) return;
  // Only the folder matters to the projects tree: one note per folder.
  CDW_FilePath folder;
  document->filePath.GetParentFolder(folder);
  for (const CDW_FilePath& saved : librarySavedProjects_) {
    CDW_FilePath noted;
    saved.GetParentFolder(noted);
    if (noted.GetPosixText() == folder.GetPosixText()) return;
  }
  librarySavedProjects_.push_back(document->filePath);
}

bool CDW_KoltWorkspaceDialog::ReloadFonts() {
  const bool made = libraryWindow_ != nullptr;
  const bool reloaded = CDW_KoltWorkspaceUI::ReloadFonts();
  if (!made && GetFontManager() != nullptr) libraryFontSelected_ = true;
  return reloaded;
}

bool CDW_KoltWorkspaceDialog::DropLibraryEntries(TDW_KoltDragList* list, int x, int y) {
  (void)x;
  (void)y;
  if (list == nullptr) return false;
  if (list->GetCount() == 0) return true;
  auto* entries = dynamic_cast<TDW_KoltFileEntryDragList*>(list);
  CDW_KoltFileEntrySelection* selection = entries != nullptr ? entries->GetSelection() : nullptr;
  if (selection == nullptr) return true;
  double dropX = 0, dropY = 0;
  GetCanvas()->GetMouseDocumentPoint(dropX, dropY);
  const std::map<std::int32_t, CDW_KoltFileEntry*> chosen = selection->GetEntries();
  const std::size_t count = chosen.size();
  std::size_t index = 0;
  const TDW_DigiKeyStore* context = GetLibraryHost()->GetDigiKeyStore();
  for (const auto& [row, entry] : chosen) {
    (void)row;
    const bool first = index == 0;
    const bool last = index + 1 == count;
    ++index;
    if (entry == nullptr) continue;
    const std::int32_t kind = entry->GetKind();
    if (kind == kKoltEntryVrun) {
      // The project merges into the document, but only after the save-changes question, as every
      // project the library opens.
      OpenFile(entry->GetPath(), kOpenAsk | kOpenMerge);
      continue;
    }
    if (kind != kKoltEntrySvg && kind != kKoltEntryKolt) continue;
    CDW_KoltObject* object = entry->GetObject(context);
    if (object == nullptr) continue;
    // The row starts at the drop point; the rest line up on its top, quietly but for the last.
    if (first)
      AddObject(object, count == 1 ? kPlaceCopy | kPlaceStartRow : kPlaceCopy | kPlaceStartRow | kPlaceQuiet, dropX,
                dropY);
    else
      AddObject(object, last ? kPlaceCopy | kPlaceNextInRow : kPlaceCopy | kPlaceNextInRow | kPlaceQuiet, 0, 0);
  }
  return true;
}

namespace {

std::string LibraryLowerText(std::string text) {
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

// 17 for a design-site archive of the first site, 18 for the second, -1 for neither.
int LibraryZipSiteFolder(const std::string& text) {
  const std::string lower = LibraryLowerText(text);
  if (lower.find("svgcuts") != std::string::npos) return kAppFolderSiteDownloadsA;
  if (lower.find("3dsvg") != std::string::npos) return kAppFolderSiteDownloadsB;
  return -1;
}

// A name that stays one folder inside its parent.
bool LibraryIsSingleComponent(const std::string& name) {
  return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos &&
         name.find('\\') == std::string::npos && name.find('\0') == std::string::npos;
}

// A fresh folder of its own under the system's temporary folder, removed with the object.
class LibraryScratchFolder {
 public:
  LibraryScratchFolder() {
    std::error_code error;
    std::string pattern = (std::filesystem::temp_directory_path(error) / "kolt-zip-XXXXXX").string();
    if (error) return;
    if (mkdtemp(pattern.data()) != nullptr) path_ = pattern;
  }
  ~LibraryScratchFolder() {
    std::error_code error;
    if (!path_.empty()) std::filesystem::remove_all(path_, error);
  }
  LibraryScratchFolder(const LibraryScratchFolder&) = delete;
  LibraryScratchFolder& operator=(const LibraryScratchFolder&) = delete;
  const std::string& Path() const { return path_; }

 private:
  std::string path_;
};

}  // namespace

bool CDW_KoltWorkspaceDialog::ImportZipFile(const CDW_FilePath& path) {
  ZipEntryList entries;
  if (!ListZipEntries(path, entries) || entries.names.empty()) return false;
  int site = LibraryZipSiteFolder(path.GetFileNameText(false));
  for (std::size_t i = 0; site < 0 && i < entries.names.size(); ++i) {
    const std::string name = entries.names[i]->GetText();
    site = LibraryZipSiteFolder(name.substr(0, name.find_first_of("/\\")));
  }
  if (site < 0) return false;
  TDW_AppData* folders = GetAppFolders();
  if (folders == nullptr || folders->paths[site].GetPosixText().empty()) return false;
  const std::filesystem::path target = folders->paths[site].GetPosixText();
  std::error_code error;
  std::filesystem::create_directories(target, error);
  if (error) return false;

  // The archive's own top folder when it has one that names a single folder; else its name.
  CDW_String top;
  std::string folderName;
  const bool underOneFolder = entries.FindCommonTopFolder(&top) && LibraryIsSingleComponent(top.GetText());
  folderName = underOneFolder ? std::string(top.GetText()) : path.GetFileNameText(true);
  if (!LibraryIsSingleComponent(folderName)) return false;

  // Unpacked first where nothing else lives, so a hostile name can reach no folder of the user's.
  LibraryScratchFolder scratch;
  if (scratch.Path().empty()) return false;
  std::string scratchText = scratch.Path() + "/";
  if (!ExtractZipArchive(path, CDW_FilePath(scratchText.c_str()), 0)) return false;
  const std::filesystem::path unpacked =
      underOneFolder ? std::filesystem::path(scratch.Path()) / folderName : std::filesystem::path(scratch.Path());
  const std::filesystem::path destination = target / folderName;
  std::filesystem::create_directories(destination, error);
  if (error) return false;
  std::filesystem::copy(unpacked, destination,
                        std::filesystem::copy_options::recursive | std::filesystem::copy_options::overwrite_existing |
                            std::filesystem::copy_options::skip_symlinks,
                        error);
  if (error) return false;

  std::string destinationText = destination.string() + "/";
  if (CDW_KoltMyLibraryManager_MyLibrary* designs = GetDesignLibraryManager())
    designs->ScanFolder(CDW_FilePath(destinationText.c_str()), true);
  if (libraryWindow_) {
    if (libraryWindow_->GetMyLibraryView() != nullptr) libraryWindow_->GetMyLibraryView()->Reload();
  } else if (CDW_KoltMyLibraryManager_MyLibrary* designs = GetDesignLibraryManager()) {
    // The tree the window fills from when it is made holds the new folder.
    designs->Reload();
  }
  return true;
}
