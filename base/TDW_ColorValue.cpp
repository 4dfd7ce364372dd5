/*
 * Converts, clamps and packs colour values. SetCmykColor stores the inks and fills red, green and
 * blue through CmykToRgb; reading and packing then use only those three channels. Inks written
 * straight to the fields therefore have no effect on the packed pixel until SetCmykColor runs.
 */
#include "base/TDW_ColorValue.h"

#include <algorithm>
#include <cmath>

namespace {

// NaN fails both comparisons and is returned as it is.
double Clamp01(double v) { return v < 0.0 ? 0.0 : (v > 1.0 ? 1.0 : v); }

std::uint32_t PackChannel(double v) {
  const double scaled = 255.0 * v + 0.5;
  // Below zero (or NaN) must not spill into the neighbouring bytes.
  if (!(scaled > 0.0)) return 0;
  // Limiting to 256 before the cast keeps huge values within int, where the conversion would
  // otherwise be undefined. A channel of 1 gives 255.5 and becomes 255.
  return static_cast<std::uint32_t>(std::min(static_cast<int>(std::min(scaled, 256.0)), 255));
}

// Red lands in the lowest byte and the top byte is fixed at FF: (1, 0.5, 0) packs to 0xFF0080FF.
std::uint32_t Pack(double r, double g, double b) {
  return 0xFF000000u | PackChannel(b) << 16 | PackChannel(g) << 8 | PackChannel(r);
}

// Printed colours of the sixteen ink combinations; index bits: 8 cyan, 4 magenta, 2 yellow, 1 black.
constexpr double kCorners[16][3] = {
    {1, 1, 1},                 // paper
    {0.1373, 0.1216, 0.1255},  // K
    {1, 0.949, 0},             // Y
    {0.1098, 0.102, 0},        // YK
    {0.9255, 0, 0.549},        // M
    {0.1412, 0, 0},            // MK
    {0.9294, 0.1098, 0.1412},  // MY
    {0.1333, 0, 0},            // MYK
    {0, 0.6784, 0.9373},       // C
    {0, 0.0588, 0.1412},       // CK
    {0, 0.651, 0.3137},        // CY
    {0, 0.0745, 0},            // CYK
    {0.1804, 0.1922, 0.5725},  // CM
    {0, 0, 0.0078},            // CMK
    {0.2118, 0.2119, 0.2235},  // CMY
    {0, 0, 0},                 // CMYK
};

}  // namespace

void TDW_ColorValue::SetCmyk(double c, double m, double y, double k) { SetCmykColor(*this, c, m, y, k); }
void TDW_ColorValue::GetRgb(double* r, double* g, double* b) const { GetRgbColor(*this, r, g, b); }
std::uint32_t TDW_ColorValue::ToColor32() const { return PackRgbColor(*this); }

void InitColorValue(TDW_ColorValue& color) { color = TDW_ColorValue{}; }

void CopyColorValue(TDW_ColorValue& target, const TDW_ColorValue& source) { target = source; }

TDW_RgbColor CmykToRgb(double c, double m, double y, double k) {
  const double inks[4] = {c, m, y, k};
  double rgb[3] = {0, 0, 0};
  for (int corner = 0; corner < 16; ++corner) {
    double weight = 1.0;
    for (int ink = 0; ink < 4; ++ink) {
      // Ink 0 tests bit 8 and ink 3 tests bit 1, which must match the row order of kCorners.
      const bool on = corner & (8 >> ink);
      weight *= on ? inks[ink] : 1.0 - inks[ink];
    }
    for (int channel = 0; channel < 3; ++channel) rgb[channel] += weight * kCorners[corner][channel];
  }
  // Inks outside 0..1 give weights outside that range, so the sums can leave it too.
  return {Clamp01(rgb[0]), Clamp01(rgb[1]), Clamp01(rgb[2])};
}

// The inks are stored unclamped, while the derived channels are limited to 0..1.
void SetCmykColor(TDW_ColorValue& color, double c, double m, double y, double k) {
  color.cyan = c;
  color.magenta = m;
  color.yellow = y;
  color.black = k;
  const TDW_RgbColor rgb = CmykToRgb(c, m, y, k);
  color.red = rgb.red;
  color.green = rgb.green;
  color.blue = rgb.blue;
}

void SetPresetRgbColor(TDW_RgbColor& color, int preset) {
  // Chosen so that packing gives exactly 128: 255 times this plus 0.5 is 128.5, which truncates to
  // 128.
  constexpr double kGrey = 128.0 / 255.0;
  switch (preset) {
    case kPresetWhite: color = {1, 1, 1}; break;
    case kPresetBlack: color = {0, 0, 0}; break;
    case kPresetRed: color = {1, 0, 0}; break;
    case kPresetGreen: color = {0, 1, 0}; break;
    case kPresetBlue: color = {0, 0, 1}; break;
    case kPresetGrey: color = {kGrey, kGrey, kGrey}; break;
    default: break;
  }
}

void SetRgbColorClamped(TDW_RgbColor& color, double r, double g, double b) {
  color = {Clamp01(r), Clamp01(g), Clamp01(b)};
}

// Inks, alpha and model keep their values, so the inks may no longer match the new channels.
void SetRgbColorClamped(TDW_ColorValue& color, double r, double g, double b) {
  color.red = Clamp01(r);
  color.green = Clamp01(g);
  color.blue = Clamp01(b);
}

void GetRgbColor(const TDW_RgbColor& color, double* r, double* g, double* b) {
  if (r) *r = color.red;
  if (g) *g = color.green;
  if (b) *b = color.blue;
}

void GetRgbColor(const TDW_ColorValue& color, double* r, double* g, double* b) {
  if (r) *r = color.red;
  if (g) *g = color.green;
  if (b) *b = color.blue;
}

std::uint32_t PackRgbColor(const TDW_RgbColor& color) { return Pack(color.red, color.green, color.blue); }
std::uint32_t PackRgbColor(const TDW_ColorValue& color) { return Pack(color.red, color.green, color.blue); }

void SetRgbaBytes(TDW_RgbaBytes& color, std::uint8_t r, std::uint8_t g, std::uint8_t b, std::uint8_t a) {
  color = {r, g, b, a};
}

std::uint32_t PackRgbaBytes(const TDW_RgbaBytes& color) {
  // Same byte order as Pack, without rounding. Blue and green are widened first so the shifts run
  // on unsigned 32-bit values.
  return 0xFF000000u | std::uint32_t{color.blue} << 16 | std::uint32_t{color.green} << 8 | color.red;
}
