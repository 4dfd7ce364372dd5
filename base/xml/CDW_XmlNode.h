// Handle on one element of a CDW_XmlReader tree, or a holder of one attribute value.
#pragma once

#include <cstdint>
#include <string>

#include "base/CDW_String.h"

typedef struct _xmlNode xmlNode;
class CDW_XmlAttributes;
class CDW_XmlFlatReader;
class CDW_XmlNodeList;

// A node whose element is set answers from the element's text (its direct text and CDATA
// children, entity references replaced; child elements' text excluded); a value holder (no
// element) answers from the value CDW_XmlAttributes::Get put into it. The element is one of a
// CDW_XmlReader tree or of a CDW_XmlFlatReader's tables; both answer alike. Does not own the
// element: valid while its reader lives, as is a value taken from a CDW_XmlFlatReader element. Use
// a fresh node for each attribute value: every getter prefers the element when one is set.
class CDW_XmlNode {
 public:
  CDW_XmlNode() = default;

  bool GetName(CDW_String& out) const;  // false (out unchanged) for a value holder
  // Element: out = its text when it has any (unchanged otherwise), true. Value holder with a
  // value: out = value, true. Otherwise out = defaultText (null leaves out) and false.
  bool GetText(CDW_String& out, const char* defaultText) const;
  std::string GetTextString() const;
  // Number getters: the default is returned only by a value holder with an empty value; an
  // element without text gives 0. Integers read with an automatic base (0x.. hex, 0.. octal) and
  // saturate at the 32-bit limits; doubles are read in the classic locale.
  std::int32_t GetInt(std::int32_t defaultValue) const;
  std::uint32_t GetUInt(std::uint32_t defaultValue) const;
  double GetDouble(double defaultValue) const;
  bool GetBool() const;  // the text is "true" ignoring ASCII case
  // The text decoded from base64 in a new[] array (caller frees with delete[]), plus a NUL when
  // addTerminator is set; outLength excludes the NUL. Null (outLength unchanged) for an empty
  // value holder or when out of memory.
  char* GetBase64Data(int& outLength, bool addTerminator) const;
  bool GetAttributes(CDW_XmlAttributes& out) const;  // false for a value holder
  bool GetChildren(CDW_XmlNodeList& out) const;      // false for a value holder

  // Walking child elements in document order (text and comments skipped): false, out unchanged,
  // when there is none or this is a value holder. out may be this node.
  bool GetFirstChildElement(CDW_XmlNode& out) const;
  bool GetNextSiblingElement(CDW_XmlNode& out) const;
  // The element's name, valid while its reader lives; null for a value holder.
  const char* GetNameText() const;
  int GetAttributeCount() const;  // 0 for a value holder

  bool IsElement() const { return element_ != nullptr || flat_ != nullptr; }
  // The tree element; null for a value holder and for an element of a CDW_XmlFlatReader.
  xmlNode* GetElement() const { return element_; }
  void SetElement(xmlNode* element) {
    element_ = element;
    flat_ = nullptr;
  }
  // The reader and index of a CDW_XmlFlatReader element; null for any other node.
  const CDW_XmlFlatReader* GetFlatReader() const { return flat_; }
  std::int32_t GetFlatIndex() const { return flatIndex_; }
  void SetFlatElement(const CDW_XmlFlatReader* reader, std::int32_t index) {
    element_ = nullptr;
    flat_ = reader;
    flatIndex_ = index;
  }
  void SetValue(const char* text) {
    view_ = nullptr;
    value_.SetText(text);
  }
  // A value the node reads without copying; text must outlive the node's use.
  void SetValueView(const char* text) { view_ = text; }

 private:
  // The text to read: true and text pointing at it (into holder when it had to be put together),
  // or false when a value holder is empty (use the default).
  bool ReadText(std::string& holder, const char*& text) const;

  xmlNode* element_ = nullptr;
  const CDW_XmlFlatReader* flat_ = nullptr;
  std::int32_t flatIndex_ = -1;
  const char* view_ = nullptr;
  CDW_String value_;
};
