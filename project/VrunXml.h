// Small helpers of the project readers and writers over the XML tree and writer.
#pragma once

#include <cstdint>
#include <string>

#include "base/CDW_String.h"
#include "base/xml/CDW_XmlAttributes.h"
#include "base/xml/CDW_XmlNode.h"

class CDW_XmlWriter;

namespace vrunxml {

// Calls fn(name, childNode) for every child element in document order, in one pass (the node
// list's indexed access walks from the first child on every call). fn returns false to stop.
template <typename Fn>
void ForEachChild(const CDW_XmlNode& element, Fn&& fn);

// The element's name ("" for a value holder).
std::string NameOf(const CDW_XmlNode& element);

// Attribute lookups: true and the value when present.
bool GetText(const CDW_XmlAttributes& attributes, const char* name, std::string& out);
bool GetInt(const CDW_XmlAttributes& attributes, const char* name, std::int32_t& out);
bool GetUInt(const CDW_XmlAttributes& attributes, const char* name, std::uint32_t& out);
bool GetDouble(const CDW_XmlAttributes& attributes, const char* name, double& out);
bool GetBool(const CDW_XmlAttributes& attributes, const char* name, bool& out);
// Number of attributes the element carries.
int CountAttributes(const CDW_XmlNode& element);

// Markup helpers: ` name="` then the value, then `"`.
void Attr(CDW_XmlWriter& writer, const char* name, const CDW_String& text);
void Attr(CDW_XmlWriter& writer, const char* name, const char* keyword);
void AttrInt(CDW_XmlWriter& writer, const char* name, std::int32_t value);
void AttrUInt(CDW_XmlWriter& writer, const char* name, std::uint32_t value);
void AttrDouble(CDW_XmlWriter& writer, const char* name, double value);
void AttrBool(CDW_XmlWriter& writer, const char* name, bool value);

// Index of text in a keyword table, or -1.
int KeywordIndex(const char* const* table, int count, const std::string& text);

}  // namespace vrunxml

#include "project/VrunXmlChildren.inl"
