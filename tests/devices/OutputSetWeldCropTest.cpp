// The output set's weld and crop steps on the shape operations the program registers at start-up:
// united clusters of weld-marked objects (areas against GEOS), parts inside the area, the order and
// links the build leaves, clusters the weld gives no shape for, failures that stop the build, the
// clusters of many boxes, and the results the set owns and frees.
#include <gtest/gtest.h>
#include <geos_c.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <random>
#include <set>
#include <vector>

#include "tests/devices/BoxClusterReference.h"
#include "devices/drivers/TDW_KoltOutputSet.h"
#include "document/CDW_KoltObject.h"
#include "document/CDW_KoltObjectRoot.h"
#include "document/CDW_KoltObjectShape.h"
#include "document/ObjectServices.h"
#include "document/TDW_DashStyle.h"
#include "document/TDW_KoltDocument.h"
#include "document/TDW_KoltPage.h"
#include "geometry/CDW_KoltPath.h"
#include "geometry/CDW_KoltPathList.h"
#include "geometry/CDW_KoltPathNode.h"
#include "shapes/OutputPreparation.h"

namespace {

struct WcPoint {
  double x, y;  // inches
};
using WcPolygon = std::vector<WcPoint>;

class WcImage : public CDW_KoltObject {
 public:
  WcImage() { kind_ = kKindImage; }
};

// Counts the live results of the stand-in services, so that the set's ownership shows directly.
class WcCountedShape : public CDW_KoltObjectShape {
 public:
  static int live;
  WcCountedShape() { ++live; }
  ~WcCountedShape() override { --live; }
};
int WcCountedShape::live = 0;

// A counted rectangle over the objects' bounds: weld and crop stand-ins whose results are counted.
CDW_KoltObjectShape* WcCountedWeld(const std::vector<CDW_KoltObject*>& objects, bool, double) {
  auto* shape = new WcCountedShape();
  double rect[4] = {1e300, 1e300, -1e300, -1e300};
  for (const CDW_KoltObject* object : objects)
    for (const CDW_KoltPath* contour : object->GetPathList()->paths)
      for (const CDW_KoltPathNode* node : contour->nodes) {
        rect[0] = std::min(rect[0], node->x), rect[1] = std::min(rect[1], node->y);
        rect[2] = std::max(rect[2], node->x), rect[3] = std::max(rect[3], node->y);
      }
  shape->GetPathList()->AddRect(rect);
  shape->UpdateBoundsFromPaths();
  return shape;
}
CDW_KoltObject* WcCountedCrop(CDW_KoltObject&, double left, double top, double right, double bottom, int) {
  auto* shape = new WcCountedShape();
  const double rect[4] = {left, top, right, bottom};
  shape->GetPathList()->AddRect(rect);
  shape->UpdateBoundsFromPaths();
  return shape;
}
CDW_KoltObjectShape* WcRefusingWeld(const std::vector<CDW_KoltObject*>&, bool, double) { return nullptr; }
// Refuses clusters of three or more, welds the others.
CDW_KoltObjectShape* WcRefusingBigWeld(const std::vector<CDW_KoltObject*>& objects, bool simplify, double threshold) {
  return objects.size() >= 3 ? nullptr : WcCountedWeld(objects, simplify, threshold);
}
// Records each cluster it is given, then refuses it.
std::vector<std::vector<CDW_KoltObject*>> wcWeldCalls;
CDW_KoltObjectShape* WcRecordingWeld(const std::vector<CDW_KoltObject*>& objects, bool, double) {
  wcWeldCalls.push_back(objects);
  return nullptr;
}
CDW_KoltObject* WcRefusingCrop(CDW_KoltObject&, double, double, double, double, int) { return nullptr; }

// Polygon areas from GEOS: the reference the united outlines are measured against.
class WcGeos {
 public:
  WcGeos() : h_(GEOS_init_r()) {}
  ~WcGeos() { GEOS_finish_r(h_); }
  WcGeos(const WcGeos&) = delete;
  WcGeos& operator=(const WcGeos&) = delete;

