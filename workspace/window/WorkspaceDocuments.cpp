// The main window's document actions: the save-changes question and the action it holds back,
// opening and writing projects, new and closed documents, quitting, the recent projects and the
// window title.
#include <strings.h>

#include <algorithm>
#include <cstring>
#include <future>
#include <memory>
#include <optional>
#include <system_error>
#include <string>
#include <vector>

#include "base/CDW_FilePath.h"
#include "base/CDW_String.h"
#include "canvas/CDW_KoltControlMatUI.h"
#include "canvas/tools/CDW_KoltToolUI.h"
#include "document/TDW_KoltDocument.h"
#include "document/TDW_KoltPage.h"
#include "document/TDW_KoltWorkspace.h"
#include "document/undo/CDW_UndoAction_Kolt.h"
#include "document/undo/CDW_UndoManager_Kolt.h"
#include "framework/Alerts.h"
#include "framework/ApplicationFiles.h"
#include "framework/CDW_FileDialog.h"
#include "framework/TDW_AppSettings.h"
#include "project/CDW_KoltVrunReader.h"
#include "project/CDW_KoltVrunV2.h"
#include "project/CDW_KoltVrunWriter.h"
#include "project/SafeProjectFile.h"
#include "windowing/Appearance.h"
#include "windowing/CarbonEvents.h"
#include "windowing/MacWindows.h"
#include "workspace/window/CDW_KoltWorkspaceDialog.h"
#include "workspace/window/CDW_KoltWorkspaceUI.h"
#include "workspace/window/TDW_FileKinds.h"

namespace {

// The sheet's answer comes back to the window that asked.
void DocumentsSaveChangesAnswered(std::int32_t code, void* window) {
  if (window != nullptr) static_cast<CDW_KoltWorkspaceUI*>(window)->AnswerSaveChanges(std::uint32_t(code));
}

// What went wrong with a project save, in words, and that the file there is kept when there was one.
std::string DocumentsSaveFailureText(const CDW_KoltVrun* format, const CDW_FilePath& path, bool existed) {
  enum : int {
    kSaveFailedSystemText = 10507,
    kSaveDiskFullText = 10513,
    kSaveTooLargeText = 10514,
    kSaveFolderNotWritableText = 10515,
    kSaveFolderMissingText = 10516,
    kSaveFileLockedText = 10517,
    kSaveOldFileKeptText = 10518,
    kSavePictureTooLargeText = 10519,
    kSaveNotWrittenText = 10520,
    kSaveKindNotWrittenText = 10521,
  };
  const std::string folder = CDW_FilePath(path.GetParentPathText(false).c_str()).GetFileNameText(true);
  const std::string name = path.GetFileNameText(true);
  CDW_String text;
  const auto reason = static_cast<TDW_SaveFailureReason>(format != nullptr ? format->GetSaveFailureReason() : 0);
  switch (reason) {
    case TDW_SaveFailureReason::kDiskFull: text = CDW_String(kSaveDiskFullText); break;
    case TDW_SaveFailureReason::kFileTooLarge: text = CDW_String(kSaveTooLargeText); break;
    case TDW_SaveFailureReason::kFolderNotWritable:
      text.Format(CDW_String(kSaveFolderNotWritableText).GetText(), folder.c_str());
      break;
    case TDW_SaveFailureReason::kFolderMissing:
      text.Format(CDW_String(kSaveFolderMissingText).GetText(), folder.c_str());
      break;
    case TDW_SaveFailureReason::kFileLocked:
      text.Format(CDW_String(kSaveFileLockedText).GetText(), name.c_str());
      break;
    case TDW_SaveFailureReason::kDiskError:
      text.Format(CDW_String(kSaveFailedSystemText).GetText(), std::strerror(format->GetSaveSystemError()));
      break;
    case TDW_SaveFailureReason::kNone: {
      const std::int32_t status = format != nullptr ? format->GetStatus() : CDW_KoltVrun::kStatusUnsupported;
      text = CDW_String(status == CDW_KoltVrun::kStatusRefused       ? kSavePictureTooLargeText
                        : status == CDW_KoltVrun::kStatusUnsupported ? kSaveKindNotWrittenText
                                                                     : kSaveNotWrittenText);
      break;
    }
  }
  std::string said = text.ToStdString();
  if (existed) said += " " + CDW_String(kSaveOldFileKeptText).ToStdString();
  return said;
}

// The watch while a project loads; the arrow again on every way out.
class DocumentsWaitCursor {
 public:
  DocumentsWaitCursor() { SetThemeCursor(kThemeWatchCursor); }
  ~DocumentsWaitCursor() { SetThemeCursor(kThemeArrowCursor); }
  DocumentsWaitCursor(const DocumentsWaitCursor&) = delete;
  DocumentsWaitCursor& operator=(const DocumentsWaitCursor&) = delete;
};

// The canvas's object picture held back while an opened project is put on screen; End (or the
// way out) lets the picture that was asked for come.
class DocumentsDeferredPicture {
 public:
  explicit DocumentsDeferredPicture(CDW_KoltControlMatUI* canvas) : canvas_(canvas) {
    if (canvas_ != nullptr) canvas_->BeginDeferredPicture();
  }
  ~DocumentsDeferredPicture() { End(); }
  DocumentsDeferredPicture(const DocumentsDeferredPicture&) = delete;
  DocumentsDeferredPicture& operator=(const DocumentsDeferredPicture&) = delete;
  void End() {
    if (canvas_ != nullptr) canvas_->EndDeferredPicture();
    canvas_ = nullptr;
  }

