// Handle on one element of a CDW_XmlReader tree, or a holder of one attribute value.
#pragma once

#include <cstdint>
#include <string>

#include "base/CDW_String.h"

typedef struct _xmlNode xmlNode;
class CDW_XmlAttributes;
class CDW_XmlNodeList;

// A node whose element is set answers from the element's text (its direct text and CDATA
// children, entity references replaced; child elements' text excluded); a value holder (no
// element) answers from the value CDW_XmlAttributes::Get put into it. Does not own the element:
// valid while its reader lives. Use a fresh node for each attribute value: every getter prefers
// the element when one is set.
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

  xmlNode* GetElement() const { return element_; }
  void SetElement(xmlNode* element) { element_ = element; }
  void SetValue(const char* text) { value_.SetText(text); }

 private:
  // The text to read: true and text set, or false when a value holder is empty (use the default).
  bool ReadText(std::string& text) const;

  xmlNode* element_ = nullptr;
  CDW_String value_;
};
