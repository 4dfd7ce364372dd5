/*
 * Builds a shadow shape from the selection, previews it as a host overlay and on OK inserts it
 * into the page as one undo step. LoadControls collects the source objects and starting values;
 * after that the change handlers update the settings and call ShowPreview, which builds a new
 * shape through BuildShadow. Commit reads the boxes once more and either takes over the previewed
 * shape or builds a final one. result_ points to the current shape, and resultOwned_ tells who
 * must delete it: false while the overlays hold it, true between the takeover in Commit and its
 * insertion into the page.
 */
#include "designtools/ui/CDW_KoltShadowLayerDialog.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "designtools/ui/CDW_KoltDesignToolsUIHost.h"
#include "designtools/ui/CDW_KoltToolDialogSupport.h"
#include "document/CDW_KoltObject.h"
#include "document/CDW_KoltObjectRoot.h"
#include "document/ChangeCounter.h"
#include "document/TDW_KoltDocument.h"
#include "document/TDW_KoltPage.h"
#include "document/TDW_ObjectSelection.h"
#include "document/undo/CDW_UndoActionItem_Kolt_Items.h"
#include "document/undo/CDW_UndoAction_Kolt.h"
#include "framework/Alerts.h"
#include "framework/ControlCreation.h"
#include "framework/InterfaceBundle.h"
#include "framework/TDW_AppSettings.h"
#include "shapes/TDW_KoltSimplifyPreview.h"

namespace {

constexpr double kShadowDialogUnitsPerInch = 96.0;
// In slider steps of 1/96 inch, so the full travel of 288 is 3 inches.
constexpr int kShadowDialogSliderMaximum = 288;
// Starting sizes in inches, set when the inside box is switched on or off; the outside one also
// replaces an unusable stored default.
constexpr double kShadowDialogInsideSize = 0.05;
constexpr double kShadowDialogOutsideSize = 0.1;
constexpr double kShadowDialogSimplifyTolerance = 0.2;
constexpr std::uint32_t kShadowDialogCutGrey = 0xFF888888u;

bool ShadowDialogReadCount(CDW_ControlEditBox& box, std::int32_t& count) {
  double value = 0;
  // A fraction such as 2.5 fails the floor test, and the range is checked before the cast. On
  // false the caller's count is untouched.
  if (!ToolDialogReadNumber(box, value) || value != std::floor(value) || value < 1 ||
      value > TDW_ShadowLayerSettings::kMaxCount)
    return false;
  count = static_cast<std::int32_t>(value);
  return true;
}

// The size box in inches: a finite length within the reach, a typed unit converted.
bool ShadowDialogReadSize(CDW_ControlEditBoxMeasure& box, double factor, double& size) {
  double inches = 0;
  if (!ToolDialogReadInches(box, factor, inches) || inches < 0 || inches > TDW_ShadowLayerSettings::kMaxReach)
    return false;
  size = inches;
  return true;
}

// Document colours and the button's share one layout, red in the lowest byte.
std::uint32_t ShadowDialogButtonColour(const CDW_ControlColorButton& button) {
  // The top byte is forced full, so a red of 0x000000FF becomes 0xFF0000FF and comparisons with
  // colours read earlier from the buttons do not depend on that byte.
  return 0xFF000000u | button.GetColor();
}

void ShadowDialogShowColour(CDW_ControlColorButton& button, std::uint32_t colour) { button.SetColor(colour, true); }

}  // namespace

CDW_KoltShadowLayerDialog::CDW_KoltShadowLayerDialog(CDW_KoltDesignToolsUIHost* host, TDW_KoltPage* page)
    : host_(host), page_(page) {
  ResetChangeCounter();
  undoAction_ = ToolDialogOpenStep(host_, page_, kStepText, 0);
  if (page_ != nullptr) page_->RenumberObjects();
}

CDW_KoltShadowLayerDialog::~CDW_KoltShadowLayerDialog() {
  delete undoAction_;
  // A shape still in the overlays or already on the page is not the dialog's to delete; only one
  // that Commit took over but could not place is deleted here.
  if (resultOwned_ && result_ != nullptr) result_->DeleteSelf();
}

std::int32_t CDW_KoltShadowLayerDialog::Run(WindowRef parent) {
  return DoModal(GetMainNibRef(), kNibName, parent, kDialogId);
}

