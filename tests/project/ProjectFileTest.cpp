/*
 * Saves a richly filled document through the writer that picks a format by file extension, reopens
 * it through the matching reader and compares the two. Further tests call the base format class
 * directly to probe a file, fetch its preview and unpack its help, steps that do not depend on the
 * extension. The last test checks which status a failed save reports and that a neighbouring file
 * keeps its content. Each test works in its own temporary directory, while the object id counter
 * is shared by the whole process.
 */
#include <sys/stat.h>

#include <cstdlib>
#include <memory>
#include <regex>
#include <string>

#include <gtest/gtest.h>

#include "ProjectTestSupport.h"
#include "base/CDW_FilePath.h"
#include "base/image/CDW_ImagePng.h"
#include "document/CDW_KoltObject.h"
#include "document/CDW_KoltObjectRoot.h"
#include "document/TDW_KoltDocument.h"
#include "document/TDW_KoltDocumentProjectNotes.h"
#include "document/TDW_KoltPage.h"
#include "project/CDW_KoltVrunReader.h"
#include "project/CDW_KoltVrunV4.h"
#include "project/CDW_KoltVrunWriter.h"
#include "tests/support/TempDir.h"

using kolt::test::ReadFileBytes;
using kolt::test::TempDir;
using kolt::test::WriteFileBytes;

