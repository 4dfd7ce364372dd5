// The lattice element of the current project format (shared with the older generations in
// VrunEffectElements.h).
#include "project/CDW_KoltVrunV4.h"
#include "project/VrunEffectElements.h"

void CDW_KoltVrunV4::WriteLattice(CDW_KoltObject* object, CDW_XmlWriter& writer) {
  WriteVrunLattice(object, writer);
}

bool CDW_KoltVrunV4::ReadLattice(TDW_ObjectRecord* record, const CDW_XmlNode& element) {
  return ReadVrunLattice(*this, record, element);
}
