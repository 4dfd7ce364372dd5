// The live move's frames: RestoreTransformStateAndMove, which restores and moves in one pass once
// it knows the restored position, must leave every object, node, bound and the change counter
// exactly as RestoreTransformState followed by MoveTo, SetX or SetY does, frame after frame and
// across the edits that invalidate what it knows.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "document/CDW_KoltObject.h"
#include "document/CDW_KoltObjectGroup.h"
#include "document/CDW_KoltObjectPath.h"
#include "document/CDW_KoltObjectRoot.h"
#include "document/ChangeCounter.h"
#include "document/TDW_KoltDocument.h"
#include "document/TDW_KoltPage.h"
#include "document/TDW_ObjectSelection.h"
#include "geometry/CDW_KoltPath.h"
#include "geometry/CDW_KoltPathList.h"
#include "geometry/CDW_KoltPathNode.h"
#include "tests/document/ObjectTestSupport.h"

namespace {

// Every number that describes the page's objects, in tree order.
std::vector<double> LiveMoveState(const CDW_KoltObject& object) {
  std::vector<double> out;
  std::function<void(const CDW_KoltObject&)> walk = [&](const CDW_KoltObject& o) {
    const TDW_Matrix3x3& m = o.GetObjectMatrix();
    for (const auto& row : m.m) out.insert(out.end(), row, row + 3);
    for (const TDW_ObjectRect& r : {o.GetBounds(), o.GetControlBounds()})
      out.insert(out.end(), {r.left, r.top, r.right, r.bottom});
    const CDW_KoltPathList* list = o.GetPathList();
    out.insert(out.end(), list->pointBounds, list->pointBounds + 4);
    out.insert(out.end(), list->curveBounds, list->curveBounds + 4);
    for (const CDW_KoltPath* contour : list->paths)
      for (const CDW_KoltPathNode* node : contour->nodes)
        out.insert(out.end(), {node->x, node->y, node->localX, node->localY});
    for (const CDW_KoltObject* child : o.GetChildren()) walk(*child);
  };
  walk(object);
  return out;
}

// Bit for bit (a NaN equals a NaN of the same bits).
bool LiveMoveSame(const std::vector<double>& a, const std::vector<double>& b) {
  return a.size() == b.size() &&
         (a.empty() || std::memcmp(a.data(), b.data(), a.size() * sizeof(double)) == 0);
}

enum class LiveMoveMakeup { kPlain, kWithGroup };

// One page filled from a seed: rectangles (some turned, some moved after their matrix was set),
// curved path objects and, for kWithGroup, a group whose restore is its own.
class LiveMovePage {
 public:
  LiveMovePage(LiveMoveMakeup makeup, std::uint32_t seed, int count = 40) : page_(new TDW_KoltPage(&document_)) {
    document_.AddPage(page_);
    auto next = [&seed] {
      seed = seed * 1103515245u + 12345u;
      return double((seed >> 8) & 0xffff) / 65536.0;
    };
    for (int i = 0; i < count; ++i) {
      const double x = next() * 1500, y = next() * 1500, w = 5 + next() * 90, h = 5 + next() * 90;
      CDW_KoltObject* object = nullptr;
      if (i % 5 == 3) {
        auto* path = new CDW_KoltObjectPath();
        const double box[4] = {x, y, x + w, y + h};
        path->GetPathList()->AddEllipse(box);
        path->UpdateBoundsFromPaths();
        object = path;
      } else {
        object = kolt::test::MakeRect(x, y, x + w, y + h);
        object->UpdateBoundsFromPaths();
      }
      page_->AddObject(object, 0, nullptr);
      if (i % 4 == 1) object->RotateAboutCenter(next() * 90);
      if (i % 6 == 2) object->SetPosition(next() * 10, next() * 10);
      if (i % 3 != 0) page_->GetSelection().Add(object, false, false);
    }
    if (makeup == LiveMoveMakeup::kWithGroup) {
      auto* group = new CDW_KoltObjectGroup();
      group->AddChild(kolt::test::MakeRect(10, 10, 60, 40));
      group->AddChild(kolt::test::MakeRect(80, 20, 120, 90));
      page_->AddObject(group, 0, nullptr);
      group->UpdateBounds();
      page_->GetSelection().Add(group, false, false);
    }
  }
  TDW_ObjectSelection& Selection() { return page_->GetSelection(); }
  std::vector<double> State() const { return LiveMoveState(*page_->GetRoot()); }

