/*
 * Runs the name dialogs that add or rename a folder and rename a file. The shared OnCommand closes
 * a dialog with OK only when its Validate returns true, and Validate does the disk work itself, so
 * a closed dialog means the work is done. Each refusal goes through Refuse, which shows the alert
 * and returns false, leaving the dialog open for another try. The entry is updated only after the
 * disk operation has succeeded.
 */
#include "library/entries/CDW_KoltSvgFolderDialogs.h"

#include <strings.h>

#include "framework/Alerts.h"
#include "library/entries/CDW_KoltFileEntry.h"
#include "windowing/CarbonEvents.h"

namespace {

enum : int {
  kSvgDialogErrorTitle = 10000,
  kSvgDialogBadFolderName = 3035,
  kSvgDialogFolderExists = 3036,
  kSvgDialogRenameFolderFailed = 3037,
  kSvgDialogCreateFolderFailed = 3038,
  kSvgDialogFileExists = 3045,
  kSvgDialogRenameFileFailed = 3046,
};

// Counted in bytes, not letters: 128 letters of two UTF-8 bytes each make 256 and are refused.
constexpr std::size_t kSvgDialogNameLimit = 255;

bool SvgDialogSameIgnoringCase(const std::string& a, const char* b) {
  return b != nullptr && ::strcasecmp(a.c_str(), b) == 0;
}

// The folder holding the item, without a trailing separator (the root stays "/").
std::string SvgDialogParentText(const CDW_FilePath& path) {
  std::string parent = path.GetParentPathText(false);
  while (parent.size() > 1 && parent.back() == '/') parent.pop_back();
  return parent;
}

// Puts exactly one separator between the parts: "/lib/" and "a" give "/lib/a", and "/" and "a"
// give "/a".
std::string SvgDialogJoin(std::string folder, const std::string& name) {
  while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
  if (folder != "/") folder += '/';
  return folder + name;
}

}  // namespace

// A NUL is looked for because paths are built from c_str(), which would silently cut the name
// there.
bool IsKoltSingleNameComponent(const std::string& name) {
  if (name.empty() || name.size() > kSvgDialogNameLimit) return false;
  if (name == "." || name == "..") return false;
  return name.find('/') == std::string::npos && name.find('\0') == std::string::npos;
}

bool CDW_KoltSvgNameDialog::OnCommand(std::uint32_t id, EventRef* /*event*/) {
  if (id == static_cast<std::uint32_t>(kDialogResultCancel)) {
    EndDialog(kDialogResultCancel);
    return true;
  }
  // The command counts as handled even when Validate refuses.
  if (id == static_cast<std::uint32_t>(kDialogResultOk)) {
    if (Validate()) EndDialog(kDialogResultOk);
    return true;
  }
  return false;
}

bool CDW_KoltSvgNameDialog::Refuse(int message) {
  ErrorAlertById(GetWindow(), kSvgDialogErrorTitle, message);
  return false;
}

bool CDW_KoltSvgNameDialog::RenameInPlace(const CDW_FilePath& from, const std::string& name, int existsMessage,
                                          int failedMessage, CDW_FilePath& target) {
  // target is set before the checks, so it holds the new path even after a refusal; use it only
  // when the result is true.
  target = CDW_FilePath(SvgDialogJoin(SvgDialogParentText(from), name).c_str());
  if (target.Exists()) return Refuse(existsMessage);
  CDW_FilePath renamed = from;
  if (!renamed.Rename(name.c_str())) return Refuse(failedMessage);
  return true;
}

CDW_KoltSvgAddFolderDialog::CDW_KoltSvgAddFolderDialog(CDW_KoltFileEntry* folder, bool rename)
    : folder_(folder), rename_(rename ? 1 : 0) {}

bool CDW_KoltSvgAddFolderDialog::OnInitDialog() {
  if (folder_ == nullptr) return false;
  BindControl(FourCC("eNam"), nameBox_);
  SetTitle(rename_ != 0 ? "Rename Folder" : "Add Folder");
  nameBox_.SetText(rename_ != 0 ? folder_->GetName().GetText() : "", true);
  return true;
}

bool CDW_KoltSvgAddFolderDialog::Validate() {
  if (folder_ == nullptr) return false;
  const std::string name = nameBox_.GetWholeText();
  // The name is put under a known folder: it must not lead anywhere else.
  if (name.empty() || !IsKoltSingleNameComponent(name)) return Refuse(kSvgDialogBadFolderName);
  if (rename_ != 0) {
    // A name differing only in case counts as unchanged: "Icons" typed as "icons" closes the
    // dialog without touching the disk.
    if (SvgDialogSameIgnoringCase(name, folder_->GetName().GetText())) return true;
    CDW_FilePath target;
    if (!RenameInPlace(folder_->GetPath(), name, kSvgDialogFolderExists, kSvgDialogRenameFolderFailed, target))
      return false;
    folder_->SetFromPath(target, 255);
    return true;
  }
  const CDW_FilePath target(SvgDialogJoin(folder_->GetPath().GetPosixText(), name).c_str());
  if (target.Exists()) return Refuse(kSvgDialogFolderExists);
  CDW_FilePath made = target;
  if (!made.CreateFolder()) return Refuse(kSvgDialogCreateFolderFailed);
  // Set only once the folder exists, so a refused attempt leaves no path behind.
  newPath_ = target;
  return true;
}

CDW_KoltSvgRenameFileDialog::CDW_KoltSvgRenameFileDialog(CDW_KoltFileEntry* file) : file_(file) {}

bool CDW_KoltSvgRenameFileDialog::OnInitDialog() {
  if (file_ == nullptr) return false;
  BindControl(FourCC("eNam"), nameBox_);
  nameBox_.SetText(file_->GetName().GetText(), true);
  return true;
}

bool CDW_KoltSvgRenameFileDialog::Validate() {
  if (file_ == nullptr) return false;
  const std::string name = nameBox_.GetWholeText();
  // Tested first, because the unchanged name would otherwise be refused as taken by the file
  // itself.
  if (SvgDialogSameIgnoringCase(name, file_->GetName().GetText())) return true;
  // An empty name names the folder itself, which exists.
  if (name.empty()) return Refuse(kSvgDialogFileExists);
  if (!IsKoltSingleNameComponent(name)) return Refuse(kSvgDialogRenameFileFailed);
  CDW_FilePath target;
  if (!RenameInPlace(file_->GetPath(), name, kSvgDialogFileExists, kSvgDialogRenameFileFailed, target)) return false;
  // Path and name are set one by one instead of through SetFromPath, so the entry is not filled
  // again from the file.
  file_->SetPath(target);
  file_->SetName(target.GetFileNameText(false).c_str());
  return true;
}
