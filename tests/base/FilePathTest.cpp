/*
 * Tests path handling in two halves: pure text work such as names, extensions, parents and
 * relative paths, and then operations on real items in a temporary folder. The path object is
 * expected to follow its item, so after a successful rename or move its text names the new place,
 * and after a refused one it is unchanged. A trailing slash marks a folder in the path text. Much
 * of the file half guards data: replacing must be asked for, links are not followed when deleting,
 * and failures leave existing items alone.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "base/CDW_FilePath.h"
#include "tests/support/TempDir.h"

using kolt::test::TempDir;
using kolt::test::WriteFileBytes;
using kolt::test::ReadFileBytes;

namespace {

// Looks at the item itself and not at a link's target, so a dangling link still counts as present.
bool ExistsText(const std::string& path) {
  struct stat st;
  return lstat(path.c_str(), &st) == 0;
}

// The result of mkdir is ignored. A nested name such as d/sub works only when d has been made
// before.
std::string Dir(const TempDir& t, const std::string& name) {
  const std::string p = t.File(name);
  mkdir(p.c_str(), 0755);
  return p;
}

}  // namespace

TEST(FilePath, PathStyleRule) {
  // A colon makes a text HFS only when there is no slash in it: a:b/c and /a:b both stay POSIX.
  struct Case {
    const char* text;
    bool hfs;
  } cases[] = {{"disk:folder:file", true}, {"a:b/c", false}, {"scheme://x", false},
               {"/a:b", false},            {"", false},       {"plain", false}};
  for (const Case& c : cases) EXPECT_EQ(IsHFSPathText(c.text), c.hfs) << c.text;
  // An HFS text names the same item as its POSIX form.
  EXPECT_EQ(CDW_FilePath("Vol:tmp").GetPathText(kPathStyleHFS), std::string(kRootVolumeName) + ":tmp");
  // The first part is the volume and is dropped on the way to POSIX, so Vol:tmp:x.txt becomes
  // /tmp/x.txt.
  CFURLRef url = CDW_FilePath("Vol:tmp:x.txt").CreateCFURL();
  ASSERT_NE(url, nullptr);
  EXPECT_EQ(CFURLGetPathText(url), "/tmp/x.txt");
  // The URL comes from a Create call, so the caller has to release it.
  CFRelease(url);
}

TEST(FilePath, SameAndSeparators) {
  // Case and one trailing slash don't count. In the next check /a/b// loses just one slash and so
  // still differs from /a/b.
  EXPECT_TRUE(CDW_FilePath("/A/b/").IsSame(CDW_FilePath("/a/B")));
  EXPECT_FALSE(CDW_FilePath("/a/b//").IsSame(CDW_FilePath("/a/b")));
  EXPECT_TRUE(CDW_FilePath("/a/b//").IsDifferent(CDW_FilePath("/a/b")));
  // Closing separators, backslashes included, end up as a single slash. The root stays as it is,
  // and an empty text is refused because adding a slash would turn it into the root.
  struct Case {
    const char* in;
    const char* out;
    bool result;
  } cases[] = {{"dir\\", "dir/", true}, {"dir//", "dir/", true}, {"/", "/", true}, {"", "", false}};
  for (const Case& c : cases) {
    std::string text = c.in;
    EXPECT_EQ(AppendPathSeparator(text), c.result) << c.in;
    EXPECT_EQ(text, c.out) << c.in;
  }
}

TEST(FilePath, NamesExtensionsAndParents) {
  // Only the last dot starts the extension, so archive.tar.gz gives gz. The flag decides whether
  // the dot is part of the answer.
  EXPECT_EQ(CDW_FilePath("/x/archive.tar.gz").GetExtensionText(true), ".gz");
  EXPECT_EQ(CDW_FilePath("/x/archive.tar.gz").GetExtensionText(false), "gz");
  EXPECT_EQ(CDW_FilePath("/x/README").GetExtensionText(true), "");
  CDW_String ext("old");
  // A failed call still empties the output, so the old text can't be taken for an extension.
  EXPECT_FALSE(CDW_FilePath("/x/README").GetExtension(ext));
  EXPECT_STREQ(ext.GetText(), "");
  EXPECT_EQ(CDW_FilePath("/x/archive.tar.gz").GetFileNameText(true), "archive.tar");
  // The trailing slash of a folder path is skipped, otherwise the name would come out empty.
  EXPECT_EQ(CDW_FilePath("/x/folder/").GetFileNameText(false), "folder");
  EXPECT_EQ(CDW_FilePath("").GetFileNameText(false), "");

  // The root has no parent, while an item directly below it has the root itself. The flag asks for
  // a closing slash on the result.
  EXPECT_EQ(CDW_FilePath("/").GetParentPathText(false), "");
  EXPECT_EQ(CDW_FilePath("/a").GetParentPathText(false), "/");
  EXPECT_EQ(CDW_FilePath("/a/b.txt").GetParentPathText(true), "/a/");
  EXPECT_EQ(CDW_FilePath("").GetParentPathText(true), "");

  CDW_FilePath p("/a/b.txt");
  p.SetExtension(".svg");
  EXPECT_EQ(p.GetPosixText(), "/a/b.svg");
  // An empty extension removes the dot along with the old one.
  p.SetExtension("");
  EXPECT_EQ(p.GetPosixText(), "/a/b");
  CDW_FilePath empty;
  // With no file name to carry it, the extension is not added.
  empty.SetExtension(".x");
  EXPECT_EQ(empty.GetPosixText(), "");

  p.SetPath("/a/b.txt");
  p.ReplaceFileName("c.png");
  EXPECT_EQ(p.GetPosixText(), "/a/c.png");
  p.SetPath("/a/dir/");
  // The path ends in a slash, so there is no file name to replace and the new one goes inside the
  // folder.
  p.ReplaceFileName("c.png");
  EXPECT_EQ(p.GetPosixText(), "/a/dir/c.png");
  empty.ReplaceFileName("n");
  EXPECT_EQ(empty.GetPosixText(), "n");
  // An empty folder gives the bare name. Joining with a slash would wrongly turn it into an item
  // of the root.
  p.SetToFolderTextItem("n", "");
  EXPECT_EQ(p.GetPosixText(), "n");
  p.SetToFolderItem("n", CDW_FilePath("/f"));
  EXPECT_EQ(p.GetPosixText(), "/f/n");
}

TEST(FilePath, RelativePaths) {
  const CDW_FilePath base("/a/b/file.xml");
  // Paths are relative to the folder of the base, /a/b, not to the file in it. For /a/c/img.png
  // the shared part is /a, so one step up and then c gives ../c/img.png; /img.png shares only the
  // root and needs two steps up. An empty target gives an empty result.
  struct Case {
    const char* target;
    const char* relative;
  } cases[] = {{"/a/b/img.png", "./img.png"},
               {"/a/b/c/img.png", "./c/img.png"},
               {"/a/c/img.png", "../c/img.png"},
               {"/img.png", "../../img.png"},
               {"/a/bb/img.png", "../bb/img.png"},  // whole folder names are compared
               {"", ""}};
  for (const Case& c : cases) EXPECT_EQ(base.GetRelativePathText(CDW_FilePath(c.target)), c.relative) << c.target;
}

TEST(FilePath, AssignCopiesOptionalMembersDeeply) {
  CDW_FilePath a("/x");
  a.kind = 2;
  a.firstText = std::make_unique<CDW_String>("first");
  a.downloadInfo = std::make_unique<TDW_DownloadInfo>();
  a.downloadInfo->texts = std::make_unique<std::vector<CDW_String>>(1, CDW_String("t"));
  CDW_FilePath b("/y");
  // The source has no second text, so this one must outlive the assignment.
  b.secondText = std::make_unique<CDW_String>("kept");
  b.Assign(a);
  EXPECT_EQ(b.GetPosixText(), "/x");
  EXPECT_TRUE(b.IsKindOneOrTwo());
  ASSERT_TRUE(b.firstText && b.secondText && b.downloadInfo && b.downloadInfo->texts);
  // Different pointers show that the text was duplicated. Both objects own theirs through a
  // unique_ptr, so sharing one would free it twice.
  EXPECT_NE(b.firstText.get(), a.firstText.get());
  EXPECT_STREQ(b.secondText->GetText(), "kept");
  // Assigning an object to itself must not lose its path.
  b.Assign(b);
  EXPECT_EQ(b.GetPosixText(), "/x");
}

TEST(FilePath, ExistenceAndKind) {
  TempDir t;
  WriteFileBytes(t.File("f.txt"), "x");
  Dir(t, "d");
  ASSERT_EQ(symlink(t.File("d").c_str(), t.File("link").c_str()), 0);
  EXPECT_TRUE(CDW_FilePath(t.File("f.txt").c_str()).Exists());
  EXPECT_FALSE(CDW_FilePath(t.File("f.txt").c_str()).IsFolder());
  EXPECT_TRUE(CDW_FilePath((t.File("d") + "/").c_str()).IsFolder());
  EXPECT_FALSE(CDW_FilePath("").Exists());
  EXPECT_FALSE(CDW_FilePath(t.File("none").c_str()).CheckExists());

  const CDW_FilePath link(t.File("link").c_str());
  // Starts from a value other than 0 so that the reset by a successful call can be seen.
  LastFileError = -1;
  EXPECT_TRUE(link.IsAlias());
  EXPECT_EQ(GetLastFileError(), 0);
  CDW_FilePath target;
  ASSERT_TRUE(link.ResolveAlias(target));
  // The link leads to a folder, so the resolved path carries the trailing slash.
  EXPECT_EQ(target.GetPosixText(), t.File("d") + "/");
  EXPECT_FALSE(CDW_FilePath(t.File("f.txt").c_str()).ResolveAlias(target));
  // A loop of links resolves to nothing.
  ASSERT_EQ(symlink(t.File("loop2").c_str(), t.File("loop1").c_str()), 0);
  // The two links point at each other, so following them would never reach a real item.
  ASSERT_EQ(symlink(t.File("loop1").c_str(), t.File("loop2").c_str()), 0);
  EXPECT_FALSE(CDW_FilePath(t.File("loop1").c_str()).ResolveAlias(target));

  FSRef ref;
  // The reference holds the path without the slash. Building a path from it again puts the slash
  // back because the item is a folder.
  ASSERT_TRUE(CDW_FilePath((t.File("d") + "/").c_str()).GetFSRef(ref));
  EXPECT_EQ(ref.path, t.File("d"));
  EXPECT_EQ(CDW_FilePath(ref).GetPosixText(), t.File("d") + "/");
  // A missing item gives a zero parent ID rather than an error.
  EXPECT_EQ(CDW_FilePath(t.File("none").c_str()).GetFSSpec().parID, 0);
  // The name is a Pascal string whose first byte is its length, 5 for f.txt.
  EXPECT_EQ(CDW_FilePath(t.File("f.txt").c_str()).GetFSSpec().name[0], 5);
}

TEST(FilePath, ListFolderInBatchesAndThroughAlias) {
  TempDir t;
  const std::string d = Dir(t, "d");
  for (int i = 0; i < 300; ++i) WriteFileBytes(d + "/f" + std::to_string(i), "");
  WriteFileBytes(d + "/.hidden", "");
  ASSERT_EQ(symlink(d.c_str(), t.File("alias").c_str()), 0);

  FilePathList list;
  ASSERT_TRUE(CDW_FilePath(d.c_str()).ListFolder(list));
  // The 300 files and the hidden one are counted, but not the entries for the folder itself and
  // its parent.
  EXPECT_EQ(list.GetCount(), 301);
  FilePathList viaAlias;
  ASSERT_TRUE(CDW_FilePath(t.File("alias").c_str()).ListFolder(viaAlias));
  EXPECT_EQ(viaAlias.GetCount(), 301);
  // Valid positions run from 0 to the count less one. Both neighbours of that range give null.
  EXPECT_EQ(GetFilePathListItem(list, -1), nullptr);
  EXPECT_EQ(GetFilePathListItem(list, list.GetCount()), nullptr);
  ASSERT_NE(GetFilePathListItem(list, 0), nullptr);

  FilePathList none;
  // Neither a missing item nor a plain file can be listed, and the list stays empty.
  EXPECT_FALSE(CDW_FilePath(t.File("missing").c_str()).ListFolder(none));
  EXPECT_FALSE(CDW_FilePath((d + "/f1").c_str()).ListFolder(none));
  EXPECT_EQ(none.GetCount(), 0);
  FreeFilePathList(list);
  EXPECT_EQ(list.GetCount(), 0);
}

TEST(FilePath, PathListUniqueAndSort) {
  FilePathList list;
  EXPECT_TRUE(AddUniqueToFilePathList(list, CDW_FilePath("/x/beta.txt")));
  // Uniqueness follows the same comparison as IsSame: case and one trailing slash are ignored, so
  // this is a duplicate.
  EXPECT_FALSE(AddUniqueToFilePathList(list, CDW_FilePath("/X/BETA.txt/")));
  AddToFilePathList(list, CDW_FilePath("/y/Alpha.txt"));
  AddToFilePathList(list, CDW_FilePath("/a/gamma"));
  // Sorts by file name and not by the whole path, which would have put /a/gamma first.
  SortFilePathList(list);
  ASSERT_EQ(list.GetCount(), 3);
  EXPECT_EQ(list.items[0]->GetPosixText(), "/y/Alpha.txt");
  EXPECT_EQ(list.items[1]->GetPosixText(), "/x/beta.txt");
  EXPECT_EQ(list.items[2]->GetPosixText(), "/a/gamma");
  ClearFilePathList(list);
  EXPECT_EQ(list.GetCount(), 0);
}

TEST(FilePath, CreateFileAndFolder) {
  TempDir t;
  const std::string d = Dir(t, "d");
  CDW_FilePath folderAsFile(d.c_str());
  // Permission to replace covers files only, so a folder in the way makes the call fail and stays
  // on disk.
  EXPECT_FALSE(folderAsFile.CreateFile(nullptr, true));
  EXPECT_TRUE(ExistsText(d));

  WriteFileBytes(t.File("f"), "keep");
  CDW_FilePath file(t.File("f").c_str());
  EXPECT_FALSE(file.CreateFile(nullptr, false));
  EXPECT_EQ(ReadFileBytes(t.File("f")), "keep");
  // Replacing leaves a new, empty file in place of the old one.
  EXPECT_TRUE(file.CreateFile(nullptr, true));
  EXPECT_EQ(ReadFileBytes(t.File("f")), "");

  TDW_FileCreateInfo info;
  InitFileCreateInfo(info);
  EXPECT_EQ(info.fileType, 0x3F3F3F3Fu);
  info.invisible = 1;
  CDW_FilePath hidden(t.File("h").c_str());
  ASSERT_TRUE(hidden.CreateFile(&info, false));
  FSRef ref;
  ASSERT_TRUE(hidden.GetFSRef(ref));
  FSCatalogInfo cat;
  ASSERT_EQ(FSGetCatalogInfo(ref, &cat, nullptr, nullptr), noErr);
  WriteFileBytes(t.File("probe"), "");
  // The invisible flag is checked only where a probe attribute can be stored, since elsewhere it
  // has nowhere to be kept.
  if (SetItemAttribute(t.File("probe"), "user.test", "1")) {  // where the file system keeps attributes
    EXPECT_EQ(GetFinderFlags(cat) & kIsInvisible, kIsInvisible);
  }

  // The parent folder is missing and is not created along the way.
  EXPECT_FALSE(CDW_FilePath(t.File("nope/f").c_str()).CreateFile(nullptr, false));

  CDW_FilePath newFolder(t.File("new").c_str());
  ASSERT_TRUE(newFolder.CreateFolder());
  // Once the folder exists, the path object gains the trailing slash.
  EXPECT_EQ(newFolder.GetPosixText(), t.File("new") + "/");
  EXPECT_EQ(GetLastFileError(), 0);
  // A marker value that would be overwritten if the second call recorded a result.
  LastFileError = 123;
  EXPECT_TRUE(newFolder.CreateFolder());
  EXPECT_EQ(GetLastFileError(), 123);  // an existing item records nothing
  CDW_FilePath orphan(t.File("x/y").c_str());
  EXPECT_FALSE(orphan.CreateFolder());
}

TEST(FilePath, MissingItemsTouchNothing) {
  TempDir t;
  const std::string d = Dir(t, "d");
  WriteFileBytes(d + "/keep", "k");
  // The folder around the missing item holds a file, which would be lost if an operation fell back
  // to the parent.
  CDW_FilePath missing((d + "/missing").c_str());
  EXPECT_FALSE(missing.IsFolder());
  EXPECT_FALSE(missing.DeleteFolder(true));
  EXPECT_FALSE(missing.DeleteContents(true));
  EXPECT_FALSE(missing.Rename("other"));
  EXPECT_FALSE(missing.MoveTo(CDW_FilePath(t.File("elsewhere").c_str()), true));
  // Deleting a file that isn't there counts as success, since the wanted state is already reached.
  // The folder operations above report failure instead.
  EXPECT_TRUE(missing.DeleteFile(false));
  EXPECT_EQ(ReadFileBytes(d + "/keep"), "k");
  EXPECT_EQ(missing.GetPosixText(), d + "/missing");
}

TEST(FilePath, DeleteFileFolderAndContents) {
  TempDir t;
  const std::string d = Dir(t, "d");
  Dir(t, "d/sub");
  WriteFileBytes(d + "/a", "");
  WriteFileBytes(d + "/sub/b", "");
  CDW_FilePath folder(d.c_str());
  // Without recursion a folder that still has entries is refused, and its files stay.
  EXPECT_FALSE(folder.DeleteFolder(false));
  EXPECT_TRUE(ExistsText(d + "/a"));

  EXPECT_TRUE(folder.DeleteContents(false));
  EXPECT_FALSE(ExistsText(d + "/a"));
  EXPECT_TRUE(ExistsText(d + "/sub/b"));  // subfolders untouched without recursion
  // Recursion takes the subfolders too, but the folder itself remains.
  EXPECT_TRUE(folder.DeleteContents(true));
  EXPECT_FALSE(ExistsText(d + "/sub"));
  EXPECT_TRUE(ExistsText(d));

  // Contents behind a link are never followed.
  const std::string outside = Dir(t, "outside");
  WriteFileBytes(outside + "/precious", "p");
  ASSERT_EQ(symlink(outside.c_str(), (d + "/link").c_str()), 0);
  EXPECT_TRUE(folder.DeleteContents(true));
  EXPECT_EQ(ReadFileBytes(outside + "/precious"), "p");

  WriteFileBytes(d + "/x", "");
  CDW_FilePath file((d + "/x").c_str());
  EXPECT_TRUE(file.DeleteFile(false));
  EXPECT_FALSE(ExistsText(d + "/x"));
  // Works without recursion only because the folder is empty by now, which also shows that the
  // link was removed.
  EXPECT_TRUE(folder.DeleteFolder(false));
  EXPECT_FALSE(ExistsText(d));
}

TEST(FilePath, DeleteContentsReportsPartialFailure) {
  if (geteuid() == 0) GTEST_SKIP() << "permissions do not stop the superuser";
  TempDir t;
  const std::string d = Dir(t, "d");
  const std::string sealed = Dir(t, "d/sealed");
  WriteFileBytes(sealed + "/stuck", "");
  WriteFileBytes(d + "/loose", "");
  // Removing an entry needs write permission on its folder, so stuck can't be deleted and sealed
  // can't be emptied.
  chmod(sealed.c_str(), 0555);
  EXPECT_FALSE(CDW_FilePath(d.c_str()).DeleteContents(true));
  EXPECT_FALSE(ExistsText(d + "/loose"));  // the other entries are still deleted
  EXPECT_TRUE(ExistsText(sealed + "/stuck"));
  EXPECT_NE(GetLastFileError(), 0);
  // Restores write access so that the remaining items can be cleaned up.
  chmod(sealed.c_str(), 0755);
}

TEST(FilePath, RenameNeverDeletesAnotherItem) {
  TempDir t;
  WriteFileBytes(t.File("a.txt"), "a");
  WriteFileBytes(t.File("b.txt"), "b");
  CDW_FilePath a(t.File("a.txt").c_str());
  // POSIX rename would silently replace b.txt, so the taken name has to be found beforehand. The
  // error says duplicate name, and both files keep their content.
  EXPECT_FALSE(a.Rename("b.txt"));
  EXPECT_EQ(GetLastFileError(), dupFNErr);
  EXPECT_EQ(ReadFileBytes(t.File("b.txt")), "b");
  EXPECT_EQ(ReadFileBytes(t.File("a.txt")), "a");
  // The new name must be a plain name. With a slash in it, the rename would turn into a move to
  // another folder.
  EXPECT_FALSE(a.Rename("../escape"));
  ASSERT_TRUE(a.Rename("c.txt"));
  EXPECT_EQ(a.GetPosixText(), t.File("c.txt"));
  EXPECT_EQ(ReadFileBytes(t.File("c.txt")), "a");
  Dir(t, "dir");
  CDW_FilePath dir(t.File("dir").c_str());
  ASSERT_TRUE(dir.Rename("dir2"));
  // The path of a renamed folder keeps its trailing slash.
  EXPECT_EQ(dir.GetPosixText(), t.File("dir2") + "/");
}

TEST(FilePath, MoveIntoFolderWithAndWithoutReplace) {
  TempDir t;
  const std::string a = Dir(t, "a"), b = Dir(t, "b");
  WriteFileBytes(a + "/x.txt", "new");
  WriteFileBytes(b + "/x.txt", "old");
  CDW_FilePath item((a + "/x.txt").c_str());
  const CDW_FilePath folder((b + "/").c_str());
  // A folder as destination means the item goes inside it under its own name. That name is taken,
  // so the move fails and the path object still points to the source.
  EXPECT_FALSE(item.MoveTo(folder, false));
  EXPECT_EQ(ReadFileBytes(b + "/x.txt"), "old");
  EXPECT_EQ(item.GetPosixText(), a + "/x.txt");
  ASSERT_TRUE(item.MoveTo(folder, true));
  EXPECT_EQ(ReadFileBytes(b + "/x.txt"), "new");
  EXPECT_FALSE(ExistsText(a + "/x.txt"));
  EXPECT_EQ(item.GetPosixText(), b + "/x.txt");
  // Moving into the folder that already holds it changes nothing.
  ASSERT_TRUE(item.MoveTo(folder, true));
  EXPECT_EQ(ReadFileBytes(b + "/x.txt"), "new");
}

TEST(FilePath, MoveToNamedDestinationTakesItsName) {
  TempDir t;
  const std::string a = Dir(t, "a"), b = Dir(t, "b");
  WriteFileBytes(a + "/x.txt", "x");
  WriteFileBytes(b + "/x.txt", "bystander");  // holds the source's name in the target folder
  CDW_FilePath item((a + "/x.txt").c_str());
  // No folder has the destination's name, so its last part is the new name for the item. The item
  // must not pass through b under its old name, because x.txt there belongs to another file.
  ASSERT_TRUE(item.MoveTo(CDW_FilePath((b + "/y.txt").c_str()), false));
  EXPECT_EQ(item.GetPosixText(), b + "/y.txt");
  EXPECT_EQ(ReadFileBytes(b + "/y.txt"), "x");
  EXPECT_EQ(ReadFileBytes(b + "/x.txt"), "bystander");

  WriteFileBytes(a + "/z.txt", "z");
  CDW_FilePath other((a + "/z.txt").c_str());
  // Now y.txt exists as a file, so the same kind of move needs permission to replace.
  EXPECT_FALSE(other.MoveTo(CDW_FilePath((b + "/y.txt").c_str()), false));
  ASSERT_TRUE(other.MoveTo(CDW_FilePath((b + "/y.txt").c_str()), true));
  EXPECT_EQ(ReadFileBytes(b + "/y.txt"), "z");
  // A destination naming the item itself keeps it.
  ASSERT_TRUE(other.MoveTo(CDW_FilePath((b + "/y.txt").c_str()), true));
  EXPECT_EQ(ReadFileBytes(b + "/y.txt"), "z");
  // Replacing doesn't help when the folder that should receive the item is missing.
  EXPECT_FALSE(other.MoveTo(CDW_FilePath(t.File("nofolder/q").c_str()), true));
}

TEST(FilePath, WholeFiles) {
  TempDir t;
  WriteFileBytes(t.File("empty"), "");
  // Starts at 99 so that the length of 0 has to be written. An empty file gives a valid pointer,
  // which sets it apart from a failed read, where the result is null.
  std::size_t length = 99;
  unsigned char* data = ReadFile(CDW_FilePath(t.File("empty").c_str()), length);
  ASSERT_NE(data, nullptr);
  EXPECT_EQ(length, 0u);
  // The buffer belongs to the caller and was allocated as an array.
  delete[] data;
  EXPECT_EQ(ReadFile(CDW_FilePath(t.File("missing").c_str()), length), nullptr);
  // A plain open of a pipe for reading waits until a writer appears, so anything but a regular
  // file has to be turned away without blocking.
  ASSERT_EQ(mkfifo(t.File("fifo").c_str(), 0600), 0);
  EXPECT_EQ(ReadFile(CDW_FilePath(t.File("fifo").c_str()), length), nullptr);  // and no hang

  const CDW_FilePath out(t.File("out.bin").c_str());
  // The zero in the middle shows that the given length counts, not the end of a C string.
  ASSERT_TRUE(WriteFile(out, "abc\0d", 5, false));
  // The file exists and replacing is off. The read that follows must still find the first five
  // bytes.
  EXPECT_FALSE(WriteFile(out, "zz", 2, false));
  data = ReadFile(out, length);
  ASSERT_NE(data, nullptr);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(data), length), std::string("abc\0d", 5));
  delete[] data;
  ASSERT_TRUE(WriteFile(out, "zz", 2, true));
  EXPECT_EQ(ReadFileBytes(t.File("out.bin")), "zz");

  FILE* f = OpenFile(out, "rb");
  ASSERT_NE(f, nullptr);
  std::fclose(f);
  EXPECT_EQ(OpenFile(CDW_FilePath(), "rb"), nullptr);
  std::fstream stream;
  // The folder doesn't exist, so the stream itself also has to be left in the failed state.
  EXPECT_FALSE(CDW_FilePath(t.File("none/x").c_str()).OpenStream(stream, std::ios::in));
  EXPECT_TRUE(stream.fail());

  // A Pascal string: the first byte holds the length 5 and the text follows without a terminator.
  // The 256 bytes leave room for the longest length such a byte can express.
  unsigned char name[256] = {5, 'a', '.', 't', 'x', 't'};
  ReplaceNameExtension(name, "svg");
  EXPECT_EQ(std::string(reinterpret_cast<char*>(name + 1), name[0]), "a.svg");
  // An empty extension takes the dot away too, so the next call has to add one again to reach
  // a.png.
  ReplaceNameExtension(name, "");
  EXPECT_EQ(std::string(reinterpret_cast<char*>(name + 1), name[0]), "a");
  ReplaceNameExtension(name, "png");
  EXPECT_EQ(std::string(reinterpret_cast<char*>(name + 1), name[0]), "a.png");
}

TEST(FilePath, CopyToKeepsContentsAndNames) {
  TempDir t;
  const std::string dest = Dir(t, "dest");
  WriteFileBytes(t.File("src.txt"), "hello");
  CDW_FilePath copy;
  // The copy takes the given name in place of src.txt, and the last argument receives the path of
  // the new item.
  ASSERT_TRUE(CDW_FilePath(t.File("src.txt").c_str()).CopyTo(CDW_FilePath(dest.c_str()), "renamed.txt", false, &copy));
  EXPECT_EQ(copy.GetPosixText(), dest + "/renamed.txt");
  EXPECT_EQ(ReadFileBytes(dest + "/renamed.txt"), "hello");
  // The name now exists from the first copy and replacing is off. Null for the last argument means
  // the new path isn't wanted.
  EXPECT_FALSE(CDW_FilePath(t.File("src.txt").c_str()).CopyTo(CDW_FilePath(dest.c_str()), "renamed.txt", false, nullptr));
  EXPECT_FALSE(CDW_FilePath(t.File("src.txt").c_str()).CopyTo(CDW_FilePath(dest.c_str()), std::string(256, 'n').c_str(),
                                                              false, nullptr));
  EXPECT_FALSE(CDW_FilePath(t.File("none").c_str()).CopyTo(CDW_FilePath(dest.c_str()), nullptr, false, nullptr));
}
