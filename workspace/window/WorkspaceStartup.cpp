// The main window's start-up steps: the folder set, the shared registries, the presets, the menus,
// the recovery of ended runs' autosaves, the remembered layout and mat, the local-network receiver,
// and the window's own sequence with its start-up markers and the system report.
#include <algorithm>
#include <climits>
#include <cstdint>
#include <string>
#include <vector>

#include "base/CDW_FilePath.h"
#include "base/CDW_String.h"
#include "base/FilePathList.h"
#include "canvas/CDW_KoltControlMatUI.h"
#include "canvas/tools/CDW_KoltToolUI.h"
#include "designtools/DesignToolsStartup.h"
#include "devices/transports/CDW_KoltCutter.h"
#include "devices/transports/TDW_LogFile.h"
#include "document/CDW_KoltObject.h"
#include "document/ObjectDrawing.h"
#include "document/TDW_KoltDocument.h"
#include "document/TDW_KoltSnapLines.h"
#include "document/TDW_KoltWorkspace.h"
#include "document/undo/CDW_UndoManager_Kolt.h"
#include "engrave/pens/TDW_PenLibrary.h"
#include "formats/svg/CDW_KoltObjectImporterSvg.h"
#include "framework/Alerts.h"
#include "framework/ApplicationFiles.h"
#include "framework/ApplicationStartup.h"
#include "framework/CDW_XAppSplashScreen.h"
#include "framework/StartupLog.h"
#include "framework/SystemReport.h"
#include "framework/TDW_AppData.h"
#include "framework/TDW_AppSettings.h"
#include "library/managers/CDW_KoltMyLibraryManager_Fonts.h"
#include "printcut/ui/CDW_KoltControlCutPreview_Cutter.h"
#include "printcut/ui/CDW_KoltCutColorJobDialog.h"
#include "project/SafeProjectFile.h"
#include "raster/importers/TDW_MediaImporterRegistry.h"
#include "text/CDW_KoltFont.h"
#include "text/CDW_KoltFontManager.h"
#include "text/TDW_TextFont.h"
#include "workspace/window/CDW_KoltWorkspaceDialog.h"
#include "workspace/window/CDW_KoltWorkspaceUI.h"

