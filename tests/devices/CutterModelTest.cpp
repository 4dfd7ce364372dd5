// The cutter model base: unit conversions, the mapping through the registration-mark alignment
// (checked against a plain 3x3 matrix product), the output orientation, the maker registry, model
// selection and the settings an unknown model index gives.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <iterator>
#include <limits>
#include <string>
#include <vector>

#include "devices/drivers/CDW_KoltCutterModel.h"
#include "tests/devices/MatOnMachineCheck.h"

namespace {

// A family of two models; an unknown index gives the generic one.
class TwoModelCutter : public CDW_KoltCutter {
 public:
  CDW_KoltCutterSettings generic{this, "QEL"};
  CDW_KoltCutterSettings felmor{this, "Felmor"};

  // The order of the additions fixes the model indices: generic is 0 and felmor is 1. The
  // selection tests rely on these positions.
  TwoModelCutter() {
    makerCode = 10;
    AddModelSettings(&generic);
    AddModelSettings(&felmor);
  }
  int GetKind() const override { return 1; }
  CDW_KoltDevice* CreateDevice() override { return nullptr; }
  // Looks the index up on each call, so a changed modelIndex takes effect at once; an index
  // outside the table falls back to generic.
  CDW_KoltCutterSettings* GetSettings() override { return GetSettingsForIndex(modelIndex); }
};

// Alignment and orientation are set through free functions and not on a cutter, so they outlive
// the cutter a test creates. A test that changes either belongs on this fixture, or its values
// would leak into the next one.
class ModelStateGuard : public ::testing::Test {
 protected:
  void TearDown() override {
    // The neutral alignment: no offset, scale 1 on both axes, no rotation, pivot at the origin.
    SetRegMarkAlignment(0, 0, 1, 1, 0, 0, 0);
    SetOutputOrientation(0, 0, 0);
  }
};

using CutterModelBase = ModelStateGuard;

TEST_F(CutterModelBase, ConversionsFollowTheSelectedModelsResolution) {
  struct Case {
    int unitsX, unitsY;
    double design, deviceX, deviceY;
  };
  // One inch is 96 design units, so device = design / 96 * units per inch. For 48 at 1016 by 508
  // that is half an inch: 508 on x and 254 on y.
  const Case cases[] = {
      {1016, 1016, 96, 1016, 1016},
      {1016, 1016, 0, 0, 0},
      {1016, 508, 48, 508, 254},
      {40, 100, -96, -40, -100},
      {2540, 2540, 9.6, 254, 254},
  };
  for (const Case& c : cases) {
    TwoModelCutter cutter;
    // Writes the fields directly because SetResolution gives both axes the same value, and some
    // cases need them to differ.
    cutter.generic.unitsPerInchX = c.unitsX;
    cutter.generic.unitsPerInchY = c.unitsY;
    SCOPED_TRACE(::testing::Message() << c.unitsX << "x" << c.unitsY << " design " << c.design);
    EXPECT_NEAR(cutter.DesignToDeviceX(c.design), c.deviceX, 1e-9);
    EXPECT_NEAR(cutter.DesignToDeviceY(c.design), c.deviceY, 1e-9);
    EXPECT_NEAR(cutter.DeviceToDesignX(c.deviceX), c.design, 1e-9);
    EXPECT_NEAR(cutter.DeviceToDesignY(c.deviceY), c.design, 1e-9);
  }
}

TEST_F(CutterModelBase, DamagedResolutionNeverDividesByZero) {
  TwoModelCutter cutter;
  // Zero would divide by zero, and the smallest int has no positive counterpart, so taking its
  // absolute value would overflow.
  for (int units : {0, -1016, std::numeric_limits<int>::min()}) {
    cutter.generic.unitsPerInchX = units;
    cutter.generic.unitsPerInchY = units;
    EXPECT_TRUE(std::isfinite(cutter.DeviceToDesignX(1016))) << units;
    EXPECT_TRUE(std::isfinite(cutter.DeviceToDesignY(1016))) << units;
    // 1016 device units come back as 96 design units, one inch, so an unusable resolution is read
    // as 1016 units per inch.
    EXPECT_DOUBLE_EQ(cutter.DeviceToDesignX(1016), 96) << units;
  }
  // The setter refuses zero and negative values, which is why the loop above had to write the
  // fields itself. An accepted value goes to both axes and to unitsPerInch.
  EXPECT_FALSE(cutter.generic.SetResolution(0));
  EXPECT_FALSE(cutter.generic.SetResolution(-5));
  EXPECT_TRUE(cutter.generic.SetResolution(2032));
  EXPECT_EQ(cutter.generic.unitsPerInchX, 2032);
  EXPECT_EQ(cutter.generic.unitsPerInchY, 2032);
  EXPECT_EQ(cutter.generic.unitsPerInch, 2032);
}

// Row-vector 3x3 product: translate(-P) * scale * rotate * translate(P + O).
struct Matrix3 {
  // Indexed row first. With row vectors the translation sits in the third row, m[2][0] and
  // m[2][1].
  double m[3][3];
};

Matrix3 MultiplyForTest(const Matrix3& a, const Matrix3& b) {
  // The braces zero the result, which the loop needs because it adds into each cell.
  Matrix3 r{};
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j)
      for (int k = 0; k < 3; ++k) r.m[i][j] += a.m[i][k] * b.m[k][j];
  return r;
}

