// The gradient tool driven by scripted drags: the selection's gradients take the drag as their
// axis and other objects stay as they were, as one "Gradient" step that undoes exactly; a still
// click gives a zero-length axis; no selection or no change records nothing; a cancelled drag
// applies the axis as a release does.
#include "canvas/tools/CDW_KoltToolUI_Gradient.h"
#include "document/CDW_KoltGradient.h"
#include "tests/canvas/ShapeToolTestSupport.h"

namespace {

// A linear gradient that keeps its axis (document units) in every copy of its geometry.
class AxisGradient : public CDW_KoltGradient {
 public:
  void Assign(const CDW_KoltGradient& other) override {
    other.GetStoredGeometry(geometry_);
    stops_ = other.GetStopCount();
  }
  bool DiffersFrom(const CDW_KoltGradient& other) const override {
    TDW_KoltGradientGeometry g;
    other.GetStoredGeometry(g);
    for (int c = 0; c < 3; ++c)
      for (int p = 0; p < 4; ++p)
        for (int a = 0; a < 2; ++a)
          if (g.points[c][p][a] != geometry_.points[c][p][a]) return true;
    return other.GetStopCount() != stops_;
  }
  void FitToRect(const double*) override {}
  void SetEndPoints(double x1, double y1, double x2, double y2) override { SetLinearPoints(x1 * 96, y1 * 96, x2 * 96, y2 * 96); }
  void SaveGeometry() override {}
  void RestoreGeometry() override {}
  void ApplyGradientTransform(const TDW_Matrix3x3&, int) override {}
  void CommitGeometry() override {}
  void SetKind(int) override {}
  int GetKind() const override { return kLinear; }
  void SetLinearPoints(double x0, double y0, double x1, double y1) override {
    for (auto& copy : geometry_.points) {
      copy[TDW_KoltGradientGeometry::kStart][0] = x0;
      copy[TDW_KoltGradientGeometry::kStart][1] = y0;
      copy[TDW_KoltGradientGeometry::kEnd][0] = x1;
      copy[TDW_KoltGradientGeometry::kEnd][1] = y1;
    }
  }
  void SetRadialCircles(double, double, double, double, double, double) override {}
  void GetLinearPoints(double& x0, double& y0, double& x1, double& y1) const override {
    const auto& current = geometry_.points[TDW_KoltGradientGeometry::kCurrent];
    x0 = current[TDW_KoltGradientGeometry::kStart][0];
    y0 = current[TDW_KoltGradientGeometry::kStart][1];
    x1 = current[TDW_KoltGradientGeometry::kEnd][0];
    y1 = current[TDW_KoltGradientGeometry::kEnd][1];
  }
  void GetRadii(double& r0, double& r1) const override { r0 = r1 = 0; }
  void FitToBounds(double, double, double, double) override {}
  void ClearStops() override { stops_ = 0; }
  void SetStop(float, std::uint32_t, float) override { ++stops_; }
  int GetStopCount() const override { return stops_; }
  bool GetStop(int index, TDW_KoltGradientStop& out) const override {
    if (index < 0 || index >= stops_) return false;
    out = {index == 0 ? 0.0f : 1.0f, index == 0 ? 0u : 0xFFFFFFu, 1.0f};
    return true;
  }
  void GetMatrix(TDW_Matrix3x3& out) const override { out = geometry_.matrix; }
  void GetStoredGeometry(TDW_KoltGradientGeometry& out) const override { out = geometry_; }
  void SetStoredGeometry(const TDW_KoltGradientGeometry& geometry) override { geometry_ = geometry; }