 private:
  CDW_KoltControlMatUI* canvas_;
};

bool DocumentsIsProjectPath(const CDW_FilePath& path) {
  return strcasecmp(path.GetExtensionText(false).c_str(), "vrun4") == 0;
}

// The canvas and the mat menus follow the document's mat and material (height first).
void DocumentsFollowMat(CDW_KoltWorkspaceUI& window, const TDW_KoltDocument& document) {
  window.MatSizeChanged(ThousandthsToUnits(document.matHeight), ThousandthsToUnits(document.matWidth), 0);
  window.MaterialSizeChanged(document.materialHeight, document.materialWidth, true);
}

// The longest file name offered as the save dialog's default name.
constexpr std::size_t kDocumentsMaxDefaultName = 30;
constexpr const char* kDocumentsUntitledProject = "Untitled.vrun4";
// The note after a version-2 save that made part of the page into plain outlines.
constexpr int kDocumentsVersion2TitleText = 10511;
constexpr int kDocumentsVersion2OutlinesText = 10512;
// After an open in which a picture stands in blank.
constexpr int kDocumentsBlankPictureText = 10522;

}  // namespace

// ---- the save-changes question ----

bool CDW_KoltWorkspaceUI::IsDocumentModified() {
  CDW_UndoManager_Kolt* manager = GetUndoManager();
  return manager != nullptr && manager->IsModified();
}

bool CDW_KoltWorkspaceUI::RequestDocumentAction(std::int32_t action, const CDW_FilePath* path, std::int32_t flags) {
  saveAnswer_ = kAnswerNotYet;
  pendingAction_ = action;
  // The path is kept even without a document, so that an open never loads an older request's path.
  if (path != nullptr) pendingPath_ = *path;
  pendingOpenFlags_ = flags;
  if (GetDocument() != nullptr && IsDocumentModified()) {
    if (WindowRef window = GetWindow()) SelectWindow(window);
    MessageBoxById(new CDW_AlertRequest(GetWindow(), kSaveChangesAlertFlags, DocumentsSaveChangesAnswered, this),
                   kSaveChangesTitleText, kSaveChangesText);
    return true;
  }
  AnswerSaveChanges(kAnswerNotYet);
  return false;
}

