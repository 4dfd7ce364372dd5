/*
 * Edits one working gradient in place and hands it to the selected objects, the opener's fill
 * section and the current draw style on OK. The preview bar and the settings pane are built on the
 * address of gradient_, so a picked preset is copied into it rather than swapped for it, and the
 * views are then refreshed. The presets pane calls back through SelectPreset. Presets take a
 * separate path: AddPreset asks for a name, adds a record to list 0 and writes its file at once,
 * independent of OK or Cancel.
 */
#include "designtools/ui/CDW_KoltGradientDialog.h"

#include <algorithm>
#include <memory>
#include <string>

#include "designtools/TDW_GradientPresetList.h"
#include "designtools/ui/CDW_KoltDesignToolsUIHost.h"
#include "designtools/ui/CDW_KoltToolDialogSupport.h"
#include "document/CDW_KoltObject.h"
#include "document/ChangeCounter.h"
#include "document/TDW_DrawStyle.h"
#include "document/TDW_KoltPage.h"
#include "document/TDW_ObjectSelection.h"
#include "document/undo/CDW_UndoAction_Kolt.h"
#include "framework/Alerts.h"
#include "framework/CDW_ControlEditBox.h"
#include "framework/CDW_ControlStaticText.h"
#include "framework/InterfaceBundle.h"
#include "framework/TDW_AppData.h"

namespace {

// The name prompt "IDD_RENAME" for a new preset: OK ends it only when the dialog accepts the name.
class GradientNamePrompt : public CDW_Dialog {
 public:
  // The prompt keeps a reference to the dialog for its name check, so the dialog must outlive it;
  // AddPreset makes the prompt as a local and meets this.
  explicit GradientNamePrompt(CDW_KoltGradientDialog& owner) : owner_(owner) {}

  bool OnInitDialog() override {
    SetTitleById(CDW_KoltGradientDialog::kNamePromptTitle);
    BindControl(FourCC("sNam"), label_);
    BindControl(FourCC("eNam"), nameBox_);
    label_.SetTextById(CDW_KoltGradientDialog::kNamePromptLabel, true);
    nameBox_.SetText("", true);
    return true;
  }
  bool OnCommand(std::uint32_t id, EventRef*) override {
    // Cancel ends the prompt before the name is read, so an empty or taken name never blocks
    // leaving it.
    if (id == static_cast<std::uint32_t>(kDialogResultCancel)) return EndDialog(kDialogResultCancel);
    if (id != static_cast<std::uint32_t>(kDialogResultOk)) return false;
    CDW_String entered;
    nameBox_.GetText(entered);
    // Returning true without EndDialog marks the command as handled and keeps the prompt open,
    // with the refused text still in the box. name_ is set only once a name has passed.
    if (!owner_.ValidatePresetName(entered, CDW_KoltGradientDialog::kCheckNew, GetWindow())) return true;
    name_ = entered;
    return EndDialog(kDialogResultOk);
  }
  const CDW_String& GetName() const { return name_; }

 private:
  CDW_KoltGradientDialog& owner_;
  CDW_ControlStaticText label_;
  CDW_ControlEditBox nameBox_;
  CDW_String name_;
};

// Preset file names compare without regard to letter case, as the preset names do.
std::string GradientDialogFoldCase(std::string text) {
  // Only A to Z change, by adding 32: 'S' (83) becomes 's' (115), so "Sky.2" folds to "sky.2".
  // Bytes above 127 stay as they are, which leaves multi-byte UTF-8 characters whole.
  std::transform(text.begin(), text.end(), text.begin(),
                 [](unsigned char c) { return static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c); });
  return text;
}

}  // namespace

// gradient_ must stay declared before previewBar_ and settings_, because members are built in
// declaration order and both take its address; settings_ takes that of previewBar_ too.
CDW_KoltGradientDialog::CDW_KoltGradientDialog(CDW_KoltDesignToolsUIHost* workspace,
                                               const CDW_KoltGradient* gradient,
                                               CDW_KoltGradientFillTarget* section)
    : gradient_(0),
      previewBar_(&gradient_, nullptr, nullptr, nullptr, nullptr),
      settings_(&gradient_, &previewBar_),
      presets_(this),
      section_(section),
      workspace_(workspace) {
  if (gradient != nullptr) gradient_.Assign(*gradient);
}

