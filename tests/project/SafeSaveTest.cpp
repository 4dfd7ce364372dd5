// The safe save's clean-up of the temporaries of killed saves, and its failures told by cause on
// real folders and disks: a read-only folder, a missing one, a file-size limit, a full small
// filesystem and a file marked immutable (the last two where this machine lets the test make them).
#include <dirent.h>
#include <fcntl.h>
#include <linux/capability.h>
#include <linux/fs.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>
#include <utime.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <ctime>
#include <string>

#include <gtest/gtest.h>

#include "ProjectTestSupport.h"
#include "base/CDW_FilePath.h"
#include "document/TDW_KoltDocument.h"
#include "project/CDW_KoltVrun.h"
#include "project/CDW_KoltVrunWriter.h"
#include "project/SafeProjectFile.h"
#include "tests/support/TempDir.h"

using kolt::test::ReadFileBytes;
using kolt::test::TempDir;
using kolt::test::WriteFileBytes;

namespace {

bool Exists(const std::string& path) {
  struct stat info {};
  return ::lstat(path.c_str(), &info) == 0;
}

void Age(const std::string& path, int seconds) {
  const std::time_t then = std::time(nullptr) - seconds;
  const struct utimbuf times {then, then};
  ASSERT_EQ(::utime(path.c_str(), &times), 0);
}

TEST(SafeSave, TemporaryNamesAreOnlyTheSavesOwn) {
  struct Case {
    const char* name;
    bool own;
  };
  const Case cases[] = {{".card.vrun4.saving-Ab12Cd", true}, {".a.saving-000000", true},
                        {".card.vrun4.saving-Ab12C", false}, {".card.vrun4.saving-Ab12Cde", false},
                        {"card.vrun4.saving-Ab12Cd", false}, {"..saving-Ab12Cd", false},
                        {".saving-Ab12Cd", false},           {".card.vrun4.saving-Ab_2Cd", false},
                        {".card.vrun4.Saving-Ab12Cd", false}};
  for (const Case& c : cases) EXPECT_EQ(TDW_SafeProjectFile::IsTemporaryName(c.name), c.own) << c.name;
}

// A save removes what killed saves left beside its target: only stale files of the save's own
// pattern, never one a running save holds, one written a moment ago, a link or a folder.
TEST(SafeSave, ASaveRemovesTheStaleTemporariesOfKilledSaves) {
  TempDir dir;
  const std::string stale = dir.File(".card.vrun4.saving-Ab12Cd");
  const std::string otherStale = dir.File(".other.vrun4.saving-zz99QQ");
  const std::string held = dir.File(".card.vrun4.saving-HeLd01");
  const std::string fresh = dir.File(".card.vrun4.saving-FrEsh1");
  const std::string notOurs = dir.File(".card.vrun4.saving-Ab12C");
  const std::string link = dir.File(".card.vrun4.saving-LiNk01");
  const std::string folder = dir.File(".card.vrun4.saving-FoLd01");
  const std::string linked = dir.File("linked.txt");
  for (const std::string& path : {stale, otherStale, held, fresh, notOurs, linked})
    ASSERT_TRUE(WriteFileBytes(path, "half a project"));
  ASSERT_EQ(::symlink(linked.c_str(), link.c_str()), 0);
  ASSERT_EQ(::mkdir(folder.c_str(), 0700), 0);
  for (const std::string& path : {stale, otherStale, held, notOurs, linked, folder}) Age(path, 3600);
  // Another instance's save in progress holds its lock.
  const int holder = ::open(held.c_str(), O_RDONLY | O_CLOEXEC);
  ASSERT_GE(holder, 0);
  ASSERT_EQ(::flock(holder, LOCK_EX | LOCK_NB), 0);

  TDW_KoltDocument document;
  projecttest::BuildRichDocument(document);
  CDW_KoltVrunWriter writer;
  ASSERT_TRUE(writer.Write(CDW_FilePath(dir.File("card.vrun4").c_str()), &document, kVrunSaveNoPreview));
  EXPECT_FALSE(Exists(stale));
  EXPECT_FALSE(Exists(otherStale));
  EXPECT_TRUE(Exists(held));
  EXPECT_TRUE(Exists(fresh));
  EXPECT_TRUE(Exists(notOurs));
  EXPECT_TRUE(Exists(link));
  EXPECT_TRUE(Exists(folder));
  EXPECT_EQ(ReadFileBytes(linked), "half a project");
  ::close(holder);
  // Let go, the held one is stale too now; the saved project itself is never touched.
  EXPECT_EQ(TDW_SafeProjectFile::RemoveStaleTemporaries(dir.path()), 1);
  EXPECT_FALSE(Exists(held));
  EXPECT_TRUE(Exists(dir.File("card.vrun4")));
}

// The file being written is the one that carries the lock, for as long as the save runs, and it
// keeps the permissions of the file it replaces.
TEST(SafeSave, ASaveInProgressHoldsItsTemporaryAndTheTargetsPermissions) {
  TempDir dir;
  const std::string target = dir.File("card.vrun4");
  ASSERT_TRUE(WriteFileBytes(target, "the previous project"));
  ASSERT_EQ(::chmod(target.c_str(), 0640), 0);
  TDW_SafeProjectFile file;
  ASSERT_TRUE(file.Begin(CDW_FilePath(target.c_str())));
  file.GetWriter().WriteRaw("<koltwerk>\n");
  std::string temporary;
  DIR* listing = ::opendir(dir.path().c_str());
  ASSERT_NE(listing, nullptr);
  while (const dirent* entry = ::readdir(listing))
    if (TDW_SafeProjectFile::IsTemporaryName(entry->d_name)) temporary = dir.File(entry->d_name);
  ::closedir(listing);
  ASSERT_FALSE(temporary.empty());
  const int other = ::open(temporary.c_str(), O_RDONLY | O_CLOEXEC);
  ASSERT_GE(other, 0);
  EXPECT_NE(::flock(other, LOCK_EX | LOCK_NB), 0);
  ::close(other);
  Age(temporary, 3600);
  EXPECT_EQ(TDW_SafeProjectFile::RemoveStaleTemporaries(dir.path()), 0);
  file.GetWriter().WriteRaw("</koltwerk>\n");
  ASSERT_TRUE(file.Commit());
  EXPECT_FALSE(Exists(temporary));
  struct stat info {};
  ASSERT_EQ(::stat(target.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0640u);
  EXPECT_NE(ReadFileBytes(target).find("<koltwerk>"), std::string::npos);
}

// Takes the capabilities that pass over file permissions off this thread (a test run as root would
// write into a read-only folder otherwise) and gives them back at the end.
class WithoutPermissionOverride {
 public:
  WithoutPermissionOverride() {
    header_.version = _LINUX_CAPABILITY_VERSION_3;
    header_.pid = 0;
    if (::syscall(SYS_capget, &header_, saved_) != 0) return;
    __user_cap_data_struct lowered[2] = {saved_[0], saved_[1]};
    lowered[0].effective &= ~((1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH) | (1u << CAP_FOWNER) |
                              (1u << CAP_LINUX_IMMUTABLE));
    active_ = ::syscall(SYS_capset, &header_, lowered) == 0;
  }
  ~WithoutPermissionOverride() {
    if (active_) ::syscall(SYS_capset, &header_, saved_);
  }

 private:
  __user_cap_header_struct header_{};
  __user_cap_data_struct saved_[2]{};
  bool active_ = false;
};

struct SaveOutcome {
  bool saved = false;
  std::int32_t status = 0;
  TDW_SaveFailureReason reason = TDW_SaveFailureReason::kNone;
};

SaveOutcome Save(const std::string& path) {
  TDW_KoltDocument document;
  projecttest::BuildRichDocument(document);
  CDW_KoltVrunWriter writer;
  SaveOutcome outcome;
  outcome.saved = writer.Write(CDW_FilePath(path.c_str()), &document, kVrunSaveNoPreview);
  if (const CDW_KoltVrun* format = writer.GetFormat()) {
    outcome.status = format->GetStatus();
    outcome.reason = static_cast<TDW_SaveFailureReason>(format->GetSaveFailureReason());
  }
  return outcome;
}

// No temporary of the failed save is left in folder.
void ExpectNoTemporary(const std::string& folder) {
  DIR* listing = ::opendir(folder.c_str());
  ASSERT_NE(listing, nullptr);
  while (const dirent* entry = ::readdir(listing))
    EXPECT_FALSE(TDW_SafeProjectFile::IsTemporaryName(entry->d_name)) << entry->d_name;
  ::closedir(listing);
}

TEST(SafeSave, FailuresAreToldByTheirCauseAndKeepThePreviousFile) {
  TempDir dir;
  const std::string locked = dir.File("locked");
  ASSERT_EQ(::mkdir(locked.c_str(), 0700), 0);
  const std::string previous = locked + "/card.vrun4";
  ASSERT_TRUE(WriteFileBytes(previous, "the previous project"));
  ASSERT_EQ(::chmod(locked.c_str(), 0555), 0);
  {
    WithoutPermissionOverride asUser;
    const SaveOutcome readOnly = Save(previous);
    EXPECT_FALSE(readOnly.saved);
    EXPECT_EQ(readOnly.status, CDW_KoltVrun::kStatusCannotCreate);
    EXPECT_EQ(readOnly.reason, TDW_SaveFailureReason::kFolderNotWritable);
  }
  ::chmod(locked.c_str(), 0700);
  EXPECT_EQ(ReadFileBytes(previous), "the previous project");

  const SaveOutcome missing = Save(dir.File("nowhere/card.vrun4"));
  EXPECT_FALSE(missing.saved);
  EXPECT_EQ(missing.reason, TDW_SaveFailureReason::kFolderMissing);

  // A file-size limit below the project's size: writes beyond it fail (the signal it raises is
  // ignored, as the error is what is looked at).
  const std::string limited = dir.File("limited.vrun4");
  ASSERT_TRUE(WriteFileBytes(limited, "the previous project"));
  struct rlimit before {};
  ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &before), 0);
  struct sigaction ignore {}, previousAction {};
  ignore.sa_handler = SIG_IGN;
  ASSERT_EQ(::sigaction(SIGXFSZ, &ignore, &previousAction), 0);
  struct rlimit small = before;
  small.rlim_cur = 2048;
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
  const SaveOutcome tooLarge = Save(limited);
  ::setrlimit(RLIMIT_FSIZE, &before);
  ::sigaction(SIGXFSZ, &previousAction, nullptr);
  EXPECT_FALSE(tooLarge.saved);
  EXPECT_EQ(tooLarge.status, CDW_KoltVrun::kStatusWriteFailed);
  EXPECT_EQ(tooLarge.reason, TDW_SaveFailureReason::kFileTooLarge);
  EXPECT_EQ(ReadFileBytes(limited), "the previous project");
  ExpectNoTemporary(dir.path());
}

