// An effect updated again and again, as its live preview is (building from the nodes of the results
// it drops), gives each time what a fresh effect gives for the same settings, node for node, on
// flattened sources and on curves.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

#include "designtools/CDW_KoltFx3dRotate.h"
#include "designtools/CDW_KoltFxArch.h"
#include "designtools/CDW_KoltFxWave.h"
#include "document/TDW_ObjectSelection.h"
#include "geometry/CDW_KoltPath.h"
#include "geometry/CDW_KoltPathList.h"
#include "geometry/CDW_KoltPathNode.h"
#include "tests/designtools/WarpFormulaCheck.h"

namespace {

// Compares two effects of the same type, one reused over many updates and one newly made, by
// walking their source records side by side. CheckRepeatedUpdates applies each settings step to
// both, updates both and passes them here, once with flattened sources and once with curves.
// Values are compared exactly, because equal settings over equal sources should go through the
// same arithmetic. Owner and neighbour pointers cannot match between two effects, so they are
// checked against the live contour itself, where a node reused from an earlier result could still
// carry old links.
void ExpectSameResults(const CDW_KoltFx& live, const CDW_KoltFx& fresh) {
  ASSERT_EQ(live.GetSources().size(), fresh.GetSources().size());
  auto other = fresh.GetSources().begin();
  for (const auto& [object, record] : live.GetSources()) {
    ASSERT_EQ(object, other->first);
    const CDW_KoltPathList* a = record->warped;
    const CDW_KoltPathList* b = other->second->warped;
    ++other;
    ASSERT_TRUE(a != nullptr && b != nullptr);
    ASSERT_EQ(a->PathCount(), b->PathCount());
    for (int i = 0; i < a->PathCount(); ++i) {
      const CDW_KoltPath* p = a->PathAt(i);
      const CDW_KoltPath* q = b->PathAt(i);
      EXPECT_EQ(p->closed, q->closed);
      for (int k = 0; k < 4; ++k) {
        EXPECT_EQ(p->pointBounds[k], q->pointBounds[k]);
        EXPECT_EQ(p->curveBounds[k], q->curveBounds[k]);
      }
      ASSERT_EQ(p->NodeCount(), q->NodeCount());
      for (int k = 0; k < p->NodeCount(); ++k) {
        const CDW_KoltPathNode* m = p->NodeAt(k);
        const CDW_KoltPathNode* n = q->NodeAt(k);
        EXPECT_EQ(m->x, n->x);
        EXPECT_EQ(m->y, n->y);
        EXPECT_EQ(m->localX, n->localX);
        EXPECT_EQ(m->localY, n->localY);
        EXPECT_EQ(m->kind, n->kind);
        EXPECT_EQ(m->type, n->type);
        EXPECT_EQ(m->selected, n->selected);
        EXPECT_EQ(m->visible, n->visible);
        EXPECT_EQ(m->owner, p);
        EXPECT_EQ(m->prev, k > 0 ? p->NodeAt(k - 1) : nullptr);
        EXPECT_EQ(m->next, k + 1 < p->NodeCount() ? p->NodeAt(k + 1) : nullptr);
      }
    }
    for (int k = 0; k < 4; ++k) EXPECT_EQ(a->pointBounds[k], b->pointBounds[k]);
  }
}

// Like warpcheck::GiveSources, but the caller chooses the flags, which the curve runs need.
void Give(CDW_KoltFx& effect, const std::vector<std::unique_ptr<CDW_KoltObject>>& objects, int flags) {
  TDW_ObjectSelection selection(nullptr);
  for (const auto& object : objects) selection.Add(object.get(), false, false);
  ASSERT_TRUE(effect.SetSources(selection, flags));
}

// Runs the settings in turn on one live effect and on a fresh effect each, comparing the results.
template <class Effect>
void CheckRepeatedUpdates(const std::vector<std::function<void(Effect&)>>& steps) {
  // One set of objects serves every effect, so the records of the live and the fresh one have the
  // same object keys in the same order.
  const auto objects = warpcheck::Outlines();
  for (int flags : {CDW_KoltFx::kFlattenSources, 0}) {
    SCOPED_TRACE(testing::Message() << "flags " << flags);
    // Made once for each flag value and kept through all the steps, so each Update after the first
    // starts from the results of the step before.
    Effect live;
    Give(live, objects, flags);
    for (std::size_t i = 0; i < steps.size(); ++i) {
      SCOPED_TRACE(testing::Message() << "step " << i);
      // A step sets every value it deals with, so the live effect ends up with the same settings
      // as the fresh one whatever ran before.
      steps[i](live);
      ASSERT_TRUE(live.Update());
      Effect fresh;
      Give(fresh, objects, flags);
      steps[i](fresh);
      ASSERT_TRUE(fresh.Update());
      ExpectSameResults(live, fresh);
    }
  }
}

// The fifth and sixth steps repeat the second, so the same settings are tried after different
// results and again straight after themselves.
TEST(WarpRepeatedUpdates, Rotate3dEqualsAFreshEffectEveryTime) {
  auto turn = [](double ax, double ay, double az, double perspective) {
    return [=](CDW_KoltFx3dRotate& effect) {
      effect.settings.SetAngleX(ax);
      effect.settings.SetAngleY(ay);
      effect.settings.SetAngleZ(az);
      effect.settings.SetPerspective(perspective);
    };
  };
  // Results that grow, shrink (a flattening) and grow again.
  CheckRepeatedUpdates<CDW_KoltFx3dRotate>({turn(0, 0, 0, 0), turn(35, -20, 10, 60), turn(90, 0, 0, 0),
                                            turn(45, 45, 0, 100), turn(35, -20, 10, 60), turn(35, -20, 10, 60)});
}

// Both lists come back to an earlier setting or its mirror image after a very different one; the
// wave list also passes through zero amplitude, where the outline is unmoved.
TEST(WarpRepeatedUpdates, ArchAndWaveEqualAFreshEffectEveryTime) {
  auto arch = [](double width, double height) {
    return [=](CDW_KoltFxArch& effect) {
      effect.settings.SetWidth(width);
      effect.settings.SetHeight(height);
    };
  };
  CheckRepeatedUpdates<CDW_KoltFxArch>({arch(3, 2), arch(8, 1), arch(1, 1), arch(3, 2)});
  auto wave = [](double frequency, double amplitude) {
    return [=](CDW_KoltFxWave& effect) {
      effect.settings.SetFrequency(frequency);
      effect.settings.SetAmplitude(amplitude);
    };
  };
  CheckRepeatedUpdates<CDW_KoltFxWave>({wave(0.1, 0.2), wave(0.5, 1.0), wave(0.0, 0.0), wave(0.1, -0.2)});
}

}  // namespace
