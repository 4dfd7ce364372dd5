// What the warp tests share: generated outlines (a ring with a hole, a wide box, a zigzag star),
// handing them to an effect, and the check of every emitted point against a formula at the source
// point it came from (the identity warp of the same flattened sources gives those points). Test
// code; main thread only.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

#include "designtools/CDW_KoltFx.h"
#include "document/CDW_KoltObjectShape.h"
#include "document/TDW_KoltDocument.h"
#include "document/TDW_KoltPage.h"
#include "document/TDW_ObjectSelection.h"
#include "geometry/CDW_KoltPath.h"
#include "geometry/CDW_KoltPathList.h"
#include "geometry/CDW_KoltPathNode.h"
#include "geometry/CDW_KoltTranslateCurve.h"
#include "tests/undo/UndoTestSupport.h"

namespace warpcheck {

struct XY {
  double x, y;
};

inline CDW_KoltObjectShape* Polygon(const std::vector<XY>& points) {
  auto* shape = new CDW_KoltObjectShape;
  CDW_KoltPathList* list = shape->GetPathList();
  list->MoveTo(points[0].x, points[0].y, 0);
  for (std::size_t i = 1; i < points.size(); ++i) list->LineTo(points[i].x, points[i].y);
  list->EndPath(CDW_KoltPathList::kEndClose);
  return shape;
}

inline CDW_KoltObjectShape* Ring(double cx, double cy, double r, double hole) {
  auto* shape = new CDW_KoltObjectShape;
  const double outer[4] = {cx - r, cy - r, cx + r, cy + r};
  shape->GetPathList()->AddCircle(outer);
  const double inner[4] = {cx - hole, cy - hole, cx + hole, cy + hole};
  shape->GetPathList()->AddCircle(inner);
  return shape;
}

// A ring, a wide box and a star spread over about 500 x 330 document units.
inline std::vector<std::unique_ptr<CDW_KoltObject>> Outlines() {
  std::vector<std::unique_ptr<CDW_KoltObject>> objects;
  objects.emplace_back(Ring(150, 140, 90, 40));
  objects.emplace_back(Polygon({{-60, -30}, {320, -30}, {320, 25}, {-60, 25}}));
  std::vector<XY> star;
  for (int i = 0; i < 14; ++i) {
    const double r = i % 2 == 0 ? 70 : 25, a = i * std::numbers::pi / 7;
    star.push_back({400 + r * std::cos(a), 260 + r * std::sin(a)});
  }
  objects.emplace_back(Polygon(star));
  return objects;
}

inline void GiveSources(CDW_KoltFx& effect, const std::vector<std::unique_ptr<CDW_KoltObject>>& objects) {
  TDW_ObjectSelection selection(nullptr);
  for (const auto& object : objects) selection.Add(object.get(), false, false);
  ASSERT_TRUE(effect.SetSources(selection, CDW_KoltFx::kFlattenSources));
}

inline bool Usable(double x, double y) { return CDW_KoltTranslateCurve::IsUsablePoint(x, y); }

// Checks every output point of every record against formula(x, y) at the identity warp's point
// (with tolerance relative to the size of the expected value), and that every point is finite.
// A contour whose last point maps onto its first may close there with one node fewer. Answers
// the number of points checked.
template <class Formula>
int CheckAll(const CDW_KoltFx& effect, Formula formula, double tolerance = 1e-7) {
  int points = 0;
  for (const auto& [object, record] : effect.GetSources()) {
    EXPECT_NE(record->warped, nullptr);
    if (record->warped == nullptr) continue;
    CDW_KoltTranslateCurve identity;
    std::unique_ptr<CDW_KoltPathList> seen(identity.TranslatePathList(record->source, effect.GetBounds()));
    EXPECT_EQ(record->warped->PathCount(), seen->PathCount());
    if (record->warped->PathCount() != seen->PathCount()) continue;
    for (int i = 0; i < seen->PathCount(); ++i) {
      const CDW_KoltPath* w = record->warped->PathAt(i);
      const CDW_KoltPath* s = seen->PathAt(i);
      const int n = s->NodeCount();
      bool merged = false;
      if (n > 1 && w->NodeCount() == n - 1) {
        const XY last = formula(s->NodeAt(n - 1)->x, s->NodeAt(n - 1)->y);
        const XY start = formula(s->NodeAt(0)->x, s->NodeAt(0)->y);
        merged = w->closed && std::fabs(last.x - start.x) < 1e-9 && std::fabs(last.y - start.y) < 1e-9;
      }
      EXPECT_TRUE(w->NodeCount() == n || merged) << w->NodeCount() << " of " << n;
      if (w->NodeCount() != n && !merged) continue;
      for (int k = 0; k < w->NodeCount(); ++k, ++points) {
        const CDW_KoltPathNode* a = s->NodeAt(k);
        const CDW_KoltPathNode* b = w->NodeAt(k);
        EXPECT_TRUE(std::isfinite(b->x) && std::isfinite(b->y));
        const XY expected = formula(a->x, a->y);
        EXPECT_NEAR(b->x, expected.x, tolerance * (1 + std::fabs(expected.x)))
            << "from " << a->x << ", " << a->y;
        EXPECT_NEAR(b->y, expected.y, tolerance * (1 + std::fabs(expected.y)))
            << "from " << a->x << ", " << a->y;
      }
    }
  }
  return points;
}

// The centre of effect bounds (inches) in document units.
inline XY Centre(const double* bounds) {
  return {(bounds[0] + bounds[2]) / 2 * 96, (bounds[1] + bounds[3]) / 2 * 96};
}

// A document with one page for commits, made inside one undo step as the effect dialogs apply.
class PageTest : public kolt::test::UndoEnvironmentTest {
 protected:
  void SetUp() override {
    UndoEnvironmentTest::SetUp();
    document_ = std::make_unique<TDW_KoltDocument>();
    page_ = new TDW_KoltPage(document_.get());
    document_->AddPage(page_);
  }
  void TearDown() override {
    document_.reset();
    UndoEnvironmentTest::TearDown();
  }

  CDW_KoltObject* Add(CDW_KoltObject* object, const char* name) {
    object->SetName(name);
    object->AddTag(41, true);
    page_->AddObject(object, 1, nullptr);
    return object;
  }
  void SelectAll() {
    for (CDW_KoltObject* child : page_->GetRoot()->GetChildren())
      page_->GetSelection().Add(child, false, false);
  }
  void CommitInStep(CDW_KoltFx& effect) {
    CDW_UndoManager_Kolt* manager = document_->GetUndoManager();
    CDW_UndoAction_Kolt* step = manager->NewStep(document_.get(), "FX", 0);
    step->BeginPageSnapshot(CDW_UndoAction_Kolt::kModeSnapshot);
    page_->GetSelection().Clear();
    ASSERT_TRUE(effect.Update());
    ASSERT_TRUE(effect.Commit(step));
    step->EndPageSnapshot(CDW_UndoAction_Kolt::kModeSnapshot);
    manager->AddStep(step);
  }
  std::string Dump() { return kolt::test::DumpPage(page_); }

  std::unique_ptr<TDW_KoltDocument> document_;
  TDW_KoltPage* page_ = nullptr;
};

}  // namespace warpcheck
