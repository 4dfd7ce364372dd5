/*
 * Keeps one working copy of lattice settings in step with boxes, sliders, a pop-up and a check
 * box, and draws it as bars in a preview control. Typed values arrive through OnFocusChange and
 * slider moves through OnCommand; both end in a setter that stores the value and rebuilds the
 * preview. The selected objects receive the settings only in ApplySettings, which 'bPrv' and OK
 * both reach. Lengths are held in inches and multiplied by unitFactor_ for display. The undo step
 * opened in the constructor spans the whole session and is handed over in CloseWith.
 */
#include "designtools/ui/CDW_KoltLatticeDialog.h"

#include <cmath>
#include <cstdio>
#include <string>

#include "designtools/ui/CDW_KoltDesignToolsUIHost.h"
#include "designtools/ui/CDW_KoltToolDialogSupport.h"
#include "document/CDW_KoltObject.h"
#include "document/CDW_KoltObjectShape.h"
#include "document/ChangeCounter.h"
#include "document/TDW_KoltDocument.h"
#include "document/TDW_KoltPage.h"
#include "document/TDW_ObjectSelection.h"
#include "document/undo/CDW_UndoAction_Kolt.h"
#include "framework/Alerts.h"
#include "framework/ControlCreation.h"
#include "framework/InterfaceBundle.h"
#include "geometry/CDW_KoltPathList.h"

namespace {

// Converts preview control coordinates to inches: a client area 480 wide stands for 5 inches.
constexpr double kLatticeDialogUnitsPerInch = 96.0;
// Inches per slider position, so the range 1 to 20 covers 0.1 to 2.0 inches.
constexpr double kLatticeDialogSliderStep = 0.1;
// Degrees beyond this many turns are no typing a user means.
constexpr double kLatticeDialogMaxDegrees = 360.0 * 1000000.0;

int LatticeDialogWrapDegrees(int degrees) {
  // The remainder takes the sign of the dividend in C++, so negative angles need one more turn:
  // -90 gives 270, 725 gives 5 and -360 gives 0.
  const int m = degrees % 360;
  return m < 0 ? m + 360 : m;
}

// Pop-up index of a line kind and back: 0 both, 1 horizontal (rows), 2 vertical (columns).
std::int32_t LatticeDialogLinesOfIndex(int index) {
  // Any other index, including a negative one for no selection, falls through to both directions.
  if (index == 1) return TDW_LatticeSettings::kLinesRows;
  if (index == 2) return TDW_LatticeSettings::kLinesColumns;
  return TDW_LatticeSettings::kLinesBoth;
}

}  // namespace

CDW_KoltLatticeDialog::CDW_KoltLatticeDialog(CDW_KoltDesignToolsUIHost* host, TDW_ObjectSelection* selection)
    : host_(host), selection_(selection) {
  // The step has to be opened before 'bPrv' can change an object, because the former settings are
  // what Cancel brings back.
  undoAction_ = ToolDialogOpenAppearanceStep(host_, selection_, kStepLabel);
}

CDW_KoltLatticeDialog::~CDW_KoltLatticeDialog() {
  ClearPreviewObjects();
  if (previewRect_ != nullptr) previewRect_->DeleteSelf();
  delete undoAction_;
}

std::int32_t CDW_KoltLatticeDialog::Run(WindowRef parent) {
  return DoModal(GetMainNibRef(), kNibName, parent, kDialogId);
}

bool CDW_KoltLatticeDialog::BindControls() {
  BindControl(FourCC("mLin"), lineList);
  BindControl(FourCC("sSzw"), widthLabel);
  BindControl(FourCC("sGap"), gapLabel);
  BindControl(FourCC("uPrv"), preview);
  BindControl(FourCC("eSzw"), widthBox);
  BindControl(FourCC("lSzw"), widthSlider);
  BindControl(FourCC("eGap"), gapBox);
  BindControl(FourCC("lGap"), gapSlider);
  BindControl(FourCC("eAng"), angleBox);
  BindControl(FourCC("lAng"), angleSlider);
  BindControl(FourCC("eRot"), rotationBox);
  BindControl(FourCC("lRot"), rotationSlider);
  BindControl(FourCC("cInv"), inverseBox);
  widthSlider.LinkEditBox(&widthBox);
  gapSlider.LinkEditBox(&gapBox);
  angleSlider.LinkEditBox(&angleBox);
  rotationSlider.LinkEditBox(&rotationBox);
  return true;
}