// align holds, in order, offset x and y in inches, scale x and y, rotation in degrees, and pivot x
// and y in inches. This is the argument order of SetRegMarkAlignment, so one row feeds both sides
// of the comparison.
void MapByMatrices(double x, double y, double units[2], const double align[7], double* outX, double* outY) {
  const double pi = std::acos(-1.0);
  const double theta = align[4] * pi / 180;
  // Pivot and offset are scaled by the units of their own axis, because the whole product works in
  // device units.
  const double px = align[5] * units[0], py = align[6] * units[1];
  const double ox = align[0] * units[0], oy = align[1] * units[1];
  const Matrix3 toPivot{{{1, 0, 0}, {0, 1, 0}, {-px, -py, 1}}};
  const Matrix3 scale{{{align[2], 0, 0}, {0, align[3], 0}, {0, 0, 1}}};
  // The minus sign stands in the first row, so a positive angle turns +x towards -y: at 90
  // degrees, 1016,0 becomes 0,-1016.
  const Matrix3 rotate{{{std::cos(theta), -std::sin(theta), 0}, {std::sin(theta), std::cos(theta), 0}, {0, 0, 1}}};
  const Matrix3 back{{{1, 0, 0}, {0, 1, 0}, {px + ox, py + oy, 1}}};
  // Row vectors apply the leftmost matrix first, so the point is moved to the pivot, scaled,
  // rotated and moved back with the offset. Rotation and unequal scales do not commute, so
  // changing the order changes the result.
  const Matrix3 all = MultiplyForTest(MultiplyForTest(MultiplyForTest(toPivot, scale), rotate), back);
  const double dx = x / 96 * units[0], dy = y / 96 * units[1];
  *outX = dx * all.m[0][0] + dy * all.m[1][0] + all.m[2][0];
  *outY = dx * all.m[0][1] + dy * all.m[1][1] + all.m[2][1];
}