namespace {

// Splash texts of the start-up steps.
enum : int {
  kStartupSplashFonts = 1063,
  kStartupSplashStrokes = 1064,
  kStartupSplashStones = 1065,
  kStartupSplashPatterns = 1066,
  kStartupSplashPens = 1067,
  kStartupSplashLibrary = 1068,
  kStartupSplashPresets = 1071,
  kStartupSplashImporters = 1075,
};

// Texts of the recovery question and of the system report's message boxes.
enum : int {
  kStartupRecoverTitle = 3098,
  kStartupRecoverText = 3099,
  kStartupUnrecoveredTitle = 3104,
  kStartupSomeUnrecoveredText = 3105,
  kStartupNothingRecoveredText = 3106,
  kStartupReportTitle = 3048,
  kStartupReportText = 3049,
  kStartupReportFailedText = 3050,
  kStartupErrorTitle = 10000,
};

constexpr std::uint32_t kStartupQuestionFlags = 0x2208;  // caution, Yes and No, No the default
constexpr std::uint32_t kStartupNoteFlags = 0x400;

// The pen library: the sets that come with the program, then the user's own.
void StartupImportPens() {
  CDW_FilePath resources, builtIn, user;
  if (resources.SetToResourcesFolder()) builtIn.SetToFolderItem("Pens", resources);
  if (const TDW_AppData* data = CDW_KoltWorkspaceUI::GetAppFolders()) user = data->paths[kAppFolderPens];
  ImportPens(builtIn, user);
}

// The machine pictures of the cut and engrave previews are SVG artwork read from memory.
CDW_KoltObject* StartupImportMachineArtwork(const unsigned char* data, std::size_t size, std::uint32_t flags) {
  CDW_KoltObjectImporterSvg importer;
  return importer.ImportFromMemory(reinterpret_cast<const char*>(data), size, flags);
}

// What the recovery question's answer needs.
struct StartupRecoveryRequest {
  CDW_KoltWorkspaceUI* window;
  FilePathList* found;
};

void StartupRecoveryAnswered(std::int32_t answer, void* userData) {
  auto* request = static_cast<StartupRecoveryRequest*>(userData);
  request->window->AnswerRecoverDocuments(answer, request->found);
  delete request;
}

void StartupUnrecoveredAnswered(std::int32_t answer, void* userData) {
  auto* request = static_cast<StartupRecoveryRequest*>(userData);
  request->window->AnswerKeepUnrecovered(answer, request->found);
  delete request;
}

// Equal lengths and bytes, in a time that does not depend on where they differ.
bool StartupSecretsEqual(const void* given, std::size_t givenSize, const std::string& stored) {
  if (stored.empty() || givenSize != stored.size()) return false;
  const auto* a = static_cast<const unsigned char*>(given);
  unsigned char difference = 0;
  for (std::size_t i = 0; i < givenSize; ++i) difference |= static_cast<unsigned char>(a[i] ^ stored[i]);
  return difference == 0;
}

// The stored mat sizes are hundredths of an inch; a value whose thousandths do not fit is no size.
std::int32_t StartupHundredthsToThousandths(std::int32_t hundredths) {
  const std::int64_t thousandths = std::int64_t(hundredths) * 10;
  return thousandths > INT32_MAX || thousandths < INT32_MIN ? 0 : std::int32_t(thousandths);
}

// The snap lines follow the snap switches of the settings, as the View menu's commands make them.
void StartupFollowSnapSwitches(const TDW_AppSettings& settings) {
  TDW_KoltSnapLines::SetSnapToGrid(settings.snapGrid);
  TDW_KoltSnapLines::SetSnapToObjectCenters(settings.snapObjC);
  TDW_KoltSnapLines::SetSnapToObjectLines(settings.snapObjL);
  TDW_KoltSnapLines::SetSnapToGuides(settings.snapGuide);
}

bool StartupIsXmlFile(const CDW_FilePath& item) {
  CDW_String extension;
  return !item.IsFolder() && !item.IsAlias() && item.GetExtension(extension) &&
         extension.EqualsText("xml", false);
}

}  // namespace

// ---- the logic's start steps ----

void CDW_KoltWorkspaceUI::WriteStartupStep(TDW_LogFile* log, const char* text, bool timed) {
  if (log == nullptr) return;
  if (timed) log->LogElapsed(true);
  log->Write("%s", text != nullptr ? text : "");
}

bool CDW_KoltWorkspaceUI::GetMakerDocumentsFolder(CDW_FilePath& out) {
  CDW_FilePath folder;
  if (!GetUserFolder(folder)) return false;
  if (!folder.IsFolder() && !folder.Exists()) folder.CreateFolder();
  out = folder;
  return folder.IsFolder();
}

TDW_AppData* CDW_KoltWorkspaceUI::GetAppFolders() {
  if (TDW_AppData* record = GetAppData(0)) return record;
  TDW_AppData* record = GetOrCreateAppData(0);
  if (record != nullptr) FillAppDataPaths(*record);
  return record;
}

bool CDW_KoltWorkspaceUI::PrepareStart() {
  // Colour jobs of a run show with their preview.
  InstallCutColorJobDialog();
  SetMachineArtworkImporter(StartupImportMachineArtwork);
  return true;
}

