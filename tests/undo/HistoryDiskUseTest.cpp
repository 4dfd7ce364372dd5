// The disk use of the undo history on a big page: one compressed page file per step, shared
// between the step's redo and the next step's undo; the bound on the history's bytes; and a disk
// that fills up (a small tmpfs where the history writes, mounted in a forked child that has a user
// and mount namespace of its own): the oldest steps make room, the newest stay undoable, and the
// window is told once.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/statvfs.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "project/CDW_KoltVrun.h"
#include "project/CDW_KoltVrunV4.h"
#include "tests/undo/UndoTestSupport.h"

namespace kolt::test {
namespace {

constexpr int kShapes = 1500;

// Circles, five-pointed stars and rounded squares, filled and stroked, in rows.
void FillPage(TDW_KoltPage* page) {
  for (int i = 0; i < kShapes; ++i) {
    auto* shape = new CDW_KoltObjectShape;
    const double x = (i % 50) * 30.0, y = (i / 50) * 30.0;
    const double box[4] = {x, y, x + 24, y + 24};
    CDW_KoltPathList* paths = shape->GetPathList();
    if (i % 3 == 0) {
      paths->AddCircle(box);
    } else if (i % 3 == 1) {
      for (int n = 0; n < 10; ++n) {
        const double r = n % 2 == 0 ? 12.0 : 6.0, a = n * M_PI / 5;
        if (n == 0)
          paths->MoveTo(x + 12 + r * std::cos(a), y + 12 + r * std::sin(a), CDW_KoltPathList::kEndCloseIfEndsMeet);
        else
          paths->LineTo(x + 12 + r * std::cos(a), y + 12 + r * std::sin(a));
      }
      paths->EndPath(CDW_KoltPathList::kEndClose);
    } else {
      paths->AddRoundedRect(box, 4);
    }
    shape->UpdateBounds();
    shape->SetFillType(kFillColor);
    shape->SetFillColor(static_cast<std::uint32_t>(i) * 2654435761u & 0xffffff);
    shape->SetStrokeType(kStrokeColor);
    shape->SetStrokeColor(0x202020);
    shape->SetStrokeWidth(1.5);
    page->AddObject(shape, 0, nullptr);
  }
  page->SelectAll(true);
}

// One arrow-key nudge of the selection, recorded as the arrow tool (mode 1) or the mat's nudge
// (mode 0) records it.
bool Nudge(TDW_KoltDocument& document, TDW_KoltPage* page, int mode) {
  CDW_UndoManager_Kolt* manager = document.GetUndoManager();
  TDW_ObjectSelection& selection = page->GetSelection();
  selection.PushTopLevelMatrices();
  ResetChangeCounter();
  CDW_UndoAction_Kolt* step = manager->NewStep(&document, "Move", 0);
  step->BeginPageSnapshot(mode);
  selection.SaveTransformState();
  selection.NudgeRight(1.0);
  const bool changed = GetChangeCounter(true) != 0;
  if (changed) {
    selection.RecordTransformUndo(step);
    step->StoreItems();
    step->EndPageSnapshot(mode);
    manager->AddStep(step);
  } else {
    delete step;
  }
  selection.EndTransform();
  return changed;
}

struct FolderUse {
  std::map<std::string, int> files;  // by prefix: "_undo", "_redo", "cp_", "autosave"
  std::uintmax_t stepBytes = 0;      // every file but the autosave's
  std::uintmax_t allBytes = 0;
};

FolderUse Use(const CDW_UndoManager_Kolt* manager) {
  FolderUse use;
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator(manager->GetProcessFolder().GetPosixText(), error)) {
    const std::string name = entry.path().filename().string();
    const std::uintmax_t size = entry.file_size(error);
    use.allBytes += size;
    if (name.rfind("_koltauto", 0) == 0 || name.rfind("_sa_", 0) == 0) {
      ++use.files["autosave"];
      continue;
    }
    use.stepBytes += size;
    for (const char* prefix : {"_undo", "_redo", "cp_"})
      if (name.rfind(prefix, 0) == 0) ++use.files[prefix];
  }
  return use;
}

std::uintmax_t ProjectBytes(TDW_KoltDocument& document, const std::string& path) {
  CDW_KoltVrunV4 writer;
  if (!writer.Write(CDW_FilePath(path.c_str()), &document, kVrunSaveNoPreview)) return 0;
  std::error_code error;
  return std::filesystem::file_size(path, error);
}

// What gzip itself makes of a file.
std::string Gunzipped(const std::string& path) {
  std::string out;
  if (FILE* pipe = popen(("gzip -dc '" + path + "' 2>/dev/null").c_str(), "r")) {
    char buffer[65536];
    for (std::size_t got; (got = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) out.append(buffer, got);
    if (pclose(pipe) != 0) out.clear();
  }
  return out;
}

// ---- a disk that fills up: a tmpfs in a mount namespace of the child's own ----

bool WriteProcFile(const char* path, const std::string& text) {
  const int fd = open(path, O_WRONLY | O_CLOEXEC);
  if (fd < 0) return false;
  const bool written = write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
  return close(fd) == 0 && written;
}

// Gives the calling (single-threaded) process a user and mount namespace in which the user keeps
// their own ids and may mount; an error text when the machine refuses.
std::string EnterOwnMountNamespace() {
  const uid_t uid = getuid();
  const gid_t gid = getgid();
  if (unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0) return std::string("unshare: ") + std::strerror(errno);
  if (!WriteProcFile("/proc/self/setgroups", "deny") ||
      !WriteProcFile("/proc/self/uid_map", std::to_string(uid) + " " + std::to_string(uid) + " 1") ||
      !WriteProcFile("/proc/self/gid_map", std::to_string(gid) + " " + std::to_string(gid) + " 1"))
    return std::string("the id maps: ") + std::strerror(errno);
  if (mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
    return std::string("a private mount tree: ") + std::strerror(errno);
  return {};
}

// Runs work in a forked child with a mount namespace of its own (see MountDisk). The child's
// failures are printed as they happen; the parent fails when the child did, or when the machine
// cannot make the namespace.
void InOwnMountNamespace(const std::function<void()>& work) {
  int fds[2];
  ASSERT_EQ(0, pipe2(fds, O_CLOEXEC)) << std::strerror(errno);
  std::fflush(nullptr);
  const pid_t pid = fork();
  ASSERT_GE(pid, 0) << std::strerror(errno);
  if (pid == 0) {
    close(fds[0]);
    const std::string refused = EnterOwnMountNamespace();
    if (!refused.empty()) {
      const ssize_t ignored = write(fds[1], refused.data(), refused.size());
      static_cast<void>(ignored);
      _exit(2);
    }
    work();
    std::fflush(nullptr);
    _exit(::testing::Test::HasFailure() ? 1 : 0);
  }
  close(fds[1]);
  std::string refused;
  char buffer[512];
  for (ssize_t got; (got = read(fds[0], buffer, sizeof buffer)) != 0;) {
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) break;
    refused.append(buffer, static_cast<std::size_t>(got));
  }
  close(fds[0]);
  int status = 0;
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  ASSERT_TRUE(refused.empty()) << "a disk that fills up is a small tmpfs mounted in a user and mount namespace "
                                  "of the test's own, which this machine refused ("
                               << refused << "): unprivileged user namespaces are needed";
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
      << "the work on the small disk failed (its failures are printed above); wait status " << status;
}

const std::uint64_t kPage = static_cast<std::uint64_t>(sysconf(_SC_PAGESIZE));
constexpr std::uint64_t kAmpleDisk = std::uint64_t{256} << 20;

std::uint64_t Pages(std::uint64_t bytes) { return (bytes + kPage - 1) / kPage * kPage; }

// In the child: a tmpfs of that many bytes (whole pages) on the folder.
void MountDisk(const std::string& folder, std::uint64_t bytes) {
  ASSERT_EQ(0, mount("koltrun", folder.c_str(), "tmpfs", MS_NOSUID | MS_NODEV,
                     ("size=" + std::to_string(bytes) + ",mode=0700").c_str()))
      << folder << ": " << std::strerror(errno);
}

// Gives the folder's tmpfs another size, no smaller than its files take.
void ResizeDisk(const std::string& folder, std::uint64_t bytes) {
  ASSERT_EQ(0, mount(nullptr, folder.c_str(), nullptr, MS_REMOUNT | MS_NOSUID | MS_NODEV,
                     ("size=" + std::to_string(bytes)).c_str()))
      << folder << ": " << std::strerror(errno);
}

std::uint64_t DiskUsed(const std::string& folder) {
  struct statvfs stat {};
  if (statvfs(folder.c_str(), &stat) != 0) return 0;
  return static_cast<std::uint64_t>(stat.f_blocks - stat.f_bfree) * stat.f_frsize;
}

class HistoryDiskUse : public UndoEnvironmentTest {
 protected:
  void SetUp() override {
    UndoEnvironmentTest::SetUp();
    NewDocument();
  }
  void TearDown() override {
    documentHolder_.reset();
    UndoEnvironmentTest::TearDown();
  }

  void NewDocument() {
    documentHolder_.reset();
    documentHolder_ = std::make_unique<TDW_KoltDocument>();
    page_ = new TDW_KoltPage(documentHolder_.get());
    documentHolder_->AddPage(page_);
    FillPage(page_);
    Manager()->SetLimit(50);
    states_.assign(1, DumpPage(page_));
  }

  void Steps(int count, int mode = 1) {
    for (int i = 0; i < count; ++i) {
      ASSERT_TRUE(Nudge(*documentHolder_, page_, mode));
      states_.push_back(DumpPage(page_));
    }
  }

  CDW_UndoManager_Kolt* Manager() { return documentHolder_->GetUndoManager(); }
  // The runtime folder, where the history writes.
  std::string RunFolder() const { return temp_.path() + "/run"; }

  std::unique_ptr<TDW_KoltDocument> documentHolder_;
  TDW_KoltPage* page_ = nullptr;
  std::vector<std::string> states_;  // the page before the first step and after every step
};

TEST_F(HistoryDiskUse, OneCompressedFilePerStepServesUndoAndRedo) {
  constexpr int kSteps = 5;
  Steps(kSteps);
  FolderUse use = Use(Manager());
  EXPECT_EQ(kSteps, use.files["_undo"]);
  EXPECT_EQ(0, use.files["_redo"]);
  EXPECT_EQ(0, use.files["cp_"]);
  EXPECT_EQ(use.stepBytes, Manager()->GetHistoryBytes());
  const std::uintmax_t project = ProjectBytes(*documentHolder_, temp_.path() + "/page.vrun4");
  ASSERT_GT(project, 0u);
  EXPECT_LE(use.stepBytes / kSteps, project) << "bytes per step against the project file";

  // The file is gzip's: the page's markup comes out of it whole.
  auto* newest = static_cast<CDW_UndoAction_Kolt*>(Manager()->GetUndoStep());
  const std::string text = Gunzipped(newest->GetUndoFile().GetPosixText());
  EXPECT_EQ(0u, text.rfind("<xml", 0));
  EXPECT_NE(std::string::npos, text.find("</kolt_undo_page>"));

  for (int i = kSteps; i > 0; --i) {
    ASSERT_TRUE(Manager()->Undo()) << i;
    EXPECT_EQ(states_[static_cast<std::size_t>(i - 1)], DumpPage(page_)) << "undo of step " << i;
  }
  // The newest step had no next step to take its page after the change from: its undo kept the
  // tree it took out of the page.
  EXPECT_EQ(0, Use(Manager()).files["_redo"]);
  for (int i = 1; i <= kSteps; ++i) {
    ASSERT_TRUE(Manager()->Redo()) << i;
    EXPECT_EQ(states_[static_cast<std::size_t>(i)], DumpPage(page_)) << "redo of step " << i;
  }
  use = Use(Manager());
  EXPECT_EQ(kSteps, use.files["_undo"]);
  EXPECT_EQ(0, use.files["_redo"]);
  // Undo, redo and undo again give the same pages.
  ASSERT_TRUE(Manager()->Undo());
  ASSERT_TRUE(Manager()->Undo());
  EXPECT_EQ(states_[kSteps - 2], DumpPage(page_));
  ASSERT_TRUE(Manager()->Redo());
  EXPECT_EQ(states_[kSteps - 1], DumpPage(page_));
  // A next step takes the place of the newest step's redo file.
  ASSERT_TRUE(Manager()->Redo());
  Steps(1);
  use = Use(Manager());
  EXPECT_EQ(kSteps + 1, use.files["_undo"]);
  EXPECT_EQ(0, use.files["_redo"]);
  ASSERT_TRUE(Manager()->Undo());
  ASSERT_TRUE(Manager()->Undo());
  EXPECT_EQ(states_[kSteps - 1], DumpPage(page_));
  ASSERT_TRUE(Manager()->Redo());
  EXPECT_EQ(states_[kSteps], DumpPage(page_));
}

// Between snapshot steps an item step: the snapshot before it has no next page file to redo from,
// and with the newest step's tree kept already, its undo writes the page into a redo file.
TEST_F(HistoryDiskUse, ASnapshotBeforeAnItemStepRedoesFromAFileOfItsOwn) {
  Steps(1, 1);
  Steps(1, 0);
  Steps(1, 1);
  for (int i = 3; i > 0; --i) {
    ASSERT_TRUE(Manager()->Undo()) << i;
    EXPECT_EQ(states_[static_cast<std::size_t>(i - 1)], DumpPage(page_)) << "undo of step " << i;
  }
  EXPECT_EQ(1, Use(Manager()).files["_redo"]);
  for (int i = 1; i <= 3; ++i) {
    ASSERT_TRUE(Manager()->Redo()) << i;
    EXPECT_EQ(states_[static_cast<std::size_t>(i)], DumpPage(page_)) << "redo of step " << i;
  }
}

TEST_F(HistoryDiskUse, TheBoundDropsTheOldestSteps) {
  Steps(1);
  const std::uint64_t one = Manager()->GetHistoryBytes();
  ASSERT_GT(one, 0u);
  Manager()->SetHistoryBudget(3 * one + one / 2);
  Steps(7);
  EXPECT_LE(Manager()->GetHistoryBytes(), Manager()->GetHistoryBudget());
  EXPECT_LE(Use(Manager()).stepBytes, Manager()->GetHistoryBudget());
  ASSERT_EQ(3, Manager()->GetStepCount());
  for (int i = 8; i > 5; --i) {
    ASSERT_TRUE(Manager()->Undo());
    EXPECT_EQ(states_[static_cast<std::size_t>(i - 1)], DumpPage(page_)) << "undo of step " << i;
  }
  EXPECT_FALSE(Manager()->CanUndo());
  // The bound is not a full disk: nothing to tell.
  EXPECT_FALSE(Manager()->TakeDiskFullNotice());
}

TEST_F(HistoryDiskUse, AFullDiskKeepsTheNewestStepsAndIsToldOnce) {
  for (const int mode : {1, 0}) {
    SCOPED_TRACE(mode == 1 ? "snapshot steps" : "item steps");
    InOwnMountNamespace([&] {
      ASSERT_NO_FATAL_FAILURE(MountDisk(RunFolder(), kAmpleDisk));
      NewDocument();
      Steps(1, mode);
      // Room for what the first step took and two and a half step files more (in whole pages, as
      // tmpfs counts): three step files fit, a fourth does not.
      const std::uint64_t one = Pages(Manager()->GetHistoryBytes());
      ASSERT_GT(one, 0u);
      ASSERT_NO_FATAL_FAILURE(ResizeDisk(RunFolder(), DiskUsed(RunFolder()) + 2 * one + one / kPage / 2 * kPage));
      int notices = 0;
      for (int i = 0; i < 6; ++i) {
        ASSERT_NO_FATAL_FAILURE(Steps(1, mode));
        EXPECT_TRUE(Manager()->CanUndo());
        notices += Manager()->TakeDiskFullNotice() ? 1 : 0;
      }
      EXPECT_EQ(1, notices);
      // The edits all stand, and the last steps undo one by one.
      EXPECT_EQ(states_.back(), DumpPage(page_));
      int undone = 0;
      while (Manager()->CanUndo()) {
        const std::size_t expected = states_.size() - 2 - static_cast<std::size_t>(undone);
        ASSERT_TRUE(Manager()->Undo()) << "undo " << undone + 1;
        EXPECT_EQ(states_[expected], DumpPage(page_)) << "undo " << undone + 1;
        ++undone;
      }
      EXPECT_GE(undone, 2);
      EXPECT_LT(undone, 7);
      EXPECT_FALSE(Manager()->TakeDiskFullNotice());
    });
  }
}

// The page grows past what the disk has left even with every older step dropped.
TEST_F(HistoryDiskUse, AStepThatFindsNoRoomAtAllLeavesTheEditAndAnEmptyHistory) {
  InOwnMountNamespace([&] {
    ASSERT_NO_FATAL_FAILURE(MountDisk(RunFolder(), kAmpleDisk));
    NewDocument();
    Steps(2);
    for (int i = 0; i < 3; ++i) FillPage(page_);
    ASSERT_NO_FATAL_FAILURE(ResizeDisk(RunFolder(), DiskUsed(RunFolder())));
    Steps(1);
    EXPECT_EQ(states_.back(), DumpPage(page_));
    EXPECT_EQ(0, Manager()->GetStepCount());
    EXPECT_FALSE(Manager()->CanUndo());
    EXPECT_TRUE(Manager()->TakeDiskFullNotice());
    EXPECT_EQ(0, Use(Manager()).files["_undo"]);
    // With room again, steps are recorded as before; the notice was given for this document.
    ASSERT_NO_FATAL_FAILURE(ResizeDisk(RunFolder(), kAmpleDisk));
    Steps(1);
    ASSERT_TRUE(Manager()->Undo());
    EXPECT_EQ(states_[states_.size() - 2], DumpPage(page_));
    EXPECT_FALSE(Manager()->TakeDiskFullNotice());
  });
}

}  // namespace
}  // namespace kolt::test
