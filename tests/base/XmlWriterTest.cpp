/*
 * Compares the exact bytes that the file writer and the memory writer produce for headers, tags,
 * escaped and raw text, numbers, colours, base64 and paths. Most checks go through Written, which
 * opens a memory writer, runs a few calls on it and returns the buffer; tests that depend on files
 * use a temporary folder and read the result back. The last tests cover opening and failure, where
 * an error during writing is remembered and comes out as the result of Close.
 */
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <string>

#include "base/CDW_FilePath.h"
#include "base/TDW_ColorValue.h"
#include "base/xml/CDW_XmlWriter.h"
#include "base/xml/CDW_XmlWriterMemory.h"
#include "tests/support/TempDir.h"

namespace {

using kolt::test::ReadFileBytes;
using kolt::test::TempDir;
using kolt::test::WriteFileBytes;

// The fields not set here keep the values from InitXmlFileOptions.
TDW_XmlFileOptions Options(bool header, bool xmlDeclaration, bool relativePaths = false) {
  TDW_XmlFileOptions options;
  InitXmlFileOptions(options);
  options.header = header;
  options.xmlDeclaration = xmlDeclaration;
  options.relativePaths = relativePaths;
  return options;
}

// The bytes one memory writer produces for the given writes, without header or end text.
template <typename Writes>
std::string Written(Writes writes) {
  CDW_XmlWriterMemory writer;
  EXPECT_TRUE(writer.OpenMemory(Options(false, false)));
  writes(writer);
  // Taken while the writer is still open, because Close would add a line break even with the
  // header off.
  const int length = writer.GetLength();
  return std::string(writer.GetBuffer(), static_cast<std::size_t>(length));
}

TEST(XmlWriterTest, DefaultOptions) {
  TDW_XmlFileOptions options;
  InitXmlFileOptions(options);
  EXPECT_EQ(options.type, 0x3F3F3F3Fu);
  EXPECT_EQ(options.creator, 0x3F3F3F3Fu);
  EXPECT_FLOAT_EQ(options.version, 1.0f);
  EXPECT_FALSE(options.relativePaths);
  EXPECT_FALSE(options.xmlDeclaration);
  EXPECT_TRUE(options.header);
}

TEST(XmlWriterTest, FileHeaderForms) {
  // The declaration replaces the xml wrapper, so no closing tag follows it. With both options off
  // only the final line break from Close is added.
  struct Case {
    bool header, declaration;
    const char* expected;
  } cases[] = {
      {true, false, "<xml version=\"1.0\" encoding=\"UTF-8\">\n<a />\n</xml>\n"},
      {true, true, "<?xml version=\"1.0\" encoding=\"UTF-8\" ?>\n<a />\n"},
      {false, false, "<a />\n"},
  };
  TempDir dir;
  for (const auto& c : cases) {
    // The same name is used for every case, which works because Open is given true and may replace
    // the file.
    const std::string file = dir.File("h.xml");
    {
      CDW_XmlWriter writer;
      ASSERT_TRUE(writer.Open(CDW_FilePath(file.c_str()), Options(c.header, c.declaration), true));
      writer.WriteRaw("<a />");
      EXPECT_TRUE(writer.Close());
    }
    EXPECT_EQ(ReadFileBytes(file), c.expected);
  }
}

TEST(XmlWriterTest, DestructorClosesAndWritesTheEnd) {
  TempDir dir;
  const std::string file = dir.File("d.xml");
  {
    CDW_XmlWriter writer;
    ASSERT_TRUE(writer.Open(CDW_FilePath(file.c_str()), Options(true, false), false));
    // This ends its own line, and the end text starts with another line break, hence the empty
    // line before the closing tag.
    writer.BeginTag("layer", true);
  }
  EXPECT_EQ(ReadFileBytes(file), "<xml version=\"1.0\" encoding=\"UTF-8\">\n<layer />\n\n</xml>\n");
}

TEST(XmlWriterTest, BeginTag) {
  EXPECT_EQ(Written([](CDW_XmlWriter& w) { w.BeginTag("layer", false); }), "<layer ");
  EXPECT_EQ(Written([](CDW_XmlWriter& w) { w.BeginTag("layer", true); }), "<layer />\n");
}

// A text and its expected output from WriteEscapedText with true (utf8Mode) and with false
// (byteMode).
struct EscapeCase {
  const char* text;
  const char* utf8Mode;
  const char* byteMode;
};

TEST(XmlWriterTest, EscapingKeepsEveryCharacter) {
  // Byte mode decodes the UTF-8 first and writes one reference per character: C3 A9 becomes
  // &#xe9;, not two references. Tabs and line breaks are references in both modes, so that
  // attribute normalisation cannot turn them into spaces. EF BF BD is U+FFFD, which replaces
  // whatever is not valid. The split literal keeps the letter b from being read as another hex
  // digit after \xFF.
  const EscapeCase cases[] = {
      {"a<b", "a&lt;b", "a&lt;b"},
      {"&\"'>", "&amp;&quot;&apos;&gt;", "&amp;&quot;&apos;&gt;"},
      {"1\t2\n3\r4", "1&#9;2&#10;3&#13;4", "1&#x09;2&#x0a;3&#x0d;4"},
      {"x\x01y\x1Fz", "xyz", "xyz"},                          // not representable in XML
      {"\xC3\xA9", "\xC3\xA9", "&#xe9;"},                     // é as one character
      {"\xC4\x85", "\xC4\x85", "&#x105;"},                    // ą
      {"\xE6\xBC\xA2", "\xE6\xBC\xA2", "&#x6f22;"},           // 漢
      {"\xF0\x9F\x98\x80", "\xF0\x9F\x98\x80", "&#x1f600;"},  // outside the BMP
      {"a\xFF"
       "b",
       "a\xEF\xBF\xBD"
       "b",
       "a&#xfffd;b"},                                // invalid byte repaired
      {"\xC4", "\xEF\xBF\xBD", "&#xfffd;"},          // cut-short sequence
      {"\xED\xA0\x80", "\xEF\xBF\xBD", "&#xfffd;"},  // encoded surrogate
      {"\xEF\xBF\xBF", "\xEF\xBF\xBD", "&#xfffd;"},  // U+FFFF is no XML character
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Written([&](CDW_XmlWriter& w) { w.WriteEscapedText(c.text, true); }), c.utf8Mode)
        << "UTF-8 mode, text '" << c.text << "'";
    EXPECT_EQ(Written([&](CDW_XmlWriter& w) { w.WriteEscapedText(c.text, false); }), c.byteMode)
        << "byte mode, text '" << c.text << "'";
  }
  EXPECT_EQ(Written([](CDW_XmlWriter& w) { w.WriteEscaped(CDW_String("a\n<\xC4\x8D")); }),
            "a&#10;&lt;\xC4\x8D");
  EXPECT_EQ(Written([](CDW_XmlWriter& w) { w.WriteEscapedWide(L"\u010D<\u6F22\n"); }),
            "\xC4\x8D&lt;\xE6\xBC\xA2&#10;");
  // The second value is a lone surrogate and the third lies one above the last code point,
  // 0x10FFFF. Each is replaced by one U+FFFD.
  const wchar_t badWide[] = {L'a', static_cast<wchar_t>(0xD800), static_cast<wchar_t>(0x110000), 0};
  EXPECT_EQ(Written([&](CDW_XmlWriter& w) { w.WriteEscapedWide(badWide); }), "a\xEF\xBF\xBD\xEF\xBF\xBD");
  EXPECT_EQ(Written([](CDW_XmlWriter& w) { w.WriteEscapedText(nullptr, true); }), "");
}

