// The Paper pane as a user works it: the rotary field and the flat field it restores, the typed
// diameter giving the circumference, the offset limit, the diameter's arrows per model, the rotary
// controls per model, the field fitted to a new model's work area, the document's mat following
// the field (X along the stored height) and given back by cancel, and factory and user presets
// left as they are in memory and on disk.
#include <functional>
#include <numbers>
#include <vector>

#include "base/image/CDW_Image.h"
#include "tests/engrave_ui/EngravePaneTestSupport.h"

namespace {

using kolt::test::EngraveFolderSnapshot;

// Adds two ways of looking at the mat: as the document stores it, and as a field of given sides
// must leave it. Comparing the two shows whether an edit in the pane reached the document.
class EngraveSettingsPaper : public kolt::test::EngravePaneBench {
 protected:
  // The stored mat, width and height, thousandths of an inch.
  std::pair<std::int32_t, std::int32_t> Mat() {
    std::pair<std::int32_t, std::int32_t> mat;
    document.GetMatSizeRaw(mat.first, mat.second);
    return mat;
  }
  // The sides are swapped on purpose, because the field's X lies along the stored height. A field
  // of 24 by 12 inches gives the pair 12000, 24000.
  static std::pair<std::int32_t, std::int32_t> MatOfField(double fieldX, double fieldY) {
    return {UnitsToThousandths(fieldY), UnitsToThousandths(fieldX)};
  }
};

TEST_F(EngraveSettingsPaper, TheRotaryFieldFollowsTheModelAndTheFlatFieldComesBack) {
  struct RotaryCase {
    int model;
    double rotaryWidth;  // inches
    const char* widthText;
  };
  // The rotary width depends on the model: 440 mm for model 5, and 24 inches for model 0, which is
  // 609.60 mm.
  const RotaryCase cases[] = {{5, 440 / 25.4, "440.00 mm"}, {0, 24.0, "609.60 mm"}};
  document.SetMatUnits(1);
  for (const RotaryCase& c : cases) {
    SCOPED_TRACE(c.model);
    cutter.SetModelIndex(c.model);
    CDW_KoltEngravePreset* factory = Manager()->GetPresetByIndex(0);
    ASSERT_NE(factory, nullptr);
    factory->ROTARY = false;
    // The circumference follows from this diameter: 2 times pi is 6.283 inches, shown as 159.59 mm
    // in the height box.
    factory->RO_DIAM = 2.0;
    // Position 0 is valid for flat work but not with the rotary, so switching the rotary on has to
    // move it to 1.
    factory->POSITION = 0;
    ShowPreset(factory);
    CDW_KoltEngravePreset before("", nullptr);
    // The copy is compared at the end, because the clicks below start on the factory preset and
    // must not change it.
    before.Assign(*factory);
    const auto matBefore = Mat();
    Run([&](WindowRef) {
      dialog->Tabs().ShowPane(kPaperTab, true);
      ClickIn(Paper(), Paper().RotaryBox(), true, "cRot");
      EXPECT_EQ(Current(), Working());
      EXPECT_TRUE(Working()->ROTARY);
      EXPECT_EQ(Working()->POSITION, 1) << "the rotary allows no position 0";
      EXPECT_EQ(Advanced().PositionList().GetCount(), 3) << "the Advanced pane shows the rotary";
      EXPECT_DOUBLE_EQ(Working()->FIELD_X, c.rotaryWidth);
      EXPECT_DOUBLE_EQ(Working()->FIELD_Y, 2.0 * std::numbers::pi);
      EXPECT_EQ(Text(Paper().WidthBox()), c.widthText);
      EXPECT_EQ(Text(Paper().HeightBox()), "159.59 mm");
      // The height is worked out from the diameter while the rotary is on, so it cannot be typed.
      EXPECT_FALSE(Paper().HeightBox().IsEnabled());
      EXPECT_TRUE(Paper().DiameterBox().IsVisible());
      EXPECT_TRUE(Paper().OffsetBox().IsEnabled());
      EXPECT_EQ(Mat(), MatOfField(c.rotaryWidth, 2.0 * std::numbers::pi));
      EXPECT_TRUE(dialog->IsMatChanged());

      ClickIn(Paper(), Paper().RotaryBox(), false, "cRot");
      EXPECT_FALSE(Working()->ROTARY);
      // The comparison is exact, so the flat field has to come back as the very numbers it had,
      // with no rounding from a conversion to millimetres and back.
      EXPECT_EQ(Working()->FIELD_X, 24.0);
      EXPECT_EQ(Working()->FIELD_Y, 12.0);
      EXPECT_EQ(Text(Paper().WidthBox()), "609.60 mm");
      EXPECT_EQ(Text(Paper().HeightBox()), "304.80 mm");
      EXPECT_TRUE(Paper().HeightBox().IsEnabled());
      EXPECT_FALSE(Paper().DiameterBox().IsVisible());
      EXPECT_EQ(Mat(), matBefore);
    });
    EXPECT_TRUE(SameSettings(*factory, before));
    TestDisposeAllWindows();
  }
}

TEST_F(EngraveSettingsPaper, TheDiameterGivesTheCircumferenceAndTheOffsetStopsAt200mm) {
  struct Step {
    const char* name;
    int units;
    bool userShown;
    // A pointer to a method lets a row name its box before the window exists. The box itself is
    // fetched during the run, from the pane open at that time.
    CDW_ControlEditBoxMeasure& (CDW_KoltEngraveSettingsPane_Paper::*box)();
    const char* typed;
    double diameter, fieldY, offset;
  };
  const double pi = std::numbers::pi;
  // 50 mm is stored as 50 / 25.4 inches and gives a circumference of 157.080 mm. An offset of 250
  // mm is cut to 200 while 120 passes as typed. The last row types the diameter the preset already
  // holds, and the height must still become the circumference.
  const Step steps[] = {
      {"50 mm", 1, false, &CDW_KoltEngraveSettingsPane_Paper::DiameterBox, "50", 50 / 25.4, 50 / 25.4 * pi, 0},
      {"250 mm offset", 1, false, &CDW_KoltEngraveSettingsPane_Paper::OffsetBox, "250", 2.0, 12.0, 200 / 25.4},
      {"120 mm offset", 1, false, &CDW_KoltEngraveSettingsPane_Paper::OffsetBox, "120", 2.0, 12.0, 120 / 25.4},
      {"the same diameter", 0, true, &CDW_KoltEngraveSettingsPane_Paper::DiameterBox, "2", 2.0, 2.0 * pi, 0},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.name);
    document.SetMatUnits(s.units);
    // A diameter step changes the mat, so each step begins again from the 24 by 12 inch field.
    document.SetMatSizeThousandths(12000, 24000);
    CDW_KoltEngravePreset* shown = s.userShown ? UserPreset() : Working();
    shown->ROTARY = true;
    shown->RO_DIAM = 2.0;
    shown->RO_OFFS = 0;
    ShowPreset(shown);
    CDW_KoltEngravePreset before("", nullptr);
    before.Assign(*shown);
    std::string heightText, offsetText;
    std::pair<std::int32_t, std::int32_t> mat;
    Run([&](WindowRef w) {
      dialog->Tabs().ShowPane(kPaperTab, true);
      TypeInto(w, (Paper().*s.box)(), s.typed);
      heightText = Text(Paper().HeightBox());
      offsetText = Text(Paper().OffsetBox());
      // Taken while the window is open, since a window closed with Cancel gives the document its
      // earlier mat back.
      mat = Mat();
    });
    EXPECT_EQ(Current(), Working());
    EXPECT_NEAR(Working()->RO_DIAM, s.diameter, 1e-12);
    EXPECT_NEAR(Working()->FIELD_Y, s.fieldY, 1e-12);
    EXPECT_NEAR(Working()->RO_OFFS, s.offset, 1e-12);
    if (s.box == &CDW_KoltEngraveSettingsPane_Paper::DiameterBox) {
      // The mat follows the circumference; the height box shows it.
      EXPECT_EQ(mat, MatOfField(24.0, s.fieldY));
      EXPECT_EQ(heightText, s.units == 1 ? "157.080 mm" : "6.283 in");
    } else {
      // Offsets are stored in inches: 200 mm is about 7.87 and 120 mm about 4.72, so 7 tells the
      // two rows apart.
      EXPECT_EQ(offsetText, s.offset > 7 ? "200.000 mm" : "120.000 mm");
    }
    if (s.userShown) {
      EXPECT_TRUE(SameSettings(*UserPreset(), before)) << "the rule went to the working preset";
    }
    TestDisposeAllWindows();
  }
}