bool CDW_KoltShadowLayerDialog::BindControls() {
  BindControl(FourCC("slSz"), sizeSlider);
  BindControl(FourCC("eSiz"), sizeBox);
  BindControl(FourCC("cBlk"), blackoutBox);
  BindControl(FourCC("cIns"), insideBox);
  BindControl(FourCC("cPnc"), printCutBox);
  BindControl(FourCC("mTyp"), typeList);
  BindControl(FourCC("sMit"), mitreLabel);
  BindControl(FourCC("eMit"), mitreBox);
  BindControl(FourCC("cOut"), outlineBox);
  BindControl(FourCC("eCnt"), countBox);
  BindControl(FourCC("eGap"), gapBox);
  BindControl(FourCC("bCo1"), firstColorButton);
  BindControl(FourCC("bCo2"), secondColorButton);
  return true;
}

// Minimum and maximum bound the arrows only; typed text is checked or clamped by the handlers and
// Commit. Arrow steps and loss of focus both end in OnEditChanged.
void CDW_KoltShadowLayerDialog::SetUpBox(CDW_ControlEditBox& box, std::uint32_t filter, double minimum,
                                         double maximum, double step) {
  box.SetInputFilter(filter);
  box.InstallKeyFilter(this, 0xFFFF);
  box.AttachArrows(minimum, maximum, step);
  box.Stepped.Add(this, &CDW_KoltShadowLayerDialog::OnEditChanged);
}

bool CDW_KoltShadowLayerDialog::InitControls() {
  // The units are read here directly because SetUnits runs later, from LoadControls. Without a
  // page or document they count as inches.
  const std::int32_t units = page_ != nullptr && page_->GetDocument() != nullptr ? page_->GetDocument()->units : 0;
  sizeSlider.SetRange(0, units >= 0 && units <= 2 ? kShadowDialogSliderMaximum : 20, false);
  // Limits and steps are in the displayed unit: 200 by 5 for millimetres, 20 by 0.2 for
  // centimetres, otherwise 10 by 0.1.
  double sizeMaximum = 10, sizeStep = 0.1;
  if (units == 1) {
    sizeMaximum = 200;
    sizeStep = 5;
  } else if (units == 2) {
    sizeMaximum = 20;
    sizeStep = 0.2;
  }
  SetUpBox(sizeBox, CDW_ControlEditBox::kFilterDecimal, 0.001, sizeMaximum, sizeStep);
  SetUpBox(mitreBox, CDW_ControlEditBox::kFilterDecimal, 0, 10, 1);
  SetUpBox(countBox, CDW_ControlEditBox::kFilterDigits, 1, 10, 1);
  SetUpBox(gapBox, CDW_ControlEditBox::kFilterDecimal, TDW_ShadowLayerSettings::kMinGap,
           TDW_ShadowLayerSettings::kMaxGap, 0.1);
  typeList.RemoveAll();
  for (int text : kCornerTexts) typeList.AddItemById(text);
  typeList.EndUpdate();
  return true;
}

bool CDW_KoltShadowLayerDialog::OnInitDialog() {
  BindControls();
  InitControls();
  LoadControls();
  return true;
}

void CDW_KoltShadowLayerDialog::SetUnits(std::int32_t unitKind) {
  // An unknown kind leaves the box on inches.
  std::int32_t unit = CDW_ControlEditBoxMeasure::kUnitInch;
  ToolDialogUnitOf(unitKind, unit, unitFactor_);
  sizeBox.SetUnit(unit, false);
}

void CDW_KoltShadowLayerDialog::ShowSize() {
  // The cast drops the fraction: 0.1 inch is 9.6 steps and puts the slider at 9. settings_.size
  // keeps the exact 0.1, which is also what the box is given.
  sizeSlider.SetValue(static_cast<int>(settings_.size * kShadowDialogUnitsPerInch), true);
  sizeBox.SetDouble(settings_.size * unitFactor_, 0, 3, true);
}

void CDW_KoltShadowLayerDialog::EnableLayerControls() {
  // Gap and second colour have a meaning only from the second layer on.
  gapBox.Enable(settings_.count > 1);
  secondColorButton.Enable(settings_.count > 1);
}

