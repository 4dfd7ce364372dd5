// The splash window shown while the program starts, with the version text on its picture and one
// status line that the start-up stages replace; and the picture helpers the About box shares.
// Main thread only.
#pragma once

#include <cstdint>

#include "base/CDW_String.h"
#include "framework/CDW_Dialog.h"
#include "draw/CDW_OffscreenContext.h"
#include "draw/TDW_Rect.h"

class CDW_ImagePng;

struct TDW_SplashConfig {
  std::int32_t versionMajor = 1, versionMinor = 11;
  std::int32_t textX = 10, textOffset = 20;  // the version line, from the picture's top
  std::int32_t statusLineY = 200;            // from the picture's top
  CDW_String imageName = "splash_laser.png";
};

// Reads and decodes the named PNG of the resources folder; false when it is missing or damaged.
bool LoadSplashImage(const char* name, CDW_ImagePng& image);
// "Version %d.%03d" and the strings 10054 and 10055 in white, 10 points, from (x, height - offset)
// downwards in steps of 14 pixels (bottom-left origin).
void DrawVersionTexts(CDW_OffscreenContext& picture, int major, int minor, int x, int offset);

class CDW_XAppSplashScreen : public CDW_Dialog {
 public:
  explicit CDW_XAppSplashScreen(const TDW_SplashConfig& config);
  ~CDW_XAppSplashScreen() override;

  // The splash screen made last, or null once it is gone.
  static CDW_XAppSplashScreen* GetCurrent();

  bool BindControls() override { return true; }
  bool InitControls() override { return true; }
  // Builds the picture; a missing or undecodable image gives a blank 300 x 200 picture (false).
  bool OnInitDialog() override;
  bool OnClose() override { return false; }
  bool OnDrawInContext(CGContextRef* context) override;

  // Replaces the status line (ignored while there is no window).
  void SetStatusText(const char* text);
  void SetStatusTextById(int stringId);

  const TDW_Rect& GetStatusBand() const { return band_; }
  const CDW_OffscreenContext& GetPicture() const { return picture_; }
  const CDW_String& GetStatusText() const { return status_; }

 private:
  void ComposeStatus();

  TDW_SplashConfig config_;
  TDW_Rect band_;
  CDW_OffscreenContext picture_;  // the picture with the version texts
  CDW_OffscreenContext shown_;    // the picture with the status line, once there is one
  CDW_String status_;
};