void CDW_KoltWorkspaceUI::AnswerSaveChanges(std::uint32_t answer) {
  if (answer == kAnswerCancelled) {
    // Nothing runs, now or later: a later save must not carry out the cancelled action.
    saveAnswer_ = kAnswerCancelled;
    pendingAction_ = kActionNone;
    return;
  }
  if (answer == kAnswerGoOn) {
    // The save (or its dialog) runs the action once the file is written.
    Save();
    return;
  }
  saveAnswer_ = kAnswerGoOn;
  PerformPendingAction();
}

void CDW_KoltWorkspaceUI::PerformPendingAction() {
  const std::int32_t action = pendingAction_;
  // Cleared first: the action may ask again (an open that fails, a save dialog).
  pendingAction_ = kActionNone;
  switch (action) {
    case kActionOpenDialog: ShowOpenDialog(); break;
    case kActionOpenPath: {
      const CDW_FilePath path(pendingPath_);
      LoadProject(path, pendingOpenFlags_);
      break;
    }
    case kActionQuit: Quit(true); break;
    case kActionNewDocument: ResetDocument(); break;
    case kActionCloseDocument: CloseDocument(); break;
    default: break;
  }
}

void CDW_KoltWorkspaceUI::NewCommand() { RequestDocumentAction(kActionNewDocument, nullptr, 0); }

void CDW_KoltWorkspaceUI::OpenCommand() { RequestDocumentAction(kActionOpenDialog, nullptr, 0); }

bool CDW_KoltWorkspaceUI::OnClose() {
  RequestDocumentAction(kActionQuit, nullptr, 0);
  return true;
}

// ---- opening ----

struct CDW_KoltWorkspaceUI::EarlyProjectRead {
  CDW_FilePath path;
  TDW_KoltDocument* document = nullptr;
  std::unique_ptr<CDW_KoltVrunReader> reader;
  std::future<bool> read;
};

namespace {
// What OpenFile hands to LoadProject rather than to an importer.
bool DocumentsOpensAsProject(const CDW_FilePath& path, std::int32_t flags) {
  const TDW_FileKind kind = FileKindOfPath(path, TDW_FileRoad::kOpen);
  return (flags & CDW_KoltWorkspaceUI::kOpenMerge) != 0 || kind == TDW_FileKind::kProject ||
         kind == TDW_FileKind::kNone;
}
}  // namespace

void CDW_KoltWorkspaceUI::StartEarlyProjectRead(const CDW_FilePath& path) {
  TDW_KoltDocument* document = GetDocument();
  // Only a read LoadProject would make as it stands: its own checks answer every other case.
  if (earlyRead_ != nullptr || document == nullptr || path.GetPosixText().empty() || !path.Exists() ||
      path.IsFolder() || !DocumentsOpensAsProject(path, 0))
    return;
  // The document has one user at a time: the interface thread meanwhile only takes the dialog
  // down (no event is handled), and LoadProject waits for the read before anything else.
  auto early = std::make_shared<EarlyProjectRead>();
  early->path = path;
  early->document = document;
  early->reader = std::make_unique<CDW_KoltVrunReader>();
  try {
    early->read = std::async(std::launch::async, [reader = early->reader.get(), path, document] {
      return reader->Read(path, document, 0);
    });
  } catch (const std::system_error&) {
    return;  // no thread to spare: LoadProject reads as before
  }
  earlyRead_ = std::move(early);
}

bool CDW_KoltWorkspaceUI::OpenFile(const CDW_FilePath& path, std::int32_t flags) {
  // A picture or drawing named for opening is placed as its importer places it; only projects
  // (and files whose extension names no kind, which may hold one) go to the project reader.
  if (!DocumentsOpensAsProject(path, flags)) return OpenFileByExtension(path);
  if ((flags & kOpenAsk) != 0) {
    RequestDocumentAction(kActionOpenPath, &path, flags);
    return true;
  }
  return LoadProject(path, flags);
}

