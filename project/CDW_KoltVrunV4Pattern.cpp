// The pattern_fill element of the current project format (shared with the older generations in
// VrunEffectElements.h).
#include "project/CDW_KoltVrunV4.h"
#include "project/VrunEffectElements.h"

void CDW_KoltVrunV4::WritePatternFill(CDW_KoltObject* object, CDW_XmlWriter& writer) {
  WriteVrunPatternFill(*this, object, writer, loadContext.embeddedDataTooLarge);
}

bool CDW_KoltVrunV4::ReadPatternFill(TDW_ObjectRecord* record, const CDW_XmlNode& element) {
  // Outside Read the elements come from this program's own undo snapshots.
  return ReadVrunPatternFill(*this, record, element, !fileRead_, true);
}

bool CDW_KoltVrunV4::ReadPatternFillLegacy(TDW_ObjectRecord* record, const CDW_XmlNode& element) {
  return ReadVrunPatternFillLegacy(*this, record, element);
}