bool CDW_KoltWorkspaceUI::InitUserFolders(TDW_LogFile* log) {
  WriteStartupStep(log, "Setup");
  WriteStartupStep(log, "GData");
  TDW_AppData* folders = GetAppFolders();
  CDW_FilePath maker;
  GetMakerDocumentsFolder(maker);
  if (log != nullptr) log->Write("user path: %s", maker.GetPosixText().c_str());
  WriteStartupStep(log, "Init Paths");
  if (folders != nullptr) {
    FillAppDataPaths(*folders);
    CreateAppDataFolders(*folders);
  }
  WriteStartupStep(log, "Paths ok");
  // Every document's undo manager works in its own folder from its construction on.
  if (CDW_UndoManager_Kolt* manager = GetUndoManager()) {
    manager->SetLimit(kUndoMaximum);
    WriteStartupStep(log, "Undo setup");
  }
  // The library root and its catalogue list come with the library window.
  CDW_KoltObject::SetDefaultShadowSize(GetAppSettings().defaultShadowSize);
  return true;
}

bool CDW_KoltWorkspaceUI::InitMediaImporters() {
  RegisterMediaImporters();
  return FindMediaImporterRegistry(nullptr) != nullptr;
}

int CDW_KoltWorkspaceUI::MoveOldPresets(const CDW_FilePath& oldFolder, const CDW_FilePath& presetsFolder) {
  if (!oldFolder.IsFolder() || oldFolder.IsAlias()) return 0;
  CDW_FilePath target(presetsFolder);
  if (!target.IsFolder() && (target.Exists() || !target.CreateFolder())) return 0;
  FilePathList items;
  if (!oldFolder.ListFolder(items)) return 0;
  int moved = 0;
  for (CDW_FilePath* item : items.items) {
    if (!StartupIsXmlFile(*item)) continue;
    CDW_FilePath destination;
    destination.SetToFolderItem(item->GetFileNameText().c_str(), target);
    // A preset of that name in the user's folder is the newer one: it stays.
    if (destination.Exists()) continue;
    if (item->MoveTo(destination, false)) ++moved;
  }
  FilePathList left;
  if (moved > 0 && oldFolder.ListFolder(left) && left.GetCount() == 0) {
    CDW_FilePath old(oldFolder);
    old.DeleteFolder(false);
  }
  return moved;
}

bool CDW_KoltWorkspaceUI::InitSetupAndPresets(TDW_LogFile* log) {
  CDW_FilePath setup, initQel;
  if (GetSharedSetupFolder(setup) && initQel.SetToFolderItem("Init_Qel.xml", setup) && initQel.Exists() &&
      !initQel.IsFolder())
    initQel.DeleteFile(false);

  SetSplashStatus(kStartupSplashImporters);
  WriteStartupStep(log, "Import Manager", true);
  InitMediaImporters();
  const TDW_AppData* folders = GetAppFolders();
  SetSplashStatus(kStartupSplashStrokes);
  WriteStartupStep(log, "Strokes");
  InitDashStyles(folders != nullptr ? folders->paths[kAppFolderLineStyles] : CDW_FilePath());
  SetSplashStatus(kStartupSplashStones);
  WriteStartupStep(log, "Rhinestones");
  InitStoneCatalogue(CDW_FilePath());
  SetSplashStatus(kStartupSplashPatterns);
  WriteStartupStep(log, "Patterns");
  SetSplashStatus(kStartupSplashPens);
  WriteStartupStep(log, "Import Pens");
  StartupImportPens();
  InitGradientPresets(folders != nullptr ? folders->paths[kAppFolderGradients] : CDW_FilePath());
  SetSplashStatus(kStartupSplashLibrary);
  WriteStartupStep(log, "Library");
  InitDesignLibrary(log);
  WriteStartupStep(log, "Projects", true);
  SetSplashStatus(kStartupSplashFonts);
  WriteStartupStep(log, "Fonts");
  // Once per run: a second start-up pass (another window) keeps the lists the first one filled.
  if (CDW_KoltFontManager* fonts = GetFontManager(); fonts != nullptr && fonts->GetFontCount(CDW_KoltFontManager::kListAll) == 0) {
    FillFontLists();
    LoadFavoriteFonts();
    // A font library already opened (a second start pass) was built before the lists were
    // filled; one still to open reads them when first used.
    if (CDW_KoltMyLibraryManager_Fonts* library = GetFontLibraryManager()) library->Reload();
  }

  SetSplashStatus(kStartupSplashPresets);
  WriteStartupStep(log, "Presets");
  CDW_FilePath shared, oldPresets;
  if (GetSharedFolder(shared) && oldPresets.SetToFolderItem("Presets", shared) && oldPresets.IsFolder()) {
    WriteStartupStep(log, "moving old presets");
    CDW_FilePath presets;
    if (const TDW_AppData* folders = GetAppFolders()) presets = folders->paths[kAppFolderPresets];
    const int moved = presets.GetPosixText().empty() ? 0 : MoveOldPresets(oldPresets, presets);
    if (moved > 0 && log != nullptr) log->Write("Moved %d", moved);
  }
  WriteStartupStep(log, "Load Master Presets");
  // The folder quit saves the presets into, so that a run finds what the one before saved.
  LoadCutterPresetsAtStart();
  WriteStartupStep(log, "_Loaddone");
  return true;
}

