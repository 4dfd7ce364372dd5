// Attribute values as the readers take them: every value the tree's attribute lookup gives must be
// the one libxml2's own xmlGetProp gives (present or missing, plain or with references, empty, long,
// defaulted by a DTD), and a project page read through them keeps names with references intact.
#include <gtest/gtest.h>
#include <libxml/tree.h>

#include <fstream>
#include <string>
#include <vector>

#include "base/CDW_FilePath.h"
#include "base/CDW_String.h"
#include "base/xml/CDW_XmlAttributes.h"
#include "base/xml/CDW_XmlNode.h"
#include "base/xml/CDW_XmlReader.h"
#include "document/CDW_KoltObject.h"
#include "document/CDW_KoltObjectRoot.h"
#include "document/TDW_KoltDocument.h"
#include "document/TDW_KoltPage.h"
#include "project/CDW_KoltVrunV4.h"
#include "tests/support/TempDir.h"

namespace {

std::string WriteFile(const kolt::test::TempDir& dir, const std::string& name, const std::string& text) {
  const std::string path = dir.File(name);
  std::ofstream(path, std::ios::binary) << text;
  return path;
}

// Every element of the tree, in document order.
void Elements(xmlNode* node, std::vector<xmlNode*>& out) {
  for (; node != nullptr; node = node->next) {
    if (node->type != XML_ELEMENT_NODE) continue;
    out.push_back(node);
    Elements(node->children, out);
  }
}

TEST(AttributeValue, LookupsGiveWhatLibxml2Gives) {
  const std::string longValue(5000, 'x');
  const std::vector<std::string> documents = {
      // Plain, empty, referenced and long values; values of one or two characters, which the
      // parser keeps inside their nodes.
      "<a n=\"1\" s=\"\" t=\"Heart &amp; Star\" u=\"&#x263A; &lt;b&gt; &quot;q&quot; &apos;\" v=\"" +
          longValue + "\" w=\"ab\" x=\"  spaced  \"><b n=\"2.5\"/><b/></a>",
      // Defaults from the internal subset, for attributes the elements do not carry.
      "<!DOCTYPE a [<!ATTLIST b d CDATA \"from the DTD\" n CDATA \"7\">]><a><b/><b n=\"8\"/><c "
      "d=\"own\"/></a>",
      // An entity of the internal subset inside a value.
      "<!DOCTYPE a [<!ENTITY e \"entity text\">]><a n=\"before &e; after\" m=\"&e;\"/>",
      // Names that differ only in case or by a prefix.
      "<a xmlns:p=\"urn:p\" N=\"upper\" n=\"lower\" p:q=\"prefixed\" q=\"plain\"/>",
  };
  const char* names[] = {"n", "s", "t", "u", "v", "w", "x", "d", "m", "N", "q", "missing", ""};
  kolt::test::TempDir dir;
  int compared = 0;
  for (std::size_t i = 0; i < documents.size(); ++i) {
    SCOPED_TRACE("document " + std::to_string(i));
    const std::string path = WriteFile(dir, "doc" + std::to_string(i) + ".xml", documents[i]);
    CDW_XmlReader reader;
    ASSERT_TRUE(reader.LoadFile(CDW_FilePath(path.c_str())));
    CDW_XmlNode root;
    ASSERT_TRUE(reader.GetRoot(root));
    std::vector<xmlNode*> elements;
    Elements(root.GetElement(), elements);
    for (xmlNode* element : elements) {
      CDW_XmlNode node;
      node.SetElement(element);
      CDW_XmlAttributes attributes;
      ASSERT_TRUE(node.GetAttributes(attributes));
      for (const char* name : names) {
        SCOPED_TRACE(std::string(reinterpret_cast<const char*>(element->name)) + " @" + name);
        xmlChar* expected = xmlGetProp(element, reinterpret_cast<const xmlChar*>(name));
        CDW_XmlNode value;
        const bool found = attributes.Get(name, value);
        EXPECT_EQ(found, expected != nullptr);
        if (found && expected != nullptr) {
          CDW_String text;
          value.GetText(text, nullptr);
          EXPECT_EQ(std::string(text.GetText()), std::string(reinterpret_cast<const char*>(expected)));
        }
        xmlFree(expected);
        ++compared;
      }
    }
  }
  EXPECT_GT(compared, 100);
}

TEST(AttributeValue, PageReadKeepsNamesWithReferences) {
  kolt::test::TempDir dir;
  const std::string path = WriteFile(
      dir, "names.vrun4",
      "<xml version=\"1.0\"><koltwerk version_major=\"1\" version_minor=\"11\"><kolt4_data><pages>"
      "<page id=\"1\" name=\"P\"><objects>"
      "<shape id=\"3\" name=\"Heart &amp; Star\" stroke_width=\"2.5\"><path_list></path_list></shape>"
      "<shape id=\"4\" name=\"&#x263A; &lt;b&gt;\"><path_list></path_list></shape>"
      "<shape id=\"5\" name=\"\"><path_list></path_list></shape>"
      "</objects></page></pages></kolt4_data></koltwerk></xml>");
  TDW_KoltDocument document;
  CDW_KoltVrunV4 reader;
  ASSERT_TRUE(reader.Read(CDW_FilePath(path.c_str()), &document, 0));
  ASSERT_EQ(document.PageCount(), 1);
  const std::vector<CDW_KoltObject*>& objects = document.PageAt(0)->GetRoot()->GetChildren();
  ASSERT_EQ(objects.size(), 3u);
  EXPECT_EQ(std::string(objects[0]->GetName().GetText()), "Heart & Star");
  EXPECT_EQ(std::string(objects[1]->GetName().GetText()), "\xE2\x98\xBA <b>");
  EXPECT_EQ(std::string(objects[2]->GetName().GetText()), "");
  double width = 0;
  objects[0]->GetStrokeWidth(width);
  EXPECT_DOUBLE_EQ(width, 2.5);
}

}  // namespace
