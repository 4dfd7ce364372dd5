// The tool record: preset transfer in both directions, copying, and forgetting deleted presets.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "devices/drivers/CDW_KoltBladePreset.h"
#include "devices/drivers/CDW_KoltCutMaterialPreset.h"
#include "devices/drivers/CDW_KoltCutterSettingsToolData.h"

namespace {

using Tool = CDW_KoltCutterSettingsToolData;
using Material = CDW_KoltCutMaterialPreset;
using Blade = CDW_KoltBladePreset;

// A material preset whose every field holds a distinct value, with the given present bits.
Material DistinctMaterial(std::int32_t bits) {
  // Every value is non-zero and passes differs from the fresh record's 1, so a field that was
  // copied by mistake, or crossed with another, shows up as a wrong number.
  Material preset;
  preset.speed = 11;
  preset.pressure = 12;
  preset.bladeOffset = 13;
  preset.bladeOffsetIndex = 14;
  preset.overcut = 15;
  preset.overcutIndex = 16;
  preset.passes = 3;
  preset.qualityIndex = 17;
  preset.startDepth = 18;
  preset.endDepth = 19;
  preset.upSpeed = 20;
  preset.plungeSpeed = 21;
  preset.liftSpeed = 22;
  preset.presentFields = bits;
  return preset;
}

// The record's fields that material presets reach, in a comparable form.
std::vector<double> MaterialFieldsOf(const Tool& tool) {
  // The casts to double let one vector comparison cover the whole set. The order is not that of
  // DistinctMaterial: lift speed comes before plunge speed and the depths come last, so the three
  // speeds and two depths read 20, 22, 21, 18, 19.
  return {tool.bladeOffset,          double(tool.bladeOffsetIndex), tool.overcut,
          double(tool.overcutIndex), double(tool.passes),           double(tool.speed),
          double(tool.pressure),     double(tool.qualityIndex),     double(tool.upSpeed),
          double(tool.liftSpeed),    double(tool.plungeSpeed),      double(tool.startDepth),
          double(tool.endDepth)};
}

// One row of the apply test: the present bits given to DistinctMaterial and the record expected
// after a single ApplyMaterialPreset. A field whose bit is absent keeps its fresh value, which is
// 0 except for passes, the fifth entry, which is 1.
struct MaterialApplyCase {
  const char* what;
  std::int32_t bits;
  std::vector<double> expected;  // in MaterialFieldsOf order, from a fresh record
};

}  // namespace

TEST(ToolData, StartsWithTheInitialValues) {
  // The tool takes a null owner, so the record can be tested without any settings object behind
  // it.
  Tool tool(nullptr);
  EXPECT_EQ(tool.holderKind, Tool::kHolderBlade);
  EXPECT_FALSE(tool.forceCutDraw);
  EXPECT_FALSE(tool.promptBladeOrPen);
  EXPECT_TRUE(tool.penOptionFlag);
  EXPECT_FALSE(tool.presetOptionFlag);
  EXPECT_EQ(tool.passes, 1);
  EXPECT_EQ(MaterialFieldsOf(tool), (std::vector<double>{0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0}));
  EXPECT_EQ(tool.GetMaterialPreset(), nullptr);
  EXPECT_EQ(tool.GetBladePreset(), nullptr);
}

TEST(ToolData, ApplyMaterialPresetTakesOnlyPresentFields) {
  const MaterialApplyCase cases[] = {
      {"speed and pressure only",
       Material::kHasSpeed | Material::kHasPressure,
       {0, 0, 0, 0, 1, 11, 12, 0, 0, 0, 0, 0, 0}},
      {"offset wins over its index",
       Material::kHasOffset | Material::kHasOffsetIndex,
       {13, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0}},
      {"index alone",
       Material::kHasOffsetIndex | Material::kHasOvercutIndex,
       {0, 14, 0, 16, 1, 0, 0, 0, 0, 0, 0, 0, 0}},
      {"overcut wins over its index",
       Material::kHasOvercut | Material::kHasOvercutIndex,
       {0, 0, 15, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0}},
      {"passes, quality, depths and speeds",
       Material::kHasPasses | Material::kHasQuality | Material::kHasStartDepth | Material::kHasEndDepth |
           Material::kHasUpSpeed | Material::kHasPlungeSpeed | Material::kHasLiftSpeed,
       {0, 0, 0, 0, 3, 0, 0, 17, 20, 22, 21, 18, 19}},
      {"holder and abt are not taken",
       Material::kHasHolder | Material::kHasAbt,
       {0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0}},
  };
  // Each row gets a new tool, so a value applied by one row can't satisfy the next. SCOPED_TRACE
  // adds the row's text to a failure message.
  for (const MaterialApplyCase& c : cases) {
    SCOPED_TRACE(c.what);
    Tool tool(nullptr);
    const Material preset = DistinctMaterial(c.bits);
    tool.ApplyMaterialPreset(&preset);
    EXPECT_EQ(MaterialFieldsOf(tool), c.expected);
  }
  // A null preset must change nothing, which is checked against a second fresh record rather than
  // a literal list.
  Tool tool(nullptr);
  tool.ApplyMaterialPreset(nullptr);
  EXPECT_EQ(MaterialFieldsOf(tool), MaterialFieldsOf(Tool(nullptr)));
}

