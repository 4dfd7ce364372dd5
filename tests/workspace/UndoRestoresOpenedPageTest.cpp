// An undo in the window gives back the page exactly as File > Open made it: a project with a plain
// object in a group (a single stone of an older file) and a shape whose pattern picture lies in a
// temporary folder outside the program's working folders is opened, saved with File > Save As,
// edited through a menu item or a key, undone with Command-Z and saved again: both saves hold the
// same bytes apart from the outline masks each save draws at random (the points they hide are read
// back and compared), and the window takes keys after every file dialog.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <regex>
#include <string>
#include <vector>

#include "designtools/CDW_KoltObjectRhinestone.h"
#include "designtools/TDW_StoneCatalogue.h"
#include "document/CDW_KoltObjectGroup.h"
#include "document/CDW_KoltObjectImage.h"
#include "document/CDW_KoltObjectPattern.h"
#include "document/CDW_KoltObjectShape.h"
#include "document/ObjectServices.h"
#include "document/TDW_KoltLayerAttributes.h"
#include "document/TDW_PatternFill.h"
#include "geometry/CDW_KoltPathList.h"
#include "project/CDW_KoltVrunV4.h"
#include "tests/workspace/WorkspaceFileFixtures.h"
#include "windowing/CarbonEvents.h"
#include "windowing/MacWindows.h"
#include "windowing/Menus.h"
#include "windowing/NavServices.h"

namespace {

using kolt::test::ReadFileBytes;
using kolt::test::opening::OpeningWindowTest;

// A single stone as files of the older versions hold it: read as a rhinestone object, which has no
// element of its own and is written as a plain object.
const char kStoneElement[] =
    "<shape_rhinestone id=\"40\" name=\"stone\"><rhinestone name=\"SS10\" sizemm=\"2.8\" spacingmm=\"1\" "
    "fill=\"true\"/></shape_rhinestone>\n";

// A saved project without the outline masks, which every save draws anew at random.
std::string WithoutMasks(const std::string& saved) {
  static const std::regex masks(" (emx|s|pts)=\"[^\"]*\"");
  return std::regex_replace(saved, masks, "");
}

void CollectPoints(const CDW_KoltObject* object, std::vector<double>& out) {
  if (const CDW_KoltPathList* list = object->GetPathList()) {
    for (const CDW_KoltPath* contour : list->paths) {
      for (const CDW_KoltPathNode* node : contour->nodes) {
        out.push_back(node->localX);
        out.push_back(node->localY);
      }
    }
  }
  for (const CDW_KoltObject* child : object->GetChildren()) CollectPoints(child, out);
}

// The stored points of every object of a saved project, as the project reader gives them back.
std::vector<double> SavedPoints(const std::string& path) {
  TDW_KoltDocument document;
  CDW_KoltVrunV4 reader;
  std::vector<double> points;
  if (!reader.Read(CDW_FilePath(path.c_str()), &document, 0)) return points;
  for (int p = 0; p < document.PageCount(); ++p) CollectPoints(document.PageAt(p)->GetRoot(), points);
  return points;
}

::testing::AssertionResult SamePoints(const std::vector<double>& a, const std::vector<double>& b) {
  if (a.empty() || a.size() != b.size())
    return ::testing::AssertionFailure() << a.size() << " against " << b.size() << " values";
  for (std::size_t i = 0; i < a.size(); ++i)
    if (std::fabs(a[i] - b[i]) > 1e-3 * std::max(1.0, std::fabs(a[i])))
      return ::testing::AssertionFailure() << "value " << i << ": " << a[i] << " != " << b[i];
  return ::testing::AssertionSuccess();
}

class UndoRestoresOpenedPage : public OpeningWindowTest {
 protected:
  void SetUp() override {
    OpeningWindowTest::SetUp();
    savedServices_ = ObjectServices();
    ClearStoneCatalogues();
    RegisterRhinestoneBuilder();
    RegisterPatternFillServices();
    CDW_KoltObjectImage::SetAssetsFolder(CDW_FilePath((assets_.path() + "/").c_str()));
    ASSERT_TRUE(LoadMenuBar("IDR_MENU4_ENGRAVE"));
    MakeWindow(true);
    ShowWindow(window->GetWindow());
    RunCurrentEventLoop(0);
  }
  void TearDown() override {
    TestClearNavAnswers();
    OpeningWindowTest::TearDown();
    CDW_KoltObjectImage::SetAssetsFolder(CDW_FilePath());
    PatternImageRegistry().Clear();
    ClearStoneCatalogues();
    ObjectServices() = savedServices_;
  }