 private:
  TDW_KoltGradientGeometry geometry_;
  int stops_ = 2;
};

CDW_KoltGradient* MakeAxisGradient(int) { return new AxisGradient; }

struct Axis {
  double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
};

class GradientTool : public kolt::test::ShapeToolTest {
 protected:
  void SetUp() override {
    ShapeToolTest::SetUp();
    CDW_KoltGradient::RegisterFactory(MakeAxisGradient);
    Use<CDW_KoltToolUI_Gradient>();
  }
  void TearDown() override {
    ShapeToolTest::TearDown();
    CDW_KoltGradient::RegisterFactory(nullptr);
  }
  // A rectangle with a gradient from its left to its right edge.
  CDW_KoltObject* AddGradientRect(double x, double y, const char* name) {
    CDW_KoltObject* object = AddRect(x, y, 1, 1, name);
    AxisGradient gradient;
    gradient.SetLinearPoints(x * 96, (y + 0.5) * 96, (x + 1) * 96, (y + 0.5) * 96);
    EXPECT_TRUE(object->SetGradient(&gradient, nullptr));
    object->SetFillType(kFillGradient);
    return object;
  }
  static Axis AxisOf(const CDW_KoltObject* object) {
    Axis a;
    if (const CDW_KoltGradient* g = object->GetGradientPtr()) g->GetLinearPoints(a.x0, a.y0, a.x1, a.y1);
    return a;
  }
  static void ExpectAxis(const CDW_KoltObject* object, const Axis& want) {
    const Axis a = AxisOf(object);
    EXPECT_NEAR(a.x0, want.x0, 1e-6);
    EXPECT_NEAR(a.y0, want.y0, 1e-6);
    EXPECT_NEAR(a.x1, want.x1, 1e-6);
    EXPECT_NEAR(a.y1, want.y1, 1e-6);
  }
  CDW_KoltObject* Find(const char* name) {
    for (CDW_KoltObject* object : Page().GetRoot()->GetChildren())
      if (object->GetName().GetText() != nullptr && std::string(object->GetName().GetText()) == name) return object;
    return nullptr;
  }
};

TEST_F(GradientTool, TheSelectedGradientsTakeTheDragAsOneStep) {
  CDW_KoltObject* a = AddGradientRect(1, 1, "a");
  CDW_KoltObject* plain = AddRect(3, 1, 1, 1, "plain");
  CDW_KoltObject* c = AddGradientRect(5, 1, "c");
  CDW_KoltObject* unselected = AddGradientRect(7, 1, "unselected");
  for (CDW_KoltObject* object : {a, plain, c}) Selection().Add(object, false, false);
  const auto before = PageState();
  const Axis oldA = AxisOf(a), oldOther = AxisOf(unselected);

  Drag(2, 3, 6, 5);
  const Axis drag{start.x * 96, start.y * 96, end.x * 96, end.y * 96};
  ExpectAxis(a, drag);
  ExpectAxis(c, drag);
  ExpectAxis(unselected, oldOther);
  EXPECT_EQ(plain->GetGradientPtr(), nullptr);
  EXPECT_EQ(PageState(), before);
  ASSERT_EQ(StepCount(), 1);
  EXPECT_EQ(LastLabel(), Text(CDW_KoltToolUI_Gradient::kStepLabel));

  ASSERT_TRUE(owner->History()->Undo());
  EXPECT_EQ(PageState(), before);
  ExpectAxis(Find("a"), oldA);
  ASSERT_TRUE(owner->History()->Redo());
  ExpectAxis(Find("c"), drag);
}

TEST_F(GradientTool, StillClicksEmptySelectionsAndCancelledDrags) {
  CDW_KoltObject* a = AddGradientRect(1, 1, "a");
  // No selection: nothing changes, no step.
  Drag(2, 2, 4, 4);
  EXPECT_EQ(StepCount(), 0);
  ExpectAxis(a, {96, 144, 192, 144});

  // A still click: a zero-length axis at the point, one step; the same click again changes
  // nothing and records nothing.
  Selection().Add(a, false, false);
  Drag(3, 3, 3, 3);
  ExpectAxis(a, {start.x * 96, start.y * 96, start.x * 96, start.y * 96});
  EXPECT_EQ(StepCount(), 1);
  Drag(3, 3, 3, 3);
  EXPECT_EQ(StepCount(), 1);

  // A cancelled tracking applies the axis as a release would.
  Drag(1, 1, 5, 1, {}, true);
  ExpectAxis(a, {start.x * 96, start.y * 96, end.x * 96, end.y * 96});
  EXPECT_EQ(StepCount(), 2);
  EXPECT_EQ(mat->GetFeedback().kind, 0);
}

}  // namespace