bool CDW_KoltWorkspaceUI::LoadProject(const CDW_FilePath& pathIn, std::int32_t flags) {
  // A copy: the caller may pass the document's own path, which the load replaces.
  const CDW_FilePath path(pathIn);
  // A read started while the open dialog went down is waited for before anything else.
  const std::shared_ptr<EarlyProjectRead> early = std::move(earlyRead_);
  earlyRead_.reset();
  // The watch shows while the read ends.
  std::optional<DocumentsWaitCursor> wait;
  if (early != nullptr) {
    wait.emplace();
    // The layers the project's picture is drawn into come in while the read ends (a fresh
    // window's page puts nothing on the mat and holds neither): the first touch of their memory
    // would otherwise come after it.
    if (CDW_KoltControlMatUI* canvas = GetCanvas()) canvas->Layer(CDW_KoltControlMatUI::kObjectLayer);
    early->read.wait();
  }
  const bool readEarly = early != nullptr && flags == 0 && early->document == GetDocument() &&
                         early->path.GetPosixText() == path.GetPosixText();
  const std::string name = path.GetFileNameText(false);
  if (!readEarly && (path.GetPosixText().empty() || !path.Exists() || path.IsFolder())) {
    ErrorAlertById(GetWindow(), kErrorTitleText, kOpenMissingText, name.c_str());
    return false;
  }
  TDW_KoltDocument* document = GetDocument();
  if (document == nullptr) {
    ErrorAlertById(GetWindow(), kErrorTitleText, kOpenFailedText, name.c_str());
    return false;
  }
  if (!wait) wait.emplace();
  const bool merge = (flags & kOpenMerge) != 0;
  int mode = merge ? ((flags & kOpenReplaceEmpty) != 0 ? kVrunOpenImport | kVrunOpenReplaceEmpty : kVrunOpenImport) : 0;
  if ((flags & kOpenKeepHistory) != 0) mode |= kVrunOpenAppendPages;

  // The reader changes the document only once the whole file was read: an open replaces its pages
  // and settings, a merge adds to them and is one undo step.
  CDW_UndoAction_Kolt* step = nullptr;
  if (merge && document->GetCurrentPage() != nullptr) {
    step = CreateUndoAction(kMergeStepText, 0);
    if (step != nullptr) step->BeginPageSnapshot(CDW_UndoAction_Kolt::kModeSnapshot);
  }
  std::unique_ptr<CDW_KoltVrunReader> reader =
      readEarly ? std::move(early->reader) : std::make_unique<CDW_KoltVrunReader>();
  if (!(readEarly ? early->read.get() : reader->Read(path, document, mode))) {
    delete step;
    ErrorAlertById(GetWindow(), kErrorTitleText, kOpenFailedText, name.c_str());
    return false;
  }

  // The page is drawn once, at the end: choosing the arrow, following the mat and the zoom each
  // ask for a picture on their way.
  DocumentsDeferredPicture deferred(GetCanvas());
  if (!merge) {
    if ((flags & kOpenKeepHistory) == 0)
      document->SetFilePath(path);
    else
      document->ResetFilePath();
    EnableUndo(false);
    EnableRedo(false);
    SelectTool(kToolArrow);
  }

  // A material larger than its mat is cut to the mat.
  if (document->materialWidth > document->matWidth || document->materialHeight > document->matHeight) {
    std::int32_t width = std::min(document->materialWidth, document->matWidth);
    std::int32_t height = std::min(document->materialHeight, document->matHeight);
    width = std::max(width, TDW_KoltDocument::kMinMatThousandths);
    height = std::max(height, TDW_KoltDocument::kMinMatThousandths);
    if (!document->SetMaterialSize(width, height)) {
      document->materialWidth = document->matWidth;
      document->materialHeight = document->matHeight;
    }
  }
  orientationMenu_.CheckItem(FourCC("mMoH"), false, document->orientation == 0);
  orientationMenu_.CheckItem(FourCC("mMoV"), false, document->orientation != 0);
  if (!merge) DocumentsFollowMat(*this, *document);

  CDW_UndoManager_Kolt* manager = document->GetUndoManager();
  if (merge) {
    // What was merged is a change of the open document: it stays modified until saved.
    if (step != nullptr) {
      step->EndPageSnapshot(CDW_UndoAction_Kolt::kModeSnapshot);
      CommitUndoAction(step);
    }
  } else if ((flags & kOpenKeepHistory) == 0 && manager != nullptr) {
    manager->Clear();
    manager->GetAutosave().ResetPageCount();
    manager->GetAutosave().Write(document, TDW_KoltAutosave::kWriteAllPages);
  }
  UpdateUndoMenu();
  RefreshLayersPanel(true);
  RefreshLayersList(true);
  RefreshPageBar();
  RefreshPropertiesPanel();
  // A project opens at the zoom it was saved at; one that names none follows the window's setting.
  const double savedZoom =
      !merge && reader->GetFormat() != nullptr ? reader->GetFormat()->GetLoadContext().savedZoom : 0.0;
  if (savedZoom > 0.01 && savedZoom < 100.0)  // the range the document takes
    SetZoom(savedZoom, 0, 0);
  else if (GetAppSettings().autoScaleMatToFitWindow)
    ZoomToFit();
  {
    const CDW_KoltControlMatUI::AllCoresPicture allCores;
    deferred.End();
    RefreshCanvas(CDW_KoltControlMatUI::kRefreshMat);
  }
  // The window takes the project's name with its picture, not while the rest is still to come.
  if (!merge && (flags & kOpenKeepHistory) == 0)
    AddRecentProject(path);  // which names the window
  else if (!merge)
    SetTitle();
  // Asked once the project is on screen: its glyphs keep the outlines read until a font is chosen.
  if (reader->GetFormat() != nullptr) OfferMissingFonts(reader->GetFormat()->GetLoadContext().missingFonts);
  // Told once the project is on screen: the object is there, its picture is not.
  if (reader->GetFormat() != nullptr && reader->GetFormat()->GetLoadContext().blankPictures > 0)
    NoteAlertById(GetWindow(), kImportTitleText, kDocumentsBlankPictureText, name.c_str());
  return true;
}

