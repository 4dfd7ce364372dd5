#include "framework/CDW_XAppAboutBox.h"

#include "base/image/CDW_ImagePng.h"
#include "framework/CDW_XAppSplashScreen.h"

bool CDW_XAppAboutBox::OnInitDialog() {
  CenterOnScreen();
  CDW_String title(config_.titleStringId);
  if (!title.IsEmpty()) SetTitle(title.GetText());
  CDW_ImagePng image;
  if (!LoadSplashImage(config_.imageName.GetText(), image)) return false;
  const int dialogWidth = GetWidth();
  if (dialogWidth > 0 && image.GetWidth() != dialogWidth) {
    const long long height = static_cast<long long>(image.GetHeight()) * dialogWidth / image.GetWidth();
    if (height <= 0 || !image.Resize(dialogWidth, static_cast<int>(height), false)) return false;
  }
  if (!picture_.Create(image.GetWidth(), image.GetHeight(), 32)) return false;
  // The picture's y grows upwards: the image is drawn flipped to come out upright.
  image.DrawInContext(picture_.GetContext(), 0, 0, true);
  DrawVersionTexts(picture_, config_.versionMajor, config_.versionMinor, config_.textX, config_.textOffset);
  return true;
}

bool CDW_XAppAboutBox::DrawToContext(CGContextRef* context) {
  if (!context || !*context || !picture_.GetContext()) return false;
  // The picture's top edge at the window's top.
  picture_.CopyRectTo(picture_.GetBounds(), *context, picture_.GetBounds());
  return true;
}

bool CDW_XAppAboutBox::OnMouseDown(int, int, std::uint32_t) { return EndDialog(kDialogResultOk); }

bool CDW_XAppAboutBox::OnKeyDown(EventRef* event) {
  // The box has no buttons: the keys that would press them close it.
  constexpr UInt32 kReturnKey = 36, kEnterKey = 76, kEscapeKey = 53;
  UInt32 keyCode = 0;
  if (!event || GetEventParameter(*event, kEventParamKeyCode, typeUInt32, nullptr, sizeof keyCode, nullptr,
                                  &keyCode) != noErr)
    return false;
  if (keyCode != kReturnKey && keyCode != kEnterKey && keyCode != kEscapeKey) return false;
  return EndDialog(kDialogResultOk);
}