namespace {

// The data of a project file without the parts that vary per save (preview, masking values).
std::string DataOf(const std::string& file) {
  // Brings a file into a comparable form by reading it and saving it again without a preview. Two
  // files saved with different preview flags can then be compared as text.
  TDW_KoltDocument document;
  CDW_KoltVrunV4 reader;
  EXPECT_TRUE(reader.Read(CDW_FilePath(file.c_str()), &document, 0));
  const std::string copy = file + ".again.vrun4";
  CDW_KoltVrunV4 writer;
  EXPECT_TRUE(writer.Write(CDW_FilePath(copy.c_str()), &document, kVrunSaveNoPreview));
  // The masking values and the masked point texts differ from save to save.
  static const std::regex masked(R"re( (emx|s|pts)="[^"]*")re");
  return std::regex_replace(ReadFileBytes(copy), masked, "");
}

TEST(ProjectFile, SavesAndReopensEqual) {
  TempDir dir;
  TDW_KoltDocument original;
  projecttest::BuildRichDocument(original);
  const std::string file = dir.File("rich.vrun4");
  CDW_KoltVrunWriter writer;
  ASSERT_TRUE(writer.Write(CDW_FilePath(file.c_str()), &original, kVrunSavePagePreview));
  EXPECT_EQ(writer.GetFormat()->GetStatus(), CDW_KoltVrun::kStatusOk);

  TDW_KoltDocument reopened;
  CDW_KoltVrunReader reader;
  ASSERT_TRUE(reader.Read(CDW_FilePath(file.c_str()), &reopened, 0));
  EXPECT_EQ(reader.GetFormat()->GetLoadContext().readStatus, kVrunReadClean)
      << reader.GetFormat()->GetLoadContext().readProblem;
  EXPECT_TRUE(projecttest::DocumentsEqual(original, reopened));
  EXPECT_EQ(std::string(reopened.projectNotes.title.GetText()), "Card \"A\" & <B>");
  EXPECT_EQ(std::string(reopened.projectNotes.notes.GetText()), "line one\nline two\ttab");
  EXPECT_EQ(reopened.projectNotes.cutType, 3);
  // Loading must push the shared id counter past the ids it brought in. If the object has id 12,
  // the next id handed out has to be 13 or more, or a new object would share an id with a loaded
  // one.
  EXPECT_GE(CDW_KoltObject::PeekNextObjectId(), reopened.PageAt(0)->GetRoot()->ChildAt(1)->GetId() + 1);

  // A second save of the reopened document gives the same data.
  const std::string second = dir.File("second.vrun4");
  // Saved with other preview flags than the first file, which is why the comparison goes through
  // DataOf and not through the raw bytes.
  ASSERT_TRUE(CDW_KoltVrunWriter().Write(CDW_FilePath(second.c_str()), &reopened, 0));
  EXPECT_EQ(DataOf(file), DataOf(second));
  TDW_KoltDocument third;
  // Comparing the third document with the original, not with the reopened one, also catches small
  // losses that would add up over two saves.
  ASSERT_TRUE(CDW_KoltVrunReader().Read(CDW_FilePath(second.c_str()), &third, 0));
  EXPECT_TRUE(projecttest::DocumentsEqual(original, third));
  EXPECT_EQ(std::string(third.projectNotes.helpText.GetText()), "Help\nwith lines");
}

TEST(ProjectFile, PassesXmllint) {
  // The shell's command -v fails when the tool is not on the path. GTEST_SKIP then leaves the
  // test, so nothing below runs.
  if (std::system("command -v xmllint >/dev/null 2>&1") != 0) GTEST_SKIP() << "xmllint is not installed";
  TempDir dir;
  TDW_KoltDocument document;
  projecttest::BuildRichDocument(document);
  const std::string file = dir.File("lint.vrun4");
  ASSERT_TRUE(CDW_KoltVrunWriter().Write(CDW_FilePath(file.c_str()), &document, 0));
  EXPECT_EQ(std::system(("xmllint --noout '" + file + "'").c_str()), 0);
  const std::string text = ReadFileBytes(file);
  // The closing text is 20 characters long: 11 for the koltwerk end tag, 2 line breaks, 6 for the
  // xml end tag and 1 final line break. Finding it at size - 20 proves that nothing follows it.
  EXPECT_EQ(text.rfind("</koltwerk>\n\n</xml>\n"), text.size() - 20);
}

TEST(ProjectFile, ProbePreviewAndHelpOfEveryGeneration) {
  TempDir dir;
  TDW_KoltDocument document;
  projecttest::BuildRichDocument(document);
  const std::string file = dir.File("p.vrun4");
  ASSERT_TRUE(CDW_KoltVrunWriter().Write(CDW_FilePath(file.c_str()), &document, 0));
  const std::string bytes = ReadFileBytes(file);
  // The same content under the names of the other generations.
  for (const char* name : {"p.vrun4", "p.VRUN3", "p.vrun2", "p.vrun", "p.other"}) {
    const std::string path = dir.File(name);
    ASSERT_TRUE(WriteFileBytes(path, bytes));
    // The base class is used directly because probing, preview and help must work whatever
    // generation the extension names, including one that no format knows.
    CDW_KoltVrun bare;
    EXPECT_TRUE(bare.Probe(CDW_FilePath(path.c_str()))) << name;
    CDW_ImagePng preview;
    ASSERT_TRUE(bare.ReadPreview(CDW_FilePath(path.c_str()), preview)) << name;
    EXPECT_EQ(preview.GetWidth(), 240) << name;
    // Each name gets a fresh folder, so an index.html left by an earlier pass cannot satisfy the
    // check.
    const std::string help = dir.File(std::string(name) + ".help");
    ASSERT_EQ(mkdir(help.c_str(), 0700), 0);
    CDW_KoltProjectNotes notes;
    notes.title.SetText("T");
    EXPECT_TRUE(bare.ReadHelp(CDW_FilePath(path.c_str()), CDW_FilePath(help.c_str()), notes));
    EXPECT_EQ(notes.helpKind, 1);
    // Only the second line of the help text is searched for, so the test does not depend on how a
    // line break is turned into HTML.
    EXPECT_NE(ReadFileBytes(help + "/index.html").find("with lines"), std::string::npos);
  }
  // A probe finds koltwerk after the first chunk; a file without it fails.
  const std::string late = dir.File("late.vrun3");
  // The comment pushes the koltwerk element to byte 628: 20 for the first line, 4 to open the
  // comment, 600 letters, 3 to close it and a line break.
  WriteFileBytes(late, "<xml version=\"1.0\">\n<!--" + std::string(600, 'x') + "-->\n<koltwerk/></xml>\n");
  EXPECT_TRUE(CDW_KoltVrun().Probe(CDW_FilePath(late.c_str())));
  const std::string none = dir.File("none.vrun4");
  WriteFileBytes(none, "<xml version=\"1.0\"><other/></xml>\n");
  EXPECT_FALSE(CDW_KoltVrun().Probe(CDW_FilePath(none.c_str())));
  // A file without the data element of its extension's generation: a clear status, not a silent
  // success.
  CDW_KoltVrunReader reader;
  TDW_KoltDocument target;
  // The loop above wrote p.vrun2 with version 4 content, so the reader chosen by the extension
  // finds a valid project without its own data element.
  EXPECT_FALSE(reader.Read(CDW_FilePath(dir.File("p.vrun2").c_str()), &target, 0));
  EXPECT_EQ(reader.GetFormat()->GetStatus(), CDW_KoltVrun::kStatusNoData);
}

TEST(ProjectFile, HelpPagesStayInsideTheFolder) {
  TempDir dir;
  // Block: two pages, "../evil" (refused) and "ok.html".
  std::string block;
  // Appends a number as four bytes, lowest first: 3 becomes 03 00 00 00.
  auto u32 = [&](std::uint32_t v) { for (int i = 0; i < 4; ++i) block.push_back(static_cast<char>(v >> (8 * i))); };
  block.push_back(2);
  block.push_back(0);
  u32(0);
  // A page is a length byte, the name, a four-byte content length and the content. Both names are
  // 7 characters long, so the lengths here must change together with the texts.
  block.push_back(7);
  block += "../evil";
  u32(3);
  block += "bad";
  block.push_back(7);
  block += "ok.html";
  u32(2);
  block += "ok";
  static const char* const table = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string base64;
  // Encodes three bytes as four base64 characters and fills up a short last group with equals
  // signs. The block has 35 bytes, so the last group holds two and ends in one sign. The casts to
  // unsigned char keep bytes above 127 from being sign-extended into the other bits.
  for (std::size_t i = 0; i < block.size(); i += 3) {
    const std::uint32_t n = (static_cast<unsigned char>(block[i]) << 16) |
                            (i + 1 < block.size() ? static_cast<unsigned char>(block[i + 1]) << 8 : 0) |
                            (i + 2 < block.size() ? static_cast<unsigned char>(block[i + 2]) : 0);
    base64 += table[(n >> 18) & 63];
    base64 += table[(n >> 12) & 63];
    base64 += i + 1 < block.size() ? table[(n >> 6) & 63] : '=';
    base64 += i + 2 < block.size() ? table[n & 63] : '=';
  }
  const std::string file = dir.File("h.vrun4");
  WriteFileBytes(file, "<xml version=\"1.0\">\n<koltwerk><project_help type=\"html\" data=\"" + base64 +
                           "\" /></koltwerk></xml>\n");
  const std::string folder = dir.File("out");
  ASSERT_EQ(mkdir(folder.c_str(), 0700), 0);
  CDW_KoltProjectNotes notes;
  // A refused page does not fail the whole call: the other page is still written, and only that
  // one is listed in helpPages.
  EXPECT_TRUE(CDW_KoltVrun().ReadHelp(CDW_FilePath(file.c_str()), CDW_FilePath(folder.c_str()), notes));
  EXPECT_EQ(notes.helpKind, 2);
  ASSERT_EQ(notes.helpPages.size(), 1u);
  EXPECT_EQ(ReadFileBytes(folder + "/ok.html"), "ok");
  // Seen from the out folder, the refused name leads to evil in the parent directory, so that is
  // where the file must be absent.
  EXPECT_FALSE(CDW_FilePath(dir.File("evil").c_str()).Exists());
}

TEST(ProjectFile, FailedSaveKeepsThePreviousFile) {
  TempDir dir;
  TDW_KoltDocument document;
  projecttest::BuildRichDocument(document);
  const std::string file = dir.File("keep.vrun4");
  ASSERT_TRUE(WriteFileBytes(file, "previous"));
  // A target inside a missing folder cannot be created.
  CDW_KoltVrunWriter writer;
  EXPECT_FALSE(writer.Write(CDW_FilePath(dir.File("missing/x.vrun4").c_str()), &document, 0));
  EXPECT_EQ(writer.GetFormat()->GetStatus(), CDW_KoltVrun::kStatusCannotCreate);
  // Unknown extensions and "vrun" are not written.
  EXPECT_FALSE(writer.Write(CDW_FilePath(dir.File("x.txt").c_str()), &document, 0));
  // The format of the previous attempt must not linger: after an extension that cannot be written
  // there is no format, so callers have to test for null before asking for a status.
  EXPECT_EQ(writer.GetFormat(), nullptr);
  EXPECT_FALSE(writer.Write(CDW_FilePath(dir.File("x.vrun").c_str()), &document, 0));
  // A target that is a folder cannot be replaced: the save fails and leaves no temporary file.
  const std::string folderTarget = dir.File("folder.vrun4");
  ASSERT_EQ(mkdir(folderTarget.c_str(), 0700), 0);
  // The inner folder keeps the target from being empty, so it could not be cleared away with a
  // plain folder removal either.
  ASSERT_EQ(mkdir((folderTarget + "/inner").c_str(), 0700), 0);
  EXPECT_FALSE(writer.Write(CDW_FilePath(folderTarget.c_str()), &document, kVrunSaveNoPreview));
  EXPECT_EQ(writer.GetFormat()->GetStatus(), CDW_KoltVrun::kStatusWriteFailed);
  EXPECT_EQ(ReadFileBytes(file), "previous");
  // A successful save replaces it.
  EXPECT_TRUE(writer.Write(CDW_FilePath(file.c_str()), &document, kVrunSaveNoPreview));
  EXPECT_NE(ReadFileBytes(file), "previous");
}

}  // namespace
