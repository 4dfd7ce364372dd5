// The custom mat size window of 'mSz5' and the stored sizes at the end of the mat size submenu.
#include <cmath>
#include <cstdio>
#include <string>

#include "designtools/ui/CDW_KoltToolDialogSupport.h"
#include "document/TDW_KoltDocument.h"
#include "framework/Alerts.h"
#include "framework/InstallerFiles.h"
#include "framework/InterfaceBundle.h"
#include "framework/TDW_AppSettings.h"
#include "workspace/commands/CDW_KoltCustomMatSizeDialog.h"
#include "workspace/commands/TDW_CustomMatSizeList.h"
#include "workspace/window/CDW_KoltWorkspaceUI.h"

namespace {

// Runs the modal window for a typed mat size and edits the stored sizes from it. OnInitDialog
// binds and fills the controls, OnCommand routes their commands, and OK goes through Validate,
// which leaves width_ and height_ in thousandths of an inch for Close to hand to the owner. A name
// that is already stored splits this path: Validate returns false and AnswerReplace finishes the
// work from the alert's callback. unit_ is the unit the two size boxes are shown in, and rows_
// maps list rows to indexes in the stored list.
constexpr std::uint32_t kCustomMatOk = FourCC("ok  ");
constexpr std::uint32_t kCustomMatCancel = FourCC("not!");
constexpr int kCustomMatColumnWidth = 400;
// The position of a name is its unit number: the pop-up's selection is taken as the unit
// unchanged, and kCustomMatRowFormats is indexed by it too, so both arrays and the kUnit constants
// must keep one order.
constexpr const char* kCustomMatUnitNames[] = {"inches", "cm", "mm"};
constexpr const char* kCustomMatRowFormats[] = {"%s (%.2f x %.2f inch)", "%s (%.2f x %.2f cm)",
                                                "%s (%.2f x %.2f mm)"};

// Length units of the pop-up per inch.
double CustomMatFactor(std::int32_t unit) {
  // An unknown unit counts as inches, so the factor is never zero and can be divided by.
  switch (unit) {
    case TDW_CustomMatSize::kUnitCm:
      return 2.54;
    case TDW_CustomMatSize::kUnitMm:
      return 25.4;
    default:
      return 1.0;
  }
}

// Thousandths of an inch of a value in the unit, the fraction cut off. A hair is added first so
// that an exact size typed in another unit (30.48 cm) is not cut to one thousandth less by the
// binary division. False for a value that is no finite number or does not fit.
bool CustomMatThousandths(double value, std::int32_t unit, std::int32_t& thousandths) {
  const double scaled = value / CustomMatFactor(unit) * 1000.0;
  // The bound of 2e9 lies inside the int32 range, so the cast below stays defined. On false the
  // output is left untouched.
  if (!std::isfinite(scaled) || scaled < -2e9 || scaled > 2e9) return false;
  // The hair takes the sign of the value because trunc cuts toward zero: 11999.9999999 becomes
  // 12000, while 12000.7 still becomes 12000.
  thousandths = static_cast<std::int32_t>(std::trunc(scaled + (scaled >= 0 ? 1e-6 : -1e-6)));
  return true;
}

// The pointer is the one Validate puts into the alert request, so the dialog has to outlive the
// question.
void CustomMatReplaceAnswered(std::int32_t answer, void* dialog) {
  static_cast<CDW_KoltCustomMatSizeDialog*>(dialog)->AnswerReplace(answer);
}

}  // namespace

CDW_KoltCustomMatSizeDialog::CDW_KoltCustomMatSizeDialog(CDW_KoltWorkspaceUI* owner) : owner_(owner) {}

bool CDW_KoltCustomMatSizeDialog::BindControls() {
  BindControl(FourCC("eMtw"), widthBox);
  BindControl(FourCC("eMth"), heightBox);
  BindControl(FourCC("eNam"), nameBox);
  BindControl(FourCC("cSav"), saveBox);
  BindControl(FourCC("mUni"), unitList);
  BindControl(FourCC("bRem"), removeButton);
  BindControl(FourCC("bRma"), removeAllButton);
  BindControl(FourCC("lvSz"), sizeList);
  // Binding again must not subscribe a second time, or one selection change would run the handler
  // twice.
  if (!selectionWatched_) {
    sizeList.SelectionChanged.Add(this, &CDW_KoltCustomMatSizeDialog::OnSizeSelected);
    selectionWatched_ = true;
  }
  return true;
}

