// The autosave written in slices on idle turns: the same files as a write at once, begun again
// after any change between slices, finished by the waits that save and quit make, and whole or
// absent after a kill at any slice.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <regex>
#include <string>

#include "base/FilePathList.h"
#include "document/CDW_KoltObjectGroup.h"
#include "document/CDW_KoltObjectGroupFolder.h"
#include "document/undo/TDW_KoltAutosave.h"
#include "tests/undo/UndoTestSupport.h"

namespace kolt::test {
namespace {

// The idle turns of a window that is not there: a turn asked for is run when the test says so.
bool gTurnAsked = false;
int gTurnDelay = -1;  // of the last turn asked for
std::uint64_t gInput = 0;

class AutosaveSlices : public UndoEnvironmentTest {
 protected:
  void SetUp() override {
    UndoEnvironmentTest::SetUp();
    gTurnAsked = false;
    gInput = 0;
  }
  void TearDown() override {
    TDW_KoltAutosave::SetIdleHooks(TDW_AutosaveIdleHooks());
    UndoEnvironmentTest::TearDown();
  }

  // Slices of one object each (a budget of 0), so that every container boundary is a slice's end.
  static void UseIdleTurns(std::int64_t sliceMicroseconds = 0) {
    TDW_AutosaveIdleHooks hooks;
    hooks.schedule = [](int delay) {
      gTurnAsked = true;
      gTurnDelay = delay;
    };
    hooks.inputCount = [] { return gInput; };
    hooks.sliceMicroseconds = sliceMicroseconds;
    TDW_KoltAutosave::SetIdleHooks(hooks);
  }

  // Runs the turns asked for, at most limit of them; answers how many ran.
  static int RunTurns(int limit = 1000000) {
    int turns = 0;
    while (gTurnAsked && turns < limit) {
      gTurnAsked = false;
      TDW_KoltAutosave::RunIdleTurn();
      ++turns;
    }
    return turns;
  }

  static CDW_KoltObjectShape* Square(double x, double y) { return MakeRectShape(x, y, x + 7, y + 5); }

  // Shapes at the top, in nested groups, in a layer with a group of its own, an empty group and
  // an empty layer: every way the slices enter and leave a container.
  static TDW_KoltPage* AddMixedPage(TDW_KoltDocument& document) {
    auto* page = new TDW_KoltPage(&document);
    document.AddPage(page);
    page->AddObject(Square(0, 0), 1, nullptr);
    auto* group = new CDW_KoltObjectGroup;
    group->AddChild(Square(10, 0));
    auto* inner = new CDW_KoltObjectGroup;
    inner->AddChild(Square(20, 0));
    inner->AddChild(Square(30, 0));
    group->AddChild(inner);
    group->AddChild(Square(40, 0));
    page->AddObject(group, 1, nullptr);
    auto* folder = new CDW_KoltObjectGroupFolder;
    page->AddObject(folder, 1, nullptr);
    for (int i = 0; i < 5; ++i) folder->AddChild(Square(i * 10.0, 20));
    auto* layered = new CDW_KoltObjectGroup;
    layered->AddChild(Square(60, 20));
    folder->AddChild(layered);
    page->AddObject(new CDW_KoltObjectGroup, 1, nullptr);
    page->AddObject(new CDW_KoltObjectGroupFolder, 1, nullptr);
    page->AddObject(Square(0, 40), 1, nullptr);
    page->GetRoot()->UpdateBounds();
    page->GetSelection().Add(page->GetRoot()->GetChildren()[1], false, false);
    return page;
  }

  static TDW_KoltPage* AddGridPage(TDW_KoltDocument& document, int shapes) {
    auto* page = new TDW_KoltPage(&document);
    document.AddPage(page);
    for (int i = 0; i < shapes; ++i) page->AddObject(Square(i % 50 * 10.0, i / 50 * 10.0), 1, nullptr);
    return page;
  }