TEST_F(EngraveSettingsPaper, TheDiametersArrowsStopAtTheModelsLimit) {
  document.SetMatUnits(1);
  // Limits are in millimetres while RO_DIAM holds inches, so 140 is expected as 140 / 25.4, about
  // 5.51.
  for (const auto& [model, modelLimit] : std::vector<std::pair<int, double>>{{0, 140}, {1, 180}, {7, 180}}) {
    SCOPED_TRACE(model);
    const double limit = modelLimit;
    cutter.SetModelIndex(model);
    Working()->ROTARY = true;
    ShowPreset(Working());
    Run([&](WindowRef) {
      CDW_ControlEditBoxMeasure& box = Paper().DiameterBox();
      // Starting half a millimetre below the limit, the first step must end on the limit and the
      // second must not move past it.
      box.SetDouble(limit - 0.5, 0, 2, false);
      box.Step(1);
      EXPECT_NEAR(Working()->RO_DIAM, limit / 25.4, 1e-12);
      box.Step(1);
      EXPECT_NEAR(Working()->RO_DIAM, limit / 25.4, 1e-12);
      EXPECT_EQ(Text(box), std::to_string(int(limit)) + ".00 mm");
    });
    TestDisposeAllWindows();
  }
}

TEST_F(EngraveSettingsPaper, ModelsWithoutARotaryShowNoRotaryControls) {
  for (int model : {0, 5, 11, 12, 15, 16}) {
    SCOPED_TRACE(model);
    cutter.SetModelIndex(model);
    ShowPreset(Working());
    std::vector<bool> shown;
    Run([&](WindowRef) {
      dialog->Tabs().ShowPane(kPaperTab, true);
      shown = {Paper().RotaryGroup().IsVisible(), Paper().RotaryBox().IsVisible(), Paper().OffsetBox().IsVisible(),
               Paper().OffsetLabel().IsVisible()};
    });
    // Of the models tried, 0, 5 and 16 have a rotary. The four controls are compared together, so
    // one left visible on its own fails too.
    const bool rotary = model != 11 && model != 12 && model != 15;
    EXPECT_EQ(shown, std::vector<bool>(4, rotary));
    TestDisposeAllWindows();
  }
}

