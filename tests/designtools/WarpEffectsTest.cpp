// The wave and random edge effects on the effect base: settings, the point functions checked at
// every output point against the identity warp of the same flattened sources, commits into a page
// (checked with GEOS and undone), previews and hostile outlines.
#include <geos_c.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

#include "designtools/CDW_KoltFx.h"
#include "designtools/CDW_KoltFxRandomEdge.h"
#include "designtools/CDW_KoltFxWave.h"
#include "document/CDW_KoltObjectGroup.h"
#include "document/CDW_KoltObjectShape.h"
#include "document/TDW_KoltDocument.h"
#include "document/TDW_KoltPage.h"
#include "document/TDW_ObjectSelection.h"
#include "draw/DrawHelpers.h"
#include "geometry/CDW_KoltPath.h"
#include "geometry/CDW_KoltPathList.h"
#include "geometry/CDW_KoltPathNode.h"
#include "geometry/CDW_KoltTranslateCurve.h"
#include "tests/designtools/WarpFormulaCheck.h"
#include "tests/undo/UndoTestSupport.h"
#include "text/CDW_KoltObjectGroupText.h"

namespace {

// Builds small outlines, hands them to the wave and random edge effects through a selection, and
// compares each warped contour with an identity warp run over the same source and bounds. The two
// warps cut a contour at the same places, so node k of one can be set against node k of the other.
// The page tests go on to commit inside an undo step and look at the object tree that results.
// SetSources comes first, Update then fills the warped outlines, and only after that are they
// read, built into a result or committed. Tests of random offsets seed the generator before Update
// so that a failure can be repeated.
constexpr double kWarpNaN = std::numeric_limits<double>::quiet_NaN();

// AddCircle takes the circle's bounding box as left, top, right, bottom, not a centre and radius.
// The caller owns the shape until a unique_ptr or a page takes it.
CDW_KoltObjectShape* WarpCircle(double cx, double cy, double r) {
  auto* shape = new CDW_KoltObjectShape;
  const double rect[4] = {cx - r, cy - r, cx + r, cy + r};
  shape->GetPathList()->AddCircle(rect);
  return shape;
}

// A ring: an outer circle and a hole.
CDW_KoltObjectShape* WarpRing(double cx, double cy, double r, double hole) {
  // The hole is simply a second contour in the same path list, so it must be smaller than r to lie
  // inside the first.
  CDW_KoltObjectShape* shape = WarpCircle(cx, cy, r);
  const double rect[4] = {cx - hole, cy - hole, cx + hole, cy + hole};
  shape->GetPathList()->AddCircle(rect);
  return shape;
}

// Needs at least one point, since points[0] is read unchecked. The closing edge comes from
// kEndClose, so the first point is not repeated at the end of the list.
CDW_KoltObjectShape* WarpPolygon(const std::vector<std::pair<double, double>>& points) {
  auto* shape = new CDW_KoltObjectShape;
  CDW_KoltPathList* list = shape->GetPathList();
  list->MoveTo(points[0].first, points[0].second, 0);
  for (size_t i = 1; i < points.size(); ++i) list->LineTo(points[i].first, points[i].second);
  list->EndPath(CDW_KoltPathList::kEndClose);
  return shape;
}

// Effects get their sources from a detached selection (no page) unless a page is given.
template <class Effect>
void WarpGiveSources(Effect& effect, const std::vector<CDW_KoltObject*>& objects) {
  // The selection lives only for this call; the effect works from the source records that
  // SetSources makes out of it.
  TDW_ObjectSelection selection(nullptr);
  for (CDW_KoltObject* object : objects) selection.Add(object, false, false);
  ASSERT_TRUE(effect.SetSources(selection, CDW_KoltFx::kFlattenSources));
}

// The identity warp of a record's source: the points the effect's warp saw, in order.
std::unique_ptr<CDW_KoltPathList> WarpIdentityOf(const TDW_FxSourceRecord& record, const double* bounds) {
  // The base curve moves no point but still cuts the contour into short steps. Passing the
  // effect's own bounds keeps both runs alike, and the caller owns the list returned.
  CDW_KoltTranslateCurve identity;
  return std::unique_ptr<CDW_KoltPathList>(identity.TranslatePathList(record.source, bounds));
}

// The expected wave, written out independently of the effect. Frequency is in waves per inch and
// amplitude in inches, at 96 units to the inch, so one wave is 96 / frequency units long: at
// frequency 0.5 it is 192 units, and x = 48 gives an angle of 90 degrees and the full amplitude.
double WarpWaveY(double x, double y, double frequency, double amplitude) {
  return y + amplitude * 96 * std::sin(360.0 / 96.0 * x * std::numbers::pi / 180.0 * frequency);
}

// A setter answers whether it took the value, and a refused value must leave the old one in place.
// Amount and frequency refuse negative values, while amplitude takes them because the sign only
// mirrors the wave.
TEST(WarpEffectSettings, SettersRefuseWhatTheyMust) {
  CDW_KoltFxRandomEdgeSettings random;
  EXPECT_DOUBLE_EQ(random.GetAmount(), 10.0);
  struct Case {
    double value;
    bool accepted;
  };
  // Fresh settings for each case, so after a refusal the getter must show the default (10.0 or
  // 0.1) and not a value accepted earlier. Zero is the lowest value taken.
  for (const Case& c : {Case{-0.5, false}, Case{kWarpNaN, false}, Case{0.0, true}, Case{3.7, true}}) {
    CDW_KoltFxRandomEdgeSettings s;
    EXPECT_EQ(s.SetAmount(c.value), c.accepted) << c.value;
    EXPECT_DOUBLE_EQ(s.GetAmount(), c.accepted ? c.value : 10.0);
    CDW_KoltFxWaveSettings w;
    EXPECT_EQ(w.SetFrequency(c.value), c.accepted) << c.value;
    EXPECT_DOUBLE_EQ(w.GetFrequency(), c.accepted ? c.value : 0.1);
  }
  CDW_KoltFxWaveSettings wave;
  EXPECT_DOUBLE_EQ(wave.GetAmplitude(), 0.2);
  EXPECT_TRUE(wave.SetAmplitude(-3.5));
  EXPECT_DOUBLE_EQ(wave.GetAmplitude(), -3.5);
  // NaN is refused here too, and the value set just before, not the default, has to survive.
  EXPECT_FALSE(wave.SetAmplitude(kWarpNaN));
  EXPECT_DOUBLE_EQ(wave.GetAmplitude(), -3.5);
}

// Runs five settings over a ring and a wide box and recomputes each output node from the identity
// node with the same index.
TEST(WaveEffect, EveryOutputPointFollowsTheFormula) {
  struct Case {
    double frequency, amplitude;
  };
  // The last two pairs are the degenerate ones: a zero frequency makes the sine zero at each x,
  // and a zero amplitude multiplies it away, so both must return the outline unchanged.
  const Case cases[] = {{0.1, 0.2}, {0.5, 0.3}, {2.0, -0.25}, {0.0, 0.4}, {1.0, 0.0}};
  // The shapes are declared outside the loop and outlive each effect made in it.
  std::unique_ptr<CDW_KoltObject> ring(WarpRing(150, 120, 90, 40));
  std::unique_ptr<CDW_KoltObject> square(WarpPolygon({{-40, -30}, {260, -30}, {260, 20}, {-40, 20}}));
  for (const Case& c : cases) {
    SCOPED_TRACE("F " + std::to_string(c.frequency) + " A " + std::to_string(c.amplitude));
    CDW_KoltFxWave wave;
    WarpGiveSources(wave, {ring.get(), square.get()});
    ASSERT_EQ(wave.GetSources().size(), 2u);
    ASSERT_TRUE(wave.settings.SetFrequency(c.frequency));
    ASSERT_TRUE(wave.settings.SetAmplitude(c.amplitude));
    ASSERT_TRUE(wave.Update());
    int points = 0;
    for (const auto& [object, record] : wave.GetSources()) {
      ASSERT_NE(record->warped, nullptr);
      auto identity = WarpIdentityOf(*record, wave.GetBounds());
      ASSERT_EQ(record->warped->PathCount(), identity->PathCount());
      for (int i = 0; i < identity->PathCount(); ++i) {
        const CDW_KoltPath* w = record->warped->PathAt(i);
        const CDW_KoltPath* s = identity->PathAt(i);
        EXPECT_EQ(w->closed, s->closed);
        // Must stop the test on a mismatch, because k indexes both contours below.
        ASSERT_EQ(w->NodeCount(), s->NodeCount());
        for (int k = 0; k < s->NodeCount(); ++k, ++points) {
          const CDW_KoltPathNode* a = s->NodeAt(k);
          const CDW_KoltPathNode* b = w->NodeAt(k);
          // The wave shifts points only vertically, so x has to come through exactly, without a
          // tolerance.
          EXPECT_DOUBLE_EQ(b->x, a->x);
          EXPECT_NEAR(b->y, WarpWaveY(a->x, a->y, c.frequency, c.amplitude), 1e-9) << "at x " << a->x;
          if (c.frequency == 0 || c.amplitude == 0) {
            EXPECT_DOUBLE_EQ(b->y, a->y);
          }
        }
        // The flattened source plus halving: no output step is 2.0 or longer.
        for (int k = 1; k < s->NodeCount(); ++k)
          EXPECT_LT(std::hypot(s->NodeAt(k)->x - s->NodeAt(k - 1)->x, s->NodeAt(k)->y - s->NodeAt(k - 1)->y),
                    2.0);
      }
    }
    // Guards against loops that pass by checking almost nothing. The outlines are about 1516 units
    // long in total (two circles of 565 and 251, a box of 700), so steps under 2.0 need more than
    // 750 nodes.
    EXPECT_GT(points, 500);
  }
}

// Tests the point function alone, with no effect or path around it.
TEST(WaveEffect, NodesOfTheWaveAndAMirroredAmplitude) {
  CDW_KoltTranslateCurve_Wave wave;
  wave.SetParameters(0.5, 0.3);
  // At frequency 0.5 the points k * 96 are half waves apart, where the sine crosses zero, so y
  // must stay at 7 on both sides of the origin.
  for (int k = -4; k <= 4; ++k) {
    double x = 0, y = 0;
    wave.TranslatePoint(k * 48 / 0.5, 7, x, y);
    EXPECT_NEAR(y, 7, 1e-9) << k;
  }
  double up = 0, down = 0, x = 0;
  wave.TranslatePoint(48, 0, x, up);  // a quarter wave: the peak
  EXPECT_NEAR(up, 0.3 * 96, 1e-9);
  // Flipping the sign of the amplitude must turn the peak of 28.8 units into a trough of the same
  // depth.
  wave.SetParameters(0.5, -0.3);
  wave.TranslatePoint(48, 0, x, down);
  EXPECT_NEAR(down, -up, 1e-9);
}

// Recovers the offset of each coordinate by subtracting the identity node, then checks that it is
// a whole number, that it stays in the range for the amount, and that both ends of that range turn
// up.
TEST(RandomEdgeEffect, OffsetsAreCentredWholeUnits) {
  struct Case {
    double amount;
    int low, high;  // the centred range of the integer part
  };
  // Only the integer part n of the amount counts: offsets run from -(n / 2) to n - 1 - n / 2 in
  // integer division. So 10.9 acts as 10 and gives -5 to 4, 7 gives -3 to 3, and an amount of 1 or
  // less moves nothing.
  const Case cases[] = {{10.0, -5, 4}, {10.9, -5, 4}, {7.0, -3, 3}, {2.0, -1, 0},
                        {1.0, 0, 0},   {0.99, 0, 0},  {0.0, 0, 0}};
  std::unique_ptr<CDW_KoltObject> circle(WarpCircle(300, 300, 250));
  std::unique_ptr<CDW_KoltObject> square(WarpPolygon({{0, 0}, {400, 0}, {400, 400}, {0, 400}}));
  for (const Case& c : cases) {
    SCOPED_TRACE("amount " + std::to_string(c.amount));
    // Reseeded for each case, so that the offsets of one case do not depend on how many were drawn
    // by the cases before it.
    SeedRandomInt(23);
    CDW_KoltFxRandomEdge effect;
    WarpGiveSources(effect, {circle.get(), square.get()});
    ASSERT_TRUE(effect.settings.SetAmount(c.amount));
    ASSERT_TRUE(effect.Update());
    double sum = 0;
    // The extremes start far outside the possible range, so the first offset replaces both.
    int count = 0, seenLow = 1 << 20, seenHigh = -(1 << 20);
    for (const auto& [object, record] : effect.GetSources()) {
      ASSERT_NE(record->warped, nullptr);
      auto identity = WarpIdentityOf(*record, effect.GetBounds());
      ASSERT_EQ(record->warped->PathCount(), identity->PathCount());
      for (int i = 0; i < identity->PathCount(); ++i) {
        const CDW_KoltPath* w = record->warped->PathAt(i);
        const CDW_KoltPath* s = identity->PathAt(i);
        // The closing point moves on its own: the jittered contour may get one closing node more.
        ASSERT_GE(w->NodeCount(), s->NodeCount());
        ASSERT_LE(w->NodeCount(), s->NodeCount() + 1);
        // Runs over the identity nodes only; a closing node that the jitter adds at the end has no
        // partner to compare with.
        for (int k = 0; k < s->NodeCount(); ++k) {
          const double offsets[2] = {w->NodeAt(k)->x - s->NodeAt(k)->x, w->NodeAt(k)->y - s->NodeAt(k)->y};
          for (double offset : offsets) {
            ASSERT_NEAR(offset, std::round(offset), 1e-9);
            const double d = std::round(offset);
            ASSERT_GE(d, c.low);
            ASSERT_LE(d, c.high);
            seenLow = std::min(seenLow, static_cast<int>(d));
            seenHigh = std::max(seenHigh, static_cast<int>(d));
            sum += d;
            ++count;
          }
        }
      }
    }
    // With at least a thousand draws from at most ten values, missing one end of the range by
    // chance is practically impossible, which is what allows the exact checks of seenLow and
    // seenHigh.
    ASSERT_GT(count, 1000);
    EXPECT_EQ(seenLow, c.low);
    EXPECT_EQ(seenHigh, c.high);
    // Uniform over the centred range: the mean is (low + high) / 2, within half a unit of zero.
    const double mean = sum / count;
    // An even range is lopsided: for amount 10 the expected mean is (-5 + 4) / 2 = -0.5. The 0.25
    // leaves room for the scatter of a finite sample.
    EXPECT_NEAR(mean, (c.low + c.high) / 2.0, 0.25);
    EXPECT_LE(std::fabs(mean), 0.5 + 0.25);
  }
}

// GEOS: each contour of the outline is a valid simple ring, and the even-odd region of all of
// them is valid with about the expected area.
class WarpGeosOutline {
 public:
  // Holds a GEOS context of its own for the reentrant calls and closes it in the destructor, so
  // geometries made with it must be destroyed before the object goes.
  WarpGeosOutline() : h_(GEOS_init_r()) {}
  ~WarpGeosOutline() { GEOS_finish_r(h_); }

