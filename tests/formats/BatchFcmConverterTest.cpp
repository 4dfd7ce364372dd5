// The batch converter: what a drop collects, where the FCM files go, archives (hostile ones too)
// and what the run reports.
#include <minizip/zip.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "base/CDW_FilePath.h"
#include "base/FilePathList.h"
#include "document/CDW_KoltObject.h"
#include "formats/fcm/CDW_KoltObjectImporterFcm.h"
#include "formats/fcm/TDW_BatchFcmConverter.h"
#include "tests/support/PrintStandIns.h"
#include "tests/support/TempDir.h"

namespace {

using kolt::test::TempDir;

// Builds drops of drawings, folders and zip archives in a temporary input folder, lets the
// converter collect and run them, and judges the result by the FCM files found in a sibling output
// folder. Most tests go through Drop, which clears, collects and runs in that order; tests that
// need the state between those steps call them directly. Besides the files, the converter's
// counts, failed names and callbacks are checked. One converter serves a whole test, so its output
// folder, limits and callbacks carry over from drop to drop.
const char kBatchSvg[] =
    "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"100\" height=\"100\">"
    "<rect x=\"10\" y=\"10\" width=\"30\" height=\"30\"/><rect x=\"50\" y=\"50\" width=\"20\" height=\"20\"/></svg>";

bool BatchExists(const std::string& path) {
  // lstat looks at the entry itself, so a symbolic link counts as existing even when its target is
  // missing.
  struct stat info {};
  return ::lstat(path.c_str(), &info) == 0;
}

void BatchMkdirs(const std::string& path) {
  // Makes each prefix that ends before a slash, then the full path: "/a/b/c" gives "/", "/a",
  // "/a/b" and last "/a/b/c". Results are ignored because levels that already exist fail
  // harmlessly.
  for (std::size_t at = 1; at != std::string::npos; at = path.find('/', at + 1)) ::mkdir(path.substr(0, at).c_str(), 0755);
  ::mkdir(path.c_str(), 0755);
}

// An archive with the given entries (name, content) as stored, names taken as they are.
void BatchZip(const std::string& path, const std::vector<std::pair<std::string, std::string>>& entries) {
  // Append mode 0 creates a new archive instead of adding to an existing one.
  zipFile zip = zipOpen64(path.c_str(), 0);
  ASSERT_NE(nullptr, zip);
  for (const auto& [name, content] : entries) {
    ASSERT_EQ(ZIP_OK, zipOpenNewFileInZip64(zip, name.c_str(), nullptr, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED,
                                            Z_DEFAULT_COMPRESSION, 1));
    ASSERT_EQ(ZIP_OK, zipWriteInFileInZip(zip, content.data(), static_cast<unsigned>(content.size())));
    zipCloseFileInZip(zip);
  }
  // Writes the central directory, without which the archive cannot be read back.
  zipClose(zip, nullptr);
}

// One piece per converted file.
int BatchPieces(const std::string& path) {
  CDW_KoltObjectImporterFcm importer;
  CDW_KoltObject* group = importer.Import(CDW_FilePath(path.c_str()), 0);
  // -1 keeps a failed import apart from a group that has no children.
  if (group == nullptr) return -1;
  const int count = group->GetChildCount();
  // The count is taken first, since the group must not be used after DeleteSelf.
  group->DeleteSelf();
  return count;
}

class BatchFcmConverterTest : public ::testing::Test {
 protected:
  void SetUp() override {
    in_ = dir_.File("in");
    out_ = dir_.File("out");
    BatchMkdirs(in_);
    BatchMkdirs(out_);
    converter_.outputFolder.SetPath(out_.c_str());
  }
  void Svg(const std::string& relative) {
    const std::string path = in_ + "/" + relative;
    BatchMkdirs(path.substr(0, path.rfind('/')));
    kolt::test::WriteFileBytes(path, kBatchSvg);
  }
  // Clearing first keeps files and failures of an earlier drop out of this one's results. An empty
  // relative path drops the whole input folder. The result is that of Run, which can be true even
  // when no file was converted.
  bool Drop(const std::string& relative, bool recursive, bool keep) {
    converter_.Clear();
    converter_.callbacks.keepStructure = keep;
    converter_.CollectDrop(CDW_FilePath((in_ + (relative.empty() ? "" : "/" + relative)).c_str()), recursive);
    return converter_.Run();
  }
  std::string Out(const std::string& relative) const { return out_ + "/" + relative; }