bool CDW_KoltWorkspaceUI::InitMenus() {
  LoadMenus();
  ConfigureMenus();
  RebuildCutterMenu();
  CurrentCutterChanged();
  UpdateUndoMenu();
  return true;
}

bool CDW_KoltWorkspaceUI::StartLocalServer(bool startNow) {
  localReceiverInstalled_ = true;
  localPeerPaired_ = false;
  // The mobile-link server (LocalLinkCommands.cpp) listens only when asked and a password is set.
  return StartLocalNetworkServer(startNow);
}

bool CDW_KoltWorkspaceUI::OnLocalNetworkCommand(std::int32_t kind, const void* data, std::size_t size) {
  if (!localReceiverInstalled_ || data == nullptr || size == 0) return false;
  if (kind == kLocalCommandPairing) {
    localPeerPaired_ = StartupSecretsEqual(data, size, GetAppSettings().linkPassword.GetText());
    return localPeerPaired_;
  }
  // A job from a peer that has not paired is never cut.
  if (kind == kLocalCommandCutJob && localPeerPaired_) return RunLocalCutJob(data, size);
  return false;
}

void CDW_KoltWorkspaceUI::OfferRecovery() {
  CDW_UndoManager_Kolt* manager = GetUndoManager();
  if (manager == nullptr) return;
  auto* found = new FilePathList;
  // Folders of ended runs without an autosave go here; running instances are never touched.
  if (!manager->GetAutosave().FindOrphanedAutosaves(*found) || found->GetCount() == 0) {
    delete found;
    return;
  }
  auto* request = new CDW_AlertRequest(GetWindow(), kStartupQuestionFlags, StartupRecoveryAnswered,
                                       new StartupRecoveryRequest{this, found});
  MessageBoxById(request, kStartupRecoverTitle, kStartupRecoverText);
}

