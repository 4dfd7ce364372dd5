/*
 * Creates and drives the slider, radio button and progress bar, stores toolbar items, and loads
 * and shows cursors and help tags. The three widgets share one creation path: the base class
 * records the request, a system call makes the control, and Finish binds it to the object and the
 * dialog. Values live in the system control itself, so the getters read them from there.
 */
#include "framework/CDW_ControlSmallControls.h"

#include "base/image/CDW_ImagePng.h"
#include "framework/CDW_ControlButton.h"
#include "framework/CDW_Dialog.h"
#include "framework/ControlCreation.h"
#include "windowing/Appearance.h"
#include "windowing/ControlDefinitions.h"

namespace {
bool Finish(CDW_Control& self, OSStatus status, ControlRef created, CDW_Dialog* dialog, std::uint32_t controlId,
            ControlRef& control, OSStatus& lastError) {
  // On failure the control member stays as it was and the status is kept for the caller.
  if (status != noErr) {
    lastError = status;
    return false;
  }
  // Stored before OnAttached, which is virtual and may already use the control.
  control = created;
  self.OnAttached();
  return self.AttachToDialog(dialog, controlId);
}
}  // namespace

bool CDW_ControlSlider::CreateWithText(CDW_Dialog* dialog, std::uint32_t controlId, const TDW_Rect& rect,
                                       const char* text) {
  if (!CDW_Control::CreateWithText(dialog, controlId, rect, text) || !dialog) return false;
  const Rect bounds = ToQDRect(rect);
  ControlRef created = nullptr;
  const OSStatus status =
      CreateSliderControl(dialog->GetWindow(), &bounds, 0, 0, 100, 0, 5, false, nullptr, &created);
  return Finish(*this, status, created, dialog, controlId, control_, lastError_);
}

bool CDW_ControlSlider::SetValue(int value, bool redraw) {
  SetControl32BitValue(control_, value);
  // The slider's Invalidate is empty, so the redraw flag has no effect here.
  if (redraw) Invalidate();
  return true;
}

int CDW_ControlSlider::GetValue() { return GetControl32BitValue(control_); }

bool CDW_ControlSlider::SetRange(int minimum, int maximum, bool redraw) {
  SetControl32BitMinimum(control_, minimum);
  SetControl32BitMaximum(control_, maximum);
  if (redraw) Invalidate();
  return true;
}

void CDW_ControlSlider::ShowValueText(const char* text) {
  // Only one target is written: a linked edit box hides a linked static text, and without either
  // the text is dropped.
  if (linkedEdit_)
    linkedEdit_->SetText(text, true);
  else if (linkedText_)
    linkedText_->SetText(text, true);
}

CDW_ControlRadioButton::~CDW_ControlRadioButton() { ReleaseButtonIcon(&icon_, &iconId_); }

bool CDW_ControlRadioButton::CreateWithText(CDW_Dialog* dialog, std::uint32_t controlId, const TDW_Rect& rect,
                                            const char* text) {
  if (!CDW_Control::CreateWithText(dialog, controlId, rect, text) || !dialog) return false;
  const Rect bounds = ToQDRect(rect);
  ScopedCFString title(text ? text : "");
  ControlRef created = nullptr;
  // Starts unselected and without automatic toggling, so a click does not change the value by
  // itself; the program has to set it.
  const OSStatus status = CreateRadioButtonControl(dialog->GetWindow(), &bounds, title.get(), 0, false, &created);
  return Finish(*this, status, created, dialog, controlId, control_, lastError_);
}

bool CDW_ControlRadioButton::SetIconFile(const char* fileName, std::uint32_t iconId) {
  // The icon and its id are passed by address so that the destructor can release what is recorded
  // there.
  return SetButtonIconFile(control_, fileName, iconId, &icon_, &iconId_);
}

bool CDW_ControlProgressBar::CreateWithText(CDW_Dialog* dialog, std::uint32_t controlId, const TDW_Rect& rect,
                                            const char* text) {
  if (!CDW_Control::CreateWithText(dialog, controlId, rect, text) || !dialog) return false;
  const Rect bounds = ToQDRect(rect);
  ControlRef created = nullptr;
  const OSStatus status = CreateProgressBarControl(dialog->GetWindow(), &bounds, 0, 0, 100, false, &created);
  return Finish(*this, status, created, dialog, controlId, control_, lastError_);
}

bool CDW_ControlProgressBar::SetValue(int value, bool redraw) {
  SetControl32BitValue(control_, value);
  if (redraw) Invalidate();
  return true;
}

