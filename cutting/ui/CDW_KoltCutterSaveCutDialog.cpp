/*
 * Collects a folder, a file name and a registration mark choice, and hands them to the driver as
 * an output path and a flag. OnInitDialog binds the controls before LoadValues fills them. On 'ok
 * ' Validate must succeed first, because EndWithResult builds the path again from the folder_ and
 * name_ that Validate checked. The folder browsed to last is kept in a function static, so it
 * outlives each window.
 */
#include "cutting/ui/CDW_KoltCutterSaveCutDialog.h"

#include <string>
#include <vector>

#include "cutting/ui/CDW_KoltCutHost.h"
#include "devices/drivers/CDW_KoltDevice.h"
#include "framework/Alerts.h"
#include "framework/CDW_FileDialog.h"

namespace {

// Being constexpr, the result can serve as a case label in OnCommand; the array size admits only
// four-character literals.
constexpr std::uint32_t SaveCutCode(const char (&text)[5]) { return FourCC(text); }
// The laser driver writes its job under the typed name with this extension added.
constexpr const char* kSaveCutEngraveExtension = ".engrave";

// The size test must come first: a 3-character text against the 8-character extension would
// otherwise wrap the unsigned start position.
bool SaveCutEndsWith(const std::string& text, const std::string& end) {
  return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

}  // namespace

CDW_FilePath& CDW_KoltCutterSaveCutDialog::RememberedFolder() {
  static CDW_FilePath folder;
  return folder;
}

CDW_KoltCutterSaveCutDialog::CDW_KoltCutterSaveCutDialog(CDW_KoltCutHost* mainWindow, CDW_KoltDevice* driver)
    : driver_(driver), mainWindow_(mainWindow) {}

CDW_KoltCutterSaveCutDialog::~CDW_KoltCutterSaveCutDialog() = default;

bool CDW_KoltCutterSaveCutDialog::OnInitDialog() {
  BindControls();
  InitControls();
  LoadValues();
  return true;
}

bool CDW_KoltCutterSaveCutDialog::BindControls() {
  BindControl(SaveCutCode("bLoc"), browse_);
  BindControl(SaveCutCode("sLoc"), location_);
  BindControl(SaveCutCode("eNam"), nameBox_);
  BindControl(SaveCutCode("cReg"), regMarks_);
  return true;
}

void CDW_KoltCutterSaveCutDialog::LoadValues() {
  nameBox_.Clear(true);
  const CDW_FilePath& remembered = RememberedFolder();
  // The remembered folder may have been deleted since it was chosen. In that case folder_ stays
  // empty and Validate asks for a folder.
  if (!remembered.GetPosixText().empty() && remembered.IsFolder()) {
    folder_ = remembered;
    location_.SetText(folder_.GetPosixText().c_str(), true);
  } else {
    location_.Clear(true);
  }
}

void CDW_KoltCutterSaveCutDialog::BrowseLocation() {
  TDW_FileDialogSettings settings;
  TDW_FileDialogResult result;
  CDW_FileDialog chooser = CDW_FileDialog::InitChooseFolder();
  if (!chooser.Run(settings, result, GetWindow()) || !result.hasPaths) return;
  folder_ = result.first;
  location_.SetText(folder_.GetPosixText().c_str(), true);
  RememberedFolder() = folder_;
}

bool CDW_KoltCutterSaveCutDialog::ConfirmReplace(const CDW_FilePath& path) {
  std::string text = path.GetPosixText();
  // Typing "job" checks both "job" and "job.engrave", while "job.engrave" is checked once. The
  // ending is compared with case, and each existing file gets its own question; one refusal stops
  // the send.
  std::vector<std::string> candidates{text};
  if (!SaveCutEndsWith(text, kSaveCutEngraveExtension)) candidates.push_back(text + kSaveCutEngraveExtension);
  for (const std::string& candidate : candidates) {
    CDW_FilePath file(candidate.c_str());
    if (!file.Exists()) continue;
    CDW_String format(kAlertReplaceFile);
    const std::string name = file.GetFileNameText(false);
    if (StandardAlertFormat(GetAlertParent(), 520, CDW_String(kAlertTitle).GetText(), format.GetText(),
                            name.c_str()) != kAlertResultOk)
      return false;
  }
  return true;
}

bool CDW_KoltCutterSaveCutDialog::Validate() {
  if (folder_.GetPosixText().empty() || !folder_.IsFolder()) {
    MessageBoxByIdMain(GetAlertParent(), kAlertTitle, kAlertNoFolder);
    return false;
  }
  // Keeps the typed name in name_, which EndWithResult reads later instead of the edit box.
  nameBox_.GetText(name_);
  if (name_.GetText()[0] == '\0') {
    MessageBoxByIdMain(GetAlertParent(), kAlertTitle, kAlertNoName);
    return false;
  }
  CDW_FilePath path;
  if (!path.SetToFolderItem(name_.GetText(), folder_)) return false;
  return ConfirmReplace(path);
}

void CDW_KoltCutterSaveCutDialog::EndWithResult(std::int32_t code) {
  if (code == kDialogResultOk && driver_) {
    CDW_FilePath path;
    path.SetToFolderItem(name_.GetText(), folder_);
    driver_->SetOutputFile(&path);
    driver_->SetRegMarkMode(regMarks_.IsChecked());
  }
  // The driver has its path and flag before the window ends, and the host is told last. Cancel
  // skips the driver altogether.
  EndDialog(code);
  if (mainWindow_) mainWindow_->OnDialogClosed(std::uint32_t(code));
}

bool CDW_KoltCutterSaveCutDialog::OnCommand(std::uint32_t id, EventRef*) {
  switch (id) {
    case SaveCutCode("ok  "):
      if (Validate()) EndWithResult(kDialogResultOk);
      return true;
    case SaveCutCode("not!"):
      EndWithResult(kDialogResultCancel);
      return true;
    case SaveCutCode("bLoc"):
      BrowseLocation();
      return true;
    default:
      return false;
  }
}