TEST(XmlWriterTest, RawTextIsRepairedButNotEscaped) {
  EXPECT_EQ(Written([](CDW_XmlWriter& w) { w.WriteRaw("<a b=\"").WriteRaw("\xC4\x8D\xFF\">"); }),
            "<a b=\"\xC4\x8D\xEF\xBF\xBD\">");
  EXPECT_EQ(Written([](CDW_XmlWriter& w) { w << L"<\u011F>"; }), "<\xC4\x9F>");
  // An unsigned char is written as a character, not as its number 47.
  EXPECT_EQ(Written([](CDW_XmlWriter& w) { w << '"' << static_cast<unsigned char>('/'); }), "\"/");
}

TEST(XmlWriterTest, NumbersAndBooleans) {
  // The expected text is the shortest that reads back as the same double, so 0.1 stays short while
  // 0.1 + 0.2 needs 17 digits.
  struct Case {
    double value;
    const char* text;
  } doubles[] = {
      {0.1, "0.1"},
      {100.0, "100"},
      {0.00001, "1e-05"},
      {-0.0, "-0"},
      {1234567.0, "1234567"},  // six significant digits would lose the 7
      {1e-300, "1e-300"},
      {1.7976931348623157e308, "1.7976931348623157e+308"},
      {0.1 + 0.2, "0.30000000000000004"},
      {-2.5, "-2.5"},
  };
  for (const auto& c : doubles) {
    EXPECT_EQ(Written([&](CDW_XmlWriter& w) { w << c.value; }), c.text) << c.text;
    EXPECT_EQ(Written([&](CDW_XmlWriter& w) { w.WriteValue(c.value); }), c.text) << c.text;
  }
  // A float gets its own shortest form. Widened to double first, 0.1f would come out as
  // 0.10000000149011612.
  EXPECT_EQ(Written([](CDW_XmlWriter& w) { w << 0.1f << ' ' << 16777216.0f; }), "0.1 16777216");
  EXPECT_EQ(Written([](CDW_XmlWriter& w) { w << true << ' ' << false; }), "true false");
  // Minus binds tighter than <<, so each "- 1" belongs to the number before it. The lowest values
  // are written this way because their positive counterpart does not fit the type of the literal.
  EXPECT_EQ(Written([](CDW_XmlWriter& w) {
              w << static_cast<short>(-7) << ' ' << static_cast<unsigned short>(65535) << ' '
                << -2147483647 - 1 << ' ' << 4294967295u << ' ' << -5L << ' ' << 7UL << ' '
                << -9223372036854775807LL - 1;
            }),
            "-7 65535 -2147483648 4294967295 -5 7 -9223372036854775808");
}

