// The Raster pane as a user works it: what it shows for a preset (matrix lists by pattern, the
// controls of each halftone kind), the choices and typed brightness it stores in the working
// preset, what it reports and redraws, and presets shown or left alone on disk and in memory.
#include "engrave/ui/CDW_KoltEngraveSettingsPane_Raster.h"
#include "tests/engrave_ui/EngraveModeTabSupport.h"

namespace {

using kolt::test::EngraveFolderSnapshot;

// Works the Raster pane of the open settings dialog and checks its controls, the working preset
// and the number of redraws. Tests start from the working, a factory or a user preset, set its
// halftone fields directly and then act on the pane inside Run, or inside RunCounting where
// redraws matter. A choice is made by changing the control and then sending its command. An edit
// of a factory or user preset must land in the working preset, which becomes current, while the
// preset shown keeps its values.
class EngraveSettingsRaster : public kolt::test::EngraveModeTabBench {
 protected:
  CDW_KoltEngraveSettingsPane_Raster& Raster() { return *dialog->RasterPane(); }
  void ChooseRaster(CDW_ControlDropList& list, int item, const char* command) {
    // A failed ASSERT leaves only this helper, not the test, so the command is not sent for a
    // choice that was never made.
    ASSERT_TRUE(list.SetSelection(item));
    EXPECT_TRUE(Raster().OnCommand(kolt::test::EngraveCode(command), nullptr));
  }
  // Compares by text because an item number means different sizes in the two matrix lists: item 1
  // is 3x3 in one and 6x6 in the other.
  std::string Selected(CDW_ControlDropList& list) {
    CDW_String text;
    list.GetSelection(&text);
    return text.GetText();
  }
  // Which of the ordered and the diffusion controls show.
  struct Shown {
    bool matrix, pattern, enhance, diffusion;
    // Comparing all four members at once lets a test check a whole layout with a single EXPECT_EQ.
    bool operator==(const Shown&) const = default;
  };
  Shown ShownControls() {
    CDW_KoltEngraveSettingsPane_Raster& r = Raster();
    // A label must show and hide together with its list. Checking that here lets the result carry
    // the lists alone.
    EXPECT_EQ(r.MatrixLabel().IsVisible(), r.MatrixList().IsVisible());
    EXPECT_EQ(r.PatternLabel().IsVisible(), r.PatternList().IsVisible());
    EXPECT_EQ(r.DiffusionLabel().IsVisible(), r.DiffusionList().IsVisible());
    return {r.MatrixList().IsVisible(), r.PatternList().IsVisible(), r.EnhanceBox().IsVisible(),
            r.DiffusionList().IsVisible()};
  }
  static constexpr Shown kOrdered{true, true, true, false};
  static constexpr Shown kDiffusion{false, false, false, true};
  // Offered for patterns 0 to 2. The size is the item number plus 2, so item 4 is 6x6.
  static const std::vector<std::string>& SquareSizes() {
    static const std::vector<std::string> items = {"2x2", "3x3", "4x4", "5x5", "6x6", "7x7", "8x8"};
    return items;
  }
  // Offered for pattern 3, with even sizes only. The size is 4 plus twice the item number, so item
  // 3 is 10x10.
  static const std::vector<std::string>& DiagonalSizes() {
    static const std::vector<std::string> items = {"4x4", "6x6", "8x8", "10x10"};
    return items;
  }
};

TEST_F(EngraveSettingsRaster, ShowingAPresetSelectsItsValuesAndLeavesItAsItIs) {
  // When the list lacks the stored size, its first item is shown: pattern 3 with size 5 shows 4x4,
  // and pattern 2 with size 9 shows 2x2.
  struct ShowCase {
    int halftone, pattern, size, contrast, diffusion;
    std::vector<std::string> matrixItems;  // empty: not looked at
    std::string matrixShown;
    Shown shown;
  };
  // A halftone of 2 keeps the controls the case before showed.
  const ShowCase cases[] = {
      {0, 0, 3, 10, 0, SquareSizes(), "3x3", kOrdered},
      {0, 3, 5, -20, 0, DiagonalSizes(), "4x4", kOrdered},
      {0, 3, 10, 50, 0, DiagonalSizes(), "10x10", kOrdered},
      {0, 2, 9, 0, 0, SquareSizes(), "2x2", kOrdered},
      {2, 1, 4, 0, 1, {}, "", kOrdered},
      {1, 1, 6, -50, 2, {}, "", kDiffusion},
      {2, 0, 8, 0, 1, {}, "", kDiffusion},
  };
  StartWithWorkingPreset(0);
  Run([&](WindowRef) {
    ASSERT_EQ(dialog->ModeTabPane(), dialog->RasterPane());
    // The cases share one open dialog and their order counts. The first halftone of 2 comes after
    // an ordered case and expects the ordered controls; the second comes after halftone 1 and
    // expects the diffusion list.
    for (const ShowCase& c : cases) {
      SCOPED_TRACE(testing::Message() << c.halftone << " " << c.pattern << " " << c.size);
      Working()->HALFTONE = c.halftone;
      Working()->DITHER_PT = c.pattern;
      Working()->DITHER_MX = c.size;
      Working()->CONTRAST = c.contrast;
      Working()->ERR_DIFFU_TYPE = c.diffusion;
      // The fields were written behind the pane's back, so it has to be told to read the preset
      // again before its controls are checked.
      Raster().UpdateFromSettings();
      EXPECT_EQ(Raster().ContrastSlider().GetValue(), c.contrast);
      EXPECT_EQ(BoxText(Raster().ContrastBox()), std::to_string(c.contrast));
      EXPECT_EQ(Raster().PatternList().GetSelection(), c.pattern);
      EXPECT_EQ(Raster().DiffusionList().GetSelection(), c.diffusion);
      if (!c.matrixItems.empty()) {
        EXPECT_EQ(Items(Raster().MatrixList()), c.matrixItems);
        EXPECT_EQ(Selected(Raster().MatrixList()), c.matrixShown);
      }
      EXPECT_EQ(ShownControls(), c.shown);
      // Shown, not stored: a size the list lacks stays in the record.
      EXPECT_EQ(Working()->DITHER_MX, c.size);
      EXPECT_EQ(Working()->DITHER_PT, c.pattern);
    }
  });
}

TEST_F(EngraveSettingsRaster, PatternAndMatrixChoicesStoreSizesTheListOffers) {
  struct ChoiceCase {
    int pattern, size;
    const char* command;  // "mPat" or "mMat"
    int item;
    int storedPattern, storedSize;
    std::string shown;
  };
  // A size survives a change of pattern if the new list has it, even at another place: 6 moves
  // from item 4 to item 1. Otherwise the first size of the new list is stored, so 10 becomes 2
  // under pattern 0. For "mMat" the item is looked up in the list of the current pattern, so item
  // 1 means 3 under pattern 0 and 6 under pattern 3.
  const ChoiceCase cases[] = {
      {1, 6, "mPat", 3, 3, 6, "6x6"},    // 6 is in the 45-degree list
      {3, 10, "mPat", 0, 0, 2, "2x2"},   // 10 is not in the square list
      {2, 8, "mPat", 3, 3, 8, "8x8"},
      {3, 8, "mMat", 3, 3, 10, "10x10"},
      {0, 8, "mMat", 1, 0, 3, "3x3"},
      {3, 4, "mMat", 1, 3, 6, "6x6"},
  };
  for (const ChoiceCase& c : cases) {
    SCOPED_TRACE(testing::Message() << c.command << " " << c.item << " from " << c.pattern << "/" << c.size);
    StartWithWorkingPreset(0);
    Working()->HALFTONE = 0;
    Working()->DITHER_PT = c.pattern;
    Working()->DITHER_MX = c.size;
    int redraws = -1;
    std::string shown;
    RunCounting([&](WindowRef) {
      // Counted from here so that redraws made while the dialog opens are left out.
      const int before = Redraws();
      ChooseRaster(c.command == std::string("mPat") ? Raster().PatternList() : Raster().MatrixList(), c.item,
                   c.command);
      redraws = Redraws() - before;
      shown = Selected(Raster().MatrixList());
    });
    EXPECT_EQ(Working()->DITHER_PT, c.storedPattern);
    EXPECT_EQ(Working()->DITHER_MX, c.storedSize);
    EXPECT_EQ(shown, c.shown);
    // A change of pattern may store a new size as well, yet it must cause one redraw and not two.
    EXPECT_EQ(redraws, 1);
    TestDisposeAllWindows();
  }
}

TEST_F(EngraveSettingsRaster, KeepingPattern45WithAnOddSizeFixesTheWorkingPresetNotTheShownOne) {
  CDW_KoltEngravePreset* factory = StartWithPreset(0, 0);
  factory->HALFTONE = 0;
  factory->DITHER_PT = 3;
  factory->DITHER_MX = 5;
  factory->CONTRAST = 12;
  // Set apart from the factory preset's 12, so that finding 12 in the working preset later proves
  // that the shown values were copied.
  Working()->CONTRAST = 0;
  std::string shownBefore, shownAfter;
  int redraws = -1, listSelection = -1;
  RunCounting([&](WindowRef) {
    shownBefore = Selected(Raster().MatrixList());
    ASSERT_EQ(Current(), factory);
    const int before = Redraws();
    // Pattern 3 is already held, so the pattern itself does not change. The size 5 is not in its
    // list, though, and the 4 that the list shows has to be stored.
    ChooseRaster(Raster().PatternList(), 3, "mPat");
    redraws = Redraws() - before;
    shownAfter = Selected(Raster().MatrixList());
    listSelection = General().PresetList().GetSelection();
  });
  EXPECT_EQ(shownBefore, "4x4");
  EXPECT_EQ(shownAfter, "4x4");
  EXPECT_EQ(factory->DITHER_MX, 5) << "the preset shown is never written";
  EXPECT_EQ(Current(), Working()) << "the change is reported";
  EXPECT_EQ(listSelection, Manager()->GetFactoryPresetCount());
  EXPECT_EQ(Working()->DITHER_PT, 3);
  EXPECT_EQ(Working()->DITHER_MX, 4);
  EXPECT_EQ(Working()->CONTRAST, 12) << "the working preset holds what was shown";
  // Unlike a new pattern, this correction is stored and reported without a redraw.
  EXPECT_EQ(redraws, 0);
}

TEST_F(EngraveSettingsRaster, TypedBrightnessIsHeldToTheSliderRange) {
  struct TypedCase {
    std::u16string typed;
    int stored;
    std::string shown;
  };
  // The range runs from -50 to 50, so 80 becomes 50 and -80 becomes -50. An empty box stores the
  // lower end, -50, but stays empty instead of having a number written into it.
  const TypedCase cases[] = {
      {u"80", 50, "50"}, {u"-50", -50, "-50"}, {u"7", 7, "7"}, {u"-80", -50, "-50"}, {u"", -50, ""},
  };
  StartWithWorkingPreset(0);
  Working()->CONTRAST = 0;
  std::vector<int> stored, slider;
  std::vector<std::string> shown;
  Run([&](WindowRef w) {
    for (const TypedCase& c : cases) {
      TypeAndTab(w, Raster().ContrastBox(), c.typed);
      stored.push_back(Working()->CONTRAST);
      slider.push_back(Raster().ContrastSlider().GetValue());
      shown.push_back(BoxText(Raster().ContrastBox()));
    }
  });
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(stored[i], cases[i].stored);
    // The slider is compared with the stored number and not with the text, since the two differ
    // for the empty box.
    EXPECT_EQ(slider[i], cases[i].stored);
    EXPECT_EQ(shown[i], cases[i].shown);
  }
}

