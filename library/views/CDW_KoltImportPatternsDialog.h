// The modal import-patterns window "IDD_IMPORT_PATTERNS" (dialog id 2931): the user picks picture
// files, each becomes a digital pattern file in a folder of the pattern library (My Patterns
// unless a folder is given) through one publishing pass, and the pattern library is loaded again
// so that the new patterns show. A picture that is damaged or of a kind a pattern cannot hold
// (only whole JPEG and PNG pictures) is named in an error alert and adds nothing.
// Main thread only.
#pragma once

#include <cstdint>

#include "base/CDW_FilePath.h"
#include "framework/CDW_ControlStaticText.h"
#include "framework/CDW_Dialog.h"

class CDW_KoltMyLibraryHost;
class CDW_KoltMyLibraryManager_Patterns;
class FilePathList;

class CDW_KoltImportPatternsDialog : public CDW_Dialog {
 public:
  static constexpr std::int32_t kDialogId = 2931;
  static constexpr const char* kWindowName = "IDD_IMPORT_PATTERNS";
  // File kinds of the chooser: several pictures.
  enum : std::uint32_t { kChooseImages = 8, kChooseFlags = 1 | kChooseImages };
  // Alerts: a picture that gives no pattern (its file name as argument); no pattern folder.
  enum : int { kAlertTitle = 10000, kAlertBadPicture = 3262, kAlertNoFolder = 3263 };
  // The category and output of the publishing pass.
  static constexpr const char* kCategory = "Miscellaneous";
  static constexpr std::uint32_t kOutputFlags = 48;

  // Both borrowed (either may be null); folder: where the patterns go, empty for My Patterns.
  CDW_KoltImportPatternsDialog(CDW_KoltMyLibraryHost* mainWindow, CDW_KoltMyLibraryManager_Patterns* patterns,
                               const CDW_FilePath& folder = CDW_FilePath());

  bool BindControls() override;
  bool OnInitDialog() override;
  // 'ok  ' asks for the pictures and imports them, then ends the dialog when any became a
  // pattern; cancelling the chooser or no pattern keeps it open. 'not!' ends it.
  bool OnCommand(std::uint32_t id, EventRef* event) override;

  // The publishing pass for the pictures and the reload; the number of patterns made.
  int ImportPictures(const FilePathList& pictures);
  // The folder the patterns go into; false when there is none.
  bool GetTargetFolder(CDW_FilePath& folder) const;
  int GetImportedCount() const { return imported_; }

 private:
  CDW_KoltMyLibraryHost* mainWindow_;
  CDW_KoltMyLibraryManager_Patterns* patterns_;
  CDW_FilePath folder_;
  CDW_ControlStaticText info_;
  int imported_ = 0;
};