// ---- writing ----

bool CDW_KoltWorkspaceUI::WriteProject(const CDW_FilePath& pathIn, std::int32_t flags) {
  const CDW_FilePath path(pathIn);
  TDW_KoltDocument* document = GetDocument();
  int mode = (flags & kWriteStateCopy) != 0 ? 7 : 1;
  if ((flags & kWriteNoPreview) != 0) mode |= 4;
  CDW_KoltVrunWriter writer;
  const bool existed = path.Exists();
  // A save leaves nothing of the document half written: the autosave's renames are done first.
  if (document != nullptr)
    if (CDW_UndoManager_Kolt* manager = document->GetUndoManager()) manager->GetAutosave().WaitForPendingWrites();
  // The writer goes through a temporary file beside the target, so a failed write keeps the file
  // that was there.
  if (document == nullptr || !writer.Write(path, document, mode)) {
    const std::string said = DocumentsSaveFailureText(writer.GetFormat(), path, existed);
    StandardAlertFormat(GetWindow(), kAlertFlagsError, CDW_String(kErrorTitleText).GetText(), "%s", said.c_str());
    return false;
  }
  // The file is there: now say what version 2 keeps of the page only as outlines.
  const auto* version2 = dynamic_cast<const CDW_KoltVrunV2*>(writer.GetFormat());
  if (version2 != nullptr && !version2->GetWriteWarning().empty())
    NoteAlertById(GetWindow(), kDocumentsVersion2TitleText, kDocumentsVersion2OutlinesText);
  if ((flags & (kWriteCopy | kWriteStateCopy | kWriteNoPreview)) != 0) return true;
  if (CDW_UndoManager_Kolt* manager = document->GetUndoManager()) manager->MarkSaved();
  document->SetFilePath(path);
  AddRecentProject(path);
  RefreshLibraryView();
  SetTitle();
  if ((flags & kWriteAnnounce) != 0 && path.IsKindOneOrTwo()) FileSaved(path, (flags & kWriteSavedFlag) != 0);
  return true;
}

