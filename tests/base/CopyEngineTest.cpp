/*
 * Exercises the copy engine against real files in a temporary folder: whole trees with their
 * metadata, refused destinations, replacing, rollback after a failure, and the lower-level fork
 * copy, work queue and tree deletion. Tests build a source and a destination with plain POSIX
 * calls, wrap the paths as FSRefs, run the copy, and then look at the disk again rather than rely
 * on the returned code alone. Extended attributes are checked only where the file system accepts
 * them.
 */
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "base/CopyEngine.h"
#include "tests/support/TempDir.h"

using kolt::test::ReadFileBytes;
using kolt::test::TempDir;
using kolt::test::WriteFileBytes;

namespace {

// A path that can't be turned into a reference is recorded as a failure but doesn't stop the test,
// so the items must exist before this is called.
FSRef Ref(const std::string& path) {
  FSRef ref;
  EXPECT_EQ(FSPathMakeRef(path, &ref, nullptr), noErr) << path;
  return ref;
}

std::string MakeDir(const std::string& path) {
  mkdir(path.c_str(), 0755);
  return path;
}

// Uses lstat so that a link counts as existing even when its target is gone.
bool Exists(const std::string& path) {
  struct stat st;
  return lstat(path.c_str(), &st) == 0;
}

// Tries a real attribute on a throwaway file, because support depends on the file system that
// holds the temporary folder. The probe is removed again so that it can't show up in a later copy.
bool AttributesWork(const std::string& folder) {
  WriteFileBytes(folder + "/.probe", "");
  const bool ok = SetItemAttribute(folder + "/.probe", "user.probe", "1");
  unlink((folder + "/.probe").c_str());
  return ok;
}

// Makes writes past a size fail (EFBIG) while it lives.
class FileSizeLimit {
 public:
  // The soft limit alone is lowered, so the destructor can raise it again without privileges.
  // SIGXFSZ has to be ignored because its default action ends the process before write can return
  // EFBIG. The limit applies to the whole process, so keep the object in a narrow scope.
  explicit FileSizeLimit(rlim_t bytes) {
    getrlimit(RLIMIT_FSIZE, &saved_);
    signal(SIGXFSZ, SIG_IGN);
    struct rlimit limit = saved_;
    limit.rlim_cur = bytes;
    setrlimit(RLIMIT_FSIZE, &limit);
  }
  ~FileSizeLimit() { setrlimit(RLIMIT_FSIZE, &saved_); }

 private:
  struct rlimit saved_;
};

}  // namespace

