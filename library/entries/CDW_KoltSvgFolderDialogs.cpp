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

std::string SvgDialogJoin(std::string folder, const std::string& name) {
  while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
  if (folder != "/") folder += '/';
  return folder + name;
}

}  // namespace

bool IsKoltSingleNameComponent(const std::string& name) {
  if (name.empty() || name.size() > kSvgDialogNameLimit) return false;
  if (name == "." || name == "..") return false;
  return name.find('/') == std::string::npos && name.find('\0') == std::string::npos;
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

bool CDW_KoltSvgAddFolderDialog::OnCommand(std::uint32_t id, EventRef* /*event*/) {
  if (id == static_cast<std::uint32_t>(kDialogResultCancel)) {
    EndDialog(kDialogResultCancel);
    return true;
  }
  if (id == static_cast<std::uint32_t>(kDialogResultOk)) {
    if (Validate()) EndDialog(kDialogResultOk);
    return true;
  }
  return false;
}

bool CDW_KoltSvgAddFolderDialog::Validate() {
  if (folder_ == nullptr) return false;
  const std::string name = nameBox_.GetWholeText();
  if (name.empty()) {
    ErrorAlertById(GetWindow(), kSvgDialogErrorTitle, kSvgDialogBadFolderName);
    return false;
  }
  // The name is put under a known folder: it must not lead anywhere else.
  if (!IsKoltSingleNameComponent(name)) {
    ErrorAlertById(GetWindow(), kSvgDialogErrorTitle, kSvgDialogBadFolderName);
    return false;
  }
  if (rename_ != 0) {
    if (SvgDialogSameIgnoringCase(name, folder_->GetName().GetText())) return true;
    const CDW_FilePath target(SvgDialogJoin(SvgDialogParentText(folder_->GetPath()), name).c_str());
    if (target.Exists()) {
      ErrorAlertById(GetWindow(), kSvgDialogErrorTitle, kSvgDialogFolderExists);
      return false;
    }
    CDW_FilePath renamed = folder_->GetPath();
    if (!renamed.Rename(name.c_str())) {
      ErrorAlertById(GetWindow(), kSvgDialogErrorTitle, kSvgDialogRenameFolderFailed);
      return false;
    }
    folder_->SetFromPath(target, 255);
    return true;
  }
  const CDW_FilePath target(SvgDialogJoin(folder_->GetPath().GetPosixText(), name).c_str());
  if (target.Exists()) {
    ErrorAlertById(GetWindow(), kSvgDialogErrorTitle, kSvgDialogFolderExists);
    return false;
  }
  CDW_FilePath made = target;
  if (!made.CreateFolder()) {
    ErrorAlertById(GetWindow(), kSvgDialogErrorTitle, kSvgDialogCreateFolderFailed);
    return false;
  }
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

bool CDW_KoltSvgRenameFileDialog::OnCommand(std::uint32_t id, EventRef* /*event*/) {
  if (id == static_cast<std::uint32_t>(kDialogResultCancel)) {
    EndDialog(kDialogResultCancel);
    return true;
  }
  if (id == static_cast<std::uint32_t>(kDialogResultOk)) {
    if (Validate()) EndDialog(kDialogResultOk);
    return true;
  }
  return false;
}

bool CDW_KoltSvgRenameFileDialog::Validate() {
  if (file_ == nullptr) return false;
  const std::string name = nameBox_.GetWholeText();
  if (SvgDialogSameIgnoringCase(name, file_->GetName().GetText())) return true;
  // An empty name names the folder itself, which exists.
  if (name.empty()) {
    ErrorAlertById(GetWindow(), kSvgDialogErrorTitle, kSvgDialogFileExists);
    return false;
  }
  if (!IsKoltSingleNameComponent(name)) {
    ErrorAlertById(GetWindow(), kSvgDialogErrorTitle, kSvgDialogRenameFileFailed);
    return false;
  }
  const CDW_FilePath target(SvgDialogJoin(SvgDialogParentText(file_->GetPath()), name).c_str());
  if (target.Exists()) {
    ErrorAlertById(GetWindow(), kSvgDialogErrorTitle, kSvgDialogFileExists);
    return false;
  }
  CDW_FilePath renamed = file_->GetPath();
  if (!renamed.Rename(name.c_str())) {
    ErrorAlertById(GetWindow(), kSvgDialogErrorTitle, kSvgDialogRenameFileFailed);
    return false;
  }
  file_->SetPath(target);
  file_->SetName(target.GetFileNameText(false).c_str());
  return true;
}