bool CDW_KoltLatticeDialog::InitControls() {
  lineList.RemoveAll();
  for (int text : kLineKindTexts) lineList.AddItemById(text);
  lineList.EndUpdate();
  for (CDW_ControlEditBoxMeasure* box : {&widthBox, &gapBox}) {
    box->SetInputFilter(CDW_ControlEditBox::kFilterDecimal);
    box->InstallKeyFilter(this, 0xFFFF);
    box->AttachArrows(0.01, 100, 0.05);
    // Arrow clicks do not move the focus, so they are sent through OnBoxChanged to get the same
    // handling as typing.
    box->Stepped.Add(this, &CDW_KoltLatticeDialog::OnBoxChanged);
  }
  for (CDW_ControlEditBox* box : {&angleBox, &rotationBox}) {
    // Negative degrees may be typed; AngleEdited and RotationEdited wrap them into 0 to 359.
    box->SetInputFilter(CDW_ControlEditBox::kFilterSignedInteger);
    box->InstallKeyFilter(this, 0xFFFF);
    box->AttachArrows(-360, 360, 5);
    box->Stepped.Add(this, &CDW_KoltLatticeDialog::OnBoxChanged);
  }
  widthSlider.SetRange(1, 20, false);
  gapSlider.SetRange(1, 20, false);
  angleSlider.SetRange(0, 359, false);
  rotationSlider.SetRange(0, 359, false);
  // The first selected object's settings, the defaults without any.
  if (selection_ != nullptr && !selection_->objects.empty())
    if (const TDW_LatticeSettings* own = AsLatticeSettings(selection_->objects.front()->GetLatticeSettings()))
      settings_.CopyFrom(*own);
  return true;
}

bool CDW_KoltLatticeDialog::OnInitDialog() {
  BindControls();
  InitControls();
  // Comes last because it displays the settings that InitControls has just taken from the first
  // selected object, in controls that must already be bound.
  LoadControls();
  return true;
}

void CDW_KoltLatticeDialog::SetUnits(std::int32_t unitKind) {
  std::int32_t unit = CDW_ControlEditBoxMeasure::kUnitInch;
  // This also sets unitFactor_, which the length boxes and slider texts depend on, so LoadControls
  // calls SetUnits before it writes any length.
  const bool known = ToolDialogUnitOf(unitKind, unit, unitFactor_);
  const double maximum = unitKind == 0 ? 100 : 1000;
  const double step = unitKind == 0 ? 0.2 : unitKind == 1 ? 1 : 0.5;
  for (CDW_ControlEditBoxMeasure* box : {&widthBox, &gapBox}) {
    box->SetUnit(unit, false);
    // For an unknown unit the limits attached in InitControls stay in force.
    if (known) box->SetRange(0, maximum, step);
  }
}

void CDW_KoltLatticeDialog::LoadControls() {
  TDW_KoltPage* page = selection_ != nullptr ? selection_->GetPage() : nullptr;
  TDW_KoltDocument* document = page != nullptr ? page->GetDocument() : nullptr;
  SetUnits(document != nullptr ? document->units : 0);
  // The first call also creates previewRect_, measured from the control, which must be bound by
  // then.
  UpdatePreview(false);
  widthLabel.SetText("inch", true);
  gapLabel.SetText("inch", true);
  widthBox.SetDouble(settings_.lineWidth * unitFactor_, 0, 3, true);
  widthSlider.SetValue(static_cast<int>(settings_.lineWidth / kLatticeDialogSliderStep), true);
  char text[64];
  std::snprintf(text, sizeof text, "%0.2f", settings_.lineWidth * unitFactor_);
  widthSlider.ShowValueText(text);
  gapBox.SetDouble(settings_.gap * unitFactor_, 0, 3, true);
  gapSlider.SetValue(static_cast<int>(settings_.gap / kLatticeDialogSliderStep), true);
  // The remainder is taken before the cast so that a huge angle cannot overflow int, and a value
  // that is not finite becomes 0. The sign survives: -450 shows as -90 in the box, while the
  // slider gets 270.
  const int angle = std::isfinite(settings_.angle) ? static_cast<int>(std::fmod(settings_.angle, 360.0)) : 0;
  angleBox.SetInt(angle, true);
  angleSlider.SetValue(LatticeDialogWrapDegrees(angle), true);
  const int rotation = std::isfinite(settings_.rotation) ? static_cast<int>(std::fmod(settings_.rotation, 360.0)) : 0;
  rotationBox.SetInt(rotation, true);
  rotationSlider.SetValue(LatticeDialogWrapDegrees(rotation), true);
  inverseBox.SetChecked(settings_.inverse, true);
  // A value that matches none of the three kinds leaves the pop-up's selection untouched.
  if (settings_.lines == TDW_LatticeSettings::kLinesBoth) lineList.SetSelection(0);
  else if (settings_.lines == TDW_LatticeSettings::kLinesRows) lineList.SetSelection(1);
  else if (settings_.lines == TDW_LatticeSettings::kLinesColumns) lineList.SetSelection(2);
}

