// The Advanced pane as a user works it: the position list and its rules with the rotary, the start
// point and border lengths in the document's unit, the typed scaling held to its range, clustering
// and banding shown as the preset holds them, the laser source of the model with two sources, and
// factory and user presets left as they are in memory and on disk while every edit and every rule
// lands in the working preset.
#include <functional>
#include <vector>

#include "tests/engrave_ui/EngravePaneTestSupport.h"

namespace {

using kolt::test::EngraveFolderSnapshot;

// ShowPreset picks the preset, Run opens the dialog and calls the lambda while it is up, and the
// presets are checked afterwards. Current() is the selected preset and Working() the one that
// edits go to, whose list item follows the factory presets.
class EngraveSettingsAdvanced : public kolt::test::EngravePaneBench {};

TEST_F(EngraveSettingsAdvanced, ShowingAPresetPutsTheRulesIntoTheWorkingPresetOnly) {
  const std::vector<std::string> all = {"Field origin", "Design origin", "Laser head position",
                                        "Centred on the laser head"};
  // With the rotary the field origin is not offered, so list item n then stands for POSITION n +
  // 1.
  const std::vector<std::string> rotary(all.begin() + 1, all.end());
  struct RuleCase {
    const char* name;
    bool rotary, centre, start;
    int position;
    // What is shown.
    std::vector<std::string> items;
    std::string selected;
    bool centreVisible, centreEnabled, startEnabled, startChecked, startBoxesEnabled;
    // Whether a rule applied: the working preset becomes current with these values.
    bool ruled;
    // What the current preset must hold after showing; where no rule applied, these equal the
    // values put in.
    int position2;
    bool centre2, start2;
  };
  // In the first row the rotary rules out position 0, so POSITION becomes 1 and both centring and
  // the start point are cleared. In the second the start point is cleared because it needs
  // position 2 or more. The other rows already keep the rules, so the user preset stays current.
  const RuleCase cases[] = {
      {"rotary at position 0", true, true, true, 0, rotary, "Design origin", false, false, false, false, false, true,
       1, false, false},
      {"start point below 2", false, false, true, 1, all, "Design origin", false, true, false, false, false, true, 1,
       false, false},
      {"start point at 2", false, false, true, 2, all, "Laser head position", false, true, true, true, true, false, 2,
       false, true},
      {"centred at 3", false, true, false, 3, all, "Centred on the laser head", true, true, true, false, false, false,
       3, true, false},
      {"rotary at 3", true, false, true, 3, rotary, "Centred on the laser head", false, false, true, true, true, false,
       3, false, true},
  };
  for (const RuleCase& c : cases) {
    SCOPED_TRACE(c.name);
    CDW_KoltEngravePreset* user = UserPreset();
    user->ROTARY = c.rotary;
    user->USE_smartcenter = c.centre;
    user->USE_ORIGINAL = c.start;
    user->POSITION = c.position;
    ShowPreset(user);
    // A copy taken before the dialog opens, so the comparison below shows what showing alone would
    // change.
    CDW_KoltEngravePreset before("", nullptr);
    before.Assign(*user);
    const auto filesBefore = EngraveFolderSnapshot(presetsRoot);
    std::vector<std::string> items;
    std::string selected;
    bool centreVisible = false, centreEnabled = false, startEnabled = false, startChecked = false,
         startBoxesEnabled = false;
    // Controls are read while the dialog is up and kept in locals for the checks after it.
    Run([&](WindowRef) {
      items = Items(Advanced().PositionList());
      selected = Selected(Advanced().PositionList());
      // Visibility and enabling are separate: at position 2 the centring box is hidden yet
      // enabled.
      centreVisible = Advanced().CentreBox().IsVisible();
      centreEnabled = Advanced().CentreBox().IsEnabled();
      startEnabled = Advanced().StartPointBox().IsEnabled();
      startChecked = Advanced().StartPointBox().IsChecked();
      startBoxesEnabled = Advanced().StartXBox().IsEnabled() && Advanced().StartYBox().IsEnabled();
    });
    EXPECT_EQ(items, c.items);
    EXPECT_EQ(selected, c.selected);
    EXPECT_EQ(centreVisible, c.centreVisible);
    EXPECT_EQ(centreEnabled, c.centreEnabled);
    EXPECT_EQ(startEnabled, c.startEnabled);
    EXPECT_EQ(startChecked, c.startChecked);
    EXPECT_EQ(startBoxesEnabled, c.startBoxesEnabled);
    // The shown preset is as it was, in memory and on disk.
    EXPECT_TRUE(SameSettings(*user, before));
    EXPECT_EQ(EngraveFolderSnapshot(presetsRoot), filesBefore);
    // A rule may write only to the working preset, which then becomes current; with nothing to
    // change, the user preset stays selected.
    CDW_KoltEngravePreset* shown = c.ruled ? Working() : user;
    EXPECT_EQ(Current(), shown);
    EXPECT_EQ(shown->POSITION, c.position2);
    EXPECT_EQ(shown->USE_smartcenter, c.centre2);
    EXPECT_EQ(shown->USE_ORIGINAL, c.start2);
    if (c.ruled) {
      EXPECT_EQ(Working()->ROTARY, c.rotary) << "the working preset took the shown values";
    }
    // The next row opens a dialog of its own, so the windows of this one go first.
    TestDisposeAllWindows();
  }
}

TEST_F(EngraveSettingsAdvanced, ChoosingAPositionStoresItAndAppliesItsRules) {
  CDW_KoltEngravePreset* user = UserPreset();
  // Position 2 with the start point on already keeps the rules, so opening leaves the user preset
  // current for the first step.
  user->POSITION = 2;
  user->USE_ORIGINAL = true;
  ShowPreset(user);
  struct Step {
    int item;
    CDW_KoltEngravePreset* current;  // null: the working preset
    int position;
    bool start, startEnabled, centreVisible;
  };
  // The steps run in one dialog and build on each other. Without the rotary, list item and
  // POSITION are the same number. Going from 2 to 3 keeps the start point on; going to 1 clears it
  // and disables its box.
  const Step steps[] = {
      {2, user, 2, true, true, false},     // the same position again stores nothing
      {3, nullptr, 3, true, true, true},   // centring shows at 3
      {1, nullptr, 1, false, false, false},  // below 2 the start point goes
  };
  std::vector<std::string> failures;
  Run([&](WindowRef) {
    for (const Step& s : steps) {
      SCOPED_TRACE(s.item);
      ChooseIn(Advanced(), Advanced().PositionList(), s.item, "mPos");
      EXPECT_EQ(Current(), s.current ? s.current : Working());
      EXPECT_EQ(Current()->POSITION, s.position);
      EXPECT_EQ(Current()->USE_ORIGINAL, s.start);
      EXPECT_EQ(Advanced().StartPointBox().IsChecked(), s.start);
      EXPECT_EQ(Advanced().StartPointBox().IsEnabled(), s.startEnabled);
      EXPECT_EQ(Advanced().StartXBox().IsEnabled(), s.start);
      EXPECT_EQ(Advanced().CentreBox().IsVisible(), s.centreVisible);
    }
  });
  // Both edits went to the working preset, so the user preset still holds what was set above.
  EXPECT_EQ(user->POSITION, 2);
  EXPECT_TRUE(user->USE_ORIGINAL);
}

TEST_F(EngraveSettingsAdvanced, LengthsShowAndReadInTheDocumentsUnit) {
  struct UnitCase {
    int units;
    const char* shownStart;  // POSX 1.5 in
    const char* typedStart;
    double storedStart;  // inches
    const char* typedBorder;
    double storedBorder;
    double startMaximum;  // in the unit: the work width
  };
  double workWidth = 0, workHeight = 0;
  cutter.GetWorkArea(&workWidth, &workHeight);
  // Presets store inches whatever the unit: 1.5 in shows as 38.100 mm or 3.810 cm, and 25.4 typed
  // in mm is stored as 1. A unit typed after the number wins over the document's, so "1 in" on the
  // centimetre row is stored as 1.0, not 1 / 2.54.
  const UnitCase cases[] = {
      {0, "1.500 in", "1", 1.0, "0.25", 0.25, workWidth},
      {1, "38.100 mm", "25.4", 1.0, "10", 10 / 25.4, workWidth * 25.4},
      {2, "3.810 cm", "2.54", 1.0, "1 in", 1.0, workWidth * 2.54},
  };
  for (const UnitCase& c : cases) {
    SCOPED_TRACE(c.units);
    // Set before the dialog opens, so that the pane is filled in this unit.
    document.SetMatUnits(c.units);
    CDW_KoltEngravePreset* user = UserPreset();
    user->POSITION = 2;
    user->USE_ORIGINAL = true;
    user->POSX = 1.5;
    user->BORDER_CHECK = true;
    ShowPreset(user);
    std::string shown;
    double factor = 0;
    Run([&](WindowRef w) {
      dialog->Tabs().ShowPane(kAdvancedTab, true);
      shown = Text(Advanced().StartXBox());
      factor = Advanced().GetUnitFactor();
      // The arrows stop at the work width.
      Advanced().StartXBox().SetDouble(c.startMaximum - 0.5, 0, 3, false);
      Advanced().StartXBox().Step(1);
      // The box stood half a unit below the maximum, and one step up ends at the maximum. The
      // stored value is in inches again; the tolerance is half of the third decimal.
      EXPECT_NEAR(Working()->POSX, workWidth, 0.0005);
      TypeInto(w, Advanced().StartXBox(), c.typedStart);
      TypeInto(w, Advanced().BorderXBox(), c.typedBorder);
      // Leaving a box as the pane filled it stores nothing.
      Advanced().OnFocusChange(nullptr, Advanced().BorderYBox().GetControl());
    });
    EXPECT_EQ(shown, c.shownStart);
    // The factors are units per inch, indexed by the document's unit.
    EXPECT_EQ(factor, std::vector<double>({1.0, 25.4, 2.54})[std::size_t(c.units)]);
    EXPECT_EQ(Current(), Working());
    EXPECT_NEAR(Working()->POSX, c.storedStart, 1e-9);
    EXPECT_NEAR(Working()->BORDER_HORIZONTAL_MARGIN, c.storedBorder, 1e-9);
    // The comparison is exact: leaving the untouched box must not write its rounded text back.
    EXPECT_EQ(Working()->BORDER_VERTICAL_MARGIN, user->BORDER_VERTICAL_MARGIN);
    EXPECT_EQ(user->POSX, 1.5);
    TestDisposeAllWindows();
  }
}

TEST_F(EngraveSettingsAdvanced, ScalingIsHeldToItsRangeInBoxAndSlider) {
  struct ScalingCase {
    const char* typed;
    int stored;
    const char* shown;
  };
  // The range is -50 to 50: 80 becomes 50 and -75 becomes -50, in the preset as well as in the
  // box. The empty row depends on the one before it: there is no number to store, so 12 stays in
  // the preset while the box stays empty.
  const ScalingCase cases[] = {{"80", 50, "50"}, {"-75", -50, "-50"}, {"12", 12, "12"}, {"", 12, ""}};
  ShowPreset(UserPreset());
  Run([&](WindowRef w) {
    dialog->Tabs().ShowPane(kAdvancedTab, true);
    for (const ScalingCase& c : cases) {
      SCOPED_TRACE(c.typed);
      TypeInto(w, Advanced().ScalingXBox(), c.typed);
      EXPECT_EQ(Working()->SCALING_X, c.stored);
      EXPECT_EQ(Text(Advanced().ScalingXBox()), c.shown);
      if (*c.typed) {
        EXPECT_EQ(Advanced().ScalingXSlider().GetValue(), c.stored);
      }
    }
    // The slider shows its value in the box.
    SlideIn(Advanced(), Advanced().ScalingYSlider(), -33, "slSy");
    EXPECT_EQ(Text(Advanced().ScalingYBox()), "-33");
    EXPECT_EQ(Working()->SCALING_Y, -33);
  });
  // The user preset keeps 0, as the typed and slid values went to the working one.
  EXPECT_EQ(UserPreset()->SCALING_X, 0);
  EXPECT_EQ(UserPreset()->SCALING_Y, 0);
}

TEST_F(EngraveSettingsAdvanced, ClusteringAndBandingShowWhatThePresetHolds) {
  CDW_KoltEngravePreset* user = UserPreset();
  user->CLUSTER_CHECK = true;
  user->BANDINGREE = true;
  ShowPreset(user);
  // The start values are the opposite of what is expected, so the test would fail if the lambda
  // did not run.
  bool cluster = false, distance = false, banding = false, bandingShown = true;
  bool clusterAfter = true, distanceAfter = true;
  Run([&](WindowRef) {
    cluster = Advanced().ClusterBox().IsChecked();
    distance = Advanced().ClusterDistanceBox().IsEnabled();
    banding = Advanced().BandingBox().IsChecked();
    bandingShown = Advanced().BandingBox().IsVisible();
    EXPECT_EQ(Current(), user) << "showing changed nothing";
    // Unticking clustering also disables its distance box, and this first edit makes the working
    // preset current.
    ClickIn(Advanced(), Advanced().ClusterBox(), false, "cCls");
    clusterAfter = Advanced().ClusterBox().IsChecked();
    distanceAfter = Advanced().ClusterDistanceBox().IsEnabled();
  });
  EXPECT_TRUE(cluster);
  EXPECT_TRUE(distance);
  EXPECT_TRUE(banding);
  // The banding box is ticked from the preset even though it is hidden.
  EXPECT_FALSE(bandingShown);
  EXPECT_FALSE(clusterAfter);
  EXPECT_FALSE(distanceAfter);
  EXPECT_FALSE(Working()->CLUSTER_CHECK);
  EXPECT_EQ(Current(), Working());
  EXPECT_TRUE(user->CLUSTER_CHECK);
  EXPECT_TRUE(user->BANDINGREE);
}

TEST_F(EngraveSettingsAdvanced, OnlyTheModelWithTwoSourcesShowsTheLaserSourceWhoseChoiceIsAnEdit) {
  for (int model : {0, 1, 2, 5, 12, 16}) {
    SCOPED_TRACE(model);
    cutter.SetModelIndex(model);
    // A factory preset is shown, so choosing a source must move the selection to the working
    // preset.
    CDW_KoltEngravePreset* factory = Manager()->GetPresetByIndex(0);
    ASSERT_NE(factory, nullptr);
    ShowPreset(factory);
    const int sourceBefore = factory->laserSource;
    bool listShown = false, groupShown = false;
    Run([&](WindowRef) {
      listShown = Advanced().LaserSourceList().IsVisible();
      groupShown = Advanced().LaserGroup().IsVisible();
      if (model == CDW_KoltEngraveSettingsPane_Advanced::kTwoSourceModelIndex) {
        EXPECT_EQ(Items(Advanced().LaserSourceList()), (std::vector<std::string>{"CO2", "Fiber", "CO2 and fiber"}));
        ChooseIn(Advanced(), Advanced().LaserSourceList(), 2, "mLas");
        // The working preset sits right after the factory presets, so their count is its index.
        EXPECT_EQ(General().PresetList().GetSelection(), Manager()->GetFactoryPresetCount());
      }
    });
    const bool two = model == CDW_KoltEngraveSettingsPane_Advanced::kTwoSourceModelIndex;
    EXPECT_EQ(listShown, two);
    EXPECT_EQ(groupShown, two);
    EXPECT_EQ(factory->laserSource, sourceBefore);
    if (two) {
      EXPECT_EQ(Current(), Working());
      // The item index is stored as the source: 2 is "CO2 and fiber".
      EXPECT_EQ(Working()->laserSource, 2);
    }
    TestDisposeAllWindows();
  }
}

TEST_F(EngraveSettingsAdvanced, EveryEditLandsInTheWorkingPresetAndLeavesTheShownOneAsItIs) {
  using Preset = CDW_KoltEngravePreset;
  struct Edit {
    const char* name;
    std::function<void(WindowRef)> act;
    // Gets the working preset after the edit. Some of these also test a value that came from the
    // shown preset, such as POSX 0.5, because an edit takes over the whole preset and not just its
    // own field.
    std::function<bool(const Preset&)> landed;
  };
  const std::vector<Edit> edits = {
      {"scaling", [&](WindowRef) { SlideIn(Advanced(), Advanced().ScalingXSlider(), 7, "slSx"); },
       [](const Preset& p) { return p.SCALING_X == 7; }},
      {"start point", [&](WindowRef) { ClickIn(Advanced(), Advanced().StartPointBox(), false, "cStr"); },
       [](const Preset& p) { return !p.USE_ORIGINAL && p.POSX == 0.5; }},
      {"start y", [&](WindowRef w) { TypeInto(w, Advanced().StartYBox(), "2"); },
       [](const Preset& p) { return p.POSY == 2.0 && p.USE_ORIGINAL; }},
      {"position", [&](WindowRef) { ChooseIn(Advanced(), Advanced().PositionList(), 3, "mPos"); },
       [](const Preset& p) { return p.POSITION == 3 && p.USE_ORIGINAL; }},
      {"centre", [&](WindowRef) { ClickIn(Advanced(), Advanced().CentreBox(), true, "cCen"); },
       [](const Preset& p) { return p.USE_smartcenter; }},
      {"direction", [&](WindowRef) { ChooseIn(Advanced(), Advanced().DirectionList(), 1, "mDir"); },
       [](const Preset& p) { return p.BOTTOM_UP == 1; }},
      {"border", [&](WindowRef) { ClickIn(Advanced(), Advanced().BorderBox(), false, "cBor"); },
       [&](const Preset& p) { return !p.BORDER_CHECK && !Advanced().BorderXBox().IsEnabled(); }},
      {"border y", [&](WindowRef w) { TypeInto(w, Advanced().BorderYBox(), "0.75"); },
       [](const Preset& p) { return p.BORDER_VERTICAL_MARGIN == 0.75; }},
      {"vector", [&](WindowRef) { ChooseIn(Advanced(), Advanced().VectorList(), 3, "mVec"); },
       [](const Preset& p) { return p.VECTOR_FUNCTION == 3; }},
      {"cluster", [&](WindowRef) { ClickIn(Advanced(), Advanced().ClusterBox(), true, "cCls"); },
       [](const Preset& p) { return p.CLUSTER_CHECK; }},
      {"low speed", [&](WindowRef) { ClickIn(Advanced(), Advanced().LowSpeedBox(), true, "cEnh"); },
       [](const Preset& p) { return p.LOW_SPEED; }},
      {"banding", [&](WindowRef) { ClickIn(Advanced(), Advanced().BandingBox(), true, "cTru"); },
       [](const Preset& p) { return p.BANDINGREE; }},
  };
  // The whole table runs once on the first factory preset and once on the user preset.
  for (int item : {0, UserPresetIndex()}) {
    SCOPED_TRACE(item);
    CDW_KoltEngravePreset* shown = Manager()->GetPresetByIndex(item);
    // With these values the start and border boxes are enabled, so the edits can type into them.
    shown->POSITION = 2;
    shown->USE_ORIGINAL = true;
    shown->POSX = 0.5;
    shown->BORDER_CHECK = true;
    ShowPreset(shown);
    CDW_KoltEngravePreset before("", nullptr);
    before.Assign(*shown);
    const auto filesBefore = EngraveFolderSnapshot(presetsRoot);
    Run([&](WindowRef w) {
      dialog->Tabs().ShowPane(kAdvancedTab, true);
      for (const Edit& edit : edits) {
        SCOPED_TRACE(edit.name);
        // Selecting the preset again makes each edit start from it and not from the working preset
        // left by the edit before.
        ChooseIn(General(), General().PresetList(), item, "mPrs");
        // A failed ASSERT leaves only the lambda, so the checks after Run still happen.
        ASSERT_EQ(Current(), shown);
        edit.act(w);
        // The working preset is current and holds what the pane shows with the edit.
        EXPECT_EQ(Current(), Working());
        EXPECT_EQ(General().PresetList().GetSelection(), Manager()->GetFactoryPresetCount());
        // Called while the dialog is open, since the border check also reads a control.
        EXPECT_TRUE(edit.landed(*Working()));
        // Accepts 2 or 3: the position edit stores 3, the others keep the 2 of the shown preset.
        EXPECT_EQ(Working()->POSITION == 3 ? 2 : Working()->POSITION, 2);
      }
    });
    EXPECT_TRUE(SameSettings(*shown, before));
    EXPECT_EQ(EngraveFolderSnapshot(presetsRoot), filesBefore);
    TestDisposeAllWindows();
  }
}

}  // namespace
