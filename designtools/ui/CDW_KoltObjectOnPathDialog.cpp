/*
 * Builds one result object from the selected objects and a set of options, previews it off the
 * page and adds it to the page on OK. UpdateControls gathers the selection and fills the controls;
 * events then lead through UpdatePreview to ReadControls, BuildResult and ShowPreview. preview_
 * and previewSettings_ belong together: Apply reuses the preview only while the settings still
 * equal those it was built from. The undo step is opened in the constructor, before the page can
 * change, and is either committed after Apply or deleted.
 */
#include "designtools/ui/CDW_KoltObjectOnPathDialog.h"

#include <algorithm>
#include <cmath>

#include "designtools/ui/CDW_KoltDesignToolsUIHost.h"
#include "designtools/ui/CDW_KoltToolDialogSupport.h"
#include "document/CDW_KoltObject.h"
#include "document/ChangeCounter.h"
#include "document/TDW_KoltDocument.h"
#include "document/TDW_KoltPage.h"
#include "document/TDW_ObjectSelection.h"
#include "document/undo/CDW_UndoAction_Kolt.h"
#include "framework/InterfaceBundle.h"

namespace {

constexpr int kObjectOnPathAllAttributes = 0xFFFF;

// The fallback, which is the value already in the settings, stands in when nothing is selected or
// the index lies outside the list.
int ListIndex(CDW_ControlDropList& list, int count, int fallback) {
  const int index = list.GetSelection();
  return index >= 0 && index < count ? index : fallback;
}

}  // namespace

CDW_KoltObjectOnPathDialog::CDW_KoltObjectOnPathDialog(CDW_KoltDesignToolsUIHost* host, TDW_KoltPage* page)
    : page_(page), host_(host) {
  ResetChangeCounter();
  if (host_ != nullptr && page_ != nullptr) {
    undoAction_ = host_->CreateUndoActionText(kStepLabel, 0);
    if (undoAction_ != nullptr) undoAction_->BeginPageSnapshot(CDW_UndoAction_Kolt::kModeSnapshot);
  }
  // UpdateControls sorts by these order numbers, so they are brought up to date before the dialog
  // opens.
  if (page_ != nullptr) page_->RenumberObjects();
}

CDW_KoltObjectOnPathDialog::~CDW_KoltObjectOnPathDialog() {
  // Clears the canvas copies and deletes a preview that Apply did not hand over; after a
  // successful Apply preview_ is null and the object belongs to the page.
  DropPreview();
  delete undoAction_;
  undoAction_ = nullptr;
}

std::int32_t CDW_KoltObjectOnPathDialog::Run(WindowRef parent) {
  return DoModal(GetMainNibRef(), kNibName, parent, kDialogId);
}

bool CDW_KoltObjectOnPathDialog::BindControls() {
  BindControl(FourCC("eStr"), startBox);
  BindControl(FourCC("mRpt"), repeatList);
  BindControl(FourCC("eRpt"), repeatBox);
  BindControl(FourCC("mSpc"), spacingList);
  BindControl(FourCC("eSpc"), spacingBox);
  BindControl(FourCC("mAln"), alignList);
  BindControl(FourCC("eOff"), offsetBox);
  BindControl(FourCC("mCrp"), cropList);
  BindControl(FourCC("cFol"), followBox);
  BindControl(FourCC("cStr"), stretchBox);
  BindControl(FourCC("cWrp"), warpBox);
  BindControl(FourCC("cRev"), reverseBox);
  BindControl(FourCC("cWld"), weldBox);
  BindControl(FourCC("cRmp"), removePathBox);
  BindControl(FourCC("cRms"), removeSourcesBox);
  BindControl(FourCC("cPrv"), previewBox);
  BindControl(FourCC("bPrv"), previewButton);
  return true;
}

void CDW_KoltObjectOnPathDialog::SetUpMeasureBox(CDW_ControlEditBox& box, double minimum, double maximum,
                                                 double step) {
  box.SetInputFilter(CDW_ControlEditBox::kFilterSignedDecimal);
  box.InstallKeyFilter(this, 0xFFFF);
  box.AttachArrows(minimum, maximum, step);
  box.Stepped.Add(this, &CDW_KoltObjectOnPathDialog::OnBoxStepped);
}

