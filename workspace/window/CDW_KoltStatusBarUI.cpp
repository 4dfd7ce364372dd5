/*
 * Runs the bar with the two text fields and the zoom box. A zoom arrives either as a list choice
 * through OnCommand and ChooseZoomItem or as typed text through OnFocusChange and CommitTypedZoom;
 * both end in ApplyZoom, which passes it to the main window with the view's centre. SetZoomText
 * goes the other way and only writes a zoom into the box. Field texts are kept in texts_ beside
 * the controls, so reading, saving and restoring them does not depend on a bound control.
 * BindControls must run before InitControls, as OnInitDialog does.
 */
#include "workspace/window/CDW_KoltStatusBarUI.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdarg>
#include <cstdlib>
#include <string>

#include "canvas/CDW_KoltControlMatUI.h"
#include "document/TDW_KoltDocument.h"
#include "framework/ControlCreation.h"
#include "framework/EmbeddedPane.h"
#include "windowing/HIView.h"
#include "workspace/window/CDW_KoltQuickbarUI.h"
#include "workspace/window/CDW_KoltWorkspaceUI.h"

namespace {

struct StatusZoomItem {
  const char* text;  // null: the fit entry's localized text
  double zoom;
};

// The position in this table is the list index in the box, because InitControls adds the items in
// this order. The fit entry has to stay first: ChooseZoomItem recognises it by index 0, and its
// zoom of 0 is only a placeholder.
constexpr StatusZoomItem kStatusZoomItems[] = {
    {nullptr, 0},   {"500%", 5},   {"400%", 4},  {"300%", 3},   {"200%", 2},
    {"150%", 1.5},  {"100%", 1},   {"75%", 0.75}, {"50%", 0.5}, {"25%", 0.25},
};
constexpr int kStatusZoomItemCount = int(sizeof kStatusZoomItems / sizeof kStatusZoomItems[0]);

}  // namespace

CDW_KoltStatusBarUI::CDW_KoltStatusBarUI(CDW_KoltWorkspaceUI* window) : mainWindow_(window) {}

CDW_KoltStatusBarUI::~CDW_KoltStatusBarUI() = default;

bool CDW_KoltStatusBarUI::OnDraw(CGContextRef* context) {
  if (context == nullptr || *context == nullptr || GetRootView() == nullptr) return false;
  HIRect bounds{};
  if (HIViewGetBounds(GetRootView(), &bounds) != noErr) return false;
  DrawQuickbarBackground(*context, bounds.origin.x, bounds.origin.y, bounds.size.width, bounds.size.height);
  return true;
}

bool CDW_KoltStatusBarUI::BindControls() {
  BindControl(FourCC("sSt1"), fields_[0]);
  BindControl(FourCC("sSt2"), fields_[1]);
  BindControl(kZoomBoxCode, zoomBox_);
  return true;
}

bool CDW_KoltStatusBarUI::InitControls() {
  if (zoomBox_.GetControl() != nullptr) {
    // Emptying the list first lets InitControls run again without doubling the entries.
    zoomBox_.RemoveAll();
    for (const StatusZoomItem& item : kStatusZoomItems) {
      if (item.text == nullptr)
        zoomBox_.AddItemById(kFitItemText);
      else
        zoomBox_.AddItem(item.text);
    }
    CDW_ControlEditBox& edit = zoomBox_.GetEditBox();
    edit.SetInputFilter(CDW_ControlEditBox::kFilterDigits);
    // Bit 0: Tab commits as Return does.
    edit.InstallKeyFilter(this, 1);
  }
  TDW_KoltDocument* document = mainWindow_ != nullptr ? mainWindow_->GetDocument() : nullptr;
  // Without a window or a document the box starts at 100%.
  SetZoomText(document != nullptr ? document->zoom : 1.0);
  for (int field = 0; field < kFieldCount; ++field) SetText(field, "");
  return true;
}

bool CDW_KoltStatusBarUI::OnInitDialog() {
  BindControls();
  InitControls();
  return true;
}

bool CDW_KoltStatusBarUI::OnCommand(std::uint32_t id, EventRef* event) {
  // A command the main window accepts ends here, even the zoom box's own; the list choice is
  // applied only when the window declines it.
  if (mainWindow_ != nullptr && mainWindow_->OnCommand(id, event)) return true;
  if (id != kZoomBoxCode) return false;
  return ChooseZoomItem(zoomBox_.GetSelection());
}

bool CDW_KoltStatusBarUI::OnFocusChange(ControlRef, ControlRef previousControl) {
  // The null test is needed besides the comparison: with an unbound edit box both sides could be
  // null and would count as a match.
  if (previousControl == nullptr || previousControl != zoomBox_.GetEditBox().GetControl()) return false;
  CommitTypedZoom();
  return true;
}

bool CDW_KoltStatusBarUI::Attach() {
  if (mainWindow_ == nullptr || GetRootView() != nullptr) return false;
  return EmbedPaneInPlaceOf(*this, *mainWindow_, kPlaceholderCode, kPaneName, kRootCode, kSignature);
}

// ---- zoom ----

double CDW_KoltStatusBarUI::ZoomForItem(int index) {
  if (index < 0 || index >= kStatusZoomItemCount) return 1.0;
  return kStatusZoomItems[index].zoom;
}

