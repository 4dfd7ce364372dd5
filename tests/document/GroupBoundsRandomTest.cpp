// Seeded random pages built by inserting, removing, reordering and grouping shapes: after every
// insertion the container's rectangles are, bit for bit, the union of its subtree computed afresh,
// and each ancestor's the union of its children.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "document/CDW_KoltObjectGroup.h"
#include "document/CDW_KoltObjectGroupFolder.h"
#include "tests/document/ObjectTestSupport.h"

namespace kolt::test {
namespace {

CDW_KoltObject* Rect(double l, double t, double r, double b) {
  CDW_KoltObjectShape* shape = MakeRect(l, t, r, b);
  shape->SetMatrix(TDW_Matrix3x3(), kTransformStore);
  return shape;
}

// A leaf with the rectangles given as they are, -0 edges included (points would lose the sign).
CDW_KoltObject* Box(double l, double t, double r, double b) {
  auto* shape = new CDW_KoltObjectShape;
  TDW_ObjectRect rect;
  rect.left = l;
  rect.top = t;
  rect.right = r;
  rect.bottom = b;
  shape->SetBoundsRects(rect, rect);
  return shape;
}

// The union in child order, zero-control children skipped, as a fresh walk over the tree gives it.
bool FreshUnion(const CDW_KoltObject& obj, TDW_ObjectRect& bounds, TDW_ObjectRect& control) {
  if (obj.GetChildCount() == 0) {
    bounds = obj.GetBounds();
    control = obj.GetControlBounds();
    return true;
  }
  bool any = false;
  for (const CDW_KoltObject* child : obj.GetChildren()) {
    TDW_ObjectRect b, c;
    FreshUnion(*child, b, c);
    if (c.IsZero()) continue;
    if (!any) {
      bounds = b;
      control = c;
      any = true;
    } else {
      bounds.Widen(b);
      control.Widen(c);
    }
  }
  if (!any) bounds = control = TDW_ObjectRect();
  return any;
}

bool SameBits(const TDW_ObjectRect& a, const TDW_ObjectRect& b) { return std::memcmp(&a, &b, sizeof a) == 0; }

std::string Show(const TDW_ObjectRect& r) {
  char text[160];
  std::snprintf(text, sizeof text, "%a %a %a %a", r.left, r.top, r.right, r.bottom);
  return text;
}

void ExpectFresh(const CDW_KoltObject& obj, const std::string& where) {
  if (obj.GetChildCount() == 0) return;
  TDW_ObjectRect b, c;
  FreshUnion(obj, b, c);
  EXPECT_TRUE(SameBits(b, obj.GetBounds())) << where << ": " << Show(obj.GetBounds()) << " fresh " << Show(b);
  EXPECT_TRUE(SameBits(c, obj.GetControlBounds())) << where << ": " << Show(obj.GetControlBounds()) << " fresh "
                                                    << Show(c);
  for (const CDW_KoltObject* child : obj.GetChildren()) ExpectFresh(*child, where);
}

// What an insertion into target leaves: its whole subtree recomputed, and each ancestor the union
// of its children as they stand (removals leave a container's rectangles wide until then).
void ExpectInserted(const CDW_KoltObject& target, const std::string& where) {
  ExpectFresh(target, where);
  for (const CDW_KoltObject* a = target.GetParent(); a != nullptr; a = a->GetParent()) {
    TDW_ObjectRect b, c;
    bool any = false;
    for (const CDW_KoltObject* child : a->GetChildren()) {
      if (child->GetControlBounds().IsZero()) continue;
      if (!any) {
        b = child->GetBounds();
        c = child->GetControlBounds();
        any = true;
      } else {
        b.Widen(child->GetBounds());
        c.Widen(child->GetControlBounds());
      }
    }
    EXPECT_TRUE(SameBits(b, a->GetBounds())) << where << " ancestor: " << Show(a->GetBounds()) << " union "
                                              << Show(b);
    EXPECT_TRUE(SameBits(c, a->GetControlBounds())) << where << " ancestor: " << Show(a->GetControlBounds())
                                                     << " union " << Show(c);
  }
}

void CollectContainers(CDW_KoltObject* obj, std::vector<CDW_KoltObject*>& out) {
  if (obj->GetChildCount() == 0) return;
  out.push_back(obj);
  for (CDW_KoltObject* child : obj->GetChildren()) CollectContainers(child, out);
}

struct RandomPage {
  explicit RandomPage(unsigned seed, bool signedZeros) : rng(seed), signedZeros(signedZeros) {}

