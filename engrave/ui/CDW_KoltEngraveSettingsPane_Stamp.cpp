/*
 * Turns the pitch, width and curve controls into preset values and draws the stamp shoulder they
 * describe. The constructor works out a table of shoulder heights for every width, curve and step,
 * and drawing only reads that table. A slider event, or a box that is left or stepped, ends in a
 * handler that compares the new value with the current preset. A changed value goes into the
 * working preset after the current one has been copied there, and the dialog is told. Binding has
 * to come before the controls are set up, because the size of the picture is taken from its bound
 * view.
 */
#include "engrave/ui/CDW_KoltEngraveSettingsPane_Stamp.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engrave/settings/CDW_KoltEngravePreset.h"
#include "engrave/ui/CDW_KoltEngraveSettingsDialog.h"
#include "framework/ControlCreation.h"

namespace {

// Being constexpr, it can supply the case labels in OnCommand; the array type accepts only
// literals of four characters.
constexpr std::uint32_t StampPaneCode(const char (&text)[5]) { return FourCC(text); }

// Entries of the shoulder picture that depart from the level formula, as the program has always
// drawn them: width, curve, step, height k of k / 123.
struct StampProfileEntry {
  // `step` is the table index 0..14, one less than the step ShoulderLevel takes. Entry {3, -7, 12,
  // 20} replaces the result for step 13: the formula gives level 99, so height 21, and the picture
  // uses 20.
  int width, curve, step, height;
};
// FillProfileWidth indexes the table with these values directly, so each entry must stay within
// the width, curve and step ranges.
constexpr StampProfileEntry kStampProfileEntries[] = {
    {3, -7, 12, 20},  {3, -6, 12, 26},  {4, -6, 11, 33}, {5, -1, 14, 22}, {5, 1, 1, 108},   {6, -3, 12, 22},
    {7, 3, 6, 58},    {7, 4, 5, 93},    {8, -9, 7, 36},  {8, -4, 10, 24}, {8, 1, 3, 100},   {8, 4, 6, 88},
    {8, 5, 7, 66},    {9, -9, 6, 41},   {9, -2, 6, 90},  {9, 10, 5, 114}, {10, 3, 4, 114},  {11, -5, 6, 31},
    {11, 5, 9, 82},   {13, 4, 6, 115},  {14, -4, 1, 82}, {14, -3, 2, 71}, {14, 1, 11, 55},  {14, 2, 11, 68},
    {14, 2, 12, 54},  {14, 8, 12, 86},
};

// Margin of the picture above the face and below the floor line, pixels.
constexpr int kStampProfileMargin = 24;

}  // namespace

CDW_KoltEngraveSettingsPane_Stamp::CDW_KoltEngraveSettingsPane_Stamp(CDW_KoltEngraveSettingsDialog* dialog)
    : CDW_KoltEngraveSettingsPane(dialog) {
  for (int width = 0; width < kWidthCount; ++width) FillProfileWidth(width);
}

CDW_KoltEngraveSettingsPane_Stamp::~CDW_KoltEngraveSettingsPane_Stamp() = default;

// Null without a dialog; callers test the result before using it.
CDW_KoltEngravePreset* CDW_KoltEngraveSettingsPane_Stamp::Current() const {
  return dialog_ ? dialog_->GetCurrentPreset() : nullptr;
}

CDW_KoltEngravePreset* CDW_KoltEngraveSettingsPane_Stamp::Working() const {
  return dialog_ ? dialog_->GetWorkingPreset() : nullptr;
}

// ---- the shoulder ----