void CDW_KoltLatticeDialog::Refuse() {
  ++refusals_;
  // Focus moves while the alert is up; what it reports then is no new typing.
  refusing_ = true;
  // The flag around this call makes OnFocusChange return early; without it a focus change during
  // the alert could refuse the same box again and raise a second alert.
  ErrorAlertById(GetWindow(), kValueAlertTitle, kValueRefusedText);
  refusing_ = false;
}

bool CDW_KoltLatticeDialog::ReadLength(CDW_ControlEditBoxMeasure& box, bool positive, double& inches) {
  double converted = 0;
  // Zero is refused only where positive is set, as for the line width; a gap of 0 is accepted. On
  // failure the caller's variable is left as it was.
  if (!ToolDialogReadInches(box, unitFactor_, converted) || converted < 0 || (positive && converted == 0))
    return false;
  inches = converted;
  return true;
}

bool CDW_KoltLatticeDialog::ReadDegrees(CDW_ControlEditBox& box, int& degrees) {
  double number = 0;
  // Comparing with the floor rejects fractions such as 12.5 and also NaN, which equals nothing.
  // Infinity passes that test but fails the limit of 360,000,000, which in turn keeps the cast
  // below within int.
  if (!ToolDialogReadNumber(box, number) || number != std::floor(number) ||
      std::fabs(number) > kLatticeDialogMaxDegrees)
    return false;
  degrees = static_cast<int>(number);
  return true;
}

bool CDW_KoltLatticeDialog::ReadControls() {
  bool usable = true;
  double width = settings_.lineWidth, gap = settings_.gap;
  int angle = 0, rotation = 0;
  // Each field is judged on its own: a bad width does not stop a good gap from being stored. The
  // user is told once at the end, however many boxes failed.
  if (ReadLength(widthBox, true, width)) settings_.lineWidth = width;
  else usable = false;
  if (ReadLength(gapBox, false, gap)) settings_.gap = gap;
  else usable = false;
  if (ReadDegrees(angleBox, angle)) settings_.angle = angle;
  else usable = false;
  if (ReadDegrees(rotationBox, rotation)) settings_.rotation = rotation;
  else usable = false;
  settings_.inverse = inverseBox.IsChecked();
  settings_.lines = LatticeDialogLinesOfIndex(lineList.GetSelection());
  if (!usable) Refuse();
  return usable;
}

void CDW_KoltLatticeDialog::ClearPreviewObjects() {
  // The preview control may still be showing these shapes, so UpdatePreview gives it an empty list
  // before calling this.
  for (CDW_KoltObject* shape : previewShapes_) shape->DeleteSelf();
  previewShapes_.clear();
}