  // Every contour a closed straight-line ring that GEOS finds valid; outer rings (positive
  // shoelace area) and holes (negative) form a proper even-odd region: the outers do not overlap,
  // the holes lie inside them, so the signed sum of the ring areas is the region's area. Any ring
  // GEOS finds invalid fails.
  void Check(const CDW_KoltPathList& list, double expectedArea, double areaTolerance) {
    std::vector<GEOSGeometry*> outers, holes;
    double signedSum = 0;
    int invalid = 0;
    for (const CDW_KoltPath* contour : list.paths) {
      EXPECT_EQ(contour->closed, 1);
      std::vector<CDW_PointD> ring;
      for (const CDW_KoltPathNode* n : contour->nodes) {
        EXPECT_TRUE(n->IsAnchor());
        ring.push_back({n->x, n->y});
      }
      // Three distinct corners are the least that can enclose an area; anything shorter stops the
      // check.
      ASSERT_GE(ring.size(), 3u);
      // GEOS wants a linear ring to repeat its first point at the end. Doing this before the sum
      // below also brings the closing edge into it.
      if (!(ring.back() == ring.front())) ring.push_back(ring.front());
      // Twice the signed area, of which only the sign is used. The square (0,0), (10,0), (10,10),
      // (0,10) sums to +200 and counts as an outer ring; walked the other way it gives -200 and
      // counts as a hole.
      double shoelace = 0;
      for (size_t i = 1; i < ring.size(); ++i)
        shoelace += ring[i - 1].x * ring[i].y - ring[i].x * ring[i - 1].y;
      GEOSCoordSequence* seq = GEOSCoordSeq_create_r(h_, static_cast<unsigned>(ring.size()), 2);
      for (size_t i = 0; i < ring.size(); ++i)
        GEOSCoordSeq_setXY_r(h_, seq, static_cast<unsigned>(i), ring[i].x, ring[i].y);
      // The ring takes over the coordinate sequence and the polygon takes over the ring, so the
      // polygon is the only one of the three to destroy.
      GEOSGeometry* polygon = GEOSGeom_createPolygon_r(h_, GEOSGeom_createLinearRing_r(h_, seq), nullptr, 0);
      ASSERT_NE(polygon, nullptr);
      double area = 0;
      GEOSArea_r(h_, polygon, &area);
      signedSum += shoelace > 0 ? area : -area;
      char* reason = nullptr;
      GEOSGeometry* location = nullptr;
      // Answers 1 for a valid polygon. The reason and location it fills in belong to the caller
      // and are released below.
      if (GEOSisValidDetail_r(h_, polygon, 0, &reason, &location) != 1) {
        double x = 0, y = 0;
        GEOSGeomGetX_r(h_, location, &x);
        GEOSGeomGetY_r(h_, location, &y);
        // Spells out at most three bad rings in each call to keep the log readable; the count goes
        // on and is tested after the loop.
        if (++invalid <= 3)
          ADD_FAILURE() << "ring of " << ring.size() << " points: " << reason << " at " << x << ", " << y;
        // The region below is built from the repaired ring.
        GEOSGeometry* repaired = GEOSMakeValid_r(h_, polygon);
        // The repair returns a new geometry, so the original is destroyed here and the repaired
        // one takes its place in the list.
        GEOSGeom_destroy_r(h_, polygon);
        polygon = repaired;
      }
      if (reason != nullptr) GEOSFree_r(h_, reason);
      if (location != nullptr) GEOSGeom_destroy_r(h_, location);
      (shoelace > 0 ? outers : holes).push_back(polygon);
    }
    EXPECT_EQ(invalid, 0);
    std::vector<GEOSGeometry*> all(outers);
    all.insert(all.end(), holes.begin(), holes.end());
    // The region is computed without using the ring directions, which makes it an independent
    // check on the signed sum. With an outer of 100 and a hole of 20 that sticks out by 5, the
    // signed sum is 80, but the even-odd area is 100 - 15 + 5 = 90, and the comparison fails.
    GEOSGeometry* region = EvenOdd(all, 0, all.size());
    ASSERT_NE(region, nullptr);
    double regionArea = 0;
    GEOSArea_r(h_, region, &regionArea);
    // Nested rings alternate in direction, so their signed sum is the even-odd area.
    EXPECT_NEAR(std::fabs(signedSum), regionArea, 1e-6 * regionArea + 1e-3);
    // A caller that cannot predict the area passes a huge tolerance, which leaves only the
    // validity and nesting checks in force.
    EXPECT_NEAR(regionArea, expectedArea, areaTolerance);
    GEOSGeom_destroy_r(h_, region);
    for (GEOSGeometry* g : all) GEOSGeom_destroy_r(h_, g);
  }