int CDW_KoltEngraveSettingsPane_Stamp::ShoulderLevel(int width, int curve, int step) {
  // Integer arithmetic throughout, so multiplying before dividing matters. With width 4 and curve
  // 0, step 2 gives 100 * 2 / 5 = 40.
  const int m = width + 1;
  int level = 100 * step / m;
  if (curve > 0) {
    // Each pass bends the line once more: width 9, curve 1, step 5 starts at 50 and becomes 5 * 50
    // / 10 + 2 = 27. The cap inside the loop also keeps the product small; width 0 at step 15
    // would otherwise grow fifteenfold per pass and overflow.
    for (int n = 0; n < curve; ++n) level = std::min(100, step * level / m + 2);
  } else if (curve < 0) {
    // Negative curves do the same from the far end, on the remainder to 100. Width 14, curve -1,
    // step 8: 53 becomes 53 * 8 / 15 - 2 = 26, so the level is 74.
    int depth = 100 * (16 - step) / m;
    for (int n = 0; n < -curve; ++n) depth = std::min(100, depth * (16 - step) / m - 2);
    level = 100 - depth;
  }
  // Still needed after the loops: a straight shoulder passes 100 once step exceeds width + 1, and
  // a negative curve can take depth to -2, giving 102.
  return std::min(level, 100);
}

// The formula fills every cell first and the listed exceptions overwrite theirs afterwards; the
// reverse order would lose them. Curve -10 is stored at index 0 and curve 10 at index 20.
void CDW_KoltEngraveSettingsPane_Stamp::FillProfileWidth(int width) {
  for (int curve = -kMaxCurve; curve <= kMaxCurve; ++curve) {
    for (int step = 0; step < kStepCount; ++step) {
      const int level = ShoulderLevel(width, curve, step + 1);
      // Level 0 is the full face height of 123; other levels count down from 120, so 40 gives 80
      // and 100 gives the floor, 20.
      const int height = level == 0 ? kFaceHeight : 120 - level;
      profile_[width][curve + kMaxCurve][step] = float(height) / kFaceHeight;
    }
  }
  for (const StampProfileEntry& entry : kStampProfileEntries) {
    if (entry.width == width)
      profile_[width][entry.curve + kMaxCurve][entry.step] = float(entry.height) / kFaceHeight;
  }
}

float CDW_KoltEngraveSettingsPane_Stamp::ProfileHeight(int width, int curve, int step) const {
  width = std::clamp(width, 0, kMaxWidth);
  curve = std::clamp(curve, -kMaxCurve, kMaxCurve);
  step = std::clamp(step, 0, kStepCount - 1);
  return profile_[width][curve + kMaxCurve][step];
}

// Draws the face as two lines at the centre and mirrors the steps to both sides. In a drawing 171
// pixels high, base is 147 and span 123, so a height of 80 / 123 ends at y = 67.
void CDW_KoltEngraveSettingsPane_Stamp::DrawShoulderProfileInto(CDW_DrawContext& drawing, int width,
                                                                int curve) const {
  if (!drawing.IsValid()) return;
  const int w = drawing.GetWidth(), h = drawing.GetHeight();
  const int c = w / 2;
  const double base = h - kStampProfileMargin;
  drawing.FillAll(0xffffff);
  drawing.SetLineWidth(4);
  drawing.SetColor(kFaceColour);
  drawing.MoveTo(c - 2, base);
  drawing.LineTo(c - 2, kStampProfileMargin);
  drawing.MoveTo(c + 2, base);
  drawing.LineTo(c + 2, kStampProfileMargin);
  drawing.Stroke();
  drawing.SetColor(kShoulderColour);
  const double span = h - 2 * kStampProfileMargin;
  for (int i = 0; i < kStepCount; ++i) {
    const double top = base - ProfileHeight(width, curve, i) * span;
    drawing.MoveTo(c - 7 - 5 * i, base);
    drawing.LineTo(c - 7 - 5 * i, top);
    drawing.MoveTo(c + 7 + 5 * i, base);
    drawing.LineTo(c + 7 + 5 * i, top);
  }
  drawing.Stroke();
}

// Does nothing until InitControls has created the drawing.
void CDW_KoltEngraveSettingsPane_Stamp::DrawShoulderProfile() {
  CDW_KoltEngravePreset* preset = Current();
  if (!preset || !profileDrawing_.IsValid()) return;
  DrawShoulderProfileInto(profileDrawing_, preset->stampShoulderWidth, preset->stampShoulderCurve);
  profileView_.ShowDrawing(profileDrawing_);
}

// ---- binding and filling ----

bool CDW_KoltEngraveSettingsPane_Stamp::OnInitDialog() {
  BindControls();
  InitControls();
  return true;
}