TEST(XmlWriterTest, Colours) {
  TDW_ColorValue rgb;
  rgb.red = 1.0;
  rgb.green = 0.5;
  rgb.blue = 0.0;
  rgb.model = kColorModelRGB;
  EXPECT_EQ(Written([&](CDW_XmlWriter& w) { w.WriteColor(rgb); }), "rgb;1.0000;0.5000;0.0000");
  TDW_ColorValue cmyk;
  cmyk.black = 1.0;
  cmyk.cyan = 0.12345;
  cmyk.model = kColorModelCMYK;
  // Black comes last whatever the order of assignment, and the two components not set here are
  // written as zero. Four decimals are kept, so 0.12345 becomes 0.1235.
  EXPECT_EQ(Written([&](CDW_XmlWriter& w) { w.WriteColor(cmyk); }), "cmyk;0.1235;0.0000;0.0000;1.0000");
  rgb.red = 1.5;  // written as stored, not clamped
  rgb.blue = -0.25;
  EXPECT_EQ(Written([&](CDW_XmlWriter& w) { w.WriteColor(rgb); }), "rgb;1.5000;0.5000;-0.2500");
}

TEST(XmlWriterTest, Base64) {
  std::string out;
  int count = -1;
  out = Written([&](CDW_XmlWriter& w) { count = w.WriteBase64("abc", 3); });
  EXPECT_EQ(out, "YWJj");
  // The result counts the characters written, not the bytes read. Padding is included, so the two
  // bytes of "ab" also give 4.
  EXPECT_EQ(count, 4);
  out = Written([&](CDW_XmlWriter& w) { count = w.WriteBase64("abc", 0); });
  EXPECT_EQ(out, "");
  EXPECT_EQ(count, 0);
  out = Written([&](CDW_XmlWriter& w) { count = w.WriteBase64(nullptr, 3); });
  EXPECT_EQ(count, 0);
  out = Written([&](CDW_XmlWriter& w) { count = w.WriteBase64Text("ab"); });
  EXPECT_EQ(out, "YWI=");
  EXPECT_EQ(count, 4);
}