  GEOSGeometry* Polygon(const WcPolygon& points) const {
    GEOSCoordSequence* seq = GEOSCoordSeq_create_r(h_, static_cast<unsigned>(points.size() + 1), 2);
    for (std::size_t i = 0; i <= points.size(); ++i) {
      const WcPoint& p = points[i % points.size()];
      GEOSCoordSeq_setXY_r(h_, seq, static_cast<unsigned>(i), p.x, p.y);
    }
    return GEOSGeom_createPolygon_r(h_, GEOSGeom_createLinearRing_r(h_, seq), nullptr, 0);
  }
  // Area of the union of the polygons.
  double UnionArea(const std::vector<WcPolygon>& polygons) const {
    GEOSGeometry* united = nullptr;
    for (const WcPolygon& polygon : polygons) {
      GEOSGeometry* next = Polygon(polygon);
      if (united == nullptr) {
        united = next;
        continue;
      }
      GEOSGeometry* both = GEOSUnion_r(h_, united, next);
      GEOSGeom_destroy_r(h_, united);
      GEOSGeom_destroy_r(h_, next);
      united = both;
    }
    double area = 0;
    GEOSArea_r(h_, united, &area);
    GEOSGeom_destroy_r(h_, united);
    return area;
  }
  // Area of the region the closed contours enclose under the even-odd rule.
  double EvenOddArea(const std::vector<WcPolygon>& contours) const {
    GEOSGeometry* region = nullptr;
    for (const WcPolygon& contour : contours) {
      GEOSGeometry* next = Polygon(contour);
      if (region == nullptr) {
        region = next;
        continue;
      }
      GEOSGeometry* both = GEOSSymDifference_r(h_, region, next);
      GEOSGeom_destroy_r(h_, region);
      GEOSGeom_destroy_r(h_, next);
      region = both;
    }
    double area = 0;
    if (region != nullptr) GEOSArea_r(h_, region, &area);
    GEOSGeom_destroy_r(h_, region);
    return area;
  }

 private:
  GEOSContextHandle_t h_;
};

// The contours of an object in inches (results of the Clipper layer are straight lines).
std::vector<WcPolygon> WcContours(const CDW_KoltObject& object) {
  std::vector<WcPolygon> contours;
  for (const CDW_KoltPath* contour : object.GetPathList()->paths) {
    WcPolygon polygon;
    for (const CDW_KoltPathNode* node : contour->nodes) polygon.push_back({node->x / 96, node->y / 96});
    if (polygon.size() > 1 && polygon.front().x == polygon.back().x && polygon.front().y == polygon.back().y)
      polygon.pop_back();
    if (!polygon.empty()) contours.push_back(polygon);
  }
  return contours;
}

double WcLength(const std::vector<WcPolygon>& lines) {
  double length = 0;
  for (const WcPolygon& line : lines)
    for (std::size_t i = 1; i < line.size(); ++i)
      length += std::hypot(line[i].x - line[i - 1].x, line[i].y - line[i - 1].y);
  return length;
}

class OutputSetPrepared : public ::testing::Test {
 protected:
  TDW_KoltDocument document;
  TDW_KoltPage page{&document};
  TDW_ObjectServices saved;

  void SetUp() override {
    saved = ObjectServices();
    RegisterOutputPreparationServices();
  }
  void TearDown() override { ObjectServices() = saved; }