  // The project: a group of a square and a stone, and a pattern-filled square whose picture is in
  // a temporary folder of its own.
  std::string WriteProject() {
    const std::string tile = outside_.File("tile.png");
    EXPECT_TRUE(kolt::test::WriteFileBytes(tile, kolt::test::opening::Png(8, 6, 0.9, 0.2, 0.1)));
    TDW_PatternFill fill;
    EXPECT_TRUE(fill.SetSource(tile.c_str(), nullptr));
    fill.SetTileWidth(0.5);
    fill.SetTileHeight(0.375);
    TDW_KoltDocument source;
    EXPECT_TRUE(source.SetMatSizeThousandths(6000, 6000));
    auto* sheet = new TDW_KoltPage(&source);
    source.AddPage(sheet);
    auto* group = new CDW_KoltObjectGroup;
    group->AddChild(kolt::test::MakeRectShape(96, 96, 192, 144));
    sheet->AddObject(group, 1, nullptr);
    CDW_KoltObjectShape* tiles = kolt::test::MakeRectShape(240, 96, 384, 240);
    tiles->SetFillType(kFillPattern);
    EXPECT_TRUE(tiles->SetPatternFill(&fill));
    sheet->AddObject(tiles, 1, nullptr);
    const std::string written = files.File("written.vrun4");
    CDW_KoltVrunV4 writer;
    EXPECT_TRUE(writer.Write(CDW_FilePath(written.c_str()), &source, kVrunSaveNoPreview));
    std::string text = ReadFileBytes(written);
    const std::size_t members = text.find("<objects>", text.find("<group "));
    EXPECT_NE(members, std::string::npos) << text;
    if (members != std::string::npos) text.insert(members + std::string("<objects>\n").size(), kStoneElement);
    return Write("opened.vrun4", text);
  }

  // File > Save As under the name in the test's folder; the saved bytes.
  std::string SaveAs(const std::string& name) {
    TestQueueNavAnswer([this, name](NavDialogRef d) {
      TestNavSetFileName(d, name);
      TestNavConfirm(d, {files.path()});
    });
    EXPECT_TRUE(TestChooseMenuCommand(FourCC("svas")));
    EXPECT_EQ(TestPendingNavAnswers(), 0) << "the save dialog did not come up";
    return ReadFileBytes(files.File(name));
  }

  // The window takes keys again once it is active again after a dialog.
  void WaitUntilActive() {
    for (int i = 0; i < 400 && !IsWindowActive(window->GetWindow()); ++i) RunCurrentEventLoop(0.025);
    ASSERT_TRUE(IsWindowActive(window->GetWindow())) << "the window did not get the keyboard back";
  }
  // Command-A selects every object of the page.
  void SelectAll() {
    ASSERT_NO_FATAL_FAILURE(WaitUntilActive());
    ASSERT_TRUE(TestSendKey(window->GetWindow(), u'a', 0, cmdKey));
    ASSERT_EQ(page->GetSelection().Count(), TopLevelCount());
  }

  kolt::test::TempDir assets_;
  kolt::test::TempDir outside_;
  TDW_ObjectServices savedServices_;
};

}  // namespace

TEST_F(UndoRestoresOpenedPage, UndoOfAnEditSavesTheBytesOfTheOpenedPage) {
  const std::string project = WriteProject();
  struct Edit {
    const char* name;
    std::function<void()> run;
  };
  const Edit edits[] = {
      {"Object > Group", [] { ASSERT_TRUE(TestChooseMenuCommand(FourCC("mObg"))); }},
      {"a nudge with the right arrow key",
       [this] { ASSERT_TRUE(TestSendKey(window->GetWindow(), 29, 124)); }},
  };
  for (const Edit& edit : edits) {
    SCOPED_TRACE(edit.name);
    TestQueueNavAnswer([project](NavDialogRef d) { TestNavConfirm(d, {project}); });
    ASSERT_TRUE(TestChooseMenuCommand(FourCC("open")));
    ASSERT_EQ(TestPendingNavAnswers(), 0) << "the open dialog did not come up";
    page = window->GetCurrentPage();
    ASSERT_NE(page, nullptr);
    ASSERT_EQ(TopLevelCount(), 2);
    const std::function<int(const CDW_KoltObject*)> stones = [&stones](const CDW_KoltObject* object) {
      int count = object->GetKind() == kKindRhinestone ? 1 : 0;
      for (const CDW_KoltObject* child : object->GetChildren()) count += stones(child);
      return count;
    };
    ASSERT_EQ(stones(page->GetRoot()), 1) << "the stone was not read as a rhinestone object";
    // Saved as the edit will find it, with every object selected.
    ASSERT_NO_FATAL_FAILURE(SelectAll());
    const std::string opened = SaveAs("opened-saved.vrun4");
    ASSERT_FALSE(opened.empty());

    ASSERT_NO_FATAL_FAILURE(WaitUntilActive());
    const int steps = Steps();
    ASSERT_NO_FATAL_FAILURE(edit.run());
    ASSERT_EQ(Steps(), steps + 1) << "the edit made no undo step";
    ASSERT_NE(SaveAs("edited.vrun4"), opened) << "the edit changed nothing that is saved";
    ASSERT_NO_FATAL_FAILURE(WaitUntilActive());
    ASSERT_TRUE(TestSendKey(window->GetWindow(), u'z', 0, cmdKey));
    ASSERT_EQ(Steps(), steps + 1);
    EXPECT_FALSE(document->GetUndoManager()->CanUndo()) << "Command-Z undid nothing";
    EXPECT_EQ(stones(page->GetRoot()), 1) << "the stone came back as another kind";
    const std::string undone = SaveAs("undone.vrun4");
    EXPECT_EQ(WithoutMasks(undone), WithoutMasks(opened));
    EXPECT_TRUE(SamePoints(SavedPoints(files.File("undone.vrun4")), SavedPoints(files.File("opened-saved.vrun4"))));

    // The keys still reach the window after the dialogs.
    page->GetSelection().Clear();
    ASSERT_NO_FATAL_FAILURE(SelectAll());
  }
}
