// Written XML read back through both readers gives the same names, texts and numbers, and an
// independent checker (xmllint) accepts it.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "base/CDW_FilePath.h"
#include "base/xml/CDW_XmlAttributes.h"
#include "base/xml/CDW_XmlNode.h"
#include "base/xml/CDW_XmlNodeList.h"
#include "base/xml/CDW_XmlReader.h"
#include "base/xml/CDW_XmlReaderSAX.h"
#include "base/xml/CDW_XmlWriter.h"
#include "base/xml/CDW_XmlWriterMemory.h"
#include "tests/support/TempDir.h"

namespace {

using kolt::test::TempDir;
using kolt::test::WriteFileBytes;

const char* const kElementName = "\xC4\x8D\xC4\x9F\xE6\xBC\xA2";  // čğ漢
const char* const kTextName = "t\xC4\x8D";
const char* const kNumberName = "n\xE6\xBC\xA2";

// Texts that are easily damaged on the way: line breaks and tabs, which attribute normalisation
// would turn into spaces if written raw, outer blanks, the five markup characters, a character
// outside the BMP, and the empty text.
const char* const kTexts[] = {
    "\xC4\x8D\xC4\x9F\xE6\xBC\xA2 plain",
    "line one\nline two\r\nend",
    "tab\there\t\t",
    "  leading and trailing  ",
    "<&>\"' all five",
    "\xF0\x9F\x98\x80 emoji",
    "",
};

// Values where a short or careless conversion would show: the largest double, the smallest normal
// and subnormal ones, negative zero, and fractions that need 17 digits. 9007199254740993 is 2^53 +
// 1, which a double cannot hold, so the stored value is already 9007199254740992.
const double kNumbers[] = {
    1e-300,
    1.7976931348623157e308,
    -0.0,
    0.1,
    0.30000000000000004,
    1234567.0,
    123456789.12345679,
    -2.2250738585072014e-308,
    4.9406564584124654e-324,
    9007199254740993.0,
    1.0 / 3.0,
    -98765.4321,
};

// <xml ...> wrapper or XML declaration, then one element per text and per number.
void WriteDocument(CDW_XmlWriter& writer) {
  writer.WriteRaw("<root>\n");
  for (const char* text : kTexts) {
    // With false the tag is left open as "<name ", so the attributes can be written raw after it.
    writer.BeginTag(kElementName, false);
    writer.WriteRaw(kTextName).WriteRaw("=\"");
    writer.WriteEscapedText(text, true);
    writer.WriteRaw("\" b=\"");
    // The second attribute uses the other escaping mode, where non-ASCII characters become numeric
    // references. Both spellings must read back as the same text.
    writer.WriteEscapedText(text, false);
    writer.WriteRaw("\">");
    writer.WriteEscapedText(text, true);
    writer.WriteRaw("</").WriteRaw(kElementName).WriteRaw(">\n");
  }
  for (double number : kNumbers) {
    writer.BeginTag(kNumberName, false);
    writer.WriteRaw("v=\"") << number;
    writer.WriteRaw("\" f=\"") << static_cast<float>(number);
    writer.WriteRaw("\"/>\n");
  }
  // No line break is needed here, because Close adds one before its end text.
  writer.WriteRaw("</root>");
}

// Compares bits, because == would accept 0.0 for -0.0.
void ExpectSameDouble(double actual, double expected) {
  EXPECT_EQ(std::memcmp(&actual, &expected, sizeof actual), 0) << "read " << actual << " for " << expected;
}

// What the document reader gives back for the written document.
void CheckWithDocumentReader(const CDW_XmlReader& reader, bool wrapped) {
  CDW_XmlNode top, root;
  ASSERT_TRUE(reader.GetRoot(top));
  CDW_XmlNodeList topList, list;
  // With the wrapper the document element is xml and the written root is its first child; with a
  // declaration the root is the document element itself.
  if (wrapped) {
    ASSERT_TRUE(top.GetChildren(topList));
    ASSERT_TRUE(topList.GetAt(0, root));
  } else {
    root = top;
  }
  ASSERT_TRUE(root.GetChildren(list));
  const int textCount = static_cast<int>(std::size(kTexts));
  ASSERT_EQ(list.GetCount(), textCount + static_cast<int>(std::size(kNumbers)));
  for (int i = 0; i < list.GetCount(); ++i) {
    CDW_XmlNode element, a, b;
    CDW_XmlAttributes attributes;
    CDW_String name;
    ASSERT_TRUE(list.GetAt(i, element));
    ASSERT_TRUE(element.GetName(name));
    ASSERT_TRUE(element.GetAttributes(attributes));
    // The elements come in the order they were written, texts first. With seven texts, index 7 is
    // the first number, kNumbers[0].
    if (i < textCount) {
      EXPECT_STREQ(name.GetText(), kElementName);
      ASSERT_TRUE(attributes.Get(kTextName, a));
      ASSERT_TRUE(attributes.Get("b", b));
      EXPECT_EQ(a.GetTextString(), kTexts[i]);
      EXPECT_EQ(b.GetTextString(), kTexts[i]);
      EXPECT_EQ(element.GetTextString(), kTexts[i]);
    } else {
      const double expected = kNumbers[i - textCount];
      EXPECT_STREQ(name.GetText(), kNumberName);
      ASSERT_TRUE(attributes.Get("v", a));
      ASSERT_TRUE(attributes.Get("f", b));
      ExpectSameDouble(a.GetDouble(0), expected);
      // The float was written with just enough digits for a float, so it has to be narrowed before
      // comparing: 0.1f is written as 0.1, which as a double differs from the widened 0.1f.
      const float f = static_cast<float>(b.GetDouble(0));
      const float expectedFloat = static_cast<float>(expected);
      EXPECT_EQ(std::memcmp(&f, &expectedFloat, sizeof f), 0) << expected;
    }
  }
}

void CheckWithStreamingReader(const std::string& file) {
  CDW_XmlReaderSAX reader;
  ASSERT_TRUE(reader.OpenFile(CDW_FilePath(file.c_str())));
  // The reader cannot go back, so the loops must follow the order of WriteDocument; asking for a
  // number first would skip all the texts.
  for (const char* text : kTexts) {
    CDW_XmlReaderSAX::Record* record = reader.ReadUntil(kElementName);
    ASSERT_NE(record, nullptr);
    const char* a = CDW_XmlReaderSAX::FindAttribute(record, kTextName);
    const char* b = CDW_XmlReaderSAX::FindAttribute(record, "b");
    ASSERT_NE(a, nullptr);
    // An empty attribute must come back as an empty string, since null means that it is absent.
    ASSERT_NE(b, nullptr);
    EXPECT_STREQ(a, text);
    EXPECT_STREQ(b, text);
  }
  for (double number : kNumbers) {
    CDW_XmlReaderSAX::Record* record = reader.ReadUntil(kNumberName);
    ASSERT_NE(record, nullptr);
    const char* v = CDW_XmlReaderSAX::FindAttribute(record, "v");
    ASSERT_NE(v, nullptr);
    ExpectSameDouble(StrToDouble(v), number);
  }
  EXPECT_EQ(reader.ReadUntil(kNumberName), nullptr);
}

// xmllint from libxml2-utils, when installed: an independent well-formedness check.
void ExpectXmllintAccepts(const std::string& file) {
  const char* xmllint = "/usr/bin/xmllint";
  if (!CDW_FilePath(xmllint).Exists()) {
    // The skip returns from this helper only. The test is marked as skipped, but its remaining
    // steps still run.
    GTEST_SKIP() << "xmllint is not installed";
  }
  // The path goes to the shell in single quotes, so a quote inside it would end the argument
  // early.
  ASSERT_EQ(file.find('\''), std::string::npos);
  const std::string command = std::string(xmllint) + " --noout '" + file + "'";
  EXPECT_EQ(std::system(command.c_str()), 0) << command;
}

TDW_XmlFileOptions Options(bool declaration) {
  TDW_XmlFileOptions options;
  InitXmlFileOptions(options);
  // The header option stays on by default, so without a declaration the writer produces the xml
  // wrapper. That is why the callers pass !declaration as wrapped.
  options.xmlDeclaration = declaration;
  return options;
}

TEST(XmlRoundTripTest, FileWriterOutputReadsBackIdentically) {
  for (bool declaration : {false, true}) {
    TempDir dir;
    const std::string file = dir.File(declaration ? "declared.xml" : "wrapped.xml");
    {
      CDW_XmlWriter writer;
      ASSERT_TRUE(writer.Open(CDW_FilePath(file.c_str()), Options(declaration), true));
      WriteDocument(writer);
      // Must come before reading: it writes the end text and reports whether any output was lost.
      ASSERT_TRUE(writer.Close());
    }
    CDW_XmlReader reader;
    ASSERT_TRUE(reader.LoadFile(CDW_FilePath(file.c_str())));
    CheckWithDocumentReader(reader, !declaration);
    CheckWithStreamingReader(file);
    ExpectXmllintAccepts(file);
  }
}

TEST(XmlRoundTripTest, MemoryWriterOutputReadsBackIdentically) {
  for (bool declaration : {false, true}) {
    CDW_XmlWriterMemory writer;
    ASSERT_TRUE(writer.OpenMemory(Options(declaration)));
    WriteDocument(writer);
    ASSERT_TRUE(writer.Close());
    CDW_XmlReader reader;
    // The buffer belongs to the writer, so the writer has to stay alive while it is read, here and
    // when it is saved below.
    ASSERT_TRUE(reader.LoadMemory(writer.GetBuffer(), writer.GetLength()));
    CheckWithDocumentReader(reader, !declaration);

    TempDir dir;
    // The streaming reader and xmllint work on files, so the same bytes are saved first.
    const std::string file = dir.File("memory.xml");
    ASSERT_TRUE(
        WriteFileBytes(file, std::string(writer.GetBuffer(), static_cast<std::size_t>(writer.GetLength()))));
    CheckWithStreamingReader(file);
    ExpectXmllintAccepts(file);
  }
}

}  // namespace