void CDW_KoltWorkspaceUI::AnswerRecoverDocuments(std::int32_t answer, FilePathList* list) {
  TDW_KoltWorkspace* entry = GetDocumentEntry();
  CDW_UndoManager_Kolt* remover = GetUndoManager();
  // The autosaves that did not come back whole, and their page counts.
  auto* unrecovered = new FilePathList;
  std::int32_t listed = 0, missing = 0, read = 0;
  if (list != nullptr && entry != nullptr && answer == kAlertResultOk) {
    // Every file is read before any folder goes: two documents of one run share its folder.
    bool full = false;
    for (int i = 0; i < list->GetCount(); ++i) {
      const CDW_FilePath& index = *list->items[std::size_t(i)];
      TDW_KoltDocument* document = full ? nullptr : entry->DocumentAt(i);
      const bool created = document == nullptr;
      if (created && !full) {
        document = new TDW_KoltDocument();
        if (!entry->AddDocument(document)) {
          delete document;
          full = true;
        }
      }
      // No document to read it into: it stays for a later try.
      if (full) {
        if (remover != nullptr && remover->GetAutosave().IsInOrphanedFolder(index))
          AddToFilePathList(*unrecovered, index);
        continue;
      }
      CDW_UndoManager_Kolt* manager = document->GetUndoManager();
      TDW_AutosaveReadReport report;
      const bool recovered = manager != nullptr && manager->GetAutosave().Read(document, index, &report);
      if (recovered) {
        manager->SetLimit(kUndoMaximum);
        // This run's autosave holds the recovered state from now on.
        manager->GetAutosave().Write(document, TDW_KoltAutosave::kWriteAllPages);
      } else if (created) {
        entry->RemoveDocument(document->GetDocumentId());
      }
      // Paths that are no ended run's autosave are not this question's.
      if (!report.Complete() && remover != nullptr && remover->GetAutosave().IsInOrphanedFolder(index)) {
        AddToFilePathList(*unrecovered, index);
        listed += report.pagesListed;
        missing += std::max(report.pagesListed - report.pagesRead, 0);
        read += report.pagesRead;
      }
    }
  }
  // The ended runs' folders go whatever the answer, except those that hold an autosave that did
  // not come back whole; RemoveOrphanedFolder refuses the root, paths outside it and the folders
  // of running instances.
  if (list != nullptr && remover != nullptr) {
    TDW_KoltAutosave& autosave = remover->GetAutosave();
    for (CDW_FilePath* path : list->items) {
      std::string folder, other;
      bool keep = false;
      for (CDW_FilePath* kept : unrecovered->items)
        keep = keep || (autosave.InstanceFolderOf(*path, folder) && autosave.InstanceFolderOf(*kept, other) &&
                        folder == other);
      if (!keep) autosave.RemoveOrphanedFolder(*path);
    }
  }
  delete list;
  NewDocument(2);
  if (unrecovered->GetCount() == 0) {
    delete unrecovered;
    return;
  }
  // Said before anything of it goes: the user chooses whether the files stay for a later try.
  auto* request = new CDW_AlertRequest(GetWindow(), kStartupQuestionFlags, StartupUnrecoveredAnswered,
                                       new StartupRecoveryRequest{this, unrecovered});
  if (read > 0)
    MessageBoxById(request, kStartupUnrecoveredTitle, kStartupSomeUnrecoveredText, int(missing), int(listed));
  else
    MessageBoxById(request, kStartupUnrecoveredTitle, kStartupNothingRecoveredText);
}

void CDW_KoltWorkspaceUI::RemoveStaleSaveTemporaries() {
  std::vector<std::string> folders;
  for (std::size_t i = 0; i < recentList_.GetCount(); ++i) {
    const CDW_FilePath* project = recentList_.GetAt(i);
    if (project == nullptr) continue;
    const std::string folder = project->GetParentPathText(false);
    if (folder.empty() || std::find(folders.begin(), folders.end(), folder) != folders.end()) continue;
    folders.push_back(folder);
    TDW_SafeProjectFile::RemoveStaleTemporaries(folder);
  }
}

void CDW_KoltWorkspaceUI::AnswerKeepUnrecovered(std::int32_t answer, FilePathList* list) {
  CDW_UndoManager_Kolt* remover = GetUndoManager();
  if (list != nullptr && remover != nullptr && answer == kAlertResultOk)
    for (CDW_FilePath* path : list->items) remover->GetAutosave().RemoveOrphanedFolder(*path);
  delete list;
}

