/*
 * Helpers for reading and writing XML attributes by name. The getters leave the caller's variable
 * alone when the attribute is absent, so a preset value serves as the default. The writers begin
 * with a space and quote the value, so calls can follow one another directly after an element's
 * opening name.
 */
#include "project/VrunXml.h"

#include <cerrno>
#include <clocale>
#include <cstdlib>
#include <cstring>

#include "base/xml/CDW_XmlWriter.h"

namespace vrunxml {

// An element that yields no name gives an empty string, which callers can compare like any other
// name.
std::string NameOf(const CDW_XmlNode& element) {
  CDW_String name;
  if (!element.GetName(name)) return std::string();
  return name.GetText();
}

bool GetText(const CDW_XmlAttributes& attributes, const char* name, std::string& out) {
  CDW_XmlNode value;
  if (!attributes.Get(name, value)) return false;
  out = value.GetTextString();
  return true;
}

// True says that the attribute is present, not that its text was a number. The 0 is the fallback
// handed to the node, and out is overwritten in either case.
bool GetInt(const CDW_XmlAttributes& attributes, const char* name, std::int32_t& out) {
  CDW_XmlNode value;
  if (!attributes.Get(name, value)) return false;
  out = value.GetInt(0);
  return true;
}

bool GetUInt(const CDW_XmlAttributes& attributes, const char* name, std::uint32_t& out) {
  CDW_XmlNode value;
  if (!attributes.Get(name, value)) return false;
  out = value.GetUInt(0);
  return true;
}

bool GetDouble(const CDW_XmlAttributes& attributes, const char* name, double& out) {
  CDW_XmlNode value;
  if (!attributes.Get(name, value)) return false;
  out = value.GetDouble(0.0);
  return true;
}

bool GetBool(const CDW_XmlAttributes& attributes, const char* name, bool& out) {
  CDW_XmlNode value;
  if (!attributes.Get(name, value)) return false;
  out = value.GetBool();
  return true;
}

int CountAttributes(const CDW_XmlNode& element) { return element.GetAttributeCount(); }

void Attr(CDW_XmlWriter& writer, const char* name, const CDW_String& text) {
  writer.WriteRaw(" ").WriteRaw(name).WriteRaw("=\"");
  writer.WriteEscaped(text);
  writer.WriteRaw("\"");
}

// A plain C string picks this overload, which does not escape. Pass only fixed keywords without
// quotes, ampersands or angle brackets; other text belongs in the CDW_String overload. Null is
// written as an empty value.
void Attr(CDW_XmlWriter& writer, const char* name, const char* keyword) {
  writer.WriteRaw(" ").WriteRaw(name).WriteRaw("=\"").WriteRaw(keyword != nullptr ? keyword : "").WriteRaw("\"");
}

void AttrInt(CDW_XmlWriter& writer, const char* name, std::int32_t value) {
  writer.WriteRaw(" ").WriteRaw(name).WriteRaw("=\"");
  writer << static_cast<int>(value);
  writer.WriteRaw("\"");
}

void AttrUInt(CDW_XmlWriter& writer, const char* name, std::uint32_t value) {
  writer.WriteRaw(" ").WriteRaw(name).WriteRaw("=\"");
  writer << static_cast<unsigned int>(value);
  writer.WriteRaw("\"");
}

void AttrDouble(CDW_XmlWriter& writer, const char* name, double value) {
  writer.WriteRaw(" ").WriteRaw(name).WriteRaw("=\"");
  writer << value;
  writer.WriteRaw("\"");
}

void AttrBool(CDW_XmlWriter& writer, const char* name, bool value) {
  writer.WriteRaw(" ").WriteRaw(name).WriteRaw("=\"").WriteRaw(value ? "true" : "false").WriteRaw("\"");
}

// Compares whole words with case: in a table of "even", "fixed", "custom", the text "fixed" gives
// 1 and "Fixed" gives -1. Null entries are passed over but keep their index, and count must not
// exceed the table's length.
int KeywordIndex(const char* const* table, int count, const std::string& text) {
  for (int i = 0; i < count; ++i) {
    if (table[i] != nullptr && text == table[i]) return i;
  }
  return -1;
}

}  // namespace vrunxml