TEST_F(EngraveSettingsRaster, TheSliderShowsItsValueInTheBoxAndRedraws) {
  StartWithWorkingPreset(0);
  Working()->CONTRAST = 0;
  std::string box;
  int redraws = -1;
  RunCounting([&](WindowRef) {
    const int before = Redraws();
    Raster().ContrastSlider().SetValue(-23, false);
    // The command has to do three things with the slider's -23: store it, write it into the box
    // and redraw once.
    EXPECT_TRUE(Raster().OnCommand(kolt::test::EngraveCode("slCn"), nullptr));
    redraws = Redraws() - before;
    box = BoxText(Raster().ContrastBox());
  });
  EXPECT_EQ(Working()->CONTRAST, -23);
  EXPECT_EQ(box, "-23");
  EXPECT_EQ(redraws, 1);
}

TEST_F(EngraveSettingsRaster, ChoosingWhatThePresetHoldsStoresReportsAndRedrawsNothing) {
  CDW_KoltEngravePreset* factory = StartWithPreset(0, 0);
  factory->HALFTONE = 0;
  factory->DITHER_PT = 1;
  factory->DITHER_MX = 6;
  factory->ERR_DIFFU_TYPE = 1;
  factory->CONTRAST = 5;
  factory->DITHER_ENHANCE = true;
  Shown shown{};
  int redraws = -1, listSelection = -1;
  RunCounting([&](WindowRef) {
    listSelection = General().PresetList().GetSelection();
    const int before = Redraws();
    // Shown wrongly on purpose: choosing the halftone shows its controls again.
    Raster().DiffusionList().Show(true);
    Raster().DiffusionLabel().Show(true);
    ChooseRaster(Raster().HalftoneList(), 0, "mHlf");
    shown = ShownControls();
    ChooseRaster(Raster().PatternList(), 1, "mPat");
    // Item 4 of the square list is 6x6, the size the preset already holds.
    ChooseRaster(Raster().MatrixList(), 4, "mMat");
    ChooseRaster(Raster().DiffusionList(), 1, "mDif");
    Raster().EnhanceBox().SetChecked(true, false);
    EXPECT_TRUE(Raster().OnCommand(kolt::test::EngraveCode("cEnh"), nullptr));
    Raster().ContrastSlider().SetValue(5, false);
    EXPECT_TRUE(Raster().OnCommand(kolt::test::EngraveCode("slCn"), nullptr));
    redraws = Redraws() - before;
    EXPECT_EQ(General().PresetList().GetSelection(), listSelection);
  });
  EXPECT_EQ(shown, kOrdered);
  EXPECT_EQ(redraws, 0);
  // A reported change would have made the working preset current. The factory preset staying
  // current shows that none of the six commands was taken for an edit.
  EXPECT_EQ(Current(), factory);
  EXPECT_EQ(listSelection, 0);
}