bool CDW_KoltWorkspaceUI::Save() {
  TDW_KoltDocument* document = GetDocument();
  if (!CanSaveDocument() || document == nullptr) {
    saveAnswer_ = kAnswerNotYet;
    return false;
  }
  const CDW_FilePath path(document->filePath);
  if (!path.GetPosixText().empty() && path.Exists() && !path.IsFolder() && DocumentsIsProjectPath(path)) {
    if (WriteProject(path, kWriteSavedFlag | kWriteAnnounce)) {
      saveAnswer_ = kAnswerGoOn;
      PerformPendingAction();
      StoreRecentProjects();
      return true;
    }
    // The action that waited for the save is dropped with it.
    saveAnswer_ = kAnswerNotYet;
    pendingAction_ = kActionNone;
    return false;
  }
  CDW_KoltSaveFileUI prepared(this);
  prepared.Settings().defaultName = kDocumentsUntitledProject;
  RunSaveDialog(prepared);
  return true;
}

bool CDW_KoltWorkspaceUI::SaveAs() {
  TDW_KoltDocument* document = GetDocument();
  if (!CanSaveDocument() || document == nullptr) return false;
  CDW_KoltSaveFileUI prepared(this);
  std::string name = kDocumentsUntitledProject;
  const CDW_FilePath& path = document->filePath;
  if (!path.GetPosixText().empty() && path.Exists() && !path.IsFolder()) {
    const std::string own = path.GetFileNameText(false);
    // Only this generation is written: an older project is offered under the new extension.
    if (!own.empty() && own.size() <= kDocumentsMaxDefaultName) name = ReplaceFileNameExtension(own, "vrun4");
  }
  prepared.Settings().defaultName = name.c_str();
  RunSaveDialog(prepared);
  return true;
}

// ---- new, closed and reverted documents ----

void CDW_KoltWorkspaceDialog::NewDocument(std::int32_t kind) {
  TDW_KoltDocument* document = GetDocument();
  if (document != nullptr) {
    // Only a new document starts over: another open document keeps its file and its history.
    if ((kind & 0x1) != 0) {
      document->Clear();
      document->AddPage(new TDW_KoltPage(document));
      document->ResetFilePath();
      if (CDW_UndoManager_Kolt* manager = document->GetUndoManager()) {
        manager->Clear();
        manager->GetAutosave().ResetPageCount();
      }
    }
  }
  SetTitle();
  EnableUndo(false);
  EnableRedo(false);
  EnableCopy(false);
  EnableCut(false);
  EnableDelete(false);
  EnablePaste(GetObjectClipboard().Count() > 0);
  if (document != nullptr) DocumentsFollowMat(*this, *document);
  SelectTool(kToolArrow);
  UpdateUndoMenu();
  RefreshLayersPanel(true);
  RefreshCanvas(CDW_KoltControlMatUI::kRefreshMat);
}

void CDW_KoltWorkspaceUI::ResetDocument() {
  TDW_KoltDocument* document = GetDocument();
  if (document == nullptr) return;
  ResetCanvasTools();
  document->toolData.ResetDrawingState();
  document->toolData.SetCurrentTool(kToolArrow);
  SelectTool(kToolArrow);
  document->Clear();
  document->AddPage(new TDW_KoltPage(document));
  document->ResetFilePath();
  SetTitle();
  if (CDW_UndoManager_Kolt* manager = document->GetUndoManager()) {
    manager->Clear();
    manager->GetAutosave().ResetPageCount();
  }
  EnableUndo(false);
  EnableRedo(false);
  EnableCopy(false);
  EnableCut(false);
  EnableDelete(false);
  const bool paste = objectClipboard_.Count() > 0;
  EnablePaste(paste);
  EnableCommand(editMenu_, FourCC("mPst"), paste);
  EnableCommand(editMenu_, FourCC("mPsf"), paste);
  UpdateUndoMenu();
  if (TDW_KoltPage* page = GetCurrentPage()) {
    UpdateObjectMenu(true, &page->GetSelection());
    UpdatePathMenu(true, &page->GetSelection());
  }
  DocumentsFollowMat(*this, *document);
  RefreshLayersPanel(true);
  RefreshLayersList(true);
  RefreshPropertiesPanel();
  RefreshCanvas(CDW_KoltControlMatUI::kRefreshMat);
}