void CDW_KoltShadowLayerDialog::LoadControls() {
  TDW_KoltDocument* document = page_ != nullptr ? page_->GetDocument() : nullptr;
  // The units come first because ShowSize below multiplies by the factor set here.
  SetUnits(document != nullptr ? document->units : 0);
  if (page_ != nullptr)
    sources_.AddObjects(page_->GetSelection().objects,
                        CDW_KoltObjectUtilsBase::kSkipInvisible | CDW_KoltObjectUtilsBase::kSkipLocked);

  const double stored = GetAppSettings().defaultShadowSize;
  // A stored default that is not finite, is negative or lies beyond the reach is replaced by 0.1
  // inch.
  settings_.size = std::isfinite(stored) && stored >= 0 && stored <= TDW_ShadowLayerSettings::kMaxReach
                       ? stored
                       : kShadowDialogOutsideSize;
  ShowSize();

  typeList.SetSelection(settings_.cornerType);
  mitreLabel.Show(settings_.cornerType == TDW_ShadowLayerSettings::kCornerMitre);
  mitreBox.Show(settings_.cornerType == TDW_ShadowLayerSettings::kCornerMitre);
  mitreBox.SetDouble(settings_.mitreLimit, 0, 2, true);
  countBox.SetInt(settings_.count, true);
  gapBox.SetDouble(settings_.gap, 0, 1, true);

  // The selection's common fill colour, black when there is none.
  int answer = 1;
  std::uint32_t common = 0;
  if (page_ != nullptr) {
    for (CDW_KoltObject* object : page_->GetSelection().objects) {
      std::uint32_t colour = 0;
      object->GetFillColor(colour);
      if (answer == 1) {
        common = colour;
        answer = 0;
      } else if ((colour & 0xFFFFFFu) != (common & 0xFFFFFFu)) {
        answer = 2;
        break;
      }
    }
  }
  ShadowLayerStartColors(answer, common, settings_.firstColor, settings_.secondColor);
  ShadowDialogShowColour(firstColorButton, settings_.firstColor);
  ShadowDialogShowColour(secondColorButton, settings_.secondColor);
  EnableLayerControls();
  // This comes last because the build uses all the settings filled in above.
  ShowPreview();
}

CDW_KoltObject* CDW_KoltShadowLayerDialog::BuildShadow(bool final) {
  // The old pointer is dropped without a delete because a previewed shape belongs to the overlays.
  // If the build then fails, result_ stays null, which makes Commit build again.
  result_ = nullptr;
  resultOwned_ = false;
  // The check boxes are read at each build, so their handlers need not store them first.
  settings_.outlineOnly = outlineBox.IsChecked();
  settings_.blackout = blackoutBox.IsChecked();
  settings_.inside = insideBox.IsChecked();
  return BuildShadowLayer(sources_, settings_, final);
}

void CDW_KoltShadowLayerDialog::ShowPreview() {
  CDW_KoltObject* built = BuildShadow(false);
  // A failed build leaves the former overlay on the canvas.
  if (built == nullptr) return;
  ++previewCount_;
  if (host_ == nullptr) {
    // Without a host nobody would take the shape over, so it is deleted at once and result_ stays
    // null.
    built->DeleteSelf();
    return;
  }
  // The former shape is deleted only now that its replacement exists.
  host_->ClearPreviewObjects(true);
  host_->AddPreviewObject(built, settings_.inside ? 0 : 1);
  // The overlays hold the shape; resultOwned_ stays false, and the pointer is kept so that Commit
  // can reuse it.
  result_ = built;
  host_->RefreshCanvas(0);
}

void CDW_KoltShadowLayerDialog::RefuseValue() { ErrorAlertById(GetWindow(), kValueAlertTitle, kValueRefusedText); }

