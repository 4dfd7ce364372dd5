#include "base/xml/CDW_XmlAttributes.h"

#include <libxml/tree.h>

#include "base/xml/CDW_XmlNode.h"

bool CDW_XmlAttributes::Get(const char* name, CDW_XmlNode& out) const {
  if (!element_ || !name) return false;
  xmlChar* value = xmlGetProp(element_, reinterpret_cast<const xmlChar*>(name));
  if (!value) return false;
  out.SetValue(reinterpret_cast<const char*>(value));
  xmlFree(value);
  return true;
}
