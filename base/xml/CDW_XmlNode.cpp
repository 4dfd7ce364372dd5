#include "base/xml/CDW_XmlNode.h"

#include <libxml/tree.h>
#include <strings.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <new>

#include "base/CDW_Base64.h"
#include "base/xml/CDW_XmlAttributes.h"
#include "base/xml/CDW_XmlNodeList.h"

namespace {

// The element's direct text and CDATA, entity references replaced.
std::string ElementText(xmlNode* element) {
  xmlChar* text = xmlNodeListGetString(element->doc, element->children, 1);
  if (!text) return {};
  std::string result(reinterpret_cast<const char*>(text));
  xmlFree(text);
  return result;
}

const char* SkipSpace(const char* text) {
  while (*text == ' ' || (*text >= '\t' && *text <= '\r')) ++text;
  return text;
}

// strtol with base 0 as a 32-bit long would give it: saturating at the 32-bit limits.
std::int32_t ParseInt32(const char* text) {
  const long long value = std::strtoll(text, nullptr, 0);
  if (value > std::numeric_limits<std::int32_t>::max()) return std::numeric_limits<std::int32_t>::max();
  if (value < std::numeric_limits<std::int32_t>::min()) return std::numeric_limits<std::int32_t>::min();
  return static_cast<std::int32_t>(value);
}

// strtoul with base 0 as a 32-bit unsigned long would give it: out-of-range magnitudes saturate,
// a negative in-range value wraps ("-1" gives 4294967295).
std::uint32_t ParseUInt32(const char* text) {
  const char* start = SkipSpace(text);
  const bool negative = *start == '-';
  errno = 0;
  const unsigned long long magnitude =
      std::strtoull(negative || *start == '+' ? start + 1 : start, nullptr, 0);
  constexpr unsigned long long kMax = std::numeric_limits<std::uint32_t>::max();
  if (errno == ERANGE || magnitude > kMax) return static_cast<std::uint32_t>(kMax);
  const auto value = static_cast<std::uint32_t>(magnitude);
  return negative ? static_cast<std::uint32_t>(0u - value) : value;
}

}  // namespace

bool CDW_XmlNode::ReadText(std::string& text) const {
  if (element_) {
    text = ElementText(element_);
    return true;
  }
  if (value_.IsEmpty()) return false;
  text = value_.GetText();
  return true;
}

bool CDW_XmlNode::GetName(CDW_String& out) const {
  if (!element_ || !element_->name) return false;
  return out.Set(reinterpret_cast<const char*>(element_->name));
}

bool CDW_XmlNode::GetText(CDW_String& out, const char* defaultText) const {
  if (element_) {
    const std::string text = ElementText(element_);
    if (!text.empty()) out.Set(text.c_str());
    return true;
  }
  if (!value_.IsEmpty()) {
    out.Set(value_.GetText());
    return true;
  }
  out.Set(defaultText);
  return false;
}

std::string CDW_XmlNode::GetTextString() const {
  std::string text;
  ReadText(text);
  return text;
}

std::int32_t CDW_XmlNode::GetInt(std::int32_t defaultValue) const {
  std::string text;
  return ReadText(text) ? ParseInt32(text.c_str()) : defaultValue;
}

std::uint32_t CDW_XmlNode::GetUInt(std::uint32_t defaultValue) const {
  std::string text;
  return ReadText(text) ? ParseUInt32(text.c_str()) : defaultValue;
}

double CDW_XmlNode::GetDouble(double defaultValue) const {
  std::string text;
  return ReadText(text) ? StrToDouble(text.c_str()) : defaultValue;
}

bool CDW_XmlNode::GetBool() const {
  std::string text;
  return ReadText(text) && strcasecmp(text.c_str(), "true") == 0;
}

char* CDW_XmlNode::GetBase64Data(int& outLength, bool addTerminator) const {
  std::string text;
  if (!ReadText(text)) return nullptr;
  CDW_Base64 codec;
  if (!codec.Decode(text.data(), static_cast<int>(std::min<std::size_t>(text.size(), INT32_MAX))))
    return nullptr;
  const auto length = static_cast<std::size_t>(codec.GetLength());
  char* data = new (std::nothrow) char[length + (addTerminator ? 1 : 0)];
  if (!data) return nullptr;
  if (length > 0) std::memcpy(data, codec.GetData(), length);
  if (addTerminator) data[length] = '\0';
  outLength = static_cast<int>(length);
  return data;
}

bool CDW_XmlNode::GetAttributes(CDW_XmlAttributes& out) const {
  if (!element_) return false;
  out.SetElement(element_);
  return true;
}

bool CDW_XmlNode::GetChildren(CDW_XmlNodeList& out) const {
  if (!element_) return false;
  out.SetParent(element_, static_cast<int>(xmlChildElementCount(element_)));
  return true;
}
