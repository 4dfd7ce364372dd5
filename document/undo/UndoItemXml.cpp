/*
 * Small helpers for storing undo items as XML: they read and write attributes, walk child
 * elements, and find the pages and objects that stored ids refer to. The number readers treat a
 * missing attribute as success and leave the caller's default in place, so false means a damaged
 * value. Lookups return null when the page or object is no longer there.
 */
#include "document/undo/UndoItemXml.h"

#include <strings.h>

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>

#include "base/xml/CDW_XmlAttributes.h"
#include "base/xml/CDW_XmlNode.h"
#include "base/xml/CDW_XmlWriter.h"
#include "document/CDW_KoltObject.h"
#include "document/TDW_KoltDocument.h"
#include "document/TDW_KoltPage.h"
#include "document/undo/UndoXml.h"

namespace kolt_undo_items {

bool Has(const CDW_XmlAttributes& attributes, const char* name) {
  CDW_XmlNode value;
  return attributes.Get(name, value);
}

bool ReadText(const CDW_XmlAttributes& attributes, const char* name, std::string& out) {
  CDW_XmlNode value;
  if (!attributes.Get(name, value)) return false;
  out = value.GetTextString();
  return true;
}

bool ReadInt(const CDW_XmlAttributes& attributes, const char* name, std::int32_t& out) {
  std::string text;
  // Set out to the default before calling: absent means true with out unchanged.
  if (!ReadText(attributes, name, text)) return true;
  const char* start = text.c_str();
  char* end = nullptr;
  errno = 0;
  const long long value = std::strtoll(start, &end, 10);
  while (end != nullptr && (*end == ' ' || *end == '\t' || *end == '\n' || *end == '\r')) ++end;
  // The whole text must be a number: 12 followed by spaces passes, while 12x and an empty value
  // fail.
  if (end == start || end == nullptr || *end != '\0' || errno == ERANGE) return false;
  // 3000000000 parses as a long long but does not fit in 32 bits, so it is refused instead of
  // wrapped.
  if (value < std::numeric_limits<std::int32_t>::min() || value > std::numeric_limits<std::int32_t>::max())
    return false;
  out = static_cast<std::int32_t>(value);
  return true;
}

bool ReadDouble(const CDW_XmlAttributes& attributes, const char* name, double& out) {
  std::string text;
  if (!ReadText(attributes, name, text)) return true;
  const char* start = text.c_str();
  char* end = nullptr;
  const double value = std::strtod(start, &end);
  while (end != nullptr && (*end == ' ' || *end == '\t' || *end == '\n' || *end == '\r')) ++end;
  // Text such as nan, inf or 1e999 parses but is not finite, and is refused.
  if (end == start || end == nullptr || *end != '\0' || !std::isfinite(value)) return false;
  out = value;
  return true;
}

// The leading space lets calls follow one another inside an open tag. The name is written
// unescaped, so it must be a plain attribute name.
void WriteInt(CDW_XmlWriter& writer, const char* name, std::int64_t value) {
  writer.WriteRaw(" ");
  writer.WriteRaw(name);
  writer.WriteRaw("=\"");
  writer << static_cast<long long>(value);
  writer.WriteRaw("\"");
}

void WriteDouble(CDW_XmlWriter& writer, const char* name, double value) {
  writer.WriteRaw(" ");
  writer.WriteRaw(name);
  writer.WriteRaw("=\"");
  writer << value;
  writer.WriteRaw("\"");
}

// Leaves the tag open so that further attributes can be added; the caller has to close it.
void BeginItem(CDW_XmlWriter& writer, std::int32_t type) {
  writer.WriteRaw("<item");
  WriteInt(writer, "t", type);
}

bool NameIs(const char* name, const char* wanted, bool anyCase) {
  if (name == nullptr || wanted == nullptr) return false;
  return anyCase ? strcasecmp(name, wanted) == 0 : std::strcmp(name, wanted) == 0;
}

bool VisitChildren(const CDW_XmlNode& element,
                   const std::function<bool(const CDW_XmlNode& child, const char* name)>& visit) {
  CDW_String name;
  // A value holder has no children to list.
  if (!element.GetName(name)) return false;
  bool complete = true;
  kolt_undo_xml::ForEachChildElement(element, [&](const CDW_XmlNode& child, const char* childName) {
    // The last answer is kept, so the result is false exactly when visit stopped the walk. An
    // element without children gives true.
    complete = visit(child, childName);
    return complete;
  });
  return complete;
}

TDW_KoltPage* FindPage(TDW_KoltDocument* document, std::int32_t pageId) {
  return document != nullptr ? document->FindPageById(pageId) : nullptr;
}

CDW_KoltObject* FindObject(TDW_KoltDocument* document, std::int32_t pageId, std::int32_t objectId) {
  TDW_KoltPage* page = FindPage(document, pageId);
  return page != nullptr ? page->FindObjectById(objectId) : nullptr;
}

std::int32_t PageIdOf(const CDW_KoltObject* object, const TDW_KoltPage* fallback) {
  std::int32_t id = -1;
  if (object != nullptr) {
    const CDW_KoltObject* owner = object;
    // A glyph is looked up through its parent object, whose page is the one recorded.
    if (object->GetKind() == kKindGlyph && object->GetParent() != nullptr) owner = object->GetParent();
    if (const TDW_KoltPage* page = owner->GetPage()) id = page->GetId();
  }
  // The fallback page is used only when the object gave no id; with neither, the result is -1.
  return id < 0 && fallback != nullptr ? fallback->GetId() : id;
}

void Refresh(CDW_KoltObject* object) {
  if (object == nullptr) return;
  // Work starts at the outermost ancestor, so a change inside a group refreshes the whole group.
  // The matrix is applied before the effects are rebuilt.
  CDW_KoltObject* top = object->GetTopLevelAncestor();
  if (top == nullptr) top = object;
  top->ReapplyMatrix(0);
  top->RebuildEffects();
}

}  // namespace kolt_undo_items
