// The attributes of one element of a CDW_XmlReader tree.
#pragma once

typedef struct _xmlNode xmlNode;
class CDW_XmlNode;

// Does not own the element: valid while its reader lives.
class CDW_XmlAttributes {
 public:
  CDW_XmlAttributes() = default;

  // Looks the attribute up by exact name; when present, out's value = its text (references
  // decoded) and true; when absent, false and out unchanged. Only the value is set.
  bool Get(const char* name, CDW_XmlNode& out) const;

  void SetElement(xmlNode* element) { element_ = element; }

 private:
  xmlNode* element_ = nullptr;
};
