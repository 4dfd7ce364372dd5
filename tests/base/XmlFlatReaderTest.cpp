// The flat reader against libxml2's tree: every document the flat reader takes must be one the tree
// reader takes, and both must give the same elements, names, attribute values (looked up in any
// order), texts and numbers through the one node interface; what it refuses is left to the tree
// reader, well formed or not.
#include <gtest/gtest.h>
#include <libxml/tree.h>

#include <algorithm>
#include <cstdio>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "base/xml/CDW_XmlAttributes.h"
#include "base/xml/CDW_XmlFlatReader.h"
#include "base/xml/CDW_XmlNode.h"
#include "base/xml/CDW_XmlNodeList.h"
#include "base/xml/CDW_XmlReader.h"

namespace {

// Keeps bytes 0x20 to 0x7E and writes the others, along with the quote and the backslash, as hex
// escapes. A difference in white space or encoding is then visible in a failure message: a tab
// appears as \x09.
std::string Shown(const std::string& text) {
  std::string out = "\"";
  for (const char c : text) {
    // Plain char may be signed, and then a byte such as 0xC3 would be negative; the cast gives the
    // range test and the hex digits the true byte value.
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x20 || byte >= 0x7F || c == '"' || c == '\\') {
      char escaped[8];
      std::snprintf(escaped, sizeof escaped, "\\x%02X", byte);
      out += escaped;
    } else {
      out += c;
    }
  }
  return out + "\"";
}

// Every attribute name of the tree, and two names no element carries.
void AttributeNames(xmlNode* node, std::set<std::string>& out) {
  // Siblings are followed by the loop and children by recursion. The set drops repeated names and
  // puts them in a fixed order.
  for (; node != nullptr; node = node->next) {
    if (node->type != XML_ELEMENT_NODE) continue;
    for (xmlAttr* attribute = node->properties; attribute != nullptr; attribute = attribute->next)
      out.insert(reinterpret_cast<const char*>(attribute->name));
    AttributeNames(node->children, out);
  }
}

std::string Value(const CDW_XmlAttributes& attributes, const std::string& name) {
  CDW_XmlNode value;
  // An absent attribute gets its own wording, so it cannot be confused with one that is present
  // but empty.
  if (!attributes.Get(name.c_str(), value)) return " " + name + " absent";
  CDW_String text;
  value.GetText(text, "default");
  // The value is shown raw and through each conversion. The fallbacks -7, 7 and -0.5 are unusual
  // on purpose of the comparison: where one reader converts and the other falls back, the texts
  // differ.
  return " " + name + "=" + Shown(value.GetTextString()) + "/" + Shown(text.GetText()) + " int " +
         std::to_string(value.GetInt(-7)) + " uint " + std::to_string(value.GetUInt(7)) + " double " +
         std::to_string(value.GetDouble(-0.5)) + (value.GetBool() ? " true" : "");
}

// The element and everything inside it, read through the node interface alone. Names are looked
// up forwards, then backwards, so that the lookups do not only follow the attributes' order.
std::string Describe(const CDW_XmlNode& element, const std::vector<std::string>& names, int depth) {
  // One space for each level makes the nesting part of the text, so equal descriptions also mean
  // equal structure.
  std::string out(static_cast<std::size_t>(depth), ' ');
  out += std::string(element.GetNameText()) + " [" + std::to_string(element.GetAttributeCount()) + "]";
  CDW_XmlAttributes attributes;
  EXPECT_TRUE(element.GetAttributes(attributes));
  for (const std::string& name : names) out += Value(attributes, name);
  out += " |";
  for (auto it = names.rbegin(); it != names.rend(); ++it) out += Value(attributes, *it);
  CDW_String text;
  element.GetText(text, "default");
  out += " text " + Shown(element.GetTextString()) + "/" + Shown(text.GetText()) + " int " +
         std::to_string(element.GetInt(-7)) + "\n";
  // The children are reached in two ways, by index in the list and by walking from sibling to
  // sibling, and both must give the same names in the same order.
  CDW_XmlNodeList list;
  EXPECT_TRUE(element.GetChildren(list));
  int count = 0;
  CDW_XmlNode child;
  // The node being asked is also the one that receives the answer, so GetNextSiblingElement has to
  // cope with its own object being overwritten.
  for (bool more = element.GetFirstChildElement(child); more; more = child.GetNextSiblingElement(child)) {
    CDW_XmlNode listed;
    EXPECT_TRUE(list.GetAt(count, listed));
    EXPECT_STREQ(listed.GetNameText(), child.GetNameText());
    out += Describe(child, names, depth + 1);
    ++count;
  }
  // Catches a list that is longer than the walk; a shorter one already fails at GetAt.
  EXPECT_EQ(count, list.GetCount());
  return out;
}

