// The pen colour set dialog: what it shows and offers by set and pen, sets and pens created,
// renamed and deleted with their files (hostile names, name clashes, a folder that cannot be
// written, a file that cannot be deleted), and OK giving the pen to the selection in one undo step.
#include <cstdio>
#include <cstring>

#include "tests/engrave_ui/PenColorSetTestSupport.h"

namespace {

using kolt::test::ReadFileBytes;
using kolt::test::WriteFileBytes;

// The tests act from inside the modal loop: Run opens the dialog with a pen or null and calls the
// function with its window. A prompt blocks until it is answered, so answers are queued before the
// menu command that raises it, in the order the prompts appear.
class PenColorSet : public kolt::test::PenColorSetBench {};

TEST_F(PenColorSet, TheMenuOffersEditsByTheSetAndTheDialogPen) {
  // A copy is not an object of the library, so the dialog has to find the set from what the pen
  // holds and not by comparing pointers.
  std::unique_ptr<TDW_Pen> autumnPen = CopyOf(*Set("Autumn")->pens[1]);
  struct MenuCase {
    const char* what;
    TDW_Pen* dialogPen;
    int chooseSet;  // -1 keeps the set shown at first
    bool clickPen;
    int shownSet;
    std::vector<bool> enabled;  // cPsN, cPsD, cPsR, cPnN, cPnD, cPnR
  };
  // Deleting and renaming a pen depend on the pen the dialog was opened with. Clicking a row does
  // not enable them, as the second case shows. In a locked set creating another set is the one
  // edit left, even with a dialog pen and a clicked row.
  const MenuCase cases[] = {
      {"no common pen", nullptr, -1, false, 0, {true, true, true, true, false, false}},
      {"no common pen, a pen clicked", nullptr, -1, true, 0, {true, true, true, true, false, false}},
      {"the pen of the second set", autumnPen.get(), -1, false, 1, {true, true, true, true, true, true}},
      {"a locked set chosen", autumnPen.get(), 2, true, 2, {true, false, false, false, false, false}},
  };
  for (const MenuCase& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<bool> enabled;
    std::vector<std::string> items;
    int shown = -1;
    TDW_PenSet* listed = nullptr;
    Run(c.dialogPen, [&](WindowRef w) {
      // The text can be read for the selected entry, so the loop selects them one after another
      // and ends on the last.
      for (int i = 0; i < dialog->SetList().GetCount(); ++i) {
        CDW_String text;
        dialog->SetList().SetSelection(i);
        dialog->SetList().GetSelection(&text);
        items.push_back(text.GetText());
      }
      // The loop above has moved the selection. Filling the list again brings back the set the
      // dialog chose on opening, which is what shownSet is compared with.
      dialog->FillSetList();
      if (c.chooseSet >= 0) {
        dialog->SetList().SetSelection(c.chooseSet);
        EXPECT_TRUE(dialog->OnCommand(FourCC("mShw"), nullptr));
      }
      if (c.clickPen) ClickRow(w, 0);
      shown = dialog->SetList().GetSelection();
      listed = dialog->PenList().GetShownSet();
      // No command is picked here. The menu is run for the enabled states, which are read right
      // after it in the order of the enabled vector.
      Menu(w, nullptr);
      for (const char* command : {"cPsN", "cPsD", "cPsR", "cPnN", "cPnD", "cPnR"}) enabled.push_back(Enabled(command));
    });
    EXPECT_EQ(items, (std::vector<std::string>{"Standard", "Autumn", "Locked"}));
    EXPECT_EQ(shown, c.shownSet);
    EXPECT_EQ(listed, library->GetSet(c.shownSet));
    EXPECT_EQ(enabled, c.enabled);
    // Windows are disposed of at the end of a turn so that the next case starts without leftovers
    // from this one.
    TestDisposeAllWindows();
  }
}

TEST_F(PenColorSet, ClicksSelectThePenOfTheirRow) {
  std::vector<std::string> picked;
  Run(nullptr, [&](WindowRef w) {
    auto name = [&] {
      TDW_Pen* pen = dialog->PenList().GetSelectedPen();
      picked.push_back(pen ? pen->name.GetText() : "(none)");
    };
    name();
    // Rows count from 0, so rows 1 and 2 of Standard are Green and Blue. The set has three pens,
    // and a click at row 5 keeps Blue instead of clearing the selection.
    ClickRow(w, 1);
    name();
    ClickRow(w, 2);
    name();
    ClickRow(w, 5);  // below the last row
    name();
    // The point lies 12 pixels below the top of the list, inside the first row. If button 2
    // counted as a click, the result would change from Blue to Red.
    TestSendMouseClick(w, TestViewCentre(dialog->PenList().GetControl()).h,
                       TestViewCentre(dialog->PenList().GetControl()).v - dialog->PenList().GetHeight() / 2 + 12, 2);
    name();  // another button does nothing
  });
  EXPECT_EQ(picked, (std::vector<std::string>{"(none)", "Green", "Blue", "Blue", "Blue"}));
}

TEST_F(PenColorSet, TheListDrawsRowsSwatchesAndTheSelection) {
  std::vector<std::uint32_t> pixels;
  Run(nullptr, [&](WindowRef w) {
    ClickRow(w, 1);
    const CDW_DrawContext& offscreen = dialog->PenList().Offscreen();
    bool flipped = false;
    const unsigned char* data = offscreen.GetPixels(flipped);
    const int stride = offscreen.GetStride();
    auto at = [&](int x, int y) {
      // The pixel is copied out byte by byte because the buffer is a plain char array; reading it
      // through an integer pointer would break aliasing rules.
      std::uint32_t value = 0;
      std::memcpy(&value, data + std::size_t(y) * std::size_t(stride) + std::size_t(x) * 4, 4);
      return value & 0x00FFFFFFu;  // cairo's 0xAARRGGBB without alpha
    };
    // A failed assertion here leaves just the lambda. The vector then stays empty and the
    // comparison after Run fails as well, so the failure is not lost.
    ASSERT_NE(data, nullptr);
    // The samples are 24 pixels apart: y of 12, 36 and 60 fall in rows 0, 1 and 2. x = 10 is
    // inside the swatch and x = 200 well to its right, x = 0 is the frame, and y = 100 is below
    // the third row, which ends at 72.
    pixels = {at(10, 12), at(10, 36), at(10, 60), at(200, 12), at(200, 36), at(0, 30), at(200, 100)};
  });
  EXPECT_EQ(pixels, (std::vector<std::uint32_t>{
                        0xFF0000,  // Red's swatch
                        0x00FF00,  // Green's swatch
                        0x0000FF,  // Blue's swatch
                        0xFFFFFF,  // a plain row
                        0xB5D5FF,  // the selected row
                        0xCCCCCC,  // the row frame
                        0xFFFFFF,  // below the last row
                    }));
}

TEST_F(PenColorSet, SetNamesMakeOnePlainFileEachOrAreRefused) {
  // 300 characters exceed the 255 that common file systems allow for a name, so the set could not
  // get a file of its own.
  const std::string longName(300, 'a');
  struct NameCase {
    std::string name;
    int message;       // 0: taken
    std::string file;  // the new file in the pens folder
  };
  // Names that would leave the folder or name a directory are refused like an empty one. A dot
  // inside a name is kept: if ".dark" were cut off as an extension, Autumn.dark and Autumn.light
  // would both claim Autumn.pens. Percent signs, quotes and angle brackets have to come through
  // the file unchanged.
  const NameCase cases[] = {
      {"", CDW_KoltPenColorDialog::kMessageSetNoName, ""},
      {"Standard", CDW_KoltPenColorDialog::kMessageSetNameTaken, ""},
      {"../escape", CDW_KoltPenColorDialog::kMessageSetNoName, ""},
      {"sub/name", CDW_KoltPenColorDialog::kMessageSetNoName, ""},
      {"/abs", CDW_KoltPenColorDialog::kMessageSetNoName, ""},
      {".", CDW_KoltPenColorDialog::kMessageSetNoName, ""},
      {"..", CDW_KoltPenColorDialog::kMessageSetNoName, ""},
      {longName, CDW_KoltPenColorDialog::kMessageSetNoName, ""},
      {"Autumn.dark", 0, "Autumn.dark.pens"},
      {"Autumn.light", 0, "Autumn.light.pens"},
      {"%s%n %d", 0, "%s%n %d.pens"},
      {"<Tom & \"Jerry\">", 0, "<Tom & \"Jerry\">.pens"},
  };
  for (const NameCase& c : cases) {
    SCOPED_TRACE(c.name.substr(0, 40));
    // The accepted sets pile up from case to case, so the state to compare with is taken afresh in
    // each turn.
    const std::vector<std::string> filesBefore = Files();
    const int setsBefore = library->SetCount();
    std::vector<std::string> alert;
    Run(nullptr, [&](WindowRef w) {
      AnswerName(c.name, c.message != 0 ? &alert : nullptr);
      Menu(w, "cPsN");
    });
    if (c.message != 0) {
      EXPECT_TRUE(Contains(alert, CDW_String(c.message).GetText()));
      EXPECT_EQ(library->SetCount(), setsBefore);
      EXPECT_EQ(Files(), filesBefore);
    } else {
      // This has to stop the test on failure, because the next line uses the old count as the
      // index of the set just appended.
      ASSERT_EQ(library->SetCount(), setsBefore + 1);
      TDW_PenSet* made = library->GetSet(setsBefore);
      EXPECT_EQ(made->name.GetText(), c.name);
      EXPECT_EQ(made->file.GetPosixText(), folder + "/" + c.file);
      EXPECT_EQ(ReadBack(folder + "/" + c.file), std::vector<std::string>{c.name});
      std::vector<std::string> filesAfter = filesBefore;
      filesAfter.push_back(c.file);
      // The new file is put in its sorted place, since the folder listing it is compared with is
      // in order.
      std::sort(filesAfter.begin(), filesAfter.end());
      EXPECT_EQ(Files(), filesAfter);
    }
    TestDisposeAllWindows();
  }
  // Both dotted sets load again as themselves.
  TDW_PenLibrary again(4712);
  again.LoadFolder(CDW_FilePath(folder.c_str()));
  std::vector<std::string> names;
  for (TDW_PenSet* set : again.sets) names.push_back(set->name.GetText());
  EXPECT_NE(std::find(names.begin(), names.end(), "Autumn.dark"), names.end());
  EXPECT_NE(std::find(names.begin(), names.end(), "Autumn.light"), names.end());
}

TEST_F(PenColorSet, ANewSetNeverTakesAFileThatIsThere) {
  // A file that no set of the library was read from, and a set whose file has the new name.
  ASSERT_TRUE(WriteFileBytes(folder + "/Winter.pens", "not a set of this library"));
  // Nothing is written at this path; the set merely claims it. Winter.pens is taken on disk and
  // Winter 2.pens by a set in memory, so the new set must pass over both and get Winter 3.pens.
  Set("Autumn")->file = CDW_FilePath((folder + "/Winter 2.pens").c_str());
  Run(nullptr, [&](WindowRef w) {
    AnswerName("Winter");
    Menu(w, "cPsN");
  });
  TDW_PenSet* winter = Set("Winter");
  ASSERT_NE(winter, nullptr);
  EXPECT_EQ(winter->file.GetPosixText(), folder + "/Winter 3.pens");
  EXPECT_EQ(ReadFileBytes(folder + "/Winter.pens"), "not a set of this library");
  EXPECT_EQ(ReadBack(folder + "/Winter 3.pens"), std::vector<std::string>{"Winter"});
}

TEST_F(PenColorSet, AFolderThatCannotBeWrittenIsReported) {
  // The folder's place is taken by a file: nothing can be written there.
  const std::string blocked = temp_.File("blocked");
  // A regular file cannot contain a folder, so creating blocked/Pens fails whatever rights the
  // user running the test has.
  ASSERT_TRUE(WriteFileBytes(blocked, "x"));
  library->SetFolder(CDW_FilePath((blocked + "/Pens").c_str()));
  std::vector<std::string> report;
  Run(nullptr, [&](WindowRef w) {
    // Two prompts follow the command: the one asking for the name, then the alert about the failed
    // save. The answers are queued in that order.
    AnswerName("Spring");
    TestQueueModalAnswer([&](WindowRef a) {
      report = TestWindowTexts(a);
      TestHitControlByID(a, FourCC("ok  "));
    });
    Menu(w, "cPsN");
  });
  EXPECT_TRUE(Contains(report, "Spring"));
  EXPECT_TRUE(Contains(report, "could not be saved"));
  // The set stays in memory without a file, as edits do.
  ASSERT_NE(Set("Spring"), nullptr);
  // The empty path marks a set that has no file. The set itself is kept, so the user does not lose
  // it because of the failed save.
  EXPECT_TRUE(Set("Spring")->file.GetPosixText().empty());
  EXPECT_EQ(ReadFileBytes(blocked), "x");
  TestDisposeAllWindows();

  // A set whose own file lies where nothing can be written: the rename is kept and reported.
  Set("Autumn")->file = CDW_FilePath((blocked + "/b.pens").c_str());
  report.clear();
  int shownAfter = -1;
  Run(nullptr, [&](WindowRef w) {
    dialog->SetList().SetSelection(1);
    dialog->OnCommand(FourCC("mShw"), nullptr);
    AnswerName("Fall");
    TestQueueModalAnswer([&](WindowRef a) {
      report = TestWindowTexts(a);
      TestHitControlByID(a, FourCC("ok  "));
    });
    Menu(w, "cPsR");
    shownAfter = dialog->SetList().GetSelection();
  });
  EXPECT_TRUE(Contains(report, "Fall"));
  EXPECT_TRUE(Contains(report, "could not be saved"));
  // Spring from the first half is still listed, as the same library serves both dialogs.
  EXPECT_EQ(SetNames(), (std::vector<std::string>{"Standard", "Fall", "Locked", "Spring"}));
  EXPECT_EQ(shownAfter, 0);
  EXPECT_EQ(ReadBack(folder + "/b.pens"), (std::vector<std::string>{"Autumn", "Rust", "Amber"}));
}

TEST_F(PenColorSet, RenamingASetKeepsItsFileName) {
  std::vector<std::string> ownName;
  std::string shown;
  Run(nullptr, [&](WindowRef w) {
    // A set's present name counts as taken too, so entering it unchanged brings the alert. The
    // last argument receives the text the prompt opened with, which is the old name.
    AnswerName("Standard", &ownName, &shown);
    Menu(w, "cPsR");
    AnswerName("Summer.bright");
    Menu(w, "cPsR");
  });
  EXPECT_EQ(shown, "Standard");
  EXPECT_TRUE(Contains(ownName, CDW_String(CDW_KoltPenColorDialog::kMessageSetNameTaken).GetText()));
  EXPECT_EQ(SetNames(), (std::vector<std::string>{"Summer.bright", "Autumn", "Locked"}));
  // The new name goes into the file and not into its path, so a.pens stays a.pens and the listing
  // is the same as before.
  EXPECT_EQ(Files(), (std::vector<std::string>{"a.pens", "b.pens", "z.pens"}));
  EXPECT_EQ(ReadBack(folder + "/a.pens"), (std::vector<std::string>{"Summer.bright", "Red", "Green", "Blue"}));
}

TEST_F(PenColorSet, DeletingASetAsksAndTakesItsFile) {
  struct DeleteCase {
    const char* what;
    OSType answer;
    std::vector<std::string> sets;
    std::vector<std::string> files;
  };
  // The order matters: both cases share one library, and the confirmed one removes Standard for
  // good.
  const DeleteCase cases[] = {
      {"refused", FourCC("not!"), {"Standard", "Autumn", "Locked"}, {"a.pens", "b.pens", "z.pens"}},
      {"confirmed", FourCC("ok  "), {"Autumn", "Locked"}, {"b.pens", "z.pens"}},
  };
  for (const DeleteCase& c : cases) {
    SCOPED_TRACE(c.what);
    // The set about to be deleted is made the current one, so the library has to move currentSet
    // to a set that remains. Otherwise the pointer would refer to a set that is gone.
    library->currentSet = Set("Standard");
    std::vector<std::string> question;
    int shownAfter = -1;
    Run(nullptr, [&](WindowRef w) {
      TestQueueModalAnswer([&](WindowRef a) {
        question = TestWindowTexts(a);
        TestHitControlByID(a, c.answer);
      });
      Menu(w, "cPsD");
      shownAfter = dialog->SetList().GetSelection();
    });
    EXPECT_TRUE(Contains(question, "Do you want to delete the pen set \"Standard\""));
    EXPECT_EQ(SetNames(), c.sets);
    EXPECT_EQ(Files(), c.files);
    EXPECT_EQ(shownAfter, 0);
    EXPECT_EQ(library->currentSet, library->GetSet(0));
    TestDisposeAllWindows();
  }
}

TEST_F(PenColorSet, ASetWhoseFileStaysStays) {
  // The set's file cannot be deleted (a folder with something in it stands at its path).
  const std::string stuck = folder + "/stuck.pens";
  mkdir(stuck.c_str(), 0700);
  // A directory with something in it can be removed neither as a file nor as an empty folder, so
  // the deletion fails.
  ASSERT_TRUE(WriteFileBytes(stuck + "/inside", "x"));
  Set("Autumn")->file = CDW_FilePath(stuck.c_str());
  std::vector<std::string> report;
  int shownAfter = -1;
  Run(nullptr, [&](WindowRef w) {
    dialog->SetList().SetSelection(1);
    dialog->OnCommand(FourCC("mShw"), nullptr);
    // The first answer confirms the question and the second one reads and closes the alert that
    // the failure raises.
    TestQueueModalHit(FourCC("ok  "));
    TestQueueModalAnswer([&](WindowRef a) {
      report = TestWindowTexts(a);
      TestHitControlByID(a, FourCC("ok  "));
    });
    Menu(w, "cPsD");
    shownAfter = dialog->SetList().GetSelection();
  });
  // The set is still there, so the list stays on it at index 1, unlike after a successful
  // deletion, which shows the first set.
  EXPECT_EQ(shownAfter, 1);
  EXPECT_TRUE(Contains(report, "Autumn"));
  EXPECT_TRUE(Contains(report, "could not be deleted"));
  EXPECT_EQ(SetNames(), (std::vector<std::string>{"Standard", "Autumn", "Locked"}));
  EXPECT_EQ(ReadFileBytes(stuck + "/inside"), "x");
}

TEST_F(PenColorSet, ANewPenAsksForAColourThenAName) {
  struct PenCase {
    const char* what;
    bool colourChosen;
    std::string name;
    int message;
    std::vector<std::string> pens;
  };
  // The colour comes before the name, so cancelling it ends the command. Names are compared
  // without regard to case, which is why RED clashes with Red, and the percent sign in the last
  // name must be taken literally.
  const PenCase cases[] = {
      {"colour cancelled", false, "Teal", 0, {"Red", "Green", "Blue"}},
      {"empty name", true, "", CDW_KoltPenColorDialog::kMessagePenNoName, {"Red", "Green", "Blue"}},
      {"name taken in other letters", true, "RED", CDW_KoltPenColorDialog::kMessagePenNameTaken,
       {"Red", "Green", "Blue"}},
      {"added", true, "Teal %s", 0, {"Red", "Green", "Blue", "Teal %s"}},
  };
  for (const PenCase& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<std::string> alert;
    int promptsLeft = -1;
    // A marker that is not null and is not followed as a pointer. It lets the later check tell a
    // null that was really read from a variable that was never set.
    TDW_Pen* selected = reinterpret_cast<TDW_Pen*>(1);
    Run(nullptr, [&](WindowRef w) {
      // The picker uses 16 bits per channel. Multiplying by 257 repeats the byte, so 12 becomes
      // 0x0C0C and comes back as exactly 12.
      TestQueueColorPickerAnswer(c.colourChosen, RGBColor{UInt16(12 * 257), UInt16(34 * 257), UInt16(56 * 257)});
      AnswerName(c.name, c.message != 0 ? &alert : nullptr);
      Menu(w, "cPnN");
      // Counted before the queue is cleared: a name answer that is left over proves that the
      // prompt did not open. Clearing keeps it from answering some later window.
      promptsLeft = TestPendingModalAnswers();
      TestClearModalAnswers();
      selected = dialog->PenList().GetSelectedPen();
    });
    EXPECT_EQ(promptsLeft, c.colourChosen ? 0 : 1);  // no name prompt after a cancelled colour
    if (c.message) {
      EXPECT_TRUE(Contains(alert, CDW_String(c.message).GetText()));
    }
    EXPECT_EQ(PenNames(*Set("Standard")), c.pens);
    std::vector<std::string> file = {"Standard"};
    file.insert(file.end(), c.pens.begin(), c.pens.end());
    EXPECT_EQ(ReadBack(folder + "/a.pens"), file);
    EXPECT_EQ(selected, nullptr);
    if (c.pens.size() == 4) {
      // Red is the lowest byte: 12 is 0x0C, 34 is 0x22 and 56 is 0x38, below a top byte of 0xFF.
      // The file holds the same channels as decimal numbers.
      EXPECT_EQ(Set("Standard")->pens[3]->color, 0xFF38220Cu);
      EXPECT_NE(ReadFileBytes(folder + "/a.pens").find("r=\"12\" g=\"34\" b=\"56\""), std::string::npos);
    }
    TestDisposeAllWindows();
  }
}

TEST_F(PenColorSet, ThePenOfTheObjectsIsRenamedAndDeletedInItsSet) {
  // The second pen of Standard is Green. The dialog gets a copy, so a rename must reach both this
  // pen and the one in the library.
  std::unique_ptr<TDW_Pen> objectsPen = CopyOf(*Set("Standard")->pens[1]);
  std::vector<std::string> ownName;
  Run(objectsPen.get(), [&](WindowRef w) {
    // The pen's own name in other letters is refused as taken, so the first command changes
    // nothing and the second renames Green to Lime.
    AnswerName("green", &ownName);
    Menu(w, "cPnR");
    AnswerName("Lime");
    Menu(w, "cPnR");
  });
  EXPECT_TRUE(Contains(ownName, CDW_String(CDW_KoltPenColorDialog::kMessagePenNameTaken).GetText()));
  EXPECT_STREQ(objectsPen->name.GetText(), "Lime");
  EXPECT_EQ(PenNames(*Set("Standard")), (std::vector<std::string>{"Red", "Lime", "Blue"}));
  EXPECT_EQ(ReadBack(folder + "/a.pens"), (std::vector<std::string>{"Standard", "Red", "Lime", "Blue"}));
  TestDisposeAllWindows();

  std::vector<std::string> question;
  TDW_Pen* selectedAfter = reinterpret_cast<TDW_Pen*>(1);
  TDW_Pen* dialogPenAfter = reinterpret_cast<TDW_Pen*>(1);
  // The copy now carries the name Lime, and that is how the second dialog finds the pen to delete.
  // The test still owns the copy afterwards; the dialog just lets go of its pointer.
  Run(objectsPen.get(), [&](WindowRef w) {
    TestQueueModalAnswer([&](WindowRef a) {
      question = TestWindowTexts(a);
      TestHitControlByID(a, FourCC("ok  "));
    });
    Menu(w, "cPnD");
    selectedAfter = dialog->PenList().GetSelectedPen();
    dialogPenAfter = dialog->GetDialogPen();
  });
  EXPECT_TRUE(Contains(question, "Do you want to delete the pen \"Lime\"?"));
  EXPECT_EQ(selectedAfter, nullptr);
  EXPECT_EQ(dialogPenAfter, nullptr);
  EXPECT_EQ(PenNames(*Set("Standard")), (std::vector<std::string>{"Red", "Blue"}));
  EXPECT_EQ(ReadBack(folder + "/a.pens"), (std::vector<std::string>{"Standard", "Red", "Blue"}));
}

TEST_F(PenColorSet, OkGivesThePenToTheSelectionInOneUndoStep) {
  CDW_UndoManager_Kolt* manager = document->GetUndoManager();
  const int stepsBefore = manager->GetStepCount();
  bool openWithoutPen = false;
  const std::int32_t answer = Run(nullptr, [&](WindowRef w) {
    // The first OK has no pen to give and must leave the modal loop running. The one entry in
    // closedWith later confirms that it did not count as closing.
    TestHitControlByID(w, FourCC("ok  "));  // nothing clicked: the dialog stays
    openWithoutPen = dialog->IsInModalLoop();
    ClickRow(w, 1);
    TestHitControlByID(w, FourCC("ok  "));
  });
  EXPECT_TRUE(openWithoutPen);
  EXPECT_EQ(answer, kDialogResultOk);
  EXPECT_EQ(host.closedWith, (std::vector<std::uint32_t>{std::uint32_t(kDialogResultOk)}));
  for (CDW_KoltObject* object : {first, second}) {
    ASSERT_NE(object->GetPenPtr(), nullptr);
    EXPECT_STREQ(object->GetPenPtr()->name.GetText(), "Green");
    EXPECT_STREQ(object->GetPenPtr()->setName.GetText(), "Standard");
  }
  EXPECT_EQ(stroke.shown, "Green");
  EXPECT_FALSE(stroke.shownMixed);
  EXPECT_EQ(host.newObjectPen, "Green");
  EXPECT_EQ(host.canvasRefreshes, 1);
  EXPECT_EQ(host.panelRefreshes, 1);
  // Two objects changed, yet the history grew by one step, so a single undo has to restore both.
  ASSERT_EQ(manager->GetStepCount(), stepsBefore + 1);
  // One undo gives both objects back their state without a pen.
  ASSERT_TRUE(manager->Undo());
  // From here on the objects are looked up through the page, so the checks hold even if undo and
  // redo put other objects in the place of first and second.
  for (const CDW_KoltObject* object : page->GetRoot()->GetChildren()) EXPECT_EQ(object->GetPenPtr(), nullptr);
  ASSERT_TRUE(manager->Redo());
  for (const CDW_KoltObject* object : page->GetRoot()->GetChildren()) {
    ASSERT_NE(object->GetPenPtr(), nullptr);
    EXPECT_STREQ(object->GetPenPtr()->name.GetText(), "Green");
  }
}

TEST_F(PenColorSet, CancelKeepsTheEditsAlreadyWrittenAndAppliesNothing) {
  const int stepsBefore = document->GetUndoManager()->GetStepCount();
  const std::int32_t answer = Run(nullptr, [&](WindowRef w) {
    AnswerName("Kept");
    // Creating a set writes its file immediately and is not part of what OK applies. Cancelling
    // afterwards therefore leaves Kept.pens on disk.
    Menu(w, "cPsN");
    ClickRow(w, 0);
    TestHitControlByID(w, FourCC("not!"));
  });
  EXPECT_EQ(answer, kDialogResultCancel);
  EXPECT_EQ(ReadBack(folder + "/Kept.pens"), std::vector<std::string>{"Kept"});
  EXPECT_EQ(first->GetPenPtr(), nullptr);
  // Edits to the library do not enter the document's history, and cancel gives no pen to the
  // objects, so the step count is as before.
  EXPECT_EQ(document->GetUndoManager()->GetStepCount(), stepsBefore);
  EXPECT_EQ(host.closedWith, (std::vector<std::uint32_t>{std::uint32_t(kDialogResultCancel)}));
}

}  // namespace
