// Effect objects of a design object: the settings rules (which effects a new one removes), the
// rebuilds through fake builders and the lattice update modes, removal and queries over children,
// and the contours an object cuts for each style and effect.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "document/CDW_KoltObject.h"
#include "document/CDW_KoltObjectGroup.h"
#include "document/CDW_KoltObjectPath.h"
#include "document/CDW_KoltObjectShape.h"
#include "document/ObjectServices.h"
#include "document/TDW_ObjectRecord.h"
#include "geometry/CDW_KoltPath.h"
#include "geometry/CDW_KoltPathList.h"

namespace {

// A settings record the fake builders read: a value and the line fill's keep-outline flag.
class FxRecord : public TDW_ObjectRecord {
 public:
  explicit FxRecord(int v = 0, bool keep = false) : value(v), keepOutline(keep) {}
  // The caller owns the result. The setter tests rely on this copy being a separate record with
  // the same value and flag.
  TDW_ObjectRecord* Copy() const override { return new FxRecord(*this); }
  // A record of another type makes the cast yield null and counts as different.
  bool IsDifferent(const TDW_ObjectRecord& other) const override {
    const auto* r = dynamic_cast<const FxRecord*>(&other);
    return r == nullptr || r->value != value || r->keepOutline != keepOutline;
  }
  int value;
  bool keepOutline;
};

// Gives -1 for a null pointer or a record of another type. The tests use values from 1 up, so -1
// cannot pass for a stored value.
int FxValue(const TDW_ObjectRecord* record) {
  const auto* r = dynamic_cast<const FxRecord*>(record);
  return r != nullptr ? r->value : -1;
}

CDW_KoltObjectShape* FxRect(double l, double t, double r, double b) {
  auto* shape = new CDW_KoltObjectShape();
  const double rect[4] = {l, t, r, b};
  shape->GetPathList()->AddRect(rect);
  shape->UpdateBoundsFromPaths();
  return shape;
}

// What the fake builders were asked; reset by the fixture.
struct FxCalls {
  // The slots follow the order of kFxEffects, which lets a test use one index for both.
  int built[4] = {0, 0, 0, 0};  // rhinestones, lattice, line fill, pierce
  // Counted separately from the pointer below, because null is also a valid thing for the relay to
  // be given.
  int relaid = 0;
  const TDW_ObjectRecord* relaidWith = nullptr;
  bool failRhinestones = false;
  bool failRelay = false;
};
// Global because the hooks are free functions with no argument through which a test could pass its
// own state.
FxCalls gFx;

// Each effect's object is a rectangle far to the right of the design, one column per effect.
CDW_KoltObject* FxBuildRhinestones(const TDW_ObjectRecord&, CDW_KoltObject&) {
  // Counted before the failure check, so a failing build still shows up as a call.
  ++gFx.built[0];
  return gFx.failRhinestones ? nullptr : FxRect(1000, 0, 1010, 10);
}
CDW_KoltObjectShape* FxBuildLattice(const TDW_ObjectRecord&, CDW_KoltObject&) {
  ++gFx.built[1];
  return FxRect(2000, 0, 2010, 10);
}
CDW_KoltObjectShape* FxBuildLineFill(const TDW_ObjectRecord&, CDW_KoltObject&) {
  ++gFx.built[2];
  return FxRect(3000, 0, 3010, 10);
}
CDW_KoltObject* FxBuildPierce(const TDW_ObjectRecord&, CDW_KoltObject&) {
  ++gFx.built[3];
  return FxRect(4000, 0, 4010, 10);
}
// Leaves both objects alone and just notes the call. The settings pointer is kept for comparing
// with the object's own, not for reading later; the result decides whether the stones stay.
bool FxRelayRhinestones(CDW_KoltObject&, const TDW_ObjectRecord* settings, CDW_KoltObject&) {
  ++gFx.relaid;
  gFx.relaidWith = settings;
  return !gFx.failRelay;
}
// A record of another type answers false, so the outline is not kept.
bool FxKeepsOutline(const TDW_ObjectRecord& settings) {
  const auto* r = dynamic_cast<const FxRecord*>(&settings);
  return r != nullptr && r->keepOutline;
}

// A shape whose settings rules and protected state the tests reach.
class FxShape : public CDW_KoltObjectShape {
 public:
  using CDW_KoltObject::ApplyEffectSettings;
  // Writes the field directly instead of going through SetStyle, which lets a test have a shadow
  // style on an object without a shadow outline.
  void ForceStyle(std::int32_t style) { style_ = style; }
  // Gives the object stones without settings, a state that ApplyEffectSettings with a record does
  // not produce, since it stores the settings too.
  void SetRhinestoneObjectOnly(CDW_KoltObject* object) { rare_.Set(&TDW_ObjectRareState::rhinestoneObject, object); }
};

// A square (0..100) with a hole (30..70) in internal units.
FxShape* FxDonut() {
  // The outer contour goes in first and the hole second. The cut tests count on that order when
  // they take index 0 as the outer contour.
  auto* shape = new FxShape();
  const double outer[4] = {0, 0, 100, 100};
  const double hole[4] = {30, 30, 70, 70};
  shape->GetPathList()->AddRect(outer);
  shape->GetPathList()->AddRect(hole);
  shape->UpdateBoundsFromPaths();
  return shape;
}

// The rule table below writes these as the masks 1, 2, 4 and 8 in this order. The order also
// matches the slots of gFx.built and the pointer arrays in the tests, so it cannot be changed on
// its own.
constexpr int kFxEffects[4] = {kEffectRhinestones, kEffectLattice, kEffectLineFill, kEffectPierce};

// Which effects have settings, and which have objects, as EffectFlags masks.
int SettingsMask(const CDW_KoltObject& o) {
  // Kept apart from ObjectMask because an effect can have settings and no object: a lattice
  // applied with build off gives 2 here and 0 there.
  return (o.GetRhinestoneSettingsPtr() ? kEffectRhinestones : 0) | (o.GetLatticeSettingsPtr() ? kEffectLattice : 0) |
         (o.GetLineFillSettingsPtr() ? kEffectLineFill : 0) | (o.GetPierceSettingsPtr() ? kEffectPierce : 0);
}
int ObjectMask(const CDW_KoltObject& o) {
  return (o.GetRhinestoneObject() ? kEffectRhinestones : 0) | (o.GetLatticeObject() ? kEffectLattice : 0) |
         (o.GetLineFillObject() ? kEffectLineFill : 0) | (o.GetPierceObject() ? kEffectPierce : 0);
}
// Counts calls and not objects, so a builder that returned null is included.
int BuiltTotal() { return gFx.built[0] + gFx.built[1] + gFx.built[2] + gFx.built[3]; }

// The hooks sit in one shared table, reached by reference through ObjectServices(), so the fakes
// serve any object that builds an effect while they are installed.
class ObjectEffects : public ::testing::Test {
 protected:
  TDW_ObjectServices saved;
  void SetUp() override {
    saved = ObjectServices();
    // Clears the counters and also the two failure switches, so a test that wants a failing
    // builder has to set its switch afterwards.
    gFx = FxCalls();
    TDW_ObjectServices& s = ObjectServices();
    s.buildRhinestones = &FxBuildRhinestones;
    s.buildLattice = &FxBuildLattice;
    s.buildLineFill = &FxBuildLineFill;
    s.buildPierce = &FxBuildPierce;
    // With no relay hook a rebuild of rhinestones goes through buildRhinestones, which is what the
    // counters expect; the relay test installs its own hook.
    s.rebuildRhinestones = nullptr;
    s.lineFillKeepsOutline = &FxKeepsOutline;
  }
  void TearDown() override { ObjectServices() = saved; }
};

// ---- settings rules ------------------------------------------------------------------------

TEST_F(ObjectEffects, EachSetterRemovesTheEffectsItsRuleNames) {
  // The first effect is applied and built, then the second is applied with the given build flag;
  // the last two numbers are the masks expected afterwards. Lattice then rhinestones gives 1 and
  // 1, so the lattice lost both its settings and its object.
  struct Case {
    const char* name;
    int first, second;
    bool build;
    int settings, objects;
  };
  // Other effects go even when nothing is built in their place: a line fill without build after
  // pierce marks leaves settings 4 and objects 0. Without build, rhinestones differ from the
  // lattice, as old stones stay while an old lattice object is dropped.
  const Case cases[] = {
      {"rhinestones remove a lattice", kEffectLattice, kEffectRhinestones, true, 1, 1},
      {"rhinestones remove a line fill", kEffectLineFill, kEffectRhinestones, true, 1, 1},
      {"rhinestones remove pierce marks", kEffectPierce, kEffectRhinestones, true, 1, 1},
      {"new rhinestone settings without build keep the stones", kEffectRhinestones, kEffectRhinestones, false, 1, 1},
      {"new rhinestone settings with build replace the stones", kEffectRhinestones, kEffectRhinestones, true, 1, 1},
      {"a lattice removes rhinestones", kEffectRhinestones, kEffectLattice, true, 2, 2},
      {"a lattice without build drops its old object", kEffectLattice, kEffectLattice, false, 2, 0},
      {"a line fill removes a lattice", kEffectLattice, kEffectLineFill, true, 4, 4},
      {"a line fill without build removes pierce marks", kEffectPierce, kEffectLineFill, false, 4, 0},
      {"pierce marks remove a line fill", kEffectLineFill, kEffectPierce, true, 8, 8},
      {"pierce marks without build remove rhinestones", kEffectRhinestones, kEffectPierce, false, 8, 0},
  };
  for (const Case& c : cases) {
    std::unique_ptr<FxShape> shape(FxDonut());
    const FxRecord a(1), b(2);
    ASSERT_TRUE(shape->ApplyEffectSettings(c.first, &a, true)) << c.name;
    ASSERT_EQ(ObjectMask(*shape), c.first) << c.name;
    const CDW_KoltObject* stones = shape->GetRhinestoneObject();
    const int builtBefore = BuiltTotal();
    EXPECT_TRUE(shape->ApplyEffectSettings(c.second, &b, c.build)) << c.name;
    EXPECT_EQ(SettingsMask(*shape), c.settings) << c.name;
    EXPECT_EQ(ObjectMask(*shape), c.objects) << c.name;
    // The difference is taken because the first effect has already been built once. A build makes
    // one call, and removing the old effect makes none.
    EXPECT_EQ(BuiltTotal() - builtBefore, c.build ? 1 : 0) << c.name;
    if (c.first == kEffectRhinestones && c.second == kEffectRhinestones && !c.build) {
      // The same pointer shows that the stones were kept, not removed and made again.
      EXPECT_EQ(shape->GetRhinestoneObject(), stones) << c.name;
    }
    const TDW_ObjectRecord* stored[4] = {shape->GetRhinestoneSettingsPtr(), shape->GetLatticeSettingsPtr(),
                                         shape->GetLineFillSettingsPtr(), shape->GetPierceSettingsPtr()};
    for (int i = 0; i < 4; ++i) {
      if (kFxEffects[i] != c.second) continue;
      // The value 2 comes from the second record, so old settings of the same effect were replaced
      // and not left in place.
      EXPECT_EQ(FxValue(stored[i]), 2) << c.name;
      EXPECT_NE(stored[i], &b) << c.name << ": the record is copied in, never shared";
    }
  }
}

// Runs all 16 pairs. Unlike a real record, null does not push out other effects: clearing pierce
// marks on an object with a lattice leaves mask 2, clearing the lattice leaves 0. The call also
// succeeds when there was nothing to remove.
TEST_F(ObjectEffects, NullSettingsRemoveOnlyTheirOwnEffect) {
  for (int kept : kFxEffects) {
    for (int cleared : kFxEffects) {
      std::unique_ptr<FxShape> shape(FxDonut());
      const FxRecord a(1);
      ASSERT_TRUE(shape->ApplyEffectSettings(kept, &a, true));
      EXPECT_TRUE(shape->ApplyEffectSettings(cleared, nullptr, true));
      const int left = kept == cleared ? 0 : kept;
      EXPECT_EQ(SettingsMask(*shape), left) << kept << " cleared by " << cleared;
      EXPECT_EQ(ObjectMask(*shape), left) << kept << " cleared by " << cleared;
    }
  }
}

TEST_F(ObjectEffects, AnObjectWithAPathGuideTakesNoEffects) {
  for (int effect : kFxEffects) {
    std::unique_ptr<FxShape> shape(FxDonut());
    shape->SetPathGuide(new CDW_KoltObjectPath());
    const FxRecord a(1);
    // The call reports success although it stores and builds nothing, so a caller cannot tell from
    // the result that the effect was turned away.
    EXPECT_TRUE(shape->ApplyEffectSettings(effect, &a, true)) << effect;
    EXPECT_EQ(SettingsMask(*shape), 0) << effect;
    EXPECT_EQ(ObjectMask(*shape), 0) << effect;
    EXPECT_EQ(BuiltTotal(), 0) << effect;
  }
}

TEST_F(ObjectEffects, AValueNamingNoSingleEffectChangesNothing) {
  // None of these is exactly one of the four effect bits: zero, all of them, a pair (2 | 8 = 10),
  // a bit beyond the last one and a negative value.
  const int bads[] = {0, kEffectAll, kEffectLattice | kEffectPierce, 16, -1};
  for (int bad : bads) {
    std::unique_ptr<FxShape> shape(FxDonut());
    const FxRecord a(1), b(2);
    // A line fill is in place first, so a bad value that removed something would show in the
    // masks.
    ASSERT_TRUE(shape->ApplyEffectSettings(kEffectLineFill, &a, true));
    EXPECT_FALSE(shape->ApplyEffectSettings(bad, &b, true)) << bad;
    EXPECT_FALSE(shape->ApplyEffectSettings(bad, nullptr, true)) << bad;
    EXPECT_EQ(SettingsMask(*shape), kEffectLineFill) << bad;
    EXPECT_EQ(ObjectMask(*shape), kEffectLineFill) << bad;
  }
}

TEST_F(ObjectEffects, MissingOrFailingBuildersLeaveNoObject) {
  // A builder that returns null makes the call fail, while an unregistered one does not. In both
  // cases the settings stay and there is no object, so a later rebuild still has something to work
  // from.
  struct Case {
    const char* name;
    int effect;
    bool unregister;
    bool failStones;
    bool result;
  };
  const Case cases[] = {
      {"failing rhinestone builder", kEffectRhinestones, false, true, false},
      {"no rhinestone builder: settings kept, nothing drawn", kEffectRhinestones, true, false, true},
      {"no lattice builder", kEffectLattice, true, false, true},
      {"no line fill builder", kEffectLineFill, true, false, true},
      {"no pierce builder", kEffectPierce, true, false, true},
  };
  for (const Case& c : cases) {
    SetUp();
    // Has to follow SetUp, which resets gFx and would clear the switch again.
    gFx.failRhinestones = c.failStones;
    if (c.unregister) {
      TDW_ObjectServices& s = ObjectServices();
      s.buildRhinestones = nullptr, s.buildLattice = nullptr, s.buildLineFill = nullptr, s.buildPierce = nullptr;
    }
    std::unique_ptr<FxShape> shape(FxDonut());
    const FxRecord a(5);
    EXPECT_EQ(shape->ApplyEffectSettings(c.effect, &a, true), c.result) << c.name;
    EXPECT_EQ(SettingsMask(*shape), c.effect) << c.name;
    EXPECT_EQ(ObjectMask(*shape), 0) << c.name;
    TearDown();
  }
}

TEST_F(ObjectEffects, TheObjectsOwnRecordCanBeSetAgain) {
  // Rebuilding from the stored settings passes the object's own record back in.
  for (int effect : kFxEffects) {
    std::unique_ptr<FxShape> shape(FxDonut());
    const FxRecord a(7);
    ASSERT_TRUE(shape->ApplyEffectSettings(effect, &a, true));
    const TDW_ObjectRecord* own[4] = {shape->GetRhinestoneSettingsPtr(), shape->GetLatticeSettingsPtr(),
                                      shape->GetLineFillSettingsPtr(), shape->GetPierceSettingsPtr()};
    const TDW_ObjectRecord* record = nullptr;
    for (int i = 0; i < 4; ++i)
      if (kFxEffects[i] == effect) record = own[i];
    ASSERT_NE(record, nullptr);
    // The record passed in is the very one this call replaces. It has to be copied before the old
    // one is released, or the copy would read freed memory; the 7 read back below checks the
    // outcome.
    EXPECT_TRUE(shape->ApplyEffectSettings(effect, record, true)) << effect;
    EXPECT_EQ(SettingsMask(*shape), effect);
    EXPECT_EQ(ObjectMask(*shape), effect);
    const TDW_ObjectRecord* now[4] = {shape->GetRhinestoneSettingsPtr(), shape->GetLatticeSettingsPtr(),
                                      shape->GetLineFillSettingsPtr(), shape->GetPierceSettingsPtr()};
    for (int i = 0; i < 4; ++i) {
      if (kFxEffects[i] == effect) {
        EXPECT_EQ(FxValue(now[i]), 7) << effect;
      }
    }
  }
}

// ---- rebuilds --------------------------------------------------------------------------------

TEST_F(ObjectEffects, RebuildLatticeFollowsTheUpdateMode) {
  struct Case {
    const char* name;
    std::int32_t mode;
    bool rebuilt;
    bool moved;
    std::int32_t modeAfter;
  };
  const Case cases[] = {
      {"mode 0 keeps the lattice where it is", 0, false, false, 0},
      {"mode 1 moves the lattice and resets the mode", 1, false, true, 0},
      {"mode 2 builds the lattice anew", 2, true, false, 2},
  };
  for (const Case& c : cases) {
    std::unique_ptr<FxShape> shape(FxDonut());
    const FxRecord a(1);
    ASSERT_TRUE(shape->ApplyEffectSettings(kEffectLattice, &a, true));
    shape->Translate(1.0, 0.5, kTransformCommit);  // user units: one inch right, half down
    double sx = 0, sy = 0, lx = 0, ly = 0, beforeX = 0, beforeY = 0;
    // Read after the move, so a shift that Translate itself gives the lattice is not mistaken for
    // the work of RebuildEffects.
    shape->GetLatticeObject()->GetPosition(beforeX, beforeY);
    shape->SetLatticeUpdateMode(c.mode);
    const int built = gFx.built[1];
    shape->RebuildEffects();
    ASSERT_NE(shape->GetLatticeObject(), nullptr) << c.name;
    EXPECT_EQ(gFx.built[1] - built, c.rebuilt ? 1 : 0) << c.name;
    // Mode 1 works once: it falls back to 0, so the next rebuild leaves the lattice where it is.
    // Mode 2 stays set and builds again on each rebuild.
    EXPECT_EQ(shape->GetLatticeUpdateMode(), c.modeAfter) << c.name;
    // The fake builder sets no source, so for mode 2 this shows that the object links the new
    // lattice to itself.
    EXPECT_EQ(shape->GetLatticeObject()->GetSource(), shape.get()) << c.name;
    shape->GetPosition(sx, sy);
    shape->GetLatticeObject()->GetPosition(lx, ly);
    // A rebuilt lattice stands wherever the fake builder puts it, so the place is checked just for
    // modes 0 and 1.
    if (c.moved) {
      EXPECT_NEAR(lx, sx, 1e-9) << c.name;
      EXPECT_NEAR(ly, sy, 1e-9) << c.name;
    } else if (!c.rebuilt) {
      EXPECT_NEAR(lx, beforeX, 1e-9) << c.name;
      EXPECT_NEAR(ly, beforeY, 1e-9) << c.name;
    }
  }
}

TEST_F(ObjectEffects, RebuildEffectsRemakesEachEffectFromItsSettings) {
  for (int i = 0; i < 4; ++i) {
    std::unique_ptr<FxShape> shape(FxDonut());
    const FxRecord a(3);
    ASSERT_TRUE(shape->ApplyEffectSettings(kFxEffects[i], &a, true));
    // Needed for the lattice, which mode 0 would leave alone and so give a count of 0.
    shape->SetLatticeUpdateMode(2);
    const int built = gFx.built[i];
    shape->RebuildEffects();
    EXPECT_EQ(gFx.built[i] - built, 1) << kFxEffects[i];
    EXPECT_EQ(ObjectMask(*shape), kFxEffects[i]);
  }
  // Without settings nothing is built.
  std::unique_ptr<FxShape> plain(FxDonut());
  // Even the mode that builds the lattice anew must do nothing when there are no lattice settings
  // to build from.
  plain->SetLatticeUpdateMode(2);
  plain->RebuildEffects();
  EXPECT_EQ(ObjectMask(*plain), 0);
}

TEST_F(ObjectEffects, RhinestonesAreLaidIntoTheExistingObjectWhenTheHookIsThere) {
  ObjectServices().rebuildRhinestones = &FxRelayRhinestones;
  std::unique_ptr<FxShape> shape(FxDonut());
  const FxRecord a(4);
  // There are no stones yet to lay into, so this first call still uses the builder; that is the
  // single build counted below.
  ASSERT_TRUE(shape->ApplyEffectSettings(kEffectRhinestones, &a, true));
  const CDW_KoltObject* stones = shape->GetRhinestoneObject();
  shape->RebuildEffects();
  EXPECT_EQ(gFx.relaid, 1);
  // The relay gets the object's own stored record, not the local one that was copied in.
  EXPECT_EQ(gFx.relaidWith, shape->GetRhinestoneSettingsPtr());
  EXPECT_EQ(shape->GetRhinestoneObject(), stones);
  EXPECT_EQ(gFx.built[0], 1);

  // Stones without settings are laid out again from what they carry.
  auto* loose = FxRect(0, 0, 5, 5);
  std::unique_ptr<FxShape> bare(FxDonut());
  // No settings go in with these stones, so the relay has to be called with null and the same
  // object has to remain.
  bare->SetRhinestoneObjectOnly(loose);
  bare->RebuildRhinestones();
  EXPECT_EQ(gFx.relaid, 2);
  EXPECT_EQ(gFx.relaidWith, nullptr);
  EXPECT_EQ(bare->GetRhinestoneObject(), loose);

  // A relay that fails leaves no stones.
  gFx.failRelay = true;
  shape->RebuildEffects();
  // A failed relay does not leave the old stones standing, which would no longer fit the object.
  EXPECT_EQ(shape->GetRhinestoneObject(), nullptr);
}

TEST_F(ObjectEffects, GroupsRebuildRemoveAndAnswerThroughTheirChildren) {
  std::unique_ptr<CDW_KoltObjectGroup> group(new CDW_KoltObjectGroup());
  auto* inner = new CDW_KoltObjectGroup();
  FxShape* a = FxDonut();
  FxShape* b = FxDonut();
  FxShape* c = FxDonut();
  // The tree is two levels deep, with a beside inner and b and c inside it, so calls on the outer
  // group have to reach past its direct children.
  group->AddChild(a);
  inner->AddChild(b);
  inner->AddChild(c);
  group->AddChild(inner);
  EXPECT_FALSE(group->HasEffects());

  const FxRecord fill(1), pierce(2);
  ASSERT_TRUE(b->ApplyEffectSettings(kEffectLineFill, &fill, true));
  ASSERT_TRUE(c->ApplyEffectSettings(kEffectPierce, &pierce, true));
  EXPECT_TRUE(group->HasEffects());
  EXPECT_TRUE(inner->HasEffects());
  EXPECT_FALSE(a->HasEffects());

  group->RebuildEffects();
  // Two each: one build from ApplyEffectSettings and one from the rebuild that came down through
  // the groups.
  EXPECT_EQ(gFx.built[2], 2);
  EXPECT_EQ(gFx.built[3], 2);

  group->SetLatticeUpdateModeRecursive(2);
  // The recursive setter covers the groups as well as the shapes.
  for (const CDW_KoltObject* o : std::vector<const CDW_KoltObject*>{group.get(), inner, a, b, c})
    EXPECT_EQ(o->GetLatticeUpdateMode(), 2);

  // Removing the line fill everywhere leaves the pierce marks.
  group->RemoveEffects(kEffectLineFill);
  EXPECT_EQ(SettingsMask(*b), 0);
  EXPECT_EQ(ObjectMask(*b), 0);
  EXPECT_EQ(ObjectMask(*c), kEffectPierce);
  // The pierce marks on c are enough for the outer group to answer yes, although b has lost its
  // effect.
  EXPECT_TRUE(group->HasEffects());
  group->RemoveEffects(kEffectAll);
  EXPECT_FALSE(group->HasEffects());
  EXPECT_EQ(SettingsMask(*c), 0);
}

TEST_F(ObjectEffects, RemoveEffectsMarksModifiedOnlyWhenAnObjectWent) {
  std::unique_ptr<FxShape> shape(FxDonut());
  const FxRecord a(1);
  // Without build there are settings but no object, which is the case where removal must not count
  // as a change.
  ASSERT_TRUE(shape->ApplyEffectSettings(kEffectLineFill, &a, false));
  auto before = GlobalChangeCounter;
  shape->RemoveEffects(kEffectAll);
  EXPECT_EQ(GlobalChangeCounter, before) << "only settings went";
  EXPECT_EQ(SettingsMask(*shape), 0);
  ASSERT_TRUE(shape->ApplyEffectSettings(kEffectLineFill, &a, true));
  // Read again here, since applying and building the effect may have moved the counter; only the
  // removal is to be measured. The check asks for a change, not for a certain step.
  before = GlobalChangeCounter;
  shape->RemoveEffects(kEffectLineFill);
  EXPECT_NE(GlobalChangeCounter, before);
}

// ---- cut contours ----------------------------------------------------------------------------

// The shadow outline of a donut: a wider square with a smaller hole.
CDW_KoltObjectShape* FxShadowOf() {
  // Compared with the donut the outer edge moves out by 10 and the hole shrinks by 10 on each
  // side, from 30..70 to 40..60. The outer contour is again at index 0.
  auto* shadow = new CDW_KoltObjectShape();
  const double outer[4] = {-10, -10, 110, 110};
  const double hole[4] = {40, 40, 60, 60};
  shadow->GetPathList()->AddRect(outer);
  shadow->GetPathList()->AddRect(hole);
  shadow->UpdateBoundsFromPaths();
  return shadow;
}

std::vector<CDW_KoltPath*> Collected(CDW_KoltObject& object) {
  // The result holds borrowed pointers to the contours of the object or its effect and shadow
  // objects. They outlive the local list but not the object, so callers keep that alive while they
  // compare.
  CDW_KoltPathListReference list;
  object.CollectCutPaths(list);
  return list.paths;
}

TEST_F(ObjectEffects, CollectCutPathsByStyle) {
  // The wanted contours are named and not listed, because their addresses exist only once the
  // row's objects have been built.
  enum Want { kOwnAll, kOwnOuter, kShadowAll, kShadowOuter, kShadowShadowOuter };
  struct Case {
    const char* name;
    std::int32_t style;
    bool shadow;
    bool shadowOfShadow;
    Want want;
  };
  // A missing outline changes more than the source: plain blackout takes just the outer contour,
  // but shadow blackout without its outline falls back to the own contours with the hole included.
  const Case cases[] = {
      {"normal: every own contour", kStyleNormal, false, false, kOwnAll},
      {"shadow: the shadow outline's contours", kStyleShadow, true, false, kShadowAll},
      {"shadow without its outline: the own contours", kStyleShadow, false, false, kOwnAll},
      {"blackout: the own outer contours", kStyleBlackout, false, false, kOwnOuter},
      {"shadow blackout: the shadow's outer contours", kStyleShadowBlackout, true, false, kShadowOuter},
      {"shadow blackout on a shadowed shadow: its shadow's outer contours", kStyleShadowBlackout, true, true,
       kShadowShadowOuter},
      {"shadow blackout without its outline: every own contour", kStyleShadowBlackout, false, false, kOwnAll},
      {"mixed: every own contour", kStyleMixed, false, false, kOwnAll},
  };
  for (const Case& c : cases) {
    std::unique_ptr<FxShape> shape(FxDonut());
    shape->ForceStyle(c.style);
    CDW_KoltObjectShape* shadow = nullptr;
    CDW_KoltObjectShape* second = nullptr;
    if (c.shadow) {
      // With a shadow of the shadow the chain is shape, shadow, second. The shadow blackout row
      // then wants the -20..120 contour of second and not its 45..55 hole.
      shadow = FxShadowOf();
      if (c.shadowOfShadow) {
        second = FxRect(-20, -20, 120, 120);
        const double hole[4] = {45, 45, 55, 55};
        second->GetPathList()->AddRect(hole);
        shadow->SetShadowObject(second);
      }
      shape->SetShadowObject(shadow);
    }
    const auto& own = shape->GetPathList()->paths;
    std::vector<CDW_KoltPath*> expected;
    switch (c.want) {
      case kOwnAll: expected = own; break;
      case kOwnOuter: expected = {own[0]}; break;
      case kShadowAll: expected = shadow->GetPathList()->paths; break;
      case kShadowOuter: expected = {shadow->GetPathList()->paths[0]}; break;
      case kShadowShadowOuter: expected = {second->GetPathList()->paths[0]}; break;
    }
    // Pointers are compared, so the contours themselves must come back, in their stored order;
    // equal copies would fail.
    EXPECT_EQ(Collected(*shape), expected) << c.name;
  }
}

TEST_F(ObjectEffects, CollectCutPathsTakesTheEffectObjectsContours) {
  struct Case {
    const char* name;
    int effect;
    bool keepOutline;
    bool ownToo;
  };
  // An effect's contours normally take the place of the object's own. A line fill that keeps the
  // outline gives three: one from the fake fill, then the two of the donut.
  const Case cases[] = {
      {"rhinestones", kEffectRhinestones, false, false},
      {"lattice", kEffectLattice, false, false},
      {"line fill", kEffectLineFill, false, false},
      {"line fill keeping the outline", kEffectLineFill, true, true},
      {"pierce marks", kEffectPierce, false, false},
  };
  for (const Case& c : cases) {
    std::unique_ptr<FxShape> shape(FxDonut());
    const FxRecord a(1, c.keepOutline);
    ASSERT_TRUE(shape->ApplyEffectSettings(c.effect, &a, true)) << c.name;
    // Just one effect was applied, so the first object found is the one under test.
    const CDW_KoltObject* effect = shape->GetRhinestoneObject();
    if (effect == nullptr) effect = shape->GetLatticeObject();
    if (effect == nullptr) effect = shape->GetLineFillObject();
    if (effect == nullptr) effect = shape->GetPierceObject();
    ASSERT_NE(effect, nullptr) << c.name;
    std::vector<CDW_KoltPath*> expected = effect->GetPathList()->paths;
    // The own contours come after those of the effect; the comparison is by order, so swapping
    // them would fail.
    if (c.ownToo) {
      for (CDW_KoltPath* p : shape->GetPathList()->paths) expected.push_back(p);
    }
    EXPECT_EQ(Collected(*shape), expected) << c.name;
  }
  // The keep-outline flag is only known through its hook: without it the outline is not kept.
  ObjectServices().lineFillKeepsOutline = nullptr;
  std::unique_ptr<FxShape> shape(FxDonut());
  const FxRecord keep(1, true);
  ASSERT_TRUE(shape->ApplyEffectSettings(kEffectLineFill, &keep, true));
  // The record still asks for the outline, yet without the hook just the one contour of the fill
  // comes back.
  EXPECT_EQ(Collected(*shape), shape->GetLineFillObject()->GetPathList()->paths);
}

TEST_F(ObjectEffects, CollectCutPathsIsEmptyForWhatIsNotCut) {
  struct Case {
    const char* name;
    int what;
  };
  const Case cases[] = {
      {"hidden object", 0},
      {"print-and-cut print object", 1},
      {"hidden lattice object", 2},
      {"object guiding a group path", 3},
  };
  for (const Case& c : cases) {
    std::unique_ptr<FxShape> shape(FxDonut());
    CDW_KoltPathListReference list;
    // A list left over from another object is emptied.
    std::unique_ptr<FxShape> other(FxDonut());
    other->CollectCutPaths(list);
    // Makes sure there is something to clear. An early return that left the list alone would keep
    // these two contours and fail the check below.
    ASSERT_EQ(list.PathCount(), 2);
    if (c.what == 0) shape->SetVisible(false);
    if (c.what == 1) shape->SetCutDrawType(kCutDrawPrintCutPrint);
    if (c.what == 2) {
      const FxRecord a(1);
      ASSERT_TRUE(shape->ApplyEffectSettings(kEffectLattice, &a, true));
      // The own contours must not step in here: a lattice that is hidden means that nothing is
      // cut, not that the plain outline is.
      shape->GetLatticeObject()->SetVisible(false);
    }
    // The guide goes on the otherwise normal donut, so it alone accounts for the empty result.
    if (c.what == 3) shape->SetPathGuide(new CDW_KoltObjectPath());
    shape->CollectCutPaths(list);
    EXPECT_EQ(list.PathCount(), 0) << c.name;
  }
}

TEST_F(ObjectEffects, CollectedContoursCarryTheOwnersStrokeColour) {
  std::unique_ptr<FxShape> shape(FxDonut());
  // The colour is set on the object and expected on its contours, so collecting has to pass it on
  // to them.
  shape->SetStrokeColor(0x00123456u);
  // The loop keeps the returned vector alive, and the contours themselves live as long as shape
  // does.
  for (CDW_KoltPath* p : Collected(*shape)) EXPECT_EQ(p->colour, 0x00123456u);
}

}  // namespace
