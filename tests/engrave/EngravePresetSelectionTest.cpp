// Which design objects a preset sends to the raster pass and to the vector pass, the pen lookups
// behind that choice (with their ties), and the preset's own resolution tables and equality.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "document/CDW_KoltObject.h"
#include "engrave/settings/CDW_KoltEngravePreset.h"
#include "engrave/settings/TDW_LaserPenTable.h"

namespace {

// The colour word holds alpha in its top byte, then blue, green and red down to the low byte, so
// SelectionRgb(255, 0, 0) is 0xFF0000FF. The components are not masked: a value outside 0 to 255
// would spill into the neighbouring bytes.
std::uint32_t SelectionRgb(int red, int green, int blue, int alpha = 255) {
  return static_cast<std::uint32_t>(alpha) << 24 | static_cast<std::uint32_t>(blue) << 16 |
         static_cast<std::uint32_t>(green) << 8 | static_cast<std::uint32_t>(red);
}

// A design object reduced to the six properties that the rows vary. The kind is written straight
// to the inherited member, which takes a derived class; the other five go through their setters.
class SelectionTestObject : public CDW_KoltObject {
 public:
  SelectionTestObject(std::int32_t kind, std::int32_t fill, std::uint32_t fillColor, std::int32_t stroke,
                      std::uint32_t strokeColor, std::int32_t cutDraw) {
    kind_ = kind;
    SetFillType(fill);
    SetFillColor(fillColor);
    SetStrokeType(stroke);
    SetStrokeColor(strokeColor);
    SetCutDrawType(cutDraw);
  }
};

// Rows are brace-initialised by position, so the members must keep the order of the column heading
// in the table. The last two are the expected answers: whether a list holding just this object
// still holds it after each pass has selected.
struct SelectionRow {
  const char* what;
  std::int32_t kind, fill;
  std::uint32_t fillColor;
  std::int32_t stroke;
  std::uint32_t strokeColor;
  std::int32_t cutDraw;
  std::function<void(CDW_KoltEngravePreset&)> setUp;  // may be empty
  bool raster, vector;
};

const std::uint32_t kSelectionRed = SelectionRgb(255, 0, 0);
const std::uint32_t kSelectionWhite = SelectionRgb(255, 255, 255);
// The word is 0x00FFFFFF, not 0xFFFFFFFF. A test for white on the whole word would take it for a
// colour and send the cut stroke to the vector pass, while its row expects neither pass.
const std::uint32_t kSelectionWhiteClear = SelectionRgb(255, 255, 255, 0);

// With VECTOR_FUNCTION at 1 the rows expect an empty vector pass, and a stroke goes to the raster
// pass instead, whether it is a red cut or a white drawn one.
void SelectionVectorFunction1(CDW_KoltEngravePreset& p) { p.VECTOR_FUNCTION = 1; }
// Pen indexes count from 0 while the row names count from 1, so GetPen(0) is "pen 1". In mark mode
// 0 a colour fill takes its raster flag from this pen, whatever the fill colour.
void SelectionFirstPenNoRaster(CDW_KoltEngravePreset& p) { p.pens.GetPen(0)->raster = false; }
// Index 1 is the pen whose default colour is pure red, so the red objects match it when a pen is
// looked up by colour.
void SelectionRedPenNoRaster(CDW_KoltEngravePreset& p) { p.pens.GetPen(1)->raster = false; }
// The vector pass finds its pen by stroke colour even in mark mode 0: the red cut stroke reaches
// index 1, finds vector off and is dropped, though index 0 still allows it.
void SelectionRedPenNoVector(CDW_KoltEngravePreset& p) { p.pens.GetPen(1)->vector = false; }
// In mark mode 1 the red fill is looked up by colour and lands on index 1, so it is dropped. The
// same flag in mode 0 leaves the fill in the raster pass.
void SelectionMarkMode1RedPenNoRaster(CDW_KoltEngravePreset& p) {
  p.MARK_MODE = 1;
  p.pens.GetPen(1)->raster = false;
}
// The mirror case: in mark mode 1 the red fill no longer depends on index 0, so it still rasters.
void SelectionMarkMode1FirstPenNoRaster(CDW_KoltEngravePreset& p) {
  p.MARK_MODE = 1;
  p.pens.GetPen(0)->raster = false;
}
// An emptied table gives the lookups no pen, and a missing pen counts as allowing the pass: the
// red fill still rasters and the red cut stroke still goes to the vector pass.
void SelectionNoPens(CDW_KoltEngravePreset& p) { p.pens.Free(); }

TEST(EngravePresetSelection, RasterAndVectorPassesByCase) {
  const SelectionRow rows[] = {
      // what, kind, fill, fill colour, stroke, stroke colour, cut/draw, set-up, raster, vector
      {"image", kKindImage, kFillNone, 0, kStrokeNone, 0, kCutDrawCut, nullptr, true, false},
      {"image with a cut stroke", kKindImage, kFillNone, 0, kStrokeColor, kSelectionRed, kCutDrawCut, nullptr, true, false},
      {"image, vector function 1", kKindImage, kFillNone, 0, kStrokeNone, 0, kCutDrawCut, SelectionVectorFunction1, true, false},
      {"red fill, default pen rasters", kKindPath, kFillColor, kSelectionRed, kStrokeNone, 0, kCutDrawCut, nullptr, true, false},
      {"red fill, pen 1 without raster (mode 0 ignores the colour)", kKindPath, kFillColor, kSelectionRed, kStrokeNone, 0,
       kCutDrawCut, SelectionFirstPenNoRaster, false, false},
      {"red fill, red pen without raster, mode 0", kKindPath, kFillColor, kSelectionRed, kStrokeNone, 0, kCutDrawCut,
       SelectionRedPenNoRaster, true, false},
      {"red fill, red pen without raster, mode 1", kKindPath, kFillColor, kSelectionRed, kStrokeNone, 0, kCutDrawCut,
       SelectionMarkMode1RedPenNoRaster, false, false},
      {"red fill, pen 1 without raster, mode 1", kKindPath, kFillColor, kSelectionRed, kStrokeNone, 0, kCutDrawCut,
       SelectionMarkMode1FirstPenNoRaster, true, false},
      {"red fill, no pens at all", kKindPath, kFillColor, kSelectionRed, kStrokeNone, 0, kCutDrawCut, SelectionNoPens, true, false},
      {"red fill, vector function 1 ignores the pen", kKindPath, kFillColor, kSelectionRed, kStrokeNone, 0, kCutDrawCut,
       [](CDW_KoltEngravePreset& p) {
         // In mark mode 0 the flag on index 0 would stop this fill, yet raster is expected: vector
         // function 1 makes the choice without asking the pen.
         p.VECTOR_FUNCTION = 1;
         p.pens.GetPen(0)->raster = false;
       },
       true, false},
      {"pattern fill", kKindPath, kFillPattern, 0, kStrokeNone, 0, kCutDrawCut, SelectionFirstPenNoRaster, true, false},
      {"gradient fill", kKindShape, kFillGradient, 0, kStrokeNone, 0, kCutDrawCut, nullptr, true, false},
      {"drawn red stroke", kKindPath, kFillNone, 0, kStrokeColor, kSelectionRed, kCutDrawDraw, nullptr, true, false},
      {"cut red stroke", kKindPath, kFillNone, 0, kStrokeColor, kSelectionRed, kCutDrawCut, nullptr, false, true},
      {"scored red stroke", kKindPath, kFillNone, 0, kStrokeColor, kSelectionRed, kCutDrawScore, nullptr, false, true},
      {"cut red stroke, red pen without vector", kKindPath, kFillNone, 0, kStrokeColor, kSelectionRed, kCutDrawCut,
       SelectionRedPenNoVector, false, false},
      {"cut red stroke, no pens at all", kKindPath, kFillNone, 0, kStrokeColor, kSelectionRed, kCutDrawCut, SelectionNoPens, false, true},
      {"filled and cut stroke", kKindPath, kFillColor, kSelectionRed, kStrokeColor, kSelectionRed, kCutDrawCut, nullptr, true, true},
      {"white drawn stroke", kKindPath, kFillNone, 0, kStrokeColor, kSelectionWhite, kCutDrawDraw, nullptr, false, false},
      {"white cut stroke, any alpha", kKindPath, kFillNone, 0, kStrokeColor, kSelectionWhiteClear, kCutDrawCut, nullptr, false,
       false},
      {"white drawn stroke, vector function 1", kKindPath, kFillNone, 0, kStrokeColor, kSelectionWhite, kCutDrawDraw,
       SelectionVectorFunction1, true, false},
      {"cut stroke, vector function 1", kKindPath, kFillNone, 0, kStrokeColor, kSelectionRed, kCutDrawCut, SelectionVectorFunction1,
       true, false},
      {"nothing to show", kKindPath, kFillNone, 0, kStrokeNone, 0, kCutDrawDraw, nullptr, false, false},
      {"nothing to show, vector function 1", kKindPath, kFillNone, 0, kStrokeNone, 0, kCutDrawDraw, SelectionVectorFunction1,
       false, false},
  };
  for (const SelectionRow& row : rows) {
    SCOPED_TRACE(row.what);
    // A new preset for each row keeps a changed pen or an emptied table from reaching the next
    // row.
    CDW_KoltEngravePreset preset("p", nullptr);
    if (row.setUp) row.setUp(preset);
    SelectionTestObject object(row.kind, row.fill, row.fillColor, row.stroke, row.strokeColor, row.cutDraw);
    // Each selection edits its list in place, so the two passes need lists of their own: an object
    // removed by the first call would be gone before the second could look at it.
    std::vector<CDW_KoltObject*> raster{&object};
    std::vector<CDW_KoltObject*> vector{&object};
    // Comparing addresses shows that the call returns a reference to the caller's own list and not
    // a copy, so the result can be used directly inside an expression.
    EXPECT_EQ(&preset.SelectRasterObjects(raster), &raster);
    EXPECT_EQ(&preset.SelectVectorObjects(vector), &vector);
    EXPECT_EQ(raster.size(), row.raster ? 1u : 0u);
    EXPECT_EQ(vector.size(), row.vector ? 1u : 0u);
    // The driver's names give the same answer.
    std::vector<CDW_KoltObject*> filteredRaster{&object}, filteredVector{&object};
    preset.FilterRasterObjects(filteredRaster);
    preset.FilterVectorObjects(filteredVector);
    EXPECT_EQ(filteredRaster, raster);
    EXPECT_EQ(filteredVector, vector);
  }
}

TEST(EngravePresetSelection, ListsKeepTheirOrderAndLoseNullEntries) {
  CDW_KoltEngravePreset preset("p", nullptr);
  SelectionTestObject image(kKindImage, kFillNone, 0, kStrokeNone, 0, kCutDrawCut);
  SelectionTestObject cut1(kKindPath, kFillNone, 0, kStrokeColor, kSelectionRed, kCutDrawCut);
  SelectionTestObject filled(kKindPath, kFillColor, kSelectionRed, kStrokeNone, 0, kCutDrawCut);
  // Blue is the default colour of pen index 4, so the two cut strokes resolve to different pens
  // and both must stay.
  SelectionTestObject cut2(kKindPath, kFillNone, 0, kStrokeColor, SelectionRgb(0, 0, 255), kCutDrawCut);
  // The null entry stands between the two objects that raster, so dropping it must close the gap
  // without disturbing their order.
  const std::vector<CDW_KoltObject*> all{&cut1, &image, nullptr, &filled, &cut2};
  std::vector<CDW_KoltObject*> raster = all, vector = all;
  preset.SelectRasterObjects(raster);
  preset.SelectVectorObjects(vector);
  EXPECT_EQ(raster, (std::vector<CDW_KoltObject*>{&image, &filled}));
  EXPECT_EQ(vector, (std::vector<CDW_KoltObject*>{&cut1, &cut2}));
  preset.VECTOR_FUNCTION = 1;
  // The first calls shortened both lists, so they are filled again from the untouched original.
  // With vector function 1 the cut strokes join the raster list in their old places: cut1, image,
  // filled, cut2.
  vector = all;
  raster = all;
  EXPECT_TRUE(preset.SelectVectorObjects(vector).empty());
  EXPECT_EQ(preset.SelectRasterObjects(raster), (std::vector<CDW_KoltObject*>{&cut1, &image, &filled, &cut2}));
}

// The first pen at the smallest distance wins, and a later one at the same distance does not
// replace it. With index 1 set to red 2, the colour red 1 lies one step from it and one step from
// the black pen at index 0, so index 0 is expected.
TEST(EngravePenTable, NearestPenAndItsTies) {
  struct Row {
    const char* what;
    std::function<void(TDW_LaserPenTable&)> setUp;  // may be empty
    std::uint32_t color;
    int index;
  } rows[] = {
      {"pure red", nullptr, SelectionRgb(255, 0, 0), 1},
      {"mid grey", nullptr, SelectionRgb(128, 128, 128), 13},
      {"white: only blue differs from pen 10", nullptr, SelectionRgb(255, 255, 255), 9},
      {"opaque black: alpha plays no part", nullptr, SelectionRgb(0, 0, 0), 0},
      {"clear red", nullptr, SelectionRgb(255, 0, 0, 0), 1},
      {"two pens of one colour: the lower one",
       [](TDW_LaserPenTable& t) { t.GetPen(11)->color = t.GetPen(4)->color; }, SelectionRgb(0, 0, 255), 4},
      {"equal distances from two colours: the earlier pen",
       [](TDW_LaserPenTable& t) { t.GetPen(1)->color = SelectionRgb(2, 0, 0); }, SelectionRgb(1, 0, 0), 0},
      {"equal distances on both sides: the earlier pen",
       [](TDW_LaserPenTable& t) {
         // Green 10 and green 30 both lie ten steps from green 20, so the tie is between index 2
         // and index 3, and the lower one is expected.
         t.GetPen(2)->color = SelectionRgb(0, 10, 0);
         t.GetPen(3)->color = SelectionRgb(0, 30, 0);
         t.GetPen(0)->color = SelectionRgb(255, 255, 255);
       },
       SelectionRgb(0, 20, 0), 2},
      {"weights: a green step costs more than a blue one",
       [](TDW_LaserPenTable& t) {
         // Index 0 is ten green steps away and index 1 ten blue steps. Equal weights would make a
         // tie and give index 0, so the expected 1 shows that blue weighs less.
         t.GetPen(0)->color = SelectionRgb(50, 60, 50);
         t.GetPen(1)->color = SelectionRgb(50, 50, 60);
       },
       SelectionRgb(50, 50, 50), 1},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    TDW_LaserPenTable table;
    if (row.setUp) row.setUp(table);
    // No row expects -7, so the check fails if the lookup leaves its output unwritten.
    int index = -7;
    const TDW_LaserPen* pen = table.FindNearest(row.color, &index);
    EXPECT_EQ(index, row.index);
    EXPECT_EQ(pen, table.GetPen(row.index));
    // The index output may be left out, and the pen found must be the same.
    EXPECT_EQ(table.FindNearest(row.color), pen);
  }
}

// The search compares the whole word with 0, alpha included, so opaque black, 0xFF000000, is no
// match. When no pen has word 0 the answer falls back to index 0.
TEST(EngravePenTable, FirstBlackPen) {
  struct Row {
    const char* what;
    std::function<void(TDW_LaserPenTable&)> setUp;
    int index;
  } rows[] = {
      {"default table: pen 1", nullptr, 0},
      {"pen 1 made opaque (read from a text): the first pen", [](TDW_LaserPenTable& t) { t.GetPen(0)->color = SelectionRgb(0, 0, 0); }, 0},
      {"a later pen of word 0 wins over an opaque pen 1",
       [](TDW_LaserPenTable& t) {
         t.GetPen(0)->color = SelectionRgb(0, 0, 0);
         t.GetPen(4)->color = 0;
       },
       4},
      {"two pens of word 0: the first",
       [](TDW_LaserPenTable& t) {
         // By default index 0 has word 0 and would match first. With another colour there, indexes
         // 2 and 6 compete and the lower one is expected.
         t.GetPen(0)->color = SelectionRgb(9, 9, 9);
         t.GetPen(2)->color = 0;
         t.GetPen(6)->color = 0;
       },
       2},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    TDW_LaserPenTable table;
    if (row.setUp) row.setUp(table);
    int index = -7;
    EXPECT_EQ(table.FindFirstBlack(&index), table.GetPen(row.index));
    EXPECT_EQ(index, row.index);
  }
}

TEST(EngravePenTable, EmptyTableAndOutOfRangeLookups) {
  TDW_LaserPenTable table;
  EXPECT_EQ(table.GetCount(), 16);
  EXPECT_EQ(table.GetPen(-1), nullptr);
  EXPECT_EQ(table.GetPen(16), nullptr);
  TDW_LaserPen stranger;
  EXPECT_EQ(table.IndexOf(&stranger), -1);
  EXPECT_EQ(table.IndexOf(table.GetPen(15)), 15);
  table.Free();
  int index = -7;
  // On an empty table the pen is null but the index is still written as 0, the same number a real
  // first pen gives. A caller must test the pointer, not the index.
  EXPECT_EQ(table.FindNearest(SelectionRgb(1, 2, 3), &index), nullptr);
  EXPECT_EQ(index, 0);
  index = -7;
  EXPECT_EQ(table.FindFirstBlack(&index), nullptr);
  EXPECT_EQ(index, 0);
  table.Init();
  EXPECT_EQ(table.GetCount(), 16);
}

TEST(EngravePenTable, DefaultsEqualityAndCopy) {
  TDW_LaserPenTable a, b;
  const TDW_LaserPen& first = *a.GetPen(0);
  EXPECT_EQ(first.color, 0u);
  EXPECT_EQ(a.GetPen(1)->color, SelectionRgb(255, 0, 0));
  EXPECT_EQ(a.GetPen(15)->color, SelectionRgb(128, 128, 0));
  EXPECT_EQ(first.speed, 50.0);
  EXPECT_EQ(first.power, 50.0);
  EXPECT_EQ(first.ppi, 400);
  EXPECT_EQ(first.frequency, 30);
  EXPECT_EQ(first.pulseMode, 1);
  EXPECT_TRUE(first.raster && first.vector && !first.air && !first.autofocus);
  EXPECT_FALSE(first.IsPpiOff());
  EXPECT_TRUE(a.IsEqual(b));

  // The Pens pane integers are neither compared nor copied.
  b.GetPen(3)->frequency = 99;
  b.GetPen(3)->source = 1;
  EXPECT_TRUE(a.IsEqual(b));
  // Unlike frequency and source, ppi takes part in equality, and CopyFrom carries it over while
  // the frequency of 99 stays behind.
  b.GetPen(3)->ppi = TDW_LaserPen::kPpiOff;
  EXPECT_TRUE(b.GetPen(3)->IsPpiOff());
  EXPECT_FALSE(a.IsEqual(b));
  a.CopyFrom(b);
  EXPECT_TRUE(a.IsEqual(b));
  EXPECT_EQ(a.GetPen(3)->frequency, 30);

  // A NaN is never equal, not even to itself.
  a.GetPen(5)->speed = std::nan("");
  EXPECT_FALSE(a.IsEqual(a));

  // Copying from a shorter table copies what both hold.
  TDW_LaserPenTable empty;
  // A freed table holds no pens, so nothing is shared between the two and the copy has nothing to
  // transfer.
  empty.Free();
  a.CopyFrom(empty);
  EXPECT_FALSE(a.IsEqual(empty));
  // Index 3 of b still has its ppi switched off, so ResetPens must restore the default for the
  // comparison with a new table to hold.
  b.ResetPens();
  EXPECT_TRUE(b.IsEqual(TDW_LaserPenTable()));
}

TEST(EngravePresetRecord, ResolutionTables) {
  const int dpi[] = {125, 250, 300, 380, 500, 600, 760, 1000};
  // Each device value is a whole number of dots per millimetre: 127 / 25.4 is 5, 381 / 25.4 is 15
  // and 1016 / 25.4 is 40. Two dpi entries can share one, as 300 and 380 share 381, so the index
  // cannot be recovered from it.
  const int device[] = {127, 254, 381, 381, 508, 762, 762, 1016};
  CDW_KoltEngravePreset preset("p", nullptr);
  // The loop goes one step past each end of the tables. Both outside values fall back to 300 and
  // 381, the same pair as index 2.
  for (int index = -1; index <= 8; ++index) {
    SCOPED_TRACE(index);
    preset.RESOLUTION = index;
    const bool inside = index >= 0 && index < 8;
    EXPECT_EQ(preset.GetResolutionDpi(), inside ? dpi[index] : 300);
    EXPECT_EQ(preset.GetDeviceResolution(), inside ? device[index] : 381);
  }
  EXPECT_EQ(preset.GetResolutionX(nullptr), 0);
}

TEST(EngravePresetRecord, EqualityAssignResetAndRotary) {
  CDW_KoltEngravePreset a("Name", nullptr), b("Name", nullptr);
  EXPECT_TRUE(a.IsEqual(b));
  b.name = "name";
  EXPECT_FALSE(a.IsEqual(b));  // names compare case-sensitively
  b.name = "Name";

  // The raster members, the file and isFactory do not make presets different.
  b.CONTRAST = 40;
  b.DITHER_MX = 3;
  b.HALFTONE = 1;
  b.filePath.SetPath("/x.GL");
  b.isFactory = false;
  EXPECT_TRUE(a.IsEqual(b));
  b.stampShoulderWidth = 2;
  EXPECT_FALSE(a.IsEqual(b));
  // 14 is the default, so this makes the two presets equal again before the NaN is tried.
  b.stampShoulderWidth = 14;
  b.POSX = std::nan("");
  EXPECT_FALSE(b.IsEqual(b));
  b.POSX = 0.0;

  b.pens.GetPen(2)->power = 10.0;
  b.pens.GetPen(2)->wave = 4;
  // Assign also copies isFactory and CONTRAST, which IsEqual ignores, but leaves behind the file
  // path and the pen's wave. Two presets that compare equal can therefore still differ in such
  // members.
  a.Assign(b);
  EXPECT_STREQ(a.name.c_str(), "Name");
  EXPECT_TRUE(a.filePath.GetPosixText().empty());
  EXPECT_FALSE(a.isFactory);
  EXPECT_EQ(a.CONTRAST, 40);
  EXPECT_EQ(a.pens.GetPen(2)->power, 10.0);
  EXPECT_EQ(a.pens.GetPen(2)->wave, 0);
  EXPECT_TRUE(a.IsEqual(b));

  // Reset keeps the name, without which the comparison below would fail. CONTRAST lies outside
  // IsEqual and so needs its own check.
  a.Reset(false);
  EXPECT_TRUE(a.IsEqual(CDW_KoltEngravePreset("Name", nullptr)));
  EXPECT_FALSE(a.isFactory);  // Reset keeps it
  EXPECT_EQ(a.CONTRAST, 0);
  EXPECT_EQ(a.pens.GetPen(2)->power, 50.0);

  // Turning the rotary on moves position 0 to 1, leaves position 2 alone and clears
  // USE_smartcenter. Turning it off touches neither, which is why the flag starts as true in each
  // row.
  struct RotaryRow {
    std::int32_t position;
    bool on;
    std::int32_t positionAfter;
    bool centreAfter;
  } rotary[] = {{0, true, 1, false}, {2, true, 2, false}, {0, false, 0, true}};
  for (const RotaryRow& row : rotary) {
    CDW_KoltEngravePreset p("r", nullptr);
    p.POSITION = row.position;
    p.USE_smartcenter = true;
    p.SetRotary(row.on);
    EXPECT_EQ(p.ROTARY, row.on);
    EXPECT_EQ(p.POSITION, row.positionAfter);
    EXPECT_EQ(p.USE_smartcenter, row.centreAfter);
  }
}

}  // namespace