TEST(SafeSave, AFullDiskIsToldAndThePreviousFileKept) {
  TempDir dir;
  const std::string disk = dir.File("disk");
  ASSERT_EQ(::mkdir(disk.c_str(), 0700), 0);
  if (::mount("tmpfs", disk.c_str(), "tmpfs", MS_NOSUID | MS_NODEV, "size=96k,mode=0700") != 0)
    GTEST_SKIP() << "a small tmpfs cannot be mounted here (" << std::strerror(errno)
                 << "): mounting needs CAP_SYS_ADMIN; the file-size limit case covers the write failure";
  struct Unmount {
    std::string path;
    ~Unmount() { ::umount2(path.c_str(), MNT_DETACH); }
  } unmount{disk};
  const std::string previous = disk + "/card.vrun4";
  ASSERT_TRUE(WriteFileBytes(previous, "the previous project"));
  // The rest of the disk taken by another file.
  const int filler = ::open((disk + "/filler").c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
  ASSERT_GE(filler, 0);
  const std::string block(4096, 'x');
  while (::write(filler, block.data(), block.size()) > 0) {
  }
  ::close(filler);
  const SaveOutcome full = Save(previous);
  EXPECT_FALSE(full.saved);
  EXPECT_EQ(full.reason, TDW_SaveFailureReason::kDiskFull);
  EXPECT_EQ(ReadFileBytes(previous), "the previous project");
  ExpectNoTemporary(disk);
}

TEST(SafeSave, AnImmutableFileIsToldAsLocked) {
  TempDir dir;
  const std::string previous = dir.File("card.vrun4");
  ASSERT_TRUE(WriteFileBytes(previous, "the previous project"));
  const int fd = ::open(previous.c_str(), O_RDONLY | O_CLOEXEC);
  ASSERT_GE(fd, 0);
  int flags = 0;
  const bool marked = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0 &&
                      (flags |= FS_IMMUTABLE_FL, ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0);
  if (!marked) {
    ::close(fd);
    GTEST_SKIP() << "this filesystem or user cannot mark a file immutable (" << std::strerror(errno) << ")";
  }
  SaveOutcome outcome;
  {
    WithoutPermissionOverride asUser;
    outcome = Save(previous);
  }
  flags &= ~FS_IMMUTABLE_FL;
  ::ioctl(fd, FS_IOC_SETFLAGS, &flags);
  ::close(fd);
  EXPECT_FALSE(outcome.saved);
  EXPECT_EQ(outcome.reason, TDW_SaveFailureReason::kFileLocked);
  EXPECT_EQ(ReadFileBytes(previous), "the previous project");
}

}  // namespace
