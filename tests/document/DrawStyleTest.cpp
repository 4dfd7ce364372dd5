// The drawing style new objects take: defaults, what ApplyTo and ApplyStrokeTo hand an object,
// the owned gradient, pattern and pen (copies, a pattern whose picture file is gone), and the
// attribute halves of CDW_KoltObject::ApplyAttributes.
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "base/image/CDW_Image.h"
#include "base/image/CDW_ImagePng.h"
#include "document/CDW_KoltGradient.h"
#include "document/CDW_KoltObjectImage.h"
#include "document/CDW_KoltObjectPattern.h"
#include "document/CDW_KoltObjectShape.h"
#include "document/ObjectServices.h"
#include "document/TDW_DrawStyle.h"
#include "document/TDW_KoltLayerAttributes.h"
#include "document/TDW_PatternFill.h"
#include "document/TDW_Pen.h"
#include "geometry/CDW_KoltPathList.h"
#include "tests/support/TempDir.h"

namespace {

// Enough of a gradient to see what the style copies: its kind and its stops.
class DrawStyleFakeGradient : public CDW_KoltGradient {
 public:
  explicit DrawStyleFakeGradient(int kind) : kind_(kind) {}
  // The old stops are cleared first, so copying a gradient with fewer stops leaves none of the
  // previous ones behind.
  void Assign(const CDW_KoltGradient& other) override {
    kind_ = other.GetKind();
    stops_.clear();
    for (int i = 0; i < other.GetStopCount(); ++i) {
      TDW_KoltGradientStop stop;
      other.GetStop(i, stop);
      stops_.push_back(stop);
    }
  }
  // The counts are compared first, which keeps every index in the loop valid for both gradients.
  // Stops are compared by index, so the same stops in another order count as different. Exact
  // comparison is enough because stops are copied and not calculated.
  bool DiffersFrom(const CDW_KoltGradient& other) const override {
    if (other.GetKind() != kind_ || other.GetStopCount() != GetStopCount()) return true;
    for (int i = 0; i < GetStopCount(); ++i) {
      TDW_KoltGradientStop stop;
      other.GetStop(i, stop);
      if (stop.position != stops_[i].position || stop.colour != stops_[i].colour || stop.opacity != stops_[i].opacity) {
        return true;
      }
    }
    return false;
  }
  // The tests look at kinds and stops, so the geometry calls do nothing and the getters further
  // down give zeros or an identity matrix.
  void FitToRect(const double*) override {}
  void SetEndPoints(double, double, double, double) override {}
  void SaveGeometry() override {}
  void RestoreGeometry() override {}
  void ApplyGradientTransform(const TDW_Matrix3x3&, int) override {}
  void CommitGeometry() override {}
  void SetKind(int kind) override { kind_ = kind; }
  int GetKind() const override { return kind_; }
  void SetLinearPoints(double, double, double, double) override {}
  void SetRadialCircles(double, double, double, double, double, double) override {}
  void GetLinearPoints(double& x0, double& y0, double& x1, double& y1) const override { x0 = y0 = x1 = y1 = 0; }
  void GetRadii(double& r0, double& r1) const override { r0 = r1 = 0; }
  void FitToBounds(double, double, double, double) override {}
  void ClearStops() override { stops_.clear(); }
  // A stop at an existing position is overwritten and a new one goes at the end. Nothing is
  // sorted, so the index of a stop is the order in which it was first set.
  void SetStop(float position, std::uint32_t colour, float opacity) override {
    for (auto& stop : stops_) {
      if (stop.position == position) {
        stop.colour = colour;
        stop.opacity = opacity;
        return;
      }
    }
    stops_.push_back({position, colour, opacity});
  }
  int GetStopCount() const override { return static_cast<int>(stops_.size()); }
  // For an index outside the list the output is left untouched, so the caller has to look at the
  // result before using it.
  bool GetStop(int index, TDW_KoltGradientStop& out) const override {
    if (index < 0 || index >= GetStopCount()) return false;
    out = stops_[index];
    return true;
  }
  void GetMatrix(TDW_Matrix3x3& out) const override { out.SetIdentity(); }

