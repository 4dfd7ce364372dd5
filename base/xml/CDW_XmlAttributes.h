// The attributes of one element of a CDW_XmlReader tree or of a CDW_XmlFlatReader's tables.
#pragma once

#include <cstdint>

typedef struct _xmlNode xmlNode;
class CDW_XmlFlatReader;
class CDW_XmlNode;

// Does not own the element: valid while its reader lives.
class CDW_XmlAttributes {
 public:
  CDW_XmlAttributes() = default;

  // Looks the attribute up by exact name; when present, out's value = its text (references
  // decoded) and true; when absent, false and out unchanged. Only the value is set. Lookups in the
  // order the attributes stand cost one comparison each on a CDW_XmlFlatReader element.
  bool Get(const char* name, CDW_XmlNode& out) const;

  void SetElement(xmlNode* element) {
    element_ = element;
    flat_ = nullptr;
  }
  void SetFlatElement(const CDW_XmlFlatReader* reader, std::int32_t index) {
    element_ = nullptr;
    flat_ = reader;
    flatIndex_ = index;
    cursor_ = 0;
  }

 private:
  xmlNode* element_ = nullptr;
  const CDW_XmlFlatReader* flat_ = nullptr;
  std::int32_t flatIndex_ = -1;
  // Where the last lookup on a flat element ended.
  mutable std::uint32_t cursor_ = 0;
};
