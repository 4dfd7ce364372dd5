/*
 * Exercises the streaming XML reader on real files: each document is written to a temporary
 * folder, opened, and searched with ReadUntil, which moves forward through start tags and hands
 * back a record or null. The fixture holds one reader, so a test that calls Open again rewrites
 * the same file and reuses that reader. Reading goes one way only, which makes the order of the
 * searches part of what is tested.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <string>

#include "base/CDW_FilePath.h"
#include "base/xml/CDW_XmlReaderSAX.h"
#include "tests/support/TempDir.h"

namespace {

using kolt::test::TempDir;
using kolt::test::WriteFileBytes;

class XmlReaderSAXTest : public ::testing::Test {
 protected:
  // Writes the document and opens a reader on it.
  void Open(const std::string& xml) {
    const std::string file = dir_.File("doc.xml");
    // A failed ASSERT returns from Open only, so the calling test goes on and fails again at its
    // own first check.
    ASSERT_TRUE(WriteFileBytes(file, xml));
    ASSERT_TRUE(reader_.OpenFile(CDW_FilePath(file.c_str())));
  }

  // Declared before the reader so that it is destroyed after it, when the reader no longer uses
  // the file in this folder.
  TempDir dir_;
  CDW_XmlReaderSAX reader_;
};

TEST_F(XmlReaderSAXTest, StopsAtTheWantedElementWithoutReadingTheRest) {
  std::string xml =
      "<?xml version=\"1.0\" encoding=\"UTF-8\" ?>\n<project version=\"3\">\n"
      "<preview data=\"YWJj\n ZGVm\" w=\"2\"/>\n<body>";
  // Each shape line is 21 bytes, so about 420,000 bytes follow the wanted element and reading them
  // all would show in GetTotalRead.
  for (int i = 0; i < 20000; ++i) xml += "<shape x=\"1\" y=\"2\"/>\n";
  xml += "</body></project>\n";
  Open(xml);
  CDW_XmlReaderSAX::Record* preview = reader_.ReadUntil("preview");
  ASSERT_NE(preview, nullptr);
  EXPECT_STREQ(preview->name.GetText(), "preview");
  EXPECT_LE(reader_.GetTotalRead(), 2u * CDW_XmlReaderSAX::kChunkSize);
  // A raw line break in an attribute is normalised to a space, as XML requires.
  EXPECT_STREQ(CDW_XmlReaderSAX::FindAttribute(preview, "data"), "YWJj  ZGVm");
  EXPECT_STREQ(CDW_XmlReaderSAX::FindAttribute(preview, "w"), "2");
  EXPECT_EQ(CDW_XmlReaderSAX::FindAttribute(preview, "Data"), nullptr);
  int length = -1;
  // The two spaces inside the value are skipped while decoding, which leaves six bytes. The array
  // belongs to the caller and is released with delete[].
  unsigned char* data = CDW_XmlReaderSAX::GetBase64Attribute(preview, "data", length);
  ASSERT_NE(data, nullptr);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(data), static_cast<std::size_t>(length)), "abcdef");
  delete[] data;
  EXPECT_EQ(CDW_XmlReaderSAX::GetBase64Attribute(preview, "none", length), nullptr);
}

TEST_F(XmlReaderSAXTest, NamesAreCaseSensitiveAndRepeatedNamesComeInOrder) {
  Open("<r><Preview n=\"0\"/><item n=\"1\"><item n=\"2\"/></item><item n=\"3\"/></r>");
  // Start tags count in document order, so the nested item 2 comes before item 3, the sibling of
  // its parent.
  for (const char* n : {"1", "2", "3"}) {
    CDW_XmlReaderSAX::Record* item = reader_.ReadUntil("item");
    ASSERT_NE(item, nullptr) << n;
    EXPECT_STREQ(CDW_XmlReaderSAX::FindAttribute(item, "n"), n);
  }
  EXPECT_EQ(reader_.ReadUntil("item"), nullptr);
  EXPECT_EQ(reader_.ReadUntil("r"), nullptr);  // finished stays finished

  Open("<r><Preview n=\"0\"/></r>");
  EXPECT_EQ(reader_.ReadUntil("preview"), nullptr);
}

TEST_F(XmlReaderSAXTest, StartTagAcrossChunkBoundaryIsReportedOnceWithAllAttributes) {
  // The tag is 40 bytes long and starts at kChunkSize - 6 + shift. Shifts 0, -8, -16, -24 and -32
  // put the boundary 6, 14, 22, 30 and 38 bytes into it; the other shifts leave the tag wholly on
  // one side.
  for (int shift = -40; shift <= 40; shift += 8) {
    std::string xml = "<r><pad>";
    xml.append(static_cast<std::size_t>(CDW_XmlReaderSAX::kChunkSize - 20 + shift), 'p');
    xml += "</pad><tag first=\"1\" middle=\"\xC4\x8D\xE6\xBC\xA2\" last=\"3\"/><tag last=\"4\"/></r>";
    Open(xml);
    CDW_XmlReaderSAX::Record* tag = reader_.ReadUntil("tag");
    ASSERT_NE(tag, nullptr) << shift;
    EXPECT_STREQ(CDW_XmlReaderSAX::FindAttribute(tag, "first"), "1");
    EXPECT_STREQ(CDW_XmlReaderSAX::FindAttribute(tag, "middle"), "\xC4\x8D\xE6\xBC\xA2");
    EXPECT_STREQ(CDW_XmlReaderSAX::FindAttribute(tag, "last"), "3");
    tag = reader_.ReadUntil("tag");
    ASSERT_NE(tag, nullptr);
    EXPECT_STREQ(CDW_XmlReaderSAX::FindAttribute(tag, "last"), "4");
    EXPECT_EQ(reader_.ReadUntil("tag"), nullptr);
  }
}

TEST_F(XmlReaderSAXTest, DeepNestingKeepsAncestorsAndSiblingsAreFound) {
  std::string xml;
  for (int i = 0; i < 5000; ++i) xml += "<n d=\"" + std::to_string(i) + "\">";
  xml += "<leaf/>";
  // Each s lands in the parent that the closing tag has just uncovered. The 5000th follows the
  // closed root, where a second top-level element is not allowed.
  for (int i = 0; i < 5000; ++i) xml += "</n><s/>";
  Open(xml);
  CDW_XmlReaderSAX::Record* leaf = reader_.ReadUntil("leaf");
  ASSERT_NE(leaf, nullptr);
  int siblings = 0;
  while (reader_.ReadUntil("s")) ++siblings;
  EXPECT_EQ(siblings, 4999);  // the last </n> closes the root
}

TEST_F(XmlReaderSAXTest, BrokenOrEmptyFilesGiveNull) {
  const std::string cases[] = {
      "",
      "<r><a x=\"1\"",  // truncated inside a tag
      "<r><a></b></r>",
      "\xFF\xFE\xFD",
      "<?xml version=\"1.0\" encoding=\"x-unknown\"?><r/>",
      "<r/><extra/>",
  };
  for (const std::string& xml : cases) {
    Open(xml);
    // No case contains this name, so the search runs to the error or the end. Asking for r
    // afterwards must not start over, even where the text does hold an r.
    EXPECT_EQ(reader_.ReadUntil("missing"), nullptr) << "'" << xml << "'";
    EXPECT_EQ(reader_.ReadUntil("r"), nullptr) << "'" << xml << "'";
  }
  // A file cut short after its wanted element still gives that element, then null.
  Open("<r><want a=\"1\"/><other");
  EXPECT_NE(reader_.ReadUntil("want"), nullptr);
  EXPECT_EQ(reader_.ReadUntil("other"), nullptr);

  CDW_XmlReaderSAX unopened;
  EXPECT_EQ(unopened.ReadUntil("r"), nullptr);
  EXPECT_FALSE(unopened.OpenFile(CDW_FilePath(dir_.File("missing.xml").c_str())));
  EXPECT_EQ(unopened.ReadUntil("r"), nullptr);
  EXPECT_EQ(unopened.ReadUntil(nullptr), nullptr);
}

TEST_F(XmlReaderSAXTest, EntityExpansionBombIsRefused) {
  std::string xml = "<?xml version=\"1.0\"?><!DOCTYPE r [<!ENTITY l0 \"lol\">";
  // Every level repeats the one before ten times, so l9 would expand from 3 bytes to
  // 3,000,000,000.
  for (int i = 1; i <= 9; ++i) {
    xml += "<!ENTITY l" + std::to_string(i) + " \"";
    for (int k = 0; k < 10; ++k) xml += "&l" + std::to_string(i - 1) + ";";
    xml += "\">";
  }
  xml += "]><r a=\"&l9;\">&l9;<after/></r>";
  const auto start = std::chrono::steady_clock::now();
  Open(xml);
  EXPECT_EQ(reader_.ReadUntil("after"), nullptr);
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(20));
}

TEST_F(XmlReaderSAXTest, ExternalEntitiesAreNotRead) {
  const std::string secret = dir_.File("secret.txt");
  // The content is an element, so including this file would make ReadUntil report a record named
  // injected.
  ASSERT_TRUE(WriteFileBytes(secret, "<injected/>"));
  Open("<!DOCTYPE r [<!ENTITY x SYSTEM \"" + secret + "\">]><r>&x;<after/></r>");
  CDW_XmlReaderSAX::Record* record = reader_.ReadUntil("injected");
  EXPECT_EQ(record, nullptr);
}

}  // namespace