TEST_F(CutterModelBase, MapDesignToDeviceAgreesWithTheMatrixProduct) {
  // The first row is neutral, the next ones vary offset, scale and rotation separately, and the
  // later ones combine them with a pivot away from the origin, where a wrong order of steps would
  // show.
  const double alignments[][7] = {
      {0, 0, 1, 1, 0, 0, 0},        {0.5, -0.25, 1, 1, 0, 0, 0},  {0, 0, 1.01, 0.99, 0, 0, 0},
      {0, 0, 1, 1, 90, 0, 0},        {0, 0, 1, 1, -37.5, 2, 3},    {0.1, 0.2, 1.002, 0.998, 1.5, 4.25, 5.5},
      {-1, 1, 0.5, 2, 180, 1, 1},
  };
  const double points[][2] = {{0, 0}, {96, 0}, {0, 96}, {480.5, -200.25}, {-96, 1000}};
  // The unequal pair shows up a pivot or offset converted with the units of the wrong axis, which
  // equal resolutions would hide.
  const double resolutions[][2] = {{1016, 1016}, {1000, 500}};
  for (const auto& res : resolutions) {
    TwoModelCutter cutter;
    cutter.generic.unitsPerInchX = static_cast<int>(res[0]);
    cutter.generic.unitsPerInchY = static_cast<int>(res[1]);
    double units[2] = {res[0], res[1]};
    for (const auto& a : alignments) {
      SetRegMarkAlignment(a[0], a[1], a[2], a[3], a[4], a[5], a[6]);
      for (const auto& p : points) {
        double x = 0, y = 0, ex = 0, ey = 0;
        cutter.MapDesignToDevice(p[0], p[1], &x, &y);
        MapByMatrices(p[0], p[1], units, a, &ex, &ey);
        // The two sides round differently on the way, so they are compared with a tolerance and
        // not for equality.
        EXPECT_NEAR(x, ex, 1e-6) << "rotation " << a[4] << " point " << p[0] << "," << p[1];
        EXPECT_NEAR(y, ey, 1e-6) << "rotation " << a[4] << " point " << p[0] << "," << p[1];
      }
    }
  }
}

TEST_F(CutterModelBase, ResetAlignmentIsThePlainConversionAndNinetyDegreesTurnsXToNegativeY) {
  TwoModelCutter cutter;
  double x = 0, y = 0;
  SetRegMarkAlignment(0, 0, 1, 1, 0, 0, 0);
  cutter.MapDesignToDevice(123.5, -7, &x, &y);
  EXPECT_DOUBLE_EQ(x, cutter.DesignToDeviceX(123.5));
  EXPECT_DOUBLE_EQ(y, cutter.DesignToDeviceY(-7));
  // One inch along x is 1016 device units, and the quarter turn moves it to -1016 on y. The cosine
  // of 90 degrees is not exactly zero in floating point, hence the tolerance on x.
  SetRegMarkAlignment(0, 0, 1, 1, 90, 0, 0);
  cutter.MapDesignToDevice(96, 0, &x, &y);
  EXPECT_NEAR(x, 0, 1e-9);
  EXPECT_NEAR(y, -1016, 1e-9);
}

TEST_F(CutterModelBase, AdjustDevicePointFollowsTheOutputOrientation) {
  struct Case {
    double angle, width, height, x, y, outX, outY;
  };
  // Width and height are in inches. At angle 0 only x is mirrored: 12 * 1016 - 100 = 12092, with y
  // kept. At 90 the axes also change places: x is 12192 - 200 = 11992 and y is 24384 - 100 =
  // 24284. With a zero size the mirroring reduces to a change of sign.
  const Case cases[] = {
      {0, 12, 24, 100, 200, 12 * 1016 - 100, 200},
      {0, 0, 0, 5, -5, -5, -5},
      {90, 12, 24, 100, 200, 12 * 1016 - 200, 24 * 1016 - 100},
      {-90, 8.5, 11, 0, 0, 8.5 * 1016, 11 * 1016},
  };
  for (const Case& c : cases) {
    TwoModelCutter cutter;
    SetOutputOrientation(c.angle, c.width, c.height);
    // AdjustDevicePoint rewrites both values in place, so it gets copies of the case's input.
    double x = c.x, y = c.y;
    cutter.AdjustDevicePoint(&x, &y);
    EXPECT_DOUBLE_EQ(x, c.outX) << "angle " << c.angle;
    EXPECT_DOUBLE_EQ(y, c.outY) << "angle " << c.angle;
  }
}