 private:
  int kind_;
  std::vector<TDW_KoltGradientStop> stops_;
};

CDW_KoltGradient* DrawStyleMakeGradient(int kind) { return new DrawStyleFakeGradient(kind); }

// The style depends on settings shared by the process: the gradient factory, the object services,
// the pattern pictures and the assets folder. The fixture sets them up for each test and puts them
// back afterwards.
class DrawStyleTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Has to come before a test body creates a style, since a style holds a gradient of its own
    // even when its fill is a plain colour.
    CDW_KoltGradient::RegisterFactory(&DrawStyleMakeGradient);
    // Copied before the pattern services are registered below, so that TearDown can bring back the
    // state from before this test.
    saved_ = ObjectServices();
    PatternImageRegistry().Clear();
    CDW_KoltObjectImage::SetAssetsFolder(CDW_FilePath((assets_.path() + "/").c_str()));
    RegisterPatternFillServices();
  }
  void TearDown() override {
    CDW_KoltObjectImage::SetAssetsFolder(CDW_FilePath());
    PatternImageRegistry().Clear();
    // The whole record is written back, which also undoes what RegisterPatternFillServices put
    // into it.
    ObjectServices() = saved_;
    CDW_KoltGradient::RegisterFactory(nullptr);
  }

  // Writes a small picture into the sources folder, which is separate from the assets folder, and
  // returns its path. The checks are EXPECT because ASSERT cannot be used in a function that
  // returns a value.
  std::string PngFile(const char* name) {
    CDW_Image image;
    EXPECT_TRUE(image.Create(8, 8, 32, nullptr, false));
    // Fills all 256 bytes, 8 x 8 pixels of 4 bytes, with values from 0x30 to 0x34 in turn, so
    // neighbouring pixels differ.
    for (std::size_t i = 0; i < 8 * 8 * 4; ++i) image.GetPixels()[i] = static_cast<unsigned char>(0x30 + i % 5);
    const std::string path = sources_.File(name);
    EXPECT_TRUE(WritePngFile(8, 8, 32, image.GetPixels(), CDW_FilePath(path.c_str())));
    return path;
  }

  // The caller owns the shape; the tests put it straight into a unique_ptr.
  static CDW_KoltObjectShape* NewSquare() {
    auto* shape = new CDW_KoltObjectShape;
    const double rect[4] = {0, 0, 40, 40};
    shape->GetPathList()->AddRect(rect);
    return shape;
  }

  kolt::test::TempDir assets_;
  kolt::test::TempDir sources_;
  TDW_ObjectServices saved_;
};

// The numbers start at -1, which none of the tests expects, so a getter that writes nothing shows
// up as a failure. The pointers are borrowed from the object and must not be used after it is
// gone.
struct DrawStyleSeen {
  std::int32_t fillType = -1, strokeType = -1, cap = -1, join = -1;
  std::uint32_t fillColor = 0, strokeColor = 0;
  double fillAlpha = -1, strokeAlpha = -1, width = -1, miter = -1;
  const TDW_Pen* pen = nullptr;
  const CDW_KoltGradient* gradient = nullptr;
  const TDW_ObjectRecord* pattern = nullptr;
};

// The getters' results are ignored on purpose of the defaults: a value that was not written keeps
// its starting value from DrawStyleSeen.
DrawStyleSeen DrawStyleRead(const CDW_KoltObject& object) {
  DrawStyleSeen seen;
  object.GetFillType(seen.fillType);
  object.GetStrokeType(seen.strokeType);
  object.GetStrokeCap(seen.cap);
  object.GetStrokeJoin(seen.join);
  object.GetFillColor(seen.fillColor);
  object.GetStrokeColor(seen.strokeColor);
  object.GetFillAlpha(seen.fillAlpha);
  object.GetStrokeAlpha(seen.strokeAlpha);
  object.GetStrokeWidth(seen.width);
  object.GetStrokeMiter(seen.miter);
  object.GetPen(seen.pen);
  seen.gradient = object.GetGradientPtr();
  object.GetPatternFillPtr(seen.pattern);
  return seen;
}

