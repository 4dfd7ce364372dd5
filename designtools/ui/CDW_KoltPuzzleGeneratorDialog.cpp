/*
 * Drives a jigsaw dialog in which settings_ stands between the boxes and the generated shape.
 * WriteControls fills settings_ from the document's mat and the boxes from settings_;
 * UpdatePreview goes the other way through ValidateControls, and RebuildPreview turns settings_
 * into previewShape_. Lengths are inches in settings_ and are multiplied by unitFactor_ for
 * display. The dialog owns previewShape_ until Apply hands it to the page, and the preview is
 * emptied before a shape it shows is deleted or handed over.
 */
#include "designtools/ui/CDW_KoltPuzzleGeneratorDialog.h"

#include <algorithm>
#include <cmath>

#include "designtools/ui/CDW_KoltDesignToolsUIHost.h"
#include "designtools/ui/CDW_KoltToolDialogSupport.h"
#include "document/CDW_KoltObjectShape.h"
#include "document/TDW_KoltDocument.h"
#include "document/TDW_KoltPage.h"
#include "document/TDW_ObjectSelection.h"
#include "document/undo/CDW_UndoAction_Kolt.h"
#include "framework/InterfaceBundle.h"

namespace {

// A count from a whole mat size, within what the generator draws.
std::int32_t PuzzleCellsOf(double inches) {
  // NaN and infinity give one cell, as does a size under 1. Otherwise the fraction is dropped, so
  // 11.5 in gives 11 unless kMaxCells is lower. The cap is applied while the value is still a
  // double, so a huge size cannot overflow the conversion.
  if (!std::isfinite(inches) || inches < 1) return 1;
  return static_cast<std::int32_t>(std::min<double>(std::trunc(inches), TDW_PuzzleBuilder::kMaxCells));
}

}  // namespace

CDW_KoltPuzzleGeneratorDialog::CDW_KoltPuzzleGeneratorDialog(CDW_KoltDesignToolsUIHost* host) : host_(host) {}

CDW_KoltPuzzleGeneratorDialog::~CDW_KoltPuzzleGeneratorDialog() {
  // The body runs before the members are destroyed, so the preview can still be emptied here.
  // After a successful Apply previewShape_ is null and the page's shape is left alone.
  preview.Clear();
  if (previewShape_ != nullptr) previewShape_->DeleteSelf();
}

std::int32_t CDW_KoltPuzzleGeneratorDialog::Run(WindowRef parent) {
  return DoModal(GetMainNibRef(), kNibName, parent, kDialogId);
}

bool CDW_KoltPuzzleGeneratorDialog::BindControls() {
  BindControl(FourCC("uPrv"), preview);
  BindControl(FourCC("ePzw"), widthBox);
  BindControl(FourCC("ePzh"), heightBox);
  BindControl(FourCC("ePzr"), radiusBox);
  BindControl(FourCC("eCol"), columnsBox);
  BindControl(FourCC("eRow"), rowsBox);
  BindControl(FourCC("eVar"), variationBox);
  BindControl(FourCC("bUpd"), updateButton);
  BindControl(FourCC("ok  "), okButton);
  BindControl(FourCC("not!"), cancelButton);
  return true;
}

bool CDW_KoltPuzzleGeneratorDialog::InitControls() {
  const struct {
    CDW_ControlEditBox* box;
    std::uint32_t filter;
    double minimum, maximum, step;
  } boxes[] = {{&widthBox, CDW_ControlEditBox::kFilterDecimal, 0.1, 99999, 1},
               {&heightBox, CDW_ControlEditBox::kFilterDecimal, 0.1, 99999, 1},
               {&radiusBox, CDW_ControlEditBox::kFilterDecimal, 0, 10, 0.5},
               {&columnsBox, CDW_ControlEditBox::kFilterDigits, 1, TDW_PuzzleBuilder::kMaxCells, 1},
               {&rowsBox, CDW_ControlEditBox::kFilterDigits, 1, TDW_PuzzleBuilder::kMaxCells, 1},
               {&variationBox, CDW_ControlEditBox::kFilterDecimal, 0, 100, 0.5}};
  // The limits in each row go to the arrows; typed values are judged later by ValidateControls. An
  // arrow step ends in OnEditBoxChanged, which makes no new pattern.
  for (const auto& b : boxes) {
    b.box->SetInputFilter(b.filter);
    b.box->InstallKeyFilter(this, 0xFFFF);
    b.box->AttachArrows(b.minimum, b.maximum, b.step);
    b.box->Stepped.Add(this, &CDW_KoltPuzzleGeneratorDialog::OnEditBoxChanged);
  }
  return true;
}

bool CDW_KoltPuzzleGeneratorDialog::OnInitDialog() {
  // The order matters: InitControls works on bound boxes, and WriteControls ends in
  // RebuildPreview, which needs the preview control bound.
  BindControls();
  InitControls();
  WriteControls();
  ToolDialogStartLayout(*this, layout_, initialBounds_);
  layout_.AddControl(&preview, false, false, true, true);
  layout_.AddControl(&okButton, true, true, false, false);
  layout_.AddControl(&cancelButton, true, true, false, false);
  layout_.AddControl(&updateButton, false, true, false, false);
  return true;
}

bool CDW_KoltPuzzleGeneratorDialog::OnSize(int width, int height) {
  ToolDialogGrowLayout(layout_, initialBounds_, width, height);
  return false;
}