void CDW_ControlProgressBar::Step() {
  SetControl32BitValue(control_, GetControl32BitValue(control_) + 1);
  Invalidate();
}

int CDW_ControlProgressBar::GetValue() { return GetControl32BitValue(control_); }

bool CDW_ControlProgressBar::SetRange(int minimum, int maximum, bool redraw) {
  // With the maximum set first, moving from 0..100 up to 200..300 passes through 0..300 and is
  // never inverted.
  SetControl32BitMaximum(control_, maximum);
  SetControl32BitMinimum(control_, minimum);
  if (redraw) Invalidate();
  return true;
}

CDW_ControlToolbar::ToolItem& CDW_ControlToolbar::AddToolItem() {
  // Each item has its own allocation, so a returned reference stays valid when the vector grows.
  tools_.push_back(std::make_unique<ToolItem>());
  return *tools_.back();
}

CDW_ControlToolbar::PlainItem& CDW_ControlToolbar::AddPlainItem() {
  items_.push_back(std::make_unique<PlainItem>());
  return *items_.back();
}

// Converts the picture to packed ARGB and swaps in the new cursor only once it is made; after a
// failure the previous image remains, though the hot spot already has the new values.
bool TDW_Cursor::LoadFromImage(const char* name, int x, int y) {
  hotSpotX = x;
  hotSpotY = y;
  CDW_ImagePng png;
  if (!name || !png.LoadResourcePng(name) || png.GetWidth() <= 0 || png.GetHeight() <= 0) return false;
  ControlImageRec image;
  image.width = png.GetWidth();
  image.height = png.GetHeight();
  image.argb.resize(size_t(image.width) * size_t(image.height));
  const unsigned char* pixels = png.GetPixels();
  const int depth = png.GetBitsPerPixel();
  if (!pixels || (depth != 32 && depth != 24 && depth != 8)) return false;
  for (int row = 0; row < image.height; ++row)
    for (int col = 0; col < image.width; ++col) {
      // Rows are stepped by the picture's row bytes, which may exceed width times pixel size. At
      // depth 24, column 2 starts 6 bytes into its row.
      const unsigned char* p = pixels + size_t(row) * size_t(png.GetRowBytes()) + size_t(col) * size_t(depth / 8);
      const std::uint32_t r = p[0], g = depth == 8 ? p[0] : p[1], b = depth == 8 ? p[0] : p[2];
      const std::uint32_t a = depth == 32 ? p[3] : 0xFF;
      // Red 0x12, green 0x34, blue 0x56 without alpha packs to 0xFF123456. At depth 8 the single
      // byte serves all three colours, so 0x80 gives 0xFF808080.
      image.argb[size_t(row) * size_t(image.width) + size_t(col)] = a << 24 | r << 16 | g << 8 | b;
    }
  CursorImageRef made = CreateCursorFromImage(image, float(x), float(y));
  if (!made) return false;
  if (image_) ReleaseCursorImage(image_);
  image_ = made;
  return true;
}

OSStatus TDW_Cursor::Set() {
  if (image_) {
    SetCursorImage(image_);
    return noErr;
  }
  // Id 0 stands for no theme cursor.
  if (themeCursor_ != 0) return SetThemeCursor(themeCursor_);
  return paramErr;
}

void TDW_Cursor::Release() {
  themeCursor_ = 0;
  if (image_) ReleaseCursorImage(image_);
  // Nulled so that the destructor, which calls Release again, does not free the image twice.
  image_ = nullptr;
  resource_ = nullptr;
}

void SetArrowCursor() { SetThemeCursor(kThemeArrowCursor); }
void SetIBeamCursor() { SetThemeCursor(kThemeIBeamCursor); }
void SetPointingHandCursor() { SetThemeCursor(kThemePointingHandCursor); }
void SetWatchCursor() { SetThemeCursor(kThemeWatchCursor); }

bool SetControlHelpTag(void*, ControlRef control, int stringId) {
  CDW_String text;
  if (!LoadLocalizedString(stringId, text)) return false;
  ScopedCFString cf(text.GetText());
  if (!cf.get()) return false;
  HMHelpContentRec help;
  help.content[0].contentType = kHMCFStringContent;
  help.content[0].tagCFString = cf.get();
  // The second entry is the expanded help text; marked empty, it leaves just the short tag.
  help.content[1].contentType = kHMNoContent;
  return HMSetControlHelpContent(control, &help) == noErr;
}