  CDW_KoltObject* Add(const WcPolygon& points, bool weld = false, std::uint32_t colour = 0x0000FF) {
    auto* object = new CDW_KoltObjectShape();
    auto* contour = new CDW_KoltPath();
    contour->MoveTo(points[0].x * 96, points[0].y * 96);
    for (std::size_t i = 1; i < points.size(); ++i) contour->LineTo(points[i].x * 96, points[i].y * 96);
    contour->LineTo(points[0].x * 96, points[0].y * 96);
    contour->closed = 1;
    object->GetPathList()->AppendPath(contour);
    object->UpdateBoundsFromPaths();
    object->SetFillType(kFillColor);
    object->SetFillColor(colour);
    object->SetWeld(weld);
    page.GetRoot()->AddChild(object);
    return object;
  }
  static WcPolygon Square(double left, double top, double right, double bottom) {
    return {{left, top}, {right, top}, {right, bottom}, {left, bottom}};
  }
  static TDW_KoltOutputArea Area(double left, double top, double right, double bottom) {
    TDW_KoltOutputArea area;
    area.left = left, area.top = top, area.right = right, area.bottom = bottom;
    return area;
  }
  static bool Welded(const CDW_KoltObject* object) {
    bool weld = false;
    object->GetWeld(weld);
    return weld;
  }
  void Clear() {
    while (!page.GetRoot()->GetChildren().empty())
      page.GetRoot()->RemoveChild(page.GetRoot()->GetChildren().back(), true, nullptr);
  }
};

TEST_F(OutputSetPrepared, OverlappingWeldMarkedObjectsComeOutAsOneUnitedOutline) {
  const WcPolygon square = Square(3, 3, 5, 5);
  const WcPolygon diamond = {{5, 3.5}, {6.5, 5}, {5, 6.5}, {3.5, 5}};
  CDW_KoltObject* plainBefore = Add(Square(1, 1, 2, 2));
  CDW_KoltObject* first = Add(square, true, 0x00FF00);
  CDW_KoltObject* plainBetween = Add(Square(8, 1, 9, 2));
  CDW_KoltObject* second = Add(diamond, true, 0xFF0000);
  second->SetSelected(true, false);

  TDW_KoltOutputSet set;
  set.AddCuttableObjects(&page);
  ASSERT_TRUE(set.Build(Area(0, 0, 12, 12)));
  ASSERT_EQ(set.GetWeldResults().size(), 1u);
  CDW_KoltObject* united = set.GetWeldResults()[0];
  // The cluster's first member is the one that joined it first: clusters take the objects from
  // the last; the united outline stands where that member stands, the other one yields nothing.
  EXPECT_EQ(set.GetOutput(), (std::vector<CDW_KoltObject*>{plainBefore, plainBetween, united}));
  EXPECT_EQ(second->GetWeldLink(), united);
  EXPECT_EQ(first->GetWeldLink(), nullptr);
  EXPECT_TRUE(Welded(first) && Welded(second)) << "members keep their weld marks for the preview";
  EXPECT_FALSE(Welded(united));
  std::uint32_t colour = 0;
  united->GetFillColor(colour);
  EXPECT_EQ(colour, 0xFF0000u) << "the attributes of the first member";
  std::vector<CDW_KoltObject*> selected;
  CollectOutputObjects(set, selected, 8);
  EXPECT_EQ(selected, std::vector<CDW_KoltObject*>{united}) << "the member's selected flag";

  const std::vector<WcPolygon> outline = WcContours(*united);
  ASSERT_EQ(outline.size(), 1u) << "one united outline";
  WcGeos geos;
  const double want = geos.UnionArea({square, diamond});
  EXPECT_NEAR(geos.EvenOddArea(outline), want, want * 1e-4);

  // A second build replaces the result instead of piling up another.
  ASSERT_TRUE(set.Build(Area(0, 0, 12, 12)));
  EXPECT_EQ(set.GetWeldResults().size(), 1u);
  EXPECT_EQ(set.GetOutput().size(), 3u);
}

TEST_F(OutputSetPrepared, WeldClusters) {
  struct Case {
    const char* name;
    std::vector<WcPolygon> shapes;
    std::vector<bool> weld;
    std::size_t results;
    std::vector<int> outputSources;  // indexes of sources that come out as themselves
    int unitedOutputs;               // united outlines in the output
    double unitedArea;               // total area of the united outlines, square inches
  } cases[] = {
      {"a lone weld-marked object is output as itself", {Square(1, 1, 2, 2), Square(4, 4, 5, 5)}, {true, false}, 0,
       {0, 1}, 0, 0},
      {"two apart", {Square(1, 1, 2, 2), Square(4, 4, 5, 5)}, {true, true}, 0, {0, 1}, 0, 0},
      {"a chain of three joins into one", {Square(1, 1, 3, 3), Square(2, 2, 4, 4), Square(3.5, 3.5, 5, 5)},
       {true, true, true}, 1, {}, 1, 4 + 3 + 2.25 - 0.25},
      {"two clusters", {Square(1, 1, 3, 3), Square(2, 2, 4, 4), Square(6, 6, 7, 7), Square(6.5, 6.5, 8, 8)},
       {true, true, true, true}, 2, {}, 2, 7 + 1 + 2.25 - 0.25},
      {"an unmarked object over a weld-marked one stays apart", {Square(1, 1, 3, 3), Square(2, 2, 4, 4)},
       {true, false}, 0, {0, 1}, 0, 0},
  };
  WcGeos geos;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<CDW_KoltObject*> objects;
    for (std::size_t i = 0; i < c.shapes.size(); ++i) objects.push_back(Add(c.shapes[i], c.weld[i]));
    TDW_KoltOutputSet set;
    set.AddCuttableObjects(&page);
    ASSERT_TRUE(set.Build(Area(0, 0, 12, 12)));
    EXPECT_EQ(set.GetWeldResults().size(), c.results);
    int united = 0;
    double area = 0;
    std::vector<int> themselves;
    for (CDW_KoltObject* out : set.GetOutput()) {
      const auto at = std::find(objects.begin(), objects.end(), out);
      if (at != objects.end()) {
        themselves.push_back(static_cast<int>(at - objects.begin()));
      } else {
        ++united;
        area += geos.EvenOddArea(WcContours(*out));
      }
    }
    EXPECT_EQ(themselves, c.outputSources);
    EXPECT_EQ(united, c.unitedOutputs);
    EXPECT_NEAR(area, c.unitedArea, 1e-3);
    for (std::size_t i = 0; i < objects.size(); ++i) EXPECT_EQ(Welded(objects[i]), c.weld[i]) << "flag back on " << i;
    // A lone weld-marked object keeps its self link after the build.
    if (c.results == 0 && c.weld[0]) {
      EXPECT_EQ(objects[0]->GetWeldLink(), objects[0]);
    }
    Clear();
  }
}

