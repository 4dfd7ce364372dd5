// The fill-pattern chooser from the main window: a picture chosen under the Images tab and OK put
// on the selection as one undo step; Cancel, or OK with nothing chosen, leaves the selection and
// the history alone; without a selection the chooser does not open.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

#include "base/image/CDW_Image.h"
#include "base/image/CDW_ImagePng.h"
#include "document/CDW_KoltObjectImage.h"
#include "document/CDW_KoltObjectPattern.h"
#include "document/TDW_PatternFill.h"
#include "raster/importers/TDW_MediaImporterRegistry.h"
#include "tests/framework/StartupTestHome.h"
#include "tests/support/TempDir.h"
#include "tests/workspace/WorkspaceWindowSupport.h"
#include "windowing/NavServices.h"

namespace {

class PatternChooserFromTheWindow : public kolt::test::MainWindowPageTest {
 protected:
  void SetUp() override {
    MainWindowPageTest::SetUp();
    RegisterPatternFillServices();
    // The fill's stored copies go to an assets folder of the test's own.
    CDW_KoltObjectImage::SetAssetsFolder(CDW_FilePath((assets.path() + "/").c_str()));
    if (TDW_MediaImporterRegistry* registry = CreateMediaImporterRegistry(nullptr))
      RegisterStillImageImporters(*registry, nullptr);
    CDW_Image image;
    ASSERT_TRUE(image.Create(6, 6, 32, nullptr, false));
    std::memset(image.GetPixels(), 0x90, 6 * 6 * 4);
    std::size_t length = 0;
    std::unique_ptr<unsigned char[]> png(EncodePng(image, length));
    ASSERT_TRUE(png);
    picture = dir.File("tile.png");
    ASSERT_TRUE(kolt::test::WriteFileBytes(picture, std::string(reinterpret_cast<char*>(png.get()), length)));
  }

  // The chooser's script: the Images tab, the picture browsed, then the button.
  void QueueChoice(std::uint32_t button, bool browse = true) {
    TestQueueModalAnswer([this, button, browse](WindowRef w) {
      if (browse) {
        // The second tab sits right of "My Patterns".
        ASSERT_TRUE(TestSendMouseClick(w, 150, 15));
        TestQueueNavAnswer([this](NavDialogRef d) { TestNavConfirm(d, {picture}); });
        ASSERT_TRUE(TestHitControlByID(w, FourCC("bBrs")));
      }
      TestHitControlByID(w, button);
    });
  }
  void TearDown() override {
    MainWindowPageTest::TearDown();
    CDW_KoltObjectImage::SetAssetsFolder(CDW_FilePath());
  }
  const TDW_PatternFill* FillOf(CDW_KoltObject* object) {
    const TDW_ObjectRecord* record = nullptr;
    object->GetPatternFillPtr(record);
    return dynamic_cast<const TDW_PatternFill*>(record);
  }
  std::int32_t FillTypeOf(CDW_KoltObject* object) {
    std::int32_t type = -1;
    object->GetFillType(type);
    return type;
  }

  // The pictures and the fill's stored copies live in a home of the test's own.
  kolt::test::StartupTestHome home;
  kolt::test::TempDir dir;
  kolt::test::TempDir assets;
  std::string picture;
};

TEST_F(PatternChooserFromTheWindow, OkPutsTheChosenPictureOnTheSelectionAsOneStep) {
  SelectSquare();
  CDW_KoltObject* square = page->GetSelection().At(0);
  const int steps = StepCount();
  const std::int32_t fillBefore = FillTypeOf(square);
  QueueChoice(FourCC("ok  "));
  EXPECT_TRUE(window->RunPatternChooser());
  EXPECT_EQ(TestPendingModalAnswers(), 0);
  EXPECT_EQ(StepCount(), steps + 1);
  EXPECT_EQ(LastLabel(), CDW_String(2932).GetText());
  const TDW_PatternFill* fill = FillOf(square);
  ASSERT_NE(fill, nullptr);
  EXPECT_EQ(fill->GetSourceType(), TDW_PatternFill::kSourceFile);
  EXPECT_EQ(fill->GetSourcePath().GetPosixText(), picture);
  EXPECT_EQ(FillTypeOf(square), kFillPattern);

  // The step takes it back.
  ASSERT_TRUE(document->GetUndoManager()->Undo());
  CDW_KoltObject* restored = page->GetSelection().Count() > 0 ? page->GetSelection().At(0) : nullptr;
  ASSERT_NE(restored, nullptr);
  EXPECT_EQ(FillOf(restored), nullptr);
  EXPECT_EQ(FillTypeOf(restored), fillBefore);
}

TEST_F(PatternChooserFromTheWindow, CancelOrNothingChosenLeavesTheSelectionAndTheHistory) {
  SelectSquare();
  CDW_KoltObject* square = page->GetSelection().At(0);
  const int steps = StepCount();
  const std::int32_t fillBefore = FillTypeOf(square);
  struct LeaveCase {
    const char* what;
    std::uint32_t button;
    bool browse;
  };
  for (const LeaveCase& c : {LeaveCase{"cancel after choosing", FourCC("not!"), true},
                             LeaveCase{"OK with nothing chosen", FourCC("ok  "), false}}) {
    SCOPED_TRACE(c.what);
    QueueChoice(c.button, c.browse);
    EXPECT_FALSE(window->RunPatternChooser());
    EXPECT_EQ(TestPendingModalAnswers(), 0);
    EXPECT_EQ(StepCount(), steps);
    EXPECT_EQ(FillOf(square), nullptr);
    EXPECT_EQ(FillTypeOf(square), fillBefore);
  }
}

TEST_F(PatternChooserFromTheWindow, WithoutASelectionTheChooserDoesNotOpen) {
  const int steps = StepCount();
  QueueChoice(FourCC("ok  "), false);
  EXPECT_FALSE(window->RunPatternChooser());
  EXPECT_EQ(TestPendingModalAnswers(), 1);
  EXPECT_EQ(StepCount(), steps);
}

}  // namespace
