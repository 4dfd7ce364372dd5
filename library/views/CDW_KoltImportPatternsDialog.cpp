/*
 * Turns chosen picture files into pattern files. OnCommand gets the files from the main window and
 * hands them to ImportPictures, which finds the target folder, has one publishing project write
 * the items, reports those that failed and reloads the pattern manager if anything was written.
 * The returned count decides whether the dialog ends, while imported_ adds up the counts over
 * repeated passes.
 */
#include "library/views/CDW_KoltImportPatternsDialog.h"

#include <string>

#include "base/FilePathList.h"
#include "framework/Alerts.h"
#include "library/entries/CDW_KoltFileEntry.h"
#include "library/managers/CDW_KoltMyLibraryManager_Patterns.h"
#include "library/views/CDW_KoltMyLibraryHost.h"
#include "online/TDW_KoltPublishProject.h"

CDW_KoltImportPatternsDialog::CDW_KoltImportPatternsDialog(CDW_KoltMyLibraryHost* mainWindow,
                                                           CDW_KoltMyLibraryManager_Patterns* patterns,
                                                           const CDW_FilePath& folder)
    : mainWindow_(mainWindow), patterns_(patterns), folder_(folder) {}

bool CDW_KoltImportPatternsDialog::BindControls() {
  BindControl(FourCC("sInf"), info_);
  return true;
}

bool CDW_KoltImportPatternsDialog::OnInitDialog() { return BindControls(); }

// A folder given to the constructor takes precedence, and My Patterns is used only when that path
// is empty. A given path that is not a folder is refused without falling back to My Patterns. The
// output may already have been assigned when the result is false.
bool CDW_KoltImportPatternsDialog::GetTargetFolder(CDW_FilePath& folder) const {
  if (!folder_.GetPosixText().empty()) {
    folder = folder_;
  } else {
    const CDW_KoltFileEntry* myPatterns = patterns_ != nullptr ? patterns_->GetMyPatternsFolder() : nullptr;
    if (myPatterns == nullptr) return false;
    folder = myPatterns->GetPath();
  }
  return !folder.GetPosixText().empty() && folder.IsFolder();
}

int CDW_KoltImportPatternsDialog::ImportPictures(const FilePathList& pictures) {
  if (pictures.GetCount() == 0) return 0;
  CDW_FilePath folder;
  if (!GetTargetFolder(folder)) {
    ErrorAlertById(GetWindow(), kAlertTitle, kAlertNoFolder);
    return 0;
  }
  TDW_KoltPublishProject project;
  for (const CDW_FilePath* picture : pictures.items)
    if (picture != nullptr) project.AddImageItem(*picture);
  project.SetCategory(kCategory);
  const std::string author = mainWindow_ != nullptr ? mainWindow_->GetAccountUserName() : std::string();
  project.SetAuthor(author.c_str());
  const int written = project.WriteItems(folder, kOutputFlags);
  // Each failed item gets its own alert with its file name: a write error uses the folder alert,
  // any other error the bad-picture alert.
  for (const TDW_KoltPublishProjectItem& item : project.GetItems()) {
    if (item.error == TDW_KoltPublishProject::kPublishErrorNone) continue;
    const std::string name = item.source.GetFileNameText(false);
    ErrorAlertById(GetWindow(), kAlertTitle, item.error == TDW_KoltPublishProject::kPublishErrorWrite ? kAlertNoFolder
                                                                                                     : kAlertBadPicture,
                   name.c_str());
  }
  if (written > 0 && patterns_ != nullptr) patterns_->Reload();
  imported_ += written;
  return written;
}

bool CDW_KoltImportPatternsDialog::OnCommand(std::uint32_t id, EventRef*) {
  if (id == std::uint32_t(kDialogResultCancel)) {
    EndDialog(kDialogResultCancel);
    return true;
  }
  if (id != std::uint32_t(kDialogResultOk)) return false;
  FilePathList pictures;
  // A cancelled chooser still returns true, because the command itself was handled.
  if (mainWindow_ == nullptr || !mainWindow_->ChooseFiles(pictures, kChooseFlags)) return true;
  if (ImportPictures(pictures) > 0) EndDialog(kDialogResultOk);
  return true;
}
