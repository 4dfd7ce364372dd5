/*
 * Writes pen sets to XML files and reads them back, then gives the reader damaged and odd files
 * and loads whole folders into a library. Save and Load both record the path in the set when they
 * succeed, which lets a later Save without a path write to the same file. Temporary folders keep
 * the tests apart, except for the last test, which reads the pens in the resource folder. Pen ids
 * are not part of the file, so loaded pens get new ones.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "base/CDW_FilePath.h"
#include "document/TDW_Pen.h"
#include "engrave/pens/TDW_PenLibrary.h"
#include "engrave/pens/TDW_PenSet.h"
#include "tests/support/TempDir.h"

namespace {

using kolt::test::ReadFileBytes;
using kolt::test::TempDir;
using kolt::test::WriteFileBytes;

// Wraps the text in a root element named xml. It has no question marks, so it is an ordinary
// element and needs the closing tag. The reader looks for pen_set below the root, which is why a
// file whose root is pen_set gives no pens.
std::string PenSetFile(const std::string& body) {
  return "<xml version=\"1.0\" encoding=\"UTF-8\">\n" + body + "\n</xml>\n";
}

TDW_Pen* NewPen(std::uint32_t color, const char* name) {
  auto* pen = new TDW_Pen;
  pen->Init();
  pen->SetColorAndName(color, name);
  return pen;
}

TEST(PenSetFileTest, SaveWritesTheLayoutAndReadsBack) {
  TempDir dir;
  const std::string path = dir.File("Mixed.pens");
  TDW_PenSet set;
  set.SetName("Set \"č\" & <漢>");
  set.locked = true;
  // Red is the low byte: 0xFF332211 is written as r 0x11 = 17, g 0x22 = 34 and b 0x33 = 51.
  set.AddPen(NewPen(0xFF332211u, "Red & <Blue>"));
  set.AddPen(NewPen(0x00FFFFFFu, "\xC4\x8D 'quoted' \"too\" \xE6\xBC\xA2"));
  const CDW_FilePath target(path.c_str());
  ASSERT_TRUE(set.Save(&target));
  EXPECT_EQ(set.file.GetPosixText(), path);

  const std::string bytes = ReadFileBytes(path);
  // The layout is compared byte for byte, down to the space before the closing bracket. Names are
  // stored as UTF-8, with quotes, ampersands and angle brackets escaped.
  EXPECT_NE(
      bytes.find("<pen_set name=\"Set &quot;\xC4\x8D&quot; &amp; &lt;\xE6\xBC\xA2&gt;\" lock=\"true\" >\n"
                 "<pen r=\"17\" g=\"34\" b=\"51\" name=\"Red &amp; &lt;Blue&gt;\" />\n"),
      std::string::npos)
      << bytes;
  EXPECT_NE(bytes.find("<pen r=\"255\" g=\"255\" b=\"255\""), std::string::npos);  // alpha not written
  EXPECT_NE(bytes.find("</pen_set>\n"), std::string::npos);

  TDW_PenSet read;
  ASSERT_TRUE(read.Load(target));
  EXPECT_TRUE(read.name.Equals(set.name, true));
  EXPECT_TRUE(read.locked);
  ASSERT_EQ(read.PenCount(), 2);
  for (int i = 0; i < 2; ++i) {
    SCOPED_TRACE(i);
    EXPECT_TRUE(read.GetPen(i)->name.Equals(set.GetPen(i)->name, true));
    // Alpha comes back as 0xFF whatever was saved, so the second pen goes from 0x00FFFFFF to
    // 0xFFFFFFFF.
    EXPECT_EQ(read.GetPen(i)->color, set.GetPen(i)->color | 0xFF000000u);
    EXPECT_EQ(read.GetPen(i)->setId, read.id);
    EXPECT_STREQ(read.GetPen(i)->setName.c_str(), read.name.c_str());
    EXPECT_NE(read.GetPen(i)->id, set.GetPen(i)->id);  // ids are not stored
  }

  // Without a path the set writes its own file.
  read.GetPen(0)->SetColorAndName(0xFF000102u, "Changed");
  ASSERT_TRUE(read.Save());
  TDW_PenSet again;
  ASSERT_TRUE(again.Load(target));
  ASSERT_EQ(again.PenCount(), 2);
  EXPECT_STREQ(again.GetPen(0)->name.c_str(), "Changed");
  EXPECT_EQ(again.GetPen(0)->color, 0xFF000102u);

  // The outside well-formedness check, when the tool is there.
  if (std::system("command -v xmllint >/dev/null 2>&1") == 0) {
    // The quotes keep a path with spaces in one piece; xmllint exits with 0 when the file is well
    // formed.
    EXPECT_EQ(std::system(("xmllint --noout '" + path + "' 2>/dev/null").c_str()), 0);
  }
}

TEST(PenSetFileTest, FailedSaveKeepsTheOldFile) {
  TempDir dir;
  TDW_PenSet set;
  set.SetName("S");
  EXPECT_FALSE(set.Save());  // no file yet
  const CDW_FilePath missingFolder(dir.File("no/such/folder/S.pens").c_str());
  EXPECT_FALSE(set.Save(&missingFolder));
  // A failed save must not record its path, or a later Save without a path would aim at it.
  EXPECT_TRUE(set.file.GetPosixText().empty());

  const std::string path = dir.File("S.pens");
  ASSERT_TRUE(WriteFileBytes(path, "old"));
  ::chmod(dir.path().c_str(), 0500);  // the temporary file cannot be created
  const CDW_FilePath target(path.c_str());
  // The result is checked later, so that the folder is writable again first; a read-only folder
  // could not be emptied when the test ends.
  const bool saved = set.Save(&target);
  ::chmod(dir.path().c_str(), 0700);
  // Root is not held back by permission bits, so its save may succeed and nothing is checked.
  if (::geteuid() != 0) {
    EXPECT_FALSE(saved);
    EXPECT_EQ(ReadFileBytes(path), "old");
  }
}

struct HostileCase {
  const char* label;
  std::string bytes;
  bool loads;
  int pens;
  // Compared just when pens is above 0. Rows that fail to load leave pens, firstColor and locked
  // unread.
  std::uint32_t firstColor;
  bool locked;
};

TEST(PenSetFileTest, ReadingTable) {
  // 10 to the power 5000 is a multiple of 256, so this number, one less, leaves 255. It is far
  // beyond the range of a built-in integer.
  const std::string longDigits(5000, '9');
  // Colour components keep their low 8 bits: 300 is 0x12C, so g becomes 0x2C and the colour
  // 0xFF072C01. Digits are read as decimal, so "010" gives 10 = 0x0A, and text without a number
  // gives 0. Element names are case-sensitive, so PEN is skipped, while the lock value is accepted
  // in capitals.
  const std::vector<HostileCase> cases = {
      {"empty file", "", false, 0, 0, false},
      {"not xml", "\x01\x02garbage", false, 0, 0, false},
      {"truncated", "<xml><pen_set name=\"A\"><pen r=\"1\"", false, 0, 0, false},
      {"no pen_set", PenSetFile("<other/>"), true, 0, 0, false},
      {"root is pen_set itself", "<pen_set name=\"A\"><pen r=\"1\"/></pen_set>", true, 0, 0, false},
      {"g above 255 keeps the low bits", PenSetFile("<pen_set><pen r=\"1\" g=\"300\" b=\"7\"/></pen_set>"),
       true, 1, 0xFF072C01u, false},
      {"missing and bad components are 0", PenSetFile("<pen_set><pen g=\"x\" b=\"-\"/></pen_set>"), true, 1,
       0xFF000000u, false},
      {"octal-looking text is decimal", PenSetFile("<pen_set><pen r=\"010\"/></pen_set>"), true, 1,
       0xFF00000Au, false},
      {"very long number", PenSetFile("<pen_set><pen r=\"" + longDigits + "\"/></pen_set>"), true, 1,
       0xFF0000FFu, false},  // ...999 modulo 256 is 255
      {"lock in capitals", PenSetFile("<pen_set lock=\"TRUE\"/>"), true, 0, 0, true},
      {"lock 1 is not locked", PenSetFile("<pen_set lock=\"1\"/>"), true, 0, 0, false},
      {"other children ignored", PenSetFile("<pen_set><x/><pen r=\"2\"/><PEN r=\"3\"/></pen_set>"), true, 1,
       0xFF000002u, false},
      {"two pen_sets fill one set", PenSetFile("<pen_set><pen/></pen_set><pen_set><pen/></pen_set>"), true, 2,
       0xFF000000u, false},
      {"external entity is not loaded",
       "<!DOCTYPE x [<!ENTITY e SYSTEM \"file:///etc/passwd\">]><xml><pen_set><pen "
       "name=\"&e;\"/></pen_set></xml>",
       false, 0, 0, false},  // the entity stays undefined: not well formed
  };
  TempDir dir;
  for (const HostileCase& c : cases) {
    SCOPED_TRACE(c.label);
    const std::string path = dir.File("case.pens");
    ASSERT_TRUE(WriteFileBytes(path, c.bytes));
    TDW_PenSet set;
    // A name that no row uses, so a failed load that changed the set would show.
    set.SetName("Before");
    EXPECT_EQ(set.Load(CDW_FilePath(path.c_str())), c.loads);
    if (!c.loads) {
      EXPECT_STREQ(set.name.c_str(), "Before");
      EXPECT_TRUE(set.file.GetPosixText().empty());
      continue;
    }
    // The path is recorded even when the file held no pen_set.
    EXPECT_EQ(set.file.GetPosixText(), path);
    ASSERT_EQ(set.PenCount(), c.pens);
    if (c.pens > 0) {
      EXPECT_EQ(set.GetPen(0)->color, c.firstColor);
    }
    EXPECT_EQ(set.locked, c.locked);
    // No row that loads names its pens, so a long name here would be text from somewhere else.
    for (const TDW_Pen* pen : set.pens) EXPECT_EQ(pen->name.GetLength() < 100, true);
  }
}

TEST(PenSetFileTest, LoadFolderPicksPensFilesAndStandard) {
  TempDir dir;
  // A failed ASSERT in a lambda returns from the lambda alone; the test itself goes on.
  auto write = [&dir](const char* file, const char* setName) {
    ASSERT_TRUE(WriteFileBytes(dir.File(file), PenSetFile(std::string("<pen_set name=\"") + setName +
                                                          "\"><pen r=\"1\"/></pen_set>")));
  };
  write("a.pens", "Standard");
  write("b.PENS", "Standard");    // loaded later: becomes current
  write("c.pens", "standard");    // not current: the name compares case-sensitively
  write("d.pens.bak", "Backup");  // not a pen set file
  ASSERT_TRUE(WriteFileBytes(dir.File("e.pens"), "damaged <"));
  ASSERT_EQ(::mkdir(dir.File("f.pens").c_str(), 0700), 0);  // a folder named like a set

  TDW_PenLibrary library(200);
  ASSERT_TRUE(library.LoadFolder(CDW_FilePath(dir.path().c_str())));
  // Of the six entries a, b and c load. The .bak file, the damaged file and the folder are passed
  // over without failing the call.
  ASSERT_EQ(library.SetCount(), 3);
  EXPECT_EQ(library.GetSet(0)->file.GetFileNameText(false), "a.pens");
  EXPECT_EQ(library.GetSet(1)->file.GetFileNameText(false), "b.PENS");
  EXPECT_EQ(library.currentSet, library.GetSet(1));
  EXPECT_LT(library.GetSet(0)->id, library.GetSet(2)->id);

  // A missing folder loads nothing and still answers true; loading twice loads twice.
  EXPECT_TRUE(library.LoadFolder(CDW_FilePath(dir.File("missing").c_str())));
  EXPECT_TRUE(library.LoadFolder(CDW_FilePath(dir.path().c_str())));
  EXPECT_EQ(library.SetCount(), 6);
  // The second pass appends a, b and c again at 3, 4 and 5, and the new b at 3 + 1 = 4 becomes
  // current.
  EXPECT_EQ(library.currentSet, library.GetSet(4));
}

TEST(PenSetFileTest, BuiltInStandardSetLoads) {
  const char* resources = std::getenv("KOLT_RESOURCE_DIR");
  std::string root;
  if (resources != nullptr) {
    root = resources;
  } else {
    const std::string source = __FILE__;
    // Cuts this file's path before "tests/engrave/", so src/tests/engrave/PenSetFileTest.cpp gives
    // src/resources. A relative path works only from the folder in which the compiler ran.
    root = source.substr(0, source.rfind("tests/engrave/")) + "resources";
  }
  const CDW_FilePath folder((root + "/Pens").c_str());
  TDW_PenLibrary library(201);
  // The result is not checked, since a missing folder answers true as well; the null check on
  // currentSet shows whether a set named "Standard" was found.
  library.LoadFolder(folder);
  ASSERT_NE(library.currentSet, nullptr);
  EXPECT_STREQ(library.currentSet->name.c_str(), "Standard");
  EXPECT_GT(library.currentSet->PenCount(), 1);
  std::int32_t distance = -1;
  const TDW_Pen* black = library.FindNearestPen(0xFF010101u, &distance);
  ASSERT_NE(black, nullptr);
  // Black is 1 + 1 + 1 = 3 away from 0xFF010101, so no pen in the set may lie closer.
  EXPECT_EQ(distance, 3);
}

}  // namespace
