/*
 * Answers questions about a node from one of three sources: a libxml2 element, an element index in
 * the flat reader's tables, or a held value. The text, number, flag and base64 getters go through
 * ReadText and convert what it points at. Names, attributes and child steps go to the tree or the
 * tables directly and have nothing to give for a held value. The element setters keep element_ and
 * flat_ from being set together, so the order in which a method tests them does not matter.
 */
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
#include "base/xml/CDW_XmlFlatReader.h"
#include "base/xml/CDW_XmlNodeList.h"

namespace {

// The element's direct text and CDATA, entity references replaced.
std::string ElementText(xmlNode* element) {
  // libxml2 allocates this string, so it is copied into result before xmlFree gives it back; null
  // becomes an empty string.
  xmlChar* text = xmlNodeListGetString(element->doc, element->children, 1);
  if (!text) return {};
  std::string result(reinterpret_cast<const char*>(text));
  xmlFree(text);
  return result;
}

// Skips the blanks strtoull would skip by itself, so that ParseUInt32 can look at the sign first;
// '\t' to '\r' also spans line feed, vertical tab and form feed.
const char* SkipSpace(const char* text) {
  while (*text == ' ' || (*text >= '\t' && *text <= '\r')) ++text;
  return text;
}

// strtol with base 0 as a 32-bit long would give it: saturating at the 32-bit limits.
std::int32_t ParseInt32(const char* text) {
  // long has 64 bits on some platforms, so the value is read wide and then clamped: "3000000000"
  // gives 2147483647. Results that strtoll itself saturates lie past the same limits and are
  // clamped too.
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
  // strtoull leaves errno alone on success, so an older ERANGE would pass for an overflow here.
  errno = 0;
  // The sign is taken off by hand because strtoull would negate in 64 bits: "-2" would arrive as
  // 2^64 - 2 and saturate, whereas magnitude 2 gives 0u - 2 = 4294967294 below.
  const unsigned long long magnitude =
      std::strtoull(negative || *start == '+' ? start + 1 : start, nullptr, 0);
  constexpr unsigned long long kMax = std::numeric_limits<std::uint32_t>::max();
  if (errno == ERANGE || magnitude > kMax) return static_cast<std::uint32_t>(kMax);
  const auto value = static_cast<std::uint32_t>(magnitude);
  return negative ? static_cast<std::uint32_t>(0u - value) : value;
}

}  // namespace

// For an element, text points into holder, so callers must keep holder alive and unchanged while
// they use text. An element answers true even when its text is empty, which is why the number
// getters then parse "" instead of taking their default.
bool CDW_XmlNode::ReadText(std::string& holder, const char*& text) const {
  if (element_) {
    holder = ElementText(element_);
    text = holder.c_str();
    return true;
  }
  if (flat_) {
    holder = flat_->ElementText(flatIndex_);
    text = holder.c_str();
    return true;
  }
  text = view_ != nullptr ? view_ : value_.GetText();
  return *text != '\0';
}

bool CDW_XmlNode::GetName(CDW_String& out) const {
  const char* name = GetNameText();
  return name != nullptr && out.Set(name);
}

const char* CDW_XmlNode::GetNameText() const {
  if (element_) return reinterpret_cast<const char*>(element_->name);
  if (flat_) return flat_->ElementName(flatIndex_);
  return nullptr;
}

bool CDW_XmlNode::GetText(CDW_String& out, const char* defaultText) const {
  std::string holder;
  const char* text = nullptr;
  const bool read = ReadText(holder, text);
  // Elements are settled first: read is true for them even without text, and out must then keep
  // its content.
  if (IsElement()) {
    if (*text != '\0') out.Set(text);
    return true;
  }
  if (read) {
    out.Set(text);
    return true;
  }
  out.Set(defaultText);
  return false;
}

std::string CDW_XmlNode::GetTextString() const {
  std::string holder;
  const char* text = nullptr;
  if (!ReadText(holder, text)) return std::string();
  if (IsElement()) return holder;
  return text;
}

std::int32_t CDW_XmlNode::GetInt(std::int32_t defaultValue) const {
  std::string holder;
  const char* text = nullptr;
  return ReadText(holder, text) ? ParseInt32(text) : defaultValue;
}