bool CDW_KoltCustomMatSizeDialog::InitControls() {
  const TDW_MatSizeLimits& limits = GetInstallerMatSizeLimits();
  widthBox.SetInputFilter(CDW_ControlEditBox::kFilterDecimal);
  widthBox.SetRange(limits.minWidth / 1000.0, limits.maxWidth / 1000.0, 1);
  heightBox.SetInputFilter(CDW_ControlEditBox::kFilterDecimal);
  heightBox.SetRange(limits.minHeight / 1000.0, limits.maxHeight / 1000.0, 1);
  unitList.RemoveAll();
  for (const char* name : kCustomMatUnitNames) unitList.AddItem(name);
  unitList.EndUpdate();
  // The name counts only for a size that is to be saved, so the box stays disabled until the cSav
  // command finds the check box set.
  nameBox.Enable(false);
  saveBox.SetChecked(false, true);
  sizeList.RemoveAllColumns();
  _DW_LVCOLUMN column;
  column.flags = kListColumnTitle | kListColumnWidth;
  column.width = kCustomMatColumnWidth;
  column.title = CDW_String(kColumnText);
  sizeList.InsertColumn(0, column);
  return true;
}

bool CDW_KoltCustomMatSizeDialog::OnInitDialog() {
  BindControls();
  InitControls();
  FillList();
  // The settings' last mat unit uses the document's numbering (1 mm, 2 cm).
  const std::int32_t last = GetAppSettings().lastMatUnits;
  // Any other stored number falls back to inches. unit_ has to be set before the boxes are filled,
  // since the factor below is taken from it.
  unit_ = last == 1 ? TDW_CustomMatSize::kUnitMm : last == 2 ? TDW_CustomMatSize::kUnitCm : TDW_CustomMatSize::kUnitInch;
  unitList.SetSelection(unit_);
  const TDW_KoltDocument* document = owner_ != nullptr ? owner_->GetDocument() : nullptr;
  const double factor = CustomMatFactor(unit_);
  // Document sizes are thousandths of an inch: 12000 gives 12 in inches and 30.48 in cm. Without a
  // document the window starts at 12 by 12 inches.
  ShowValue(widthBox, document != nullptr ? document->matWidth / 1000.0 * factor : 12 * factor);
  ShowValue(heightBox, document != nullptr ? document->matHeight / 1000.0 * factor : 12 * factor);
  removeButton.Enable(false);
  return true;
}

void CDW_KoltCustomMatSizeDialog::ShowValue(CDW_ControlEditBox& box, double value) { box.SetDouble(value, 0, 2, true); }

// Rebuilds the rows and rows_ together. An entry that GetSizeIn refuses gets no row, so row
// numbers and list indexes can differ: if entry 1 of three is skipped, rows_ holds 0 and 2, and
// row 1 stands for entry 2.
void CDW_KoltCustomMatSizeDialog::FillList() {
  sizeList.BeginUpdate();
  sizeList.RemoveAllItems();
  rows_.clear();
  const TDW_CustomMatSizeList& list = GetCustomMatSizes();
  for (int i = 0; i < list.Count(); ++i) {
    const TDW_CustomMatSize* entry = list.At(i);
    double width = 0, height = 0;
    if (!entry->GetSizeIn(entry->unit, width, height)) continue;
    char text[128];
    // A long name is cut so that the row text fits the buffer with its terminator.
    std::snprintf(text, sizeof text, kCustomMatRowFormats[entry->unit], entry->name.GetText(), width, height);
    _DW_LVITEM item;
    item.mask = kListItemText | kListItemUserValue;
    item.row = static_cast<std::int32_t>(rows_.size());
    item.text = text;
    item.userValue = i;
    // Recorded only once the row exists, because rows_.size() is also the number of the next row.
    if (sizeList.AddItem(item) >= 0) rows_.push_back(i);
  }
  sizeList.EndUpdate();
}

void CDW_KoltCustomMatSizeDialog::OnSizeSelected(CDW_ControlListView* list) {
  (void)list;
  removeButton.Enable(sizeList.GetSelectedIndex() >= 0);
}

void CDW_KoltCustomMatSizeDialog::UnitChanged() {
  const std::int32_t next = unitList.GetSelection();
  // No selection, or choosing the same unit again, leaves the boxes as they are.
  if (next < TDW_CustomMatSize::kUnitInch || next > TDW_CustomMatSize::kUnitMm || next == unit_) return;
  // From inches to cm the ratio is 2.54, so 12 becomes 30.48; from cm to mm it is 10. A box
  // without a readable number is not rewritten.
  const double ratio = CustomMatFactor(next) / CustomMatFactor(unit_);
  for (CDW_ControlEditBox* box : {&widthBox, &heightBox}) {
    double value = 0;
    if (ToolDialogReadNumber(*box, value)) ShowValue(*box, value * ratio);
  }
  unit_ = next;
}

