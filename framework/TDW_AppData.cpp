#include "framework/TDW_AppData.h"

#include <memory>
#include <vector>

#include "platform/SpecialFolders.h"

namespace {

struct AppDataRegistry {
  std::vector<std::unique_ptr<TDW_AppData>> records;
  TDW_AppData* current = nullptr;
};

AppDataRegistry& Registry() {
  static AppDataRegistry registry;
  return registry;
}

// folder + "/" + name; false (out unchanged) when the folder is unknown, so that nothing is ever
// made relative to the current directory.
bool ItemIn(const CDW_FilePath& folder, const char* name, CDW_FilePath& out) {
  if (folder.GetPosixText().empty()) return false;
  CDW_FilePath item;
  item.SetToFolderItem(name, folder);
  out = item;
  return true;
}

// Creates the folder unless it exists; an empty path or a file of that name counts as a failure.
bool MakeFolder(CDW_FilePath& folder) {
  if (folder.GetPosixText().empty()) return false;
  if (folder.IsFolder()) return true;
  return !folder.Exists() && folder.CreateFolder();  // a file in the way is a failure
}

// Folders that lie in the user folder, by index.
struct UserItem {
  int index;
  const char* name;
};
constexpr UserItem kUserItems[] = {
    {kAppFolderMyProjects, "My Projects"},
    {kAppFolderMyDesigns, "My Designs"},
    {kAppFolderMyFonts, "My Fonts"},
    {kAppFolderMyPatterns, "My Patterns"},
    {kAppFolderMyMats, "My Mats"},
    {kAppFolderDesignDownloads, "Design Downloads"},
    {kAppFolderPatternDownloads, "Pattern Downloads"},
    {kAppFolderFontDownloads, "Font Downloads"},
    {kAppFolderProjectDownloads, "Project Downloads"},
    {kAppFolderSiteDownloadsA, "Studio Downloads"},
    {kAppFolderSiteDownloadsB, "Market Downloads"},
    {kAppFolderData, "Data"},
    {kAppFolderLogs, "Logs"},
    {kAppFolderPens, "Pens"},
    {kAppFolderPalettes, "Palettes"},
    {kAppFolderMats, "Mats"},
    {kAppFolderGradients, "Gradients"},
    {kAppFolderLineStyles, "Line Styles"},
    {kAppFolderPresets, "Presets"},
    {kAppFolderEngravePresets, "Presets_QEL_Engrave"},
    {kAppFolderCutPlugins, "CutPlugins"},
};

}  // namespace

bool GetWorkingFolder(CDW_FilePath& out) {
  if (ProgramFolderName.IsEmpty()) return false;
  CDW_FilePath folder;
  if (!folder.SetToTemporaryItem("", true)) return false;
  out = folder;
  return true;
}

bool GetWorkingFolderItem(const char* name, CDW_FilePath& out) {
  CDW_FilePath folder;
  return GetWorkingFolder(folder) && ItemIn(folder, name, out);
}

bool GetSupportFolder(CDW_FilePath& out) { return out.SetToApplicationSupportItem("Tarn Welde", 2); }

bool GetSupportImportFolder(CDW_FilePath& out) {
  CDW_FilePath support;
  return GetSupportFolder(support) && ItemIn(support, "Import", out);
}

// The shared data folder of other systems has no writable counterpart here; the user's data folder
// serves, so that the installer's one-shot files can be read and removed.
bool GetSharedFolder(CDW_FilePath& out) { return out.SetToApplicationSupportItem("TarnWelde", 2); }

bool GetSharedSetupFolder(CDW_FilePath& out) {
  CDW_FilePath shared;
  return GetSharedFolder(shared) && ItemIn(shared, "Setup", out);
}

bool GetLanguageSetupFolder(CDW_FilePath& out) {
  CDW_FilePath support;
  return GetSupportFolder(support) && ItemIn(support, "Setup", out);
}

bool GetUserFolder(CDW_FilePath& out) {
  return out.SetToSpecialFolderItem("Tarn Welde", kDocumentsFolderType, 2);
}

bool GetApplicationFolder(CDW_FilePath& out) { return out.SetToApplicationFolder(); }

TDW_AppData* GetAppData(std::int32_t id) {
  AppDataRegistry& registry = Registry();
  if (registry.records.empty()) return nullptr;
  if (id == 0) return registry.records.front().get();
  for (auto& record : registry.records)
    if (record->id == id) return record.get();
  return nullptr;
}

TDW_AppData* GetOrCreateAppData(std::int32_t id) {
  AppDataRegistry& registry = Registry();
  TDW_AppData* record = GetAppData(id);
  if (!record) {
    auto created = std::make_unique<TDW_AppData>();
    created->id = id;
    GetWorkingFolderItem("Assets", created->paths[kAppFolderAssets]);
    GetWorkingFolderItem("dtest", created->paths[kAppFolderTest]);
    record = created.get();
    registry.records.push_back(std::move(created));
  }
  registry.current = record;
  return record;
}

TDW_AppData* GetCurrentAppData() { return Registry().current; }

void ResetAppDataRegistry() {
  Registry().records.clear();
  Registry().current = nullptr;
}

void FillAppDataPaths(TDW_AppData& record) {
  CDW_FilePath* paths = record.paths;
  GetWorkingFolderItem("Assets", paths[kAppFolderAssets]);
  GetWorkingFolderItem("dtest", paths[kAppFolderTest]);
  GetApplicationFolder(paths[kAppFolderApplication]);
  GetUserFolder(paths[kAppFolderUser]);
  GetSharedFolder(paths[kAppFolderShared]);
  for (const UserItem& item : kUserItems) ItemIn(paths[kAppFolderUser], item.name, paths[item.index]);
  ItemIn(paths[kAppFolderData], "Favorites", paths[kAppFolderFavorites]);
  ItemIn(paths[kAppFolderData], "KOLTBEAM", paths[kAppFolderProgramData]);
  ItemIn(paths[kAppFolderProgramData], "Prefs", paths[kAppFolderPrefs]);
}

bool CreateAppDataFolders(TDW_AppData& record) {
  CDW_FilePath* paths = record.paths;
  bool complete = MakeFolder(paths[kAppFolderAssets]);
  complete = MakeFolder(paths[kAppFolderTest]) && complete;
  if (!MakeFolder(paths[kAppFolderUser])) return false;
  ItemIn(paths[kAppFolderUser], "Logs", paths[kAppFolderLogs]);
  constexpr int kOrder[] = {4, 5, 6, 7, 8, 9, 13, 14, 15, 16, 17, 18, 19, 10, 11, 12, 21, 24, 25, 26};
  for (int index : kOrder) complete = MakeFolder(paths[index]) && complete;
  MakeFolder(paths[kAppFolderCutPlugins]);  // optional
  complete = MakeFolder(paths[kAppFolderEngravePresets]) && complete;
  return complete;
}

bool GetAppLibraryFolder(const TDW_AppData& record, CDW_FilePath& out) {
  return ItemIn(record.paths[kAppFolderApplication], "Library", out);
}

bool GetAppPatternsFolder(const TDW_AppData& record, CDW_FilePath& out) {
  return ItemIn(record.paths[kAppFolderApplication], "Patterns", out);
}

bool GetAppMatsFolder(const TDW_AppData& record, CDW_FilePath& out) {
  return ItemIn(record.paths[kAppFolderApplication], "Mats", out);
}

bool EmptyFolder(const CDW_FilePath& folder) {
  CDW_FilePath copy(folder);
  return copy.DeleteContents(false);
}