// The flags say which reader took the document. A text stays empty when its reader refused, so the
// flags must be checked before the texts are compared.
struct Reading {
  bool flat = false;
  bool tree = false;
  std::string flatText;
  std::string treeText;
};

Reading ReadBoth(const std::string& document) {
  // The descriptions are plain strings, so they can be returned although both readers and their
  // nodes end with this function.
  Reading reading;
  CDW_XmlFlatReader flat;
  CDW_XmlReader tree;
  reading.flat = flat.LoadMemory(document.data(), document.size());
  reading.tree = tree.LoadMemory(document.data(), static_cast<int>(document.size()));
  // The names come from the tree, so without one there is nothing to describe. The flat flag is
  // already set, and the caller can still see that the flat reader took something the tree reader
  // refused.
  if (!reading.tree) return reading;
  CDW_XmlNode treeRoot;
  EXPECT_TRUE(tree.GetRoot(treeRoot));
  // Both additions must be reported as absent by either reader, which covers lookups that fail.
  std::set<std::string> set = {"missing", ""};
  AttributeNames(treeRoot.GetElement(), set);
  // Both readers are asked for the same names, so an attribute that the flat reader lost shows up
  // as absent instead of going unnoticed.
  const std::vector<std::string> names(set.begin(), set.end());
  reading.treeText = Describe(treeRoot, names, 0);
  CDW_XmlNode flatRoot;
  if (reading.flat) {
    EXPECT_TRUE(flat.GetRoot(flatRoot));
    // A node of the flat reader has no libxml2 element behind it, which shows that the result did
    // not come from the tree.
    EXPECT_EQ(flatRoot.GetElement(), nullptr);
    reading.flatText = Describe(flatRoot, names, 0);
  } else {
    // After a refusal the flat reader must offer no root, so half-read content cannot be used.
    EXPECT_FALSE(flat.GetRoot(flatRoot));
  }
  return reading;
}

std::string Nested(int depth) {
  std::string text;
  // The number in each start tag makes the levels distinguishable: Nested(2) starts with d="0" and
  // then d="1".
  for (int i = 0; i < depth; ++i) text += "<e d=\"" + std::to_string(i) + "\">";
  for (int i = 0; i < depth; ++i) text += "</e>";
  return text;
}

// There is no value for a document that only the flat reader takes, since that would break the
// rule under test.
enum class Taken { kFlat, kTreeOnly, kNeither };

struct Case {
  const char* name;
  std::string document;
  Taken taken;
};

