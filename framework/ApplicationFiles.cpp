/*
 * Wraps the program's start-up and shutdown file work in plain functions that pass strings, flags
 * and results, and keep no state of their own. The settings object and the two cutter lists are
 * shared, reached through GetAppSettings and FindCutterList, so the steps depend on order. The
 * lists must exist before cutter files or presets are loaded, and the language is read ahead of
 * the full settings load.
 */
#include "framework/ApplicationFiles.h"

#include <filesystem>
#include <system_error>

#include "base/CDW_FilePath.h"
#include "framework/InstallerFiles.h"
#include "framework/StartupLog.h"
#include "framework/TDW_AppData.h"
#include "framework/TDW_AppSettings.h"
#include "framework/TDW_CutterList.h"
#include "draw/HelpBook.h"

namespace {

// A file a package may put beside the program, else the one among the program's resources; the
// place beside the program when neither exists.
bool ProgramItem(const char* name, CDW_FilePath& out) {
  // True does not prove that the file exists: with neither copy present, the path beside the
  // program is still returned. Callers must cope with a failed open.
  CDW_FilePath beside;
  const bool named = beside.SetToApplicationSiblingItem(name, false);
  if (named && beside.Exists()) {
    out = beside;
    return true;
  }
  if (out.SetToBundleResource(name)) return true;
  out = beside;
  return named;
}

}  // namespace

bool PrepareWorkingFolder(int* osError) {
  const bool made = SetProgramFolderName(kWorkingFolderName);
  // The error is fetched straight after the failure, before another file call can replace it; on
  // success osError is left untouched.
  if (!made && osError) *osError = GetLastFileError();
  return made;
}

void PrepareSupportFolders() {
  CDW_FilePath support, import;
  // The chain stops at the first failure, so "Import" is not attempted without its parent folder.
  // The folder paths below are reset either way.
  if (GetSupportFolder(support) && (support.IsFolder() || support.CreateFolder()) &&
      GetSupportImportFolder(import) && !import.IsFolder())
    import.CreateFolder();
  GetAppSettings().ResetFolderPaths();
}

bool ReadStartupInstallerFile() {
  CDW_FilePath installer;
  if (!ProgramItem("Installer.xml", installer)) return false;
  return ReadInstallerFile(installer);
}

std::string LoadStartupLanguage() {
  TDW_AppSettings& settings = GetAppSettings();
  settings.LoadLanguagePreference();
  CDW_FilePath setup, file;
  if (GetLanguageSetupFolder(setup) && file.SetToFolderItem("Setup_Lang.xml", setup))
    ReadLanguageFile(file, settings);
  // Read after the file step, so the caller gets the code as that step left it.
  return settings.langCode.GetText();
}

void CreateStartupCutterLists() {
  CreateCutterList(kConfiguredCutterList);
  AddDefaultCutters(CreateCutterList(kDefaultCutterList));
  RegisterCutterListSettings();
}

bool LoadStartupSettings(bool installerFileRead) {
  TDW_AppSettings& settings = GetAppSettings();
  const bool loaded = settings.Load();
  if (!settings.GetSetAsidePreferencesPath().empty())
    StartupLogLine("Damaged preferences kept as %s", settings.GetSetAsidePreferencesPath().c_str());
  // Applied after Load, so that stored preferences do not overwrite the installer's adjustments.
  // It runs even when Load failed, and the result reports Load alone.
  if (installerFileRead) ApplyInstallerKind(settings);
  return loaded;
}

bool LoadStartupCutterFile() {
  TDW_CutterList* configured = FindCutterList(kConfiguredCutterList);
  CDW_FilePath setup, cutters;
  return configured && GetSharedSetupFolder(setup) && cutters.SetToFolderItem("Init_Cutter.xml", setup) &&
         configured->LoadFile(cutters);
}

bool LoadCutterPresetsAtStart() {
  TDW_CutterList* defaults = FindCutterList(kDefaultCutterList);
  CDW_FilePath folder;
  // The folder quit saves into: presets saved in one run are there in the next.
  return defaults && GetCutterPresetsFolder(folder) && defaults->LoadPresets(folder);
}

bool SaveCutterPresetsAtQuit() {
  TDW_CutterList* configured = FindCutterList(kConfiguredCutterList);
  CDW_FilePath folder;
  if (!configured) return false;
  if (configured->IsEmpty()) return true;  // nothing to save: no folder is made
  if (!GetCutterPresetsFolder(folder)) return false;
  std::error_code error;
  // The error_code form does not throw, and an existing folder is no error. The code is ignored
  // because SavePresets gives the answer.
  std::filesystem::create_directories(folder.GetPosixText(), error);
  return configured->SavePresets(folder);
}

bool GetUpdateCheckSettings(std::string& server, std::string& pingHost) {
  const TDW_AppSettings& settings = GetAppSettings();
  // Both outputs stay unchanged on false; on true pingHost may still be empty.
  if (!settings.checkSoftwareUpdates || settings.updateServer.IsEmpty()) return false;
  server = settings.updateServer.GetText();
  pingHost = settings.pingHost.GetText();
  return true;
}

bool RegisterProgramHelp() {
  CDW_FilePath manual;
  return ProgramItem("ZOL Vadav Help.pdf", manual) && RegisterHelpBook(manual);
}

bool SaveSettingsForQuit() {
  if (TDW_AppData* record = GetCurrentAppData()) EmptyFolder(record->paths[kAppFolderAssets]);
  return GetAppSettings().Save();
}

void ShutdownSettingsAndCutters() {
  GetAppSettings().ClearLists();
  // Cleared while the list still exists; DeleteCutterLists then frees the lists themselves.
  if (TDW_CutterList* defaults = FindCutterList(kDefaultCutterList)) defaults->Clear(true);
  DeleteCutterLists();
}