void CDW_KoltPuzzleGeneratorDialog::WriteControls() {
  TDW_KoltDocument* document = host_ != nullptr ? host_->GetDocument() : nullptr;
  std::int32_t unit = CDW_ControlEditBoxMeasure::kUnitInch;
  if (!ToolDialogUnitOf(document != nullptr ? document->units : 0, unit, unitFactor_)) unitFactor_ = 1.0;
  if (document != nullptr) {
    double width = 0, height = 0;
    document->GetMatSizeOriented(width, height);
    // The counts below are taken from settings_ after these setters have run, not from the local
    // width and height, so they match the size that is stored.
    settings_.SetWidth(width);
    settings_.SetHeight(height);
    // One-inch pieces: the columns follow the mat's width and the rows its height.
    settings_.SetColumns(PuzzleCellsOf(settings_.width));
    settings_.SetRows(PuzzleCellsOf(settings_.height));
  }
  for (CDW_ControlEditBoxMeasure* box : {&widthBox, &heightBox, &radiusBox}) box->SetUnit(unit, true);
  widthBox.SetDouble(settings_.width * unitFactor_, 0, 2, true);
  heightBox.SetDouble(settings_.height * unitFactor_, 0, 2, true);
  radiusBox.SetDouble(settings_.cornerRadius * unitFactor_, 0, 2, true);
  columnsBox.SetInt(settings_.columns, true);
  rowsBox.SetInt(settings_.rows, true);
  variationBox.SetDouble(settings_.variation, 0, 1, true);
  RebuildPreview();
}

bool CDW_KoltPuzzleGeneratorDialog::ValidateControls() {
  // The boxes are read into a copy, so a refusal halfway, say at the rows, leaves settings_ as it
  // was.
  TDW_PuzzleSettings read = settings_;
  double value = 0;
  if (ToolDialogReadInches(widthBox, unitFactor_, value) && !read.SetWidth(value)) return false;
  if (ToolDialogReadInches(heightBox, unitFactor_, value) && !read.SetHeight(value)) return false;
  if (ToolDialogReadInches(radiusBox, unitFactor_, value) && !read.SetCornerRadius(value)) return false;
  for (auto [box, setter] : {std::pair{&columnsBox, &TDW_PuzzleSettings::SetColumns},
                             std::pair{&rowsBox, &TDW_PuzzleSettings::SetRows}}) {
    if (!ToolDialogReadNumber(*box, value)) continue;
    // An entry of 2.5 fails because its floor is 2. The kMaxCells test stands before the cast, so
    // a value too large for int32 is never converted.
    if (value != std::floor(value) || value > TDW_PuzzleBuilder::kMaxCells || !(read.*setter)(std::int32_t(value)))
      return false;
  }
  if (ToolDialogReadNumber(variationBox, value) && !read.SetVariation(value)) return false;
  settings_ = read;
  return true;
}

void CDW_KoltPuzzleGeneratorDialog::RebuildPreview() {
  preview.Clear();
  previewList_.clear();
  if (previewShape_ != nullptr) previewShape_->DeleteSelf();
  TDW_PuzzleBuilder builder;
  previewShape_ = builder.Generate(settings_);
  previewList_.push_back(previewShape_);
  preview.SetObjects(previewList_);
}

void CDW_KoltPuzzleGeneratorDialog::UpdatePreview() {
  if (ValidateControls()) RebuildPreview();
}

bool CDW_KoltPuzzleGeneratorDialog::Apply() {
  TDW_KoltPage* page = host_ != nullptr ? host_->GetCurrentPage() : nullptr;
  if (page == nullptr) return false;
  // Exactly the pattern the preview shows: values typed since the last Update are not read.
  if (previewShape_ == nullptr) RebuildPreview();
  CDW_UndoAction_Kolt* step = ToolDialogOpenStep(host_, page, kStepText, 0);
  preview.Clear();
  previewList_.clear();
  // previewShape_ gives up the shape before AddObject, so neither the destructor nor
  // RebuildPreview can delete a shape the page holds. If the page refuses it, shape and step are
  // both deleted here, and the next OK generates a new pattern because previewShape_ is null.
  CDW_KoltObjectShape* shape = previewShape_;
  previewShape_ = nullptr;
  if (!page->AddObject(shape, 0, step)) {
    shape->DeleteSelf();
    delete step;
    return false;
  }
  TDW_ObjectSelection& selection = page->GetSelection();
  selection.Clear();
  selection.Add(shape, false, false);
  ToolDialogCommitStep(host_, step, 0);
  ToolDialogRefreshHost(host_);
  return true;
}

void CDW_KoltPuzzleGeneratorDialog::EndWithResult(std::int32_t code) { EndDialog(code); }

void CDW_KoltPuzzleGeneratorDialog::OnEditBoxChanged(CDW_ControlEditBox* box) {
  // An arrow step is handled as if the focus had just left the box, so both share one reformatting
  // path.
  if (box != nullptr) OnFocusChange(nullptr, box->GetControl());
}

bool CDW_KoltPuzzleGeneratorDialog::OnCommand(std::uint32_t id, EventRef* /*event*/) {
  switch (id) {
    case FourCC("bUpd"):
      UpdatePreview();
      return true;
    case FourCC("not!"):
      if (CanCancel()) EndWithResult(kDialogResultCancel);
      return true;
    case FourCC("ok  "):
      if (Apply()) EndWithResult(kDialogResultOk);
      return true;
    default:
      return false;
  }
}

bool CDW_KoltPuzzleGeneratorDialog::OnFocusChange(ControlRef /*newControl*/, ControlRef previousControl) {
  if (previousControl == nullptr) return false;
  CDW_ControlEditBoxMeasure* box = previousControl == widthBox.GetControl()    ? &widthBox
                                   : previousControl == heightBox.GetControl() ? &heightBox
                                                                               : nullptr;
  if (box == nullptr) return false;
  // A reformat only: nothing is stored and no pattern is made.
  double value = 0;
  if (ToolDialogReadNumber(*box, value)) box->SetDouble(value, 0, 3, true);
  return true;
}