 private:
  // The symmetric difference of polygons[from, to), halved recursively so that it stays fast.
  GEOSGeometry* EvenOdd(const std::vector<GEOSGeometry*>& polygons, size_t from, size_t to) {
    // A clone, so that each result belongs to the caller of this method and can be destroyed
    // there, while the input polygons stay with Check.
    if (to - from == 1) return GEOSGeom_clone_r(h_, polygons[from]);
    // Reached only for an outline without contours; the null then fails the region assertion in
    // Check.
    if (to == from) return nullptr;
    // For two or more polygons neither half is empty: [0, 5) splits into [0, 2) and [2, 5). The
    // recursion therefore ends at single polygons.
    const size_t mid = from + (to - from) / 2;
    GEOSGeometry* a = EvenOdd(polygons, from, mid);
    GEOSGeometry* b = EvenOdd(polygons, mid, to);
    // A null from either half is passed up as null, and the half that did succeed is still
    // destroyed below.
    GEOSGeometry* both = a != nullptr && b != nullptr ? GEOSSymDifference_r(h_, a, b) : nullptr;
    if (a != nullptr) GEOSGeom_destroy_r(h_, a);
    if (b != nullptr) GEOSGeom_destroy_r(h_, b);
    return both;
  }

  GEOSContextHandle_t h_;
};

// Adds fill colours to the page fixture. Its CommitInStep replaces the one in the base, which
// clears the selection and calls Update itself; here a test does its own Update, and the outlines
// it has already computed are the ones committed.
class WarpEffectPage : public warpcheck::PageTest {
 protected:
  CDW_KoltObject* Add(CDW_KoltObject* object, const char* name, std::uint32_t colour) {
    object->SetFillColor(colour);
    return PageTest::Add(object, name);
  }

