/*
 * Pins down the colour conversions and the packing of colours into 32-bit values. CMYK inks go in
 * as fractions, come out as RGB channels, and are then packed, while the value type carries inks,
 * channels, alpha and model side by side. Most checks go through ExpectRgb, which names the
 * channel that failed.
 */
#include <gtest/gtest.h>

#include "base/TDW_ColorValue.h"

namespace {

void ExpectRgb(const TDW_RgbColor& c, double r, double g, double b) {
  EXPECT_NEAR(c.red, r, 1e-9) << "red";
  EXPECT_NEAR(c.green, g, 1e-9) << "green";
  EXPECT_NEAR(c.blue, b, 1e-9) << "blue";
}

}  // namespace

TEST(ColorValue, CmykToRgbAtCornersAndBetween) {
  ExpectRgb(CmykToRgb(0, 0, 0, 0), 1, 1, 1);
  ExpectRgb(CmykToRgb(0, 0, 0, 1), 0.1373, 0.1216, 0.1255);
  // Half cyan lies midway between white and full cyan: green 0.8392 is the mean of 1 and 0.6784,
  // blue 0.96865 the mean of 1 and 0.9373.
  ExpectRgb(CmykToRgb(0.5, 0, 0, 0), 0.5, 0.8392, 0.96865);
  ExpectRgb(CmykToRgb(1, 1, 0, 0), 0.1804, 0.1922, 0.5725);
  ExpectRgb(CmykToRgb(1, 1, 1, 1), 0, 0, 0);
  ExpectRgb(CmykToRgb(0, 1, 1, 0), 0.9294, 0.1098, 0.1412);
  // Inks outside 0..1 still give channels inside it.
  const TDW_RgbColor wild = CmykToRgb(-1, 2, 0, 0);
  for (double v : {wild.red, wild.green, wild.blue}) {
    EXPECT_GE(v, 0.0);
    EXPECT_LE(v, 1.0);
  }
}

TEST(ColorValue, InitCopyAndCmykKeepTheModel) {
  TDW_ColorValue c;
  c.red = 0.3;
  c.model = kColorModelCMYK;
  InitColorValue(c);
  EXPECT_EQ(c.red, 0.0);
  EXPECT_EQ(c.black, 0.0);
  EXPECT_EQ(c.alpha, 1.0);
  EXPECT_EQ(c.model, kColorModelRGB);

  // Setting inks stores them and derives the channels, yet the model stays RGB.
  SetCmykColor(c, 0, 0, 0, 1);
  EXPECT_EQ(c.model, kColorModelRGB);
  EXPECT_EQ(c.black, 1.0);
  EXPECT_NEAR(c.red, 0.1373, 1e-9);
  TDW_ColorValue copy;
  c.alpha = 0.25;
  c.model = kColorModelCMYK;
  CopyColorValue(copy, c);
  EXPECT_EQ(copy.alpha, 0.25);
  EXPECT_EQ(copy.model, kColorModelCMYK);
  EXPECT_EQ(copy.green, c.green);
  double r = 0, g = 0, b = 0;
  copy.GetRgb(&r, &g, &b);
  EXPECT_EQ(g, c.green);
  // Null outputs are skipped, so a caller can ask for blue alone.
  GetRgbColor(copy, nullptr, nullptr, &b);
  EXPECT_EQ(b, c.blue);
}

TEST(ColorValue, PresetsAndClamping) {
  const struct {
    int preset;
    double r, g, b;
  } presets[] = {{0, 1, 1, 1}, {1, 0, 0, 0}, {2, 1, 0, 0}, {3, 0, 1, 0}, {4, 0, 0, 1},
                 {5, 128 / 255.0, 128 / 255.0, 128 / 255.0}};
  for (const auto& p : presets) {
    TDW_RgbColor c{0.1, 0.2, 0.3};
    SetPresetRgbColor(c, p.preset);
    SCOPED_TRACE(p.preset);
    ExpectRgb(c, p.r, p.g, p.b);
  }
  TDW_RgbColor keep{0.1, 0.2, 0.3};
  // Numbers outside 0 to 5 leave the colour as it was.
  SetPresetRgbColor(keep, 9);
  SetPresetRgbColor(keep, -1);
  ExpectRgb(keep, 0.1, 0.2, 0.3);

  SetRgbColorClamped(keep, -0.5, 0.5, 1.5);
  ExpectRgb(keep, 0, 0.5, 1);
  TDW_ColorValue value;
  SetRgbColorClamped(value, 2, -2, 0.25);
  EXPECT_EQ(value.red, 1.0);
  EXPECT_EQ(value.green, 0.0);
  EXPECT_EQ(value.blue, 0.25);
}

TEST(ColorValue, PackingPutsRedInTheLowByte) {
  // Half of 255 is 127.5, which must round up to 0x80. Blue sits above green, and the top byte is
  // 0xFF.
  EXPECT_EQ(PackRgbColor(TDW_RgbColor{1, 0.5, 0}), 0xFF0080FFu);
  EXPECT_EQ(PackRgbColor(TDW_RgbColor{1.2, 0, 0}), 0xFF0000FFu);
  // Negative channels must not spill into the other bytes.
  EXPECT_EQ(PackRgbColor(TDW_RgbColor{-0.5, 1, -3}), 0xFF00FF00u);
  TDW_ColorValue v;
  v.SetCmyk(0, 0, 0, 0);
  EXPECT_EQ(v.ToColor32(), 0xFFFFFFFFu);
  EXPECT_EQ(PackRgbColor(v), 0xFFFFFFFFu);

  TDW_RgbaBytes bytes;
  // The stored alpha of 0 is kept in the bytes but packs as 0xFF.
  SetRgbaBytes(bytes, 0x12, 0x34, 0x56, 0x00);
  EXPECT_EQ(bytes.alpha, 0);
  EXPECT_EQ(PackRgbaBytes(bytes), 0xFF563412u);
}
