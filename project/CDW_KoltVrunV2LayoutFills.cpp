// Effect and fill elements of the version-2 layout: the version-4 elements with this layout's
// differences (VrunEffectElements.h).
#include "project/CDW_KoltVrunV2Layout.h"
#include "project/VrunEffectElements.h"

void CDW_KoltVrunV2Layout::WriteRhinestone(CDW_KoltObject* object, CDW_XmlWriter& writer) {
  WriteVrunRhinestone(object, writer);
}

bool CDW_KoltVrunV2Layout::ReadRhinestone(TDW_ObjectRecord* settings, const CDW_XmlNode& element) {
  return ReadVrunRhinestone(*this, settings, element);
}

void CDW_KoltVrunV2Layout::WriteLattice(CDW_KoltObject* object, CDW_XmlWriter& writer) {
  WriteVrunLattice(object, writer);
}

bool CDW_KoltVrunV2Layout::ReadLattice(TDW_ObjectRecord* settings, const CDW_XmlNode& element) {
  return ReadVrunLattice(*this, settings, element);
}

void CDW_KoltVrunV2Layout::WritePatternFill(CDW_KoltObject* object, CDW_XmlWriter& writer) {
  WriteVrunPatternFill(*this, object, writer, patternDataTooLarge_);
}

bool CDW_KoltVrunV2Layout::ReadPatternFill(TDW_ObjectRecord* record, const CDW_XmlNode& element) {
  // Never a snapshot: only the current format writes undo snapshots, so working-file paths
  // named here count for nothing and the picture comes from the embedded data.
  return ReadVrunPatternFill(*this, record, element, false, false);
}

bool CDW_KoltVrunV2Layout::ReadPatternFillLegacy(TDW_ObjectRecord* record, const CDW_XmlNode& element) {
  return ReadVrunPatternFillLegacy(*this, record, element);
}

void CDW_KoltVrunV2Layout::WriteGradientFill(CDW_KoltObject* object, CDW_XmlWriter& writer) {
  if (IsVersion3Layout()) WriteVrunGradientFill(object, writer);
}

bool CDW_KoltVrunV2Layout::ReadGradientFill(CDW_KoltGradient* gradient, const CDW_XmlNode& element) {
  return IsVersion3Layout() && ReadVrunGradientFill(*this, gradient, element);
}
