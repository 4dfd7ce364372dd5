/*
 * Checks where the printer pictures put their parts and the mat, using rectangles in place of
 * artwork so that expected positions can be worked out by hand. A picture subclass answers part
 * requests from a table of sizes; Build then lays the parts out, and the getters are compared with
 * sums of those sizes. The engraver cases also depend on the current cutter, which supplies the
 * work area and must be set before Build. The last test drops the table and goes through real
 * files, an environment variable and a registered importer, which a scope object puts back
 * afterwards.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "printcut/ui/CDW_KoltControlCutPreview_Cutter.h"
#include "tests/printcut_ui/PreviewTestSupport.h"
#include "tests/support/TempDir.h"

namespace {

using kolt::test::CurrentCutterScope;
using kolt::test::InchRect;
using kolt::test::MakerCutter;
using kolt::test::SetMat;

struct Size {
  double width, height;
};

// A picture whose artwork parts are rectangles of the given sizes (inches) at the origin; a name
// without a size is missing.
template <typename Base>
class PartsPicture : public Base {
 public:
  explicit PartsPicture(std::map<std::string, Size> sizes) : sizes_(std::move(sizes)) {}
  // The names in the order they were asked for, failed requests included. Its length tells a fresh
  // load from a mere new layout.
  std::vector<std::string> loaded;

 protected:
  // Stands in for reading a file. The name is recorded before the lookup, so a part that is
  // missing counts as asked for; the null answer is what makes Build refuse the whole picture.
  std::unique_ptr<CDW_KoltObject> LoadPart(const char* fileName) override {
    loaded.push_back(fileName);
    auto found = sizes_.find(fileName);
    if (found == sizes_.end()) return nullptr;
    return InchRect(0, 0, found->second.width, found->second.height);
  }

 private:
  std::map<std::string, Size> sizes_;
};

// The left and right widths differ (2 and 3), as do the top and bottom heights (4 and 10), so an
// expected sum shows which part's size went into it.
std::map<std::string, Size> QelParts() {
  return {{"qel_left.svg", {2, 10}},   {"qel_right.svg", {3, 10}},  {"qel_top.svg", {5, 4}},
          {"qel_bottom.svg", {5, 10}}, {"qel_buttons.svg", {1, 2}}};
}

TEST(MachinePicture, QelBodyIsWholeFeetMadeOddAndPlacedAcrossTheMat) {
  struct Case {
    double matAcross;  // inches across the feed
    double bar;        // expected top bar width
  };
  // The rows fit the smallest 12k + 1, with k at least 1, that is not below the mat: 12.5 still
  // fits in 13, 15 needs 25, 24.5 fits in 25 and 25.5 needs 37. A mat of 1 inch gets 13, not 1.
  const Case cases[] = {{12, 13}, {12.5, 13}, {15, 25}, {1, 13}, {24, 25}, {24.5, 25}, {25.5, 37}};
  TDW_KoltDocument document;
  document.orientation = 1;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.matAcross);
    EXPECT_DOUBLE_EQ(CDW_KoltControlCutPreview_Qel::MachineWidthFor(c.matAcross), c.bar);
    PartsPicture<CDW_KoltControlCutPreview_Qel> picture(QelParts());
    ASSERT_TRUE(picture.Build(&document, c.matAcross, 20));
    EXPECT_DOUBLE_EQ(picture.Top()->GetWidth(), c.bar);
    EXPECT_DOUBLE_EQ(picture.Bottom()->GetWidth(), c.bar);
    // The mat lies flush with the right end of the bar, and the spare width is on the left. For a
    // 12 inch mat the offset is 2 + 13 - 12 = 3, so the mat ends at 15, where the right part
    // begins.
    EXPECT_DOUBLE_EQ(picture.GetMatOffsetX(), 2 + c.bar - c.matAcross);
    EXPECT_DOUBLE_EQ(picture.GetMatOffsetY(), 0);
    EXPECT_DOUBLE_EQ(picture.GetRightPartWidth(), 3);
    EXPECT_DOUBLE_EQ(picture.GetTotalWidth(), 2 + c.bar + 3);
    EXPECT_DOUBLE_EQ(picture.GetSideHeight(), 10);
    // The body sits over the mat's far end: its top at mat height - top height.
    EXPECT_DOUBLE_EQ(picture.Top()->GetY(), 20 - 4);
    EXPECT_DOUBLE_EQ(picture.Right()->GetX(), 2 + c.bar);
    // The buttons: 1.5 inches in from the right end of the bar, centred on it.
    EXPECT_DOUBLE_EQ(picture.Buttons()->GetX(), 2 + c.bar - 1 - 1.5);
    // Compares centres: half the buttons' height is 1 and half the top's is 2. With the top at 16
    // both centres are at 18, so the buttons start at 17.
    EXPECT_DOUBLE_EQ(picture.Buttons()->GetY() + 1, picture.Top()->GetY() + 2);
  }
}

TEST(MachinePicture, QelBodyLyingIsTurnedBesideTheMat) {
  TDW_KoltDocument document;
  document.orientation = 0;
  PartsPicture<CDW_KoltControlCutPreview_Qel> picture(QelParts());
  // Lying: the picture's mat is 12 wide and 20 tall; the body spans the 20 inches.
  ASSERT_TRUE(picture.Build(&document, 20, 12));
  EXPECT_DOUBLE_EQ(picture.GetMatWidth(), 12);
  EXPECT_DOUBLE_EQ(picture.GetMatHeight(), 20);
  // The top part was 25 by 4 before the quarter turn, so its width and height are exchanged here.
  EXPECT_DOUBLE_EQ(picture.Top()->GetWidth(), 4);
  EXPECT_DOUBLE_EQ(picture.Top()->GetHeight(), 25);
  std::vector<CDW_KoltObject*> parts{picture.Left(), picture.Right(), picture.Top(), picture.Bottom(), picture.Buttons()};
  double bounds[4];
  // The union of all parts tests the turned body as one piece, whichever part ends up outermost.
  // Its left edge is at 8, because the body covers the last 4 inches of the 12 inch mat.
  ASSERT_TRUE(CDW_KoltObject::UnionBoundsOf(parts, bounds));
  EXPECT_NEAR(bounds[0], 12 - 4, 1e-9);
  EXPECT_NEAR(bounds[1], 0, 1e-9);
  EXPECT_DOUBLE_EQ(picture.GetMatOffsetX(), 0);
  EXPECT_DOUBLE_EQ(picture.GetMatOffsetY(), 2);
}

// The artwork sizes deliberately do not match the bed: the frame parts have to be stretched to the
// work area, while the buttons keep their own size.
TEST(MachinePicture, EngraverFrameFitsTheWorkAreaAndFollowsIt) {
  MakerCutter cutter(11, 0, 20, 12);
  // The cutter is declared before the scope, so it still exists when the scope's destructor clears
  // the current cutter.
  CurrentCutterScope scope(&cutter);
  TDW_KoltDocument document;
  SetMat(document, 20, 12, 1);
  PartsPicture<CDW_KoltControlCutPreview_QelEngraver> picture(
      {{"qelengraver_left.svg", {2, 5}},
       {"qelengraver_right.svg", {3, 5}},
       {"qelengraver_top.svg", {4, 1.5}},
       {"qelengraver_bottom.svg", {5, 5}},
       {"qelengraver_buttons.svg", {1, 2}}});
  ASSERT_TRUE(picture.Build(&document, 12, 20));
  // A 20 x 12 inch work area gets a 21 x 14 inch bed.
  EXPECT_DOUBLE_EQ(picture.Bottom()->GetWidth(), 21);
  EXPECT_DOUBLE_EQ(picture.Bottom()->GetHeight(), 14);
  // The top spans the bed and both side parts: 21 + 2 + 3 = 26.
  EXPECT_DOUBLE_EQ(picture.Top()->GetWidth(), 21 + 2 + 3);
  EXPECT_DOUBLE_EQ(picture.Left()->GetHeight(), 14);
  EXPECT_DOUBLE_EQ(picture.Right()->GetHeight(), 14);
  EXPECT_DOUBLE_EQ(picture.Bottom()->GetX(), 2);
  EXPECT_DOUBLE_EQ(picture.Bottom()->GetY(), 1.5);
  EXPECT_DOUBLE_EQ(picture.Right()->GetX(), 2 + 21);
  // The buttons sit 4 inches above the bottom of the right part, centred on it.
  EXPECT_DOUBLE_EQ(picture.Buttons()->GetX() + 0.5, picture.Right()->GetX() + 1.5);
  EXPECT_DOUBLE_EQ(picture.Buttons()->GetY() + 2, picture.Right()->GetY() + 14 - 4);
  // Half an inch inside the bed's corner both ways: 2 + 0.5 across, after the left part, and 1.5 +
  // 0.5 down, below the top part.
  EXPECT_DOUBLE_EQ(picture.GetMatOffsetX(), 2.5);
  EXPECT_DOUBLE_EQ(picture.GetMatOffsetY(), 2);

  // Another work area re-fits the frame without loading again.
  MakerCutter bigger(11, 0, 30, 12);
  SetCurrentCutter(&bigger);
  const size_t loads = picture.loaded.size();
  // Takes the work area from the cutter that is current now. The bed goes from 21 to 31, which is
  // 30 + 1 and not a further stretch of the previous size.
  picture.Relayout();
  EXPECT_EQ(picture.loaded.size(), loads);
  EXPECT_DOUBLE_EQ(picture.Bottom()->GetWidth(), 31);
  EXPECT_DOUBLE_EQ(picture.Right()->GetX(), 2 + 31);
}

TEST(MachinePicture, EngraverLyingIsTurnedIntoTheCorner) {
  MakerCutter cutter(11, 0, 20, 12);
  CurrentCutterScope scope(&cutter);
  TDW_KoltDocument document;
  SetMat(document, 12, 20, 0);
  PartsPicture<CDW_KoltControlCutPreview_QelEngraver> picture(
      {{"qelengraver_left.svg", {2, 5}},
       {"qelengraver_right.svg", {3, 5}},
       {"qelengraver_top.svg", {4, 1.5}},
       {"qelengraver_bottom.svg", {5, 5}},
       {"qelengraver_buttons.svg", {1, 2}}});
  ASSERT_TRUE(picture.Build(&document, 20, 12));
  EXPECT_DOUBLE_EQ(picture.Bottom()->GetWidth(), 14);
  EXPECT_DOUBLE_EQ(picture.Bottom()->GetHeight(), 21);
  std::vector<CDW_KoltObject*> parts{picture.Left(), picture.Right(), picture.Top(), picture.Bottom(), picture.Buttons()};
  double bounds[4];
  ASSERT_TRUE(CDW_KoltObject::UnionBoundsOf(parts, bounds));
  EXPECT_NEAR(bounds[0], 0, 1e-9);
  EXPECT_NEAR(bounds[1], 0, 1e-9);
  EXPECT_DOUBLE_EQ(picture.GetMatOffsetX(), 1.5 + 0.5);
  // Once turned, the right part's 3 inches lie above the bed. The mat starts at 3 + 21 - 0.5 - 20
  // = 3.5 and ends at 23.5, half an inch before the bed's end at 24.
  EXPECT_DOUBLE_EQ(picture.GetMatOffsetY(), 3 + 21 - 0.5 - 20);
}

TEST(MachinePicture, VantorOffsetsInBothOrientations) {
  const std::map<std::string, Size> parts{{"vantor_left.svg", {1.5, 8}},
                                          {"vantor_right.svg", {2, 8}},
                                          {"vantor_top.svg", {14, 3}},
                                          {"vantor_bottom.svg", {14, 8}}};
  struct Case {
    std::int32_t orientation;
    double offsetX, offsetY;
  };
  // A 12-inch mat: lying, the offset Y is 14 - 12 + left width.
  for (const Case& c : {Case{0, 3, 2 + 1.5}, Case{1, 1.5 + 1, 3}}) {
    SCOPED_TRACE(c.orientation);
    TDW_KoltDocument document;
    document.orientation = c.orientation;
    PartsPicture<CDW_KoltControlCutPreview_Vantor> picture(parts);
    ASSERT_TRUE(picture.Build(&document, 12, 12));
    EXPECT_DOUBLE_EQ(picture.GetMatOffsetX(), c.offsetX);
    EXPECT_DOUBLE_EQ(picture.GetMatOffsetY(), c.offsetY);
    if (c.orientation == 1) {
      // Nothing is stretched; the top, right and bottom line up after the left part.
      EXPECT_DOUBLE_EQ(picture.Top()->GetX(), 1.5);
      EXPECT_DOUBLE_EQ(picture.Right()->GetX(), 1.5 + 14);
      EXPECT_DOUBLE_EQ(picture.Bottom()->GetX(), 1.5);
      EXPECT_DOUBLE_EQ(picture.Top()->GetWidth(), 14);
    }
  }
}

// Build is all or nothing. Four of the five parts can be loaded, yet afterwards the parts asked
// for are null and the total width is zero, so a caller cannot show half a picture.
TEST(MachinePicture, AMissingPartLeavesNoPicture) {
  TDW_KoltDocument document;
  std::map<std::string, Size> parts = QelParts();
  parts.erase("qel_buttons.svg");
  PartsPicture<CDW_KoltControlCutPreview_Qel> picture(parts);
  EXPECT_FALSE(picture.Build(&document, 12, 12));
  EXPECT_EQ(picture.Left(), nullptr);
  EXPECT_EQ(picture.Top(), nullptr);
  EXPECT_DOUBLE_EQ(picture.GetTotalWidth(), 0);
}

// The importer the tests register: counts its calls and makes a 2 x 3 inch part of any bytes but
// "damaged".
int gImports = 0;
std::uint32_t gImportFlags = 0;
CDW_KoltObject* ImportTestArtwork(const unsigned char* data, std::size_t size, std::uint32_t flags) {
  ++gImports;
  gImportFlags = flags;
  // The text is built from the pointer and the length, since file bytes need not end in a zero.
  if (std::string(reinterpret_cast<const char*>(data), size) == "damaged") return nullptr;
  // Ownership passes to the caller as a raw pointer, as the importer's signature demands.
  return InchRect(0, 0, 2, 3).release();
}

// Points the resource folder at a test folder for its lifetime. The environment and the importer
// are shared by the whole process, so both are put back even when an assertion leaves the test
// early.
class ResourceFolderScope {
 public:
  explicit ResourceFolderScope(const std::string& folder) {
    // The old value is copied before setenv, which may invalidate the pointer getenv returned. The
    // flag tells an unset variable from one set to an empty text.
    if (const char* old = std::getenv("KOLT_RESOURCE_DIR")) old_ = old, hadOld_ = true;
    setenv("KOLT_RESOURCE_DIR", folder.c_str(), 1);
  }
  ~ResourceFolderScope() {
    if (hadOld_)
      setenv("KOLT_RESOURCE_DIR", old_.c_str(), 1);
    else
      unsetenv("KOLT_RESOURCE_DIR");
    SetMachineArtworkImporter(nullptr);
  }

 private:
  std::string old_;
  bool hadOld_ = false;
};

TEST(MachinePicture, ArtworkFilesLoadThroughTheRegisteredImporter) {
  kolt::test::TempDir folder;
  ResourceFolderScope scope(folder.path());
  // A folder without the English bundle is no resources folder: nothing is read, not even from
  // the working folder.
  ASSERT_TRUE(kolt::test::WriteFileBytes(folder.File("qel_left.svg"), "<svg/>"));
  SetMachineArtworkImporter(ImportTestArtwork);
  EXPECT_EQ(CDW_KoltControlCutPreview_Cutter::LoadArtworkFile("qel_left.svg"), nullptr);
  std::filesystem::create_directory(folder.File("English.lproj"));
  struct Case {
    const char* name;
    bool importer;
    const char* contents;  // null: no file
    bool loads;
  };
  // The first four rows each spoil one condition, and the last meets them all: an importer, a file
  // that exists and is not empty, and contents the importer accepts.
  const Case cases[] = {{"no importer", false, "<svg/>", false},
                        {"missing file", true, nullptr, false},
                        {"empty file", true, "", false},
                        {"damaged file", true, "damaged", false},
                        {"good file", true, "<svg/>", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Removes the previous row's file, without which the missing file row would find one. The
    // result is ignored because on some rows there is nothing to remove.
    std::remove(folder.File("qel_left.svg").c_str());
    if (c.contents) {
      ASSERT_TRUE(kolt::test::WriteFileBytes(folder.File("qel_left.svg"), c.contents));
    }
    SetMachineArtworkImporter(c.importer ? ImportTestArtwork : nullptr);
    gImports = 0;
    std::unique_ptr<CDW_KoltObject> part = CDW_KoltControlCutPreview_Cutter::LoadArtworkFile("qel_left.svg");
    // Has to stop the test on a mismatch, since the lines below use the part without checking it
    // for null.
    ASSERT_EQ(part != nullptr, c.loads);
    if (c.loads) {
      EXPECT_DOUBLE_EQ(part->GetWidth(), 2);
      EXPECT_EQ(gImportFlags, 0x20u);
    }
  }
  // A whole picture from files: every part is read, and the layout runs on them.
  for (const char* name : {"vantor_left.svg", "vantor_right.svg", "vantor_top.svg", "vantor_bottom.svg"})
    ASSERT_TRUE(kolt::test::WriteFileBytes(folder.File(name), "<svg/>"));
  SetMachineArtworkImporter(ImportTestArtwork);
  gImports = 0;
  TDW_KoltDocument document;
  CDW_KoltControlCutPreview_Vantor vantor;
  EXPECT_TRUE(vantor.Build(&document, 12, 12));
  // Four part names give four imports, so no part is read twice. The counter was reset above
  // because the last row of the table had already imported once.
  EXPECT_EQ(gImports, 4);
  EXPECT_DOUBLE_EQ(vantor.GetMatOffsetX(), 2 + 1);
}

}  // namespace
