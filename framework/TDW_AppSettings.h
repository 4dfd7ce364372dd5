// The process-wide record of the user's preferences and of the values that dialogs and tools
// remember between uses, kept in the preferences domain "com.tarnwelde.koltbeam" of the current
// user. Main thread only: the record is not locked.
//
// Load and Save go through CDW_PreferencesStore; Save writes every key in one synchronization, so
// the preferences file is replaced atomically as a whole. A preferences file that cannot be read
// as one is moved aside (see GetSetAsidePreferencesPath) and the record keeps its defaults.
// The link password and the login token are held here in plain text and stored only enciphered.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "base/CDW_FilePath.h"
#include "base/CDW_String.h"
#include "framework/TDW_RecentFileList.h"
#include "framework/TDW_WorkspaceLayout.h"

class CDW_PreferencesStore;

// Lists of other areas whose keys live in the same domain (custom mat sizes, configured cutters)
// join the settings load and save through these hooks; they are called with an open store.
struct TDW_SettingsListHooks {
  void (*load)(const CDW_PreferencesStore& store) = nullptr;
  void (*save)(CDW_PreferencesStore& store) = nullptr;
};
void SetCustomMatSizeSettingsHooks(const TDW_SettingsListHooks& hooks);
void SetCutterSettingsHooks(const TDW_SettingsListHooks& hooks);

class TDW_AppSettings {
 public:
  // Grip modes, eyedropper samples and trace modes as stored by their text codes.
  enum : std::int32_t { kGripBasic = 0, kGripAdvanced = 1 };
  enum : std::int32_t { kDropperStrokeFill = 0, kDropperFill = 1, kDropperStroke = 2 };
  enum : std::int32_t { kTraceM = 0, kTraceC = 1, kTraceCS = 2 };

  // Every value at its default and first_run set. Touches no file: the folder paths stay empty
  // until ResetToDefaults or ResetFolderPaths.
  TDW_AppSettings();
  TDW_AppSettings(const TDW_AppSettings&) = delete;
  TDW_AppSettings& operator=(const TDW_AppSettings&) = delete;
  ~TDW_AppSettings();

  // Every stored value back to its default (first_run, the language code and the last custom mat
  // name stay), secrets and the favourite fonts emptied, workspace 1, and the folder paths reset,
  // creating the user and shared folders when missing. Recent projects and layouts stay.
  void ResetToDefaults();
  // The twelve folder paths at their places (creates the user and shared folders when missing).
  void ResetFolderPaths();

  // False when the domain cannot be opened (nothing changes then).
  bool Load();
  bool Save();
  bool LoadLanguagePreference();
  bool SaveFolderPaths();
  void ClearLists();
  // Keeps and stores the user name and token when a login answer is given and both are not empty;
  // otherwise forgets both and removes their keys. False only when the domain cannot be opened.
  bool StoreAccountCredentials(const char* userName, const char* token, const char* loginAnswer);

  void AddFavouriteFont(const char* name);
  TDW_WorkspaceLayout* FindWorkspaceLayout(const char* name) const;
  // Takes the layout over when it is appended; copies it when its name exists (caller keeps it).
  bool AddOrReplaceWorkspaceLayout(TDW_WorkspaceLayout* layout);
  bool RemoveWorkspaceLayout(TDW_WorkspaceLayout* layout);
  TDW_WorkspaceLayout* GetWorkspaceLayout(int index) const;
  int GetWorkspaceLayoutCount() const { return static_cast<int>(layouts_.size()); }

  bool IsSnapToObjectsOn() const { return snapObj; }
  int GetSvgDpi() const;
  double GetGridStep() const;

  // The path the last Load moved a damaged preferences file to; empty when it did not.
  const std::string& GetSetAsidePreferencesPath() const { return setAsidePath_; }

  // ---- start-up and general ----
  bool firstRun = true;
  bool showHints, showFirstCalibrateWarning, autoScaleMatToFitWindow, keepDragObjectsOnMat;
  bool keepMatVisible, rememberLastMatSize, checkSoftwareUpdates, recoverCrash, oldFontScan;
  bool alwaysOverwrite, autoPropTabs, displayFullSettingsPath, cutConnectionCheck;
  bool showCutDataSentWindow, disableQuicktime, warnTooManyFonts, showSvgPreview;
  bool showSvgPreviewOutlines, showVrunPreview, disableOpenPreview;
  CDW_String langCode;  // upper case; empty and "EN" mean English
  std::int32_t toolSubmenuDelay, workspaceAlphaFill;
  double touchThresh;
  std::int32_t gripMode, dropperSample, traceMode;
  // Where the start-up update check asks (http or https); not part of the stored keys' tables.
  CDW_String updateServer;
  // The public host the connectivity test tries before the update check.
  CDW_String pingHost;