  // Commit inside one undo step, as the effect dialogs apply.
  void CommitInStep(CDW_KoltFx& effect) {
    CDW_UndoManager_Kolt* manager = document_->GetUndoManager();
    CDW_UndoAction_Kolt* step = manager->NewStep(document_.get(), "Effect", 0);
    // The snapshot has to open before the commit changes the page and close after it, and the
    // finished step goes to the manager last.
    step->BeginPageSnapshot(CDW_UndoAction_Kolt::kModeSnapshot);
    ASSERT_TRUE(effect.Commit(step));
    step->EndPageSnapshot(CDW_UndoAction_Kolt::kModeSnapshot);
    manager->AddStep(step);
  }
};

// Follows three outlines through two previews, a commit, an undo and a redo, checking geometry,
// names, tags, colours and the page dump.
TEST_F(WarpEffectPage, CommittedRandomEdgesAreCleanOutlinesAndUndoExactly) {
  Add(WarpCircle(200, 200, 150), "Circle", 0x112233);
  Add(WarpRing(600, 200, 150, 70), "Ring", 0x445566);
  // A star whose points come close: the jitter makes its outline cross itself.
  std::vector<std::pair<double, double>> star;
  // Odd points sit at radius 12 and neighbouring ones are 36 degrees apart, which is about 7.4
  // units. Offsets of up to 5 units per coordinate are enough to make the arms overlap there.
  for (int i = 0; i < 20; ++i) {
    const double r = i % 2 == 0 ? 160 : 12, a = i * std::numbers::pi / 10;
    star.emplace_back(200 + r * std::cos(a), 600 + r * std::sin(a));
  }
  Add(WarpPolygon(star), "Star", 0x778899);
  const std::vector<double> areas = {std::numbers::pi * 150 * 150, std::numbers::pi * (150 * 150 - 70 * 70)};

  SeedRandomInt(5);
  CDW_KoltFxRandomEdge effect;
  for (CDW_KoltObject* child : page_->GetRoot()->GetChildren())
    page_->GetSelection().Add(child, false, false);
  // Taken after the selection is made but before the effect sees the page, so the undo has to
  // bring back everything from SetSources onward.
  const std::string before = kolt::test::DumpPage(page_);
  ASSERT_TRUE(effect.SetSources(page_->GetSelection(), CDW_KoltFx::kFlattenSources));
  ASSERT_EQ(effect.GetSources().size(), 3u);
  ASSERT_TRUE(effect.Update());
  ASSERT_TRUE(effect.Update());  // a second preview replaces the first
  CommitInStep(effect);

  const auto& children = page_->GetRoot()->GetChildren();
  ASSERT_EQ(children.size(), 3u);
  const char* names[] = {"Circle", "Ring", "Star"};
  WarpGeosOutline geos;
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(names[i]);
    const CDW_KoltObject* shape = children[i];
    EXPECT_EQ(shape->GetKind(), kKindShape);
    EXPECT_STREQ(shape->GetName().GetText(), names[i]);
    // The tag that PageTest::Add puts on each object; the committed shape must carry it over from
    // its source.
    EXPECT_EQ(shape->GetTags(), std::vector<std::int32_t>{41});
    std::uint32_t colour = 0;
    shape->GetFillColor(colour);
    // The mask compares the low 24 bits only and ignores the top byte of the stored colour.
    EXPECT_EQ(colour & 0xFFFFFF, i == 0 ? 0x112233u : i == 1 ? 0x445566u : 0x778899u);
    // The jitter moves the edge by up to 5 units either way.
    if (i < 2) geos.Check(*shape->GetPathList(), areas[i], 0.05 * areas[i]);
    // The star has no predictable area once its crossings are resolved, so the tolerance of 1e9
    // switches that comparison off.
    if (i == 2) geos.Check(*shape->GetPathList(), 0, 1e9);
  }
  const std::string after = kolt::test::DumpPage(page_);
  CDW_UndoManager_Kolt* manager = document_->GetUndoManager();
  ASSERT_TRUE(manager->Undo());
  EXPECT_EQ(kolt::test::DumpPage(page_), before);
  ASSERT_TRUE(manager->Redo());
  EXPECT_EQ(kolt::test::DumpPage(page_), after);
}