TEST_F(EngraveSettingsPaper, ANewModelFitsTheFieldToItsWorkAreaOnce) {
  ShowPreset(Working());
  double width = 0, height = 0;
  // Starts as true, so the check after the run needs a real answer of false from the second
  // fitting.
  bool changedAgain = true;
  Run([&](WindowRef) {
    EXPECT_FALSE(dialog->IsMatChanged());
    Choose(General().ModelList(), 1, "mMod");
    // Read after the model was chosen, so these are the sides of model 1's work area.
    cutter.GetWorkArea(&width, &height);
    EXPECT_TRUE(dialog->IsMatChanged());
    EXPECT_EQ(Current(), Working());
    EXPECT_EQ(Working()->FIELD_X, width);
    EXPECT_EQ(Working()->FIELD_Y, height);
    EXPECT_EQ(Mat(), MatOfField(width, height));
    // The field now is the work area: nothing more to do.
    changedAgain = Paper().FitFieldToWorkArea();
  });
  EXPECT_EQ(cutter.GetModelIndex(), 1);
  EXPECT_FALSE(changedAgain);
}

TEST_F(EngraveSettingsPaper, CancelGivesTheDocumentItsMatBackAndEngravingKeepsTheNewOne) {
  struct CloseCase {
    const char* button;
    std::int32_t answer;
    bool restored;
  };
  const CloseCase cases[] = {{"not!", kDialogResultCancel, true}, {"bCut", kDialogResultOk, false}};
  for (const CloseCase& c : cases) {
    SCOPED_TRACE(c.button);
    document.SetMatSizeThousandths(12000, 24000);
    // The material differs from the mat, 10 by 20 inches against 12 by 24, so the checks can tell
    // whether cancel gives back both sizes.
    ASSERT_TRUE(document.SetMaterialSize(10000, 20000));
    ShowPreset(Working());
    const std::int32_t answer = Run([&](WindowRef w) {
      dialog->Tabs().ShowPane(kPaperTab, true);
      TypeInto(w, Paper().WidthBox(), "15");
      EXPECT_EQ(Mat(), MatOfField(15, 12));
      // The preview lays out the new mat and builds the engraving on it again.
      const CDW_DrawContext& surface = dialog->Preview().GetEngraveSurface();
      const CDW_Image* dots = dialog->Preview().GetDotImage();
      // The surface has 96 pixels to the inch, so 15 by 12 inches is 1440 by 1152. Comparing the
      // product leaves open which side is the width.
      EXPECT_EQ(surface.GetWidth() * surface.GetHeight(), 15 * 96 * 12 * 96);
      ASSERT_NE(dots, nullptr);
      EXPECT_EQ(dots->GetWidth(), surface.GetWidth());
      EXPECT_EQ(dots->GetHeight(), surface.GetHeight());
      // The button ends the run, and its result is what Run returns as the answer.
      TestHitControlByID(w, kolt::test::EngraveCode(c.button));
    });
    EXPECT_EQ(answer, c.answer);
    std::int32_t materialWidth = 0, materialHeight = 0;
    document.GetMaterialSizeThousandths(materialWidth, materialHeight);
    if (c.restored) {
      EXPECT_EQ(Mat(), std::make_pair(12000, 24000));
      EXPECT_EQ(std::make_pair(materialWidth, materialHeight), std::make_pair(10000, 20000));
    } else {
      EXPECT_EQ(Mat(), MatOfField(15, 12));
    }
    // The edit stays in the working preset either way.
    EXPECT_EQ(Working()->FIELD_X, 15.0);
    TestDisposeAllWindows();
  }
}