TEST_F(EngraveSettingsRaster, EachChoiceIsStoredAndReportedAndAllButEnhanceRedraw) {
  struct HandlerCase {
    const char* command;
    std::function<void(CDW_KoltEngraveSettingsPane_Raster&)> act;
    std::function<bool(const CDW_KoltEngravePreset&)> stored;
    int redraws;
  };
  const HandlerCase cases[] = {
      {"cEnh", [](auto& r) { r.EnhanceBox().SetChecked(true, false); },
       [](const CDW_KoltEngravePreset& p) { return p.DITHER_ENHANCE; }, 0},
      {"mDif", [](auto& r) { r.DiffusionList().SetSelection(2); },
       [](const CDW_KoltEngravePreset& p) { return p.ERR_DIFFU_TYPE == 2; }, 1},
      {"mHlf", [](auto& r) { r.HalftoneList().SetSelection(1); },
       [](const CDW_KoltEngravePreset& p) { return p.HALFTONE == 1; }, 1},
  };
  for (const HandlerCase& c : cases) {
    SCOPED_TRACE(c.command);
    CDW_KoltEngravePreset* wood = StartWithPreset(WoodIndex(), 0);
    // The three fields start at values that differ from what the cases choose, so each action is a
    // real change.
    wood->HALFTONE = 0;
    wood->DITHER_ENHANCE = false;
    wood->ERR_DIFFU_TYPE = 0;
    int redraws = -1;
    CDW_KoltEngravePreset* after = nullptr;
    RunCounting([&](WindowRef) {
      const int before = Redraws();
      c.act(Raster());
      EXPECT_TRUE(Raster().OnCommand(kolt::test::EngraveCode(c.command), nullptr));
      redraws = Redraws() - before;
      after = Current();
    });
    EXPECT_EQ(after, Working()) << "reported: the working preset is current";
    EXPECT_TRUE(c.stored(*Working()));
    // The same test must hold for the working preset and fail for the user preset. Together the
    // two checks show where the value went.
    EXPECT_FALSE(c.stored(*wood));
    EXPECT_EQ(redraws, c.redraws);
    TestDisposeAllWindows();
  }
  // Error diffusion shows its kernel list in place of the ordered controls.
  Shown shown{};
  StartWithWorkingPreset(0);
  // Set before the dialog opens, so the diffusion list has to appear from showing the preset,
  // without a choice by the user.
  Working()->HALFTONE = 1;
  Run([&](WindowRef) { shown = ShownControls(); });
  EXPECT_EQ(shown, kDiffusion);
}

