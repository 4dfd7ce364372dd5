/*
 * Lets bridge lines be placed over the selected objects and turns them into real bridges on OK.
 * The stencil box holds the lines and their stretches, and the preview works on that same box and
 * on the dialog's object list. The box must therefore be built before the preview is given it, and
 * the preview must let go before the objects are replaced. The band width travels separately, from
 * its edit box through ApplyBandBox into bandWidth_, which LayBridges reads.
 */
#include "designtools/ui/CDW_KoltStencilBridgeDialog.h"

#include <cmath>

#include "base/CDW_FilePath.h"
#include "designtools/ui/CDW_KoltDesignToolsUIHost.h"
#include "designtools/ui/CDW_KoltToolDialogSupport.h"
#include "document/TDW_KoltPage.h"
#include "document/TDW_ObjectSelection.h"
#include "document/undo/CDW_UndoAction_Kolt.h"
#include "framework/InstallerFiles.h"
#include "framework/InterfaceBundle.h"
#include "framework/TDW_AppSettings.h"

namespace {

// Matched by position with kModeButtons and kModes, so all three must keep the same order. The two
// removing modes at the end share one icon.
constexpr const char* kBridgeModeIcons[CDW_KoltStencilBridgeDialog::kModeCount] = {
    "weed_normal.icns",  "weed_invert.icns",  "weed_short.icns",   "weedv_normal.icns",
    "weedv_invert.icns", "weedv_short.icns", "weedv_remove.icns", "weedv_remove.icns"};
// The sticky button of the opening mode (horizontal, invert).
constexpr int kBridgeOpeningButton = 1;

}  // namespace

// The list is copied because the box and the preview are given the address of objects_, which has
// to last as long as they do. The objects themselves stay the page's.
CDW_KoltStencilBridgeDialog::CDW_KoltStencilBridgeDialog(CDW_KoltDesignToolsUIHost* host,
                                                         const std::vector<CDW_KoltObject*>& objects)
    : host_(host), objects_(objects), preview_(this) {}

CDW_KoltStencilBridgeDialog::~CDW_KoltStencilBridgeDialog() {
  // The preview draws the box: it lets go of it before the box goes.
  preview_.SetObjects(nullptr, nullptr);
}

std::int32_t CDW_KoltStencilBridgeDialog::Run(WindowRef parent) {
  return DoModal(GetMainNibRef(), kNibName, parent, kDialogId);
}

bool CDW_KoltStencilBridgeDialog::BindControls() {
  BindControl(FourCC("eThk"), bandBox_);
  BindControl(FourCC("cAng"), angleBox_);
  BindControl(FourCC("cAln"), alignBox_);
  BindControl(FourCC("uPrv"), preview_);
  BindControl(FourCC("ok  "), okButton_);
  BindControl(FourCC("not!"), cancelButton_);
  BindControl(FourCC("bRst"), resetButton_);
  BindControl(FourCC("bPrv"), previewButton_);
  for (int i = 0; i < kModeCount; ++i) BindControl(kModeButtons[i], modeButtons_[i]);
  if (BindControl(FourCC("uHlp"), helpArea_)) helpView_.Attach(helpArea_.GetControl());
  return true;
}

bool CDW_KoltStencilBridgeDialog::InitControls() {
  box_ = std::make_unique<CDW_KoltObjectStencilBox>();
  box_->Build(&objects_, kBoxMargin, kBoxMargin);
  bandBox_.SetInputFilter(CDW_ControlEditBox::kFilterDecimal);
  bandBox_.InstallKeyFilter(this, 0xFFFF);
  // The arrows move by 0.2, so the opening 0.5 steps to 0.7. The limit of 100 applies to them;
  // ApplyBandBox tests typed values only against 0.
  bandBox_.AttachArrows(0, 100, 0.2);
  // Stepping does not move the focus, so without this handler a new width would wait until the box
  // was left.
  bandBox_.Stepped.Add(this, &CDW_KoltStencilBridgeDialog::OnBandStepped);
  for (int i = 0; i < kModeCount; ++i) modeButtons_[i].SetIconFile(kBridgeModeIcons[i], 0);
  return true;
}

