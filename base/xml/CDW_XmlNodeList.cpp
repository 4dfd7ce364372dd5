#include "base/xml/CDW_XmlNodeList.h"

#include <libxml/tree.h>

#include "base/xml/CDW_XmlNode.h"

bool CDW_XmlNodeList::GetAt(int index, CDW_XmlNode& out) const {
  if (!parent_) return false;
  xmlNode* child = xmlFirstElementChild(parent_);
  for (int step = 0; child && step < index; ++step) child = xmlNextElementSibling(child);
  if (!child) return false;
  out.SetElement(child);
  return true;
}