TEST_F(DrawStyleTest, ResetStyleGivesBlackFillAndStrokeAndNothingElse) {
  TDW_DrawStyle style;
  // The style is changed first, including a pen, so the values checked below come from Reset and
  // not from the constructor.
  style.SetFillType(3);
  style.SetStrokeWidth(7);
  style.SetListChoice(4);
  TDW_Pen pen;
  pen.Init();
  style.SetPen(&pen);
  style.Reset();
  EXPECT_EQ(style.listChoice, 0);
  EXPECT_EQ(style.GetPen(), nullptr);
  EXPECT_EQ(style.GetPattern(), nullptr);
  // The style keeps a gradient ready after a reset, from opaque black at 0 to opaque white at 1.
  // The object checked below gets none, because the fill type is not a gradient.
  ASSERT_NE(style.GetGradient(), nullptr);
  ASSERT_EQ(style.GetGradient()->GetStopCount(), 2);
  TDW_KoltGradientStop first, last;
  style.GetGradient()->GetStop(0, first);
  style.GetGradient()->GetStop(1, last);
  EXPECT_EQ(first.position, 0.0f);
  EXPECT_EQ(first.colour, 0xFF000000u);
  EXPECT_EQ(last.position, 1.0f);
  EXPECT_EQ(last.colour, 0xFFFFFFFFu);
  EXPECT_EQ(first.opacity, 1.0f);
  EXPECT_EQ(last.opacity, 1.0f);

  std::unique_ptr<CDW_KoltObjectShape> shape(NewSquare());
  style.ApplyTo(*shape);
  const DrawStyleSeen seen = DrawStyleRead(*shape);
  EXPECT_EQ(seen.fillType, 1);
  EXPECT_EQ(seen.strokeType, 1);
  // The mask drops the top byte and compares the colour alone; opacity is checked separately
  // through the alpha values.
  EXPECT_EQ(seen.fillColor & 0xFFFFFFu, 0u);
  EXPECT_EQ(seen.strokeColor & 0xFFFFFFu, 0u);
  EXPECT_DOUBLE_EQ(seen.width, 1.0);
  EXPECT_DOUBLE_EQ(seen.miter, 10.0);
  EXPECT_DOUBLE_EQ(seen.fillAlpha, 1.0);
  EXPECT_DOUBLE_EQ(seen.strokeAlpha, 1.0);
  EXPECT_EQ(seen.cap, 0);
  EXPECT_EQ(seen.join, 0);
  EXPECT_EQ(seen.pen, nullptr);
  EXPECT_EQ(seen.gradient, nullptr);
  EXPECT_EQ(seen.pattern, nullptr);
}

TEST_F(DrawStyleTest, ApplyToHandsOverEveryValue) {
  TDW_DrawStyle style;
  // Every value here differs from the ones Reset gives, so one that ApplyTo leaves out is noticed.
  style.SetFillColor(0xFF123456u);
  style.SetFillAlpha(0.5);
  style.SetStrokeColor(0xFF654321u);
  style.SetStrokeAlpha(0.25);
  style.SetStrokeWidth(3.5);
  style.SetStrokeCap(2);
  style.SetStrokeJoin(1);
  style.SetStrokeMiter(4.0);
  std::unique_ptr<CDW_KoltObjectShape> shape(NewSquare());
  style.ApplyTo(*shape);
  const DrawStyleSeen seen = DrawStyleRead(*shape);
  EXPECT_EQ(seen.fillColor & 0xFFFFFFu, 0x123456u);
  EXPECT_EQ(seen.strokeColor & 0xFFFFFFu, 0x654321u);
  EXPECT_DOUBLE_EQ(seen.fillAlpha, 0.5);
  EXPECT_DOUBLE_EQ(seen.strokeAlpha, 0.25);
  EXPECT_DOUBLE_EQ(seen.width, 3.5);
  EXPECT_EQ(seen.cap, 2);
  EXPECT_EQ(seen.join, 1);
  EXPECT_DOUBLE_EQ(seen.miter, 4.0);
}