TEST_F(OutputSetPrepared, ObjectsReachingPastTheAreaComeOutCropped) {
  // Area 0..10 x 0..10 inches; crop gives the open pieces of the outline inside the area.
  struct Case {
    const char* name;
    WcPolygon shape;
    bool image;
    bool crop;
    enum Out { kItself, kCropped, kNothing } out;
    double length;  // inches of outline inside the area, for a cropped object
  } cases[] = {
      {"wholly inside", Square(1, 1, 3, 3), false, true, Case::kItself, 0},
      {"across the right edge", Square(9, 1, 11, 2), false, true, Case::kCropped, 1 + 1 + 1},
      {"across the top-left corner", Square(-1, -1, 1, 1), false, true, Case::kCropped, 1 + 1},
      {"across the bottom edge", Square(4, 9.5, 5, 10.5), false, true, Case::kCropped, 0.5 + 1 + 0.5},
      {"wholly outside", Square(11, 1, 12, 2), false, true, Case::kNothing, 0},
      {"across an edge with crop off", Square(9, 1, 11, 2), false, false, Case::kItself, 0},
      {"an image across an edge", Square(9, 1, 11, 2), true, true, Case::kItself, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CDW_KoltObject* object = nullptr;
    if (c.image) {
      auto* image = new WcImage();
      auto* contour = new CDW_KoltPath();
      contour->MoveTo(c.shape[0].x * 96, c.shape[0].y * 96);
      for (const WcPoint& p : c.shape) contour->LineTo(p.x * 96, p.y * 96);
      contour->closed = 1;
      image->GetPathList()->AppendPath(contour);
      image->UpdateBoundsFromPaths();
      page.GetRoot()->AddChild(image);
      object = image;
    } else {
      object = Add(c.shape);
    }
    TDW_KoltOutputSet set;
    set.AddCuttableObjects(&page);
    set.AddVisibleObjects(&page);
    TDW_KoltOutputArea area = Area(0, 0, 10, 10);
    area.crop = c.crop;
    ASSERT_TRUE(set.Build(area));
    // Only what the crop kept nothing of counts as left out (the run tells the user of it).
    EXPECT_EQ(set.GetCroppedAwayCount(), c.out == Case::kNothing ? 1 : 0);
    switch (c.out) {
      case Case::kItself:
        EXPECT_EQ(set.GetOutput(), std::vector<CDW_KoltObject*>{object});
        EXPECT_FALSE(object->IsOutsideArea());
        EXPECT_EQ(object->GetCropResult(), nullptr);
        break;
      case Case::kNothing:
        EXPECT_TRUE(set.GetOutput().empty());
        EXPECT_TRUE(object->IsOutsideArea());
        break;
      case Case::kCropped: {
        ASSERT_EQ(set.GetOutput().size(), 1u);
        CDW_KoltObject* part = set.GetOutput()[0];
        EXPECT_TRUE(object->IsOutsideArea());
        EXPECT_EQ(object->GetCropResult(), part);
        EXPECT_EQ(set.GetCropResults(), std::vector<CDW_KoltObject*>{part});
        const std::vector<WcPolygon> pieces = WcContours(*part);
        for (const WcPolygon& piece : pieces)
          for (const WcPoint& p : piece) {
            EXPECT_GE(p.x, -1e-9);
            EXPECT_LE(p.x, 10 + 1e-9);
            EXPECT_GE(p.y, -1e-9);
            EXPECT_LE(p.y, 10 + 1e-9);
          }
        EXPECT_NEAR(WcLength(pieces), c.length, 1e-6);
        break;
      }
    }
    Clear();
  }
}

// A dashed object goes out as the dashes of its output form: of itself inside the area, of its
// crop result across an edge (the dashes stay inside the area); the set owns the dash objects and
// the next build makes them anew.
TEST_F(OutputSetPrepared, DashedObjectsGoOutAsTheDashesOfWhatStandsForThem) {
  TDW_DashStyle dashed;
  dashed.dash[0] = 0.25;
  dashed.gap[0] = 0.25;
  dashed.segmentCount = 1;
  const TDW_DashStyle* style = TDW_DashStyleList::Instance().Add(dashed);
  for (bool across : {false, true}) {
    SCOPED_TRACE(across ? "across the right edge" : "wholly inside");
    CDW_KoltObject* object = Add(across ? Square(9, 1, 11, 2) : Square(1, 1, 3, 3));
    object->SetCustomStroke(style, false);
    TDW_KoltOutputSet set;
    set.AddCuttableObjects(&page);
    ASSERT_TRUE(set.Build(Area(0, 0, 10, 10)));
    ASSERT_EQ(set.GetOutput().size(), 1u);
    CDW_KoltObject* dash = set.GetOutput()[0];
    EXPECT_EQ(dash->GetKind(), kKindDash);
    EXPECT_EQ(object->GetDashObject(), nullptr);
    const std::vector<WcPolygon> pieces = WcContours(*dash);
    EXPECT_GT(pieces.size(), 2u) << "dashes, not one outline";
    for (const WcPolygon& piece : pieces)
      for (const WcPoint& p : piece) EXPECT_LE(p.x, 10 + 1e-9);
    // About half of the outline inside the area is dashes.
    const double inside = across ? 1 + 1 + 1 : 8;
    EXPECT_NEAR(WcLength(pieces), inside / 2, 0.3);
    // A second build replaces the dash object; the area's dash switch leaves the outline.
    ASSERT_TRUE(set.Build(Area(0, 0, 10, 10)));
    ASSERT_EQ(set.GetOutput().size(), 1u);
    EXPECT_EQ(set.GetOutput()[0]->GetKind(), kKindDash);
    TDW_KoltOutputArea solid = Area(0, 0, 10, 10);
    solid.dashes = false;
    ASSERT_TRUE(set.Build(solid));
    ASSERT_EQ(set.GetOutput().size(), 1u);
    EXPECT_NE(set.GetOutput()[0]->GetKind(), kKindDash);
    set.ClearClones();
    Clear();
  }
}

TEST_F(OutputSetPrepared, AWeldedClusterReachingPastTheAreaIsCroppedAsOne) {
  CDW_KoltObject* a = Add(Square(8, 1, 10, 3), true);
  CDW_KoltObject* b = Add(Square(9, 2, 11, 4), true);
  TDW_KoltOutputSet set;
  set.AddCuttableObjects(&page);
  ASSERT_TRUE(set.Build(Area(0, 0, 10.5, 10)));
  ASSERT_EQ(set.GetWeldResults().size(), 1u);
  CDW_KoltObject* united = set.GetWeldResults()[0];
  ASSERT_NE(united->GetCropResult(), nullptr);
  EXPECT_EQ(set.GetOutput(), std::vector<CDW_KoltObject*>{united->GetCropResult()});
  EXPECT_EQ(set.GetCropResults(), std::vector<CDW_KoltObject*>{united->GetCropResult()});
  // Weld-marked sources are never cropped themselves.
  EXPECT_EQ(a->GetCropResult(), nullptr);
  EXPECT_EQ(b->GetCropResult(), nullptr);
  // The united outline, 12 inches round, less its right side (2 inches) and the 2 x 0.5 inches of
  // the edges beyond x = 10.5.
  EXPECT_NEAR(WcLength(WcContours(*united->GetCropResult())), 12 - 2 - 2 * 0.5, 1e-6);
}

TEST_F(OutputSetPrepared, ClearClonesAndTheDestructorFreeTheResults) {
  ObjectServices().weldObjects = &WcCountedWeld;
  ObjectServices().cropObject = &WcCountedCrop;
  WcCountedShape::live = 0;
  Add(Square(1, 1, 3, 3), true);
  Add(Square(2, 2, 4, 4), true);
  Add(Square(9, 1, 11, 2));
  {
    TDW_KoltOutputSet set;
    set.AddCuttableObjects(&page);
    ASSERT_TRUE(set.Build(Area(0, 0, 10, 10)));
    EXPECT_EQ(set.GetWeldResults().size(), 1u);
    EXPECT_EQ(set.GetCropResults().size(), 1u);
    EXPECT_EQ(WcCountedShape::live, 2);
    // Each build destroys its own earlier results.
    ASSERT_TRUE(set.Build(Area(0, 0, 10, 10)));
    EXPECT_EQ(WcCountedShape::live, 2);
    // A build without crop leaves the earlier crop result owned until the set lets it go.
    TDW_KoltOutputArea noCrop = Area(0, 0, 10, 10);
    noCrop.crop = false;
    ASSERT_TRUE(set.Build(noCrop));
    EXPECT_EQ(WcCountedShape::live, 2);
    set.ClearClones();
    EXPECT_EQ(WcCountedShape::live, 0);
    EXPECT_TRUE(set.GetWeldResults().empty() && set.GetCropResults().empty());
    EXPECT_TRUE(set.GetSources().empty() && set.GetOutput().empty());

    set.AddCuttableObjects(&page);
    ASSERT_TRUE(set.Build(Area(0, 0, 10, 10)));
    EXPECT_EQ(WcCountedShape::live, 2);
  }
  EXPECT_EQ(WcCountedShape::live, 0) << "the destructor frees what the last build made";
}

TEST_F(OutputSetPrepared, AStepThatFailsOrCannotRunStopsTheBuildWithItsAlert) {
  struct Case {
    const char* name;
    CDW_KoltObjectShape* (*weld)(const std::vector<CDW_KoltObject*>&, bool, double);
    CDW_KoltObject* (*crop)(CDW_KoltObject&, double, double, double, double, int);
    bool overlapping;  // two weld-marked objects overlap
    bool across;       // an object reaches past the area
    std::int32_t missing;
    int textId;
  } cases[] = {
      {"crop refused", nullptr, &WcRefusingCrop, false, true, TDW_KoltOutputSet::kFailedCrop, 3200},
      {"no weld service", nullptr, &WcRefusingCrop, true, false, TDW_KoltOutputSet::kMissingWeld, 3196},
      {"no crop service", &WcRefusingWeld, nullptr, false, true, TDW_KoltOutputSet::kMissingCrop, 3197},
      {"weld refused and crop missing", &WcRefusingWeld, nullptr, true, true, TDW_KoltOutputSet::kMissingCrop, 3197},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ObjectServices().weldObjects = c.weld;
    ObjectServices().cropObject = c.crop;
    CDW_KoltObject* first = Add(Square(1, 1, 3, 3), c.overlapping);
    CDW_KoltObject* second = Add(Square(2, 2, 4, 4), c.overlapping);
    if (c.across) Add(Square(9, 5, 11, 6));
    TDW_KoltOutputSet set;
    set.AddCuttableObjects(&page);
    EXPECT_FALSE(set.Build(Area(0, 0, 10, 10)));
    EXPECT_EQ(set.GetMissingSteps(), c.missing);
    EXPECT_EQ(MissingOutputStepTextId(set.GetMissingSteps()), c.textId);
    EXPECT_TRUE(set.GetOutput().empty()) << "nothing goes out unprepared";
    EXPECT_EQ(Welded(first), c.overlapping);
    EXPECT_EQ(Welded(second), c.overlapping);
    Clear();
  }
}

TEST_F(OutputSetPrepared, AClusterTheWeldGivesNoShapeForComesOutAsItsMembers) {
  // Area 0..10 inches square; crop on.
  struct Case {
    const char* name;
    CDW_KoltObjectShape* (*weld)(const std::vector<CDW_KoltObject*>&, bool, double);
    std::vector<WcPolygon> shapes;  // all weld-marked
    std::vector<int> output;        // source index, or -1 for a united outline, -2 for a cropped part
  } cases[] = {
      {"two overlapping, refused", &WcRefusingWeld, {Square(1, 1, 3, 3), Square(2, 2, 4, 4)}, {0, 1}},
      {"a chain of three, refused", &WcRefusingWeld,
       {Square(1, 1, 3, 3), Square(2, 2, 4, 4), Square(3.5, 3.5, 5, 5)}, {0, 1, 2}},
      {"a refused cluster beside a welded one", &WcRefusingBigWeld,
       {Square(1, 1, 3, 3), Square(6, 6, 7, 7), Square(2, 2, 4, 4), Square(6.5, 6.5, 8, 8), Square(3.5, 3.5, 5, 5)},
       {0, 2, -1, 4}},
      {"a refused member reaching past the area is cropped", &WcRefusingWeld,
       {Square(8, 1, 11, 3), Square(9, 2, 9.5, 4)}, {-2, 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ObjectServices().weldObjects = c.weld;
    ObjectServices().cropObject = &WcCountedCrop;
    std::vector<CDW_KoltObject*> objects;
    for (const WcPolygon& shape : c.shapes) objects.push_back(Add(shape, true));
    TDW_KoltOutputSet set;
    set.AddCuttableObjects(&page);
    ASSERT_TRUE(set.Build(Area(0, 0, 10, 10)));
    EXPECT_EQ(set.GetMissingSteps(), TDW_KoltOutputSet::kMissingNone);
    EXPECT_EQ(MissingOutputStepTextId(set.GetMissingSteps()), 0);
    std::vector<int> output;
    for (CDW_KoltObject* out : set.GetOutput()) {
      const auto at = std::find(objects.begin(), objects.end(), out);
      if (at != objects.end())
        output.push_back(static_cast<int>(at - objects.begin()));
      else
        output.push_back(std::find(set.GetWeldResults().begin(), set.GetWeldResults().end(), out) !=
                                 set.GetWeldResults().end()
                             ? -1
                             : -2);
    }
    EXPECT_EQ(output, c.output);
    for (std::size_t i = 0; i < objects.size(); ++i) EXPECT_TRUE(Welded(objects[i])) << "flag back on " << i;
    // A second build gives the same: the restored flags put the members back into the weld step.
    ASSERT_TRUE(set.Build(Area(0, 0, 10, 10)));
    EXPECT_EQ(set.GetOutput().size(), c.output.size());
    Clear();
  }
}

TEST_F(OutputSetPrepared, WeldClustersOfManyBoxesMatchAllPairs) {
  // The weld sees each cluster of two or more; the reference merges any two groups whose boxes
  // touch, all pairs, until none do.
  ObjectServices().weldObjects = &WcRecordingWeld;
  std::mt19937 random(108);
  for (int round = 0; round < 6; ++round) {
    SCOPED_TRACE(round);
    std::uniform_real_distribution<double> where(0, 11), size(0.02, round % 2 == 0 ? 0.2 : 0.35);
    struct Box {
      double left, top, right, bottom;
    };
    std::vector<Box> boxes;
    std::vector<CDW_KoltObject*> objects;
    for (int i = 0; i < 250; ++i) {
      double x = where(random), y = where(random);
      double w = size(random), h = size(random);
      if (i % 4 == 0) {  // whole tenths now and then, so that touching edges occur
        x = std::round(x * 10) / 10, y = std::round(y * 10) / 10;
        w = std::round(w * 10) / 10 + 0.1, h = std::round(h * 10) / 10 + 0.1;
      }
      objects.push_back(Add(Square(x, y, x + w, y + h), i % 5 != 4));
      const TDW_ObjectRect& r = objects.back()->GetBounds();
      boxes.push_back({r.left, r.top, r.right, r.bottom});
    }
    std::vector<std::set<std::size_t>> groups;
    std::vector<kolt::test::ReferenceBox> groupBox;
    for (std::size_t i = 0; i < objects.size(); ++i) {
      if (!Welded(objects[i])) continue;
      groups.push_back({i});
      groupBox.push_back({boxes[i].left, boxes[i].top, boxes[i].right, boxes[i].bottom});
    }
    groups = kolt::test::MergeTouchingBoxGroups(groups, groupBox);
    std::set<std::set<std::size_t>> expected;
    for (const auto& group : groups)
      if (group.size() >= 2) expected.insert(group);
    ASSERT_GT(expected.size(), 2u) << "the boxes should form some clusters";

    wcWeldCalls.clear();
    TDW_KoltOutputSet set;
    set.AddCuttableObjects(&page);
    TDW_KoltOutputArea area = Area(0, 0, 12, 12);
    area.crop = false;
    ASSERT_TRUE(set.Build(area));
    std::set<std::set<std::size_t>> actual;
    for (const auto& call : wcWeldCalls) {
      std::set<std::size_t> group;
      for (CDW_KoltObject* m : call)
        group.insert(static_cast<std::size_t>(std::find(objects.begin(), objects.end(), m) - objects.begin()));
      EXPECT_EQ(group.size(), call.size()) << "each member once";
      actual.insert(group);
    }
    EXPECT_EQ(wcWeldCalls.size(), expected.size());
    EXPECT_EQ(actual, expected);
    // Every cluster was refused: everything comes out as itself, in page order.
    EXPECT_EQ(set.GetOutput(), objects);
    Clear();
  }
}

TEST_F(OutputSetPrepared, HostileOutlinesComeOutAsThemselves) {
  // A weld-marked outline with a point beyond what Clipper holds: the union is refused, and both
  // objects go out unwelded instead of being dropped from the output.
  CDW_KoltObject* square = Add(Square(1, 1, 3, 3), true);
  CDW_KoltObject* huge = Add({{2, 2}, {4, 2}, {4, 4}, {1e300, 3}}, true);
  huge->UpdateBoundsFromPaths();
  TDW_KoltOutputSet set;
  set.AddCuttableObjects(&page);
  TDW_KoltOutputArea area = Area(0, 0, 10, 10);
  area.crop = false;
  EXPECT_TRUE(set.Build(area));
  EXPECT_EQ(set.GetMissingSteps(), TDW_KoltOutputSet::kMissingNone);
  EXPECT_TRUE(set.GetWeldResults().empty());
  EXPECT_EQ(set.GetOutput(), (std::vector<CDW_KoltObject*>{square, huge}));
  EXPECT_TRUE(Welded(square) && Welded(huge));
}

}  // namespace
