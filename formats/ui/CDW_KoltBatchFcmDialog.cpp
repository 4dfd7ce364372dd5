/*
 * Turns a drop on the window into a conversion run: the dropped path is collected into the
 * converter, an output folder is made sure of, and the converter then reports through static
 * callbacks that recover the dialog from their context pointer. Those callbacks drive the progress
 * bar and the status line and leave the completion text behind. The check boxes are filled from
 * the application settings on opening and stored back when the window is dismissed. The converter
 * is emptied before and after a drop, so no files carry over to the next one.
 */
#include "formats/ui/CDW_KoltBatchFcmDialog.h"

#include <cstdio>
#include <string>

#include "base/CDW_String.h"
#include "framework/CDW_FileDialog.h"
#include "framework/ControlCreation.h"
#include "framework/TDW_AppSettings.h"

namespace {

// The array reference accepts only four characters plus the terminator, and constexpr lets the
// result serve as a case label in OnCommand.
constexpr std::uint32_t BatchFcmCode(const char (&text)[5]) { return FourCC(text); }

// A localized string that is missing or empty gives the fallback. The result is a std::string
// copy, because the local text ends with the call.
std::string BatchFcmText(int id, const char* fallback) {
  CDW_String text;
  if (LoadLocalizedString(id, text) && text.GetText() != nullptr && text.GetText()[0] != '\0') return text.GetText();
  return fallback;
}

}  // namespace

bool CDW_KoltBatchFcmDialog::BindControls() {
  BindControl(BatchFcmCode("cSub"), subfolders_);
  BindControl(BatchFcmCode("bOut"), chooseOutput_);
  BindControl(BatchFcmCode("sOut"), outputText_);
  BindControl(BatchFcmCode("cStr"), keepStructure_);
  BindControl(BatchFcmCode("sNum"), numberText_);
  BindControl(BatchFcmCode("sSta"), statusText_);
  BindControl(BatchFcmCode("pbEx"), progress_);
  return true;
}

bool CDW_KoltBatchFcmDialog::InitControls() {
  outputText_.Clear(true);
  numberText_.Clear(true);
  statusText_.Clear(true);
  numberText_.Show(false);
  // The status line and the progress bar stay hidden until OnBegin shows them for a run.
  statusText_.Show(false);
  progress_.Show(false);
  return true;
}

bool CDW_KoltBatchFcmDialog::OnInitDialog() {
  // Binding must come first: the calls below it act on the bound controls.
  BindControls();
  InitControls();
  EnableDrop(true);
  const TDW_AppSettings& settings = GetAppSettings();
  subfolders_.SetChecked(settings.batchIncludeSubfolders, true);
  keepStructure_.SetChecked(settings.batchKeepStructure, true);
  CDW_FilePath desktop;
  desktop.SetToDesktop();
  SetOutputFolder(desktop);
  return true;
}

void CDW_KoltBatchFcmDialog::SetOutputFolder(const CDW_FilePath& folder) {
  outputFolder_ = folder;
  outputText_.SetText(outputFolder_.GetPathText().c_str(), true);
}

void CDW_KoltBatchFcmDialog::ChooseOutputFolder() {
  TDW_FileDialogSettings settings;
  settings.title.Set("Choose output folder");
  settings.startFolder.SetToDesktop();
  TDW_FileDialogResult result;
  CDW_FileDialog chooser = CDW_FileDialog::InitChooseFolder();
  // A cancelled chooser, or a result that is no folder, leaves the previous output folder in
  // place.
  if (!chooser.Run(settings, result, GetWindow()) || !result.hasPaths) return;
  if (!result.first.IsFolder()) return;
  SetOutputFolder(result.first);
}

bool CDW_KoltBatchFcmDialog::EnsureOutputFolder() {
  if (!outputFolder_.GetPathText().empty() && outputFolder_.IsFolder()) return true;
  // Asks only once; the folder is tested again afterwards because the chooser may have been
  // cancelled.
  ChooseOutputFolder();
  return !outputFolder_.GetPathText().empty() && outputFolder_.IsFolder();
}