TEST_F(EngraveSettingsRaster, EditsLeaveFactoryAndUserPresetsAsTheyAre) {
  // Covers the whole presets folder and is taken before the first step, so a file added, removed
  // or rewritten by the edits would show up at the end.
  const auto filesBefore = EngraveFolderSnapshot(presetsRoot);
  CDW_KoltEngravePreset* wood = StartWithPreset(WoodIndex(), 0);
  wood->HALFTONE = 0;
  wood->DITHER_PT = 3;
  wood->DITHER_MX = 7;
  const int woodContrast = wood->CONTRAST;
  Run([&](WindowRef w) {
    // This first edit moves the user from the user preset to the working one; the choices after it
    // change the working preset in place.
    TypeAndTab(w, Raster().ContrastBox(), u"33");
    ChooseRaster(Raster().PatternList(), 3, "mPat");  // kept: the odd size is fixed in the working preset
    ChooseRaster(Raster().HalftoneList(), 1, "mHlf");
    ChooseRaster(Raster().DiffusionList(), 1, "mDif");
    // Back on the user preset: shown again, not changed.
    Choose(General().PresetList(), WoodIndex(), "mPrs");
    // The box was last set to 33, so the slider has to be loaded again from the user preset that
    // was just chosen.
    EXPECT_EQ(Raster().ContrastSlider().GetValue(), woodContrast);
  });
  EXPECT_EQ(wood->CONTRAST, woodContrast);
  EXPECT_EQ(wood->DITHER_MX, 7);
  EXPECT_EQ(wood->HALFTONE, 0);
  // Going back to the user preset does not reset the working preset, which still holds the edits
  // made before.
  EXPECT_EQ(Working()->CONTRAST, 33);
  EXPECT_EQ(Working()->HALFTONE, 1);
  EXPECT_EQ(Working()->ERR_DIFFU_TYPE, 1);
  EXPECT_EQ(EngraveFolderSnapshot(presetsRoot), filesBefore);
}

}  // namespace
