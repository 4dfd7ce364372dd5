/*
 * Keeps pen records: ids come from one counter shared by the process, values are copied and
 * compared field by field, and the colour and name can be read from XML attributes. The
 * nearest-pen search is only forwarded to a registered function, so registration has to come
 * before the first useful lookup.
 */
#include "document/TDW_Pen.h"

#include "base/xml/CDW_XmlAttributes.h"
#include "base/xml/CDW_XmlNode.h"

namespace {
std::int32_t gPenCounter = 0;
TDW_NearestPenFinder gPenFinder = nullptr;

// An unsigned decimal colour component: leading digits only, anything else 0; only the low eight
// bits of the number count, so any length of digits is read without overflow.
std::uint32_t PenComponentFromText(const std::string& text) {
  std::size_t at = 0;
  while (at < text.size() && (text[at] == ' ' || text[at] == '\t' || text[at] == '\n' || text[at] == '\r'))
    ++at;
  if (at < text.size() && text[at] == '+') ++at;
  std::uint32_t value = 0;
  // Masking at each digit gives the number modulo 256, since higher bits never flow back down:
  // "300" goes 3, 30, 300 & 0xFF = 44. Reading stops at the first non-digit, so "12.7" gives 12
  // and "-5" gives 0.
  for (; at < text.size() && text[at] >= '0' && text[at] <= '9'; ++at)
    value = (value * 10u + static_cast<std::uint32_t>(text[at] - '0')) & 0xFFu;
  return value;
}

std::uint32_t PenComponentAttribute(const CDW_XmlAttributes& attributes, const char* name) {
  CDW_XmlNode value;
  if (!attributes.Get(name, value)) return 0;
  return PenComponentFromText(value.GetTextString());
}
}  // namespace

std::int32_t TDW_Pen::NextId() { return ++gPenCounter; }

void TDW_Pen::Init() {
  toolNumber = 0;
  color = 0;
  name.Clear();
  setName.Clear();
  setId = 0;
  id = NextId();
}

void TDW_Pen::Release() {
  name.Clear();
  setName.Clear();
}

TDW_Pen& TDW_Pen::Assign(const TDW_Pen& other) {
  if (&other == this) return *this;
  color = other.color;
  name = other.name;
  id = other.id;
  setId = other.setId;
  setName = other.setName;
  return *this;
}

// Two pens from separate Init calls differ here through their ids even when they look the same;
// IsDifferent ignores ids. Neither looks at the tool number or set id.
bool TDW_Pen::Differs(const TDW_Pen& a, const TDW_Pen& b) {
  return a.color != b.color || !a.name.Equals(b.name, true) || a.id != b.id ||
         !a.setName.Equals(b.setName, true);
}

bool TDW_Pen::IsDifferent(const TDW_Pen& a, const TDW_Pen& b) {
  return a.color != b.color || !(a.name == b.name) || !(a.setName == b.setName);
}

bool TDW_Pen::SetColorAndName(std::uint32_t newColor, const CDW_String& newName) {
  color = newColor;
  name = newName;
  return true;
}

void TDW_Pen::SetName(const CDW_String& newName) { name = newName; }

bool TDW_Pen::ReadXml(const CDW_XmlNode& element) {
  CDW_XmlAttributes attributes;
  // Failing here leaves the pen's old colour and name in place.
  if (!element.GetAttributes(attributes)) return false;
  const std::uint32_t red = PenComponentAttribute(attributes, "r");
  const std::uint32_t green = PenComponentAttribute(attributes, "g");
  const std::uint32_t blue = PenComponentAttribute(attributes, "b");
  // Red sits in the lowest byte: r=255, g=128, b=0 gives 0xFF0080FF.
  color = red | (green << 8) | (blue << 16) | 0xFF000000u;
  CDW_XmlNode nameValue;
  if (attributes.Get("name", nameValue)) {
    nameValue.GetText(name, "");
  } else {
    name.Clear();
  }
  return true;
}

void RegisterNearestPenFinder(TDW_NearestPenFinder finder) { gPenFinder = finder; }

int FindNearestPenInLibrary(std::int32_t libraryId, std::uint32_t color, TDW_Pen& out) {
  if (gPenFinder == nullptr) return -1;
  return gPenFinder(libraryId, color, out);
}