TEST(ToolData, StoreToMaterialPresetFillsPresentFieldsAndKeepsBits) {
  Tool tool(nullptr);
  // The fractions show that storing cuts instead of rounding: 12.9 becomes 12 and 7.99 becomes 7.
  // Rounding the offset would give 13, which is also what DistinctMaterial puts there, so it would
  // look like a field never written.
  tool.bladeOffset = 12.9;
  tool.bladeOffsetIndex = 5;
  tool.overcut = 7.99;
  tool.overcutIndex = 6;
  tool.speed = 40;
  tool.pressure = 41;
  tool.passes = 2;

  // Offset and its index are both present here. The length goes out and the index keeps the
  // preset's own 14, although the tool holds 5.
  Material lengths = DistinctMaterial(Material::kHasOffset | Material::kHasOffsetIndex |
                                      Material::kHasOvercut | Material::kHasSpeed);
  tool.StoreToMaterialPreset(&lengths);
  EXPECT_EQ(lengths.bladeOffset, 12);
  EXPECT_EQ(lengths.bladeOffsetIndex, 14) << "an index is used only when its length is absent";
  EXPECT_EQ(lengths.overcut, 7);
  EXPECT_EQ(lengths.speed, 40);
  EXPECT_EQ(lengths.pressure, 12) << "pressure not present";
  EXPECT_EQ(lengths.passes, 3) << "passes not present";
  // Storing fills in values only; the present bits are the preset's choice of what it carries and
  // must come back unchanged.
  EXPECT_EQ(lengths.presentFields,
            Material::kHasOffset | Material::kHasOffsetIndex | Material::kHasOvercut | Material::kHasSpeed);

  // With only the index bits set, the tool's 5 and 6 are written and the length stays at the
  // preset's 13, even though the tool has a length of 12.9.
  Material indices =
      DistinctMaterial(Material::kHasOffsetIndex | Material::kHasOvercutIndex | Material::kHasPasses);
  tool.StoreToMaterialPreset(&indices);
  EXPECT_EQ(indices.bladeOffsetIndex, 5);
  EXPECT_EQ(indices.overcutIndex, 6);
  EXPECT_EQ(indices.passes, 2);
  EXPECT_EQ(indices.bladeOffset, 13);
  // There is nothing to compare after a null preset; the call just has to return.
  tool.StoreToMaterialPreset(nullptr);
}

TEST(ToolData, LengthsOutsideTheIntegerRangeStoreAsLimits) {
  // Converting a double to an integer type that can't hold it is undefined in C++, so NaN and huge
  // values need handling before the cast: NaN gives 0 and 1e30 gives the largest 32-bit value. In
  // range the fraction is dropped towards zero, so -3.7 gives -3, not -4.
  const struct {
    double value;
    std::int32_t expected;
  } cases[] = {{std::nan(""), 0},
               {1e30, std::numeric_limits<std::int32_t>::max()},
               {-1e30, std::numeric_limits<std::int32_t>::min()},
               {-3.7, -3}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.value);
    Tool tool(nullptr);
    tool.bladeOffset = c.value;
    Material material = DistinctMaterial(Material::kHasOffset);
    tool.StoreToMaterialPreset(&material);
    EXPECT_EQ(material.bladeOffset, c.expected);
    // The same offset goes through the blade preset too, so both store methods must follow the
    // same conversion rule.
    Blade blade("b", 0, 0, Blade::kHasOffset, Blade::kKindCut);
    tool.StoreToBladePreset(&blade);
    EXPECT_EQ(blade.bladeOffset, c.expected);
  }
}