// Over mats, orientations and maker codes: the cut's output orientation puts the whole mat onto
// the machine's area, the far corners where the mat ends; a design turned with the mat stays where
// it was. The makers whose machines take the mat turned run their x along its width.
TEST_F(CutterModelBase, TheOutputOrientationPutsTheMatOntoTheMachine) {
  const std::int32_t turnedFeed[] = {7, 28, 29, 43};
  for (const std::int32_t maker : {10, 2, 22, 40, 53, 7, 28, 29, 43}) {
    // Chooses which side of the mat the helper expects the machine's x to run along; a maker added
    // to turnedFeed must also be in the loop's list to be tested.
    const bool alongWidth = std::find(std::begin(turnedFeed), std::end(turnedFeed), maker) != std::end(turnedFeed);
    for (const kolt::test::MatCase& mat : kolt::test::kMatCases) {
      TwoModelCutter cutter;
      cutter.makerCode = maker;
      for (const std::int32_t orientation : {1, 0})
        kolt::test::ExpectMatOnMachine(cutter, maker, mat, orientation, alongWidth, 1016);
      // Left out for the turned makers, so the check that a turned design stays in place covers
      // only 10, 2, 22, 40 and 53.
      if (!alongWidth) kolt::test::ExpectTurnedDesignCutInPlace(cutter, maker, mat);
    }
  }
  // Another resolution on each axis scales each side by its own units.
  TwoModelCutter cutter;
  cutter.generic.unitsPerInchX = 508;
  cutter.generic.unitsPerInchY = 508;
  // The last argument has to match the resolution set on the cutter: 508 here, and in the loop the
  // 1016 that adding a model gives.
  kolt::test::ExpectMatOnMachine(cutter, 10, {8.5, 11}, 1, false, 508);
}

TEST(CutterModelRegistry, MakerAndModelNames) {
  struct Case {
    int maker, model;
    const char* company;  // expected company text; the call starts from "before"
    const char* modelText;
  };
  // An unknown maker such as 99 or -1 clears both texts, and an unknown model clears only the
  // model text. Maker 11 leaves the company as the caller passed it, and maker 7 gives its model
  // name even for index 99.
  const Case cases[] = {
      {0, 0, "", ""},
      {1, 3, "Cricut", ""},
      {4, 1, "Black Cat", "Lynx"},
      {4, 2, "Black Cat", ""},
      {7, 99, "Craftwell", "eCraft"},
      {10, 4, "QEL", "Felmor"},
      {10, 6, "QEL", ""},
      {10, 23, "QEL", "Vantor"},
      {11, 16, "before", "Wyvell"},
      {11, 5, "before", ""},
      {21, 5, "KNK", "Zing Air"},
      {52, 0, "Vinyl Express", ""},
      {52, 2, "Vinyl Express", "QE60"},
      {99, 0, "", ""},
      {-1, 0, "", ""},
  };
  for (const Case& c : cases) {
    TwoModelCutter cutter;
    cutter.makerCode = c.maker;
    cutter.modelIndex = c.model;
    // Both texts start non-empty, so one that was left alone can be told from one that was
    // cleared.
    CDW_String company("before"), model("stale");
    GetMakerAndModelName(&cutter, company, model);
    EXPECT_STREQ(company.c_str(), c.company) << c.maker << "/" << c.model;
    EXPECT_STREQ(model.c_str(), c.modelText) << c.maker << "/" << c.model;
  }
  // Rows with models the implementer names give a text for each listed index.
  for (int index : {0, 1, 2, 3, 4, 5, 6, 9}) {
    TwoModelCutter cutter;
    cutter.makerCode = 50;
    cutter.modelIndex = index;
    // These start empty, unlike above, so a model text that is not empty must have been written by
    // the call.
    CDW_String company, model;
    GetMakerAndModelName(&cutter, company, model);
    EXPECT_FALSE(model.IsEmpty()) << index;
  }
}