TEST_F(DrawStyleTest, GradientFillGivesTheObjectTheStylesGradient) {
  TDW_DrawStyle style;
  DrawStyleFakeGradient radial(CDW_KoltGradient::kRadial);
  radial.SetStop(0.0f, 0xFF0000FFu, 1.0f);
  radial.SetStop(0.5f, 0xFF00FF00u, 0.5f);
  radial.SetStop(1.0f, 0xFFFF0000u, 1.0f);
  style.SetGradient(&radial);
  style.SetGradient(nullptr);  // changes nothing
  // Checked after the null call as well, so it proves two things: the gradient was copied, and
  // null did not remove it.
  ASSERT_FALSE(CDW_KoltGradient::IsDifferent(style.GetGradient(), &radial));
  style.SetFillType(kFillGradient);
  std::unique_ptr<CDW_KoltObjectShape> shape(NewSquare());
  style.ApplyTo(*shape);
  const DrawStyleSeen seen = DrawStyleRead(*shape);
  EXPECT_EQ(seen.fillType, kFillGradient);
  ASSERT_NE(seen.gradient, nullptr);
  EXPECT_NE(seen.gradient, style.GetGradient());  // the object keeps its own copy
  EXPECT_FALSE(CDW_KoltGradient::IsDifferent(seen.gradient, &radial));
}

TEST_F(DrawStyleTest, PatternIsKeptOnlyWhilePictureFileExists) {
  const std::string file = PngFile("tile.png");
  TDW_PatternFill fill;
  // SetSource needs the picture to exist, so the file is written before the fill is set up.
  ASSERT_TRUE(fill.SetSource(file.c_str(), nullptr));
  fill.SetTileWidth(0.75);

  TDW_DrawStyle style;
  style.SetFillType(kFillPattern);
  style.SetPattern(&fill);
  ASSERT_NE(style.GetPattern(), nullptr);
  // The style holds its own copy, equal in content but at another address, so the caller's fill
  // can go out of scope.
  EXPECT_NE(style.GetPattern(), &fill);
  EXPECT_FALSE(style.GetPattern()->IsDifferent(fill));
  {
    std::unique_ptr<CDW_KoltObjectShape> shape(NewSquare());
    style.ApplyTo(*shape);
    const DrawStyleSeen seen = DrawStyleRead(*shape);
    EXPECT_EQ(seen.fillType, kFillPattern);
    ASSERT_NE(seen.pattern, nullptr);
    EXPECT_FALSE(seen.pattern->IsDifferent(fill));
  }

  // The picture file is gone: the style drops its pattern, the object gets the type alone.
  ASSERT_EQ(std::remove(file.c_str()), 0);
  style.SetPattern(style.GetPattern());  // its own pattern is checked again too
  EXPECT_EQ(style.GetPattern(), nullptr);
  // The fill itself is still intact, but its picture is gone, so setting it is refused and the
  // style is left without a pattern.
  style.SetPattern(&fill);
  EXPECT_EQ(style.GetPattern(), nullptr);
  std::unique_ptr<CDW_KoltObjectShape> shape(NewSquare());
  style.ApplyTo(*shape);
  const DrawStyleSeen seen = DrawStyleRead(*shape);
  // The type is handed over even without a pattern, so code that draws an object must expect a
  // pattern fill whose pattern is null.
  EXPECT_EQ(seen.fillType, kFillPattern);
  EXPECT_EQ(seen.pattern, nullptr);

  // Null is accepted for a pattern and means none, unlike SetGradient, where null changes nothing.
  style.SetPattern(nullptr);
  EXPECT_EQ(style.GetPattern(), nullptr);
}

TEST_F(DrawStyleTest, PenIsCopiedAndOnlyAppliedForPenStrokes) {
  TDW_Pen pen;
  pen.Init();
  pen.color = 0xFF00AA00u;
  pen.name.SetText("Green");
  TDW_DrawStyle style;
  style.SetPen(&pen);
  ASSERT_NE(style.GetPen(), nullptr);
  EXPECT_NE(style.GetPen(), &pen);
  EXPECT_FALSE(TDW_Pen::IsDifferent(*style.GetPen(), pen));

  struct Case {
    std::int32_t strokeType;
    bool withPen;
    bool objectHasPen;
  };
  // A pen reaches the object when the stroke type asks for it and the style has one. A pen stroke
  // without a pen still sets the type, and a colour stroke leaves the style's pen behind.
  const Case cases[] = {{kStrokePen, true, true}, {kStrokePen, false, false}, {kStrokeColor, true, false}};
  for (const Case& c : cases) {
    // Passing null takes away the pen left from the case before, so the second case really has
    // none.
    style.SetPen(c.withPen ? &pen : nullptr);
    style.SetStrokeType(c.strokeType);
    std::unique_ptr<CDW_KoltObjectShape> shape(NewSquare());
    style.ApplyTo(*shape);
    const DrawStyleSeen seen = DrawStyleRead(*shape);
    EXPECT_EQ(seen.strokeType, c.strokeType);
    EXPECT_EQ(seen.pen != nullptr, c.objectHasPen) << c.strokeType << " " << c.withPen;
    if (seen.pen != nullptr) {
      EXPECT_FALSE(TDW_Pen::IsDifferent(*seen.pen, pen));
    }
  }
}