std::int32_t CDW_KoltGradientDialog::Run(WindowRef parent) {
  return DoModal(GetMainNibRef(), kNibName, parent, kDialogId);
}

// A missing tab control or a pane that cannot be attached makes this return false. The panes are
// attached before the tabs are bound to their ids, and the settings are refreshed last, when the
// controls they fill exist.
bool CDW_KoltGradientDialog::OnInitDialog() {
  if (!BindControl(FourCC("tbGr"), tabs_)) return false;
  BindControl(FourCC("uPvw"), previewBar_);
  if (!settings_.AttachToPane(nullptr, kSettingsPaneId, GetWindow(), kSettingsPaneId) ||
      !presets_.AttachToPane(nullptr, kPresetsPaneId, GetWindow(), kPresetsPaneId))
    return false;
  tabs_.BindPane(kSettingsPaneId, kSettingsTitle);
  tabs_.BindPane(kPresetsPaneId, kPresetsTitle);
  tabs_.ShowPane(0, true);
  settings_.Refresh();
  return true;
}

bool CDW_KoltGradientDialog::OnCommand(std::uint32_t id, EventRef* /*event*/) {
  switch (id) {
    case FourCC("bAdd"):
      AddPreset();
      return true;
    case static_cast<std::uint32_t>(kDialogResultOk):
    case static_cast<std::uint32_t>(kDialogResultCancel):
      // The OK and Cancel command ids are the dialog's result codes, so the id is passed on
      // unchanged.
      CloseWithResult(static_cast<std::int32_t>(id));
      return true;
    default:
      return false;
  }
}

// A null preset changes nothing. Otherwise gradient_ keeps its address and only its content
// changes, so the controls have to be told to redraw.
void CDW_KoltGradientDialog::SelectPreset(const CDW_KoltGradientRecord* preset) {
  if (preset == nullptr) return;
  gradient_.Assign(*preset);
  // The stops were all replaced, so no stop stays selected.
  settings_.Bar().SelectStop(-1);
  previewBar_.Invalidate();
  settings_.Refresh();
  presets_.EnableRemoveFor(preset);
}

CDW_FilePath CDW_KoltGradientDialog::PresetsFolder() {
  const TDW_AppData* folders = GetAppData(0);
  return folders != nullptr ? folders->paths[kAppFolderGradients] : CDW_FilePath();
}

// Finds at most one refusal and shows one alert for it. Emptiness is tested first so that an empty
// name gets its own text and not the one for unusable file names. Without a preset list no name
// can be taken, and the name passes.
bool CDW_KoltGradientDialog::ValidatePresetName(const CDW_String& name, std::int32_t checkKind,
                                                WindowRef parent) {
  if (checkKind != kCheckNew && checkKind != kCheckRename) return true;
  int refusal = 0;
  const std::string fileName = GradientPresetFileName(name.ToStdString());
  if (name.IsEmpty()) {
    refusal = kNameEmptyText;
  } else if (fileName.empty()) {
    refusal = kNameNotFileText;
  } else if (const TDW_GradientPresetList* list = FindGradientPresetList(0)) {
    if (!list->IsNameFree(name)) refusal = kNameTakenText;
    // Two names that give one file ("sky.1", "Sky.2") would share, and overwrite, that file.
    for (int i = 0; refusal == 0 && i < list->GetCount(); ++i) {
      const CDW_KoltGradientRecord* preset = list->GetAt(i);
      if (preset->GetBuiltIn() == 0 &&
          GradientDialogFoldCase(GradientPresetFileName(preset->GetName().ToStdString())) ==
              GradientDialogFoldCase(fileName))
        refusal = kNameTakenText;
    }
  }
  if (refusal == 0) return true;
  ErrorAlertById(parent, kAlertTitle, refusal);
  return false;
}

