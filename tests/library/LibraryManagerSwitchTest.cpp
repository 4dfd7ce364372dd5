// The main window's current library manager: each of the five managers (designs, fonts,
// projects, patterns, mat templates) can be made current by its library kind or by itself, a
// kind without a manager or outside the five keeps the current one, and a manager that goes away
// stops being current.
#include <gtest/gtest.h>

#include <memory>

#include "library/catalogues/TDW_KoltCatalogueSet.h"
#include "library/managers/CDW_KoltMyLibraryManager_Canvas.h"
#include "library/managers/CDW_KoltMyLibraryManager_Fonts.h"
#include "library/managers/CDW_KoltMyLibraryManager_MyLibrary.h"
#include "library/managers/CDW_KoltMyLibraryManager_Patterns.h"
#include "library/managers/CDW_KoltMyLibraryManager_Projects.h"
#include "library/managers/TDW_KoltLibraryManagerSet.h"
#include "tests/library/ManagerTestFolders.h"
#include "text/CDW_KoltFontManager.h"

namespace {

class LibraryManagerSwitch : public ::testing::Test {
 protected:
  void SetUp() override {
    designs = std::make_unique<CDW_KoltMyLibraryManager_MyLibrary>(nullptr, &catalogues);
    fonts = std::make_unique<CDW_KoltMyLibraryManager_Fonts>(nullptr, &catalogues, &fontLists);
    projects = std::make_unique<CDW_KoltMyLibraryManager_Projects>(nullptr, &catalogues);
    patterns = std::make_unique<CDW_KoltMyLibraryManager_Patterns>(nullptr, &catalogues);
    mats = std::make_unique<CDW_KoltMyLibraryManager_Canvas>(nullptr, &catalogues);
  }
  CDW_KoltMyLibraryManager* ByKind(int kind) {
    CDW_KoltMyLibraryManager* all[] = {designs.get(), fonts.get(), projects.get(), patterns.get(), mats.get()};
    return kind >= 0 && kind < 5 ? all[kind] : nullptr;
  }
  void AddAll() {
    for (int kind = 0; kind < 5; ++kind) ASSERT_TRUE(set.Add(ByKind(kind)));
  }

  kolt::test::LibraryFolderSet folders;
  TDW_KoltCatalogueSet catalogues;
  CDW_KoltFontManager fontLists;
  std::unique_ptr<CDW_KoltMyLibraryManager_MyLibrary> designs;
  std::unique_ptr<CDW_KoltMyLibraryManager_Fonts> fonts;
  std::unique_ptr<CDW_KoltMyLibraryManager_Projects> projects;
  std::unique_ptr<CDW_KoltMyLibraryManager_Patterns> patterns;
  std::unique_ptr<CDW_KoltMyLibraryManager_Canvas> mats;
  TDW_KoltLibraryManagerSet set;
};

TEST_F(LibraryManagerSwitch, EveryLibraryKindSwitchesToItsManagerAndOthersKeepTheCurrentOne) {
  EXPECT_EQ(set.GetCurrent(), nullptr);
  EXPECT_EQ(set.GetCurrentKind(), -1);
  // Nothing can be made current before the managers are known.
  EXPECT_FALSE(set.SetCurrent(kKoltLibraryPatterns));
  AddAll();
  const struct {
    int kind;
    bool switches;
    int currentAfter;
  } steps[] = {
      {kKoltLibraryDesigns, true, kKoltLibraryDesigns},
      {kKoltLibraryPatterns, true, kKoltLibraryPatterns},
      {-1, false, kKoltLibraryPatterns},
      {kKoltLibraryMats, true, kKoltLibraryMats},
      {5, false, kKoltLibraryMats},
      {kKoltLibraryFonts, true, kKoltLibraryFonts},
      {kKoltLibraryProjects, true, kKoltLibraryProjects},
      {kKoltLibraryMats, true, kKoltLibraryMats},
      {kKoltLibraryDesigns, true, kKoltLibraryDesigns},
  };
  for (const auto& step : steps) {
    SCOPED_TRACE(step.kind);
    EXPECT_EQ(set.SetCurrent(step.kind), step.switches);
    EXPECT_EQ(set.GetCurrentKind(), step.currentAfter);
    EXPECT_EQ(set.GetCurrent(), ByKind(step.currentAfter));
    EXPECT_EQ(set.GetCurrent()->GetLibraryKind(), step.currentAfter);
  }
  // By the manager itself: the pattern and mat managers as well as the others.
  for (int kind = 4; kind >= 0; --kind) {
    EXPECT_TRUE(set.SetCurrent(ByKind(kind)));
    EXPECT_EQ(set.GetCurrentKind(), kind);
    EXPECT_EQ(set.Get(kind), ByKind(kind));
  }
  CDW_KoltMyLibraryManager_Canvas stranger(nullptr, &catalogues);
  EXPECT_FALSE(set.SetCurrent(&stranger));
  EXPECT_FALSE(set.SetCurrent(static_cast<CDW_KoltMyLibraryManager*>(nullptr)));
  EXPECT_EQ(set.GetCurrentKind(), kKoltLibraryDesigns);
}

TEST_F(LibraryManagerSwitch, AManagerThatGoesAwayOrIsReplacedIsNoLongerCurrent) {
  AddAll();
  ASSERT_TRUE(set.SetCurrent(kKoltLibraryPatterns));
  // Removing another manager keeps the current one.
  EXPECT_TRUE(set.Remove(mats.get()));
  EXPECT_EQ(set.GetCurrent(), patterns.get());
  EXPECT_FALSE(set.SetCurrent(kKoltLibraryMats));
  EXPECT_FALSE(set.Remove(mats.get()));
  EXPECT_EQ(set.GetCurrent(), patterns.get());
  // Removing the current one leaves none current.
  EXPECT_TRUE(set.Remove(patterns.get()));
  EXPECT_EQ(set.GetCurrent(), nullptr);
  EXPECT_EQ(set.GetCurrentKind(), -1);
  // A replacement under the current kind is not current by itself.
  ASSERT_TRUE(set.SetCurrent(kKoltLibraryFonts));
  CDW_KoltMyLibraryManager_Fonts otherFonts(nullptr, &catalogues, &fontLists);
  EXPECT_TRUE(set.Add(&otherFonts));
  EXPECT_EQ(set.GetCurrent(), nullptr);
  EXPECT_EQ(set.Get(kKoltLibraryFonts), &otherFonts);
  // Adding the same manager again changes nothing.
  ASSERT_TRUE(set.SetCurrent(kKoltLibraryFonts));
  EXPECT_TRUE(set.Add(&otherFonts));
  EXPECT_EQ(set.GetCurrent(), &otherFonts);
  EXPECT_FALSE(set.Add(nullptr));
  EXPECT_TRUE(set.Remove(&otherFonts));
}

}  // namespace
