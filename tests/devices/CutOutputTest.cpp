// Contour cut output: the command stream a contour emits on a recording builder, for a square
// with a hole (inner contour bracketed as blackout), an open path, pierce points and passes.
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "devices/drivers/CDW_KoltCommandBuilderBase.h"
#include "devices/drivers/CDW_KoltCutterModel.h"
#include "geometry/CDW_KoltPathList.h"
#include "geometry/CDW_KoltPath.h"
#include "devices/drivers/ContourCutOutput.h"

namespace {

// Device units are design units times 10; orientation mirrors nothing.
class ScaledCutter : public CDW_KoltCutter {
 public:
  // Tests change settings.tool.passes here; left alone, it gives the "passes 1" seen in the
  // expected logs.
  CDW_KoltCutterSettings settings;
  int GetKind() const override { return 0; }
  CDW_KoltDevice* CreateDevice() override { return nullptr; }
  CDW_KoltCutterSettings* GetSettings() override { return &settings; }
  void MapDesignToDevice(double x, double y, double* outX, double* outY) override {
    *outX = x * 10;
    *outY = y * 10;
  }
  // Runs on coordinates already multiplied by 10, so design 3,3 becomes 30,30 and then 30,-30.
  // Negating a zero gives negative zero, which the stream prints as "-0"; that is why the expected
  // texts hold "0,-0".
  void AdjustDevicePoint(double*, double* y) override { *y = -*y; }
};

// Records every call as text; MarkPassStart succeeds after a cut command only.
class RecordingBuilder : public CDW_KoltCommandBuilderBase {
 public:
  std::vector<std::string> log;
  // Set by LineTo and CurveTo, cleared by MoveTo and read by MarkPassStart, so a mark is refused
  // between a move and the first cut after it.
  bool cutSinceMove = false;

