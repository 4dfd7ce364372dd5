// The rhinestone, line fill and pierce settings records: defaults, comparison (exact, a NaN always
// differs, the transient polyline flag never), copies through the record interface, and the
// check that keeps the builders away from values they would loop on.
#include <gtest/gtest.h>

#include <limits>
#include <memory>

#include "document/TDW_LatticeSettings.h"
#include "document/TDW_LineFillSettings.h"
#include "document/TDW_PierceSettings.h"
#include "document/TDW_RhinestoneSettings.h"

namespace {

// NaN compares unequal to every value, itself included, so a record holding it must differ even
// from an identical record and must fail a least-value check.
constexpr double kRecordsNan = std::numeric_limits<double>::quiet_NaN();

TEST(EffectSettingsRecords, Defaults) {
  const TDW_RhinestoneSettings stones;
  EXPECT_EQ(1.5, stones.sizeMm);
  EXPECT_EQ(2.0, stones.spacingMm);
  EXPECT_FALSE(stones.fill);
  EXPECT_FALSE(stones.polyline);
  EXPECT_TRUE(stones.stoneName.empty());
  const TDW_LineFillSettings hatch;
  EXPECT_EQ(0.0, hatch.angle);
  EXPECT_EQ(0.05, hatch.spacing);
  EXPECT_EQ(0, hatch.extraDirections);
  EXPECT_TRUE(hatch.alternate);
  EXPECT_FALSE(hatch.keepOutline);
  EXPECT_EQ(0.05, TDW_PierceSettings().size);
}

TEST(EffectSettingsRecords, RhinestoneDiffers) {
  struct Case {
    const char* name;
    void (*change)(TDW_RhinestoneSettings&);
    bool differs;
  };
  // Each case changes one field at most and leaves the rest at the defaults, so a failure points
  // at that field. The size case moves 1.5 by 0.0000001, which a comparison with a tolerance would
  // miss.
  const Case cases[] = {
      {"same", [](TDW_RhinestoneSettings&) {}, false},
      {"polyline is transient", [](TDW_RhinestoneSettings& s) { s.polyline = true; }, false},
      {"size", [](TDW_RhinestoneSettings& s) { s.sizeMm = 1.5000001; }, true},
      {"spacing", [](TDW_RhinestoneSettings& s) { s.spacingMm = 3; }, true},
      {"fill", [](TDW_RhinestoneSettings& s) { s.fill = true; }, true},
      {"stone", [](TDW_RhinestoneSettings& s) { s.stoneName = "Heart.svg"; }, true},
      {"NaN size", [](TDW_RhinestoneSettings& s) { s.sizeMm = kRecordsNan; }, true},
  };
  for (const Case& c : cases) {
    TDW_RhinestoneSettings a, b;
    c.change(b);
    // Both directions and the base-class entry point must agree, since a caller may hold either
    // record as the left side or know it just through the interface.
    EXPECT_EQ(c.differs, a.Differs(b)) << c.name;
    EXPECT_EQ(c.differs, b.Differs(a)) << c.name;
    EXPECT_EQ(c.differs, a.IsDifferent(b)) << c.name;
  }
  // Comparing the object with itself catches a shortcut on equal addresses or equal bytes, either
  // of which would answer false here.
  TDW_RhinestoneSettings nan;
  nan.sizeMm = kRecordsNan;
  EXPECT_TRUE(nan.Differs(nan));
}

TEST(EffectSettingsRecords, LineFillAndPierceDiffer) {
  const TDW_LineFillSettings hatch;
  // The unary plus turns each captureless lambda into a plain function pointer. Without it every
  // lambda has its own type and the braced list has no common element type to deduce.
  for (auto change :
       {+[](TDW_LineFillSettings& s) { s.angle = 1; }, +[](TDW_LineFillSettings& s) { s.spacing = 0.2; },
        +[](TDW_LineFillSettings& s) { s.extraDirections = 1; },
        +[](TDW_LineFillSettings& s) { s.alternate = false; },
        +[](TDW_LineFillSettings& s) { s.keepOutline = true; }}) {
    TDW_LineFillSettings other;
    change(other);
    EXPECT_TRUE(hatch.Differs(other));
  }
  EXPECT_FALSE(hatch.Differs(TDW_LineFillSettings()));
  TDW_PierceSettings pierce, other;
  EXPECT_FALSE(pierce.Differs(other));
  other.size = 0.5;
  EXPECT_TRUE(pierce.Differs(other));
}

TEST(EffectSettingsRecords, CopiesKeepTheirClassAndValues) {
  TDW_RhinestoneSettings stones;
  stones.stoneName = "Oval.svg";
  stones.polyline = true;
  TDW_LineFillSettings hatch;
  hatch.extraDirections = 4;
  TDW_PierceSettings pierce;
  pierce.size = 0.3;
  // Base pointers force Copy and IsDifferent through the virtual interface. Records of two
  // different classes must differ, whatever values they hold.
  const TDW_ObjectRecord* records[] = {&stones, &hatch, &pierce};
  for (const TDW_ObjectRecord* record : records) {
    // Copy hands a new object to the caller, so the unique_ptr releases it on each turn.
    std::unique_ptr<TDW_ObjectRecord> copy(record->Copy());
    ASSERT_NE(nullptr, copy);
    EXPECT_FALSE(record->IsDifferent(*copy));
    for (const TDW_ObjectRecord* other : records) {
      if (other != record) {
        EXPECT_TRUE(record->IsDifferent(*other));
      }
    }
    EXPECT_TRUE(record->IsDifferent(TDW_LatticeSettings()));
  }
  std::unique_ptr<TDW_ObjectRecord> copy(stones.Copy());
  // The As functions take a base pointer and give null for a record of another class, which shows
  // that the copy kept its own.
  EXPECT_EQ("Oval.svg", AsRhinestoneSettings(copy.get())->stoneName);
  EXPECT_EQ(nullptr, AsLineFillSettings(copy.get()));
  EXPECT_EQ(nullptr, AsPierceSettings(copy.get()));
  TDW_RhinestoneSettings assigned;
  assigned.Assign(stones);
  // Assign carries the polyline flag although Differs ignores it, so the flag needs a check of its
  // own.
  EXPECT_TRUE(assigned.polyline);
  EXPECT_FALSE(assigned.Differs(stones));
}

TEST(EffectSettingsRecords, UsableOnlyAtOrAboveTheDialogsLeast) {
  // The two arrays run in parallel, and the loop bound of 7 has to follow their length. The limit
  // is inclusive: 0.0009 is refused and 0.001 accepted. Infinity is refused although it lies above
  // the limit.
  const double values[] = {kRecordsNan, std::numeric_limits<double>::infinity(), -1, 0, 0.0009, 0.001, 5};
  const bool usable[] = {false, false, false, false, false, true, true};
  for (int i = 0; i < 7; ++i) {
    // Two stone records each get one bad field while the other keeps its default, which proves
    // that size and spacing are checked independently.
    TDW_RhinestoneSettings size, spacing;
    size.sizeMm = values[i];
    spacing.spacingMm = values[i];
    TDW_LineFillSettings hatch;
    hatch.spacing = values[i];
    TDW_PierceSettings pierce;
    pierce.size = values[i];
    EXPECT_EQ(usable[i], size.IsUsable()) << values[i];
    EXPECT_EQ(usable[i], spacing.IsUsable()) << values[i];
    EXPECT_EQ(usable[i], hatch.IsUsable()) << values[i];
    EXPECT_EQ(usable[i], pierce.IsUsable()) << values[i];
  }
}

}  // namespace