TEST(CopyEngine, CopiesTreeWithMetadataAndLinks) {
  TempDir t;
  const std::string src = MakeDir(t.File("src"));
  MakeDir(src + "/sub");
  MakeDir(src + "/sub/deeper");
  MakeDir(src + "/empty");
  WriteFileBytes(src + "/a.txt", std::string(300000, 'a'));  // more than one buffer
  WriteFileBytes(src + "/sub/b.txt", "b");
  WriteFileBytes(src + "/sub/deeper/c.txt", "c");
  WriteFileBytes(src + "/zero", "");
  ASSERT_EQ(symlink("a.txt", (src + "/alias").c_str()), 0);
  chmod((src + "/sub/b.txt").c_str(), 0640);
  chmod((src + "/sub").c_str(), 0555);  // read-only folders still receive their contents
  const bool attrs = AttributesWork(t.path());
  if (attrs) {
    ASSERT_TRUE(SetItemAttribute(src + "/a.txt", kResourceForkName.c_str(), "resource"));
    ASSERT_TRUE(SetItemAttribute(src + "/sub", "user.named", "folder fork"));
    FSCatalogInfo info;
    FSGetCatalogInfo(Ref(src + "/a.txt"), &info, nullptr, nullptr);
    // Both flags are set on the source so that the copy can show one kept and the other cleared.
    SetFinderFlags(info, kIsInvisible | kHasBeenInited);
    info.finderInfo[0] = 'T';
    ASSERT_EQ(FSSetCatalogInfo(Ref(src + "/a.txt"), kFSCatInfoFinderInfo, info), noErr);
  }
  // The first entry is the access time and the second the modification time. It is set after the
  // content and mode of the file, since a later write would move it to the present.
  struct timespec old[2] = {{1000000000, 0}, {1000000000, 0}};
  utimensat(AT_FDCWD, (src + "/sub/b.txt").c_str(), old, 0);

  const std::string dest = MakeDir(t.File("dest"));
  FSRef made;
  FSRef source = Ref(src), folder = Ref(dest);
  ASSERT_EQ(CopyFileSystemObject(&source, &folder, false, nullptr, &made), noErr);
  EXPECT_EQ(made.path, dest + "/src");
  const std::string c = dest + "/src";
  EXPECT_EQ(ReadFileBytes(c + "/a.txt"), std::string(300000, 'a'));
  EXPECT_EQ(ReadFileBytes(c + "/sub/b.txt"), "b");
  EXPECT_EQ(ReadFileBytes(c + "/sub/deeper/c.txt"), "c");
  EXPECT_TRUE(Exists(c + "/empty"));
  EXPECT_EQ(ReadFileBytes(c + "/zero"), "");
  char target[64] = {};
  // readlink adds no terminating zero. The zeroed buffer and the size less one guarantee one for
  // the string comparison below.
  ASSERT_GT(readlink((c + "/alias").c_str(), target, sizeof target - 1), 0);
  EXPECT_STREQ(target, "a.txt");

  struct stat st;
  ASSERT_EQ(stat((c + "/sub/b.txt").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0640u);
  EXPECT_EQ(st.st_mtim.tv_sec, 1000000000);
  ASSERT_EQ(stat((c + "/sub").c_str(), &st), 0);
  // The copy ends up read-only as well, although b.txt and deeper had to be created inside it, so
  // the mode can only be applied after the contents.
  EXPECT_EQ(st.st_mode & 0777, 0555u);
  if (attrs) {
    std::string value;
    ASSERT_TRUE(GetItemAttribute(c + "/a.txt", kResourceForkName.c_str(), value));
    EXPECT_EQ(value, "resource");
    ASSERT_TRUE(GetItemAttribute(c + "/sub", "user.named", value));
    EXPECT_EQ(value, "folder fork");
    FSCatalogInfo copied, original;
    FSGetCatalogInfo(Ref(c + "/a.txt"), &copied, nullptr, nullptr);
    FSGetCatalogInfo(Ref(src + "/a.txt"), &original, nullptr, nullptr);
    EXPECT_EQ(GetFinderFlags(copied), kIsInvisible);  // has-been-inited cleared
    EXPECT_EQ(copied.finderInfo[0], 'T');             // the real type, not the busy one
    FSCatalogInfo top, topSource;
    FSGetCatalogInfo(Ref(c), &top, nullptr, nullptr);
    FSGetCatalogInfo(Ref(src), &topSource, nullptr, nullptr);
    // The creation date travels with the top folder too, compared here in whole seconds.
    EXPECT_EQ(UnixSecondsFromUTCDateTime(top.createDate), UnixSecondsFromUTCDateTime(topSource.createDate));
  }
  // Without write permission on the folders, an ordinary user couldn't delete their entries during
  // cleanup.
  chmod((src + "/sub").c_str(), 0755);
  chmod((c + "/sub").c_str(), 0755);
}

TEST(CopyEngine, RefusesBadDestinations) {
  TempDir t;
  const std::string src = MakeDir(t.File("src"));
  const std::string inner = MakeDir(src + "/inner");
  WriteFileBytes(t.File("file"), "f");
  FSRef source = Ref(src), into = Ref(inner), file = Ref(t.File("file"));
  // The destination lies inside the source, so a copy would keep finding its own output. The next
  // check makes sure nothing was created before the refusal.
  EXPECT_EQ(CopyFileSystemObject(&source, &into, false, nullptr, nullptr), kErrCopyIntoItself);
  EXPECT_FALSE(Exists(inner + "/src"));
  EXPECT_EQ(CopyFileSystemObject(&source, &file, false, nullptr, nullptr), errFSNotAFolder);
  EXPECT_EQ(CopyFileSystemObject(nullptr, &into, false, nullptr, nullptr), paramErr);
  EXPECT_EQ(CopyFileSystemObject(&source, nullptr, false, nullptr, nullptr), paramErr);
  // One character more than the 255 that a file name may have. Source and destination are valid
  // here, which leaves the name as the reason for the error.
  const std::u16string tooLong(256, u'n');
  EXPECT_EQ(CopyFileSystemObject(&file, &source, false, &tooLong, nullptr), paramErr);
}

TEST(CopyEngine, ReplaceOnlyWhenAsked) {
  TempDir t;
  const std::string dest = MakeDir(t.File("dest"));
  WriteFileBytes(t.File("x.txt"), "new");
  WriteFileBytes(dest + "/x.txt", "old");
  FSRef source = Ref(t.File("x.txt")), folder = Ref(dest);
  // The name is taken and replacing is off, so the old content must survive along with the error.
  EXPECT_EQ(CopyFileSystemObject(&source, &folder, false, nullptr, nullptr), dupFNErr);
  EXPECT_EQ(ReadFileBytes(dest + "/x.txt"), "old");
  ASSERT_EQ(CopyFileSystemObject(&source, &folder, true, nullptr, nullptr), noErr);
  EXPECT_EQ(ReadFileBytes(dest + "/x.txt"), "new");
  // The working name .DeleteMe must not stay behind once the replacement is complete.
  EXPECT_FALSE(Exists(dest + "/.DeleteMe"));

  // A folder replaces a folder of the same name with everything in it.
  const std::string tree = MakeDir(t.File("tree"));
  WriteFileBytes(tree + "/in", "1");
  MakeDir(dest + "/tree");
  WriteFileBytes(dest + "/tree/stale", "s");
  source = Ref(tree);
  ASSERT_EQ(CopyFileSystemObject(&source, &folder, true, nullptr, nullptr), noErr);
  // The old folder is replaced as a whole, not merged, so its stale file has to be gone.
  EXPECT_FALSE(Exists(dest + "/tree/stale"));
  EXPECT_EQ(ReadFileBytes(dest + "/tree/in"), "1");

  // Copying an item onto itself keeps it.
  FSRef self = Ref(dest + "/x.txt");
  // Source and item to be replaced are the same file here. Removing the old item first would
  // destroy the only copy.
  ASSERT_EQ(CopyFileSystemObject(&self, &folder, true, nullptr, nullptr), noErr);
  EXPECT_EQ(ReadFileBytes(dest + "/x.txt"), "new");
}

TEST(CopyEngine, FailedReplaceRestoresTheOldItem) {
  TempDir t;
  const std::string dest = MakeDir(t.File("dest"));
  WriteFileBytes(t.File("big"), std::string(8192, 'b'));
  WriteFileBytes(dest + "/big", "old");
  FSRef source = Ref(t.File("big")), folder = Ref(dest);
  OSErr err;
  {
    // The source has 8192 bytes and the limit is 4096, so the copy fails partway, after the old
    // item is already in the way of the new one. The inner block lifts the limit before further
    // files are written.
    FileSizeLimit limit(4096);
    err = CopyFileSystemObject(&source, &folder, true, nullptr, nullptr);
  }
  EXPECT_NE(err, noErr);
  EXPECT_EQ(ReadFileBytes(dest + "/big"), "old");
  EXPECT_FALSE(Exists(dest + "/.DeleteMe"));

  // Without replace, a failed file copy leaves no partial file.
  {
    FileSizeLimit limit(4096);
    const std::u16string name = u"other";
    err = CopyFileSystemObject(&source, &folder, false, &name, nullptr);
  }
  EXPECT_NE(err, noErr);
  // The destination had no such item before, so the partial copy must be removed and nothing
  // restored.
  EXPECT_FALSE(Exists(dest + "/other"));

  // A folder replace that fails (destination inside the source) puts the old folder back.
  const std::string src = MakeDir(t.File("src"));
  MakeDir(src + "/sub");
  MakeDir(src + "/sub/src");
  WriteFileBytes(src + "/sub/src/keep", "k");
  FSRef tree = Ref(src), sub = Ref(src + "/sub");
  // The folder sub already holds an item called src, so replacing is involved, but sub is itself
  // inside the source. The old folder and its file must still be in place after the refusal.
  EXPECT_EQ(CopyFileSystemObject(&tree, &sub, true, nullptr, nullptr), kErrCopyIntoItself);
  EXPECT_EQ(ReadFileBytes(src + "/sub/src/keep"), "k");
  EXPECT_FALSE(Exists(src + "/sub/.DeleteMe"));
}

TEST(CopyEngine, BlockAlignedLastChunkIsCutBack) {
  TempDir t;
  WriteFileBytes(t.File("src"), std::string(1000, 'x'));
  WriteFileBytes(t.File("dst"), "");
  CopyBufferInfo buffer;
  // With 1024-byte blocks, the 1000 bytes end inside the first block. An aligned write covers the
  // full 1024, so the file has to be cut back by 24 bytes to match.
  buffer.size = 1024;
  buffer.buffer.reset(new char[buffer.size]);
  buffer.isBlockAligned = true;
  FSFork in, out;
  ASSERT_EQ(in.Open(Ref(t.File("src")), kDataForkName, false), noErr);
  ASSERT_EQ(out.Open(Ref(t.File("dst")), kDataForkName, true), noErr);
  ASSERT_EQ(CopyForkData(out, in, buffer, 1000), noErr);
  ASSERT_EQ(out.Close(), noErr);
  EXPECT_EQ(ReadFileBytes(t.File("dst")), std::string(1000, 'x'));
  // A source shorter than announced is an error, not a short copy.
  FSFork in2, out2;
  ASSERT_EQ(in2.Open(Ref(t.File("src")), kDataForkName, false), noErr);
  ASSERT_EQ(out2.Open(Ref(t.File("dst")), kDataForkName, true), noErr);
  // 5000 bytes are announced but the source ends after 1000.
  EXPECT_EQ(CopyForkData(out2, in2, buffer, 5000), eofErr);
}

TEST(CopyEngine, QueueSplicesAfterANode) {
  CopyQueue queue, batch;
  EXPECT_EQ(CopyQueue::Append(nullptr, std::make_unique<FolderWorkItem>()), paramErr);
  EXPECT_EQ(CopyQueue::Append(&queue, nullptr), paramErr);
  // The queue starts as 0, 3 and the batch as 1, 2. Splicing after the first node has to give 0,
  // 1, 2, 3, and the nodes move, which leaves the batch empty.
  for (int depth : {0, 3}) {
    auto item = std::make_unique<FolderWorkItem>();
    item->depth = depth;
    CopyQueue::Append(&queue, std::move(item));
  }
  for (int depth : {1, 2}) {
    auto item = std::make_unique<FolderWorkItem>();
    item->depth = depth;
    CopyQueue::Append(&batch, std::move(item));
  }
  queue.SpliceAfter(queue.First(), batch);
  EXPECT_EQ(batch.GetCount(), 0u);
  ASSERT_EQ(queue.GetCount(), 4u);
  int expected = 0;
  for (CopyQueue::Node* n = queue.First(); n; n = CopyQueue::Next(n)) EXPECT_EQ(n->item->depth, expected++);
}

TEST(CopyEngine, DeleteFolderTreeRemovesLockedItems) {
  TempDir t;
  const std::string d = MakeDir(t.File("d"));
  MakeDir(d + "/sub");
  WriteFileBytes(d + "/sub/f", "");
  WriteFileBytes(d + "/g", "");
  ASSERT_EQ(symlink(t.path().c_str(), (d + "/up").c_str()), 0);  // a link is removed, not followed
  FSCatalogInfo info;
  info.nodeFlags = kFSNodeLockedMask;
  // Locks both a file and the folder around it, so the deletion has to deal with a lock on each
  // level.
  FSSetCatalogInfo(Ref(d + "/sub/f"), kFSCatInfoNodeFlags, info);
  FSSetCatalogInfo(Ref(d + "/sub"), kFSCatInfoNodeFlags, info);
  EXPECT_EQ(DeleteFolderTree(Ref(d + "/g")), dirNFErr);
  EXPECT_EQ(DeleteFolderTree(Ref(d)), noErr);
  EXPECT_FALSE(Exists(d));
  // The link pointed at the parent of the deleted tree, so following it would have emptied the
  // whole temporary folder.
  EXPECT_TRUE(Exists(t.path()));
}