  // The autosave's files (index and pages) by name, the masks that every write draws afresh left
  // out, and the pages that a recovery reads from them.
  static std::string Files(TDW_KoltDocument& document) {
    TDW_KoltAutosave& autosave = document.GetUndoManager()->GetAutosave();
    static const std::regex masked(R"( (emx|s|pts)="[^"]*")");
    std::string all = "index:" + ReadFileBytes(autosave.GetIndexFile().GetPosixText());
    for (const CDW_FilePath* path : autosave.GetPageFiles().items)
      all += "\n" + path->GetFileNameText(false) + ":" + std::regex_replace(ReadFileBytes(path->GetPosixText()), masked, "");
    TDW_KoltDocument read;
    TDW_AutosaveReadReport report;
    EXPECT_TRUE(read.GetUndoManager()->GetAutosave().Read(&read, autosave.GetIndexFile(), &report));
    EXPECT_TRUE(report.Complete());
    for (TDW_KoltPage* page : read.pages) all += "\nread back: " + DumpPage(page);
    return all;
  }

  static void MoveAll(TDW_KoltDocument& document, double dx) {
    for (CDW_KoltObject* object : document.GetCurrentPage()->GetRoot()->GetChildren()) object->Translate(dx, 2, kTransformStore);
  }

  // What a write at once gives for the document as it is now.
  static std::string FilesWrittenAtOnce(TDW_KoltDocument& document, int flags) {
    TDW_KoltAutosave::SetIdleHooks(TDW_AutosaveIdleHooks());
    TDW_KoltAutosave& autosave = document.GetUndoManager()->GetAutosave();
    autosave.ResetPageCount();
    EXPECT_TRUE(autosave.Write(&document, flags));
    EXPECT_TRUE(autosave.WaitForPendingWrites());
    const std::string files = Files(document);
    UseIdleTurns();
    return files;
  }

  // The names of the temporaries in the document's folder.
  static int Temporaries(TDW_KoltDocument& document) {
    FilePathList items;
    document.GetUndoManager()->GetProcessFolder().ListFolder(items);
    int count = 0;
    for (const CDW_FilePath* item : items.items)
      if (item->GetFileNameText(false).find(".saving-") != std::string::npos) ++count;
    return count;
  }
};

TEST_F(AutosaveSlices, SlicedFilesAreTheFilesOfAWriteAtOnce) {
  struct Case {
    const char* name;
    int pages;
    int flags;
  };
  const Case cases[] = {{"the current page", 1, TDW_KoltAutosave::kWriteCurrentPage},
                        {"every page of two", 2, TDW_KoltAutosave::kWriteAllPages}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TDW_KoltDocument document;
    for (int i = 0; i < c.pages; ++i) AddMixedPage(document);
    const std::string atOnce = FilesWrittenAtOnce(document, c.flags);
    for (const CDW_FilePath* path : document.GetUndoManager()->GetAutosave().GetPageFiles().items)
      CDW_FilePath(*path).DeleteFile(false);
    CDW_FilePath(document.GetUndoManager()->GetAutosave().GetIndexFile()).DeleteFile(false);
    document.GetUndoManager()->GetAutosave().ResetPageCount();

    TDW_KoltAutosave& autosave = document.GetUndoManager()->GetAutosave();
    ASSERT_TRUE(autosave.Write(&document, c.flags));
    EXPECT_TRUE(autosave.HasSlicedWrite());
    // Nothing is in place before the last slice: only a temporary.
    ASSERT_EQ(1, RunTurns(1));
    EXPECT_FALSE(autosave.GetIndexFile().Exists());
    EXPECT_FALSE(autosave.GetPageFiles().items[0]->Exists());
    EXPECT_EQ(1, Temporaries(document));
    EXPECT_GT(RunTurns(), 10) << "the page went in a few slices only";
    EXPECT_FALSE(autosave.HasSlicedWrite());
    EXPECT_TRUE(autosave.WaitForPendingWrites());
    EXPECT_EQ(atOnce, Files(document));
    EXPECT_EQ(0, Temporaries(document));
  }
}

// Each change between two slices: the write begins again and its files hold the last state.
TEST_F(AutosaveSlices, AChangeBetweenSlicesBeginsTheWriteAgain) {
  struct Case {
    const char* name;
    std::function<void(TDW_KoltDocument&)> change;
  };
  const Case cases[] = {
      {"a step added",
       [](TDW_KoltDocument& document) {
         ASSERT_TRUE(RunSnapshotEdit(document, "Move", [&](CDW_UndoAction_Kolt*) { MoveAll(document, 5); }));
       }},
      {"the step undone", [](TDW_KoltDocument& document) { ASSERT_TRUE(document.GetUndoManager()->Undo()); }},
      {"a change marked without a step",
       [](TDW_KoltDocument& document) {
         MoveAll(document, 5);
         document.GetUndoManager()->MarkModifiedWithoutStep();
       }},
      {"the user's input (a drag that moves before its step)",
       [](TDW_KoltDocument& document) {
         MoveAll(document, 5);
         ++gInput;
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TDW_KoltDocument document;
    AddGridPage(document, 60);
    UseIdleTurns();
    // The first step autosaves (in slices); the change lands in the middle of them.
    ASSERT_TRUE(RunSnapshotEdit(document, "Move", [&](CDW_UndoAction_Kolt*) { MoveAll(document, 3); }));
    TDW_KoltAutosave& autosave = document.GetUndoManager()->GetAutosave();
    ASSERT_TRUE(autosave.HasSlicedWrite());
    ASSERT_EQ(20, RunTurns(20));
    c.change(document);
    RunTurns();
    ASSERT_FALSE(autosave.HasSlicedWrite());
    ASSERT_TRUE(autosave.WaitForPendingWrites());
    const std::string sliced = Files(document);
    EXPECT_EQ(FilesWrittenAtOnce(document, TDW_KoltAutosave::kWriteCurrentPage), sliced);
    EXPECT_EQ(0, Temporaries(document));
  }
}

// While the user is at work (a drag's motions, keys) the write waits for the input to rest
// instead of starting over between every two events.
TEST_F(AutosaveSlices, TheUsersInputPutsTheWriteOffUntilItRests) {
  TDW_KoltDocument document;
  AddGridPage(document, 60);
  UseIdleTurns();
  TDW_KoltAutosave& autosave = document.GetUndoManager()->GetAutosave();
  ASSERT_TRUE(autosave.Write(&document, TDW_KoltAutosave::kWriteCurrentPage));
  EXPECT_EQ(0, gTurnDelay);
  ASSERT_EQ(5, RunTurns(5));
  EXPECT_EQ(1, Temporaries(document));
  for (int motion = 0; motion < 3; ++motion) {
    ++gInput;
    ASSERT_EQ(1, RunTurns(1));
    EXPECT_EQ(TDW_AutosaveIdleHooks().inputRestMilliseconds, gTurnDelay) << "after motion " << motion;
    EXPECT_EQ(0, Temporaries(document)) << "what was written before the input stays";
  }
  // Rested: the write goes on, from the start, to the end.
  ASSERT_EQ(1, RunTurns(1));
  EXPECT_EQ(0, gTurnDelay);
  RunTurns();
  EXPECT_FALSE(autosave.HasSlicedWrite());
  EXPECT_TRUE(autosave.WaitForPendingWrites());
  EXPECT_EQ(FilesWrittenAtOnce(document, TDW_KoltAutosave::kWriteCurrentPage), Files(document));
}

// Save waits for its document's autosave and quit for every one: a write in slices is finished
// there, with the state of that moment, even after a change no slice has seen yet. A document
// closed meanwhile leaves nothing.
TEST_F(AutosaveSlices, SaveAndQuitFinishAWriteInSlices) {
  struct Case {
    const char* name;
    bool changeFirst;
    bool quit;
  };
  const Case cases[] = {{"save", false, false},
                        {"save after a change", true, false},
                        {"quit", false, true},
                        {"quit after the user's input", true, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TDW_KoltDocument document;
    AddGridPage(document, 40);
    AddMixedPage(document);
    UseIdleTurns();
    TDW_KoltAutosave& autosave = document.GetUndoManager()->GetAutosave();
    ASSERT_TRUE(autosave.Write(&document, TDW_KoltAutosave::kWriteAllPages));
    ASSERT_EQ(15, RunTurns(15));
    if (c.changeFirst) {
      // The first page, part of which is written.
      for (CDW_KoltObject* object : document.PageAt(0)->GetRoot()->GetChildren()) object->Translate(0, 9, kTransformStore);
      ++gInput;
    }
    if (c.quit)
      TDW_KoltAutosave::WaitForAllPendingWrites();
    else
      EXPECT_TRUE(autosave.WaitForPendingWrites());
    EXPECT_FALSE(autosave.HasSlicedWrite());
    const std::string finished = Files(document);
    EXPECT_EQ(FilesWrittenAtOnce(document, TDW_KoltAutosave::kWriteAllPages), finished);
    EXPECT_EQ(0, Temporaries(document));
  }
  {
    SCOPED_TRACE("closed during the write");
    auto document = std::make_unique<TDW_KoltDocument>();
    AddGridPage(*document, 40);
    UseIdleTurns();
    ASSERT_TRUE(document->GetUndoManager()->GetAutosave().Write(document.get(), TDW_KoltAutosave::kWriteAllPages));
    RunTurns(5);
    const CDW_FilePath folder = document->GetUndoManager()->GetProcessFolder();
    document.reset();
    EXPECT_FALSE(gTurnAsked && RunTurns() > 1) << "turns went on for a closed document";
    EXPECT_FALSE(folder.Exists());
  }
}

// A child instance writes its page in slices of one object, a few turns a millisecond; it is
// killed when the temporary holds a share of the page. Its recovery gives the page before the
// move or after it, never a mix, and reads every page the index names.
TEST_F(AutosaveSlices, AKillBetweenSlicesLeavesThePageBeforeOrAfterWhole) {
  const double shares[] = {0.0, 0.5, 0.9};
  int run = 0;
  for (double share : shares) {
    SCOPED_TRACE("killed at " + std::to_string(share) + " of the page");
    bool midWrite = false;
    for (int attempt = 0; attempt < 3 && !midWrite; ++attempt) {
      const std::string folder = temp_.File("slices" + std::to_string(run++));
      ASSERT_EQ(mkdir(folder.c_str(), 0700), 0);
      const pid_t child = fork();
      if (child == 0) {
        auto* document = new TDW_KoltDocument;  // never destroyed: the instance is killed
        TDW_KoltPage* page = AddGridPage(*document, 2000);
        UseIdleTurns();
        TDW_KoltAutosave& autosave = document->GetUndoManager()->GetAutosave();
        if (!autosave.Write(document, TDW_KoltAutosave::kWriteAllPages)) _exit(3);
        RunTurns();
        if (!autosave.WaitForPendingWrites()) _exit(4);
        const std::string pageFile = autosave.GetPageFiles().items[0]->GetPosixText();
        WriteFileBytes(folder + "/previous", DumpPage(page));
        const bool moved = RunSnapshotEdit(*document, "Move", [&](CDW_UndoAction_Kolt*) {
          for (CDW_KoltObject* object : page->GetRoot()->GetChildren()) object->Translate(5, 0, kTransformStore);
        });
        if (!moved) _exit(5);
        WriteFileBytes(folder + "/new", DumpPage(page));
        WriteFileBytes(folder + "/ready.part", pageFile + "\n" + std::to_string(ReadFileBytes(pageFile).size()));
        std::rename((folder + "/ready.part").c_str(), (folder + "/ready").c_str());
        // The step's autosave, in slices; the alarm ends the child should the parent never kill it.
        alarm(120);
        while (gTurnAsked) {
          RunTurns(1);
          usleep(200);  // a window between slices
        }
        autosave.WaitForPendingWrites();
        for (;;) pause();
      }
      const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
      std::string ready;
      while ((ready = ReadFileBytes(folder + "/ready")).empty() && std::chrono::steady_clock::now() < deadline)
        usleep(1000);  // polling interval
      ASSERT_FALSE(ready.empty()) << "the instance never wrote its first autosave";
      const std::string pageFile = ready.substr(0, ready.find('\n'));
      const std::size_t size = std::stoul(ready.substr(ready.find('\n') + 1));
      const std::string temporaryPrefix = "." + pageFile.substr(pageFile.rfind('/') + 1) + ".saving-";
      const std::string pageFolder = pageFile.substr(0, pageFile.rfind('/'));
      auto temporarySize = [&]() -> long long {
        FilePathList items;
        CDW_FilePath(pageFolder.c_str()).ListFolder(items);
        for (const CDW_FilePath* item : items.items)
          if (item->GetFileNameText(false).compare(0, temporaryPrefix.size(), temporaryPrefix) == 0)
            return static_cast<long long>(ReadFileBytes(item->GetPosixText()).size());
        return -1;
      };
      const auto want = static_cast<long long>(share * static_cast<double>(size));
      while (std::chrono::steady_clock::now() < deadline) {
        const long long written = temporarySize();
        if (written >= want) {
          kill(child, SIGKILL);
          midWrite = temporarySize() >= 0;
          break;
        }
        usleep(100);  // polling interval
      }
      kill(child, SIGKILL);
      int status = 0;
      ASSERT_EQ(child, waitpid(child, &status, 0));
      ASSERT_TRUE(WIFSIGNALED(status)) << "the instance ended with " << status;

      TDW_KoltDocument recovered;
      AddGridPage(recovered, 1);
      TDW_KoltAutosave& reader = recovered.GetUndoManager()->GetAutosave();
      FilePathList found;
      ASSERT_TRUE(reader.FindOrphanedAutosaves(found));
      ASSERT_EQ(1, found.GetCount());
      TDW_AutosaveReadReport report;
      EXPECT_TRUE(reader.Read(&recovered, *found.items[0], &report));
      EXPECT_TRUE(report.Complete()) << report.pagesRead << " of " << report.pagesListed << " pages read";
      ASSERT_EQ(1, recovered.PageCount());
      const std::string page = DumpPage(recovered.PageAt(0));
      EXPECT_TRUE(page == ReadFileBytes(folder + "/previous") || page == ReadFileBytes(folder + "/new"))
          << "the page came back neither as it was nor as it became";
      EXPECT_TRUE(reader.RemoveOrphanedFolder(*found.items[0]));
    }
    EXPECT_TRUE(midWrite) << "every write ended before the kill";
  }
}

}  // namespace
}  // namespace kolt::test
