/*
 * Runs the main window's import, open, save and export commands against file dialogs that are
 * answered by queued callbacks instead of a user. A test queues its answers for the file dialog
 * and for the alerts or option windows first, then calls the command, which takes them as its
 * windows come up. The outcome is read from the page, the undo steps, the document's path and the
 * files written below the test folder. An answer still queued afterwards shows that its window
 * never came up, so loops clear leftovers before the next case. Most tests are tables of cases,
 * some on one shared window and some on a new window for each case.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "base/FilePathList.h"
#include "document/CDW_KoltObject.h"
#include "document/CDW_KoltObjectRoot.h"
#include "document/TDW_KoltDocument.h"
#include "document/TDW_KoltPage.h"
#include "document/TDW_ObjectSelection.h"
#include "framework/CDW_FileDialog.h"
#include "framework/TDW_AppSettings.h"
#include "project/CDW_KoltVrunWriter.h"
#include "tests/workspace/WorkspaceFileFixtures.h"
#include "windowing/NavServices.h"

namespace {

using kolt::test::opening::OpeningWindowTest;

// The four-character code of a text.
std::uint32_t FileDialogsCodeOf(const char* code) {
  // The first character lands in the highest byte: "mImp" becomes 0x6D496D70. Each character
  // passes through uint8_t so that one above 0x7F cannot sign-extend into the bytes above it. Four
  // characters are read without a length check, so a shorter text must not be passed.
  return (std::uint32_t(std::uint8_t(code[0])) << 24) | (std::uint32_t(std::uint8_t(code[1])) << 16) |
         (std::uint32_t(std::uint8_t(code[2])) << 8) | std::uint32_t(std::uint8_t(code[3]));
}

// Queues the answers that the commands under test will meet. Queueing has to come before the
// command, because the command runs its dialogs before it returns.
class WorkspaceFileDialogs : public OpeningWindowTest {
 protected:
  void SetUp() override {
    OpeningWindowTest::SetUp();
    MakeWindow(true);
  }
  void TearDown() override {
    // A failed test can leave an answer queued whose callback refers to locals of that test. They
    // are gone by now, so the answer is dropped before the base class takes the rest down.
    TestClearNavAnswers();
    OpeningWindowTest::TearDown();
  }

  // The next file dialog confirms these items (open: files; save: the folder, typed name kept).
  void Confirm(const std::vector<std::string>& items) {
    // The items are captured by value: the callback runs later, when the dialog is up, and callers
    // pass temporaries such as {path}.
    TestQueueNavAnswer([items](NavDialogRef d) { TestNavConfirm(d, items); });
  }
  void Cancel() {
    TestQueueNavAnswer([](NavDialogRef d) { TestNavCancel(d); });
  }
  // Every alert that comes up is recorded and answered with OK.
  void AnswerAlerts(std::vector<std::string>* texts, int count) {
    // One queued answer serves one window, so count is the number of alerts that can be met.
    // Answers that meet no alert stay queued until TestClearModalAnswers, which lets a test queue
    // one as a guard and then check that nothing was recorded.
    for (int i = 0; i < count; ++i)
      TestQueueModalAnswer([texts](WindowRef w) {
        // Null means that the alerts are only dismissed. Otherwise the vector must outlive the
        // queued answers, as only its address is captured.
        if (texts != nullptr)
          for (const std::string& text : TestWindowTexts(w)) texts->push_back(text);
        TestHitControlByID(w, FourCC("ok  "));
      });
  }
  // Looks for a piece rather than a whole text, because all texts of an alert's window are
  // recorded and the message may carry more, such as a file name.
  static bool Contains(const std::vector<std::string>& texts, const std::string& piece) {
    for (const std::string& text : texts)
      if (text.find(piece) != std::string::npos) return true;
    return false;
  }
};

// One file brought in through the dialog; command is the four-character code handed to OnCommand,
// and bytes are written under the name in file before the dialog is answered.
struct FileDialogsImportCase {
  const char* name;
  const char* command;
  const char* file;
  std::string bytes;
};

// One export. An empty magic matches any content, since a prefix of length zero equals it; such a
// written file is checked by its size alone.
struct FileDialogsExportCase {
  const char* name;
  const char* typed;
  int format;          // pop-up item chosen, -1 for none
  const char* folder;  // below the test folder
  bool written;
  const char* shownName;  // the name in the dialog after the choice
  std::string magic;      // how the written file begins
};

// One name offered by the save dialog. A null offered stands for the document's own file name,
// which the test works out in its loop.
struct FileDialogsSaveNameCase {
  const char* name;
  const char* file;  // the document's file, null for an untitled document
  bool exists;
  const char* command;
  const char* offered;
};

}  // namespace

TEST_F(WorkspaceFileDialogs, EachFileImportedByDialogIsOneSelectedUndoStep) {
  using namespace kolt::test::opening;
  // The same picture.png goes through both commands: "mImp" is expected to give a pair of print
  // and cut objects, "mImg" a single image.
  const FileDialogsImportCase cases[] = {
      {"SVG", "mImp", "drawing.svg", SvgDrawing()},
      {"SVG in capitals", "mImp", "DRAWING.SVG", SvgDrawing()},
      {"PDF", "mImp", "page.pdf", OnePagePdf()},
      {"EPS", "mImp", "shape.eps", Eps()},
      {"PNG with its traced outline", "mImp", "picture.png", Png(40, 30, 0, 0, 0)},
      {"PNG image", "mImg", "picture.png", Png(40, 30, 0.2, 0.4, 0.6)},
      {"JPEG image", "mImg", "photo.jpg", Jpeg(16, 12)},
  };
  for (const FileDialogsImportCase& c : cases) {
    SCOPED_TRACE(c.name);
    // A new window for each case, so that exactly one step and one top-level object can be
    // expected whatever the case before left behind.
    MakeWindow(true);
    const std::string path = Write(c.file, c.bytes);
    Confirm({path});
    std::vector<std::string> alerts;
    // No alert is expected. The queued answer dismisses one that comes up anyway, and its recorded
    // text then fails the check below instead of leaving the test waiting.
    AnswerAlerts(&alerts, 1);
    ASSERT_TRUE(window->OnCommand(FileDialogsCodeOf(c.command), nullptr));
    EXPECT_EQ(TestPendingNavAnswers(), 0);
    EXPECT_TRUE(alerts.empty());
    EXPECT_EQ(Steps(), 1);
    EXPECT_EQ(TopLevelCount(), 1);
    // The undo further down would still work with nothing selected, so the selection is checked on
    // its own, while the import is on the page.
    ASSERT_EQ(page->GetSelection().Count(), 1);
    EXPECT_TRUE(window->IsDocumentModified());
    if (std::string(c.name) == "PNG with its traced outline") {
      CDW_KoltObject* pair = page->GetRoot()->GetChildren().at(0);
      // Asserted, because the next lines reach for children 0 and 1. The print object must come
      // first and the cut object second.
      ASSERT_EQ(pair->GetChildCount(), 2);
      EXPECT_EQ(std::string(pair->GetChildren().at(0)->GetName().GetText()), "Print");
      EXPECT_EQ(std::string(pair->GetChildren().at(1)->GetName().GetText()), "Cut");
    }
    // The step takes the import back.
    window->OnCommand(FourCC("undV"), nullptr);
    EXPECT_EQ(window->GetCurrentPage()->GetRoot()->GetChildCount(), 0);
    TestClearModalAnswers();
  }
}

TEST_F(WorkspaceFileDialogs, DamagedFilesAndUnknownKindsImportNothingAndNeverCrash) {
  struct Damaged {
    const char* name;
    const char* file;
    std::string bytes;
    // What ImportFile is expected to return. It is true for the damaged project although nothing
    // is placed, so the answer alone does not tell whether the page changed; the step count and
    // the page dump do.
    bool answer;
  };
  const std::string png = kolt::test::opening::Png(8, 8, 0, 0, 0);
  const Damaged cases[] = {
      {"SVG that is not XML", "broken.svg", "<svg><rect", false},
      {"empty SVG", "empty.svg", "", false},
      {"PDF cut short", "broken.pdf", kolt::test::opening::OnePagePdf().substr(0, 40), false},
      {"PostScript without a header", "broken.eps", "this is not postscript", false},
      {"PNG cut short", "broken.png", png.substr(0, png.size() / 2), false},
      {"a project that is no project", "broken.vrun4", "garbage", true},
      {"plain text", "notes.txt", "nothing to place", false},
      {"no extension", "README", "nothing to place", false},
  };
  for (const Damaged& c : cases) {
    SCOPED_TRACE(c.name);
    // All cases share one window. Steps() must therefore still be 0 after the last of them, and
    // the dump is taken anew to tie a change to the case that made it.
    const std::string before = kolt::test::DumpPage(window->GetCurrentPage());
    Confirm({Write(c.file, c.bytes)});
    // Up to two alerts are dismissed unread: this test is about the page staying as it was, not
    // about the wording.
    AnswerAlerts(nullptr, 2);
    EXPECT_EQ(window->ImportFile(), c.answer);
    EXPECT_EQ(Steps(), 0);
    EXPECT_EQ(kolt::test::DumpPage(window->GetCurrentPage()), before);
    TestClearModalAnswers();
  }
}

// A name typed past the dialog's filter may name a kind that no importer reads: the import says
// so and answers false, and the page stays as it was.
TEST_F(WorkspaceFileDialogs, AKindNoImporterReadsIsToldAndPlacesNothing) {
  const struct {
    const char* file;
    std::string bytes;
  } cases[] = {
      {"plot.plt", "IN;SP1;PU0,0;PD100,0,100,100;PU;"},
      {"PLOT.PLT", "IN;SP1;PU0,0;PD100,0;"},
      {"notes.txt", "nothing to place"},
      {"README", "nothing to place"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    const std::string before = kolt::test::DumpPage(window->GetCurrentPage());
    Confirm({Write(c.file, c.bytes)});
    std::vector<std::string> alerts;
    AnswerAlerts(&alerts, 1);
    EXPECT_FALSE(window->ImportFile());
    // Here the alert is required: its queued answer must have been used up. The import tests that
    // expect silence check for an empty record instead.
    EXPECT_EQ(TestPendingModalAnswers(), 0);
    EXPECT_TRUE(Contains(alerts, "Files of this kind cannot be imported."));
    EXPECT_EQ(Steps(), 0);
    EXPECT_EQ(kolt::test::DumpPage(window->GetCurrentPage()), before);
    TestClearModalAnswers();
  }
}

TEST_F(WorkspaceFileDialogs, CancelledDialogsAnswerFalseAndChangeNothing) {
  FilePathList chosen;
  // Wrapping the calls in std::function lets commands with different parameters run through one
  // loop. The last one writes to chosen, which has to be declared before the table and is checked
  // after the loop.
  const struct {
    const char* name;
    std::function<bool()> run;
    bool answer;
  } cases[] = {
      {"import", [&] { return window->ImportFile(); }, false},
      {"import an image", [&] { return window->ImportImage(); }, false},
      {"open", [&] { return window->ShowOpenDialog(); }, false},
      {"export", [&] { return window->ExportFile(); }, false},
      {"choose files", [&] { return window->ChooseImportFiles(chosen, 3); }, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Cancel();
    std::vector<std::string> alerts;
    AnswerAlerts(&alerts, 1);
    EXPECT_EQ(c.run(), c.answer);
    EXPECT_TRUE(alerts.empty());
    EXPECT_EQ(TestPendingNavAnswers(), 0);
    // The window is shared by all cases, so a step or object left by any one of them would show
    // here in that case and in those after it.
    EXPECT_EQ(Steps(), 0);
    EXPECT_EQ(TopLevelCount(), 0);
    TestClearModalAnswers();
  }
  EXPECT_EQ(chosen.GetCount(), 0);
}

TEST_F(WorkspaceFileDialogs, ImportWithAPathOnlyStoresTheChoice) {
  const std::string path = Write("drawing.svg", kolt::test::opening::SvgDrawing());
  std::string title;
  std::vector<std::string> items;
  // Capturing by reference is fine here, because the callback runs inside the ImportFile call
  // below, while title, items and path are still alive.
  TestQueueNavAnswer([&](NavDialogRef d) {
    title = TestNavWindowTitle(d);
    items = TestNavPopupItems(d);
    TestNavConfirm(d, {path});
  });
  CDW_FilePath chosen;
  // With a path to fill in, the dialog's choice is handed back and nothing is imported: the file
  // is a readable drawing, yet no step and no object may appear.
  EXPECT_TRUE(window->ImportFile(&chosen));
  EXPECT_EQ(chosen.GetPosixText(), path);
  EXPECT_EQ(Steps(), 0);
  EXPECT_EQ(TopLevelCount(), 0);
  EXPECT_EQ(title, "Import");
  // Asserted rather than expected, since front() on an empty vector is undefined.
  ASSERT_FALSE(items.empty());
  EXPECT_EQ(items.front(), "All Readable Files");
}

TEST_F(WorkspaceFileDialogs, TheOpenDialogOffersTheProjectGenerationsAndOpensTheChoice) {
  TDW_KoltDocument source;
  auto* sheet = new TDW_KoltPage(&source);
  source.AddPage(sheet);
  sheet->AddObject(kolt::test::MakeRectShape(0, 0, 30, 30), 0, nullptr);
  const std::string path = files.File("card.vrun4");
  CDW_KoltVrunWriter writer;
  ASSERT_TRUE(writer.Write(CDW_FilePath(path.c_str()), &source, 1));
  std::vector<std::string> items;
  // Both flags start as the opposite of what is expected, so a dialog that never runs its callback
  // fails the checks instead of passing them by default.
  bool projectListed = false, svgListed = true;
  TestQueueNavAnswer([&](NavDialogRef d) {
    items = TestNavPopupItems(d);
    projectListed = TestNavIsListed(d, path);
    svgListed = TestNavIsListed(d, files.File("other.svg"));
    TestNavConfirm(d, {path});
  });
  EXPECT_TRUE(window->ShowOpenDialog());
  EXPECT_EQ(items, std::vector<std::string>({"All Koltwerk Projects (*.vrun4, *.vrun3, *.vrun2, *.vrun)",
                                             "Koltwerk 4 (*.vrun4)", "Koltwerk 3 (*.vrun3)", "Koltwerk 2 (*.vrun2)",
                                             "Koltwerk (*.vrun)", "All Files"}));
  EXPECT_TRUE(projectListed);
  EXPECT_FALSE(svgListed);
  EXPECT_EQ(window->GetDocument()->filePath.GetPosixText(), path);
  EXPECT_EQ(window->GetCurrentPage()->GetRoot()->GetChildCount(), 1);
}

// The chosen project is read while the dialog is taken down: what the open shows and tells is
// what it was, for a good project, a damaged or missing one and a file that is not a project.
TEST_F(WorkspaceFileDialogs, TheOpenDialogsChoiceOpensAsItDidWhileTheDialogGoes) {
  TDW_KoltDocument source;
  auto* sheet = new TDW_KoltPage(&source);
  source.AddPage(sheet);
  // Three objects, so that a page with three children afterwards can only be the project read in
  // full and not the single object of the drawing case.
  for (int i = 0; i < 3; ++i) sheet->AddObject(kolt::test::MakeRectShape(i * 40, 0, 30, 30), 0, nullptr);
  const std::string good = files.File("three.vrun4");
  ASSERT_TRUE(CDW_KoltVrunWriter().Write(CDW_FilePath(good.c_str()), &source, 1));
  std::string whole;
  {
    FILE* file = std::fopen(good.c_str(), "rb");
    ASSERT_NE(file, nullptr);
    char buffer[4096];
    // Read in binary and appended by the count that fread returns, so zero bytes in the project
    // are kept. The loop ends at the first read that returns nothing.
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, file)) > 0;) whole.append(buffer, n);
    std::fclose(file);
  }
  // The first half of a real project: it starts like a good file and fails only while being read,
  // unlike plain garbage.
  const std::string cutShort = Write("cut.vrun4", whole.substr(0, whole.size() / 2));
  const std::string folder = files.File("folder.vrun4");
  // A folder bearing the project extension exists on disk but is no file; the open is expected to
  // report it as not found, like the missing project.
  ASSERT_EQ(mkdir(folder.c_str(), 0700), 0);
  const std::string drawing = Write("drawing.svg", kolt::test::opening::SvgDrawing());
  const struct {
    const char* name;
    std::string path;
    const char* alert;     // a piece of the alert's text, null for none
    int children;          // on the page afterwards, -1: the page as it was
    bool namesTheProject;  // the document takes the file's path
  } cases[] = {
      {"a project", good, nullptr, 3, true},
      {"a project cut short", cutShort, "could not be read", -1, false},
      {"a project that is gone", files.File("gone.vrun4"), "could not be found", -1, false},
      {"a folder named as a project", folder, "could not be found", -1, false},
      {"a drawing", drawing, nullptr, 1, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Without a new window, the project opened by one case would be the starting page of the next.
    MakeWindow(true);
    const std::string before = kolt::test::DumpPage(window->GetCurrentPage());
    Confirm({c.path});
    std::vector<std::string> alerts;
    AnswerAlerts(&alerts, 1);
    window->ShowOpenDialog();
    EXPECT_EQ(TestPendingNavAnswers(), 0);
    if (c.alert != nullptr) {
      EXPECT_TRUE(Contains(alerts, c.alert));
    } else {
      EXPECT_TRUE(alerts.empty());
    }
    if (c.children < 0) {
      EXPECT_EQ(kolt::test::DumpPage(window->GetCurrentPage()), before);
    } else {
      EXPECT_EQ(window->GetCurrentPage()->GetRoot()->GetChildCount(), c.children);
    }
    // Comparing two truth values checks both directions: a good project must give the document its
    // path, while a drawing, though it opens with one object and no alert, must not.
    EXPECT_EQ(window->GetDocument()->filePath.GetPosixText() == c.path, c.namesTheProject);
    TestClearModalAnswers();
  }
}

TEST_F(WorkspaceFileDialogs, TheSaveDialogOffersTheDocumentsNameWhenItFits) {
  // The two names stand on either side of the limit: 24 + 6 = 30 characters are still offered, 25
  // + 6 = 31 fall back to "Untitled.vrun4".
  const std::string thirty(24, 'n');  // with ".vrun4": 30 characters
  const std::string longer(25, 'n');
  // The command matters as well as the file: for an existing older project "svas" offers the name
  // with the new extension, while "save" brings up the dialog with the untitled name.
  const FileDialogsSaveNameCase cases[] = {
      {"untitled", nullptr, false, "svas", "Untitled.vrun4"},
      {"its own file", "Card.vrun4", true, "svas", "Card.vrun4"},
      {"an older generation", "Card.vrun3", true, "svas", "Card.vrun4"},
      {"an older generation saved", "Old.vrun3", true, "save", "Untitled.vrun4"},
      {"a file that is gone", "Gone.vrun4", false, "svas", "Untitled.vrun4"},
      {"thirty characters", nullptr, true, "svas", nullptr},
      {"longer than thirty", nullptr, true, "svas", "Untitled.vrun4"},
  };
  for (const FileDialogsSaveNameCase& c : cases) {
    SCOPED_TRACE(c.name);
    std::string file = c.file != nullptr ? c.file : "";
    // These two rows have names built at run time, so they are picked out by their case name;
    // renaming a row in the table means changing it here too.
    if (std::string(c.name) == "thirty characters") file = thirty + ".vrun4";
    if (std::string(c.name) == "longer than thirty") file = longer + ".vrun4";
    const std::string expected = c.offered != nullptr ? c.offered : file;
    TDW_KoltDocument* doc = window->GetDocument();
    if (file.empty()) {
      // The document is shared by all cases and would otherwise keep the path set by the one
      // before.
      doc->ResetFilePath();
    } else {
      const std::string path = files.File(file);
      if (c.exists) {
        // Known content on disk, so that the end of the loop can show that a cancelled save left
        // the file alone.
        ASSERT_TRUE(kolt::test::WriteFileBytes(path, "old"));
      }
      doc->SetFilePath(CDW_FilePath(path.c_str()));
    }
    std::string offered;
    std::vector<std::string> items;
    TestQueueNavAnswer([&](NavDialogRef d) {
      offered = TestNavGetFileName(d);
      items = TestNavPopupItems(d);
      TestNavCancel(d);
    });
    window->OnCommand(FileDialogsCodeOf(c.command), nullptr);
    EXPECT_EQ(TestPendingNavAnswers(), 0);
    // For "thirty characters" the table holds null and expected is the file name itself; for the
    // other rows it is the text in the table.
    EXPECT_EQ(offered, expected);
    EXPECT_EQ(items, std::vector<std::string>({"Koltwerk 4 (*.vrun4)"}));
    // A cancelled save dialog is a cancelled question.
    EXPECT_EQ(window->GetSaveAnswer(), CDW_KoltWorkspaceUI::kAnswerCancelled);
    if (c.exists && !file.empty()) {
      EXPECT_EQ(kolt::test::ReadFileBytes(files.File(file)), "old");
    }
  }
}

TEST_F(WorkspaceFileDialogs, ASaveAsWritesTheChosenNameWithItsExtension) {
  page->AddObject(kolt::test::MakeRectShape(0, 0, 30, 30), 0, nullptr);
  TestQueueNavAnswer([&](NavDialogRef d) {
    TestNavSetFileName(d, "Typed");
    // The item confirmed is the folder. The file name comes from the typed text, and the save is
    // expected to add ".vrun4" to it.
    TestNavConfirm(d, {files.path()});
  });
  EXPECT_TRUE(window->SaveAs());
  EXPECT_EQ(window->GetDocument()->filePath.GetPosixText(), files.File("Typed.vrun4"));
  EXPECT_EQ(window->GetSaveAnswer(), CDW_KoltWorkspaceUI::kAnswerGoOn);
  struct stat info {};
  EXPECT_EQ(stat(files.File("Typed.vrun4").c_str(), &info), 0);
}

TEST_F(WorkspaceFileDialogs, ChoosingFilesForTheLibraryOffersWhatTheFlagsAsk) {
  const std::string a = Write("a.png", kolt::test::opening::Png(4, 4, 1, 0, 0));
  const std::string b = Write("b.svg", kolt::test::opening::SvgDrawing());
  struct ChooseCase {
    const char* name;
    std::uint32_t flags;
    std::vector<std::string> items;
    std::string title;
    std::vector<std::string> confirmed;
    int appended;
  };
  // The first case confirms a.png although the flags 3 do not list it: the answer is not held to
  // the filter, and both paths are expected in the list.
  const ChooseCase cases[] = {
      {"designs, several",
       3,
       {"All Readable Files", "All Scalable Vector Graphic (*.svg, *.svgz)"},
       "Import",
       {a, b},
       2},
      {"projects", 5, {"All Readable Files", "All Koltwerk Project (*.vrun, *.vrun2, *.vrun3, *.vrun4)"}, "Import", {b}, 1},
      {"images",
       9,
       {"All Readable Files", "All Images (*.bmp,*.gif,*.jpg,*.png,*.tiff)"},
       "Choose an Image",
       {a},
       1},
  };
  for (const ChooseCase& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::string> items;
    std::string title;
    bool pngListed = false;
    TestQueueNavAnswer([&](NavDialogRef d) {
      items = TestNavPopupItems(d);
      title = TestNavWindowTitle(d);
      pngListed = TestNavIsListed(d, a);
      TestNavConfirm(d, c.confirmed);
    });
    FilePathList list;
    // An entry already in the list must survive, since choosing appends. Two confirmed files give
    // 1 + 2 = 3 entries.
    AddToFilePathList(list, CDW_FilePath("/kept/first.svg"));
    EXPECT_TRUE(window->ChooseImportFiles(list, c.flags));
    EXPECT_EQ(items, c.items);
    EXPECT_EQ(title, c.title);
    // Bit 8 asks for images: 9 & 8 is 8, so the PNG is listed; 3 & 8 and 5 & 8 are 0, so it is
    // not.
    EXPECT_EQ(pngListed, (c.flags & 8) != 0);
    EXPECT_EQ(list.GetCount(), 1 + c.appended);
  }
}

TEST_F(WorkspaceFileDialogs, ExportWritesThePageOrShowsWhyNot) {
  page->AddObject(kolt::test::MakeRectShape(10, 10, 90, 60), 0, nullptr);
  mkdir(files.File("out").c_str(), 0700);
  // A folder with the very name of the export target keeps that file from being written, which
  // provides the failing case.
  mkdir(files.File("out/Blocked.png").c_str(), 0700);
  const FileDialogsExportCase cases[] = {
      {"PNG", "Card.svg", 3, "out", true, "Card.png", "\x89PNG"},
      {"JPEG chosen for a name without a dot", "Card", 2, "out", true, "Card.jpg", "\xFF\xD8"},
      {"BMP", "Card.svg", 1, "out", true, "Card.bmp", "BM"},
      {"TIFF", "Card.svg", 4, "out", true, "Card.tif", "II*"},
      {"PNG for a name with two dots", "my.card.svg", 3, "out", true, "my.card.png", "\x89PNG"},
      {"SVG", "Card.svg", 0, "out", true, "Card.svg", "<?xml"},
      {"FCM", "Card.svg", 5, "out", true, "Card.fcm", ""},
      {"PNG where a folder is in the way", "Blocked.svg", 3, "out", false, "Blocked.png", ""},
  };

  for (const FileDialogsExportCase& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string folder = files.File(c.folder);
    std::string shown;
    TestQueueNavAnswer([&](NavDialogRef d) {
      TestNavSetFileName(d, c.typed);
      // The format is chosen after the name is typed and before the name is read back, because the
      // choice changes the extension. Only the last one is replaced, so "my.card.svg" becomes
      // "my.card.png", and "Card" gains ".jpg".
      if (c.format >= 0) TestNavChooseFilter(d, c.format);
      shown = TestNavGetFileName(d);
      TestNavConfirm(d, {folder});
    });
    // Every format but FCM asks for its options first.
    if (c.format >= 0 && c.format != 5) TestQueueModalHit(FourCC("ok  "));
    std::vector<std::string> alerts;
    AnswerAlerts(&alerts, 1);
    const bool answer = window->ExportFile();
    EXPECT_EQ(shown, c.shownName);
    EXPECT_EQ(answer, c.written);
    EXPECT_EQ(alerts.empty(), c.written);
    if (!c.written) {
      EXPECT_TRUE(Contains(alerts, "could not be exported"));
    }
    const std::string bytes = kolt::test::ReadFileBytes(folder + "/" + c.shownName);
    if (c.written) {
      // Asserted so that an empty or stub file stops here; for FCM, whose magic is empty, this is
      // the only check of the content.
      ASSERT_GT(bytes.size(), 8u);
      EXPECT_EQ(bytes.substr(0, c.magic.size()), c.magic);
    } else {
      EXPECT_TRUE(bytes.empty());
    }
    TestClearModalAnswers();
  }
  // Checked once after all exports: writing the page out must not count as a change that can be
  // undone.
  EXPECT_EQ(Steps(), 0);
}

TEST_F(WorkspaceFileDialogs, ExportOptionsChooseTheResolutionOrStopTheExport) {
  page->AddObject(kolt::test::MakeRectShape(10, 10, 90, 60), 0, nullptr);
  mkdir(files.File("out").c_str(), 0700);
  TDW_AppSettings& settings = GetAppSettings();
  // The settings object is shared beyond this test, so the resolution is kept here and put back at
  // the end.
  const std::int32_t keptDpi = settings.exportDpi;
  // PNG width from the header: four big-endian bytes after the signature and the chunk head.
  auto exportPng = [&](const char* name, std::int32_t dpi, std::uint32_t answer) {
    // Set before the dialogs run, since the export is expected to take its resolution from the
    // settings when OK is hit without touching the options.
    settings.exportDpi = dpi;
    TestQueueNavAnswer([&](NavDialogRef d) {
      TestNavSetFileName(d, name);
      TestNavChooseFilter(d, 3);
      TestNavConfirm(d, {files.File("out")});
    });
    TestQueueModalHit(answer);
    // True is expected for cancelled options too, so the answer does not tell whether a file was
    // written; the width returned from the file does.
    EXPECT_TRUE(window->ExportFile());
    EXPECT_EQ(TestPendingModalAnswers(), 0);
    const std::string bytes = kolt::test::ReadFileBytes(files.File("out") + "/" + name);
    // The 24 bytes are the signature (8), the chunk's length and type (4 + 4), the width (4) and
    // the height (4). A missing file reads as width 0. It is written 0u because both returns must
    // deduce the same type.
    if (bytes.size() < 24) return 0u;
    return std::uint32_t(std::uint8_t(bytes[16])) << 24 | std::uint32_t(std::uint8_t(bytes[17])) << 16 |
           std::uint32_t(std::uint8_t(bytes[18])) << 8 | std::uint8_t(bytes[19]);
  };
  const std::uint32_t at72 = exportPng("a.png", 72, FourCC("ok  "));
  const std::uint32_t at150 = exportPng("b.png", 150, FourCC("ok  "));
  EXPECT_GT(at72, 0u);
  // The width must grow with the resolution, within one pixel for rounding: 100 pixels at 72 would
  // call for 208.3 at 150, so 208 passes.
  EXPECT_NEAR(double(at150), at72 * 150.0 / 72.0, 1.0);
  EXPECT_EQ(exportPng("c.png", 72, FourCC("not!")), 0u);  // cancelled options: nothing written
  settings.exportDpi = keptDpi;
  TestClearModalAnswers();
}