  // Declared first and so destroyed last: the converter is gone before its folders are.
  TempDir dir_;
  std::string in_, out_;
  TDW_BatchFcmConverter converter_;
};

TEST_F(BatchFcmConverterTest, OneFileGoesBesideTheOthersWhateverTheStructureFlag) {
  Svg("deep/er/Star.SVG");
  // The file is itself what was dropped, so "deep/er" is not mirrored even with keep set. The
  // upper-case extension must be recognised too. Each pass unlinks its result, so the second
  // cannot pass on the first one's file.
  for (bool keep : {false, true}) {
    ASSERT_TRUE(Drop("deep/er/Star.SVG", false, keep));
    EXPECT_EQ(1, converter_.GetConvertedCount());
    EXPECT_EQ(1, BatchPieces(Out("Star.fcm"))) << keep;
    ::unlink(Out("Star.fcm").c_str());
  }
}

TEST_F(BatchFcmConverterTest, FoldersWithAndWithoutSubfoldersAndStructure) {
  Svg("a.svg");
  Svg("one/b.svg");
  // Svg writes plain, uncompressed text here, so the .svgz name alone must not make the import
  // fail.
  Svg("one/two/c.svgz");
  kolt::test::WriteFileBytes(in_ + "/notes.txt", "not a drawing");
  struct Case {
    bool recursive, keep;
    std::vector<std::string> present, absent;
  };
  // Without recursion only the top file counts; with recursion but no structure, b.svg lands
  // directly in the output folder and no folder "one" appears.
  const Case cases[] = {
      {false, true, {"a.fcm"}, {"b.fcm", "one", "c.fcm"}},
      {true, false, {"a.fcm", "b.fcm"}, {"one"}},
      // Every missing level of the mirrored folders is made.
      {true, true, {"a.fcm", "one/b.fcm", "one/two/c.fcm"}, {"b.fcm", "notes.fcm"}},
  };
  for (const Case& c : cases) {
    ASSERT_TRUE(Drop("", c.recursive, c.keep));
    for (const std::string& name : c.present) EXPECT_TRUE(BatchExists(Out(name))) << name;
    for (const std::string& name : c.absent) EXPECT_FALSE(BatchExists(Out(name))) << name;
    // The output folder is emptied between cases, or files of one case would break the next one's
    // checks for absent names.
    std::string cmd = "rm -rf '" + out_ + "' && mkdir '" + out_ + "'";
    ASSERT_EQ(0, std::system(cmd.c_str()));
  }
}

TEST_F(BatchFcmConverterTest, ReportsProgressAndFailures) {
  Svg("good.svg");
  kolt::test::WriteFileBytes(in_ + "/broken.svg", "<svg");
  kolt::test::WriteFileBytes(in_ + "/empty.svg", "");
  struct Seen {
    int begin = -1, ends = 0;
    std::vector<int> indexes;
  } seen;
  // The callbacks capture nothing, so they reach the recorder through this pointer. It survives
  // the Clear inside Drop.
  converter_.callbacks.context = &seen;
  converter_.callbacks.OnBegin = [](int count, void* c) { static_cast<Seen*>(c)->begin = count; };
  converter_.callbacks.OnFile = [](int i, const CDW_FilePath&, void* c) { static_cast<Seen*>(c)->indexes.push_back(i); };
  converter_.callbacks.OnEnd = [](void* c) { ++static_cast<Seen*>(c)->ends; };
  ASSERT_TRUE(Drop("", false, true));
  // Files that fail are still announced: three begin and get an index, while one is converted.
  EXPECT_EQ(3, seen.begin);
  EXPECT_EQ((std::vector<int>{0, 1, 2}), seen.indexes);
  EXPECT_EQ(1, seen.ends);
  EXPECT_EQ(1, converter_.GetConvertedCount());
  // Sorted because the order in which the folder's files are collected is not part of the check.
  std::vector<std::string> failed = converter_.GetFailedNames();
  std::sort(failed.begin(), failed.end());
  EXPECT_EQ((std::vector<std::string>{"broken.svg", "empty.svg"}), failed);

  // A file gone by the time of the run is named; nothing collected or no output folder: no run.
  ASSERT_TRUE(Drop("missing.svg", false, true));
  EXPECT_EQ((std::vector<std::string>{"missing.svg"}), converter_.GetFailedNames());
  // Back to begin = -1, so the last check shows that neither of the two refused runs called
  // OnBegin.
  seen = {};
  kolt::test::WriteFileBytes(in_ + "/notes.txt", "text");
  EXPECT_FALSE(Drop("notes.txt", false, true));
  converter_.outputFolder.SetPath(dir_.File("nowhere").c_str());
  EXPECT_FALSE(Drop("good.svg", false, true));
  EXPECT_EQ(-1, seen.begin);
}

TEST_F(BatchFcmConverterTest, ArchivesByNameOrTopFolder) {
  // "svgcuts" is matched without regard to case in the archive's name. plain.zip qualifies through
  // its single top folder instead, and other.zip through neither, so its drop leaves nothing to
  // run.
  BatchZip(in_ + "/MySVGCuts.zip", {{"x.svg", kBatchSvg}, {"sub/y.svg", kBatchSvg}});
  BatchZip(in_ + "/plain.zip", {{"Kit-svgcuts/z.svg", kBatchSvg}});
  BatchZip(in_ + "/other.zip", {{"w.svg", kBatchSvg}});
  ASSERT_TRUE(Drop("MySVGCuts.zip", false, true));
  // Without one top folder the archive's files keep their places below its own folder.
  EXPECT_TRUE(BatchExists(Out("x.fcm")));
  EXPECT_TRUE(BatchExists(Out("sub/y.fcm")));
  ASSERT_TRUE(Drop("plain.zip", false, true));
  EXPECT_TRUE(BatchExists(Out("Kit-svgcuts/z.fcm")));
  EXPECT_EQ(1, converter_.GetFileCount());  // the earlier archive is not collected again
  EXPECT_FALSE(Drop("other.zip", false, true));
  EXPECT_FALSE(BatchExists(Out("w.fcm")));
}

TEST_F(BatchFcmConverterTest, HostileArchivesWriteNothingOutside) {
  // One entry climbs two levels, one is absolute and one is ordinary. The first two must not keep
  // ok.svg from being converted.
  BatchZip(in_ + "/svgcuts-slip.zip", {{"../../slipped.svg", kBatchSvg},
                                       {"/tmp/absolute-batch-fcm.svg", kBatchSvg},
                                       {"ok.svg", kBatchSvg}});
  ASSERT_TRUE(Drop("svgcuts-slip.zip", true, true));
  EXPECT_TRUE(BatchExists(Out("ok.fcm")));
  EXPECT_FALSE(BatchExists(dir_.File("slipped.svg")));
  EXPECT_FALSE(BatchExists(dir_.path() + "/../slipped.svg"));
  EXPECT_FALSE(BatchExists(dir_.File("slipped.fcm")));

  // A bomb over the limits: the archive is named as failed and nothing of it stays.
  converter_.zipLimits = {1 << 16, 1 << 17};
  // big.svg unpacks to 1,048,576 bytes, above both limits of 65,536 and 131,072, though its
  // repeated spaces pack small. The small after.svg must be dropped along with it.
  BatchZip(in_ + "/svgcuts-bomb.zip", {{"big.svg", std::string(1 << 20, ' ')}, {"after.svg", kBatchSvg}});
  converter_.Clear();
  converter_.CollectDrop(CDW_FilePath((in_ + "/svgcuts-bomb.zip").c_str()), true);
  // Checked without a run: the failure is already recorded while collecting.
  EXPECT_EQ(0, converter_.GetFileCount());
  EXPECT_EQ((std::vector<std::string>{"svgcuts-bomb.zip"}), converter_.GetFailedNames());
}

TEST_F(BatchFcmConverterTest, OutputNeverFollowsLinksOut) {
  Svg("one/b.svg");
  Svg("two/c.svg");
  const std::string outside = dir_.File("outside");
  BatchMkdirs(outside);
  ASSERT_EQ(0, ::symlink(outside.c_str(), Out("one").c_str()));
  // The comma expression makes folder "two" before the link is placed in it. This link stands for
  // the output file itself, whereas the one above replaces a folder on the way to it.
  ASSERT_EQ(0, ::symlink((outside + "/c.fcm").c_str(), (BatchMkdirs(Out("two")), Out("two/c.fcm")).c_str()));
  // The run still returns true; the refusals show in the converted count of 0.
  ASSERT_TRUE(Drop("", true, true));
  EXPECT_EQ(0, converter_.GetConvertedCount());
  EXPECT_FALSE(BatchExists(outside + "/b.fcm"));
  EXPECT_FALSE(BatchExists(outside + "/c.fcm"));
}

TEST_F(BatchFcmConverterTest, UnpackedArchivesAreRemovedWithTheDrop) {
  // The temporary folder is shared with tests running beside this one: this one counts in its own.
  const std::string runtime = dir_.File("run");
  ASSERT_EQ(0, ::mkdir(runtime.c_str(), 0700));
  // Must be set before the drop is collected, because collecting already unpacks the archive.
  kolt::test::EnvScope privateRuntime("XDG_RUNTIME_DIR", runtime);
  BatchZip(in_ + "/svgcuts.zip", {{"k/x.svg", kBatchSvg}});
  // Collected and run by separate calls, so that the unpacked folder can be looked for before and
  // after Clear.
  converter_.CollectDrop(CDW_FilePath((in_ + "/svgcuts.zip").c_str()), true);
  ASSERT_EQ(1, converter_.GetFileCount());
  // The collected file lies in the private folder until the converter lets go of the drop.
  ASSERT_TRUE(converter_.Run());
  EXPECT_TRUE(BatchExists(Out("k/x.fcm")));
  CDW_FilePath base;
  ASSERT_TRUE(base.SetToTemporaryItem("", true));
  auto count = [&]() {
    int n = 0;
    FilePathList items;
    base.ListFolder(items);
    // rfind with position 0 matches only at the start, so each name beginning with "batchfcm-"
    // adds 1.
    for (const CDW_FilePath* item : items.items) n += item->GetFileNameText(false).rfind("batchfcm-", 0) == 0;
    return n;
  };
  const int before = count();
  // The run alone must not remove the unpacked files; Clear then takes away exactly one folder.
  EXPECT_GE(before, 1);
  converter_.Clear();
  EXPECT_EQ(before - 1, count());
}

}  // namespace