bool CDW_KoltCustomMatSizeDialog::OnCommand(std::uint32_t id, EventRef* event) {
  (void)event;
  switch (id) {
    case FourCC("mUni"):
      UnitChanged();
      return true;
    case FourCC("cSav"):
      nameBox.Enable(saveBox.IsChecked());
      return true;
    case FourCC("lvSz"):
      OnSizeSelected(&sizeList);
      return true;
    case FourCC("bRem"): {
      const int row = sizeList.GetSelectedIndex();
      if (row >= 0 && row < static_cast<int>(rows_.size())) {
        TDW_CustomMatSizeList& list = GetCustomMatSizes();
        list.Remove(list.At(rows_[static_cast<std::size_t>(row)]));
        // The removal takes effect at once and Cancel does not undo it; the flag makes Close
        // rebuild the menu for either answer.
        listChanged_ = true;
      }
      // The indexes in rows_ no longer match the shortened list, so they are rebuilt before
      // another command can use them.
      FillList();
      removeButton.Enable(false);
      return true;
    }
    case FourCC("bRma"):
      GetCustomMatSizes().Clear();
      listChanged_ = true;
      FillList();
      removeButton.Enable(false);
      return true;
    case kCustomMatCancel:
      Close(kCustomMatCancel);
      return true;
    case kCustomMatOk:
      if (Validate()) Close(kCustomMatOk);
      return true;
    default:
      return false;
  }
}

// Returns true only if the window may close now. A failed check shows its alert and keeps the
// dialog open; the range in the alert is converted to the selected unit, so a limit of 24000 reads
// 60.96 in cm.
bool CDW_KoltCustomMatSizeDialog::Validate() {
  const TDW_MatSizeLimits& limits = GetInstallerMatSizeLimits();
  const double factor = CustomMatFactor(unit_);
  const WindowRef parent = owner_ != nullptr ? owner_->GetWindow() : nullptr;
  double typedWidth = 0, typedHeight = 0;
  std::int32_t width = 0, height = 0;
  const bool widthRead = ToolDialogReadNumber(widthBox, typedWidth) && CustomMatThousandths(typedWidth, unit_, width);
  if (!widthRead || width < limits.minWidth || width > limits.maxWidth) {
    ErrorAlertById(parent, kAlertTitleText, kOutOfRangeText, limits.minWidth / 1000.0 * factor,
                   limits.maxWidth / 1000.0 * factor);
    return false;
  }
  const bool heightRead =
      ToolDialogReadNumber(heightBox, typedHeight) && CustomMatThousandths(typedHeight, unit_, height);
  if (!heightRead || height < limits.minHeight || height > limits.maxHeight) {
    ErrorAlertById(parent, kAlertTitleText, kOutOfRangeText, limits.minHeight / 1000.0 * factor,
                   limits.maxHeight / 1000.0 * factor);
    return false;
  }
  // Set only after both sizes have passed, and before the name question, because AnswerReplace and
  // Close read them later.
  width_ = width;
  height_ = height;
  if (!saveBox.IsChecked()) return true;
  nameBox.GetText(name_);
  if (name_.IsEmpty()) {
    ErrorAlertById(parent, kAlertTitleText, kNoNameText);
    return false;
  }
  TDW_CustomMatSizeList& list = GetCustomMatSizes();
  if (list.FindByName(name_.GetText()) != nullptr) {
    // The answer arrives in AnswerReplace; the dialog stays open until then.
    MessageBoxById(new CDW_AlertRequest(GetWindow(), kReplaceAlertFlags, CustomMatReplaceAnswered, this),
                   kAlertTitleText, kReplaceText, name_.GetText());
    return false;
  }
  auto* entry = new TDW_CustomMatSize;
  entry->unit = unit_;
  entry->width = width_;
  entry->height = height_;
  entry->name = name_;
  // The list keeps the pointer; nothing here deletes the entry.
  list.Append(entry);
  if (owner_ != nullptr) owner_->RebuildCustomMatMenu();
  return true;
}

// An answer other than OK leaves the dialog open. The entry is looked up again by name instead of
// being held across the question, and if it is gone the typed size is still used for the mat.
void CDW_KoltCustomMatSizeDialog::AnswerReplace(std::int32_t answer) {
  if (answer != static_cast<std::int32_t>(kCustomMatOk)) return;
  TDW_CustomMatSize* entry = GetCustomMatSizes().FindByName(name_.GetText());
  if (entry != nullptr) {
    entry->unit = unit_;
    entry->width = width_;
    entry->height = height_;
  }
  if (owner_ != nullptr) owner_->RebuildCustomMatMenu();
  Close(kCustomMatOk);
}

// The owner is told before the dialog ends. Only OK passes the size on, so a cancelled window
// cannot hand over values left by an earlier Validate.
void CDW_KoltCustomMatSizeDialog::Close(std::int32_t code) {
  if (owner_ != nullptr) {
    if (code == static_cast<std::int32_t>(kCustomMatOk)) owner_->SelectCustomMat(width_, height_);
    if (listChanged_) owner_->RebuildCustomMatMenu();
  }
  EndDialog(code);
}

// ---- the main window's side ----

void CDW_KoltWorkspaceUI::ShowCustomMatSize() {
  CDW_KoltCustomMatSizeDialog dialog(this);
  RunDialogModal(dialog, CDW_KoltCustomMatSizeDialog::kNibName, CDW_KoltCustomMatSizeDialog::kDialogId, GetWindow());
}