bool CDW_KoltObjectOnPathDialog::InitControls() {
  const TDW_KoltDocument* document = page_ != nullptr ? page_->GetDocument() : nullptr;
  const std::int32_t units = document != nullptr ? document->units : 0;
  // The reach and step of the arrows depend on the document's unit: -20 to 20 by 0.1 for units 2,
  // -20 to 200 by 1 for units 1, and these values for anything else, including no document.
  double minimum = -10, maximum = 99, step = 0.05;
  if (units == 2) {
    minimum = -20;
    maximum = 20;
    step = 0.1;
  } else if (units == 1) {
    minimum = -20;
    maximum = 200;
    step = 1;
  }
  for (CDW_ControlEditBox* box :
       {static_cast<CDW_ControlEditBox*>(&startBox), static_cast<CDW_ControlEditBox*>(&spacingBox),
        static_cast<CDW_ControlEditBox*>(&offsetBox)})
    SetUpMeasureBox(*box, minimum, maximum, step);
  repeatBox.SetInputFilter(CDW_ControlEditBox::kFilterDigits);
  repeatBox.InstallKeyFilter(this, 0xFFFF);
  repeatBox.AttachArrows(0, kMaxRepeatCount, 1);
  repeatBox.Stepped.Add(this, &CDW_KoltObjectOnPathDialog::OnBoxStepped);
  // An item's position is the value stored in the settings, so the texts must be added in the
  // order of their arrays.
  repeatList.RemoveAll();
  for (int text : kRepeatTexts) repeatList.AddItemById(text);
  alignList.RemoveAll();
  for (int text : kAlignTexts) alignList.AddItemById(text);
  cropList.RemoveAll();
  for (int text : kCropTexts) cropList.AddItemById(text);
  spacingList.RemoveAll();
  // The list has this single entry and is hidden; ReadControls does not consult it.
  spacingList.AddItem("Length");
  spacingList.SetSelection(0);
  spacingList.Show(false);
  return true;
}

bool CDW_KoltObjectOnPathDialog::OnInitDialog() {
  BindControls();
  InitControls();
  UpdateControls();
  return true;
}

void CDW_KoltObjectOnPathDialog::UpdateControls() {
  objects_.clear();
  if (page_ != nullptr) {
    for (CDW_KoltObject* object : page_->GetSelection().objects)
      if (object != nullptr) objects_.push_back(object);
  }
  // Backmost first: that one is the path.
  CDW_KoltObject::SortByOrderNumber(objects_);
  const TDW_KoltDocument* document = page_ != nullptr ? page_->GetDocument() : nullptr;
  std::int32_t unit = CDW_ControlEditBoxMeasure::kUnitInch;
  // The factor has to be known before the three lengths, kept in inches, are shown: 0.5 with a
  // factor of 25.4 shows as 12.7.
  ToolDialogUnitOf(document != nullptr ? document->units : 0, unit, unitFactor_);
  for (CDW_ControlEditBoxMeasure* box : {&startBox, &spacingBox, &offsetBox}) box->SetUnit(unit, false);
  startBox.SetDouble(settings_.start * unitFactor_, 0, 3, true);
  spacingBox.SetDouble(settings_.spacing * unitFactor_, 0, 3, true);
  offsetBox.SetDouble(settings_.offset * unitFactor_, 0, 3, true);
  repeatBox.SetInt(settings_.repeatCount, true);
  repeatList.SetSelection(settings_.repeatMode == 1 ? 1 : 0);
  alignList.SetSelection(std::clamp(settings_.align, 0, 2));
  cropList.SetSelection(std::clamp(settings_.crop, 0, 2));
  followBox.SetChecked(settings_.follow != 0, true);
  stretchBox.SetChecked(settings_.stretch != 0, true);
  warpBox.SetChecked(settings_.warp != 0, true);
  reverseBox.SetChecked(settings_.reverse != 0, true);
  weldBox.SetChecked(settings_.weld != 0, true);
  removePathBox.SetChecked(settings_.removePath != 0, true);
  removeSourcesBox.SetChecked(settings_.removeSources != 0, true);
  previewBox.SetChecked(previewOn_, true);
  // The count box is shown when the mode is 0; the 'mRpt' command keeps this up to date as the
  // list changes.
  repeatBox.Show(settings_.repeatMode == 0);
}