TEST(XmlFlatReader, AgreesWithTheTreeReader) {
  // Used both as an attribute value and as element text, so that long content is compared in full
  // in both places.
  const std::string longValue(20000, 'v');
  // The working file starts with an element named xml, not with a declaration, as it has no
  // question mark. A literal tab or newline in a value is read as a space, while a reference such
  // as &#10; keeps the character, so both forms are listed. Nesting of 150 levels is within the
  // flat reader's reach and 230 is not.
  const Case cases[] = {
      // What the program writes.
      {"own working file",
       "<xml version=\"1.0\" encoding=\"UTF-8\">\n<kolt_undo_page pg=\"3\">\n<page id=\"1\" name=\"P &amp; "
       "Q\">"
       "<objects>\n<shape id=\"2\" stroke_width=\"0.5\"><path_list emw=\"1\" emh=\"1\" emx=\"77\" >\n"
       "<path i=\"1\" t=\"u\" s=\"40\" pts=\"Mp:1,2 Lp:3,4 "
       "Z;\"/>\n</path_list>\n</shape>\n</objects></page>\n"
       "</kolt_undo_page>\n\n</xml>\n",
       Taken::kFlat},
      {"references",
       "<a t=\"Heart &amp; Star\" u=\"&#x263A; &lt;b&gt; &quot;q&quot; &apos;\" v=\"&#10;&#9;&#13;\" "
       "w=\"ab\" x=\"  spaced  \" y=\"\" z=\"&#65;&#x10FFFF;&#xE9;\"/>",
       Taken::kFlat},
      {"white space in values", "<a n=\"one\ttwo\nthree\" m=\"\n\"/>", Taken::kFlat},
      {"single quotes", "<a q='say \"hi\"' r=\"it's\"/>", Taken::kFlat},
      {"mixed content", "<a>one<b>inner</b>two &lt;&#65;&gt;<![CDATA[<raw> & ]]>three<![CDATA[]]><c/> 42</a>",
       Taken::kFlat},
      {"white space texts", "<a>\n  <b/>\n\t<c>  </c>\n</a>", Taken::kFlat},
      {"UTF-8", "<a n=\"\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80\xC2\x80\">\xC3\xA9\xEF\xBF\xBD</a>",
       Taken::kFlat},
      {"spacing inside tags", "<a  n = \"1\"\n\tm='2' ></a >", Taken::kFlat},
      {"markup characters that need no reference", "<a n=\"x>y ]]>\">1 > 0 ]] ></a>", Taken::kFlat},
      {"lone root", "\n  <a/>\n\n", Taken::kFlat},
      {"name characters", "<a_1.b-c x.y-z_0=\"v\" _=\"w\"/>", Taken::kFlat},
      {"numbers",
       "<a i=\"0x1F\" j=\"-12\" u=\"-1\" d=\"1e-5\" b=\"TRUE\" big=\"99999999999\" t=\" 7 \">12</a>",
       Taken::kFlat},
      {"long value", "<a v=\"" + longValue + "\">" + longValue + "</a>", Taken::kFlat},
      {"nesting", Nested(150), Taken::kFlat},
      {"many attributes",
       [] {
         std::string text = "<a";
         // Gives n0="0" up to n39="117". The inner element carries n39 before n0, so a lookup that
         // relied on the position found in the outer element would return the wrong value.
         for (int i = 0; i < 40; ++i) text += " n" + std::to_string(i) + "=\"" + std::to_string(i * 3) + "\"";
         return text + "><b n39=\"x\" n0=\"y\"/></a>";
       }(),
       Taken::kFlat},
      // Well formed, but not in the plain form: the tree reader reads these.
      {"XML declaration", "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<a n=\"1\"/>", Taken::kTreeOnly},
      {"document type", "<!DOCTYPE a [<!ENTITY e \"x\"><!ATTLIST a d CDATA \"7\">]><a n=\"&e;\"/>",
       Taken::kTreeOnly},
      {"comment", "<a><!-- c --><b/></a>", Taken::kTreeOnly},
      {"processing instruction", "<a><?pi x?><b/></a>", Taken::kTreeOnly},
      {"CR LF in text", "<a>one\r\n<b/></a>", Taken::kTreeOnly},
      {"CR LF in a value", "<a n=\"1\r\n2\"/>", Taken::kTreeOnly},
      {"prefixed names", "<p:a xmlns:p=\"urn:p\" p:n=\"1\"/>", Taken::kTreeOnly},
      {"default namespace", "<a xmlns=\"urn:x\" n=\"1\"/>", Taken::kTreeOnly},
      {"name outside ASCII", "<\xC3\xA9 n=\"1\"/>", Taken::kTreeOnly},
      {"byte order mark", "\xEF\xBB\xBF<a n=\"1\"/>", Taken::kTreeOnly},
      {"deeper than the flat reader goes", Nested(230), Taken::kTreeOnly},
      // Not well formed: neither reader takes them.
      {"empty", "", Taken::kNeither},
      {"blank", "  \n", Taken::kNeither},
      {"unclosed", "<a><b/>", Taken::kNeither},
      {"truncated tag", "<a n=\"1\"", Taken::kNeither},
      {"mismatched end", "<a></b>", Taken::kNeither},
      {"repeated attribute", "<a n=\"1\" m=\"2\" n=\"3\"/>", Taken::kNeither},
      {"markup in a value", "<a n=\"<\"/>", Taken::kNeither},
      {"unquoted value", "<a n=1/>", Taken::kNeither},
      {"attributes run together", "<a n=\"1\"m=\"2\"/>", Taken::kNeither},
      {"two roots", "<a/><b/>", Taken::kNeither},
      {"text after the root", "<a/>text", Taken::kNeither},
      {"end of CDATA in text", "<a>]]></a>", Taken::kNeither},
      {"unterminated CDATA", "<a><![CDATA[x</a>", Taken::kNeither},
      {"broken UTF-8", "<a n=\"\xC3\"/>", Taken::kNeither},
      {"overlong UTF-8", "<a>\xC0\x80</a>", Taken::kNeither},
      {"encoded surrogate", "<a>\xED\xA0\x80</a>", Taken::kNeither},
      {"control character", "<a>\x01</a>", Taken::kNeither},
      {"reference to NUL", "<a n=\"&#0;\"/>", Taken::kNeither},
      {"reference to a surrogate", "<a n=\"&#xD800;\"/>", Taken::kNeither},
      {"reference beyond Unicode", "<a n=\"&#x110000;\"/>", Taken::kNeither},
      {"undeclared entity", "<a n=\"&foo;\"/>", Taken::kNeither},
      {"unterminated reference", "<a>&amp</a>", Taken::kNeither},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Reading reading = ReadBoth(c.document);
    // A refusal is checked as strictly as an acceptance: a document that changes sides fails even
    // when both readers would agree on its content.
    EXPECT_EQ(reading.flat, c.taken == Taken::kFlat);
    EXPECT_EQ(reading.tree, c.taken != Taken::kNeither);
    // Only documents that both readers took have two descriptions to compare.
    if (reading.flat && reading.tree) {
      EXPECT_EQ(reading.flatText, reading.treeText);
    }
  }
}