  // Coordinates on a coarse grid so that edges often tie; with signedZeros some of them are -0.
  double Coordinate() {
    double v = std::uniform_int_distribution<int>(-4, 4)(rng) * 10.0;
    if (signedZeros && v == 0 && std::uniform_int_distribution<int>(0, 1)(rng) == 1) v = -0.0;
    return v;
  }

  CDW_KoltObject* Shape() {
    // Now and then a shape without points: its rectangles are zero and the unions skip it.
    if (std::uniform_int_distribution<int>(0, 9)(rng) == 0) return new CDW_KoltObjectShape;
    const double l = Coordinate(), t = Coordinate();
    const double w = std::uniform_int_distribution<int>(0, 3)(rng) * 10.0;
    const double h = std::uniform_int_distribution<int>(0, 3)(rng) * 10.0;
    if (signedZeros) return Box(l, t, l + w, t + h);
    return Rect(l, t, l + w, t + h);
  }

  int Pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng); }

  // The container an object was inserted into, or null.
  CDW_KoltObject* Step(CDW_KoltObject& root, bool reorder) {
    std::vector<CDW_KoltObject*> containers;
    CollectContainers(&root, containers);
    if (containers.empty()) containers.push_back(&root);
    CDW_KoltObject* target = containers[static_cast<std::size_t>(Pick(static_cast<int>(containers.size())))];
    const int count = target->GetChildCount();
    switch (Pick(reorder ? 6 : 4)) {
      case 0:
      case 1:  // insert anywhere, the end included
        target->InsertChild(Shape(), Pick(count + 1));
        return target;
      case 2:  // remove, sometimes keeping the object
        if (count > 0) {
          CDW_KoltObject* child = target->ChildAt(Pick(count));
          const bool keep = Pick(2) == 0;
          target->RemoveChild(child, !keep, nullptr);
          if (keep) child->DeleteSelf();
        }
        break;
      case 3: {  // group a few children and put the group back in their place
        if (count < 2) return nullptr;
        const int first = Pick(count - 1);
        const int n = 1 + Pick(std::min(3, count - first));
        std::vector<CDW_KoltObject*> members;
        for (int i = 0; i < n; ++i) members.push_back(target->ChildAt(first + i));
        auto* group = new CDW_KoltObjectGroup;
        for (CDW_KoltObject* m : members) {
          target->RemoveChild(m, false, nullptr);
          group->AddChild(m);
        }
        target->InsertChild(group, first);
        return target;
      }
      case 4:
        if (count > 1) target->ChildAt(Pick(count))->BringToFront();
        break;
      default:
        if (count > 1) target->ChildAt(Pick(count))->SendToBack();
        break;
    }
    return nullptr;
  }

  std::mt19937 rng;
  bool signedZeros;
};

TEST(GroupBoundsRandom, EveryStepKeepsFreshUnions) {
  for (bool signedZeros : {false, true}) {
    for (unsigned seed = 1; seed <= 40; ++seed) {
      RandomPage page(seed, signedZeros);
      auto* root = new CDW_KoltObjectGroupFolder;
      root->AddChild(Rect(0, 0, 10, 10));
      for (int step = 0; step < 150; ++step) {
        const CDW_KoltObject* target = page.Step(*root, true);
        if (target == nullptr) continue;
        ExpectInserted(*target, "seed " + std::to_string(seed) + (signedZeros ? " -0" : "") + " step " +
                                    std::to_string(step));
        if (HasFailure()) break;
      }
      root->DeleteSelf();
      if (HasFailure()) return;
    }
  }
}

// A tie on an edge is won by the earlier child's bits: a -0 inserted before a 0 gives -0.
TEST(GroupBoundsRandom, TiesGoToTheEarlierChild) {
  auto* folder = new CDW_KoltObjectGroupFolder;
  folder->AddChild(Box(0.0, 5, 10, 10));
  folder->AddChild(Box(3, 5, 10, 10));
  folder->InsertChild(Box(-0.0, 6, 8, 9), 0);
  EXPECT_TRUE(std::signbit(folder->GetBounds().left));
  ExpectFresh(*folder, "front");
  folder->AddChild(Box(0.0, 6, 8, 9));
  EXPECT_TRUE(std::signbit(folder->GetBounds().left));
  ExpectFresh(*folder, "end");
  // Inside a group on the folder: the group's -0 comes after the folder's first child.
  auto* group = new CDW_KoltObjectGroup;
  group->AddChild(Box(1, 1, 2, 2));
  folder->AddChild(group);
  group->AddChild(Box(0.0, 1, 2, 2));
  group->InsertChild(Box(-0.0, 1, 2, 2), 0);
  EXPECT_TRUE(std::signbit(group->GetBounds().left));
  ExpectFresh(*folder, "nested");
  folder->DeleteSelf();
}

}  // namespace
}  // namespace kolt::test
