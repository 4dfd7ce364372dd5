/*
 * Finds a child element by position, stepping along the flat tables' sibling links or the libxml2
 * tree; no position is kept between calls.
 */
#include "base/xml/CDW_XmlNodeList.h"

#include <libxml/tree.h>

#include "base/xml/CDW_XmlFlatReader.h"
#include "base/xml/CDW_XmlNode.h"

bool CDW_XmlNodeList::GetAt(int index, CDW_XmlNode& out) const {
  if (flat_) {
    std::int32_t child = flat_->FirstChild(flatParent_);
    // Index 2 takes two steps from the first child; zero or less takes none.
    for (int step = 0; child >= 0 && step < index; ++step) child = flat_->NextSibling(child);
    if (child < 0) return false;
    out.SetFlatElement(flat_, child);
    return true;
  }
  if (!parent_) return false;
  xmlNode* child = xmlFirstElementChild(parent_);
  for (int step = 0; child && step < index; ++step) child = xmlNextElementSibling(child);
  if (!child) return false;
  out.SetElement(child);
  return true;
}