  // ---- view, grid and snapping ----
  bool showRulers, showGrid, showMatCakeCircles;
  double userGridHDistance;
  std::int32_t userGridHSubdivisions;
  bool outlinesOnly, printOutlinesOnly, fillClosedOnly;
  bool snapGrid, snapObj, snapObjC, snapObjL, snapGuide;

  // ---- cut and print preview window ----
  bool showPreviewPenColors, showPreviewRegMarks, showPreviewPrintMargins, showPreviewNodes;
  bool showPreviewCut, showPreviewDraw, showPreviewScore, showPreviewPrint;
  std::int32_t previewWindowX, previewWindowY;

  // ---- editing ----
  bool keepProportionsByDefault, keepProportionsFreeTransform;
  double defaultShadowSize;
  bool autoSimplify;
  std::int32_t autoSimplifyThresh;
  bool simplifyShowNodes;
  std::int32_t simplifyThresh;
  double angleConstrain, nudgeIncrement, arrowKeyIncrement;

  // ---- export ----
  std::int32_t svgDpi, exportDpi;
  bool exportSvgDs, exportRegMarks, exportSelection, exportBgTransparent;
  std::uint32_t exportBgColor;
  bool exportCrop;
  double exportCropBx, exportCropBy;
  bool exportDropShadow, exportDropShadowLayers;
  std::uint32_t exportDropShadowColor;
  double exportDropShadowX, exportDropShadowY, exportDropShadowBlur, exportDropShadowOpacity;

  // ---- tools and effects ----
  bool cropSelection;
  double freehandSmooth;
  std::int32_t brushShape;
  double brushThick;
  std::int32_t eraseShape;
  double eraseThick;
  bool eraseKeepClosed;
  double stencilWidth;
  bool stencilNeg;
  std::int32_t shapeStarPts;
  double shapeStarRadius;
  std::int32_t shapePolyCorners;
  double shapeRrectRadius;
  bool fxAutoUpdate;
  double fxWrapperTd, fxWrapperBd, fxWrapperSh, fxWrapperX, fxWrapperY, fxWrapperW, fxWrapperH;
  bool fxWrapperAt, fxWrapperKp;

  // ---- last mat ----
  std::int32_t lastMatXu, lastMatYu, lastMaterialWu, lastMaterialHu;  // hundredths of the unit
  bool lastMatOrientation;
  double lastMatZoom;
  CDW_String lastMatCustom;
  std::int32_t lastMatUnits;  // 0 inch, 1 mm, 2 cm

  // ---- local-network link and account ----
  bool autostartServer, serverPass;
  CDW_String linkPassword;
  CDW_String shareUserName;
  CDW_String loginToken;

  // ---- lists and paths ----
  TDW_RecentFileList recentProjects;
  std::int32_t currentWorkspace = 1;
  std::vector<CDW_String> favouriteFonts;
  std::vector<CDW_String> sessionNames;  // lives only while the program runs
  CDW_FilePath applicationFolder, importFolder, libraryFolder, artworkFolder;
  CDW_FilePath myDesignsFolder, myProjectsFolder, projectDownloadsFolder, myPatternsFolder;
  CDW_FilePath myMatsFolder, fontDownloadsFolder, designDownloadsFolder, patternDownloadsFolder;

  // ---- not stored: values dialogs and tools keep while the program runs ----
  double moveX = 0.0, moveY = 0.0, scaleX = 1.0, scaleY = 1.0;
  bool transformFlag = true;
  std::int32_t duplicateRows = 1, duplicateColumns = 1;
  double duplicateSpacingX = 1.0, duplicateSpacingY = 1.0;
  bool duplicateFlag = true;
  double spiralTurns = 3.0, spiralSpacing = 1.0, spiralStart = 0.0;
  bool spiralFlag = true;
  double nodeToolTolerance = 1.8, drawToolTolerance = 1.8;
  bool interfaceFlags[4] = {true, true, true, true};
  // The batch converter's check boxes: include subfolders, keep the folder structure.
  bool batchIncludeSubfolders = true, batchKeepStructure = true;

 private:
  void ResetValues();
  void LoadMat(const CDW_PreferencesStore& store);
  void LoadSecrets(const CDW_PreferencesStore& store);
  void LoadFavouriteFonts(const CDW_PreferencesStore& store);
  void LoadLayouts(const CDW_PreferencesStore& store);
  void SaveCodedTexts(CDW_PreferencesStore& store) const;
  void SaveSecrets(CDW_PreferencesStore& store) const;
  void SaveListsAndPaths(CDW_PreferencesStore& store);
  // Opens the domain; a file that is not a preferences file is moved aside first.
  bool OpenStore(CDW_PreferencesStore& store);

  std::vector<std::unique_ptr<TDW_WorkspaceLayout>> layouts_;
  std::string setAsidePath_;
};

// The one record of the process, made on first use.
TDW_AppSettings& GetAppSettings();
// Makes that record again as it was first made, for tests that start the program more than once in
// one process; references to it stay valid.
void ResetAppSettings();