 private:
  TDW_KoltDocument document_;
  TDW_KoltPage* page_;
};

struct LiveMoveFrame {
  double x, y;
  bool moveX, moveY;
};

// The frames a drag sends: both axes, one axis, the pointer back at the start, no axis, targets
// that are no numbers, and a far jump.
const LiveMoveFrame kLiveMoveFrames[] = {
    {3.25, 4.5, true, true},
    {3.35, 4.5, true, true},
    {3.45, 4.75, true, true},
    {1.0, 9.0, true, false},
    {1.1, 9.0, true, false},
    {7.0, 2.0, false, true},
    {7.0, 2.2, false, true},
    {0.0, 0.0, false, false},
    {3.45, 4.75, true, true},
    {std::nan(""), 1, true, true},
    {2, std::numeric_limits<double>::infinity(), true, false},
    {2, std::numeric_limits<double>::infinity(), false, true},
    {-250.5, 1e6, true, true},
    {3.3, 4.4, true, true},
};

void LiveMoveOld(TDW_ObjectSelection& selection, const LiveMoveFrame& f) {
  selection.RestoreTransformState();
  if (f.moveX && f.moveY)
    selection.MoveTo(f.x, f.y);
  else if (f.moveX)
    selection.SetX(f.x);
  else if (f.moveY)
    selection.SetY(f.y);
}

// Runs the frames on both pages, calling between comes before each frame (on both pages alike).
void ExpectLiveMoveSame(LiveMovePage& oldPage, LiveMovePage& newPage, const std::string& what,
                        const std::function<void(TDW_ObjectSelection&, std::size_t)>& between) {
  for (std::size_t i = 0; i < std::size(kLiveMoveFrames); ++i) {
    between(oldPage.Selection(), i);
    between(newPage.Selection(), i);
    ASSERT_TRUE(LiveMoveSame(oldPage.State(), newPage.State())) << what << ", before frame " << i;
    const LiveMoveFrame& f = kLiveMoveFrames[i];
    ResetChangeCounter();
    LiveMoveOld(oldPage.Selection(), f);
    const std::int32_t oldChanges = GetChangeCounter(true);
    newPage.Selection().RestoreTransformStateAndMove(f.x, f.y, f.moveX, f.moveY);
    const std::int32_t newChanges = GetChangeCounter(true);
    EXPECT_TRUE(LiveMoveSame(oldPage.State(), newPage.State())) << what << ", frame " << i;
    EXPECT_EQ(oldChanges, newChanges) << what << ", frame " << i;
  }
}

}  // namespace