TEST(CutterModelSelection, ByNameIndexAndUnknownIndex) {
  TwoModelCutter cutter;
  std::vector<std::string> names;
  cutter.FillModelList(names);
  EXPECT_EQ(names, (std::vector<std::string>{"QEL", "Felmor"}));

  EXPECT_TRUE(cutter.SelectModelByName("Felmor"));
  EXPECT_EQ(cutter.modelIndex, 1);
  EXPECT_EQ(cutter.GetSettings(), &cutter.felmor);
  // The result is true even when no name matches, so it does not tell a caller whether the model
  // was found; the index does. A null name behaves the same way.
  EXPECT_TRUE(cutter.SelectModelByName("qel"));  // case-sensitive: not found, index kept
  EXPECT_EQ(cutter.modelIndex, 1);
  EXPECT_TRUE(cutter.SelectModelByName(nullptr));
  EXPECT_EQ(cutter.modelIndex, 1);

  EXPECT_EQ(cutter.FindSettingsByName("Felmor"), &cutter.felmor);
  // This lookup is case-sensitive too, but reports a miss with a null pointer, which a caller has
  // to check.
  EXPECT_EQ(cutter.FindSettingsByName("felmor"), nullptr);

  CDW_String name;
  // With two models the valid indices are 0 and 1, so 2 is the first one past the end.
  for (int index : {-1, 2, 1000}) {
    cutter.SetModelIndex(index);
    cutter.GetModelName(name);
    EXPECT_TRUE(name.IsEmpty()) << index;
    // An index outside the table (-1 from an empty list) gives the generic settings.
    EXPECT_EQ(cutter.GetSettings(), &cutter.generic) << index;
  }
  cutter.SetModelIndex(1);
  // Stores index 1, so that the restore below has to undo the change to 0 made in between.
  cutter.RememberModel();
  cutter.SetModelIndex(0);
  cutter.GetModelName(name);
  EXPECT_STREQ(name.c_str(), "QEL");
  cutter.RestoreModel();
  EXPECT_EQ(cutter.modelIndex, 1);
}

TEST(CutterModelSelection, AddingAModelRunsItsInitAndBaseValuesHold) {
  TwoModelCutter cutter;
  // Values unlike the initial ones, so the checks below can tell a real reset from fields that
  // were left alone.
  cutter.felmor.unitsPerInchX = 7;
  cutter.felmor.cutMode = 2;
  cutter.AddModelSettings(&cutter.felmor);  // a second addition resets every group again
  EXPECT_EQ(cutter.felmor.unitsPerInchX, 1016);
  EXPECT_EQ(cutter.felmor.cutMode, 0);
  cutter.AddModelSettings(nullptr);
  // The constructor added two and the repeated felmor makes three: duplicates are kept and a null
  // adds nothing. Names and settings must stay equally long, since one index serves both.
  EXPECT_EQ(cutter.models.size(), 3u);
  EXPECT_EQ(cutter.modelNames.size(), 3u);

  int low = 0, high = 0;
  cutter.GetSpeedRange(&low, &high);
  EXPECT_EQ(low, 1);
  EXPECT_EQ(high, 10);
  cutter.GetForceRange(&low, &high);
  EXPECT_EQ(high, 10);
  double width = 0, height = 0;
  cutter.GetWorkArea(&width, &height);
  EXPECT_DOUBLE_EQ(width, 1.0);
  EXPECT_DOUBLE_EQ(height, 1.0);
  CDW_String text;
  cutter.FormatSpeed(-7, text);
  // The number is formatted as it is, not clamped to the speed range of 1 to 10.
  EXPECT_STREQ(text.c_str(), "-7");
  EXPECT_EQ(cutter.GetCompanyId(), 0);
  EXPECT_EQ(cutter.GetRegMarks(), nullptr);
  // The managers are members of the selected settings, so these pointers follow the chosen model
  // and are valid only as long as the cutter lives.
  EXPECT_EQ(cutter.GetBladePresetManager(), &cutter.generic.bladePresets);
  EXPECT_EQ(cutter.GetMaterialPresetManager(), &cutter.generic.materialPresets);
}

}  // namespace