std::uint32_t CDW_XmlNode::GetUInt(std::uint32_t defaultValue) const {
  std::string holder;
  const char* text = nullptr;
  return ReadText(holder, text) ? ParseUInt32(text) : defaultValue;
}

double CDW_XmlNode::GetDouble(double defaultValue) const {
  std::string holder;
  const char* text = nullptr;
  return ReadText(holder, text) ? StrToDouble(text) : defaultValue;
}

bool CDW_XmlNode::GetBool() const {
  std::string holder;
  const char* text = nullptr;
  // An empty value holder stops at ReadText and gives false, as does other text such as "1".
  return ReadText(holder, text) && strcasecmp(text, "true") == 0;
}

char* CDW_XmlNode::GetBase64Data(int& outLength, bool addTerminator) const {
  std::string holder;
  const char* text = nullptr;
  if (!ReadText(holder, text)) return nullptr;
  const std::size_t size = IsElement() ? holder.size() : std::strlen(text);
  CDW_Base64 codec;
  // The size is capped before the cast to int, which could otherwise turn negative. A failed
  // decode also gives null and leaves outLength untouched.
  if (!codec.Decode(text, static_cast<int>(std::min<std::size_t>(size, INT32_MAX)))) return nullptr;
  const auto length = static_cast<std::size_t>(codec.GetLength());
  // "QUJD" decodes to three bytes: with addTerminator four are allocated and outLength is still 3.
  // An empty result is a non-null array that the caller must free as well.
  char* data = new (std::nothrow) char[length + (addTerminator ? 1 : 0)];
  if (!data) return nullptr;
  if (length > 0) std::memcpy(data, codec.GetData(), length);
  if (addTerminator) data[length] = '\0';
  outLength = static_cast<int>(length);
  return data;
}

bool CDW_XmlNode::GetAttributes(CDW_XmlAttributes& out) const {
  if (element_) {
    out.SetElement(element_);
    return true;
  }
  if (flat_) {
    out.SetFlatElement(flat_, flatIndex_);
    return true;
  }
  return false;
}

bool CDW_XmlNode::GetChildren(CDW_XmlNodeList& out) const {
  if (element_) {
    out.SetParent(element_, static_cast<int>(xmlChildElementCount(element_)));
    return true;
  }
  if (!flat_) return false;
  int count = 0;
  // The tables hold no child count, so the sibling links are followed until -1 ends them.
  for (std::int32_t child = flat_->FirstChild(flatIndex_); child >= 0; child = flat_->NextSibling(child))
    ++count;
  out.SetFlatParent(flat_, flatIndex_, count);
  return true;
}

namespace {

// Returns node itself when it is already an element, so callers pass a children or next pointer,
// not the element they stand on.
xmlNode* XmlNodeFirstElementFrom(xmlNode* node) {
  while (node != nullptr && node->type != XML_ELEMENT_NODE) node = node->next;
  return node;
}

}  // namespace

// The child is looked up before out is written, because writing to out overwrites this node's own
// position when both are the same object.
bool CDW_XmlNode::GetFirstChildElement(CDW_XmlNode& out) const {
  if (element_) {
    xmlNode* child = XmlNodeFirstElementFrom(element_->children);
    if (child == nullptr) return false;
    out.SetElement(child);
    return true;
  }
  if (!flat_) return false;
  const std::int32_t child = flat_->FirstChild(flatIndex_);
  if (child < 0) return false;
  out.SetFlatElement(flat_, child);
  return true;
}

bool CDW_XmlNode::GetNextSiblingElement(CDW_XmlNode& out) const {
  if (element_) {
    xmlNode* next = XmlNodeFirstElementFrom(element_->next);
    if (next == nullptr) return false;
    out.SetElement(next);
    return true;
  }
  if (!flat_) return false;
  const std::int32_t next = flat_->NextSibling(flatIndex_);
  if (next < 0) return false;
  out.SetFlatElement(flat_, next);
  return true;
}

int CDW_XmlNode::GetAttributeCount() const {
  if (flat_) return flat_->AttributeCount(flatIndex_);
  // Tree attributes form a linked list that is counted on each call, while the flat tables store
  // the number.
  int count = 0;
  if (element_) {
    for (const xmlAttr* attribute = element_->properties; attribute != nullptr; attribute = attribute->next)
      ++count;
  }
  return count;
}