TEST_F(EngraveSettingsPaper, EveryEditLandsInTheWorkingPresetAndLeavesTheShownOneAsItIs) {
  using Preset = CDW_KoltEngravePreset;
  // act makes the edit and landed tells whether the working preset, and where it matters the mat
  // or the controls, took it. Both look up the pane when called, so they must run while the window
  // is open.
  struct Edit {
    const char* name;
    std::function<void(WindowRef)> act;
    std::function<bool(const Preset&)> landed;
  };
  // Besides plain values the rows cover two rules: the rotary sets the height to the diameter
  // times pi, and a typed tuning of -30 is cut to -20 in the preset, the box and the slider alike.
  const std::vector<Edit> edits = {
      {"width", [&](WindowRef w) { TypeInto(w, Paper().WidthBox(), "15"); },
       [&](const Preset& p) { return p.FIELD_X == 15.0 && Mat() == MatOfField(15, 12); }},
      {"height", [&](WindowRef w) { TypeInto(w, Paper().HeightBox(), "10"); },
       [&](const Preset& p) { return p.FIELD_Y == 10.0 && Mat() == MatOfField(24, 10); }},
      {"rotary", [&](WindowRef) { ClickIn(Paper(), Paper().RotaryBox(), true, "cRot"); },
       [](const Preset& p) { return p.ROTARY && p.FIELD_Y == p.RO_DIAM * std::numbers::pi; }},
      {"tuning slider", [&](WindowRef) { SlideIn(Paper(), Paper().TuningSlider(), 5, "slTu"); },
       [&](const Preset& p) { return p.FACTOR == 5 && Text(Paper().TuningBox()) == "5"; }},
      {"tuning typed", [&](WindowRef w) { TypeInto(w, Paper().TuningBox(), "-30"); },
       [&](const Preset& p) {
         return p.FACTOR == -20 && Text(Paper().TuningBox()) == "-20" && Paper().TuningSlider().GetValue() == -20;
       }},
  };
  for (int item : {0, UserPresetIndex()}) {
    SCOPED_TRACE(item);
    CDW_KoltEngravePreset* shown = Manager()->GetPresetByIndex(item);
    ShowPreset(shown);
    CDW_KoltEngravePreset before("", nullptr);
    before.Assign(*shown);
    const auto filesBefore = EngraveFolderSnapshot(presetsRoot);
    Run([&](WindowRef w) {
      dialog->Tabs().ShowPane(kPaperTab, true);
      for (const Edit& edit : edits) {
        SCOPED_TRACE(edit.name);
        // The edit before has changed the mat and made the working preset current. Both are put
        // back, so that each edit starts from the shown preset on the 24 by 12 inch field.
        document.SetMatSizeThousandths(12000, 24000);
        ChooseIn(General(), General().PresetList(), item, "mPrs");
        ASSERT_EQ(Current(), shown);
        edit.act(w);
        EXPECT_EQ(Current(), Working());
        EXPECT_EQ(General().PresetList().GetSelection(), Manager()->GetFactoryPresetCount());
        EXPECT_TRUE(edit.landed(*Working()));
      }
    });
    // Checked after the whole series, so one edit that leaked into the shown preset is enough to
    // fail. The snapshot does the same for the files.
    EXPECT_TRUE(SameSettings(*shown, before));
    EXPECT_EQ(EngraveFolderSnapshot(presetsRoot), filesBefore);
    TestDisposeAllWindows();
  }
}