// On failure zoom keeps the caller's value. " 75 % " gives 0.75, "5" gives 0.05 and is raised to
// 0.1, and "12.5" is refused because the point is left over after the digits.
bool CDW_KoltStatusBarUI::ParseTypedZoom(const char* text, double& zoom) {
  if (text == nullptr) return false;
  const char* start = text;
  while (*start == ' ') ++start;
  char* end = nullptr;
  const long long percent = std::strtoll(start, &end, 10);
  // No digits were read, as with an empty text or a lone "%".
  if (end == start) return false;
  // The box's own "75%" reads back as typed; anything else after the digits is not a percentage.
  while (*end == ' ') ++end;
  if (*end == '%') ++end;
  while (*end == ' ') ++end;
  if (*end != '\0') return false;
  // strtoll saturates an overflowing number, which the clamp then holds to the range's end.
  zoom = std::clamp(double(percent) / 100.0, kTypedMinZoom, kTypedMaxZoom);
  return true;
}

bool CDW_KoltStatusBarUI::ChooseZoomItem(int index) {
  double zoom = ZoomForItem(index);
  // The canvas works out the fit. A fit of 0.02 becomes 0.1 and one of 25 becomes 10, while NaN,
  // zero or a negative value gives 100%.
  if (index == 0) {
    CDW_KoltControlMatUI* canvas = mainWindow_ != nullptr ? mainWindow_->GetCanvas() : nullptr;
    const double fit = canvas != nullptr ? canvas->GetFitZoom() : 1.0;
    // A mat tiny or huge against the window, or no usable fit, stays within the entry's range.
    zoom = std::isfinite(fit) && fit > 0 ? std::clamp(fit, kFitMinZoom, kFitMaxZoom) : 1.0;
  }
  ApplyZoom(zoom);
  return true;
}

// False means only that there is no edit control. Text that cannot be read as a percentage still
// answers true.
bool CDW_KoltStatusBarUI::CommitTypedZoom() {
  if (zoomBox_.GetEditBox().GetControl() == nullptr) return false;
  const std::string text = zoomBox_.GetEditBox().GetWholeText();
  double zoom = 1.0;
  // Not a number: the zoom stays as it is.
  if (!ParseTypedZoom(text.c_str(), zoom)) return true;
  ApplyZoom(zoom);
  return true;
}

void CDW_KoltStatusBarUI::ApplyZoom(double zoom) {
  if (mainWindow_ == nullptr) return;
  // The document refuses a zoom of 100 itself: the top of the range is the largest zoom it takes.
  zoom = std::min(zoom, std::nextafter(kTypedMaxZoom, 0.0));
  // The centre stays at 0, 0 when the window has no canvas.
  double x = 0, y = 0;
  if (CDW_KoltControlMatUI* canvas = mainWindow_->GetCanvas()) canvas->GetViewCenter(x, y);
  mainWindow_->SetZoom(zoom, x, y);
}

void CDW_KoltStatusBarUI::SetZoomText(double zoom) {
  if (!std::isfinite(zoom) || zoom <= 0 || zoomBox_.GetControl() == nullptr) return;
  // Truncated, with a hair of slack so that 0.29 reads 29% rather than 28%.
  const double percent = std::min(zoom * 100.0 + 1e-7, double(INT_MAX));
  // The cap at INT_MAX above keeps this conversion defined for huge zooms. The slack also serves
  // the top of the range: the value just below 100 that ApplyZoom sends would read 10000% here,
  // not 9999%.
  zoomBox_.SetText(FormatClassic("%d%%", int(percent)).c_str());
  zoomBox_.GetEditBox().Invalidate();
}

// ---- texts ----

void CDW_KoltStatusBarUI::SetText(int field, const char* text) {
  if (field < 0 || field >= kFieldCount) return;
  if (text == nullptr) text = "";
  // The copy is updated even when no control is bound, so GetText and SaveText work on a bar that
  // is not on screen.
  texts_[field].SetText(text);
  if (fields_[field].GetControl() != nullptr) fields_[field].SetText(text, true);
}

void CDW_KoltStatusBarUI::FormatText(int field, const char* format, ...) {
  if (field < 0 || field >= kFieldCount) return;
  if (format == nullptr) {
    SetText(field, "");
    return;
  }
  va_list args;
  va_start(args, format);
  // The result is built in a separate string before the field changes, so an argument may point
  // into the field's present text.
  const std::string text = FormatClassicV(format, args);
  va_end(args);
  SetText(field, text.c_str());
}

void CDW_KoltStatusBarUI::SaveText(int field) {
  if (field < 0 || field >= kFieldCount) return;
  // There is one saved copy per field; a second save replaces the first.
  saved_[field] = texts_[field];
}

void CDW_KoltStatusBarUI::RestoreText(int field) {
  if (field < 0 || field >= kFieldCount) return;
  // Restoring does not use up the saved text, so it can be put back repeatedly.
  const CDW_String saved = saved_[field];
  SetText(field, saved.GetText());
}

// The reference follows the field, so its content changes with the next SetText. An index off the
// range gets a static empty string, which keeps the reference valid after the call.
const CDW_String& CDW_KoltStatusBarUI::GetText(int field) const {
  static const CDW_String empty;
  return field >= 0 && field < kFieldCount ? texts_[field] : empty;
}