void CDW_KoltWorkspaceUI::CloseDocument() {
  if (documentEntry_ == nullptr) return;
  if (TDW_KoltDocument* document = GetDocument()) documentEntry_->RemoveDocument(document->GetDocumentId());
  // The window always has a document to work on: the last one closed gives way to a new one.
  if (GetDocument() == nullptr) {
    auto* fresh = new TDW_KoltDocument();
    if (CDW_UndoManager_Kolt* manager = fresh->GetUndoManager()) manager->SetLimit(kUndoMaximum);
    documentEntry_->AddDocument(fresh);
    NewDocument(3);
    return;
  }
  NewDocument(2);
}

void CDW_KoltWorkspaceUI::RevertAnswer(std::uint32_t answer) {
  TDW_KoltDocument* document = GetDocument();
  if (answer == kAnswerGoOn && document != nullptr) {
    const CDW_FilePath path(document->filePath);
    CloseDocument();
    LoadProject(path, 0);
    return;
  }
  NewDocument(2);
}

// ---- quitting ----

bool CDW_KoltWorkspaceUI::Quit(bool endLoop) {
  clipboard_.Close();
  TDW_AppSettings& settings = GetAppSettings();
  if (TDW_KoltDocument* document = GetDocument()) {
    // The mat in hundredths of its unit, the material in thousandths.
    settings.lastMatXu = document->matWidth / 10;
    settings.lastMatYu = document->matHeight / 10;
    settings.lastMaterialWu = document->materialWidth;
    settings.lastMaterialHu = document->materialHeight;
    settings.lastMatOrientation = document->orientation == 0;
    settings.lastMatUnits = document->units;
    settings.lastMatZoom = document->zoom;
  }
  settings.recoverCrash = false;
  StoreRecentProjects();
  SaveCutterPresetsAtQuit();
  if (CDW_UndoManager_Kolt* manager = GetUndoManager()) manager->Clear();
  // Every document's autosave is on disk whole before the program goes.
  TDW_KoltAutosave::WaitForAllPendingWrites();
  const bool saved = SaveSettingsForQuit();
  if (endLoop) QuitApplicationEventLoop();
  return saved;
}

// ---- recent projects and the title ----

void CDW_KoltWorkspaceUI::StoreRecentProjects() { GetAppSettings().recentProjects = recentList_; }

bool CDW_KoltWorkspaceUI::AddRecentProject(const CDW_FilePath& path) {
  if (path.GetPosixText().empty()) return false;
  recentList_.Add(path);
  RebuildRecentMenu();
  SetTitle();
  StoreRecentProjects();
  return true;
}

void CDW_KoltWorkspaceUI::ReloadRecentMenu() {
  recentList_ = GetAppSettings().recentProjects;
  RebuildRecentMenu();
}

void CDW_KoltWorkspaceUI::RebuildRecentMenu() {
  if (recentMenu_.GetMenuRef() == nullptr) return;
  recentMenu_.RemoveAll();
  const std::size_t count = std::min<std::size_t>(recentList_.GetCount(), recentList_.GetMaximum());
  for (std::size_t i = 0; i < count; ++i)
    if (const CDW_FilePath* entry = recentList_.GetAt(i))
      recentMenu_.AppendItem(kFirstRecentCommand + std::uint32_t(i), entry->GetPosixText().c_str(), 0, 0, false,
                             false);
}

void CDW_KoltWorkspaceUI::SetTitle() {
  CDW_String title(kWindowTitleText);
  const TDW_KoltDocument* document = GetDocument();
  title.Append(document != nullptr && document->title.GetText() != nullptr ? document->title.GetText() : "Untitled");
  SetTitle(title.GetText());
}