bool CDW_KoltStencilBridgeDialog::OnInitDialog() {
  BindControls();
  // Has to come before the preview's SetObjects below, as it creates the box passed there.
  InitControls();
  SelectMode(kBridgeOpeningButton);
  ToolDialogStartLayout(*this, layout_, bounds_);
  layout_.AddControl(&preview_, false, false, true, true);
  layout_.AddControl(&resetButton_, false, true, false, false);
  layout_.AddControl(&previewButton_, false, true, false, false);
  layout_.AddControl(&okButton_, true, true, false, false);
  layout_.AddControl(&cancelButton_, true, true, false, false);
  layout_.AddControl(&helpArea_, false, false, false, true);
  preview_.SetObjects(&objects_, box_.get());
  bandBox_.SetDouble(bandWidth_, 0, 2, true);
  alignBox_.SetChecked(true, true);

  // The help page ships with the program's resources, in the user's language when there is one.
  CDW_FilePath resources, hints, folder, page;
  resources.SetToResourcesFolder();
  hints.SetToFolderItem("Hints", resources);
  folder.SetToFolderItem("Weeding", hints);
  GetHintPagePath("weeding", folder, GetAppSettings(), page);
  // Falls back to the English page when the one for the user's language is not on disk.
  if (!page.Exists()) page.SetToFolderItem("weeding_EN.html", folder);
  helpView_.LoadFile(page);
  return true;
}

// Takes the button's position, not the mode number: position 3 selects mode 4 and position 6
// selects mode 9. The index must lie within 0 to 7, as it is not checked. Releasing all the other
// buttons keeps exactly one pressed.
void CDW_KoltStencilBridgeDialog::SelectMode(int index) {
  mode_ = kModes[index];
  for (int i = 0; i < kModeCount; ++i) modeButtons_[i].SetPressed(i == index, true);
}

// An unreadable or negative entry is passed over without an alert: the previous width stays in
// force and the text stays in the box. Zero is accepted.
void CDW_KoltStencilBridgeDialog::ApplyBandBox() {
  double value = 0;
  if (!ToolDialogReadNumber(bandBox_, value) || value < 0) return;
  bandWidth_ = value;
  preview_.Refresh();
}

void CDW_KoltStencilBridgeDialog::OnBandStepped(CDW_ControlEditBox*) { ApplyBandBox(); }

bool CDW_KoltStencilBridgeDialog::OnFocusChange(ControlRef, ControlRef previousControl) {
  // The null test comes first so that a missing previous control cannot match a band box that has
  // no control either.
  if (previousControl == nullptr || previousControl != bandBox_.GetControl()) return false;
  ApplyBandBox();
  return true;
}

bool CDW_KoltStencilBridgeDialog::OnSize(int width, int height) {
  ToolDialogGrowLayout(layout_, bounds_, width, height);
  preview_.Refresh();
  return CDW_Dialog::OnSize(width, height);
}

std::int32_t CDW_KoltStencilBridgeDialog::LayBridges() {
  TDW_KoltPage* page = host_ != nullptr ? host_->GetCurrentPage() : nullptr;
  // Without stretches there is nothing to lay, so no step is opened and the selection is left
  // alone.
  if (page == nullptr || box_ == nullptr || box_->GetStretches().empty()) return 0;
  CDW_UndoAction_Kolt* step = ToolDialogOpenStep(host_, page, kStepLabel, CDW_UndoAction_Kolt::kModeSnapshot);
  if (step == nullptr) return 0;
  // The bridges replace selected objects: the selection lets go of them first.
  const std::vector<CDW_KoltObject*> selected = page->GetSelection().objects;
  page->ClearSelection();
  const std::int32_t changed = box_->LayBridges(page, bandWidth_, GetAppSettings().stencilNeg);
  // When nothing changed, the uncommitted step is deleted and the selection is put back from the
  // copy taken before clearing. After a change the selection stays empty, since the old pointers
  // may name objects that the bridges have replaced.
  if (changed <= 0) {
    delete step;
    for (CDW_KoltObject* object : selected) page->GetSelection().Add(object, false, true);
    return 0;
  }
  ToolDialogCommitStep(host_, step, CDW_UndoAction_Kolt::kModeSnapshot);
  ToolDialogRefreshHost(host_);
  return changed;
}

bool CDW_KoltStencilBridgeDialog::OnCommand(std::uint32_t id, EventRef* event) {
  for (int i = 0; i < kModeCount; ++i) {
    if (id == kModeButtons[i]) {
      SelectMode(i);
      return true;
    }
  }
  if (id == FourCC("bRst")) {
    if (box_ != nullptr) box_->ClearLines();
    preview_.Refresh();
    return true;
  }
  if (id == FourCC("ok  ") || id == FourCC("not!")) {
    // The preview is detached first because LayBridges may replace the objects it draws.
    // ApplyBandBox then picks up a width typed without leaving the box: with 0.3 typed and OK
    // chosen straight away, the bridges are 0.3 wide.
    preview_.SetObjects(nullptr, nullptr);
    ApplyBandBox();
    if (id == FourCC("ok  ")) LayBridges();
    // The dialog closes even when no bridge was laid, and the button's own code becomes the
    // answer.
    EndDialog(static_cast<std::int32_t>(id));
    return true;
  }
  return CDW_Dialog::OnCommand(id, event);
}