TEST(XmlWriterTest, PathsAbsoluteOrRelativeToTheFile) {
  TempDir dir;
  const std::string file = dir.File("doc.xml");
  // The name holds an ampersand and a non-ASCII letter, to show that paths are escaped like other
  // text.
  const CDW_FilePath image((dir.path() + "/c/im&g \xC4\x8D.png").c_str());
  for (bool relative : {false, true}) {
    {
      CDW_XmlWriter writer;
      ASSERT_TRUE(writer.Open(CDW_FilePath(file.c_str()), Options(false, false, relative), true));
      writer << image;
      writer.WritePath(CDW_FilePath("/img.png"));
      ASSERT_TRUE(writer.Close());
    }
    // One step up for each slash in the folder's path, which leads from the document to the file
    // system root: a folder /tmp/x gives "../../" and so "../../img.png".
    const std::string updirs = [&] {
      std::string s;
      for (char c : dir.path()) s += c == '/' ? "../" : "";
      return s;
    }();
    // The two paths follow each other without a separator, and the line break at the end comes
    // from Close.
    const std::string expected = relative ? "./c/im&amp;g \xC4\x8D.png" + updirs + "img.png\n"
                                          : dir.path() + "/c/im&amp;g \xC4\x8D.png/img.png\n";
    EXPECT_EQ(ReadFileBytes(file), expected) << "relative " << relative;
  }
  // The memory writer writes the same text as the file writer.
  EXPECT_EQ(Written([&](CDW_XmlWriter& w) { w << image; }), dir.path() + "/c/im&amp;g \xC4\x8D.png");
}

TEST(XmlWriterTest, CharCodeIsDecimalInFilesAndACharacterInMemory) {
  TempDir dir;
  const std::string file = dir.File("c.xml");
  {
    CDW_XmlWriter writer;
    ASSERT_TRUE(writer.Open(CDW_FilePath(file.c_str()), Options(false, false), true));
    writer.WriteCharCode(65);
    ASSERT_TRUE(writer.Close());
  }
  EXPECT_EQ(ReadFileBytes(file), "65\n");
  EXPECT_EQ(Written([](CDW_XmlWriter& w) { w.WriteCharCode(65); }), "A");
  // The memory writer writes nothing for 0x100, whereas 0xE9 is written as the two UTF-8 bytes of
  // that character.
  EXPECT_EQ(Written([](CDW_XmlWriter& w) { w.WriteCharCode(0x100); }), "");
  EXPECT_EQ(Written([](CDW_XmlWriter& w) { w.WriteCharCode(0xE9); }), "\xC3\xA9");
}

TEST(XmlWriterTest, MemoryWriterHeaderLengthsAndGrowth) {
  CDW_XmlWriterMemory writer;
  EXPECT_EQ(writer.GetBuffer(), nullptr);
  TDW_XmlFileOptions options;
  InitXmlFileOptions(options);
  ASSERT_TRUE(writer.OpenMemory(options));
  // The memory header names no encoding, unlike the header in files.
  EXPECT_EQ(writer.GetLength(), 20);
  EXPECT_EQ(std::string(writer.GetBuffer(), 20), "<xml version=\"1.0\">\n");
  EXPECT_EQ(writer.GetCapacity(), 1024000);

  const std::string block(2000000, 'x');
  writer.WriteRaw(block.c_str());
  // The block does not fit, so the new capacity is the old one plus the text length plus another
  // 1,024,000, which makes 4,048,000.
  EXPECT_EQ(writer.GetCapacity(), 1024000 + 2000000 + 1024000);
  EXPECT_EQ(writer.GetLength(), 2000020);
  EXPECT_TRUE(writer.Close());
  // Eight bytes more, for a line break, the closing tag and another line break.
  EXPECT_EQ(writer.GetLength(), 2000028);
  // Copies the whole capacity and not just the length, so that the unused rest can be checked as
  // well.
  const std::string all(writer.GetBuffer(), static_cast<std::size_t>(writer.GetCapacity()));
  EXPECT_EQ(all.substr(0, 20), "<xml version=\"1.0\">\n");
  EXPECT_EQ(all.substr(20, 2000000), block);
  EXPECT_EQ(all.substr(2000020, 8), "\n</xml>\n");
  EXPECT_EQ(all.find_first_not_of('\0', 2000028), std::string::npos);  // free rest zero-filled

  // Opening again starts a new document at the beginning of the buffer; nothing of the old length
  // remains.
  ASSERT_TRUE(writer.OpenMemory(Options(true, true)));
  EXPECT_EQ(std::string(writer.GetBuffer(), static_cast<std::size_t>(writer.GetLength())),
            "<?xml version=\"1.0\" ?>\n");
  EXPECT_TRUE(writer.Close());
  EXPECT_EQ(writer.GetLength(), 24);
}