void CDW_KoltObjectOnPathDialog::ReadControls() {
  settings_.repeatMode = ListIndex(repeatList, 2, settings_.repeatMode);
  settings_.align = ListIndex(alignList, 3, settings_.align);
  settings_.crop = ListIndex(cropList, 3, settings_.crop);
  double count = 0;
  // Each control is taken on its own, so one unreadable box does not hold back the others. The
  // count must be whole and within 0 to 100: 2.5 or 101 leaves the old count in place.
  if (ToolDialogReadNumber(repeatBox, count) && count == std::floor(count) && count >= 0 &&
      count <= kMaxRepeatCount)
    settings_.repeatCount = static_cast<std::int32_t>(count);
  double inches = 0;
  if (ToolDialogReadInches(startBox, unitFactor_, inches)) settings_.start = inches;
  if (ToolDialogReadInches(spacingBox, unitFactor_, inches)) settings_.spacing = inches;
  if (ToolDialogReadInches(offsetBox, unitFactor_, inches)) settings_.offset = inches;
  settings_.follow = followBox.IsChecked() ? 1 : 0;
  settings_.stretch = stretchBox.IsChecked() ? 1 : 0;
  settings_.warp = warpBox.IsChecked() ? 1 : 0;
  settings_.reverse = reverseBox.IsChecked() ? 1 : 0;
  settings_.weld = weldBox.IsChecked() ? 1 : 0;
  settings_.removePath = removePathBox.IsChecked() ? 1 : 0;
  settings_.removeSources = removeSourcesBox.IsChecked() ? 1 : 0;
}

CDW_KoltObject* CDW_KoltObjectOnPathDialog::BuildResult() const {
  CDW_KoltObjectUtilsObjectOnPath utility;
  utility.AddObjects(objects_, 0);
  // AddObjects skips objects without leaves: the path must still be the first source.
  if (objects_.empty() || utility.GetSources().empty() || utility.GetSources().front() != objects_.front())
    return nullptr;
  // With the objects path, A, B and a path that was skipped, A would come first and be taken for
  // the path; the check above returns null instead.
  return utility.Build(settings_);
}

void CDW_KoltObjectOnPathDialog::DropPreview() {
  // The canvas lets go of its copies before the dialog's own result goes.
  if (host_ != nullptr) host_->ClearPreviewObjects(true);
  if (preview_ != nullptr) preview_->DeleteSelf();
  // Cleared so that a second call, such as the one in the destructor, has nothing to delete.
  preview_ = nullptr;
}

void CDW_KoltObjectOnPathDialog::ShowPreview() {
  if (host_ == nullptr || preview_ == nullptr || objects_.empty()) return;
  host_->AddPreviewObject(objects_.front()->Clone(kCloneGeometry, kObjectOnPathAllAttributes), kPreviewList);
  host_->AddPreviewObject(preview_->Clone(kCloneGeometry, kObjectOnPathAllAttributes), kPreviewList);
  host_->RefreshCanvas(0);
}

void CDW_KoltObjectOnPathDialog::UpdatePreview() {
  ReadControls();
  DropPreview();
  preview_ = BuildResult();
  previewSettings_ = settings_;
  if (preview_ == nullptr) {
    // The old copies have already left the canvas's lists, so it needs a redraw even with nothing
    // new to show.
    if (host_ != nullptr) host_->RefreshCanvas(0);
    return;
  }
  ShowPreview();
}

