/*
 * Writes text files through CDW_HtmlWriter and CDW_FileWriter and compares the bytes on disk with
 * the expected ones. The HTML tests go through Escaped, which writes one text to a fresh page and
 * reads it back after the writer has closed. The plain writer's tests cover the order of calls:
 * Open, a chain of writes, then Close, which is where an earlier failure is reported.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "base/CDW_FileWriter.h"
#include "base/CDW_HtmlWriter.h"
#include "tests/support/TempDir.h"

namespace {

using kolt::test::ReadFileBytes;
using kolt::test::TempDir;
using kolt::test::WriteFileBytes;

std::string Escaped(const std::string& text) {
  TempDir dir;
  const std::string path = dir.File("page.html");
  {
    // The inner scope ends the writer's life before the file is read; without it, text could still
    // be waiting to be written.
    CDW_HtmlWriter writer;
    EXPECT_TRUE(writer.Open(CDW_FilePath(path.c_str()), nullptr, false));
    writer.WriteEscaped(text.c_str());
  }  // the destructor closes
  return ReadFileBytes(path);
}

TEST(HtmlWriter, EscapesMarkupAndLineBreaks) {
  struct Case {
    std::string text, written;
  };
  // Carriage return and line feed each give a break of their own, so the pair gives two. An empty
  // text leaves an empty page.
  const Case cases[] = {
      {"a<b", "a&lt;b"},
      {"one\r\ntwo", "one<br><br>two"},
      {"x\ny\rz", "x<br>y<br>z"},
      {"\"q\" & 'a' >", "&quot;q&quot; &amp; &apos;a&apos; &gt;"},
      {"<script>alert(1)</script>", "&lt;script&gt;alert(1)&lt;/script&gt;"},
      {"tab\there", "tab\there"},
      {"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(Escaped(c.text), c.written) << c.text;
}

// Non-ASCII text is referenced by code point so that browsers show the same characters.
TEST(HtmlWriter, NonAsciiBecomesCodePointReferences) {
  EXPECT_EQ(Escaped("\xC3\xA9"), "&#xe9;");                         // é
  EXPECT_EQ(Escaped("\xE2\x82\xAC 5"), "&#x20ac; 5");                // €
  // Four bytes form one code point and give one reference, not one for each half of a surrogate
  // pair.
  EXPECT_EQ(Escaped("\xF0\x9F\x98\x80"), "&#x1f600;");               // emoji, one reference
  EXPECT_EQ(Escaped("bad \xFF byte"), "bad &#xfffd; byte");          // invalid UTF-8
  EXPECT_EQ(Escaped("cut \xC3"), "cut &#xfffd;");                     // truncated sequence
}

TEST(FileWriter, OpenHonoursReplaceAndWritesRawText) {
  TempDir dir;
  const std::string path = dir.File("notes.txt");
  ASSERT_TRUE(WriteFileBytes(path, "keep me"));
  // One writer serves the whole test: after Close it can be opened again, and a refused Open does
  // not spoil the next one.
  CDW_FileWriter writer;
  EXPECT_FALSE(writer.Open(CDW_FilePath(path.c_str()), nullptr, false));
  EXPECT_EQ(ReadFileBytes(path), "keep me");

  ASSERT_TRUE(writer.Open(CDW_FilePath(path.c_str()), nullptr, true));
  EXPECT_TRUE(writer.Close());
  EXPECT_EQ(ReadFileBytes(path), "") << "replaced by an empty file";

  ASSERT_TRUE(writer.Open(CDW_FilePath(path.c_str()), nullptr, true));
  writer.WriteText("<p>").WriteText("raw & unescaped</p>\n");
  EXPECT_TRUE(writer.Close());
  EXPECT_TRUE(writer.Close()) << "closing twice is harmless";
  EXPECT_EQ(ReadFileBytes(path), "<p>raw & unescaped</p>\n");

  ASSERT_TRUE(writer.Open(CDW_FilePath(path.c_str()), nullptr, true));
  // WriteText returns the writer, so calls can be chained. The null fails, the text after it is no
  // longer written, and what came before it stays in the file.
  writer.WriteText("kept").WriteText(nullptr).WriteText(" lost");
  EXPECT_FALSE(writer.Close()) << "a failed write is reported at Close";
  EXPECT_EQ(ReadFileBytes(path), "kept");
}

TEST(FileWriter, OpenFailsOnFoldersAndMissingParents) {
  TempDir dir;
  CDW_FileWriter writer;
  EXPECT_FALSE(writer.Open(CDW_FilePath(dir.path().c_str()), nullptr, true));
  EXPECT_FALSE(writer.Open(CDW_FilePath(dir.File("no/such/file.txt").c_str()), nullptr, true));
  EXPECT_TRUE(std::filesystem::is_directory(dir.path()));
  CDW_FileWriter neverOpened;
  // A writer that was never opened has nothing to fail, so Close reports success.
  EXPECT_TRUE(neverOpened.Close());
}

}  // namespace
