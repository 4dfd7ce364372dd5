// Autosave cadence, the index cache, and recovery from the folders of gone instances.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <functional>

#include "base/FilePathList.h"
#include "document/undo/CDW_UndoActionItem_Kolt.h"
#include "document/undo/TDW_KoltAutosave.h"
#include "document/undo/UndoFolders.h"
#include "platform/ProcessList.h"
#include "project/SafeProjectFile.h"
#include "tests/undo/UndoTestSupport.h"

namespace kolt::test {
namespace {

class Autosave : public UndoEnvironmentTest {
 protected:
  static TDW_KoltPage* AddPage(TDW_KoltDocument& document, int shapes) {
    auto* page = new TDW_KoltPage(&document);
    document.AddPage(page);
    for (int i = 0; i < shapes; ++i)
      page->AddObject(MakeRectShape(i * 10.0, 0, i * 10.0 + 8, 8 + i), 1, nullptr);
    return page;
  }

  // Commits one snapshot step that adds a shape; typing marks it as a typed character.
  static void Step(TDW_KoltDocument& document, bool typing = false) {
    TDW_KoltPage* page = document.GetCurrentPage();
    ASSERT_TRUE(RunSnapshotEdit(document, "Add", [&](CDW_UndoAction_Kolt* step) {
      page->AddObject(MakeRectShape(1, 1, 5, 5), 1, step);
      if (typing) step->AddItem(new CDW_UndoActionItem_Kolt(CDW_UndoActionItem_Kolt::kTypeAddGlyph));
    }));
  }

