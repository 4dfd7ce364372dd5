// Template part of VrunXml.h.
#pragma once

namespace vrunxml {

template <typename Fn>
void ForEachChild(const CDW_XmlNode& element, Fn&& fn) {
  CDW_XmlNode child;
  for (bool more = element.GetFirstChildElement(child); more; more = child.GetNextSiblingElement(child)) {
    const char* name = child.GetNameText();
    if (!fn(std::string(name != nullptr ? name : ""), child)) return;
  }
}

}  // namespace vrunxml