void CDW_KoltLatticeDialog::UpdatePreview(bool rebuild) {
  // The rectangle is measured once and then reused; a change in the control's size is picked up
  // only with rebuild set.
  if (rebuild || previewRect_ == nullptr) {
    if (previewRect_ != nullptr) previewRect_->DeleteSelf();
    TDW_Rect client;
    preview.GetClientRect(client);
    previewRect_ = new CDW_KoltObjectShape;
    const double rect[4] = {0, 0, static_cast<double>(client.Width()), static_cast<double>(client.Height())};
    previewRect_->GetPathList()->AddRect(rect);
    previewRect_->GetPathList()->UpdateBounds();
    previewRect_->UpdateBounds();
  }
  // The preview shows the shapes until they are replaced.
  preview.ShowObjects({}, settings_.inverse);
  ClearPreviewObjects();
  const TDW_ObjectRect& box = previewRect_->GetBounds();
  const double u = kLatticeDialogUnitsPerInch;
  // The builders work in inches, so the bounds are scaled down first: 480 by 288 becomes 5 by 3.
  const double left = box.left / u, top = box.top / u, width = (box.right - box.left) / u,
               height = (box.bottom - box.top) / u;
  // A builder may return null, in which case nothing is added for that direction.
  if (CDW_KoltObject* columns = settings_.BuildColumns(left, top, width, height)) previewShapes_.push_back(columns);
  if (CDW_KoltObject* rows = settings_.BuildRows(left, top, width, height)) previewShapes_.push_back(rows);
  preview.ShowObjects(previewShapes_, settings_.inverse);
}

void CDW_KoltLatticeDialog::WidthEdited() {
  double value = 0;
  if (!ReadLength(widthBox, true, value)) {
    // The old value is put back before the alert, so the box already agrees with the settings
    // while the message is up.
    widthBox.SetDouble(settings_.lineWidth * unitFactor_, 0, 3, true);
    Refuse();
    return;
  }
  // Adding 0.5 before the cast rounds to the nearest slider position: 0.27 inches gives 3.2 and so
  // position 3. The setting itself still gets 0.27.
  widthSlider.SetValue(static_cast<int>(value / kLatticeDialogSliderStep + 0.5), true);
  widthBox.SetDouble(value * unitFactor_, 0, 3, true);
  SetWidth(value);
}

void CDW_KoltLatticeDialog::GapEdited() {
  double value = 0;
  // Unlike the width, a gap of zero passes, so the bars may touch.
  if (!ReadLength(gapBox, false, value)) {
    gapBox.SetDouble(settings_.gap * unitFactor_, 0, 3, true);
    Refuse();
    return;
  }
  gapSlider.SetValue(static_cast<int>(value / kLatticeDialogSliderStep + 0.5), true);
  gapBox.SetDouble(value * unitFactor_, 0, 3, true);
  SetGap(value);
}

void CDW_KoltLatticeDialog::AngleEdited() {
  int n = 0;
  if (!ReadDegrees(angleBox, n)) {
    angleBox.SetInt(static_cast<int>(settings_.angle), true);
    Refuse();
    return;
  }
  // Box, slider and setting all get the wrapped value, so typing -45 leaves 315 in each of them.
  const int m = LatticeDialogWrapDegrees(n);
  angleSlider.SetValue(m, true);
  angleBox.SetInt(m, true);
  SetAngle(m);
}

void CDW_KoltLatticeDialog::RotationEdited() {
  int n = 0;
  if (!ReadDegrees(rotationBox, n)) {
    rotationBox.SetInt(static_cast<int>(settings_.rotation), true);
    Refuse();
    return;
  }
  // Wrapped as for the angle: 400 becomes 40.
  const int m = LatticeDialogWrapDegrees(n);
  rotationSlider.SetValue(m, true);
  rotationBox.SetInt(m, true);
  SetRotation(m);
}

void CDW_KoltLatticeDialog::WidthSliderMoved() {
  // Position 12 means 1.2 inches. The setting stays in inches, and only the text is scaled: with a
  // factor of 2.54 it reads 3.05.
  const double value = widthSlider.GetValue() * kLatticeDialogSliderStep;
  char text[64];
  std::snprintf(text, sizeof text, "%0.2f", value * unitFactor_);
  widthSlider.ShowValueText(text);
  SetWidth(value);
}

void CDW_KoltLatticeDialog::GapSliderMoved() {
  const double value = gapSlider.GetValue() * kLatticeDialogSliderStep;
  char text[64];
  std::snprintf(text, sizeof text, "%0.2f", value * unitFactor_);
  gapSlider.ShowValueText(text);
  SetGap(value);
}

void CDW_KoltLatticeDialog::AngleSliderMoved() {
  char text[32];
  std::snprintf(text, sizeof text, "%d", angleSlider.GetValue());
  angleSlider.ShowValueText(text);
  // The slider's range is already 0 to 359, so no wrapping is needed on this path.
  SetAngle(angleSlider.GetValue());
}

