// The About box: the splash picture with the version texts in a modal window; a click anywhere,
// Escape, Return or Enter closes it. Main thread only.
#pragma once

#include <cstdint>

#include "base/CDW_String.h"
#include "framework/CDW_Dialog.h"
#include "draw/CDW_OffscreenContext.h"

struct TDW_AboutConfig {
  std::int32_t fallbackResourceId = 128;
  std::int32_t versionMajor = 1, versionMinor = 11;
  std::int32_t textX = 10, textOffset = 60;
  std::int32_t titleStringId = 11127;
  CDW_String imageName = "splash_laser.png";
};

class CDW_XAppAboutBox : public CDW_Dialog {
 public:
  explicit CDW_XAppAboutBox(const TDW_AboutConfig& config) : config_(config) {}

  bool BindControls() override { return true; }
  bool InitControls() override { return true; }
  // False (nothing drawn) when the image is missing or undecodable. An image of another width than
  // the window is scaled to the window's width, its height by the same factor.
  bool OnInitDialog() override;
  bool OnClose() override { return false; }
  // The window's content is painted here (a dialog window's OnDraw is never called).
  bool OnDrawInContext(CGContextRef* context) override { return DrawToContext(context); }
  bool DrawToContext(CGContextRef* context);
  bool OnMouseDown(int x, int y, std::uint32_t modifiers) override;
  bool OnKeyDown(EventRef* event) override;

  const CDW_OffscreenContext& GetPicture() const { return picture_; }

 private:
  TDW_AboutConfig config_;
  CDW_OffscreenContext picture_;
};