// The prompt has already run ValidatePresetName by the time it answers OK, so the name is not
// checked again here.
void CDW_KoltGradientDialog::AddPreset() {
  GradientNamePrompt prompt(*this);
  if (prompt.DoModal(nullptr, kNamePromptNib, GetWindow(), kNamePromptId) != kDialogResultOk) return;
  TDW_GradientPresetList* list = FindGradientPresetList(0);
  if (list == nullptr) list = CreateGradientPresetList(0);
  if (list == nullptr) return;
  auto preset = std::make_unique<CDW_KoltGradientRecord>(0);
  // Copied from a picked preset, the working gradient carries that preset's id, file and built-in
  // flag; the new preset keeps its own, so removing one never takes the other.
  preset->AssignLook(gradient_);
  preset->SetName(prompt.GetName());
  // The raw pointer is kept because the unique_ptr gives the record up to the list on the next
  // line, while saving and the alert still need it.
  CDW_KoltGradientRecord* added = preset.get();
  list->Add(preset.release());
  // The preset stays for this run even when its file could not be written; the user is told.
  if (SaveGradientPreset(*added, PresetsFolder()) != TDW_PresetSaveResult::kSaved)
    ErrorAlertById(GetWindow(), kAlertTitle, kPresetNotSavedText, added->GetName().GetText());
  // The current pick is passed back in, so adding a preset redraws the list without selecting the
  // new one.
  presets_.RefreshPresets(presets_.Presets().GetSelected());
}

// The order matters: the change counter is reset before anything is altered, and the step records
// the old appearance before SetGradient replaces it. Page, host and step may each be missing; the
// gradient is then still applied to whatever is there.
void CDW_KoltGradientDialog::ApplyToSelection() {
  TDW_KoltPage* page = workspace_ != nullptr ? workspace_->GetCurrentPage() : nullptr;
  ResetChangeCounter();
  CDW_UndoAction_Kolt* step =
      workspace_ != nullptr ? workspace_->CreateUndoActionText(CDW_String(kStepLabel).GetText(), 0) : nullptr;
  if (page != nullptr) {
    TDW_ObjectSelection& selection = page->GetSelection();
    if (step != nullptr) {
      selection.RecordAppearanceUndo(step);
      step->BeginPageSnapshot(0);
      step->StoreItemsAsCopy();
    }
    if (!selection.objects.empty()) {
      // One gradient laid across the whole selection, not one per object.
      double bounds[4] = {0, 0, 0, 0};
      // With two objects spanning 0 to 2 and 6 to 8, the bounds run from 0 to 8, so a horizontal
      // linear gradient shows its first quarter on the first object and its last quarter on the
      // second.
      selection.GetBounds(bounds, 0);
      for (CDW_KoltObject* object : selection.objects) object->SetGradient(&gradient_, bounds);
    }
  }
  // The section and the current draw style get the gradient even when nothing is selected.
  if (section_ != nullptr) section_->ShowGradient(gradient_);
  CurrentDrawStyle().SetGradient(&gradient_);
  // A step is committed only if the counter moved since the reset; otherwise it is deleted, so an
  // OK that changed nothing leaves no empty entry in the history. Deleting a null step does
  // nothing.
  if (step != nullptr && GetChangeCounter(false) != 0) {
    ToolDialogCommitStep(workspace_, step, 0);
    ToolDialogRefreshHost(workspace_);
  } else {
    delete step;
  }
}

// The gradient is applied before EndDialog, while the dialog is still running; any code other than
// OK skips it.
void CDW_KoltGradientDialog::CloseWithResult(std::int32_t code) {
  if (code == kDialogResultOk) ApplyToSelection();
  EndDialog(code);
}

// The dialog and its working gradient live only for this call, so whatever should last has to be
// handed over before Run returns.
std::int32_t RunGradientDialog(CDW_KoltDesignToolsUIHost* workspace, const CDW_KoltGradient* gradient,
                               CDW_KoltGradientFillTarget* section, WindowRef parent) {
  CDW_KoltGradientDialog dialog(workspace, gradient, section);
  return dialog.Run(parent);
}