bool CDW_KoltShadowLayerDialog::Commit() {
  // The boxes are read into locals, so a refused value leaves the settings as they were. Reading
  // again also picks up text that the edit handlers have not yet taken.
  double size = settings_.size, mitre = settings_.mitreLimit, gap = settings_.gap;
  std::int32_t count = settings_.count;
  if (!ShadowDialogReadSize(sizeBox, unitFactor_, size) || !ToolDialogReadNumber(mitreBox, mitre) ||
      !ShadowDialogReadCount(countBox, count)) {
    RefuseValue();
    return false;
  }
  // An unreadable gap does not block OK: the former one is kept, and a readable one is brought
  // into range.
  if (ToolDialogReadNumber(gapBox, gap))
    gap = std::clamp(gap, TDW_ShadowLayerSettings::kMinGap, TDW_ShadowLayerSettings::kMaxGap);
  else
    gap = settings_.gap;
  const std::uint32_t first = ShadowDialogButtonColour(firstColorButton);
  // With a single layer the second button is ignored, so its colour cannot force a rebuild.
  const std::uint32_t second = count > 1 ? ShadowDialogButtonColour(secondColorButton) : settings_.secondColor;
  const bool sizeChanged = size != settings_.size;
  // Corner type and check boxes are not compared, because their handlers have already rebuilt the
  // preview with them.
  const bool changed = sizeChanged || mitre != settings_.mitreLimit || count != settings_.count ||
                       gap != settings_.gap || first != settings_.firstColor || second != settings_.secondColor;
  settings_.size = size;
  settings_.mitreLimit = mitre;
  settings_.count = count;
  settings_.gap = gap;
  settings_.firstColor = first;
  settings_.secondColor = second;

  CDW_KoltObject* placed = nullptr;
  if (changed || result_ == nullptr) {
    // The previewed shape goes with the overlays; the final build is the dialog's.
    if (host_ != nullptr) host_->ClearPreviewObjects(true);
    placed = BuildShadow(true);
    // The dialog stays open, with result_ null to match the emptied overlays.
    if (placed == nullptr) return false;
  } else {
    placed = result_;
    // False empties the overlays without deleting the shape, which is used from here on.
    if (host_ != nullptr) host_->ClearPreviewObjects(false);
    TDW_KoltSimplifyPreview simplified;
    // The preview was built with final false, so the reused shape is simplified here before it
    // goes to the page.
    simplified.Build({placed}, kShadowDialogSimplifyTolerance, true, nullptr);
  }
  result_ = placed;
  // From here until the page accepts the shape the dialog answers for it: on the early returns
  // below the destructor can still delete it.
  resultOwned_ = true;
  if (page_ == nullptr) return false;

  TDW_ObjectSelection& selection = page_->GetSelection();
  // In print and cut mode the selected objects become the printed part and the shadow the cut
  // line, with no fill and a grey stroke. The former types must be recorded before the loop
  // overwrites them.
  if (printCutBox.IsChecked()) {
    // The selection's former cut/draw types go into the same step.
    selection.RecordAppearanceUndo(undoAction_);
    for (CDW_KoltObject* object : selection.objects) object->SetCutDrawType(kCutDrawPrintCutPrint);
    placed->SetCutDrawType(kCutDrawPrintCutCut);
    placed->SetFillType(kFillNone);
    placed->SetStrokeType(kStrokeColor);
    placed->SetStrokeColor(kShadowDialogCutGrey);
  }
  placed->SetName(CDW_String("Shadow Layer"));

  bool inserted = false;
  if (settings_.inside) {
    inserted = page_->AddObject(placed, 0, nullptr);
  } else {
    CDW_KoltObject* reference = selection.GetBackmostObject();
    // With no backmost object the root stands in, and the shape is then added to the page as in
    // the inside case instead of behind an object.
    if (reference == nullptr) reference = page_->GetRoot();
    placed->SetPageRecursive(page_);
    inserted = reference == page_->GetRoot() ? page_->AddObject(placed, 0, nullptr)
                                             : page_->InsertObjectBehind(placed, reference, 0);
  }
  if (!inserted) return false;
  // The page holds the shape now. Without this reset the destructor would delete an object that is
  // still in the document.
  resultOwned_ = false;
  result_ = nullptr;
  if (undoAction_ != nullptr) {
    // The item is added only after a successful insertion, and behind any appearance items
    // recorded above.
    undoAction_->AddItem(new CDW_UndoActionItem_Kolt_AddLayer(page_, placed));
  }
  ToolDialogCommitStep(host_, undoAction_, 0);
  ToolDialogRefreshHost(host_);
  // The dialog ends last, after the step is committed and the host refreshed.
  EndDialog(kDialogResultOk);
  return true;
}

void CDW_KoltShadowLayerDialog::Cancel() {
  // This deletes the previewed shape, so the pointer to it must be dropped right after.
  if (host_ != nullptr) host_->ClearPreviewObjects(true);
  result_ = nullptr;
  resultOwned_ = false;
  // Nothing of the document changed: the step goes without being replayed.
  delete undoAction_;
  // Cleared so that the destructor does not delete the step a second time.
  undoAction_ = nullptr;
  ToolDialogRefreshHost(host_);
  EndDialog(kDialogResultCancel);
}

bool CDW_KoltShadowLayerDialog::OnCommand(std::uint32_t id, EventRef* /*event*/) {
  switch (id) {
    case FourCC("bCo1"):
      FirstColorChanged();
      return true;
    case FourCC("bCo2"):
      SecondColorChanged();
      return true;
    case FourCC("cBlk"):
      BlackoutChanged();
      return true;
    case FourCC("cIns"):
      InsideChanged();
      return true;
    case FourCC("cOut"):
      OutlineChanged();
      return true;
    case FourCC("mTyp"):
      TypeChanged();
      return true;
    case FourCC("slSz"):
      SizeSliderMoved();
      return true;
    case FourCC("ok  "):
      // A false result means the dialog is still open; the command has been handled all the same.
      Commit();
      return true;
    case FourCC("not!"):
      Cancel();
      return true;
    default:
      return false;
  }
}