void CDW_KoltLatticeDialog::RotationSliderMoved() {
  char text[32];
  std::snprintf(text, sizeof text, "%d", rotationSlider.GetValue());
  rotationSlider.ShowValueText(text);
  SetRotation(rotationSlider.GetValue());
}

void CDW_KoltLatticeDialog::SetWidth(double value) {
  // Typed and dragged widths meet here. Only the working copy and the dialog's preview change; the
  // selected objects wait for ApplySettings.
  settings_.lineWidth = value;
  UpdatePreview(false);
}

void CDW_KoltLatticeDialog::SetGap(double value) {
  settings_.gap = value;
  UpdatePreview(false);
}

void CDW_KoltLatticeDialog::SetAngle(double value) {
  settings_.angle = value;
  UpdatePreview(false);
}

void CDW_KoltLatticeDialog::SetRotation(double value) {
  settings_.rotation = value;
  UpdatePreview(false);
}

bool CDW_KoltLatticeDialog::ApplySettings() {
  // The boxes are read again because the last one typed in may not have lost the focus yet. A
  // refusal returns before any object is touched.
  if (!ReadControls()) return false;
  if (selection_ != nullptr)
    for (CDW_KoltObject* object : selection_->objects) object->SetLatticeSettings(&settings_, true);
  if (host_ != nullptr) host_->RefreshCanvas(0);
  return true;
}

bool CDW_KoltLatticeDialog::PreviewSettings() {
  if (!ReadControls()) return false;
  UpdatePreview(false);
  // This writes to the real objects, not to copies, so a later Cancel depends on the undo step to
  // restore them. ApplySettings reads the controls a second time, with the same outcome.
  return ApplySettings();
}

void CDW_KoltLatticeDialog::InverseChanged() {
  settings_.inverse = inverseBox.IsChecked();
  UpdatePreview(false);
}

void CDW_KoltLatticeDialog::LineKindChanged() {
  settings_.lines = LatticeDialogLinesOfIndex(lineList.GetSelection());
  UpdatePreview(false);
}

void CDW_KoltLatticeDialog::CloseWith(std::int32_t code) {
  ToolDialogEndAppearance(*this, host_, undoAction_, code);
}

void CDW_KoltLatticeDialog::OnBoxChanged(CDW_ControlEditBox* box) {
  // The box is passed as the control losing the focus, which selects the matching edit handler.
  if (box != nullptr) OnFocusChange(nullptr, box->GetControl());
}

bool CDW_KoltLatticeDialog::OnFocusChange(ControlRef /*newControl*/, ControlRef previousControl) {
  // A null control means that nothing lost the focus; refusing_ is set while an alert from Refuse
  // is up.
  if (previousControl == nullptr || refusing_) return false;
  if (previousControl == widthBox.GetControl()) WidthEdited();
  else if (previousControl == gapBox.GetControl()) GapEdited();
  else if (previousControl == angleBox.GetControl()) AngleEdited();
  else if (previousControl == rotationBox.GetControl()) RotationEdited();
  // False is returned even after an edit was handled, so the result does not tell whether a value
  // changed.
  return false;
}

bool CDW_KoltLatticeDialog::OnCommand(std::uint32_t id, EventRef* /*event*/) {
  switch (id) {
    case FourCC("bPrv"):
      PreviewSettings();
      return true;
    case FourCC("cInv"):
      InverseChanged();
      return true;
    case FourCC("lAng"):
      AngleSliderMoved();
      return true;
    case FourCC("lGap"):
      GapSliderMoved();
      return true;
    case FourCC("lRot"):
      RotationSliderMoved();
      return true;
    case FourCC("lSzw"):
      WidthSliderMoved();
      return true;
    case FourCC("mLin"):
      LineKindChanged();
      return true;
    case FourCC("not!"):
      // Cancel does not read the boxes, so an unusable entry cannot hold the dialog open.
      CloseWith(kDialogResultCancel);
      return true;
    case FourCC("ok  "):
      // A refused box keeps the dialog and its undo step open so that the user can correct the
      // value.
      if (ApplySettings()) CloseWith(kDialogResultOk);
      return true;
    default:
      return false;
  }
}
