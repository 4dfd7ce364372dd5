/*
 * Tests the reader that loads a whole document, from memory or from a file, and then gives access
 * through holders: GetRoot fills a node, and from there GetChildren and GetAttributes fill lists
 * whose entries are copied into further nodes. The value getters are checked for conversions,
 * defaults and what they leave untouched on failure. The remaining tests cover what must be
 * refused or bounded: malformed text, outside entities, runaway expansion and oversized input.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "base/CDW_FilePath.h"
#include "base/xml/CDW_XmlAttributes.h"
#include "base/xml/CDW_XmlNode.h"
#include "base/xml/CDW_XmlNodeList.h"
#include "base/xml/CDW_XmlReader.h"
#include "tests/support/TempDir.h"

namespace {

using kolt::test::TempDir;
using kolt::test::WriteFileBytes;

// The length is passed separately, so the text needs no closing NUL.
bool Load(CDW_XmlReader& reader, const std::string& xml) {
  return reader.LoadMemory(xml.data(), static_cast<int>(xml.size()));
}

// The root's attribute `name` in a fresh value holder.
CDW_XmlNode Attribute(const CDW_XmlReader& reader, const char* name, bool* present = nullptr) {
  CDW_XmlNode root, value;
  CDW_XmlAttributes attributes;
  // EXPECT is used because ASSERT returns without a value and so does not compile in a function
  // with a result.
  EXPECT_TRUE(reader.GetRoot(root));
  EXPECT_TRUE(root.GetAttributes(attributes));
  // For a name that is not there Get returns false and value stays as constructed; callers who
  // must tell that from an empty attribute pass present.
  const bool found = attributes.Get(name, value);
  if (present) *present = found;
  return value;
}

TEST(XmlReaderTest, IntegerTextsUseAnAutomaticBaseAndSaturate) {
  // One attribute text with the results expected from GetInt and GetUInt. A leading 0 means octal
  // and 0x hexadecimal, so 010 is 8. Out-of-range input stops at the limit, while a negative
  // number that fits is wrapped for unsigned: -4294967295 becomes 4294967296 - 4294967295 = 1.
  struct Case {
    const char* text;
    std::int32_t asInt;
    std::uint32_t asUInt;
  } cases[] = {
      {"010", 8, 8},
      {"0x1F", 31, 31},
      {"12abc", 12, 12},
      {"abc", 0, 0},
      {" 7", 7, 7},
      {"-1", -1, 4294967295u},
      {"+5", 5, 5},
      {"99999999999", 2147483647, 4294967295u},
      {"-99999999999", -2147483647 - 1, 4294967295u},
      {"4294967295", 2147483647, 4294967295u},
      {"-4294967295", -2147483647 - 1, 1u},
  };
  for (const auto& c : cases) {
    CDW_XmlReader reader;
    ASSERT_TRUE(Load(reader, std::string("<r v=\"") + c.text + "\"/>"));
    // The default of 5 must not appear for "abc": text without digits gives 0, because the default
    // is kept for attributes with no text.
    EXPECT_EQ(Attribute(reader, "v").GetInt(5), c.asInt) << c.text;
    EXPECT_EQ(Attribute(reader, "v").GetUInt(5), c.asUInt) << c.text;
  }
}

TEST(XmlReaderTest, EmptyAbsentAndPresentAttributes) {
  CDW_XmlReader reader;
  // The line break is given as &#10; because a raw one in an attribute would be normalised to a
  // space.
  ASSERT_TRUE(Load(reader, "<r empty=\"\" d=\"2.5e3\" b=\"TRUE\" t=\"a &amp; &#x10D;&#10;b\"/>"));
  bool present = false;
  CDW_XmlNode empty = Attribute(reader, "empty", &present);
  EXPECT_TRUE(present);
  // An empty attribute is present but has no value, so the number getters fall back to their
  // defaults.
  EXPECT_EQ(empty.GetInt(5), 5);
  EXPECT_EQ(empty.GetUInt(6), 6u);
  EXPECT_EQ(empty.GetDouble(1.5), 1.5);
  EXPECT_FALSE(empty.GetBool());
  CDW_String text("old");
  // The result is false, yet the fallback is still stored and replaces the old text.
  EXPECT_FALSE(empty.GetText(text, "fallback"));
  EXPECT_STREQ(text.GetText(), "fallback");
  int length = -3;
  EXPECT_EQ(empty.GetBase64Data(length, true), nullptr);
  // The length is written only when data is returned, so the caller's -3 survives.
  EXPECT_EQ(length, -3);

  // An absent attribute leaves the holder as it was.
  CDW_XmlNode holder = Attribute(reader, "d");
  CDW_XmlNode root;
  CDW_XmlAttributes attributes;
  ASSERT_TRUE(reader.GetRoot(root));
  ASSERT_TRUE(root.GetAttributes(attributes));
  EXPECT_FALSE(attributes.Get("missing", holder));
  EXPECT_FALSE(attributes.Get("D", holder));  // names are case-sensitive
  EXPECT_EQ(holder.GetDouble(0), 2500.0);

  EXPECT_TRUE(Attribute(reader, "b").GetBool());
  EXPECT_EQ(Attribute(reader, "t").GetTextString(), "a & \xC4\x8D\nb");
  EXPECT_EQ(CDW_XmlNode().GetTextString(), "");
  // An attribute value is a node too, but it has no name, children or attributes of its own, so
  // these three calls fail.
  EXPECT_FALSE(holder.GetName(text));
  CDW_XmlNodeList list;
  EXPECT_FALSE(holder.GetChildren(list));
  EXPECT_FALSE(holder.GetAttributes(attributes));
}

TEST(XmlReaderTest, BooleanTexts) {
  // Only the word true counts, in upper, lower or mixed case. It must match in full: a trailing
  // space makes it false, and so does 1.
  const std::pair<const char*, bool> cases[] = {{"true", true}, {"TRUE", true}, {"True", true},
                                                {"1", false},   {"yes", false}, {"true ", false}};
  for (const auto& [text, expected] : cases) {
    CDW_XmlReader reader;
    ASSERT_TRUE(Load(reader, std::string("<r v=\"") + text + "\"/>"));
    EXPECT_EQ(Attribute(reader, "v").GetBool(), expected) << text;
  }
}

TEST(XmlReaderTest, ElementTextIsDirectTextAndCdataOnly) {
  CDW_XmlReader reader;
  ASSERT_TRUE(Load(reader, "<r><e>a &amp; b<child>no</child><![CDATA[c<]]></e><n></n><b>YWJj</b></r>"));
  CDW_XmlNode root, e, n, b;
  CDW_XmlNodeList list;
  ASSERT_TRUE(reader.GetRoot(root));
  ASSERT_TRUE(root.GetChildren(list));
  ASSERT_EQ(list.GetCount(), 3);
  ASSERT_TRUE(list.GetAt(0, e));
  ASSERT_TRUE(list.GetAt(1, n));
  ASSERT_TRUE(list.GetAt(2, b));
  // Entity and CDATA are resolved and joined across the child element, whose own "no" is left out:
  // "a & b" plus "c<".
  EXPECT_EQ(e.GetTextString(), "a & bc<");

  // An element without text never uses the default.
  EXPECT_EQ(n.GetInt(5), 0);
  EXPECT_EQ(n.GetDouble(5.0), 0.0);
  CDW_String text("kept");
  // Unlike an empty attribute, an empty element reports success and leaves the target alone, so
  // neither the fallback nor an empty text is stored.
  EXPECT_TRUE(n.GetText(text, "fallback"));
  EXPECT_STREQ(text.GetText(), "kept");
  int length = -1;
  // An empty element yields a real buffer of length 0, which the caller must still free, where an
  // empty attribute yields null.
  char* data = n.GetBase64Data(length, true);
  ASSERT_NE(data, nullptr);
  EXPECT_EQ(length, 0);
  EXPECT_EQ(data[0], '\0');
  delete[] data;

  data = b.GetBase64Data(length, false);
  ASSERT_NE(data, nullptr);
  EXPECT_EQ(std::string(data, static_cast<std::size_t>(length)), "abc");
  delete[] data;
  CDW_String name;
  EXPECT_TRUE(b.GetName(name));
  EXPECT_STREQ(name.GetText(), "b");
}

TEST(XmlReaderTest, ChildListCountsElementsOnly) {
  CDW_XmlReader reader;
  ASSERT_TRUE(Load(reader, "<r>\n<!-- note -->\n\n<a/>text<b/><?pi x?>\n<c/>\n</r>"));
  CDW_XmlNode root, child;
  CDW_XmlNodeList list;
  ASSERT_TRUE(reader.GetRoot(root));
  ASSERT_TRUE(root.GetChildren(list));
  // White space, the comment, the loose text and the processing instruction do not take up an
  // index.
  ASSERT_EQ(list.GetCount(), 3);
  CDW_String name;
  const char* expected[] = {"a", "b", "c"};
  for (int i = 0; i < 3; ++i) {
    ASSERT_TRUE(list.GetAt(i, child));
    ASSERT_TRUE(child.GetName(name));
    EXPECT_STREQ(name.GetText(), expected[i]);
  }
  EXPECT_FALSE(list.GetAt(3, child));
  EXPECT_TRUE(child.GetName(name));
  EXPECT_STREQ(name.GetText(), "c");  // unchanged by the failed GetAt
  // An index below zero gives the first element, while one past the end fails.
  ASSERT_TRUE(list.GetAt(-1, child));
  ASSERT_TRUE(child.GetName(name));
  EXPECT_STREQ(name.GetText(), "a");

  CDW_XmlNodeList leaf;
  // child is the empty element a here. Having no children is a success with a count of 0, not a
  // failure.
  ASSERT_TRUE(child.GetChildren(leaf));
  EXPECT_EQ(leaf.GetCount(), 0);
  EXPECT_FALSE(CDW_XmlNodeList().GetAt(0, child));
}

TEST(XmlReaderTest, OverlappingReadersStayIndependent) {
  // Created with new so that it can be destroyed while the second reader is still in use. Anything
  // the two shared and the destructor released would break the lookups that follow.
  auto* first = new CDW_XmlReader;
  CDW_XmlReader second;
  ASSERT_TRUE(Load(*first, "<one><x/></one>"));
  ASSERT_TRUE(Load(second, "<two a=\"1\"><y>t</y></two>"));
  delete first;
  CDW_XmlNode root, y;
  CDW_XmlNodeList list;
  ASSERT_TRUE(second.GetRoot(root));
  ASSERT_TRUE(root.GetChildren(list));
  ASSERT_TRUE(list.GetAt(0, y));
  EXPECT_EQ(y.GetTextString(), "t");
  EXPECT_EQ(Attribute(second, "a").GetInt(0), 1);
}

TEST(XmlReaderTest, BrokenDocumentsAreRejected) {
  const char* cases[] = {
      "",
      "<r>",                   // truncated
      "<r><a></r>",            // mismatched
      "<r a=\"1\" a=\"2\"/>",  // duplicate attribute
      "<r>&undefined;</r>",    // unknown entity
      "<r/><s/>",              // two roots
      "just text",
      "<?xml version=\"1.0\"?>",  // no root element
      "<r>\xFF\xFE</r>",          // not UTF-8
      "<r a=\"<\"/>",
      "\0\0\0\0",
  };
  for (const char* xml : cases) {
    // A new reader for each case, so a false GetRoot shows that the failed load itself left no
    // document behind.
    CDW_XmlReader reader;
    EXPECT_FALSE(Load(reader, xml)) << "'" << xml << "'";
    CDW_XmlNode root;
    EXPECT_FALSE(reader.GetRoot(root));
  }
  CDW_XmlReader reader;
  EXPECT_FALSE(reader.LoadMemory(nullptr, 10));
  // Every prefix of a good document is rejected without a crash.
  const std::string good = "<?xml version=\"1.0\"?><r a=\"x\"><b c=\"&#x10D;\">t<![CDATA[u]]></b></r>";
  for (std::size_t n = 0; n < good.size() - 1; ++n) EXPECT_FALSE(Load(reader, good.substr(0, n))) << n;
  // The reader that has just refused all those prefixes must still be able to load the full text.
  EXPECT_TRUE(Load(reader, good));
}

TEST(XmlReaderTest, FilesLoadAndMissingOrBrokenFilesFail) {
  TempDir dir;
  const std::string good = dir.File("good \xC4\x8D.xml");
  // Without question marks this is an ordinary root element named xml, the wrapper form that the
  // writer produces, and not an XML declaration.
  ASSERT_TRUE(WriteFileBytes(good, "<xml version=\"1.0\" encoding=\"UTF-8\">\n<a v=\"3\"/>\n</xml>\n"));
  const std::string broken = dir.File("broken.xml");
  ASSERT_TRUE(WriteFileBytes(broken, "<xml><a v=\"3\"/>"));
  CDW_XmlReader reader;
  EXPECT_FALSE(reader.LoadFile(CDW_FilePath(dir.File("missing.xml").c_str())));
  EXPECT_FALSE(reader.LoadFile(CDW_FilePath(broken.c_str())));
  // A folder exists but cannot be loaded as a document, so it fails like a missing file.
  EXPECT_FALSE(reader.LoadFile(CDW_FilePath(dir.path().c_str())));
  ASSERT_TRUE(reader.LoadFile(CDW_FilePath(good.c_str())));
  EXPECT_EQ(reader.GetPath().GetPathText(), good);
  CDW_XmlNode root;
  CDW_String name;
  ASSERT_TRUE(reader.GetRoot(root));
  ASSERT_TRUE(root.GetName(name));
  EXPECT_STREQ(name.GetText(), "xml");
}

// Files come from other people: nothing outside the document is read.
TEST(XmlReaderTest, ExternalEntitiesAndDtdsAreNotLoaded) {
  TempDir dir;
  const std::string secret = dir.File("secret.txt");
  ASSERT_TRUE(WriteFileBytes(secret, "SECRET"));
  const std::string dtd = dir.File("evil.dtd");
  ASSERT_TRUE(WriteFileBytes(dtd, "<!ENTITY fromdtd \"SECRET\">"));
  // Four routes to an outside file: an entity with a file URL, one with a plain path, an external
  // DTD, and a parameter entity that pulls the DTD into the internal subset.
  const std::string cases[] = {
      "<!DOCTYPE r [<!ENTITY x SYSTEM \"file://" + secret + "\">]><r a=\"1\">&x;</r>",
      "<!DOCTYPE r [<!ENTITY x SYSTEM \"" + secret + "\">]><r a=\"1\">&x;</r>",
      "<!DOCTYPE r SYSTEM \"" + dtd + "\"><r a=\"1\">&fromdtd;</r>",
      "<!DOCTYPE r [<!ENTITY % p SYSTEM \"" + dtd + "\"> %p;]><r a=\"1\">&fromdtd;</r>",
  };
  for (const std::string& xml : cases) {
    CDW_XmlReader reader;
    if (!Load(reader, xml)) continue;  // refusing the document is fine too
    CDW_XmlNode root;
    ASSERT_TRUE(reader.GetRoot(root));
    EXPECT_EQ(root.GetTextString().find("SECRET"), std::string::npos) << xml;
  }
}

TEST(XmlReaderTest, EntityExpansionBombIsRefusedQuickly) {
  std::string xml = "<?xml version=\"1.0\"?><!DOCTYPE r [<!ENTITY l0 \"lol\">";
  for (int i = 1; i <= 9; ++i) {
    xml += "<!ENTITY l" + std::to_string(i) + " \"";
    for (int k = 0; k < 10; ++k) xml += "&l" + std::to_string(i - 1) + ";";
    xml += "\">";
  }
  xml += "]><r a=\"&l9;\">&l9;</r>";
  const auto start = std::chrono::steady_clock::now();
  CDW_XmlReader reader;
  // Both outcomes are accepted: refusing the document, or loading it with the expansion cut far
  // below the full 3,000,000,000 bytes.
  if (Load(reader, xml)) {
    CDW_XmlNode root;
    ASSERT_TRUE(reader.GetRoot(root));
    EXPECT_LT(root.GetTextString().size(), 100000000u);
    EXPECT_LT(Attribute(reader, "a").GetTextString().size(), 100000000u);
  }
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(20));
}

// libxml2's default limits stay on (no huge-document option): an attribute value above
// 10,000,000 bytes and nesting deeper than 256 levels are refused. One long run of text in an
// element (an embedded base64 block) still loads, and so does a large document of ordinary elements.
TEST(XmlReaderTest, DefaultSizeLimitsStayOn) {
  std::string xml = "<r><t>";
  xml.append(20000000, 'x');
  xml += "</t></r>";
  CDW_XmlReader reader;
  ASSERT_TRUE(Load(reader, xml));
  CDW_XmlNode root, t;
  CDW_XmlNodeList list;
  ASSERT_TRUE(reader.GetRoot(root));
  ASSERT_TRUE(root.GetChildren(list));
  ASSERT_TRUE(list.GetAt(0, t));
  EXPECT_EQ(t.GetTextString().size(), 20000000u);

  xml = "<r a=\"" + std::string(11000000, 'x') + "\"/>";
  EXPECT_FALSE(Load(reader, xml));

  std::string deep;
  // Far beyond 256 levels. The parser has to give up at its limit instead of recursing until the
  // stack runs out.
  for (int i = 0; i < 100000; ++i) deep += "<a>";
  EXPECT_FALSE(Load(reader, deep));

  xml = "<r>";
  // Each element takes 1013 bytes, so 21,000 of them make over 21 million bytes while every single
  // value stays small.
  const std::string element = "<e v=\"" + std::string(100, 'v') + "\">" + std::string(900, 't') + "</e>\n";
  for (int i = 0; i < 21000; ++i) xml += element;
  xml += "</r>";
  // This reader has just refused two documents, and a good one must load again afterwards.
  ASSERT_TRUE(Load(reader, xml));
  ASSERT_TRUE(reader.GetRoot(root));
  ASSERT_TRUE(root.GetChildren(list));
  EXPECT_EQ(list.GetCount(), 21000);
}

}  // namespace