TEST_F(DrawStyleTest, ApplyStrokeToLeavesTheFillAlone) {
  TDW_DrawStyle style;
  style.SetFillType(kFillNone);
  style.SetFillColor(0xFF00FF00u);
  style.SetStrokeColor(0xFF0000FFu);
  style.SetStrokeWidth(2.0);
  std::unique_ptr<CDW_KoltObjectShape> shape(NewSquare());
  // The shape's own fill is recorded first and compared afterwards, so the test does not depend on
  // what a new shape starts with.
  const DrawStyleSeen before = DrawStyleRead(*shape);
  style.ApplyStrokeTo(*shape);
  const DrawStyleSeen seen = DrawStyleRead(*shape);
  EXPECT_EQ(seen.fillType, before.fillType);
  EXPECT_EQ(seen.fillColor, before.fillColor);
  EXPECT_EQ(seen.strokeColor & 0xFFFFFFu, 0x0000FFu);
  EXPECT_DOUBLE_EQ(seen.width, 2.0);
}

TEST_F(DrawStyleTest, CopiesOwnTheirRecords) {
  TDW_Pen pen;
  pen.Init();
  TDW_DrawStyle style;
  style.SetPen(&pen);
  style.SetStrokeWidth(5);
  // The copy constructor and the assignment are tested separately, since each has to duplicate the
  // owned records. A shared pointer would be freed twice when both styles are destroyed.
  TDW_DrawStyle copy(style);
  EXPECT_NE(copy.GetPen(), style.GetPen());
  EXPECT_NE(copy.GetGradient(), style.GetGradient());
  EXPECT_DOUBLE_EQ(copy.strokeWidth, 5);
  TDW_DrawStyle assigned;
  assigned = style;
  // Resetting the source drops its pen and takes its width back to 1, so a copy that shared either
  // would change with it.
  style.Reset();  // the copies keep theirs
  ASSERT_NE(assigned.GetPen(), nullptr);
  EXPECT_FALSE(TDW_Pen::IsDifferent(*assigned.GetPen(), pen));
  EXPECT_DOUBLE_EQ(assigned.strokeWidth, 5);
}

TEST_F(DrawStyleTest, ApplyAttributesTakesTheFillOrTheStrokeHalf) {
  const std::string file = PngFile("half.png");
  TDW_PatternFill fill;
  ASSERT_TRUE(fill.SetSource(file.c_str(), nullptr));
  TDW_Pen pen;
  pen.Init();
  TDW_DrawStyle style;
  style.SetFillType(kFillPattern);
  style.SetPattern(&fill);
  style.SetStrokeType(kStrokePen);
  style.SetPen(&pen);
  std::unique_ptr<CDW_KoltObjectShape> shape(NewSquare());
  // 1 takes the fill half: the pattern arrives, and the pen stays away although the style has one.
  shape->ApplyAttributes(style, 1);
  DrawStyleSeen seen = DrawStyleRead(*shape);
  EXPECT_EQ(seen.fillType, kFillPattern);
  EXPECT_NE(seen.pattern, nullptr);
  EXPECT_EQ(seen.pen, nullptr);
  // 2 takes the stroke half and brings the pen to the same shape.
  shape->ApplyAttributes(style, 2);
  seen = DrawStyleRead(*shape);
  EXPECT_EQ(seen.strokeType, kStrokePen);
  EXPECT_NE(seen.pen, nullptr);
}

// Two calls must give the same address. A record made anew for each call would lose the style the
// user has chosen.
TEST(DrawStyleCurrent, OneRecordForTheProcess) { EXPECT_EQ(&CurrentDrawStyle(), &CurrentDrawStyle()); }

}  // namespace
