// The lattice element of the current project format: an object's lattice settings.
#include <string>

#include "base/xml/CDW_XmlWriter.h"
#include "document/CDW_KoltObject.h"
#include "document/TDW_LatticeSettings.h"
#include "project/CDW_KoltVrunV4.h"
#include "project/VrunXml.h"

namespace {

// line keywords, by the lines bits (index 0: neither family).
const char* const kLatticeLineKeywords[4] = {"", "h", "v", "a"};

}  // namespace

void CDW_KoltVrunV4::WriteLattice(CDW_KoltObject* object, CDW_XmlWriter& writer) {
  const TDW_LatticeSettings* settings =
      object != nullptr ? AsLatticeSettings(object->GetLatticeSettings()) : nullptr;
  if (settings == nullptr) return;
  writer.WriteRaw("<lattice");
  vrunxml::Attr(writer, "line", kLatticeLineKeywords[settings->lines & TDW_LatticeSettings::kLinesBoth]);
  vrunxml::AttrDouble(writer, "w", settings->lineWidth);
  vrunxml::AttrDouble(writer, "g", settings->gap);
  vrunxml::AttrDouble(writer, "a", settings->angle);
  vrunxml::AttrDouble(writer, "r", settings->rotation);
  vrunxml::AttrBool(writer, "i", settings->inverse);
  writer.WriteRaw(" />\n");
}

bool CDW_KoltVrunV4::ReadLattice(TDW_ObjectRecord* record, const CDW_XmlNode& element) {
  auto* settings = dynamic_cast<TDW_LatticeSettings*>(record);
  if (settings == nullptr) return false;
  CDW_XmlAttributes attributes;
  if (!element.GetAttributes(attributes)) return true;
  std::string line;
  if (vrunxml::GetText(attributes, "line", line)) {
    // Keywords are case-sensitive; an unknown one keeps the default. The empty value is what the
    // writer gives a record with neither family, so it reads back as that record.
    const int lines = vrunxml::KeywordIndex(kLatticeLineKeywords, 4, line);
    if (lines >= 0) settings->lines = lines;
  }
  vrunxml::GetDouble(attributes, "w", settings->lineWidth);
  vrunxml::GetDouble(attributes, "g", settings->gap);
  vrunxml::GetDouble(attributes, "a", settings->angle);
  vrunxml::GetDouble(attributes, "r", settings->rotation);
  vrunxml::GetBool(attributes, "i", settings->inverse);
  return true;
}