  // The current page's autosave file, removed so that the next write shows.
  static CDW_FilePath CurrentPageFile(TDW_KoltDocument& document) {
    const FilePathList& files = document.GetUndoManager()->GetAutosave().GetPageFiles();
    CDW_FilePath* path = GetFilePathListItem(files, document.CurrentPageIndex());
    return path != nullptr ? *path : CDW_FilePath();
  }
};

TEST_F(Autosave, FirstStepAndEverySixteenthAfterwards) {
  TDW_KoltDocument document;
  AddPage(document, 2);
  CDW_UndoManager_Kolt* manager = document.GetUndoManager();
  manager->SetLimit(100);
  std::vector<int> written;
  for (int i = 1; i <= 40; ++i) {
    CDW_FilePath before = CurrentPageFile(document);
    if (!before.GetPosixText().empty()) before.DeleteFile(false);
    Step(document);
    manager->GetAutosave().WaitForPendingWrites();
    if (CurrentPageFile(document).Exists()) written.push_back(i);
  }
  EXPECT_EQ(std::vector<int>({1, 17, 33}), written);
  EXPECT_TRUE(manager->GetAutosave().GetIndexFile().Exists());
}

TEST_F(Autosave, TypingStepsPutTheAutosaveOffUntilTheNextOtherStep) {
  TDW_KoltDocument document;
  AddPage(document, 1);
  CDW_UndoManager_Kolt* manager = document.GetUndoManager();
  manager->SetLimit(100);
  for (int i = 1; i <= 16; ++i) Step(document);  // the first one autosaved
  EXPECT_EQ(15, manager->GetStepsSinceAutosave());
  Step(document, true);  // would be the 16th: a typing step does not autosave
  Step(document, true);
  EXPECT_EQ(17, manager->GetStepsSinceAutosave());
  CurrentPageFile(document).DeleteFile(false);
  Step(document);
  EXPECT_TRUE(manager->GetAutosave().WaitForPendingWrites());
  EXPECT_EQ(0, manager->GetStepsSinceAutosave());
  EXPECT_TRUE(CurrentPageFile(document).Exists());
}

TEST_F(Autosave, IndexIsRewrittenWhenThePageCountChanges) {
  TDW_KoltDocument document;
  TDW_KoltPage* first = AddPage(document, 1);
  TDW_KoltAutosave& autosave = document.GetUndoManager()->GetAutosave();
  CDW_FilePath index = autosave.GetIndexFile();
  ASSERT_TRUE(autosave.Write(&document, TDW_KoltAutosave::kWriteAllPages));
  EXPECT_EQ(1, autosave.GetPagesWritten());
  ASSERT_TRUE(autosave.WaitForPendingWrites());
  ASSERT_TRUE(index.DeleteFile(false));
  first->SetName("Renamed");
  autosave.Write(&document, TDW_KoltAutosave::kWriteAllPages);
  ASSERT_TRUE(autosave.WaitForPendingWrites());
  EXPECT_FALSE(index.Exists());  // same number of pages: the index stays as it was
  AddPage(document, 1);
  autosave.Write(&document, TDW_KoltAutosave::kWriteCurrentPage);
  ASSERT_TRUE(autosave.WaitForPendingWrites());
  ASSERT_TRUE(index.Exists());
  EXPECT_EQ(2, autosave.GetPageFiles().GetCount());
  const std::string text = ReadFileBytes(index.GetPosixText());
  EXPECT_NE(std::string::npos, text.find("<kolt_auto p=\"2\">"));
  EXPECT_NE(std::string::npos, text.find("current=\"true\""));
  // After Clear the first write rewrites the index whatever the count.
  ASSERT_TRUE(index.DeleteFile(false));
  document.GetUndoManager()->Clear();
  autosave.Write(&document, TDW_KoltAutosave::kWriteCurrentPage);
  ASSERT_TRUE(autosave.WaitForPendingWrites());
  EXPECT_TRUE(index.Exists());
}

// An index that the background writer could not put in place (a folder stands in its way) is
// written again by the next autosave, as one that could not be written at all.
TEST_F(Autosave, AnIndexNotReplacedIsWrittenAgain) {
  TDW_KoltDocument document;
  AddPage(document, 1);
  TDW_KoltAutosave& autosave = document.GetUndoManager()->GetAutosave();
  const std::string index = autosave.GetIndexFile().GetPosixText();
  ASSERT_TRUE(autosave.Write(&document, TDW_KoltAutosave::kWriteAllPages));
  ASSERT_TRUE(autosave.WaitForPendingWrites());
  ASSERT_EQ(0, std::remove(index.c_str()));
  ASSERT_EQ(0, mkdir(index.c_str(), 0700));
  ASSERT_TRUE(WriteFileBytes(index + "/in-the-way", "x"));
  AddPage(document, 2);
  EXPECT_TRUE(autosave.Write(&document, TDW_KoltAutosave::kWriteCurrentPage));
  EXPECT_FALSE(autosave.WaitForPendingWrites());
  // The page file went into place all the same; its temporaries are gone.
  EXPECT_TRUE(CurrentPageFile(document).Exists());
  FilePathList left;
  ASSERT_TRUE(document.GetUndoManager()->GetProcessFolder().ListFolder(left));
  for (CDW_FilePath* item : left.items)
    EXPECT_FALSE(TDW_SafeProjectFile::IsTemporaryName(item->GetFileNameText(false))) << item->GetPosixText();
  ASSERT_EQ(0, std::remove((index + "/in-the-way").c_str()));
  ASSERT_EQ(0, rmdir(index.c_str()));
  EXPECT_TRUE(autosave.Write(&document, TDW_KoltAutosave::kWriteCurrentPage));
  EXPECT_TRUE(autosave.WaitForPendingWrites());
  EXPECT_NE(std::string::npos, ReadFileBytes(index).find("<kolt_auto p=\"2\">"));
}

// Runs an instance in a child process that edits a document and dies without closing it; its
// pages' dumps come back through a file.
std::vector<std::string> CrashingInstance(const std::string& dumpFile) {
  const pid_t child = fork();
  if (child == 0) {
    {
      auto* document = new TDW_KoltDocument;  // never destroyed: the instance crashes
      for (int p = 0; p < 2; ++p) {
        auto* page = new TDW_KoltPage(document);
        document->AddPage(page);
        page->AddObject(MakeRectShape(p, 0, 50 + p, 40), 1, nullptr);
      }
      document->GetUndoManager()->GetAutosave().Write(document, TDW_KoltAutosave::kWriteAllPages);
      TDW_KoltPage* page = document->GetCurrentPage();
      RunSnapshotEdit(*document, "Add", [&](CDW_UndoAction_Kolt* step) {
        page->AddObject(MakeRectShape(7, 7, 30, 30), 1, step);
      });
      std::string dumps;
      for (TDW_KoltPage* each : document->pages) dumps += DumpPage(each) + "\x1e";
      document->GetUndoManager()->GetAutosave().WaitForPendingWrites();
      WriteFileBytes(dumpFile, dumps);
    }
    _exit(0);
  }
  int status = 0;
  waitpid(child, &status, 0);
  std::vector<std::string> pages;
  const std::string text = ReadFileBytes(dumpFile);
  std::size_t start = 0;
  for (std::size_t end; (end = text.find('\x1e', start)) != std::string::npos; start = end + 1)
    pages.push_back(text.substr(start, end - start));
  return pages;
}

TEST_F(Autosave, CrashedInstanceIsOfferedRestoredAndRemoved) {
  const std::vector<std::string> crashed = CrashingInstance(temp_.File("dumps"));
  ASSERT_EQ(2u, crashed.size());

  TDW_KoltDocument document;
  AddPage(document, 3);
  TDW_KoltAutosave& autosave = document.GetUndoManager()->GetAutosave();
  FilePathList found;
  ASSERT_TRUE(autosave.FindOrphanedAutosaves(found));
  ASSERT_EQ(1, found.GetCount());
  EXPECT_FALSE(document.GetUndoManager()->IsModified());
  ASSERT_TRUE(autosave.Read(&document, *found.items[0]));
  ASSERT_EQ(2, document.PageCount());
  // Nothing of it was ever saved: the document counts as modified although it has no step.
  EXPECT_FALSE(document.GetUndoManager()->CanUndo());
  EXPECT_TRUE(document.GetUndoManager()->IsModified());
  for (int i = 0; i < 2; ++i) EXPECT_EQ(crashed[static_cast<std::size_t>(i)], DumpPage(document.PageAt(i)));
  EXPECT_EQ(document.PageAt(1), document.GetCurrentPage());

  CDW_FilePath gone;
  found.items[0]->GetParentFolder(gone);
  ASSERT_TRUE(autosave.RemoveOrphanedFolder(*found.items[0]));
  EXPECT_FALSE(gone.Exists());
  FilePathList again;
  EXPECT_FALSE(autosave.FindOrphanedAutosaves(again));
  // This instance's own folder is still there.
  EXPECT_TRUE(document.GetUndoManager()->GetProcessFolder().Exists());
}

TEST_F(Autosave, OnlyFoldersOfGoneInstancesAreTouched) {
  TDW_KoltDocument document;
  AddPage(document, 1);
  CDW_UndoManager_Kolt* manager = document.GetUndoManager();
  manager->GetAutosave().Write(&document, TDW_KoltAutosave::kWriteAllPages);
  const std::string root = RootPath() + "/";
  // A dead process's folder without an index, one of a running other program (the test's parent)
  // with an index, an older form of our own folder's name, and folders that are not instances.
  pid_t dead = fork();
  if (dead == 0) _exit(0);
  waitpid(dead, nullptr, 0);
  const std::string deadFolder = root + std::to_string(dead) + "_1";
  const std::string otherProgram = root + std::to_string(getppid());
  const std::string ownOldForm =
      root + std::to_string(getpid()) + "_" + std::to_string(GetOwnProcessStartTime());
  for (const std::string& folder : {deadFolder, otherProgram, root + "notes", root + "12abc"})
    ASSERT_TRUE(kolt_undo_folders::MakePrivateFolder(folder));
  ASSERT_TRUE(WriteFileBytes(deadFolder + "/leftover", "x"));
  ASSERT_TRUE(WriteFileBytes(otherProgram + "/_koltauto_1", "<xml/>"));
  ASSERT_TRUE(WriteFileBytes(root + "notes/_koltauto_1", "<xml/>"));

  FilePathList found;
  ASSERT_TRUE(manager->GetAutosave().FindOrphanedAutosaves(found));
  ASSERT_EQ(1, found.GetCount());
  EXPECT_EQ(otherProgram + "/_koltauto_1", found.items[0]->GetPosixText());
  EXPECT_FALSE(CDW_FilePath(deadFolder.c_str()).Exists());
  EXPECT_TRUE(CDW_FilePath((root + "notes").c_str()).Exists());
  EXPECT_TRUE(CDW_FilePath((root + "12abc").c_str()).Exists());
  EXPECT_TRUE(manager->GetAutosave().GetIndexFile().Exists());
  EXPECT_EQ(ownOldForm + "/", manager->GetInstanceFolder().GetPosixText());
  // The live instance's folder is never removed, whatever index path is given.
  EXPECT_FALSE(manager->GetAutosave().RemoveOrphanedFolder(manager->GetAutosave().GetIndexFile()));
  EXPECT_TRUE(manager->GetAutosave().GetIndexFile().Exists());
}

TEST_F(Autosave, RecoveryReadsOnlyPageFilesBesideTheIndex) {
  TDW_KoltDocument source;
  AddPage(source, 1);
  AddPage(source, 2);
  AddPage(source, 3);
  TDW_KoltAutosave& writer = source.GetUndoManager()->GetAutosave();
  ASSERT_TRUE(writer.Write(&source, TDW_KoltAutosave::kWriteAllPages));
  ASSERT_TRUE(writer.WaitForPendingWrites());
  const std::string second = DumpPage(source.PageAt(1));
  const std::string third = DumpPage(source.PageAt(2));

  // Copy the autosave into a gone instance's folder, then spoil it.
  const std::string gone = RootPath() + "/999999999_5/doc1/";
  ASSERT_TRUE(kolt_undo_folders::MakePrivateFolder(RootPath() + "/999999999_5"));
  ASSERT_TRUE(kolt_undo_folders::MakePrivateFolder(gone));
  const FilePathList& files = writer.GetPageFiles();
  std::vector<std::string> names;
  for (CDW_FilePath* file : files.items) {
    names.push_back(file->GetFileNameText());
    ASSERT_TRUE(WriteFileBytes(gone + names.back(), ReadFileBytes(file->GetPosixText())));
  }
  // The first page file is missing; the third holds a page that cannot be read before its page.
  std::remove((gone + names[0]).c_str());
  std::string thirdFile = ReadFileBytes(gone + names[2]);
  const std::size_t open = thirdFile.find("<page");
  std::string refused = "<page id=\"9\"><objects>";
  for (int i = 0; i < 80; ++i) refused += "<group><objects>";
  for (int i = 0; i < 80; ++i) refused += "</objects></group>";
  refused += "</objects></page>\n";
  thirdFile.insert(open, refused);
  ASSERT_TRUE(WriteFileBytes(gone + names[2], thirdFile));
  // A secret outside the folder that a hostile index names.
  ASSERT_TRUE(WriteFileBytes(temp_.File("_sa_1_1"), ReadFileBytes(gone + names[1])));
  const std::string index = "<xml>\n<kolt_auto p=\"6\">\n<page f=\"" + names[0] +
                            "\"/>\n<page f=\"../../../../_sa_1_1\"/>\n" + "<page f=\"" +
                            temp_.File("_sa_1_1") + "\"/>\n<page f=\"\"/>\n<page f=\"" + names[1] +
                            "\"/>\n<page f=\"" + names[2] + "\" current=\"true\"/>\n</kolt_auto>\n</xml>\n";
  ASSERT_TRUE(WriteFileBytes(gone + "_koltauto_1", index));

  TDW_KoltDocument target;
  AddPage(target, 4);
  TDW_KoltAutosave& reader = target.GetUndoManager()->GetAutosave();
  FilePathList found;
  ASSERT_TRUE(reader.FindOrphanedAutosaves(found));
  ASSERT_EQ(1, found.GetCount());
  ASSERT_TRUE(reader.Read(&target, *found.items[0]));
  ASSERT_EQ(2, target.PageCount());
  EXPECT_EQ(second, DumpPage(target.PageAt(0)));
  EXPECT_EQ(third, DumpPage(target.PageAt(1)));
  EXPECT_EQ(target.PageAt(1), target.GetCurrentPage());

  // An index without pages that can be read, or outside the root, leaves the document alone.
  TDW_KoltDocument other;
  AddPage(other, 4);
  const std::string untouched = DumpPage(other.PageAt(0));
  ASSERT_TRUE(WriteFileBytes(gone + "_koltauto_2",
                             "<xml>\n<kolt_auto p=\"1\">\n<page f=\"_sa_77_1\"/>\n</kolt_auto>\n</xml>\n"));
  EXPECT_FALSE(
      other.GetUndoManager()->GetAutosave().Read(&other, CDW_FilePath((gone + "_koltauto_2").c_str())));
  ASSERT_TRUE(WriteFileBytes(temp_.File("_koltauto_3"), index));
  EXPECT_FALSE(
      other.GetUndoManager()->GetAutosave().Read(&other, CDW_FilePath(temp_.File("_koltauto_3").c_str())));
  ASSERT_EQ(1, other.PageCount());
  EXPECT_EQ(untouched, DumpPage(other.PageAt(0)));

  EXPECT_TRUE(reader.RemoveOrphanedFolder(*found.items[0]));
  EXPECT_FALSE(CDW_FilePath((RootPath() + "/999999999_5").c_str()).Exists());
}

// The parent's view of a child instance that autosaves a large page, adds a shape and autosaves
// it again: the dumps of both states and the page file, said through files before the second write.
struct LargePageInstance {
  std::string previousDump, newDump, pageFile;
  std::size_t pageFileSize = 0;
};

pid_t StartLargePageInstance(const std::string& folder, int shapes) {
  const pid_t child = fork();
  if (child != 0) return child;
  auto* document = new TDW_KoltDocument;  // never destroyed: the instance is killed
  auto* page = new TDW_KoltPage(document);
  document->AddPage(page);
  for (int i = 0; i < shapes; ++i)
    page->AddObject(MakeRectShape(i % 100 * 3.0, i / 100 * 3.0, i % 100 * 3.0 + 2, i / 100 * 3.0 + 2), 1, nullptr);
  TDW_KoltAutosave& autosave = document->GetUndoManager()->GetAutosave();
  if (!autosave.Write(document, TDW_KoltAutosave::kWriteAllPages) || !autosave.WaitForPendingWrites()) _exit(3);
  const std::string pageFile = autosave.GetPageFiles().items[0]->GetPosixText();
  WriteFileBytes(folder + "/previous", DumpPage(page));
  page->AddObject(MakeRectShape(500, 500, 520, 530), 1, nullptr);
  WriteFileBytes(folder + "/new", DumpPage(page));
  // Whole once it has its name: the parent starts watching then.
  WriteFileBytes(folder + "/ready.part", pageFile + "\n" + std::to_string(ReadFileBytes(pageFile).size()));
  std::rename((folder + "/ready.part").c_str(), (folder + "/ready").c_str());
  autosave.Write(document, TDW_KoltAutosave::kWriteCurrentPage);
  autosave.WaitForPendingWrites();
  _exit(0);
}

// The bytes the write of the page file has put down so far: its temporary beside it, or the file
// itself when it is rewritten in place (shorter than the whole page, or gone). -1 while neither.
long long BytesBeingWritten(const std::string& pageFile, std::size_t wholeSize) {
  const std::size_t slash = pageFile.rfind('/');
  const std::string folder = pageFile.substr(0, slash);
  const std::string prefix = "." + pageFile.substr(slash + 1) + ".saving-";
  FilePathList items;
  CDW_FilePath(folder.c_str()).ListFolder(items);
  for (CDW_FilePath* item : items.items)
    if (item->GetFileNameText(false).compare(0, prefix.size(), prefix) == 0)
      return static_cast<long long>(ReadFileBytes(item->GetPosixText()).size());
  struct stat info {};
  if (::stat(pageFile.c_str(), &info) != 0) return 0;
  return static_cast<std::size_t>(info.st_size) < wholeSize ? info.st_size : -1;
}

// Reads the one orphaned autosave into document (a fresh one) and removes its folder.
void RecoverTheOrphan(TDW_KoltDocument& document) {
  TDW_KoltAutosave& autosave = document.GetUndoManager()->GetAutosave();
  FilePathList found;
  ASSERT_TRUE(autosave.FindOrphanedAutosaves(found));
  ASSERT_EQ(1, found.GetCount());
  TDW_AutosaveReadReport report;
  EXPECT_TRUE(autosave.Read(&document, *found.items[0], &report));
  EXPECT_TRUE(report.Complete()) << report.pagesRead << " of " << report.pagesListed << " pages read";
  EXPECT_TRUE(autosave.RemoveOrphanedFolder(*found.items[0]));
}

TEST_F(Autosave, AKillDuringTheWriteLeavesThePreviousOrTheNewPageWhole) {
  struct Point {
    const char* name;
    double fraction;  // of the page file's size written when the instance is killed
  };
  const Point points[] = {{"as the write starts", 0.0}, {"half-way", 0.5}, {"near the end", 0.9}};
  for (const Point& point : points) {
    SCOPED_TRACE(point.name);
    bool killedMidWrite = false;
    // A write that ends before the poll sees its point is tried again.
    for (int attempt = 0; attempt < 5 && !killedMidWrite; ++attempt) {
      const std::string folder = temp_.File("instance" + std::to_string(attempt) + point.name);
      ASSERT_EQ(mkdir(folder.c_str(), 0700), 0);
      const pid_t child = StartLargePageInstance(folder, 3000);
      LargePageInstance seen;
      const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);
      std::string ready;
      while ((ready = ReadFileBytes(folder + "/ready")).empty() && std::chrono::steady_clock::now() < deadline)
        usleep(1000);  // polling interval
      ASSERT_FALSE(ready.empty()) << "the instance never wrote its first autosave";
      seen.pageFile = ready.substr(0, ready.find('\n'));
      seen.pageFileSize = std::stoul(ready.substr(ready.find('\n') + 1));
      const long long killAt = static_cast<long long>(point.fraction * static_cast<double>(seen.pageFileSize));
      int status = 0;
      bool ended = false;
      while (!ended && std::chrono::steady_clock::now() < deadline) {
        if (BytesBeingWritten(seen.pageFile, seen.pageFileSize) >= killAt) {
          kill(child, SIGKILL);
          killedMidWrite = true;
          break;
        }
        ended = waitpid(child, &status, WNOHANG) == child;
        usleep(100);  // polling interval
      }
      if (!ended) waitpid(child, &status, 0);
      ASSERT_TRUE(killedMidWrite || ended) << "the second write neither started nor ended";
      seen.previousDump = ReadFileBytes(folder + "/previous");
      seen.newDump = ReadFileBytes(folder + "/new");

      TDW_KoltDocument document;
      AddPage(document, 1);
      ASSERT_NO_FATAL_FAILURE(RecoverTheOrphan(document));
      ASSERT_EQ(1, document.PageCount());
      const std::string recovered = DumpPage(document.PageAt(0));
      EXPECT_TRUE(recovered == seen.previousDump || recovered == seen.newDump)
          << "killed at " << killAt << " of " << seen.pageFileSize << " bytes: the page came back neither as it was nor as it became";
    }
    EXPECT_TRUE(killedMidWrite) << "every write ended before the kill point";
  }
}

// The pages' dumps of a document, one after the other.
std::string DumpPages(TDW_KoltDocument& document) {
  std::string dumps;
  for (TDW_KoltPage* page : document.pages) dumps += DumpPage(page) + "\x1e";
  return dumps;
}

// An instance killed while its autosave's files are being replaced in the background: as soon as
// the autosave was handed over (the flush and the renames at any point then), and the moment its
// index names the page it added. Its recovery gives the document before or after the edit, whole.
TEST_F(Autosave, AKillWhileTheReplaceIsPendingLeavesThePreviousOrTheNewStateWhole) {
  struct Case {
    const char* name;
    bool addPage;
    bool killAtNewIndex;  // else the instance kills itself when Write returns
  };
  const Case cases[] = {{"a large page rewritten, killed as handed over", false, false},
                        {"a page added, killed as handed over", true, false},
                        {"a page added, killed as the index names it", true, true}};
  int run = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (int attempt = 0; attempt < 3; ++attempt) {
      const std::string folder = temp_.File("pending" + std::to_string(run++));
      ASSERT_EQ(mkdir(folder.c_str(), 0700), 0);
      const pid_t child = fork();
      if (child == 0) {
        auto* document = new TDW_KoltDocument;  // never destroyed: the instance is killed
        TDW_KoltPage* page = AddPage(*document, 4000);
        TDW_KoltAutosave& autosave = document->GetUndoManager()->GetAutosave();
        if (!autosave.Write(document, TDW_KoltAutosave::kWriteAllPages) || !autosave.WaitForPendingWrites()) _exit(3);
        WriteFileBytes(folder + "/previous", DumpPages(*document));
        if (c.addPage) {
          AddPage(*document, 3000);
        } else {
          page->AddObject(MakeRectShape(500, 500, 520, 530), 1, nullptr);
        }
        WriteFileBytes(folder + "/new", DumpPages(*document));
        WriteFileBytes(folder + "/index.part", autosave.GetIndexFile().GetPosixText());
        std::rename((folder + "/index.part").c_str(), (folder + "/index").c_str());
        const int flags = c.addPage ? TDW_KoltAutosave::kWriteAllPages : TDW_KoltAutosave::kWriteCurrentPage;
        if (!autosave.Write(document, flags)) _exit(4);
        if (!c.killAtNewIndex) kill(getpid(), SIGKILL);
        // Waits to be killed; the alarm ends it should the parent never do it.
        autosave.WaitForPendingWrites();
        alarm(120);
        for (;;) pause();
      }
      const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
      if (c.killAtNewIndex) {
        std::string index;
        while ((index = ReadFileBytes(folder + "/index")).empty() && std::chrono::steady_clock::now() < deadline)
          usleep(1000);  // polling interval
        while (ReadFileBytes(index).find("<kolt_auto p=\"2\">") == std::string::npos &&
               std::chrono::steady_clock::now() < deadline)
          usleep(100);  // polling interval
        kill(child, SIGKILL);
      }
      int status = 0;
      ASSERT_EQ(child, waitpid(child, &status, 0));
      ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "the instance ended with " << status;
      const std::string previous = ReadFileBytes(folder + "/previous");
      const std::string next = ReadFileBytes(folder + "/new");
      ASSERT_FALSE(previous.empty());
      ASSERT_NE(previous, next);

      TDW_KoltDocument document;
      AddPage(document, 1);
      ASSERT_NO_FATAL_FAILURE(RecoverTheOrphan(document));
      const std::string recovered = DumpPages(document);
      EXPECT_TRUE(recovered == previous || recovered == next)
          << "the document came back neither as it was nor as it became (" << document.PageCount() << " pages)";
      if (c.killAtNewIndex) EXPECT_EQ(next, recovered) << "the index was in place, its pages not";
    }
  }
}