bool CDW_KoltShadowLayerDialog::OnFocusChange(ControlRef /*newControl*/, ControlRef previousControl) {
  if (previousControl == nullptr) return false;
  // The cast gives the list one element type, as the size box is of a derived class.
  for (CDW_ControlEditBox* box : {static_cast<CDW_ControlEditBox*>(&sizeBox), &mitreBox, &countBox, &gapBox})
    if (box->GetControl() == previousControl) return OnEditChanged(box);
  return false;
}

bool CDW_KoltShadowLayerDialog::OnEditChanged(CDW_ControlEditBox* box) {
  if (box == &sizeBox) SizeEdited();
  else if (box == &mitreBox) MitreEdited();
  else if (box == &countBox) CountEdited();
  else if (box == &gapBox) GapEdited();
  else return false;
  return true;
}

void CDW_KoltShadowLayerDialog::SizeSliderMoved() {
  // Position 48 gives 0.5 inch.
  const double size = sizeSlider.GetValue() / kShadowDialogUnitsPerInch;
  sizeBox.SetDouble(size * unitFactor_, 0, 3, true);
  // Repeated events at one position skip the rebuild. The exact comparison works because the same
  // position yields the same double.
  if (size == settings_.size) return;
  settings_.size = size;
  ShowPreview();
}

void CDW_KoltShadowLayerDialog::SizeEdited() {
  double size = 0;
  if (!ShadowDialogReadSize(sizeBox, unitFactor_, size)) return;
  // Compared before the setting is overwritten. ShowSize runs even without a change, to bring the
  // text into its standard form and move the slider.
  const bool changed = size != settings_.size;
  settings_.size = size;
  ShowSize();
  if (changed) ShowPreview();
}

void CDW_KoltShadowLayerDialog::MitreEdited() {
  double mitre = 0;
  // Unreadable text is passed over silently here; Commit is where it is reported.
  if (!ToolDialogReadNumber(mitreBox, mitre) || mitre == settings_.mitreLimit) return;
  settings_.mitreLimit = mitre;
  ShowPreview();
}

void CDW_KoltShadowLayerDialog::CountEdited() {
  std::int32_t count = 0;
  if (ShadowDialogReadCount(countBox, count) && count != settings_.count) {
    settings_.count = count;
    ShowPreview();
  }
  // Runs after a refused count too, and then follows the last valid one.
  EnableLayerControls();
}

void CDW_KoltShadowLayerDialog::GapEdited() {
  double gap = 0;
  if (!ToolDialogReadNumber(gapBox, gap)) return;
  // Clamping before the comparison means that a value beyond the limit causes no rebuild when the
  // gap is already at that limit.
  gap = std::clamp(gap, TDW_ShadowLayerSettings::kMinGap, TDW_ShadowLayerSettings::kMaxGap);
  if (gap == settings_.gap) return;
  settings_.gap = gap;
  ShowPreview();
}

void CDW_KoltShadowLayerDialog::BlackoutChanged() {
  // Without the reset the selected objects would be added to the sources a second time.
  sources_.Reset();
  if (page_ != nullptr) sources_.AddObjects(page_->GetSelection().objects, 0);
  ShowPreview();
}

void CDW_KoltShadowLayerDialog::InsideChanged() {
  // Switching replaces whatever size was set, going to 0.05 inch for inside and 0.1 for outside.
  settings_.size = insideBox.IsChecked() ? kShadowDialogInsideSize : kShadowDialogOutsideSize;
  ShowSize();
  ShowPreview();
}

void CDW_KoltShadowLayerDialog::TypeChanged() {
  const int index = typeList.GetSelection();
  // The mitre controls follow the list before the early return, so they are right even when no
  // rebuild is needed.
  mitreLabel.Show(index == 0);
  mitreBox.Show(index == 0);
  if (index < 0 || index > 2 || index == settings_.cornerType) return;
  settings_.cornerType = index;
  ShowPreview();
}

void CDW_KoltShadowLayerDialog::OutlineChanged() {
  settings_.outlineOnly = outlineBox.IsChecked();
  ShowPreview();
}

void CDW_KoltShadowLayerDialog::FirstColorChanged() {
  const std::uint32_t colour = ShadowDialogButtonColour(firstColorButton);
  // Choosing the same colour again costs no rebuild.
  if (colour == settings_.firstColor) return;
  settings_.firstColor = colour;
  ShowPreview();
}

void CDW_KoltShadowLayerDialog::SecondColorChanged() {
  const std::uint32_t colour = ShadowDialogButtonColour(secondColorButton);
  if (colour == settings_.secondColor) return;
  settings_.secondColor = colour;
  ShowPreview();
}