// Builds results without committing them, so the page and the sources stay as they are and one
// effect can serve all ten seeds.
TEST_F(WarpEffectPage, RandomEdgeResultsAreValidForEverySeed) {
  // Clipper alone leaves a crossing in about one ring of a few thousand; over these seeds the
  // rings number thousands, and not one may be invalid.
  Add(WarpCircle(200, 200, 150), "Circle", 0x112233);
  Add(WarpRing(600, 200, 150, 70), "Ring", 0x445566);
  std::vector<std::pair<double, double>> star;
  for (int i = 0; i < 20; ++i) {
    const double r = i % 2 == 0 ? 160 : 12, a = i * std::numbers::pi / 10;
    star.emplace_back(200 + r * std::cos(a), 600 + r * std::sin(a));
  }
  Add(WarpPolygon(star), "Star", 0x778899);
  for (CDW_KoltObject* child : page_->GetRoot()->GetChildren())
    page_->GetSelection().Add(child, false, false);
  CDW_KoltFxRandomEdge effect;
  ASSERT_TRUE(effect.SetSources(page_->GetSelection(), CDW_KoltFx::kFlattenSources));
  WarpGeosOutline geos;
  int rings = 0;
  for (unsigned seed = 1; seed <= 10; ++seed) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    SeedRandomInt(seed);
    ASSERT_TRUE(effect.Update());
    std::unique_ptr<CDW_KoltObjectGroup> results(effect.BuildResult());
    ASSERT_EQ(results->GetChildCount(), 3);
    for (CDW_KoltObject* shape : results->GetChildren()) {
      // Called by hand because no commit runs here. It comes before the count and the check, so
      // both see the outline as the hook leaves it.
      effect.OnCommitShape(static_cast<CDW_KoltObjectShape*>(shape));
      rings += shape->GetPathList()->PathCount();
      geos.Check(*shape->GetPathList(), 0, 1e9);
    }
  }
  // The sources have four contours, or 40 over ten seeds. Passing 2000 shows that the jittered
  // outlines really do break up into many small rings, which is the case this test is after.
  EXPECT_GT(rings, 2000);
}

