// The image export options record: defaults, the setters' tests and the copy into the renderer's
// options.
#include <gtest/gtest.h>

#include <limits>

#include "printcut/TDW_DesignRenderer.h"
#include "printcut/TDW_ExportImageOptions.h"

namespace {

// Pins down the contract of the export record in three stages: what a fresh record holds, which
// values its setters take, and how the record is turned into the renderer's options. The setters
// report acceptance through their return value and leave the field alone when they refuse.
// ToRenderOptions writes into options that the caller has already initialised. Each test builds
// its own records, so nothing carries over from one to another.
TEST(ExportImageOptionsTest, Defaults) {
  const TDW_ExportImageOptions options;
  EXPECT_EQ(options.flags, 0);
  EXPECT_EQ(options.formatType, 0);
  EXPECT_EQ(options.resolution, 72);
  EXPECT_FALSE(options.regMarks);
  EXPECT_FALSE(options.selectionOnly);
  EXPECT_FALSE(options.transparentBackground);
  EXPECT_FALSE(options.svgDs);
  EXPECT_FALSE(options.crop);
  EXPECT_EQ(options.cropBorderX, 0);
  EXPECT_EQ(options.cropBorderY, 0);
  EXPECT_EQ(options.backgroundColor, 0xFFFFFFFFu);
  EXPECT_EQ(options.shadowColor, 0xFF000000u);
  EXPECT_FALSE(options.dropShadow);
  EXPECT_FALSE(options.shadowPerLayer);
  // Exact comparison holds here because the same literal always rounds to the same double, even
  // though 0.1 has no exact binary form.
  EXPECT_EQ(options.shadowOffsetX, 0.1);
  EXPECT_EQ(options.shadowOffsetY, 0.1);
  EXPECT_EQ(options.shadowOpacity, 0.5);
  EXPECT_EQ(options.shadowBlur, 5.0);
}

TEST(ExportImageOptionsTest, SettersTestTheirValues) {
  using Setter = bool (TDW_ExportImageOptions::*)(double);
  using Field = double TDW_ExportImageOptions::*;
  // The setter and the field of a row must belong to the same property; otherwise the loop would
  // check a field that the setter never writes.
  struct Case {
    const char* name;
    Setter setter;
    Field field;
    double value;
    bool accepted;
  };
  // Not a number makes every ordered comparison false, so a plain "below zero" test would let it
  // through; infinity passes any test that has only a lower bound.
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  // The rows fix the ranges: borders are finite and not negative, opacity runs from 0 to 1 with
  // both ends included, blur refuses negatives, and the offsets take either sign.
  const Case cases[] = {
      {"border x zero", &TDW_ExportImageOptions::SetCropBorderX, &TDW_ExportImageOptions::cropBorderX, 0,
       true},
      {"border x", &TDW_ExportImageOptions::SetCropBorderX, &TDW_ExportImageOptions::cropBorderX, 0.25, true},
      {"border x negative", &TDW_ExportImageOptions::SetCropBorderX, &TDW_ExportImageOptions::cropBorderX,
       -0.01, false},
      {"border x not a number", &TDW_ExportImageOptions::SetCropBorderX, &TDW_ExportImageOptions::cropBorderX,
       nan, false},
      {"border x infinite", &TDW_ExportImageOptions::SetCropBorderX, &TDW_ExportImageOptions::cropBorderX,
       inf, false},
      {"border y", &TDW_ExportImageOptions::SetCropBorderY, &TDW_ExportImageOptions::cropBorderY, 3, true},
      {"border y negative", &TDW_ExportImageOptions::SetCropBorderY, &TDW_ExportImageOptions::cropBorderY, -1,
       false},
      {"opacity 0", &TDW_ExportImageOptions::SetShadowOpacity, &TDW_ExportImageOptions::shadowOpacity, 0,
       true},
      {"opacity 1", &TDW_ExportImageOptions::SetShadowOpacity, &TDW_ExportImageOptions::shadowOpacity, 1,
       true},
      {"opacity above 1", &TDW_ExportImageOptions::SetShadowOpacity, &TDW_ExportImageOptions::shadowOpacity,
       1.5, false},
      {"opacity negative", &TDW_ExportImageOptions::SetShadowOpacity, &TDW_ExportImageOptions::shadowOpacity,
       -0.1, false},
      {"opacity not a number", &TDW_ExportImageOptions::SetShadowOpacity,
       &TDW_ExportImageOptions::shadowOpacity, nan, false},
      {"blur", &TDW_ExportImageOptions::SetShadowBlur, &TDW_ExportImageOptions::shadowBlur, 12.5, true},
      {"blur negative", &TDW_ExportImageOptions::SetShadowBlur, &TDW_ExportImageOptions::shadowBlur, -1,
       false},
      {"offset x negative", &TDW_ExportImageOptions::SetShadowOffsetX, &TDW_ExportImageOptions::shadowOffsetX,
       -2, true},
      {"offset y", &TDW_ExportImageOptions::SetShadowOffsetY, &TDW_ExportImageOptions::shadowOffsetY, 7,
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TDW_ExportImageOptions options;
    // The seed equals no value in the table, so an accepted value must really be written and a
    // refused one must leave 0.75 behind: opacity 1.5 returns false and the field still reads
    // 0.75.
    options.*(c.field) = 0.75;
    EXPECT_EQ((options.*(c.setter))(c.value), c.accepted);
    // Not a number never equals itself, but its rows are all refused, so the comparison is then
    // with 0.75.
    EXPECT_EQ(options.*(c.field), c.accepted ? c.value : 0.75);
  }
}

TEST(ExportImageOptionsTest, ToRenderOptionsCopiesEveryValue) {
  // Every value set below differs from the record's default, and the x and y values differ from
  // each other, so neither an unset source nor swapped axes can pass.
  TDW_ExportImageOptions record;
  record.formatType = 3;
  record.resolution = 300;
  record.regMarks = record.selectionOnly = record.transparentBackground = record.svgDs = true;
  record.crop = record.dropShadow = record.shadowPerLayer = true;
  record.cropBorderX = 0.25;
  record.cropBorderY = 0.5;
  record.backgroundColor = 0x00123456u;
  record.shadowColor = 0x00654321u;
  record.shadowOffsetX = -0.3;
  record.shadowOffsetY = 0.4;
  record.shadowOpacity = 0.8;
  record.shadowBlur = 2.5;
  TDW_RenderOptions options;
  options.Init();
  record.ToRenderOptions(options);
  // Several fields change name on the way: formatType becomes svgUnits, crop becomes cropToDesign,
  // and the crop borders become the margins.
  EXPECT_EQ(options.svgUnits, 3);
  // The record has a single resolution, which fills both axes.
  EXPECT_EQ(options.horizontalResolution, 300);
  EXPECT_EQ(options.verticalResolution, 300);
  EXPECT_TRUE(options.regMarks);
  EXPECT_TRUE(options.selectedOnly);
  EXPECT_TRUE(options.transparentBackground);
  EXPECT_TRUE(options.svgFixedDpi);
  EXPECT_TRUE(options.cropToDesign);
  EXPECT_EQ(options.marginX, 0.25);
  EXPECT_EQ(options.marginY, 0.5);
  EXPECT_EQ(options.backgroundColor, 0x00123456u);
  EXPECT_EQ(options.shadowColor, 0x00654321u);
  EXPECT_TRUE(options.shadow);
  EXPECT_TRUE(options.shadowPerObject);
  EXPECT_EQ(options.shadowOffsetX, -0.3);
  EXPECT_EQ(options.shadowOffsetY, 0.4);
  EXPECT_EQ(options.shadowOpacity, 0.8);
  EXPECT_EQ(options.shadowBlur, 2.5);
}

TEST(ExportImageOptionsTest, FormatTypeOutsideItsRangeLeavesTheUnits) {
  // These sit just below the range, just above it and far above it; 3 is still copied in the test
  // before.
  const int formats[] = {-1, 4, 100};
  for (int format : formats) {
    TDW_ExportImageOptions record;
    record.formatType = format;
    TDW_RenderOptions options;
    options.Init();
    // Set after Init so that Init cannot replace it. The value 2 also tells "left alone" from
    // clamping, which would turn -1 into 0 and 4 into 3.
    options.svgUnits = 2;
    record.ToRenderOptions(options);
    EXPECT_EQ(options.svgUnits, 2) << format;
  }
}

}  // namespace
