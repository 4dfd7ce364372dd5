// The engrave settings dialog as a user works it: its tabs by mode, hint pages, the check behind the
// confirming buttons with its alerts, the answer codes, and presets left as they are on disk and in
// memory while every edit lands in the working preset.
#include "cutting/ui/CDW_KoltCutterSaveCutDialog.h"
#include "engrave/ui/CDW_KoltEngraveSettingsPane_Raster.h"
#include "engrave/ui/CDW_KoltEngraveSettingsPane_Stamp.h"
#include "tests/engrave_ui/EngraveSettingsTestSupport.h"

namespace {

using kolt::test::EngraveFolderSnapshot;

// Run opens the dialog, calls the lambda inside its modal loop and returns the answer code; a
// dialog that the lambda leaves open ends as a cancel. The presets outlive the run, so they can be
// checked after it.
class EngraveSettingsDialog : public kolt::test::EngraveSettingsBench {
 protected:
  // Makes the working preset current with the mode.
  void StartInMode(int mode) {
    Working()->MARK_MODE = mode;
    // The dialog opens with the selected preset, so this decides the mode it starts in.
    Manager()->SelectPreset(Working());
  }
  std::string ShownHint() { return dialog->HintView().GetShownFile().GetFileNameText(false); }
};

TEST_F(EngraveSettingsDialog, TheFifthTabFollowsTheMode) {
  struct ModeCase {
    int mode;
    int tabs;
    const char* last;  // the pane behind tab 4
  };
  // Mode 0 has the raster pane and mode 3 the stamp pane behind the fifth tab. Modes 1 and 2 have
  // four tabs, and last stays empty because ModeTabPane matches neither pane.
  const ModeCase cases[] = {{0, 5, "raster"}, {1, 4, ""}, {2, 4, ""}, {3, 5, "stamp"}};
  for (const ModeCase& c : cases) {
    SCOPED_TRACE(c.mode);
    StartInMode(c.mode);
    int tabs = 0;
    std::string last;
    Run([&](WindowRef) {
      tabs = dialog->Tabs().GetPaneCount();
      if (dialog->ModeTabPane() == dialog->RasterPane()) last = "raster";
      if (dialog->ModeTabPane() == dialog->StampPane()) last = "stamp";
      EXPECT_EQ(dialog->Tabs().GetCurrentPane(), 0);
    });
    EXPECT_EQ(tabs, c.tabs);
    EXPECT_EQ(last, c.last);
    TestDisposeAllWindows();
  }
}

TEST_F(EngraveSettingsDialog, ChangingTheModeSwapsTheFifthTabAndReloads) {
  StartInMode(0);
  // Pane counts after the switches to modes 3, 1 and 0: 5, 4, 5. The path covers swapping the
  // fifth tab for another, taking it away and adding it back.
  std::vector<int> counts;
  Run([&](WindowRef) {
    Choose(General().ModeList(), 3, "mTyp");
    counts.push_back(dialog->Tabs().GetPaneCount());
    EXPECT_EQ(dialog->ModeTabPane(), dialog->StampPane());
    Choose(General().ModeList(), 1, "mTyp");
    counts.push_back(dialog->Tabs().GetPaneCount());
    // The invert box is hidden in mode 1 and must return with mode 0.
    EXPECT_FALSE(General().InvertBox().IsVisible());
    Choose(General().ModeList(), 0, "mTyp");
    counts.push_back(dialog->Tabs().GetPaneCount());
    EXPECT_EQ(dialog->ModeTabPane(), dialog->RasterPane());
    EXPECT_TRUE(General().InvertBox().IsVisible());
  });
  EXPECT_EQ(counts, (std::vector<int>{5, 4, 5}));
  EXPECT_EQ(Working()->MARK_MODE, 0);
}

TEST_F(EngraveSettingsDialog, EachTabShowsItsHintPage) {
  for (int mode : {0, 3}) {
    SCOPED_TRACE(mode);
    StartInMode(mode);
    std::vector<std::string> pages;
    Run([&](WindowRef) {
      // Seven pages are gathered: the one shown on opening, tabs 1 to 4, tab 0 again, and the one
      // left after the missing page. That is why the general page ends the expected list twice.
      pages.push_back(ShownHint());
      for (int tab : {1, 2, 3, 4, 0}) {
        dialog->Tabs().ShowPane(tab, true);
        pages.push_back(ShownHint());
      }
      // A page that is not there keeps what the view shows.
      dialog->ShowHintFile("no-such-page");
      pages.push_back(ShownHint());
      EXPECT_NE(dialog->HintView().GetShownText().find("engrave mode"), std::string::npos);
    });
    const std::string fifth = mode == 3 ? "stamp_EN.html" : "raster_EN.html";
    EXPECT_EQ(pages,
              (std::vector<std::string>{"general_EN.html", "pen_EN.html", "advanced_EN.html", "paper_EN.html",
                                        fifth, "general_EN.html", "general_EN.html"}));
    TestDisposeAllWindows();
  }
}

TEST_F(EngraveSettingsDialog, EngraveBuildsOneJobOfTheTickedGroups) {
  // Unticking group 1 leaves red as the only object of the job. The job lists the design's own
  // objects, compared here by pointer.
  jobs.colorGroups.Groups()[1]->checked = false;
  const std::int32_t answer = Run([&](WindowRef w) { EXPECT_TRUE(TestHitControlByID(w, FourCC("bCut"))); });
  EXPECT_EQ(answer, kDialogResultOk);
  ASSERT_EQ(jobs.Count(), 1);
  EXPECT_EQ(jobs.At(0)->objects, std::vector<CDW_KoltObject*>{red});
}

TEST_F(EngraveSettingsDialog, NothingTickedAlerts3093AndStaysOpen) {
  for (auto* group : jobs.colorGroups.Groups()) group->checked = false;
  std::vector<std::string> alert;
  bool stillOpen = false;
  const std::int32_t answer = Run([&](WindowRef w) {
    // The answer is queued before the click, because the alert runs inside it and the click
    // returns only once it is answered.
    AnswerNext(FourCC("ok  "), &alert);
    EXPECT_TRUE(TestHitControlByID(w, FourCC("bCut")));
    stillOpen = dialog->IsInModalLoop();
  });
  EXPECT_TRUE(stillOpen);
  // Only the alert was confirmed with ok; the dialog itself was left open and so ends as a cancel.
  EXPECT_EQ(answer, kDialogResultCancel);
  EXPECT_TRUE(Contains(alert, CDW_String(3093).GetText()));
}

TEST_F(EngraveSettingsDialog, ASmartCentredDesignMustFitTheFieldWithItsBorder) {
  // Field 10.5 x 8 in from a mat 8 wide and 10.5 high; the ticked design is 10 x 5 in.
  document.SetMatSizeThousandths(8000, 10500);
  red->SetBoundsRects({0, 0, 960, 480}, {0, 0, 960, 480});
  jobs.colorGroups.Groups()[1]->checked = false;
  struct FitCase {
    bool smart;
    int position;
    bool border;
    bool fits;
  };
  // A border of 0.5 in on both sides makes 10 in into 11, more than the field's 10.5; without it
  // the 10 in fit. The height, 5 or 6 in of 8, fits either way. The check counts only for smart
  // centring at position 3, so the last two rows pass with the border on.
  const FitCase cases[] = {
      {true, 3, true, false}, {true, 3, false, true}, {true, 2, true, true}, {false, 3, true, true}};
  for (const FitCase& c : cases) {
    SCOPED_TRACE(testing::Message() << c.smart << " " << c.position << " " << c.border);
    Working()->USE_smartcenter = c.smart;
    Working()->POSITION = c.position;
    Working()->BORDER_CHECK = c.border;
    Working()->BORDER_HORIZONTAL_MARGIN = Working()->BORDER_VERTICAL_MARGIN = 0.5;
    Manager()->SelectPreset(Working());
    std::vector<std::string> alert;
    const std::int32_t answer = Run([&](WindowRef w) {
      // Queued only where an alert is expected; with a fitting design, alert stays empty.
      if (!c.fits) AnswerNext(FourCC("ok  "), &alert);
      TestHitControlByID(w, FourCC("bCut"));
    });
    // The mat is turned: its height of 10.5 becomes the field's width. The dialog sets both values
    // from the mat, not the test.
    EXPECT_EQ(Working()->FIELD_X, 10.5);
    EXPECT_EQ(Working()->FIELD_Y, 8.0);
    EXPECT_EQ(answer, c.fits ? kDialogResultOk : kDialogResultCancel);
    EXPECT_EQ(Contains(alert, CDW_String(3095).GetText()), !c.fits);
    TestDisposeAllWindows();
  }
}

TEST_F(EngraveSettingsDialog, TheOtherButtonsEndWithTheirCodes) {
  struct CodeCase {
    const char* button;
    std::int32_t answer;
    bool jobBuilt;
  };
  // Of these, only bOrg and bLzr build a job before they end the dialog; not! answers with the
  // cancel code instead of its own.
  const CodeCase cases[] = {{"bPct", FourCC("bPct"), false},
                            {"bOrg", FourCC("bOrg"), true},
                            {"bLzr", FourCC("bLzr"), true},
                            {"bSet", FourCC("bSet"), false},
                            {"not!", kDialogResultCancel, false}};
  for (const CodeCase& c : cases) {
    SCOPED_TRACE(c.button);
    // The job list outlives the dialog, so it is emptied for the count below.
    jobs.Clear();
    const CDW_FilePath stale("/nonexistent/stale-job");
    // A leftover output file makes the driver's release visible: it must be null after the run.
    driver->SetOutputFile(&stale);
    const std::int32_t answer = Run([&](WindowRef) {
      // This command goes to the General pane, the others straight to the dialog.
      if (std::string(c.button) == "bSet")
        General().OnCommand(FourCC("bSet"), nullptr);
      else
        dialog->OnCommand(kolt::test::EngraveCode(c.button), nullptr);
    });
    EXPECT_EQ(answer, c.answer);
    EXPECT_EQ(jobs.Count() == 1, c.jobBuilt);
    // Each of them ends the run like a cancel: the driver is let go at once.
    EXPECT_EQ(driver->GetOutputFile(), nullptr);
    TestDisposeAllWindows();
  }
  // Commands of no one are not taken.
  dialog = std::make_unique<CDW_KoltEngraveSettingsDialog>(nullptr, &document, &jobs, driver.get());
  EXPECT_FALSE(dialog->OnCommand(FourCC("what"), nullptr));
  // bLod is taken even by a dialog that was built but not run.
  EXPECT_TRUE(dialog->OnCommand(FourCC("bLod"), nullptr));
}

TEST_F(EngraveSettingsDialog, OpeningPutsTheMatsFieldIntoTheWorkingPresetNotTheShownOne) {
  Manager()->SelectPresetByIndex(0);  // the factory preset
  CDW_KoltEngravePreset* factory = Current();
  // The colour mode shows no inverted image: the rule, too, must not write into the shown preset.
  factory->MARK_MODE = 1;
  factory->INVERT = true;
  const double fieldX = factory->FIELD_X, fieldY = factory->FIELD_Y;
  // The factory field must differ from the mat's 24 in, or opening would have no new width to
  // write.
  ASSERT_NE(fieldX, 24.0);
  int selection = -1;
  bool invertShown = true;
  Run([&](WindowRef) {
    selection = General().PresetList().GetSelection();
    invertShown = General().InvertBox().IsVisible();
  });
  EXPECT_EQ(factory->FIELD_X, fieldX);
  EXPECT_EQ(factory->FIELD_Y, fieldY);
  EXPECT_TRUE(factory->INVERT);
  EXPECT_FALSE(invertShown);
  // Reported: the list shows the working preset, which holds the shown values with the changes.
  EXPECT_EQ(Current(), Working());
  EXPECT_EQ(selection, Manager()->GetFactoryPresetCount());
  EXPECT_EQ(Working()->FIELD_X, 24.0);
  EXPECT_EQ(Working()->FIELD_Y, 12.0);
  EXPECT_EQ(Working()->MARK_MODE, 1);
  EXPECT_FALSE(Working()->INVERT);
  // The flag came along with the other factory values, so on its own it does not tell the working
  // preset from a factory one.
  EXPECT_TRUE(Working()->isFactory);
}

TEST_F(EngraveSettingsDialog, ShowingAndEditingLeavesFactoryAndUserPresetsAsTheyAre) {
  const auto filesBefore = EngraveFolderSnapshot(presetsRoot);
  CDW_KoltEngravePreset factoryBefore("", nullptr), userBefore("", nullptr);
  factoryBefore.Assign(*Manager()->GetPresetByIndex(0));
  // The list holds the factory presets, then the working preset, then the user presets, hence the
  // + 1.
  const int user = Manager()->GetFactoryPresetCount() + 1;
  userBefore.Assign(*Manager()->GetPresetByIndex(user));
  Run([&](WindowRef) {
    for (int item : {0, user}) {
      Choose(General().PresetList(), item, "mPrs");
      // Toggles whatever the preset holds, so that the click is a real change. Selecting the item
      // again before the next edit makes the shown preset the starting point once more.
      Click(General().MirrorBox(), !General().MirrorBox().IsChecked(), "cMir");
      Choose(General().PresetList(), item, "mPrs");
      Click(General().ImmediateBox(), true, "cImm");
      Choose(General().PresetList(), item, "mPrs");
      Choose(General().ModeList(), 1, "mTyp");
      Choose(General().PresetList(), item, "mPrs");
      Choose(General().ResolutionList(), 6, "mDpi");
      // Showing a pane must not write to the shown preset or its file either, so all of them are
      // visited.
      for (int tab = 0; tab < dialog->Tabs().GetPaneCount(); ++tab) dialog->Tabs().ShowPane(tab, true);
    }
  });
  // Compares everything but the name: a copy of a takes b's name before IsEqual, and both
  // arguments stay unchanged.
  auto sameSettings = [](const CDW_KoltEngravePreset& a, const CDW_KoltEngravePreset& b) {
    CDW_KoltEngravePreset named("", nullptr);
    named.Assign(a);
    named.name = b.name;
    return named.IsEqual(b);
  };
  EXPECT_TRUE(sameSettings(*Manager()->GetPresetByIndex(0), factoryBefore));
  EXPECT_TRUE(sameSettings(*Manager()->GetPresetByIndex(user), userBefore));
  EXPECT_EQ(EngraveFolderSnapshot(presetsRoot), filesBefore);
  // The edits are in the working preset, which is current after the cancel. An edit made while
  // another preset is shown starts from that preset: the last one is the user preset and its
  // resolution, with none of the earlier edits.
  EXPECT_EQ(Current(), Working());
  EXPECT_EQ(Working()->RESOLUTION, 6);
  EXPECT_EQ(Working()->IMMEDIATE, userBefore.IMMEDIATE);
  EXPECT_EQ(Working()->MIRROR, userBefore.MIRROR);
}

TEST_F(EngraveSettingsDialog, AnEditOfAFactoryPresetSwitchesTheListToTheWorkingPreset) {
  Manager()->SelectPresetByIndex(0);
  // With the mat's field already in both presets, opening has nothing to change, so the list stays
  // on item 0 until the click. Otherwise the working preset would be current before the edit under
  // test.
  Working()->FIELD_X = 24.0;
  Working()->FIELD_Y = 12.0;
  Manager()->GetPresetByIndex(0)->FIELD_X = 24.0;
  Manager()->GetPresetByIndex(0)->FIELD_Y = 12.0;
  int selection = -1;
  bool removeShown = true;
  Run([&](WindowRef) {
    EXPECT_EQ(General().PresetList().GetSelection(), 0);
    Click(General().MirrorBox(), true, "cMir");
    selection = General().PresetList().GetSelection();
    removeShown = General().RemoveButton().IsVisible();
  });
  EXPECT_EQ(selection, Manager()->GetFactoryPresetCount());
  // The button was there to remove a stored preset; with the working preset selected it must be
  // hidden.
  EXPECT_FALSE(removeShown);
  EXPECT_TRUE(Working()->MIRROR);
  EXPECT_FALSE(Manager()->GetPresetByIndex(0)->MIRROR);
}

TEST_F(EngraveSettingsDialog, CancelKeepsTheEditsInTheWorkingPreset) {
  const std::int32_t answer = Run([&](WindowRef w) {
    Click(General().AccAreaBox(), true, "cAct");
    TestHitControlByID(w, FourCC("not!"));
  });
  // Cancel ends the dialog without rolling the edit back: the working preset keeps it and stays
  // current.
  EXPECT_EQ(answer, kDialogResultCancel);
  EXPECT_TRUE(Working()->USE_ACC_AREA);
  EXPECT_EQ(Current(), Working());
}

TEST_F(EngraveSettingsDialog, SaveToFileEndsWithBSavOnlyWhenTheSaveWindowGaveAFile) {
  const std::string out = home.File("jobs");
  mkdir(out.c_str(), 0700);
  // The save window takes its folder from this static value, which is how the test steers the
  // path. It is reset after the second run so that later tests do not inherit the folder.
  CDW_KoltCutterSaveCutDialog::RememberedFolder() = CDW_FilePath(out.c_str());
  bool stayed = false;
  std::int32_t answer = Run([&](WindowRef w) {
    // The first run cancels the save window: the click returns and the engrave dialog is still in
    // its modal loop.
    AnswerNext(FourCC("not!"));
    EXPECT_TRUE(TestHitControlByID(w, FourCC("bSav")));
    stayed = dialog->IsInModalLoop();
  });
  EXPECT_TRUE(stayed);
  EXPECT_EQ(answer, kDialogResultCancel);
  TestDisposeAllWindows();
  answer = Run([&](WindowRef w) {
    // The second run answers the save window through a callback, queued before the click that
    // opens it. The callback finds the name box by signature and dialog ID, types the name and
    // confirms.
    TestQueueModalAnswer([](WindowRef save) {
      ControlRef control = nullptr;
      const ControlID id{FourCC("eNam"), CDW_KoltCutterSaveCutDialog::kDialogId};
      ASSERT_EQ(GetControlByID(save, &id, &control), noErr);
      CDW_ControlEditBox box;
      ASSERT_TRUE(box.Attach(control));
      box.SetText("plaque", false);
      TestHitControlByID(save, FourCC("ok  "));
    });
    EXPECT_TRUE(TestHitControlByID(w, FourCC("bSav")));
  });
  CDW_KoltCutterSaveCutDialog::RememberedFolder() = CDW_FilePath();
  EXPECT_EQ(answer, std::int32_t(FourCC("bSav")));
  // Unlike the buttons that end like a cancel, this one leaves the driver an output file: the
  // folder joined with the typed name.
  ASSERT_NE(driver->GetOutputFile(), nullptr);
  EXPECT_EQ(driver->GetOutputFile()->GetPosixText(), out + "/plaque");
  EXPECT_EQ(jobs.Count(), 1);
}

TEST_F(EngraveSettingsDialog, AJobFromAPresetOfAnotherFieldUsesTheMatsFieldInTheWorkingPreset) {
  const int user = Manager()->GetFactoryPresetCount() + 1;
  CDW_KoltEngravePreset* wood = Manager()->GetPresetByIndex(user);
  const double woodField = wood->FIELD_X;
  // The preset's field must differ from the mat's, since that difference is what forces the switch
  // to the working preset.
  ASSERT_NE(woodField, 24.0);
  bool removeShown = false;
  const std::int32_t answer = Run([&](WindowRef w) {
    Choose(General().PresetList(), user, "mPrs");
    removeShown = General().RemoveButton().IsVisible();  // shown as it is, still removable
    EXPECT_EQ(Current(), wood);
    // Choosing the preset leaves its field alone. The click copies it into the working preset,
    // puts the mat's 24 in there and makes that preset current.
    TestHitControlByID(w, FourCC("bCut"));
  });
  EXPECT_TRUE(removeShown);
  EXPECT_EQ(answer, kDialogResultOk);
  EXPECT_EQ(wood->FIELD_X, woodField);
  EXPECT_EQ(Current(), Working());
  EXPECT_EQ(Working()->FIELD_X, 24.0);
  EXPECT_TRUE(Working()->MIRROR);  // wood's own values came along
  EXPECT_EQ(Working()->RESOLUTION, 4);
}

TEST_F(EngraveSettingsDialog, ACancelledConnectionTestSendsNothing) {
  auto* settings = cutter.GetEngraverSettings();
  settings->currentPortType = kPortSerial;
  settings->ports[kPortSerial].path.Set("/dev/kept");
  std::vector<std::string> prompt;
  Run([&](WindowRef) {
    AnswerNext(FourCC("not!"), &prompt);
    // The command counts as taken even when the prompt is cancelled. The caught prompt text proves
    // that the question came up, and the port path must be unchanged after it.
    EXPECT_TRUE(General().OnCommand(FourCC("bTst"), nullptr));
  });
  EXPECT_FALSE(prompt.empty());
  EXPECT_STREQ(settings->ports[kPortSerial].path.GetText(), "/dev/kept");
}

TEST_F(EngraveSettingsDialog, ZoomButtonsZoomThePreviewWithinItsLimits) {
  std::vector<double> zooms;
  Run([&](WindowRef w) {
    EXPECT_EQ(dialog->GetPreviewObjects().size(), 2u);
    // 0.15 is so close to the lower limit that one step out must stop at 0.1. The next step in
    // starts from that limit and gives 0.2.
    dialog->Preview().SetZoom(0.15);
    EXPECT_TRUE(TestHitControlByID(w, FourCC("bZmo")));
    zooms.push_back(dialog->Preview().GetZoom());
    EXPECT_TRUE(TestHitControlByID(w, FourCC("bZmi")));
    zooms.push_back(dialog->Preview().GetZoom());
    // The button is a toggle: the first click turns picking on and the second turns it off.
    EXPECT_TRUE(TestHitControlByID(w, FourCC("bTgt")));
    EXPECT_EQ(dialog->Preview().GetPickMode(), 1);
    EXPECT_TRUE(TestHitControlByID(w, FourCC("bTgt")));
    EXPECT_EQ(dialog->Preview().GetPickMode(), 0);
  });
  ASSERT_EQ(zooms.size(), 2u);
  EXPECT_NEAR(zooms[0], 0.1, 1e-9);
  EXPECT_NEAR(zooms[1], 0.2, 1e-9);
}

TEST_F(EngraveSettingsDialog, ThePreviewGrowsWithTheWindowButNeverShrinksBelowItsStart) {
  Run([&](WindowRef) {
    int width = 0, height = 0;
    ASSERT_TRUE(dialog->GetWidthHeight(width, height));
    CDW_Control probe;
    ASSERT_TRUE(dialog->BindControl(FourCC("uPrs"), probe));
    // The start size is read before any resize, because both checks below measure against it.
    int startW = 0, startH = 0;
    probe.GetSize(startW, startH);
    dialog->OnSize(width + 40, height + 30);
    int grownW = 0, grownH = 0;
    probe.GetSize(grownW, grownH);
    EXPECT_EQ(grownW, startW + 40);
    EXPECT_EQ(grownH, startH + 30);
    // The window goes from its grown size to 100 below its start. The preview must give up the
    // growth and stop at its start size, not follow the window further down.
    dialog->OnSize(width - 100, height - 100);
    probe.GetSize(grownW, grownH);
    EXPECT_EQ(grownW, startW);
    EXPECT_EQ(grownH, startH);
  });
}

}  // namespace