// What a recovery read says it found, for page files cut short as a kill during an in-place write
// leaves them, missing ones, and an index cut short.
TEST_F(Autosave, RecoverySaysWhatCouldNotBeRead) {
  TDW_KoltDocument source;
  AddPage(source, 3);
  AddPage(source, 5);
  TDW_KoltAutosave& writer = source.GetUndoManager()->GetAutosave();
  ASSERT_TRUE(writer.Write(&source, TDW_KoltAutosave::kWriteAllPages));
  ASSERT_TRUE(writer.WaitForPendingWrites());
  const std::string index = ReadFileBytes(writer.GetIndexFile().GetPosixText());
  std::vector<std::string> names, pages;
  for (CDW_FilePath* file : writer.GetPageFiles().items) {
    names.push_back(file->GetFileNameText());
    pages.push_back(ReadFileBytes(file->GetPosixText()));
  }
  struct Case {
    const char* name;
    std::function<void(std::string& index, std::vector<std::string>& pages)> spoil;
    bool read;
    std::int32_t listed, recovered;
    std::vector<std::string> unread;
  };
  const Case cases[] = {
      {"whole", [](std::string&, std::vector<std::string>&) {}, true, 2, 2, {}},
      {"second page file cut short", [](std::string&, std::vector<std::string>& p) { p[1].resize(p[1].size() / 2); },
       true, 2, 1, {names[1]}},
      {"first page file missing", [](std::string&, std::vector<std::string>& p) { p[0].clear(); }, true, 2, 1,
       {names[0]}},
      {"both cut short",
       [](std::string&, std::vector<std::string>& p) {
         p[0].resize(40);
         p[1].resize(p[1].size() - 30);
       },
       false, 2, 0, {names[0], names[1]}},
      {"index cut short", [](std::string& i, std::vector<std::string>&) { i.resize(i.size() / 2); }, false, 0, 0, {}},
  };
  int run = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string folder = RootPath() + "/99999999" + std::to_string(run++) + "_5";
    ASSERT_TRUE(kolt_undo_folders::MakePrivateFolder(folder));
    std::string spoiltIndex = index;
    std::vector<std::string> spoiltPages = pages;
    c.spoil(spoiltIndex, spoiltPages);
    ASSERT_TRUE(WriteFileBytes(folder + "/_koltauto_1", spoiltIndex));
    for (std::size_t i = 0; i < names.size(); ++i)
      if (!spoiltPages[i].empty()) ASSERT_TRUE(WriteFileBytes(folder + "/" + names[i], spoiltPages[i]));
    TDW_KoltDocument target;
    AddPage(target, 1);
    TDW_AutosaveReadReport report;
    const CDW_FilePath indexPath((folder + "/_koltauto_1").c_str());
    EXPECT_EQ(c.read, target.GetUndoManager()->GetAutosave().Read(&target, indexPath, &report));
    EXPECT_EQ(c.listed, report.pagesListed);
    EXPECT_EQ(c.recovered, report.pagesRead);
    EXPECT_EQ(c.unread, report.unreadFiles);
    EXPECT_EQ(c.listed > 0 && c.recovered == c.listed, report.Complete());
    EXPECT_EQ(c.read ? c.recovered : 1, target.PageCount());
    EXPECT_TRUE(target.GetUndoManager()->GetAutosave().RemoveOrphanedFolder(indexPath));
  }
}