bool CDW_KoltObjectOnPathDialog::Apply() {
  ReadControls();
  // Values may have changed since the last preview, and with previews off there may be none yet.
  if (preview_ == nullptr || !(settings_ == previewSettings_)) {
    DropPreview();
    preview_ = BuildResult();
    previewSettings_ = settings_;
  }
  // Up to here only the settings, the canvas and the preview have been touched, so a false result
  // leaves the page as it was.
  if (preview_ == nullptr || page_ == nullptr) return false;
  if (host_ != nullptr) host_->ClearPreviewObjects(true);
  // The selection may still point at the source objects, so it is emptied before any of them is
  // deleted.
  page_->GetSelection().Clear();
  // The snapshot step keeps the page: the deletions need no items of their own.
  if (objects_.size() > 1) {
    if (settings_.removePath != 0) page_->DeleteObject(objects_.front(), nullptr);
    if (settings_.removeSources != 0)
      for (std::size_t i = 1; i < objects_.size(); ++i) page_->DeleteObject(objects_[i], nullptr);
  }
  CDW_KoltObject* result = preview_;
  // Ownership passes to the page: with preview_ null, DropPreview can no longer delete the object
  // that is being added.
  preview_ = nullptr;
  page_->AddObject(result, 0, nullptr);
  page_->GetSelection().Add(result, false, false);
  // Some of these objects may just have been deleted, so the pointers are dropped.
  objects_.clear();
  if (host_ != nullptr) host_->RefreshCanvas(0);
  return true;
}

void CDW_KoltObjectOnPathDialog::Finish(std::int32_t code) {
  ToolDialogRefreshHost(host_);
  EndDialog(code);
}

bool CDW_KoltObjectOnPathDialog::OnCommand(std::uint32_t id, EventRef* /*event*/) {
  switch (id) {
    case FourCC("bPrv"):
      UpdatePreview();
      return true;
    case FourCC("cPrv"):
      previewOn_ = previewBox.IsChecked();
      if (previewOn_) UpdatePreview();
      return true;
    case FourCC("mRpt"):
      repeatBox.Show(repeatList.GetSelection() != 1);
      if (previewOn_) UpdatePreview();
      return true;
    case FourCC("cFol"):
    case FourCC("cRev"):
    case FourCC("cStr"):
    case FourCC("cWld"):
    case FourCC("cWrp"):
    case FourCC("mAln"):
    case FourCC("mCrp"):
      if (previewOn_) UpdatePreview();
      return true;
    case FourCC("ok  "):
      // Apply puts the result on the page before the step is committed, so that the step covers
      // the change.
      if (Apply()) {
        ToolDialogCommitStep(host_, undoAction_, CDW_UndoAction_Kolt::kModeSnapshot);
        Finish(kDialogResultOk);
        return true;
      }
      // Nothing could be placed along the path: OK still ends the dialog, with the page untouched.
      [[fallthrough]];
    case FourCC("not!"):
      DropPreview();
      // Nothing reached the page: the step goes without being replayed.
      delete undoAction_;
      undoAction_ = nullptr;
      Finish(kDialogResultCancel);
      return true;
    default:
      return false;
  }
}

bool CDW_KoltObjectOnPathDialog::OnFocusChange(ControlRef /*newControl*/, ControlRef previousControl) {
  if (previousControl == nullptr) return false;
  if (previousControl == repeatBox.GetControl()) {
    if (previewOn_)
      UpdatePreview();
    else
      ReadControls();
    return true;
  }
  // Leaving a length box takes in all the settings, with or without a preview, since either branch
  // runs ReadControls.
  for (CDW_ControlEditBoxMeasure* box : {&startBox, &spacingBox, &offsetBox}) {
    if (previousControl != box->GetControl()) continue;
    if (previewOn_)
      UpdatePreview();
    else
      ReadControls();
    return false;
  }
  return false;
}

void CDW_KoltObjectOnPathDialog::OnBoxStepped(CDW_ControlEditBox* box) {
  // A null box gives a null control, which OnFocusChange turns away at its first test.
  OnFocusChange(nullptr, box != nullptr ? box->GetControl() : nullptr);
}