TEST(XmlWriterTest, OpenRefusesFoldersExistingFilesAndUnwritablePlaces) {
  TempDir dir;
  const std::string folder = dir.File("folder");
  ASSERT_EQ(mkdir(folder.c_str(), 0700), 0);
  const std::string existing = dir.File("old.xml");
  ASSERT_TRUE(WriteFileBytes(existing, "keep"));

  CDW_XmlWriter writer;
  EXPECT_FALSE(writer.Open(CDW_FilePath(folder.c_str()), Options(true, false), true));
  // With false as the last argument an existing file is refused and its content stays; with true,
  // further down, it is replaced.
  EXPECT_FALSE(writer.Open(CDW_FilePath(existing.c_str()), Options(true, false), false));
  EXPECT_EQ(ReadFileBytes(existing), "keep");
  EXPECT_FALSE(writer.Open(CDW_FilePath(dir.File("missing/x.xml").c_str()), Options(true, false), true));
  EXPECT_TRUE(writer.Open(CDW_FilePath(existing.c_str()), Options(false, false), true));
  EXPECT_TRUE(writer.Close());
  EXPECT_EQ(ReadFileBytes(existing), "\n");

  CDW_XmlWriterMemory memory;
  // The memory writer has no file target, so Open fails and OpenMemory has to be used.
  EXPECT_FALSE(memory.Open(CDW_FilePath(dir.File("m.xml").c_str()), Options(true, false), true));
}

TEST(XmlWriterTest, LostOutputIsReportedByClose) {
  TempDir dir;
  {
    CDW_XmlWriter writer;
    ASSERT_TRUE(writer.Open(CDW_FilePath(dir.File("n.xml").c_str()), Options(true, false), true));
    // A null text counts as lost output. The call itself reports nothing, and the failure shows up
    // in Close.
    writer.WriteRaw(nullptr);
    EXPECT_FALSE(writer.Close());
  }
  CDW_XmlWriterMemory memory;
  ASSERT_TRUE(memory.OpenMemory(Options(true, false)));
  memory.BeginTag(nullptr, true);
  EXPECT_FALSE(memory.Close());
}

// A file-size limit makes writes fail the way a full disk does.
TEST(XmlWriterTest, FailedWriteIsReportedByClose) {
  TempDir dir;
  rlimit old{};
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old), 0);
  rlimit small = old;
  // Only the soft limit is lowered. The hard limit stays, so the process may raise it again
  // afterwards.
  small.rlim_cur = 4096;
  // The default action of this signal ends the process. Ignored, the write fails with an error
  // that the writer can see.
  auto* previous = signal(SIGXFSZ, SIG_IGN);
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
  // Starts as true, so the check at the end passes only if Close really returned false.
  bool closed = true;
  {
    CDW_XmlWriter writer;
    // Kept in a variable instead of asserted at once: a fatal failure here would return with the
    // limit still in force for the tests that follow.
    const bool opened = writer.Open(CDW_FilePath(dir.File("full.xml").c_str()), Options(true, false), true);
    if (opened) {
      const std::string line(1000, 'x');
      // Writes 100,000 bytes against a limit of 4096, so the failure occurs even if the writer
      // collects output before passing it on.
      for (int i = 0; i < 100; ++i) writer.WriteEscapedText(line.c_str(), true);
      closed = writer.Close();
    }
    setrlimit(RLIMIT_FSIZE, &old);
    signal(SIGXFSZ, previous);
    ASSERT_TRUE(opened);
  }
  EXPECT_FALSE(closed);
}

}  // namespace
