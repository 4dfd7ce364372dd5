// Handing the current page over to a running copy of the version-2 product: the page is written as
// "kolt2.vrun2" (the early version-2 layout, every object's outline a shape in a layer of its own)
// into the Import folder of the maker's support folder ($XDG_DATA_HOME/Tarn Welde/Import), and the
// notification "com.tarnwelde.kolt2.sendimport" tells that program to import it.
//
// The engine does not show anything itself: what the user has to be told goes to the host (the main
// window) as a pair of string ids. Main thread: the page is read while it is written.
#pragma once

#include <cstdint>

#include "base/CDW_FilePath.h"
#include "formats/CDW_KoltObjectExporter.h"

// String ids of the hand-over's alerts: headline, then one explanation per reason.
inline constexpr int kHandOverAlertTitleText = 10000;
inline constexpr int kHandOverNotRunningText = 3154;
inline constexpr int kHandOverFolderFailedText = 3155;
inline constexpr int kHandOverWriteFailedText = 3156;
inline constexpr int kHandOverPostFailedText = 3157;
inline constexpr int kHandOverNotPreparedText = 3158;

// The hand-over's fixed names.
inline constexpr const char* kHandOverMakerFolder = "Tarn Welde";
inline constexpr const char* kHandOverImportFolder = "Import";
inline constexpr const char* kHandOverFileName = "kolt2.vrun2";
inline constexpr const char* kHandOverNotification = "com.tarnwelde.kolt2.sendimport";

// Writes one page as the version-2 product's project file: the page's cuttable objects, prepared
// for output (welded, dashes applied, never cropped), that are visible and not print-and-cut cut
// lines.
class CDW_KoltObjectExporterKolt2 : public CDW_KoltObjectExporter {
 public:
  // False, with nothing written, when there is no page or document, when the page cannot be
  // prepared for output (GetMissingSteps tells why), or when the file cannot be created or written
  // (an existing file then stays as it was).
  bool Export(TDW_KoltDocument* document, TDW_KoltPage* page, const CDW_FilePath& path,
              TDW_ExportOptions* options) override;

  // TDW_KoltOutputSet::MissingStep bits of the last Export; 0 when the page was prepared.
  std::int32_t GetMissingSteps() const { return missingSteps_; }

 private:
  std::int32_t missingSteps_ = 0;
};

// What the hand-over needs of the main window.
class CDW_KoltHandOverHost {
 public:
  virtual ~CDW_KoltHandOverHost() = default;
  // The window's current document, or null.
  virtual TDW_KoltDocument* GetHandOverDocument() = 0;
  // A standard alert over the main window: the headline's and the explanation's string ids.
  virtual void ShowHandOverAlert(int headlineId, int textId) = 0;
};

// Looks for a running version-2 product and sets importFolder to the Import folder, creating the
// missing folders. False, with an alert and nothing created, when none runs; false, with an alert,
// when the folder cannot be made.
bool PrepareHandOver(CDW_FilePath& importFolder, CDW_KoltHandOverHost& host);
// PrepareHandOver, then the current page of the host's document written as kolt2.vrun2 in the
// Import folder, then the notification. True only when the file was written and the notification
// posted. A failed write or post is shown; the file of an earlier hand-over is replaced only by a
// complete file. Without a current page nothing is written or posted (false).
bool SendPageToVersion2(CDW_FilePath& importFolder, CDW_KoltHandOverHost& host);