// Warps a group of three boxes next to an empty group, and expects the commit to change the
// members without replacing or flattening the group.
TEST_F(WarpEffectPage, GroupKeepsItsStructureWithWarpedMembers) {
  auto* group = new CDW_KoltObjectGroup;
  const char* names[] = {"A", "B", "C"};
  for (int i = 0; i < 3; ++i) {
    CDW_KoltObject* shape =
        WarpPolygon({{i * 100.0, 0}, {i * 100.0 + 80, 0}, {i * 100.0 + 80, 50}, {i * 100.0, 50}});
    shape->SetName(names[i]);
    group->AddChild(shape);
  }
  // Added directly and not through Add, so the group gets no tag or fill colour from the fixture.
  page_->AddObject(group, 1, nullptr);
  Add(new CDW_KoltObjectGroup, "Empty", 0);
  for (CDW_KoltObject* child : page_->GetRoot()->GetChildren())
    page_->GetSelection().Add(child, false, false);

  CDW_KoltFxWave wave;
  ASSERT_TRUE(wave.SetSources(page_->GetSelection(), CDW_KoltFx::kFlattenSources));
  EXPECT_EQ(wave.GetSources().size(), 3u);  // the empty group gives none
  ASSERT_TRUE(wave.Update());
  // The preview is a flat group with one child for each source record, unlike the committed page,
  // where the members stay inside their group.
  std::unique_ptr<CDW_KoltObjectGroup> preview(wave.BuildResult());
  EXPECT_EQ(preview->GetChildCount(), 3);
  for (CDW_KoltObject* shape : preview->GetChildren()) EXPECT_GT(shape->GetPathList()->CountNodes(), 4);
  CommitInStep(wave);

  ASSERT_EQ(page_->GetRoot()->GetChildCount(), 2);
  CDW_KoltObject* kept = page_->GetRoot()->ChildAt(0);
  // The same pointer, not just an equal group: the commit has to work on the existing object.
  EXPECT_EQ(kept, group);
  ASSERT_EQ(kept->GetChildCount(), 3);
  for (int i = 0; i < 3; ++i) {
    const CDW_KoltObject* member = kept->ChildAt(i);
    EXPECT_STREQ(member->GetName().GetText(), names[i]);
    // Each member's top edge now follows the wave (amplitude 0.2 inch at 0.1 waves per inch).
    bool displaced = false;
    for (const CDW_KoltPath* c : member->GetPathList()->paths)
      for (const CDW_KoltPathNode* n : c->nodes) displaced = displaced || (n->y != 0 && n->y != 50);
    // One moved node is enough, as a node at x = 0 stays put by the formula. For the first box the
    // corner (80, 0) has an angle of 30 degrees and moves to y = 19.2 * 0.5 = 9.6.
    EXPECT_TRUE(displaced) << names[i];
  }
  EXPECT_STREQ(page_->GetRoot()->ChildAt(1)->GetName().GetText(), "Empty");
}