void CDW_KoltWorkspaceUI::ApplyRememberedMat() {
  const TDW_AppSettings& settings = GetAppSettings();
  // The rulers and the snapping the settings name, whatever the mat.
  if (CDW_KoltControlMatUI* canvas = GetCanvas()) canvas->SetRulersVisible(settings.showRulers, false);
  StartupFollowSnapSwitches(settings);
  TDW_KoltDocument* document = GetDocument();
  if (!settings.rememberLastMatSize || document == nullptr) return;
  // The last run's mat and material; sizes the document refuses leave its own.
  const std::int32_t width = StartupHundredthsToThousandths(settings.lastMatXu);
  const std::int32_t height = StartupHundredthsToThousandths(settings.lastMatYu);
  if (width != document->matWidth || height != document->matHeight) document->SetMatSizeThousandths(width, height);
  // The stored mat is whole hundredths: a material that filled the mat still does.
  document->SetMaterialSize(std::min(settings.lastMaterialWu, document->matWidth),
                            std::min(settings.lastMaterialHu, document->matHeight));
  const std::int32_t orientation = settings.lastMatOrientation ? 0 : 1;
  document->SetMatOrientation(orientation, false);
  if (settings.lastMatUnits >= 0 && settings.lastMatUnits <= 2) document->SetMatUnits(settings.lastMatUnits);
  MatSizeChanged(ThousandthsToUnits(document->matHeight), ThousandthsToUnits(document->matWidth), 0);
  MaterialSizeChanged(document->materialHeight, document->materialWidth, true);
  OrientationChanged(orientation);
  UnitsChanged(document->units);
  RefreshCanvas(CDW_KoltControlMatUI::kRefreshMat);
}

void CDW_KoltWorkspaceUI::ShowWorkspace() {
  InitFooter();
  CurrentCutterChanged();
  if (ApplyCurrentWorkspaceLayout()) return;
  ApplyRememberedMat();
}

void CDW_KoltWorkspaceUI::ApplySettings(bool full) {
  TDW_AppSettings& settings = GetAppSettings();
  GetRecentList().SetMaximum(settings.recentProjects.GetMaximum());
  RebuildRecentMenu();
  SetFillClosedOnly(settings.fillClosedOnly);
  CDW_KoltObject::SetDefaultShadowSize(settings.defaultShadowSize);
  TDW_KoltDocument* document = GetDocument();
  if (full) {
    if (CDW_KoltControlMatUI* canvas = GetCanvas()) canvas->SetRulersVisible(settings.showRulers, false);
    if (settings.rememberLastMatSize && document != nullptr) {
      document->SetMatSizeHeightFirst(StartupHundredthsToThousandths(settings.lastMatYu),
                                      StartupHundredthsToThousandths(settings.lastMatXu));
      document->SetMatOrientation(settings.lastMatOrientation ? 0 : 1, false);
    }
  } else {
    UpdateSnapMenu();
  }
  if (document != nullptr && settings.lastMatUnits >= 0 && settings.lastMatUnits <= 2)
    document->SetMatUnits(settings.lastMatUnits);
  UpdateUnitsMenu();
  ViewMenu().CheckItem(FourCC("mDou"), false, settings.outlinesOnly);
  RefreshCanvas(CDW_KoltControlMatUI::kRefreshMat);
}

bool CDW_KoltWorkspaceUI::InitDataAndServices() {
  InitUserFolders(nullptr);
  InitSetupAndPresets(nullptr);
  InitMenus();
  return StartLocalServer(GetAppSettings().autostartServer);
}

void CDW_KoltWorkspaceUI::StartWithDefaultFont(TDW_LogFile* log) {
  CDW_KoltFont* font = GetDefaultTextFont();
  int index = -1;
  if (CDW_KoltFontManager* manager = GetFontManager()) {
    const TDW_FontList& fonts = manager->GetFontList(CDW_KoltFontManager::kListAll);
    for (std::size_t i = 0; i < fonts.size() && index < 0; ++i)
      if (fonts[i] != nullptr && fonts[i]->IsSameFont(*font)) index = int(i);
  }
  if (log != nullptr) log->Write("Default font: %d", index);
  CurrentTextFormat().SetFont(*font);
}