  void Add(const std::string& s) { log.push_back(s); }
  // Default stream formatting prints whole values without a decimal point, so 100.0 gives "100",
  // and it keeps the sign of a negative zero.
  static std::string P(double x, double y) {
    std::ostringstream out;
    out << x << "," << y;
    return out.str();
  }
  void BeginBlackout() override { Add("blackout{"); }
  void EndBlackout() override { Add("}blackout"); }
  void BeginPierce() override { Add("pierce{"); }
  void EndPierce() override { Add("}pierce"); }
  void SetColor(std::int32_t colour) override { Add("colour " + std::to_string(colour)); }
  void SetPassCount(std::int32_t passes) override { Add("passes " + std::to_string(passes)); }
  // A refused mark returns false and leaves no entry, so the log shows only the attempt that
  // succeeded.
  bool MarkPassStart(std::int32_t pass) override {
    if (!cutSinceMove) return false;
    Add("mark " + std::to_string(pass));
    return true;
  }
  void MoveTo(double x, double y) override {
    cutSinceMove = false;
    Add("M " + P(x, y));
  }
  // Both ends are logged, so an expected list also proves that a segment starts where the one
  // before it ended.
  void LineTo(double x0, double y0, double x1, double y1) override {
    cutSinceMove = true;
    Add("L " + P(x0, y0) + " " + P(x1, y1));
  }
  void CurveTo(double x0, double y0, double x1, double y1, double x2, double y2, double x3, double y3) override {
    cutSinceMove = true;
    Add("C " + P(x0, y0) + " " + P(x1, y1) + " " + P(x2, y2) + " " + P(x3, y3));
  }
  void EndPath(bool closed) override { Add(closed ? "end closed" : "end open"); }
};

// Draws the fourth side explicitly before Close, so a square yields four line segments. The path
// comes from new; a test that keeps the pointer to itself deletes it.
CDW_KoltPath* Square(double left, double top, double size) {
  auto* path = new CDW_KoltPath;
  path->MoveTo(left, top);
  path->LineTo(left + size, top);
  path->LineTo(left + size, top + size);
  path->LineTo(left, top + size);
  path->LineTo(left, top);
  path->Close();
  return path;
}

int Count(const std::vector<std::string>& log, const std::string& prefix) {
  int n = 0;
  // rfind with position 0 matches only at the start of the entry, so this is a prefix test and not
  // a search through the text.
  for (const std::string& s : log) n += s.rfind(prefix, 0) == 0 ? 1 : 0;
  return n;
}

TEST(CutOutputTest, SquareWithHoleBracketsTheInnerContour) {
  CDW_KoltPathList list;
  list.AppendPath(Square(0, 0, 10));
  list.AppendPath(Square(3, 3, 4));
  // Needs both squares in the list: the second spans 3 to 7 on both axes and so lies inside the
  // first, which spans 0 to 10.
  list.MarkInnerPaths();
  ASSERT_EQ(list.PathAt(1)->role, CDW_KoltPath::kRoleInner);
  // Only the outer square gets a colour, logged in decimal as 255. The inner one keeps its initial
  // value, logged as 16777215, which is 0xFFFFFF.
  list.PathAt(0)->colour = 0x0000FF;
  ScaledCutter cutter;
  RecordingBuilder builder;
  for (CDW_KoltPath* contour : list.paths) ASSERT_TRUE(EmitCutCommands(*contour, &cutter, builder));
  // The colour comes before the blackout bracket and the pass count inside it. Each mark follows
  // the first side, the earliest place where the recorder accepts one.
  const std::vector<std::string> expected = {
      "colour 255", "passes 1", "M 0,-0", "L 0,-0 100,-0", "mark 1", "L 100,-0 100,-100", "L 100,-100 0,-100",
      "L 0,-100 0,-0", "end closed",
      "colour 16777215", "blackout{", "passes 1", "M 30,-30", "L 30,-30 70,-30", "mark 1", "L 70,-30 70,-70",
      "L 70,-70 30,-70", "L 30,-70 30,-30", "end closed", "}blackout"};
  EXPECT_EQ(builder.log, expected);
}

TEST(CutOutputTest, ClosedContourCutsRoundOnceMoreWithoutASecondMove) {
  CDW_KoltPath* square = Square(0, 0, 10);
  ScaledCutter cutter;
  cutter.settings.tool.passes = 2;
  RecordingBuilder builder;
  ASSERT_TRUE(EmitCutCommands(*square, &cutter, builder));
  // The first lap ends on the start point, so the second goes on from there: one move, 4 sides
  // times 2 passes = 8 lines, and a single end after the last lap.
  EXPECT_EQ(Count(builder.log, "M "), 1);
  EXPECT_EQ(Count(builder.log, "L "), 8);
  EXPECT_EQ(Count(builder.log, "end closed"), 1);
  EXPECT_EQ(builder.log.back(), "end closed");
  EXPECT_EQ(Count(builder.log, "mark 1"), 1);
  EXPECT_EQ(Count(builder.log, "mark 2"), 1);
  delete square;
}

TEST(CutOutputTest, OpenPathRepeatsPerPassAndCurvesStayCurves) {
  CDW_KoltPath path;
  path.MoveTo(0, 0);
  path.LineTo(5, 0);
  path.CurveTo(6, 1, 7, 2, 8, 3);
  ScaledCutter cutter;
  cutter.settings.tool.passes = 2;
  RecordingBuilder builder;
  ASSERT_TRUE(EmitCutCommands(path, &cutter, builder));
  // An open path ends away from its start, so each pass has its own move and its own end, while
  // colour and pass count are sent once. The second move clears cutSinceMove, so "mark 2" also has
  // to wait for a cut.
  const std::vector<std::string> expected = {
      "colour 16777215", "passes 2",
      "M 0,-0", "L 0,-0 50,-0", "mark 1", "C 50,-0 60,-10 70,-20 80,-30", "end open",
      "M 0,-0", "L 0,-0 50,-0", "mark 2", "C 50,-0 60,-10 70,-20 80,-30", "end open"};
  EXPECT_EQ(builder.log, expected);
}

TEST(CutOutputTest, PiercedContourGivesOnePointPerAnchor) {
  CDW_KoltPath path;
  path.MoveTo(0, 0);
  path.LineTo(1, 0);
  path.LineTo(2, 0);
  path.pierce = 1;
  ScaledCutter cutter;
  RecordingBuilder builder;
  ASSERT_TRUE(EmitCutCommands(path, &cutter, builder));
  // Each anchor becomes a move and a line of zero length at the same point, and the stretches
  // between anchors are not cut. The single mark follows the first point, and one end covers all
  // three.
  const std::vector<std::string> expected = {
      "colour 16777215", "pierce{", "passes 1", "M 0,-0", "L 0,-0 0,-0", "mark 0", "M 10,-0", "L 10,-0 10,-0",
      "M 20,-0", "L 20,-0 20,-0", "end open", "}pierce"};
  EXPECT_EQ(builder.log, expected);
}

TEST(CutOutputTest, EdgeCases) {
  CDW_KoltPath empty;
  RecordingBuilder builder;
  ScaledCutter cutter;
  EXPECT_FALSE(EmitCutCommands(empty, nullptr, builder));
  EXPECT_TRUE(EmitCutCommands(empty, &cutter, builder));
  // Covers both calls above: the null cutter is refused and the empty path succeeds, yet neither
  // writes a command. The exact comparison below relies on this, as it uses the same builder.
  EXPECT_TRUE(builder.log.empty());

  // No passes: colour, brackets and the pass count, but no geometry.
  CDW_KoltPath* square = Square(0, 0, 1);
  // Set by hand because this square is in no list; the role alone is enough to bring out the
  // blackout brackets.
  square->role = CDW_KoltPath::kRoleInner;
  cutter.settings.tool.passes = 0;
  ASSERT_TRUE(EmitCutCommands(*square, &cutter, builder));
  EXPECT_EQ(builder.log, (std::vector<std::string>{"colour 16777215", "blackout{", "passes 0", "}blackout"}));
  delete square;
}

}  // namespace