// Places a text group between two plain shapes and selects only the text, so the neighbours show
// whether its replacement lands at the same index.
TEST_F(WarpEffectPage, TextBecomesAPlainGroupOfWarpedOutlinesInItsPlace) {
  Add(WarpPolygon({{0, 200}, {50, 200}, {50, 250}, {0, 250}}), "Before", 0x111111);
  auto* text = new CDW_KoltObjectGroupText;
  text->AddChild(WarpPolygon({{0, 0}, {40, 0}, {40, 60}, {0, 60}}));
  text->AddChild(WarpPolygon({{50, 0}, {90, 0}, {90, 60}, {50, 60}}));
  text->SetName("Words");
  page_->AddObject(text, 1, nullptr);
  Add(WarpPolygon({{0, 300}, {50, 300}, {50, 350}, {0, 350}}), "After", 0x222222);
  page_->GetSelection().Add(text, false, false);

  CDW_KoltFxWave wave;
  ASSERT_TRUE(wave.SetSources(page_->GetSelection(), CDW_KoltFx::kFlattenSources));
  EXPECT_EQ(wave.GetSources().size(), 2u);
  ASSERT_TRUE(wave.Update());
  CommitInStep(wave);

  ASSERT_EQ(page_->GetRoot()->GetChildCount(), 3);
  const CDW_KoltObject* group = page_->GetRoot()->ChildAt(1);
  // The text kind must be gone: the result is an ordinary group that keeps the name and holds one
  // shape for each former child.
  EXPECT_EQ(group->GetKind(), kKindGroup);
  EXPECT_STREQ(group->GetName().GetText(), "Words");
  ASSERT_EQ(group->GetChildCount(), 2);
  for (const CDW_KoltObject* shape : group->GetChildren()) {
    EXPECT_EQ(shape->GetKind(), kKindShape);
    // Each box has a perimeter of 200 units, which steps under 2.0 turn into about a hundred
    // nodes; four corners alone would mean that no warp was applied.
    EXPECT_GT(shape->GetPathList()->CountNodes(), 50);
  }
  EXPECT_STREQ(page_->GetRoot()->ChildAt(0)->GetName().GetText(), "Before");
  EXPECT_STREQ(page_->GetRoot()->ChildAt(2)->GetName().GetText(), "After");
}

TEST_F(WarpEffectPage, SmoothResultsFitsCurvesThroughTheWarpedPolylines) {
  Add(WarpPolygon({{0, 0}, {300, 0}, {300, 100}, {0, 100}}), "Box", 0x123456);
  page_->GetSelection().Add(page_->GetRoot()->ChildAt(0), false, false);
  CDW_KoltFxWave wave;
  ASSERT_TRUE(wave.SetSources(page_->GetSelection(), CDW_KoltFx::kFlattenSources));
  // One wave every 96 units puts a little over three waves along the 300 unit edges, enough
  // bending for the fit to have real work.
  ASSERT_TRUE(wave.settings.SetFrequency(1.0));
  ASSERT_TRUE(wave.Update());
  const CDW_KoltPathList* warped = wave.GetSources().begin()->second->warped;
  std::vector<CDW_PointD> polyline;
  // The points are copied out first, because SmoothResults rewrites this same path list in place.
  for (const CDW_KoltPathNode* n : warped->paths[0]->nodes) polyline.push_back({n->x, n->y});
  const int before = warped->paths[0]->NodeCount();
  ASSERT_TRUE(wave.SmoothResults());
  // Fetched again after the fit instead of keeping an earlier contour pointer.
  const CDW_KoltPath* fitted = warped->paths[0];
  EXPECT_LT(fitted->NodeCount(), before);
  bool curves = false;
  for (const CDW_KoltPathNode* n : fitted->nodes) curves = curves || n->IsHandle();
  EXPECT_TRUE(curves);
  std::vector<CDW_PointD> dense;
  fitted->FlattenToList(0.1, 1, false, dense);
  // Finds the distance from each point of the flattened curve to the nearest polyline segment.
  // This catches a curve that strays, but not a part of the polyline that the curve leaves out.
  for (const CDW_PointD& p : dense) {
    double best = 1e9;
    for (size_t i = 1; i < polyline.size(); ++i) {
      const CDW_PointD a = polyline[i - 1], b = polyline[i];
      const double dx = b.x - a.x, dy = b.y - a.y, len = dx * dx + dy * dy;
      // The position of the nearest point along the segment, clamped to its ends; len is the
      // squared length. From (0,0) to (10,0) with p = (3,4), t is 30 / 100 = 0.3 and the distance
      // 4. A segment of zero length uses its start point.
      const double t = len > 0 ? std::clamp(((p.x - a.x) * dx + (p.y - a.y) * dy) / len, 0.0, 1.0) : 0.0;
      best = std::min(best, std::hypot(a.x + t * dx - p.x, a.y + t * dy - p.y));
    }
    EXPECT_LT(best, 1.0);
  }
}

