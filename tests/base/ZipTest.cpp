/*
 * Checks listing, packing and extraction of zip archives with real files in a temporary folder.
 * Most extraction tests build their input directly with minizip, so entry names reach the reader
 * exactly as written, then extract it and compare the whole tree below a folder, which shows
 * strays and leftovers as well as the expected files. Packed archives are listed and extracted
 * again, and also given to outside zip tools where these are installed. The target folder has to
 * exist before an extraction that is meant to succeed.
 */
#include "base/ZipArchive.h"

#include <gtest/gtest.h>
#include <minizip/zip.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "tests/support/TempDir.h"

namespace {

namespace fs = std::filesystem;
using kolt::test::ReadFileBytes;
using kolt::test::TempDir;
using kolt::test::WriteFileBytes;
using Entries = std::vector<std::pair<std::string, std::string>>;

// Writes an archive with exactly the given entry names (hostile ones included) and contents.
bool MakeArchive(const std::string& path, const Entries& entries) {
  // APPEND_STATUS_CREATE starts the file afresh, so a test can build several archives in turn
  // under one path without entries from the previous one.
  zipFile zip = zipOpen64(path.c_str(), APPEND_STATUS_CREATE);
  if (zip == nullptr) return false;
  bool ok = true;
  for (const auto& [name, data] : entries) {
    zip_fileinfo info{};
    // Once a call has failed, the short circuit skips the remaining minizip calls, while the loop
    // runs out and the archive is still closed. The last argument keeps zip64 off, so sizes stay
    // in the 32-bit header fields that the size-limit test patches.
    ok = ok && zipOpenNewFileInZip64(zip, name.c_str(), &info, nullptr, 0, nullptr, 0, nullptr,
                                     Z_DEFLATED, Z_DEFAULT_COMPRESSION, 0) == ZIP_OK;
    ok = ok && zipWriteInFileInZip(zip, data.data(), static_cast<unsigned>(data.size())) == ZIP_OK;
    ok = ok && zipCloseFileInZip(zip) == ZIP_OK;
  }
  // zipClose stands before ok so that it runs, and releases the handle, even after an entry has
  // failed. With the operands swapped a failure would leave the file open.
  return zipClose(zip, nullptr) == ZIP_OK && ok;
}

// Copies the names out before the list goes out of scope. A failed listing is reported only
// through ok, so a test that expects one has to pass the pointer.
std::vector<std::string> ListNames(const std::string& archive, bool* ok = nullptr) {
  ZipEntryList list;
  bool listed = ListZipEntries(CDW_FilePath(archive.c_str()), list);
  if (ok != nullptr) *ok = listed;
  // Holds after a failed listing too: the count and the names must agree in either case.
  EXPECT_EQ(list.count, static_cast<int>(list.names.size()));
  std::vector<std::string> names;
  for (CDW_String* name : list.names) names.push_back(name->GetText());
  return names;
}

// Passes no limits, so the defaults apply; the test of tight limits calls ExtractZipArchive
// itself.
bool Extract(const std::string& archive, const std::string& folder, int flags = 0) {
  return ExtractZipArchive(CDW_FilePath(archive.c_str()), CDW_FilePath(folder.c_str()), flags);
}

// Every item below root, as relative paths, to show what an extraction left behind.
std::vector<std::string> Tree(const std::string& root) {
  // Folders are items of their own, so an empty or left-over folder shows up too. The iterator
  // gives no fixed order, hence the sort before comparing.
  std::vector<std::string> items;
  for (const auto& entry : fs::recursive_directory_iterator(root))
    items.push_back(fs::relative(entry.path(), root).string());
  std::sort(items.begin(), items.end());
  return items;
}

bool HaveCommand(const char* name) {
  // The shell's "command -v" exits with 0 if it finds the command. The name goes into the command
  // line unquoted, so pass plain words only.
  return std::system((std::string("command -v ") + name + " >/dev/null 2>&1").c_str()) == 0;
}

// Two of the three files share a leaf name but come from different folders. Flat means that the
// folders are dropped, so the archive ends up with two entries of the same name.
TEST(ZipPack, ArchiveIsFlatAndReadByOtherReaders) {
  TempDir dir;
  fs::create_directories(dir.File("one"));
  fs::create_directories(dir.File("two"));
  ASSERT_TRUE(WriteFileBytes(dir.File("one/design.svg"), "<svg>first</svg>"));
  ASSERT_TRUE(WriteFileBytes(dir.File("two/design.svg"), "<svg>second</svg>"));
  ASSERT_TRUE(WriteFileBytes(dir.File("two/\xC3\xA9t\xC3\xA9.txt"), std::string(50000, 'x')));
  CDW_FilePath a(dir.File("one/design.svg").c_str()), b(dir.File("two/design.svg").c_str()),
      c(dir.File("two/\xC3\xA9t\xC3\xA9.txt").c_str());
  const std::string archive = dir.File("pack.zip");
  ASSERT_TRUE(CreateZipArchive({&a, &b, &c}, CDW_FilePath(archive.c_str())));

  // Both equal names are kept, in the order the files were passed, and the UTF-8 name comes back
  // byte for byte.
  EXPECT_EQ(ListNames(archive),
            (std::vector<std::string>{"design.svg", "design.svg", "\xC3\xA9t\xC3\xA9.txt"}));

  if (HaveCommand("unzip")) {
    EXPECT_EQ(std::system(("unzip -tq '" + archive + "' >/dev/null 2>&1").c_str()), 0);
  }
  if (HaveCommand("python3")) {
    EXPECT_EQ(std::system(("python3 -m zipfile -t '" + archive + "' >/dev/null 2>&1").c_str()), 0);
  }

  // Our own reader: the first of two same-named entries wins without the overwrite flag.
  fs::create_directories(dir.File("out"));
  // The second design.svg finds the first one already on disk and is passed over, which still
  // counts as success.
  ASSERT_TRUE(Extract(archive, dir.File("out")));
  EXPECT_EQ(ReadFileBytes(dir.File("out/design.svg")), "<svg>first</svg>");
  EXPECT_EQ(ReadFileBytes(dir.File("out/\xC3\xA9t\xC3\xA9.txt")), std::string(50000, 'x'));
  // Stands last so that the checks with our own reader run in any case; the test is marked skipped
  // only if neither outside tool was found.
  if (!HaveCommand("unzip") && !HaveCommand("python3")) GTEST_SKIP() << "no other zip reader";
}

TEST(ZipPack, MissingFileOrUnwritableArchiveFails) {
  TempDir dir;
  ASSERT_TRUE(WriteFileBytes(dir.File("present.txt"), "here"));
  CDW_FilePath present(dir.File("present.txt").c_str()), missing(dir.File("gone.txt").c_str()),
      folder(dir.path().c_str());
  const std::string archive = dir.File("pack.zip");
  // The missing file comes first on purpose: the call must report failure and yet go on to pack
  // the file after it.
  EXPECT_FALSE(CreateZipArchive({&missing, &present}, CDW_FilePath(archive.c_str())));
  EXPECT_EQ(ListNames(archive), std::vector<std::string>{"present.txt"}) << "the others are packed";
  EXPECT_FALSE(CreateZipArchive({&present, &folder}, CDW_FilePath(dir.File("f.zip").c_str())))
      << "a folder is no file to pack";
  // The parent folders no/such do not exist and are not created for the archive, so it cannot be
  // opened for writing.
  EXPECT_FALSE(CreateZipArchive({&present}, CDW_FilePath(dir.File("no/such/x.zip").c_str())));
}

TEST(ZipUnpack, FoldersFilesAndBackslashes) {
  TempDir dir;
  const std::string archive = dir.File("in.zip");
  // Covers a folder entry with a trailing slash, files whose folders have no entry of their own, a
  // backslash as separator, and "./" and "//", which must vanish: "./dot//d.txt" becomes
  // dot/d.txt. A backslash left alone would give a single file named "win\c.txt" on POSIX systems.
  ASSERT_TRUE(MakeArchive(archive, {{"x/", ""},
                                    {"photos/a.svg", "A"},
                                    {"photos/sub/b.svg", "B"},
                                    {"win\\c.txt", "C"},
                                    {"./dot//d.txt", "D"},
                                    {"top.txt", "T"}}));
  fs::create_directories(dir.File("out"));
  ASSERT_TRUE(Extract(archive, dir.File("out")));
  EXPECT_EQ(Tree(dir.File("out")),
            (std::vector<std::string>{"dot", "dot/d.txt", "photos", "photos/a.svg", "photos/sub",
                                      "photos/sub/b.svg", "top.txt", "win", "win/c.txt", "x"}));
  EXPECT_EQ(ReadFileBytes(dir.File("out/photos/sub/b.svg")), "B");
  EXPECT_TRUE(fs::is_directory(dir.File("out/x")));
}

TEST(ZipUnpack, ExistingFilesKeptUnlessOverwriting) {
  TempDir dir;
  const std::string archive = dir.File("in.zip");
  ASSERT_TRUE(MakeArchive(archive, {{"a.txt", "new"}}));
  fs::create_directories(dir.File("out"));
  ASSERT_TRUE(WriteFileBytes(dir.File("out/a.txt"), "old"));
  // Keeping the old file is a success, not an error; only the flag in the second extraction lets
  // the same archive replace it.
  ASSERT_TRUE(Extract(archive, dir.File("out"), 0));
  EXPECT_EQ(ReadFileBytes(dir.File("out/a.txt")), "old");
  ASSERT_TRUE(Extract(archive, dir.File("out"), kZipOverwrite));
  EXPECT_EQ(ReadFileBytes(dir.File("out/a.txt")), "new");
}

TEST(ZipUnpack, HostileNamesWriteNothingAnywhere) {
  TempDir dir;
  // The target lies one level below base, so a name that climbs out by one step, such as
  // "../up.txt" or "a/../../up2.txt", would land in base, where Tree sees it.
  fs::create_directories(dir.File("base/out"));
  const std::string outside = dir.File("base/abs.txt");
  // "a/b/../c.txt" would stay inside the target and is still expected to be skipped, without
  // leaving a folder "a". For the names with a leading separator the tree also proves that they
  // are not turned into relative ones, such as out/abs3.txt.
  const std::string hostile[] = {"../up.txt",   "a/../../up2.txt", "..\\up3.txt",
                                 "a/b/../c.txt", "..",             outside,
                                 "\\abs2.txt",  "/" + std::string("abs3.txt")};
  for (const std::string& name : hostile) {
    SCOPED_TRACE(name);
    const std::string archive = dir.File("hostile.zip");
    // The good entry follows the hostile one, so it appears only if skipping does not end the
    // extraction.
    ASSERT_TRUE(MakeArchive(archive, {{name, "evil"}, {"good.txt", "fine"}}));
    EXPECT_TRUE(Extract(archive, dir.File("base/out"))) << "skipped, the rest extracted";
    EXPECT_EQ(Tree(dir.File("base")), (std::vector<std::string>{"out", "out/good.txt"}));
    // Without this the next round would find good.txt already there and pass even if nothing had
    // been extracted.
    fs::remove(dir.File("base/out/good.txt"));
  }
}

TEST(ZipUnpack, DamagedArchivesFailCleanly) {
  TempDir dir;
  const std::string archive = dir.File("good.zip");
  std::string noise;
  // A fixed pattern that repeats every 251 bytes, so each run gets the same archive. The product
  // stays below 40000 * 7919, about 317 million, which fits an int.
  for (int i = 0; i < 40000; ++i) noise += static_cast<char>((i * 7919) % 251);
  ASSERT_TRUE(MakeArchive(archive, {{"a.bin", noise}, {"b.txt", "second"}}));
  const std::string bytes = ReadFileBytes(archive);
  fs::create_directories(dir.File("out"));

  // Truncated inside the data or the central directory: nothing is extracted.
  for (std::size_t keep : {std::size_t{0}, std::size_t{30}, bytes.size() / 2, bytes.size() - 30}) {
    SCOPED_TRACE(keep);
    const std::string cut = dir.File("cut.zip");
    ASSERT_TRUE(WriteFileBytes(cut, bytes.substr(0, keep)));
    // Starts as true so that the false checked below must have come from the listing.
    bool listed = true;
    ListNames(cut, &listed);
    EXPECT_FALSE(listed);
    EXPECT_FALSE(Extract(cut, dir.File("out")));
    EXPECT_TRUE(Tree(dir.File("out")).empty());
  }

  // Damaged data: the entry fails and leaves no partial file behind.
  std::string damaged = bytes;
  // The local header of a.bin takes 30 + 5 bytes, so offset 100 lies 65 bytes into its compressed
  // data. The directory stays intact and the fault shows only while unpacking. The empty tree also
  // proves that b.txt, which follows, is not extracted after the failure.
  damaged[100] = static_cast<char>(damaged[100] ^ 0x55);
  ASSERT_TRUE(WriteFileBytes(dir.File("damaged.zip"), damaged));
  EXPECT_FALSE(Extract(dir.File("damaged.zip"), dir.File("out")));
  EXPECT_TRUE(Tree(dir.File("out")).empty());
}

TEST(ZipUnpack, MissingArchiveOrFolderFails) {
  TempDir dir;
  ASSERT_TRUE(MakeArchive(dir.File("in.zip"), {{"a.txt", "A"}}));
  bool listed = true;
  ListNames(dir.File("none.zip"), &listed);
  EXPECT_FALSE(listed);
  EXPECT_FALSE(Extract(dir.File("none.zip"), dir.path()));
  // The target folder is not created on demand: the call fails and leaves nothing at that path.
  EXPECT_FALSE(Extract(dir.File("in.zip"), dir.File("no-folder")));
  EXPECT_FALSE(fs::exists(dir.File("no-folder")));
  EXPECT_FALSE(fs::exists("a.txt")) << "nothing lands in the current folder";
}

TEST(ZipUnpack, SizeLimitsRefuseBombs) {
  TempDir dir;
  fs::create_directories(dir.File("out"));
  const std::string archive = dir.File("bomb.zip");
  ASSERT_TRUE(MakeArchive(archive, {{"small.txt", "ok"},
                                    {"zeros.bin", std::string(100000, '\0')},
                                    {"after.txt", "never"}}));
  // The first number limits a single entry, the second the sum. small.txt passes, the 100000 bytes
  // of zeros.bin exceed 50000, and the extraction stops there: after.txt is not written, while
  // small.txt stays.
  const ZipExtractLimits perEntry = {50000, 1000000};
  EXPECT_FALSE(ExtractZipArchive(CDW_FilePath(archive.c_str()), CDW_FilePath(dir.File("out").c_str()),
                                 0, perEntry));
  EXPECT_EQ(Tree(dir.File("out")), std::vector<std::string>{"small.txt"});

  fs::remove(dir.File("out/small.txt"));
  ASSERT_TRUE(MakeArchive(archive, {{"a.bin", std::string(30000, 'a')},
                                    {"b.bin", std::string(30000, 'b')}}));
  // Each entry of 30000 is within the limit of 50000, but together they make 60000, so b.bin is
  // refused and a.bin stays.
  const ZipExtractLimits total = {50000, 50000};
  EXPECT_FALSE(ExtractZipArchive(CDW_FilePath(archive.c_str()), CDW_FilePath(dir.File("out").c_str()),
                                 0, total));
  EXPECT_EQ(Tree(dir.File("out")), std::vector<std::string>{"a.bin"});
  fs::remove(dir.File("out/a.bin"));

  // A declared size far over the default limit is refused before anything is written.
  ASSERT_TRUE(MakeArchive(archive, {{"huge.bin", "tiny"}}));
  std::string bytes = ReadFileBytes(archive);
  const std::string central("PK\x01\x02", 4), local("PK\x03\x04", 4);
  const std::size_t c = bytes.find(central), l = bytes.find(local);
  ASSERT_NE(c, std::string::npos);
  ASSERT_NE(l, std::string::npos);
  // The uncompressed size is at offset 24 of a central header and at offset 22 of a local one.
  // Little-endian F0 FF FF FF is 4294967280, just below the value that points to zip64. Both
  // copies are patched so that they agree and only the size is left to refuse.
  bytes.replace(c + 24, 4, "\xF0\xFF\xFF\xFF");
  bytes.replace(l + 22, 4, "\xF0\xFF\xFF\xFF");
  ASSERT_TRUE(WriteFileBytes(archive, bytes));
  EXPECT_FALSE(Extract(archive, dir.File("out")));
  EXPECT_TRUE(Tree(dir.File("out")).empty());
}

TEST(ZipUnpack, LongNamesAreNeitherCutNorOverflowing) {
  TempDir dir;
  fs::create_directories(dir.File("out"));
  const std::string longFolder(300, 'f'), longName = std::string(600, 'n');
  const std::string archive = dir.File("long.zip");
  // A path component of 300 or 600 bytes exceeds the 255 that common file systems allow. Listing
  // must return the full 602 characters, while extraction fails instead of shortening the name.
  // The empty tree at the end means that the folder "d" is not left behind either.
  ASSERT_TRUE(MakeArchive(archive, {{"d/" + longName, "x"}}));
  EXPECT_EQ(ListNames(archive), std::vector<std::string>{"d/" + longName}) << "listed in full";
  EXPECT_FALSE(Extract(archive, dir.File("out")));
  ASSERT_TRUE(MakeArchive(archive, {{longFolder + "/a.txt", "x"}}));
  EXPECT_FALSE(Extract(archive, dir.File("out")));
  EXPECT_TRUE(Tree(dir.File("out")).empty()) << "no file under a cut name";
}

TEST(ZipEntryList, FindCommonTopFolder) {
  struct Case {
    std::vector<const char*> names;
    const char* top;  // null: no common top folder
  };
  // The comparison is by whole first component and by case, so "photosx" and "Photos" differ from
  // "photos". A file at the top level, a leading slash, an empty name and an empty list all mean
  // that there is no common folder.
  const Case cases[] = {
      {{"photos/a.svg", "photos/b.svg"}, "photos"},
      {{"photos/", "photos/sub/b.svg"}, "photos"},
      {{"a.svg", "photos/b.svg"}, nullptr},
      {{"photos/a.svg", "b.svg"}, nullptr},
      {{"photos/a.svg", "Photos/b.svg"}, nullptr},
      {{"photos/a.svg", "photosx/b.svg"}, nullptr},
      {{"/a.svg"}, nullptr},
      {{""}, nullptr},
      {{}, nullptr},
  };
  for (const Case& c : cases) {
    ZipEntryList list;
    for (const char* name : c.names) {
      // The list holds pointers and a separate count, so both have to be kept in step by hand
      // here.
      list.names.push_back(new CDW_String(name));
      ++list.count;
    }
    // A marker value: a search that finds nothing must leave the caller's string alone.
    CDW_String top("unchanged");
    const bool found = list.FindCommonTopFolder(&top);
    SCOPED_TRACE(c.names.empty() ? "(empty)" : c.names[0]);
    if (c.top == nullptr) {
      EXPECT_FALSE(found);
      EXPECT_STREQ(top.GetText(), "unchanged");
    } else {
      EXPECT_TRUE(found);
      EXPECT_STREQ(top.GetText(), c.top);
      // The output is optional; null asks only whether there is such a folder.
      EXPECT_TRUE(list.FindCommonTopFolder(nullptr));
    }
  }
}

}  // namespace
