/*
 * Shows the splash picture with its version texts and a changing status line. OnInitDialog renders
 * the fixed content into picture_, which later stays unchanged; SetStatusText has ComposeStatus
 * copy it into shown_ and draw the text on top, then asks for a redraw. OnDrawInContext paints the
 * result. The latest splash constructed is reachable through GetCurrent until it is destroyed.
 */
#include "framework/CDW_XAppSplashScreen.h"

#include <memory>

#include "base/CDW_FilePath.h"
#include "base/image/CDW_ImagePng.h"
#include "windowing/HIView.h"

namespace {

CDW_XAppSplashScreen* gCurrentSplash = nullptr;

constexpr std::uint32_t kWhite = 0x00FFFFFF;
constexpr std::uint32_t kBlack = 0x00000000;

TDW_Font StatusFont() {
  TDW_Font font;
  font.SetFamilyName("Arial");
  font.SetSize(10);
  return font;
}

}  // namespace

bool LoadSplashImage(const char* name, CDW_ImagePng& image) {
  CDW_FilePath path;
  if (!path.SetToBundleResource(name)) return false;
  std::size_t length = 0;
  std::unique_ptr<unsigned char[]> bytes(ReadFile(path, length));
  return bytes && image.DecodePng(bytes.get(), length, 0);
}

// The offset counts down from the top edge while y grows upwards. With height 200 and offset 60
// the lines sit at y 140, 126 and 112; version 1 and 11 reads "Version 1.011".
void DrawVersionTexts(CDW_OffscreenContext& picture, int major, int minor, int x, int offset) {
  int width = 0, height = 0;
  picture.GetSize(width, height);
  picture.SetFont(StatusFont());
  picture.SetColor(kWhite);
  CDW_String version;
  version.Format("Version %d.%03d", major, minor);
  picture.DrawTextAt(version, x, height - offset);
  picture.DrawTextAt(CDW_String(10054), x, height - offset - 14);
  picture.DrawTextAt(CDW_String(10055), x, height - offset - 28);
}

CDW_XAppSplashScreen::CDW_XAppSplashScreen(const TDW_SplashConfig& config) : config_(config) {
  gCurrentSplash = this;
}

CDW_XAppSplashScreen::~CDW_XAppSplashScreen() {
  // An older splash destroyed after a newer one was made must not clear the newer one's entry.
  if (gCurrentSplash == this) gCurrentSplash = nullptr;
}

CDW_XAppSplashScreen* CDW_XAppSplashScreen::GetCurrent() { return gCurrentSplash; }

bool CDW_XAppSplashScreen::OnInitDialog() {
  // The band is measured from the top of the picture, 20 above and below the status line. Its
  // width of 300 suits the blank fallback picture and is replaced once the image is known.
  band_ = TDW_Rect{0, config_.statusLineY - 20, 300, config_.statusLineY + 20};
  CDW_ImagePng image;
  if (!LoadSplashImage(config_.imageName.GetText(), image)) {
    picture_.Create(300, 200, 32);
    SetSize(300, 200);
    CenterOnScreen();
    return false;
  }
  const int width = image.GetWidth(), height = image.GetHeight();
  band_.right = width;
  if (band_.top < 0) band_.top = 0;
  if (band_.bottom > height) band_.bottom = height;
  if (!picture_.Create(width, height, 32)) return false;
  // The picture's y grows upwards: the image is drawn flipped to come out upright.
  image.DrawInContext(picture_.GetContext(), 0, 0, true);
  DrawVersionTexts(picture_, config_.versionMajor, config_.versionMinor, config_.textX, config_.textOffset);
  SetSize(width, height);
  CenterOnScreen();
  return true;
}

bool CDW_XAppSplashScreen::OnDrawInContext(CGContextRef* context) {
  if (!context || !*context) return false;
  // Until the first status text has been composed, shown_ has no context and the plain picture is
  // painted.
  const CDW_OffscreenContext& shown = shown_.GetContext() ? shown_ : picture_;
  shown.CopyRectTo(shown.GetBounds(), *context, shown.GetBounds());
  return true;
}

void CDW_XAppSplashScreen::ComposeStatus() {
  int width = 0, height = 0;
  picture_.GetSize(width, height);
  // The clean picture under the new line erases the previous one.
  if (!shown_.Create(width, height, 32)) return;
  picture_.CopyRectToContext(nullptr, shown_, nullptr);
  shown_.SetFont(StatusFont());
  shown_.SetColor(kBlack);
  // Converts the band's top-down position to upward y: height 200 and band top 160 give a text
  // position of 30.
  shown_.DrawTextAt(status_, band_.left + 8, height - band_.top - 10);
}

void CDW_XAppSplashScreen::SetStatusText(const char* text) {
  // Without a window the text is dropped, not kept for later.
  if (!GetWindow()) return;
  status_.SetText(text ? text : "");
  ComposeStatus();
  if (HIViewRef root = GetRootView()) HIViewSetNeedsDisplay(root, true);
}

void CDW_XAppSplashScreen::SetStatusTextById(int stringId) { SetStatusText(CDW_String(stringId).GetText()); }
