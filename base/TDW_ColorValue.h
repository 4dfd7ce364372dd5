// Colour values: RGB or CMYK with alpha, plain RGB triples and byte colours, with presets, clamping,
// packing into 32-bit pixels and the CMYK to RGB conversion. Channels are doubles 0..1.
#pragma once

#include <cstdint>

enum : std::int32_t { kColorModelCMYK = 0, kColorModelRGB = 1 };

struct TDW_RgbColor {
  double red = 0.0;
  double green = 0.0;
  double blue = 0.0;
};

struct TDW_ColorValue {
  double red = 0.0;
  double green = 0.0;
  double blue = 0.0;
  double cyan = 0.0;
  double magenta = 0.0;
  double yellow = 0.0;
  double black = 0.0;
  double alpha = 1.0;
  std::int32_t model = kColorModelRGB;

  // Shorthands of SetCmykColor, GetRgbColor and PackRgbColor.
  void SetCmyk(double c, double m, double y, double k);
  void GetRgb(double* r, double* g, double* b) const;
  std::uint32_t ToColor32() const;
};

struct TDW_RgbaBytes {
  std::uint8_t red = 0;
  std::uint8_t green = 0;
  std::uint8_t blue = 0;
  std::uint8_t alpha = 0;
};

enum : int {
  kPresetWhite = 0,
  kPresetBlack = 1,
  kPresetRed = 2,
  kPresetGreen = 3,
  kPresetBlue = 4,
  kPresetGrey = 5,
};

// All channels 0, alpha 1, RGB model.
void InitColorValue(TDW_ColorValue& color);
void CopyColorValue(TDW_ColorValue& target, const TDW_ColorValue& source);
// Stores the inks and derives red, green and blue; the model is left as it is.
void SetCmykColor(TDW_ColorValue& color, double c, double m, double y, double k);
// An unknown preset leaves the colour unchanged.
void SetPresetRgbColor(TDW_RgbColor& color, int preset);
void SetRgbColorClamped(TDW_RgbColor& color, double r, double g, double b);
void SetRgbColorClamped(TDW_ColorValue& color, double r, double g, double b);
// Each output may be null.
void GetRgbColor(const TDW_RgbColor& color, double* r, double* g, double* b);
void GetRgbColor(const TDW_ColorValue& color, double* r, double* g, double* b);
// 0xFFBBGGRR: each channel (int)(255 v + 0.5), limited to 0..255.
std::uint32_t PackRgbColor(const TDW_RgbColor& color);
std::uint32_t PackRgbColor(const TDW_ColorValue& color);
void SetRgbaBytes(TDW_RgbaBytes& color, std::uint8_t r, std::uint8_t g, std::uint8_t b, std::uint8_t a);
// 0xFFBBGGRR; the colour's own alpha is not used.
std::uint32_t PackRgbaBytes(const TDW_RgbaBytes& color);
// The process-colour conversion: inks 0..1 to red, green and blue 0..1.
TDW_RgbColor CmykToRgb(double c, double m, double y, double k);