TEST(SelectionLiveMove, FramesMatchRestoreThenMoveOnGeneratedPages) {
  struct Case {
    const char* what;
    LiveMoveMakeup makeup;
    // Run before each frame, on both pages.
    std::function<void(TDW_ObjectSelection&, std::size_t)> between;
  };
  const Case cases[] = {
      {"one drag", LiveMoveMakeup::kPlain, [](TDW_ObjectSelection&, std::size_t) {}},
      {"with a group", LiveMoveMakeup::kWithGroup, [](TDW_ObjectSelection&, std::size_t) {}},
      // Another edit between two frames changes the matrices: the next frame restores in full.
      {"resized between frames", LiveMoveMakeup::kPlain,
       [](TDW_ObjectSelection& s, std::size_t i) {
         if (i == 3 || i == 9) s.SetSize(5, 4, false);
       }},
      // An object well inside the selection moved on its own leaves the selection's bounds.
      {"one inner object moved", LiveMoveMakeup::kPlain,
       [](TDW_ObjectSelection& s, std::size_t i) {
         if (i != 2 && i != 5) return;
         double box[4];
         s.GetBounds(box, 0);
         for (CDW_KoltObject* object : s.objects) {
           const TDW_ObjectRect& b = object->GetBounds();
           if (b.left > box[0] + 10 && b.top > box[1] + 10 && b.right < box[2] - 10 &&
               b.bottom < box[3] - 10) {
             object->SetPosition(b.left / UnitsPerInch + 0.01, b.top / UnitsPerInch);
             return;
           }
         }
         FAIL() << "no inner object";
       }},
      // The leftmost object's points committed where they stand: the next restore starts from
      // them, and the restored selection reaches elsewhere though nothing moved.
      {"points committed between frames", LiveMoveMakeup::kPlain,
       [](TDW_ObjectSelection& s, std::size_t i) {
         if (i != 3 && i != 8) return;
         CDW_KoltObject* leftmost = s.objects.front();
         for (CDW_KoltObject* object : s.objects)
           if (object->GetBounds().left < leftmost->GetBounds().left) leftmost = object;
         leftmost->CommitPoints();
       }},
      {"moved between frames", LiveMoveMakeup::kPlain,
       [](TDW_ObjectSelection& s, std::size_t i) {
         if (i == 2) s.MoveTo(0.5, 0.5);
       }},
      // A new saved state starts from where the objects are.
      {"saved again", LiveMoveMakeup::kPlain,
       [](TDW_ObjectSelection& s, std::size_t i) {
         if (i == 4 || i == 5) s.SaveTransformState();
       }},
      {"selection changed", LiveMoveMakeup::kPlain,
       [](TDW_ObjectSelection& s, std::size_t i) {
         if (i == 2) s.Remove(s.At(0));
         if (i == 6) s.Add(s.GetPage()->GetRoot()->GetChildren().front(), false, false);
       }},
      // Outside a transform MoveTo refreshes first.
      {"transform ended", LiveMoveMakeup::kPlain,
       [](TDW_ObjectSelection& s, std::size_t i) {
         if (i == 7) s.EndTransform();
         if (i == 10) s.SaveTransformState();
       }},
  };
  // 40 objects move on one thread; 480 (320 selected) are spread over threads when the selection
  // is of plain leaves only, and a group among them keeps the whole move on one.
  for (const int count : {40, 480}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::to_string(count) + " objects");
      LiveMovePage oldPage(c.makeup, 2468, count), newPage(c.makeup, 2468, count);
      oldPage.Selection().SaveTransformState();
      newPage.Selection().SaveTransformState();
      ExpectLiveMoveSame(oldPage, newPage, c.what, c.between);
    }
  }
}