bool CDW_KoltEngraveSettingsPane_Stamp::BindControls() {
  BindControl(StampPaneCode("ePit"), pitchBox_);
  BindControl(StampPaneCode("slS1"), curveSlider_);
  BindControl(StampPaneCode("slS2"), widthSlider_);
  BindControl(StampPaneCode("eSh1"), curveBox_);
  BindControl(StampPaneCode("eSh2"), widthBox_);
  BindControl(StampPaneCode("uPrv"), profileView_);
  return true;
}

bool CDW_KoltEngraveSettingsPane_Stamp::InitControls() {
  pitchBox_.SetInputFilter(CDW_ControlEditBox::kFilterDecimal);
  pitchBox_.AttachArrows(0.05, kMaxPitch, 0.05);
  pitchBox_.SetUnit(CDW_ControlEditBoxMeasure::kUnitMm, false);
  curveSlider_.SetRange(-kMaxCurve, kMaxCurve, false);
  curveBox_.SetInputFilter(CDW_ControlEditBox::kFilterSignedInteger);
  curveBox_.AttachArrows(-kMaxCurve, kMaxCurve, 1);
  widthSlider_.SetRange(0, kMaxWidth, false);
  widthBox_.SetInputFilter(CDW_ControlEditBox::kFilterDigits);
  widthBox_.AttachArrows(0, kMaxWidth, 1);
  // Return, Enter and Tab finish a typed value; so does every click on a box's arrows.
  for (CDW_ControlEditBox* box : {static_cast<CDW_ControlEditBox*>(&pitchBox_), &curveBox_, &widthBox_}) {
    box->InstallKeyFilter(this, 0xFFFF);
    box->Stepped.Add(this, &CDW_KoltEngraveSettingsPane_Stamp::OnBoxStepped);
  }
  TDW_Rect client;
  // Without a bound view no drawing is created, and DrawShoulderProfile then returns early.
  if (profileView_.GetControl() && profileView_.GetClientRect(client))
    profileDrawing_.Create(client.Width(), client.Height(), CDW_DrawContext::kKindImage);
  DrawShoulderProfile();
  return true;
}

// ---- showing the settings ----

void CDW_KoltEngraveSettingsPane_Stamp::UpdateFromSettings() {
  CDW_KoltEngravePreset* preset = Current();
  if (!preset) return;
  pitchBox_.SetDouble(preset->PITCH, 0, 2, true);
  curveSlider_.SetValue(preset->stampShoulderCurve, true);
  curveBox_.SetInt(preset->stampShoulderCurve, true);
  widthSlider_.SetValue(preset->stampShoulderWidth, true);
  widthBox_.SetInt(preset->stampShoulderWidth, true);
  // The picture shows the preset the numbers show, also after another preset was chosen.
  DrawShoulderProfile();
}

// ---- value handlers ----

void CDW_KoltEngraveSettingsPane_Stamp::StoreShoulder(std::int32_t CDW_KoltEngravePreset::*field, int value) {
  CDW_KoltEngravePreset* preset = Current();
  CDW_KoltEngravePreset* working = Working();
  // The comparison is with the current preset, not the working one. An equal value is neither
  // stored nor reported, so leaving an unedited box causes no change notice.
  if (!preset || !working || preset->*field == value) return;
  // The working preset takes what the pane shows, then the edit.
  dialog_->CopyCurrentToWorkingPreset();
  // Must follow the copy, which would otherwise put the old value back over the edit.
  working->*field = value;
  dialog_->NotifySettingChanged();
  DrawShoulderProfile();
}

void CDW_KoltEngraveSettingsPane_Stamp::OnCurveSlider() {
  if (!Current() || !Working()) return;
  const int value = curveSlider_.GetValue();
  // Keeps the box in step with the slider, even when StoreShoulder finds nothing to store.
  curveBox_.SetInt(value, true);
  StoreShoulder(&CDW_KoltEngravePreset::stampShoulderCurve, value);
}

