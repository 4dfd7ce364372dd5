#include "base/xml/CDW_XmlAttributes.h"

#include <libxml/tree.h>

#include "base/xml/CDW_XmlFlatReader.h"
#include "base/xml/CDW_XmlNode.h"

bool CDW_XmlAttributes::Get(const char* name, CDW_XmlNode& out) const {
  if (flat_) {
    const char* value = flat_->FindAttribute(flatIndex_, name, cursor_);
    if (value == nullptr) return false;
    out.SetValueView(value);
    return true;
  }
  if (!element_ || !name) return false;
  const auto* wanted = reinterpret_cast<const xmlChar*>(name);
  // Readers ask for some thirty attributes of every object: the value of one written as plain
  // text (nearly every one) is taken as it stands, without the copy xmlGetProp would make, and
  // one the element does not carry is known missing at once unless a DTD could supply it.
  bool carried = false;
  for (const xmlAttr* attribute = element_->properties; attribute != nullptr; attribute = attribute->next) {
    if (!xmlStrEqual(attribute->name, wanted)) continue;
    const xmlNode* value = attribute->children;
    if (value == nullptr) {
      out.SetValue("");
      return true;
    }
    if (value->type == XML_TEXT_NODE && value->next == nullptr && value->content != nullptr) {
      out.SetValue(reinterpret_cast<const char*>(value->content));
      return true;
    }
    carried = true;  // entity references and the like: as libxml2 puts the value together
    break;
  }
  const xmlDoc* document = element_->doc;
  if (!carried && document != nullptr && document->intSubset == nullptr && document->extSubset == nullptr)
    return false;
  xmlChar* value = xmlGetProp(element_, wanted);
  if (!value) return false;
  out.SetValue(reinterpret_cast<const char*>(value));
  xmlFree(value);
  return true;
}