// A drag whose frames only set the move pending and make the last one at its end: the objects
// stay as the transform found them until then, the bounds answer where each frame puts them, and
// the end leaves every number and the change count as the frames made one after another do.
TEST(SelectionLiveMove, APendingMoveMadeAtTheEndMatchesTheFramesMadeInTurn) {
  for (const auto& [makeup, count] : {std::pair{LiveMoveMakeup::kPlain, 40}, std::pair{LiveMoveMakeup::kWithGroup, 40},
                                      std::pair{LiveMoveMakeup::kPlain, 480}, std::pair{LiveMoveMakeup::kWithGroup, 480}}) {
    for (std::size_t last = 0; last < std::size(kLiveMoveFrames); ++last) {
      SCOPED_TRACE(std::to_string(count) + " objects, frames up to " + std::to_string(last));
      LiveMovePage framed(makeup, 1357, count), pending(makeup, 1357, count);
      framed.Selection().SaveTransformState();
      pending.Selection().SaveTransformState();
      // Where the restore puts the objects (it may differ from where they stood in the last bits).
      LiveMovePage restored(makeup, 1357, count);
      restored.Selection().SaveTransformState();
      restored.Selection().RestoreTransformState();
      const std::vector<double> start = restored.State();
      ResetChangeCounter();
      for (std::size_t i = 0; i <= last; ++i) {
        const LiveMoveFrame& f = kLiveMoveFrames[i];
        framed.Selection().RestoreTransformStateAndMove(f.x, f.y, f.moveX, f.moveY);
      }
      const std::int32_t framedChanges = GetChangeCounter(true);
      // Targets that are no numbers or move no axis are made at once, as the frames make them.
      bool madeAtOnce = false;
      for (std::size_t i = 0; i <= last; ++i) {
        const LiveMoveFrame& f = kLiveMoveFrames[i];
        pending.Selection().SetPendingMove(f.x, f.y, f.moveX, f.moveY);
        madeAtOnce = !pending.Selection().HasPendingMove();
        if (madeAtOnce) continue;
        EXPECT_TRUE(LiveMoveSame(start, pending.State())) << "objects moved at frame " << i;
        // A jump far off any mat takes the objects to the edge of what the geometry holds; the
        // pointer of a drag stays within the window's reach.
        if (std::fabs(f.x) > 1e4 || std::fabs(f.y) > 1e4) continue;
        double shown[4], made[4];
        pending.Selection().GetBounds(shown, 0);
        LiveMovePage check(makeup, 1357, count);
        check.Selection().SaveTransformState();
        check.Selection().RestoreTransformStateAndMove(f.x, f.y, f.moveX, f.moveY);
        check.Selection().GetBounds(made, 0);
        for (int k = 0; k < 4; ++k) EXPECT_NEAR(shown[k], made[k], 1e-9) << "bounds at frame " << i;
      }
      if (!madeAtOnce) ResetChangeCounter();
      pending.Selection().MakePendingMove();
      EXPECT_FALSE(pending.Selection().HasPendingMove());
      EXPECT_TRUE(LiveMoveSame(framed.State(), pending.State()));
      if (!madeAtOnce) EXPECT_EQ(framedChanges != 0, GetChangeCounter(true) != 0);
    }
  }
}

// Restoring or saving the transform state drops a pending move; ending the transform makes it.
TEST(SelectionLiveMove, APendingMoveGoesWithTheTransformItBelongsTo) {
  struct Case {
    const char* what;
    std::function<void(TDW_ObjectSelection&)> then;
    bool moved;
  };
  const Case cases[] = {
      {"restored", [](TDW_ObjectSelection& s) { s.RestoreTransformState(); }, false},
      {"saved again", [](TDW_ObjectSelection& s) { s.SaveTransformState(); }, false},
      {"dropped", [](TDW_ObjectSelection& s) { s.DropPendingMove(); }, false},
      {"transform ended", [](TDW_ObjectSelection& s) { s.EndTransform(); }, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    LiveMovePage page(LiveMoveMakeup::kPlain, 97);
    page.Selection().SaveTransformState();
    page.Selection().RestoreTransformState();
    const std::vector<double> start = page.State();
    page.Selection().SetPendingMove(2.5, 3.5, true, true);
    ASSERT_TRUE(page.Selection().HasPendingMove());
    c.then(page.Selection());
    EXPECT_FALSE(page.Selection().HasPendingMove());
    double dx = 1, dy = 1;
    page.Selection().GetPendingOffset(dx, dy);
    EXPECT_EQ(0, dx);
    EXPECT_EQ(0, dy);
    double left = 0, top = 0;
    page.Selection().GetPosition(left, top);
    if (c.moved) {
      EXPECT_NEAR(2.5, left, 1e-9);
      EXPECT_NEAR(3.5, top, 1e-9);
    } else {
      EXPECT_TRUE(LiveMoveSame(start, page.State()));
    }
  }
}
