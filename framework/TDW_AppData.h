// The program's data folders and the application data record through which the rest of the program
// finds them. Main thread only: the registry and its records are not locked.
//
// Places on this system: the working folder is "_koltbeam" in the user's private temporary-items
// folder; the support folder "Tarn Welde" and the shared folder "TarnWelde" lie in the user's data
// folder ($XDG_DATA_HOME); the user folder "Tarn Welde" lies in the user's Documents folder.
#pragma once

#include <cstdint>

#include "base/CDW_FilePath.h"

inline constexpr const char* kWorkingFolderName = "_koltbeam";

// Folder paths of the record, by index.
enum TDW_AppFolder : int {
  kAppFolderAssets = 0,
  kAppFolderApplication = 1,
  kAppFolderUser = 2,
  kAppFolderShared = 3,
  kAppFolderLogs = 4,
  kAppFolderMyProjects = 5,
  kAppFolderMyDesigns = 6,
  kAppFolderMyFonts = 7,
  kAppFolderMyPatterns = 8,
  kAppFolderMyMats = 9,
  kAppFolderFavorites = 10,
  kAppFolderProgramData = 11,
  kAppFolderPrefs = 12,
  kAppFolderDesignDownloads = 13,
  kAppFolderPatternDownloads = 14,
  kAppFolderFontDownloads = 15,
  kAppFolderProjectDownloads = 16,
  kAppFolderSiteDownloadsA = 17,
  kAppFolderSiteDownloadsB = 18,
  kAppFolderData = 19,
  kAppFolderTest = 20,
  kAppFolderPens = 21,
  kAppFolderPalettes = 22,
  kAppFolderMats = 23,
  kAppFolderGradients = 24,
  kAppFolderLineStyles = 25,
  kAppFolderPresets = 26,
  kAppFolderEngravePresets = 27,
  kAppFolderCutPlugins = 28,
  kAppFolderCount = 29,
};

struct TDW_AppData {
  CDW_FilePath paths[kAppFolderCount];
  std::int32_t id = 0;
};

// The record with that id (id 0: the first record), created with empty paths but the assets and
// test folders when there is none. The returned record becomes the current one; the registry owns it.
TDW_AppData* GetOrCreateAppData(std::int32_t id);
// The record with that id (id 0: the first record), or null; the current record is not changed.
TDW_AppData* GetAppData(std::int32_t id);
// The record created or found last by GetOrCreateAppData, or null.
TDW_AppData* GetCurrentAppData();

// Fills every path of the record from the folder places above (creates nothing).
void FillAppDataPaths(TDW_AppData& record);
// Creates the record's folders in a fixed order; false when a required creation failed. A user folder
// that cannot be created stops at once, before anything inside it is made.
bool CreateAppDataFolders(TDW_AppData& record);

// "Library", "Patterns" and "Mats" next to the program: its own content.
bool GetAppLibraryFolder(const TDW_AppData& record, CDW_FilePath& out);
bool GetAppPatternsFolder(const TDW_AppData& record, CDW_FilePath& out);
bool GetAppMatsFolder(const TDW_AppData& record, CDW_FilePath& out);

// Deletes every file inside the folder and keeps its subfolders.
bool EmptyFolder(const CDW_FilePath& folder);

// The folder places (paths only; nothing is created unless said).
bool GetWorkingFolder(CDW_FilePath& out);      // needs SetProgramFolderName(kWorkingFolderName)
bool GetWorkingFolderItem(const char* name, CDW_FilePath& out);
bool GetSupportFolder(CDW_FilePath& out);      // "Tarn Welde" in the user's data folder
bool GetSupportImportFolder(CDW_FilePath& out);  // "Import" in the support folder, made at start
bool GetSharedFolder(CDW_FilePath& out);       // "TarnWelde" in the user's data folder
bool GetSharedSetupFolder(CDW_FilePath& out);  // "Setup" in the shared folder
bool GetLanguageSetupFolder(CDW_FilePath& out);  // "Setup" in the support folder
bool GetUserFolder(CDW_FilePath& out);         // "Tarn Welde" in Documents
bool GetApplicationFolder(CDW_FilePath& out);  // the folder that holds the program

// Clears the registry (tests).
void ResetAppDataRegistry();