TEST(WarpEffects, TranslateObjectWarpsTheEffectiveOutline) {
  RegisterWarpObjectAccess();
  std::unique_ptr<CDW_KoltObject> box(WarpPolygon({{0, 0}, {50, 0}, {50, 20}, {0, 20}}));
  CDW_KoltTranslateCurve_Wave wave;
  wave.SetParameters(1.0, 0.1);
  // Bounds are given in inches, while the outline is in document units of 1/96 inch.
  const double bounds[4] = {0, 0, 50 / 96.0, 20 / 96.0};
  std::unique_ptr<CDW_KoltObjectShape> shape(wave.TranslateObject(box.get(), bounds));
  ASSERT_NE(shape, nullptr);
  // The box has nothing on it besides its plain path list, so warping that list directly must give
  // the same nodes as warping the object.
  std::unique_ptr<CDW_KoltPathList> expected(wave.TranslatePathList(box->GetPathList(), bounds));
  const CDW_KoltPathList* got = shape->GetPathList();
  ASSERT_EQ(got->PathCount(), expected->PathCount());
  for (int i = 0; i < got->PathCount(); ++i) {
    ASSERT_EQ(got->PathAt(i)->NodeCount(), expected->PathAt(i)->NodeCount());
    for (int k = 0; k < got->PathAt(i)->NodeCount(); ++k) {
      EXPECT_DOUBLE_EQ(got->PathAt(i)->NodeAt(k)->x, expected->PathAt(i)->NodeAt(k)->x);
      EXPECT_DOUBLE_EQ(got->PathAt(i)->NodeAt(k)->y, expected->PathAt(i)->NodeAt(k)->y);
    }
  }
  // The curve keeps the middle of the bounds in document units: (0 + 50) / 2 = 25 and (0 + 20) / 2
  // = 10.
  EXPECT_DOUBLE_EQ(wave.center[0], 25);
  EXPECT_DOUBLE_EQ(wave.center[1], 10);
}

// Feeds both effects outlines that no drawing should contain, and requires finite, bounded nodes
// and a commit that still goes through.
TEST_F(WarpEffectPage, HostileOutlinesGiveUsableResults) {
  // Not-a-number corners, coordinates far beyond any page, a one-node and an empty contour.
  auto* broken = new CDW_KoltObjectShape;
  CDW_KoltPathList* list = broken->GetPathList();
  list->MoveTo(0, 0, 0);
  list->LineTo(100, 0);
  list->LineTo(kWarpNaN, 50);
  list->LineTo(100, 100);
  list->LineTo(0, 100);
  list->EndPath(CDW_KoltPathList::kEndClose);
  list->MoveTo(1e200, -1e200, 0);
  list->LineTo(-1e200, 1e200);
  list->LineTo(5, 5);
  list->EndPath(0);
  list->MoveTo(3, 3, 0);
  list->EndPath(0);
  list->AppendPath(new CDW_KoltPath);
  Add(broken, "Broken", 0x010203);
  Add(WarpCircle(50, 50, 1e12), "Huge", 0x040506);
  for (CDW_KoltObject* child : page_->GetRoot()->GetChildren())
    page_->GetSelection().Add(child, false, false);

  SeedRandomInt(9);
  CDW_KoltFxRandomEdge random;
  ASSERT_TRUE(random.SetSources(page_->GetSelection(), CDW_KoltFx::kFlattenSources));
  ASSERT_TRUE(random.Update());
  CDW_KoltFxWave wave;
  // Both effects take their sources before either commits, since a commit changes the objects on
  // the page.
  ASSERT_TRUE(wave.SetSources(page_->GetSelection(), CDW_KoltFx::kFlattenSources));
  ASSERT_TRUE(wave.Update());
  for (const CDW_KoltFx* effect :
       {static_cast<const CDW_KoltFx*>(&random), static_cast<const CDW_KoltFx*>(&wave)})
    for (const auto& [object, record] : effect->GetSources()) {
      ASSERT_NE(record->warped, nullptr);
      for (const CDW_KoltPath* c : record->warped->paths)
        for (const CDW_KoltPathNode* n : c->nodes) {
          EXPECT_TRUE(std::isfinite(n->x) && std::isfinite(n->y));
          EXPECT_LE(std::fabs(n->x), CDW_KoltTranslateCurve::kMaxCoordinate);
          EXPECT_LE(std::fabs(n->y), CDW_KoltTranslateCurve::kMaxCoordinate);
        }
    }
  CommitInStep(random);
  EXPECT_EQ(page_->GetRoot()->GetChildCount(), 2);
  // Nothing in this test clears the selection, so the commit itself must leave it empty.
  EXPECT_EQ(page_->GetSelection().Count(), 0);
}

}  // namespace
