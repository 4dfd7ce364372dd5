// The XML document reader (libxml2 tree) and the node accessors walked over what it read.
#include <climits>
#include <cstdint>

#include "base/CDW_String.h"
#include "base/xml/CDW_XmlAttributes.h"
#include "base/xml/CDW_XmlNode.h"
#include "base/xml/CDW_XmlNodeList.h"
#include "base/xml/CDW_XmlReader.h"

namespace {

// Calls every accessor on one node, then recurses into its children. The values are thrown away;
// only the calls matter.
void Walk(const CDW_XmlNode& node, int depth) {
  CDW_String text;
  node.GetName(text);
  node.GetText(text, "");
  node.GetInt(0);
  node.GetDouble(0);
  int length = 0;
  // The caller owns the decoded array; deleting a null result does nothing.
  delete[] node.GetBase64Data(length, true);
  CDW_XmlAttributes attributes;
  if (node.GetAttributes(attributes)) {
    CDW_XmlNode value;
    for (const char* name : {"id", "name", "version_major", "data"}) {
      if (attributes.Get(name, value)) {
        value.GetUInt(0);
        value.GetBool();
      }
    }
  }
  CDW_XmlNodeList children;
  // The node's own accessors have already run, so nodes at depth 65 are still read but their
  // children are not. This bounds the recursion on deeply nested input.
  if (depth > 64 || !node.GetChildren(children)) return;
  for (int i = 0; i < children.GetCount() && i < 256; ++i) {
    CDW_XmlNode child;
    if (children.GetAt(i, child)) Walk(child, depth + 1);
  }
}

}  // namespace

// LoadMemory takes an int length, so larger inputs are turned away before the cast.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > INT_MAX) return 0;
  CDW_XmlReader reader;
  if (!reader.LoadMemory(reinterpret_cast<const char*>(data), static_cast<int>(size))) return 0;
  CDW_XmlNode root;
  if (reader.GetRoot(root)) Walk(root, 0);
  return 0;
}