void CDW_KoltWorkspaceUI::ApplyStartZoom() {
  if (GetAppSettings().autoScaleMatToFitWindow) {
    ZoomToFit();
    return;
  }
  // A stored zoom the document refuses leaves its own.
  if (CDW_KoltControlMatUI* canvas = GetCanvas()) {
    double x = 0, y = 0;
    canvas->GetZoomAnchor(x, y);
    SetZoom(GetAppSettings().lastMatZoom, x, y);
  }
}

void CDW_KoltWorkspaceUI::FinishStart() {
  ConfigureMenus();
  ReloadRecentMenu();
  LoadFontMenu();
  NewDocument(1);
  OfferRecovery();
  RemoveStaleSaveTemporaries();
  if (!ApplyCurrentWorkspaceLayout()) ApplyRememberedMat();
  UpdateSnapMenu();
  UpdateMaterialSizeMenu();
  ApplyStartZoom();
  KeepWindowRef();
  StartWithDefaultFont(GetStartupLog());
  // The log stays with whoever turned it on.
  if (TDW_LogFile* log = GetStartupLog()) log->Write("%s", "Init Done");
  GetAppSettings().firstRun = false;
}

// ---- the window ----

bool CDW_KoltWorkspaceDialog::CheckStartupMarkers() {
  const TDW_StartupMarkers markers = FindStartupMarkers();
  if (markers.logAsked) {
    StandardAlertFormat(nullptr, kStartupNoteFlags, "Init Log", "%s",
                        "A file called KOLTLog.txt will be created on your Desktop");
    ActivateStartupLog();
  }
  if (markers.resetAsked &&
      StandardAlertFormat(nullptr, kStartupQuestionFlags, "Load Defaults", "%s",
                          "Are you sure you want to load the default settings") == kAlertResultOk)
    GetAppSettings().ResetToDefaults();
  if (markers.logMarker) DeleteStartupMarker(kStartupLogMarker);
  if (markers.resetMarker) DeleteStartupMarker(kStartupResetMarker);
  return true;
}

void CDW_KoltWorkspaceDialog::SetSplashStatus(int textId) {
  if (CDW_XAppSplashScreen* splash = GetStartupSplash()) splash->SetStatusTextById(textId);
}

bool CDW_KoltWorkspaceDialog::ApplyCurrentWorkspaceLayout() {
  const TDW_AppSettings& settings = GetAppSettings();
  const std::int32_t current = settings.currentWorkspace;
  if (current == 1) {
    ApplyAdvancedWorkspace();
  } else if (current == 0) {
    ApplyBasicWorkspace();
  } else if (current >= 100 && current - 100 < settings.GetWorkspaceLayoutCount()) {
    ApplySavedWorkspace(int(current - 100));
    // A saved layout leaves the mat alone: the remembered one stays the mat of the new run.
    ApplyRememberedMat();
    return true;
  } else {
    ApplyAdvancedWorkspace();
  }
  return false;
}

void CDW_KoltWorkspaceDialog::WriteSystemReport() {
  CDW_FilePath path;
  TDW_SystemReportData data;
  if (CDW_KoltCutter* cutter = GetCurrentCutter()) {
    CDW_String maker, model;
    cutter->GetCompanyName(maker);
    cutter->GetModelName(model);
    data.hasCutter = true;
    data.cutterMaker = maker.GetText();
    data.cutterModel = model.GetText();
  }
  if (TDW_KoltDocument* document = GetDocument()) {
    document->GetMatSizeHeightFirst(data.matHeight, data.matWidth);
    data.matVertical = document->orientation != 0;
  }
  if (!path.SetToDesktopItem("KOLT_SysInfo.txt") || !::WriteSystemReport(path.GetPosixText().c_str(), data)) {
    MessageBoxByIdMain(GetWindow(), kStartupErrorTitle, kStartupReportFailedText);
    return;
  }
  MessageBoxByIdMain(GetWindow(), kStartupReportTitle, kStartupReportText);
}
