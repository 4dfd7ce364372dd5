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
  image.DrawInContext(picture_.GetContext(), 0, 0, false);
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