void CDW_KoltEngraveSettingsPane_Stamp::OnWidthSlider() {
  if (!Current() || !Working()) return;
  const int value = widthSlider_.GetValue();
  widthBox_.SetInt(value, true);
  StoreShoulder(&CDW_KoltEngravePreset::stampShoulderWidth, value);
}

// Reads a number and an optional unit after it, converts to millimetres and limits the result.
// Text that gives no finite number leaves both the box and the presets as they were.
void CDW_KoltEngraveSettingsPane_Stamp::CommitPitchBox() {
  CDW_KoltEngravePreset* preset = Current();
  CDW_KoltEngravePreset* working = Working();
  if (!preset || !working) return;
  // Read as typed: the arrows stop at 0.05 mm, typing does not.
  const std::string text = pitchBox_.GetWholeText();
  const char* end = nullptr;
  const double typed = ParseClassicDouble(text.c_str(), &end);
  if (text.empty() || end == text.c_str() || !std::isfinite(typed)) return;
  double millimetres = typed;
  // `end` points just past the number, so the rest of the text is parsed as the unit.
  if (!CDW_ControlEditBoxMeasure::Convert(typed, CDW_ControlEditBoxMeasure::ParseUnit(end),
                                          CDW_ControlEditBoxMeasure::kUnitMm, pitchBox_.GetLastValue(),
                                          millimetres) ||
      !std::isfinite(millimetres))
    return;
  const double value = std::clamp(millimetres, kMinPitch, kMaxPitch);
  // Only a limited value is written back: 75 mm becomes 60 and -1 becomes 0, while a pitch in
  // range keeps its typed text.
  if (value != millimetres) pitchBox_.SetDouble(value, 0, 2, true);
  if (preset->PITCH == value) return;
  // The working preset takes what the pane shows, then the edit.
  dialog_->CopyCurrentToWorkingPreset();
  working->PITCH = value;
  dialog_->NotifySettingChanged();
}

// Shared by the curve and width boxes. A typed curve of 25 is limited to 10, which moves the
// slider and goes to StoreShoulder.
void CDW_KoltEngraveSettingsPane_Stamp::CommitShoulderBox(CDW_ControlEditBox& box, CDW_ControlSlider& slider,
                                                          std::int32_t CDW_KoltEngravePreset::*field, int low,
                                                          int high) {
  if (!Current() || !Working()) return;
  int typed = 0;
  // An empty box, or a lone minus sign, holds no number yet; the box keeps what was typed.
  if (!box.GetIntChecked(typed) || box.GetWholeText() == "-") return;
  const int value = std::clamp(typed, low, high);
  slider.SetValue(value, true);
  StoreShoulder(field, value);
}

// Treats an arrow click as if the box had just lost the focus, so stepped and typed values take
// the same commit path.
void CDW_KoltEngraveSettingsPane_Stamp::OnBoxStepped(CDW_ControlEditBox* box) {
  if (box) OnFocusChange(nullptr, box->GetControl());
}

// ---- events ----

bool CDW_KoltEngraveSettingsPane_Stamp::OnCommand(std::uint32_t id, EventRef*) {
  switch (id) {
    case StampPaneCode("slS1"):
      OnCurveSlider();
      return true;
    case StampPaneCode("slS2"):
      OnWidthSlider();
      return true;
    default:
      return false;
  }
}

bool CDW_KoltEngraveSettingsPane_Stamp::OnFocusChange(ControlRef, ControlRef previousControl) {
  // A box without a control could otherwise match a null previous control and be committed.
  if (!previousControl) return false;
  if (previousControl == pitchBox_.GetControl()) {
    CommitPitchBox();
  } else if (previousControl == curveBox_.GetControl()) {
    CommitShoulderBox(curveBox_, curveSlider_, &CDW_KoltEngravePreset::stampShoulderCurve, -kMaxCurve, kMaxCurve);
  } else if (previousControl == widthBox_.GetControl()) {
    CommitShoulderBox(widthBox_, widthSlider_, &CDW_KoltEngravePreset::stampShoulderWidth, 0, kMaxWidth);
  } else {
    return false;
  }
  // True says that one of the three boxes was left, not that a value was stored; rejected text
  // ends here too.
  return true;
}