TEST(ProcessList, TellsLiveInstancesFromGoneOnesAndOtherPrograms) {
  // The pause is what is measured: 60 ms that really pass are at least two ticks of a sixtieth.
  const std::uint32_t tick = TickCount();
  usleep(60000);
  const std::uint32_t later = TickCount();
  EXPECT_GE(later - tick, 2u);
  EXPECT_LT(later - tick, 600u);

  ProcessSerialNumber self;
  ASSERT_EQ(noErr, GetProcessForPID(GetOwnProcessId(), &self));
  EXPECT_EQ(GetOwnProcessStartTime(), self.startTime);
  std::string name;
  ASSERT_EQ(noErr, CopyProcessName(self, name));
  EXPECT_EQ("test_undo", name);
  EXPECT_TRUE(IsRunningInstanceOfThisProgram(GetOwnProcessId(), 0));
  EXPECT_TRUE(IsRunningInstanceOfThisProgram(GetOwnProcessId(), self.startTime));
  EXPECT_FALSE(IsRunningInstanceOfThisProgram(GetOwnProcessId(), self.startTime + 1));
  EXPECT_FALSE(IsRunningInstanceOfThisProgram(static_cast<std::int32_t>(getppid()), 0));

  const pid_t child = fork();
  if (child == 0) _exit(0);
  waitpid(child, nullptr, 0);
  EXPECT_EQ(procNotFound, GetProcessForPID(child, nullptr));
  EXPECT_FALSE(IsRunningInstanceOfThisProgram(child, 0));
  EXPECT_EQ(procNotFound, GetProcessForPID(0, nullptr));
  EXPECT_EQ(procNotFound, GetProcessForPID(-5, nullptr));
}

TEST(UndoFolders, InstanceFolderNames) {
  struct Case {
    const char* name;
    bool ok;
    std::int32_t pid;
    std::uint64_t start;
  };
  const Case cases[] = {{"1234", true, 1234, 0},   {"1234_99", true, 1234, 99}, {"1234_", false, 0, 0},
                        {"12abc", false, 0, 0},    {"notes", false, 0, 0},      {"99999999999", false, 0, 0},
                        {"1234_99_1", false, 0, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::int32_t pid = -1;
    std::uint64_t start = 7;
    EXPECT_EQ(c.ok, kolt_undo_folders::ParseInstanceFolderName(c.name, pid, start));
    if (c.ok) {
      EXPECT_EQ(c.pid, pid);
      EXPECT_EQ(c.start, start);
    }
  }
}

}  // namespace
}  // namespace kolt::test