TEST(ToolData, ApplyBladePresetSetsHolderOffsetsAndOption) {
  // A blade preset carries one number for the offset and one for the overcut, and the bits decide
  // whether each is a length or an index. In the "idx" row 4 and 2 land in the index fields while
  // both lengths stay 0; in the "odd" row the overcut 8 has no bit and is ignored.
  const struct {
    const char* what;
    Blade preset;
    std::int32_t startKind;
    std::int32_t kind;
    double offset;
    std::int32_t offsetIndex;
    double overcut;
    std::int32_t overcutIndex;
    bool option;
  } cases[] = {
      {"by-job record from a draw preset",
       Blade("pen", 25, 3, Blade::kHasOffset | Blade::kHasOvercut, Blade::kKindDraw), Tool::kHolderByJob,
       Tool::kHolderPen, 25, 0, 3, 0, false},
      {"indices and the option bit",
       Blade("idx", 4, 2, Blade::kHasOffsetIndex | Blade::kHasOvercutIndex | Blade::kOptionPreset,
             Blade::kKindCut),
       Tool::kHolderPen, Tool::kHolderBlade, 0, 4, 0, 2, true},
      {"another kind keeps the holder", Blade("odd", 9, 8, Blade::kHasOffset, 7), Tool::kHolderByJob,
       Tool::kHolderByJob, 9, 0, 0, 0, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Tool tool(nullptr);
    // The first two rows start from a holder other than the expected one, so the preset has to set
    // it. The last row uses kind 7, which matches neither cut nor draw, and must leave the by-job
    // holder in place.
    tool.holderKind = c.startKind;
    // The flag starts as the opposite of the expected result, so the preset has to write it both
    // ways: a missing option bit clears it rather than leaving it alone.
    tool.presetOptionFlag = !c.option;
    tool.ApplyBladePreset(&c.preset);
    EXPECT_EQ(tool.holderKind, c.kind);
    EXPECT_EQ(tool.bladeOffset, c.offset);
    EXPECT_EQ(tool.bladeOffsetIndex, c.offsetIndex);
    EXPECT_EQ(tool.overcut, c.overcut);
    EXPECT_EQ(tool.overcutIndex, c.overcutIndex);
    EXPECT_EQ(tool.presetOptionFlag, c.option);
  }
}

TEST(ToolData, StoreToBladePresetWritesNamedFieldsAndKind) {
  Tool tool(nullptr);
  tool.bladeOffset = 12.9;
  tool.overcut = 4.2;
  tool.bladeOffsetIndex = 6;
  tool.overcutIndex = 7;

  // A pen holder turns the preset's kind into draw, although the preset was built as cut.
  tool.holderKind = Tool::kHolderPen;
  Blade lengths("l", 0, 0, Blade::kHasOffset | Blade::kHasOvercut, Blade::kKindCut);
  tool.StoreToBladePreset(&lengths);
  EXPECT_EQ(lengths.bladeOffset, 12);
  EXPECT_EQ(lengths.overcut, 4);
  // The tool's index is 6, but without the index bit the preset's own 0 stays.
  EXPECT_EQ(lengths.bladeOffsetIndex, 0);
  EXPECT_EQ(lengths.kind, Blade::kKindDraw);

  tool.holderKind = Tool::kHolderByJob;
  Blade indices("i", 1, 1, Blade::kHasOffsetIndex | Blade::kHasOvercutIndex, Blade::kKindCut);
  tool.StoreToBladePreset(&indices);
  EXPECT_EQ(indices.bladeOffsetIndex, 6);
  EXPECT_EQ(indices.overcutIndex, 7);
  EXPECT_EQ(indices.kind, Blade::kKindCut) << "a by-job holder leaves the kind";
  tool.StoreToBladePreset(nullptr);
}

TEST(ToolData, CopyFromKeepsOwnOwnerAndCopiesTheRest) {
  // These addresses are made up and must only be stored and compared. They let the test tell the
  // two owners apart without building settings objects; nothing may read through them.
  auto* ownerA = reinterpret_cast<CDW_KoltCutterSettings*>(0x10);
  auto* ownerB = reinterpret_cast<CDW_KoltCutterSettings*>(0x20);
  // Declared before the tools, so both presets outlive the records that point at them.
  Material material;
  Blade blade;
  Tool source(ownerA);
  source.holderKind = Tool::kHolderByJob;
  // The flags are set away from their initial values where the first test checks those, so a flag
  // that CopyFrom skips would show in the copy.
  source.forceCutDraw = source.promptBladeOrPen = source.holderOffsetFlag = source.presetOptionFlag = true;
  source.penOptionFlag = false;
  source.bladeOffset = 1.5;
  source.overcut = 2.5;
  source.speed = 3;
  source.pressure = 4;
  source.qualityIndex = 5;
  source.bladeOffsetIndex = 6;
  source.overcutIndex = 7;
  source.passes = 8;
  source.startDepth = 9;
  source.endDepth = 10;
  source.upSpeed = 11;
  source.plungeSpeed = 12;
  source.liftSpeed = 13;
  source.SetMaterialPreset(&material);
  source.SetBladePreset(&blade);

  Tool copy(ownerB);
  copy.CopyFrom(source);
  // The owner belongs to the record itself, so the copy must still point to ownerB after taking
  // everything else from a record owned by ownerA.
  EXPECT_EQ(copy.owner, ownerB);
  EXPECT_EQ(MaterialFieldsOf(copy), MaterialFieldsOf(source));
  EXPECT_EQ(copy.holderKind, Tool::kHolderByJob);
  EXPECT_TRUE(copy.forceCutDraw && copy.promptBladeOrPen && copy.holderOffsetFlag && copy.presetOptionFlag);
  EXPECT_FALSE(copy.penOptionFlag);
  // The copy refers to the same preset objects, not to duplicates. Deleting a preset therefore
  // concerns every record that was copied from one using it.
  EXPECT_EQ(copy.GetMaterialPreset(), &material);
  EXPECT_EQ(copy.GetBladePreset(), &blade);
}

TEST(ToolData, DeletedPresetsAreForgottenThroughTheManagersHooks) {
  // The hooks below hold references to both tools. Declared before the managers, the tools are
  // destroyed after them, so a hook that runs while a manager goes away still finds live objects.
  Tool tool(nullptr);
  Tool other(nullptr);
  CDW_KoltBladePresetManager blades;
  CDW_KoltCutMaterialPresetManager materials;
  blades.SetPresetDeletedHook([&](const Blade* p) {
    tool.ForgetPreset(p);
    other.ForgetPreset(p);
  });
  materials.SetPresetDeletedHook([&](const Material* p) {
    tool.ForgetPreset(p);
    other.ForgetPreset(p);
  });
  // The test never deletes these presets: once added, they are the manager's to destroy.
  auto* userBlade = new Blade("mine", 1, 2, Blade::kHasOffset, Blade::kKindCut);
  auto* keptBlade = new Blade("kept", 1, 2, Blade::kHasOffset, Blade::kKindCut);
  blades.AddUser(userBlade);
  blades.AddUser(keptBlade);
  auto* userMaterial = new Material("card", 5, 6, Material::kTypeCut);
  materials.AddUser(userMaterial, 0);
  materials.Refilter();
  tool.SetBladePreset(userBlade);
  tool.SetMaterialPreset(userMaterial);
  other.SetBladePreset(keptBlade);

  // After this the pointer in userBlade must not be used. The hook offers it to both tools, but
  // only the one that held it loses its preset; the other keeps keptBlade because the pointers
  // differ.
  EXPECT_TRUE(blades.RemoveUser(userBlade));
  EXPECT_EQ(tool.GetBladePreset(), nullptr);
  EXPECT_EQ(other.GetBladePreset(), keptBlade);
  // Material presets are removed by position, not by pointer as blades are, yet the hook still
  // passes the pointer that the tool has to match.
  EXPECT_TRUE(materials.RemoveUser(0, 0));
  EXPECT_EQ(tool.GetMaterialPreset(), nullptr);

  // Clearing the whole list must run the hook as well, or the second tool would be left pointing
  // at a deleted blade.
  blades.Clear();
  EXPECT_EQ(other.GetBladePreset(), nullptr);
}
