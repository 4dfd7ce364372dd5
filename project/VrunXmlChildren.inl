// Template part of VrunXml.h.
#pragma once

#include <libxml/tree.h>

namespace vrunxml {

template <typename Fn>
void ForEachChild(const CDW_XmlNode& element, Fn&& fn) {
  xmlNode* parent = element.GetElement();
  if (parent == nullptr) return;
  for (xmlNode* child = parent->children; child != nullptr; child = child->next) {
    if (child->type != XML_ELEMENT_NODE) continue;
    CDW_XmlNode node;
    node.SetElement(child);
    const char* name = reinterpret_cast<const char*>(child->name);
    if (!fn(std::string(name != nullptr ? name : ""), node)) return;
  }
}

}  // namespace vrunxml