// A preset saved with another field (the factory preset holds the model's work area, the user
// preset the field it was written with) shows the field the job is laid out on, the mat's; an edit
// of one side starts from the other side as shown, and the preset keeps its own field.
TEST_F(EngraveSettingsPaper, APresetOfAnotherFieldShowsTheMatsFieldAndEditsStartFromIt) {
  for (int item : {0, UserPresetIndex()}) {
    SCOPED_TRACE(item);
    CDW_KoltEngravePreset* shown = Manager()->GetPresetByIndex(item);
    // The test needs a preset whose own width differs from the mat's 24 inches; with equal widths
    // the checks below could not tell which of the two is shown.
    ASSERT_NE(shown->FIELD_X, 24.0);
    const double ownX = shown->FIELD_X, ownY = shown->FIELD_Y;
    ShowPreset(Working());
    Run([&](WindowRef w) {
      dialog->Tabs().ShowPane(kPaperTab, true);
      ChooseIn(General(), General().PresetList(), item, "mPrs");
      ASSERT_EQ(Current(), shown);
      EXPECT_EQ(General().PresetList().GetSelection(), item);
      EXPECT_EQ(Text(Paper().WidthBox()), "24.00 in");
      EXPECT_EQ(Text(Paper().HeightBox()), "12.00 in");
      // Just the height is typed. The width of 24 in the working preset must therefore come from
      // the mat as shown and not from the chosen preset's own field.
      TypeInto(w, Paper().HeightBox(), "10");
      EXPECT_EQ(Current(), Working());
      EXPECT_EQ(Working()->FIELD_X, 24.0);
      EXPECT_EQ(Working()->FIELD_Y, 10.0);
      EXPECT_EQ(Mat(), MatOfField(24, 10));
    });
    EXPECT_EQ(shown->FIELD_X, ownX);
    EXPECT_EQ(shown->FIELD_Y, ownY);
    // The edit left the mat at 24 by 10 inches, and the next preset needs the 24 by 12 it expects
    // to see.
    document.SetMatSizeThousandths(12000, 24000);
    TestDisposeAllWindows();
  }
}

}  // namespace
