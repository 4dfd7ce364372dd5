// Small XML helpers of the undo items: attribute values with range and finiteness checks, the
// item's start tag, child elements by name, and the page and object look-ups every item makes.
//
// Main thread only; nothing throws.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

class CDW_KoltObject;
class CDW_XmlAttributes;
class CDW_XmlNode;
class CDW_XmlWriter;
class TDW_KoltDocument;
class TDW_KoltPage;

namespace kolt_undo_items {

// Present, a whole number and inside the signed 32-bit range: out takes it. Absent: out unchanged,
// true. Present but not a number (or out of range): false.
bool ReadInt(const CDW_XmlAttributes& attributes, const char* name, std::int32_t& out);
// The same for a finite double.
bool ReadDouble(const CDW_XmlAttributes& attributes, const char* name, double& out);
// Present: out takes the text and the answer is true.
bool ReadText(const CDW_XmlAttributes& attributes, const char* name, std::string& out);
bool Has(const CDW_XmlAttributes& attributes, const char* name);

// " name=\"value\"".
void WriteInt(CDW_XmlWriter& writer, const char* name, std::int64_t value);
void WriteDouble(CDW_XmlWriter& writer, const char* name, double value);
// "<item t=\"type\"".
void BeginItem(CDW_XmlWriter& writer, std::int32_t type);

// Names compared exactly or ignoring ASCII case.
bool NameIs(const char* name, const char* wanted, bool anyCase);
// Calls visit for every child element in order until it answers false. False when the element's
// children cannot be listed or a visit answered false.
bool VisitChildren(const CDW_XmlNode& element,
                   const std::function<bool(const CDW_XmlNode& child, const char* name)>& visit);

// The document's page of that id, or null.
TDW_KoltPage* FindPage(TDW_KoltDocument* document, std::int32_t pageId);
// The page's root or the object of its tree with that id, or null.
CDW_KoltObject* FindObject(TDW_KoltDocument* document, std::int32_t pageId, std::int32_t objectId);
// The page of an object: its own, or for a glyph (kind 5) its text's; without one the fallback
// page's, or -1.
std::int32_t PageIdOf(const CDW_KoltObject* object, const TDW_KoltPage* fallback = nullptr);
// Runs ReapplyMatrix and RebuildEffects on the object's top-level ancestor (or the object).
void Refresh(CDW_KoltObject* object);

}  // namespace kolt_undo_items
