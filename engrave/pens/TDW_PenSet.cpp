/*
 * Reads and writes a set of pens as XML and owns the pens it holds. Loading adds to what the set
 * already has, and a pen is stamped with the set's id and name as it enters. Ids are not written
 * to the file, so they hold only within one run. Saving goes to the remembered file or to a given
 * one, which is remembered in turn once the write succeeds.
 */
#include "engrave/pens/TDW_PenSet.h"

#include <strings.h>

#include "base/xml/CDW_XmlAttributes.h"
#include "base/xml/CDW_XmlNode.h"
#include "base/xml/CDW_XmlReader.h"
#include "base/xml/CDW_XmlWriter.h"
#include "devices/drivers/PresetFiles.h"
#include "document/TDW_Pen.h"

namespace {
// Raised for each set constructed, even one dropped after a failed load, so the first id is 1 and
// ids may have gaps.
std::int32_t gPenSetCounter = 0;
}  // namespace

std::int32_t TDW_PenSet::NextId() { return ++gPenSetCounter; }

TDW_PenSet::TDW_PenSet() : id(NextId()) {}

TDW_PenSet::~TDW_PenSet() {
  for (TDW_Pen* pen : pens) delete pen;
}

bool TDW_PenSet::Load(const CDW_FilePath& path) {
  CDW_XmlReader reader;
  CDW_XmlNode root;
  if (!reader.LoadFile(path) || !reader.GetRoot(root)) return false;
  // Several pen_set elements merge into this one set, a later name replacing an earlier one; with
  // none the load still succeeds.
  kolt_presets::ForEachChildNamed(root, "pen_set", [this](const CDW_XmlNode& element) { ReadXml(element); });
  file = path;
  return true;
}

void TDW_PenSet::ReadXml(const CDW_XmlNode& element) {
  CDW_XmlAttributes attributes;
  // Read before the pens, since AddPen copies the set's name into each pen.
  if (element.GetAttributes(attributes)) {
    CDW_XmlNode nameValue;
    if (attributes.Get("name", nameValue)) nameValue.GetText(name, "");
    CDW_XmlNode lockValue;
    if (attributes.Get("lock", lockValue))
      locked = strcasecmp(lockValue.GetTextString().c_str(), "true") == 0;
  }
  kolt_presets::ForEachChildNamed(element, "pen", [this](const CDW_XmlNode& penElement) {
    TDW_Pen* pen = new TDW_Pen;
    pen->Init();
    pen->ReadXml(penElement);
    AddPen(pen);
  });
}

bool TDW_PenSet::Save(const CDW_FilePath* path) {
  const CDW_FilePath target = path != nullptr ? *path : file;
  if (target.GetPosixText().empty()) return false;
  const bool written = kolt_presets::WriteXmlFileReplacing(target, [this](CDW_XmlWriter& writer) {
    writer.WriteRaw("<pen_set");
    kolt_presets::WriteTextAttribute(writer, "name", name.c_str());
    kolt_presets::WriteBoolAttribute(writer, "lock", locked);
    writer.WriteRaw(" >\n");
    for (const TDW_Pen* pen : pens) {
      writer.WriteRaw("<pen");
      // Red is the lowest byte: 0x00FF8000 is written as r 0, g 128, b 255.
      kolt_presets::WriteIntAttribute(writer, "r", static_cast<std::int32_t>(pen->color & 0xFFu));
      kolt_presets::WriteIntAttribute(writer, "g", static_cast<std::int32_t>((pen->color >> 8) & 0xFFu));
      kolt_presets::WriteIntAttribute(writer, "b", static_cast<std::int32_t>((pen->color >> 16) & 0xFFu));
      kolt_presets::WriteTextAttribute(writer, "name", pen->name.c_str());
      writer.WriteRaw(" />\n");
    }
    writer.WriteRaw("</pen_set>\n");
  });
  if (written && path != nullptr) file = *path;
  return written;
}

bool TDW_PenSet::AddPen(TDW_Pen* pen) {
  if (pen == nullptr) return false;
  pen->setId = id;
  pen->setName = name;
  pens.push_back(pen);
  return true;
}

void TDW_PenSet::SetName(const CDW_String& newName) { name = newName; }

bool TDW_PenSet::RemovePen(std::int32_t penId) {
  for (auto at = pens.begin(); at != pens.end(); ++at) {
    if ((*at)->id != penId) continue;
    delete *at;
    pens.erase(at);
    // Leaves at once, as the erase has made the iterator invalid.
    return true;
  }
  return false;
}

TDW_Pen* TDW_PenSet::GetPen(std::int32_t index) const {
  if (index < 0 || index >= PenCount()) return nullptr;
  return pens[static_cast<std::size_t>(index)];
}

// Ignores case, unlike the library's check of set names: with a pen "Red" present, "red" is not
// free.
bool TDW_PenSet::IsPenNameFree(const CDW_String& penName) const {
  for (const TDW_Pen* pen : pens)
    if (pen->name.Equals(penName, false)) return false;
  return true;
}