bool CDW_KoltBatchFcmDialog::OnCommand(std::uint32_t id, EventRef*) {
  switch (id) {
    // The settings are written only here. A run reads the boxes directly, so a change counts for
    // the next drop even before the window closes.
    case BatchFcmCode("not!"): {
      TDW_AppSettings& settings = GetAppSettings();
      settings.batchIncludeSubfolders = subfolders_.IsChecked();
      settings.batchKeepStructure = keepStructure_.IsChecked();
      EndDialog(kDialogResultCancel);
      return true;
    }
    case BatchFcmCode("bOut"):
      ChooseOutputFolder();
      return true;
    case BatchFcmCode("cSub"):
      return true;
    default:
      return false;
  }
}

void CDW_KoltBatchFcmDialog::OnDropFile(const CDW_FilePath& path, Point*) {
  converter_.Clear();
  converter_.CollectDrop(path, subfolders_.IsChecked());
  // The order of the test matters: a drop without usable files never brings up the folder chooser.
  if (converter_.GetFileCount() > 0 && EnsureOutputFolder()) {
    converter_.outputFolder = outputFolder_;
    converter_.callbacks.keepStructure = keepStructure_.IsChecked();
    converter_.callbacks.OnBegin = &CDW_KoltBatchFcmDialog::OnBegin;
    converter_.callbacks.OnEnd = &CDW_KoltBatchFcmDialog::OnEnd;
    converter_.callbacks.OnFile = &CDW_KoltBatchFcmDialog::OnFile;
    // Without this pointer the static callbacks could not reach the window's controls.
    converter_.callbacks.context = this;
    converter_.Run();
  }
  // Unpacked archives go with the run.
  converter_.Clear();
}

void CDW_KoltBatchFcmDialog::OnBegin(int count, void* context) {
  auto* self = static_cast<CDW_KoltBatchFcmDialog*>(context);
  self->completion_.clear();
  // The range ends at the file count, one past the last zero-based index; OnEnd takes the final
  // step.
  self->progress_.SetRange(0, count, true);
  self->progress_.SetValue(0, true);
  self->progress_.Show(true);
  self->statusText_.Clear(true);
  self->statusText_.Show(true);
}

void CDW_KoltBatchFcmDialog::OnFile(int index, const CDW_FilePath& path, void* context) {
  auto* self = static_cast<CDW_KoltBatchFcmDialog*>(context);
  self->progress_.SetValue(index, true);
  self->statusText_.SetText(path.GetFileNameText(false).c_str(), true);
}

void CDW_KoltBatchFcmDialog::OnEnd(void* context) {
  auto* self = static_cast<CDW_KoltBatchFcmDialog*>(context);
  const TDW_BatchFcmConverter& converter = self->converter_;
  // With a range of 0 to 3, OnFile leaves the bar at 2 for the last file and this step brings it
  // to 3.
  self->progress_.SetValue(self->progress_.GetValue() + 1, true);
  const std::string format = BatchFcmText(kTextConverted, "%d of %d files were converted.");
  char line[256];
  // The localized text is the format, so it must take exactly two ints: converted files first,
  // then all files. Output beyond 255 bytes is cut.
  std::snprintf(line, sizeof line, format.c_str(), converter.GetConvertedCount(), converter.GetFileCount());
  std::string text = line;
  if (!converter.GetFailedNames().empty()) {
    std::string names;
    for (const std::string& name : converter.GetFailedNames()) names += (names.empty() ? "" : ", ") + name;
    const std::string notConverted = BatchFcmText(kTextNotConverted, "Not converted: %s");
    // The names are put in place of "%s" by hand, so their length is not bound by the buffer above
    // and percent signs in them stay literal. Failures a.svg and b.svg give "Not converted: a.svg,
    // b.svg"; a translation without "%s" gets the names appended after a space.
    const std::size_t at = notConverted.find("%s");
    text += '\n';
    text += at == std::string::npos ? notConverted + " " + names
                                    : notConverted.substr(0, at) + names + notConverted.substr(at + 2);
  }
  self->completion_ = text;
  self->statusText_.SetText(text.c_str(), true);
}