// Documents of the program's form, changed at random a byte or a piece of markup at a time: the
// flat reader never takes what the tree reader refuses, and what it takes reads the same.
TEST(XmlFlatReader, RandomEditsNeverReadDifferently) {
  // The first seed has the form of the working file. The second packs references, mixed content, a
  // character of two bytes and a CDATA section into a short text, so that a single edit often hits
  // one of them.
  const std::vector<std::string> seeds = {
      "<xml version=\"1.0\" encoding=\"UTF-8\">\n<kolt_undo_page pg=\"1\">\n<page id=\"1\" name=\"A &amp; "
      "B\">"
      "<objects>\n<group id=\"2\" name=\"&#x263A;\"><objects>\n<shape id=\"3\" a=\"1\" b='2'><path_list "
      "emx=\"5\" >"
      "\n<path i=\"1\" pts=\"Mp:1,2 Z;\"/>\n</path_list>\n</shape>\n</objects></group>\n</objects></page>\n"
      "</kolt_undo_page>\n</xml>\n",
      "<a x=\"1\" y=\"t&lt;u\">text <b c=\"\xC3\xA9\">more</b><![CDATA[<c>]]> tail</a>",
  };
  // The pieces are mixed on purpose of coverage: some can leave the document well formed, such as
  // a reference or an empty element, some belong to forms left to the tree reader, such as a
  // comment, and others break it, such as a control byte or a reference to NUL.
  const std::vector<std::string> pieces = {
      "<",       ">",    "&",        "&amp;", "&#x41;",       "&#10;", "\"",        "'", "\t",   "\n",
      "\r",      "\xC3", "\xC3\xA9", "]]>",   "<!--c-->",     " ",     "=",         "/", "<b/>", "</a>",
      "x=\"1\"", "\x01", ":",        "<?p?>", "\xEF\xBF\xBE", "&#0;",  "<![CDATA[", "a"};
  // A fixed seed gives the same documents in each run, so a failure can be repeated. The raw
  // generator output is used with a remainder because, unlike the library's distributions, it is
  // the same with every standard library.
  std::mt19937 random(20261228);
  int taken = 0, refused = 0;
  for (int round = 0; round < 4000; ++round) {
    // Even rounds edit the first seed and odd rounds the second.
    std::string document = seeds[static_cast<std::size_t>(round) % seeds.size()];
    const int edits = 1 + static_cast<int>(random() % 2);
    // Erasing or cutting can empty the document, and a remainder by a size of zero is undefined,
    // so the edits stop there.
    for (int e = 0; e < edits && !document.empty(); ++e) {
      const std::size_t at = random() % document.size();
      const std::string& piece = pieces[random() % pieces.size()];
      switch (random() % 4) {
        case 0:
          // Removes one to three bytes; near the end, erase takes only what is left.
          document.erase(at, 1 + random() % 3);
          break;
        case 1:
          document.insert(at, piece);
          break;
        case 2:
          // Overwrites a single byte, which can split a character of several bytes.
          document.replace(at, 1, piece);
          break;
        default:
          // Keeps only the first bytes up to the chosen place, as in a truncated file; place 0
          // leaves nothing.
          document.resize(at);
          break;
      }
    }
    SCOPED_TRACE("document " + Shown(document));
    const Reading reading = ReadBoth(document);
    if (reading.flat) {
      ++taken;
      // The assertion ends the test at the first disagreement, and the trace above then shows the
      // one document to look at.
      ASSERT_TRUE(reading.tree);
      ASSERT_EQ(reading.flatText, reading.treeText);
    } else if (!reading.tree) {
      // Counts documents that both readers refused. Those that only the tree reader took are
      // legitimate and are left out of both counts.
      ++refused;
    }
  }
  // The edits reach both kinds of document.
  EXPECT_GT(taken, 200);
  // Without these lower limits, a flat reader that refused everything would pass the loop without
  // one comparison.
  EXPECT_GT(refused, 300);
}

}  // namespace
