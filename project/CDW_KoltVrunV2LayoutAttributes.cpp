// The object attribute list of the version-2 layout: the current list with fewer attributes.
#include "project/CDW_KoltVrunV2Layout.h"
#include "project/VrunAttributes.h"

namespace {

// The one place that picks the attribute set; the writer and the reader both ask it, so they
// cannot drift apart within a generation.
TDW_VrunAttributeForm V2LayoutAttributeForm(bool version3) {
  return version3 ? TDW_VrunAttributeForm::Version3() : TDW_VrunAttributeForm::Version2();
}

}  // namespace

void CDW_KoltVrunV2Layout::WriteObjectAttributes(CDW_KoltObject* object, CDW_XmlWriter& writer) {
  WriteVrunObjectAttributes(*this, object, writer, V2LayoutAttributeForm(IsVersion3Layout()));
}

// The form depends on the generation at the time of the call, so layoutGeneration_ must be set
// before any object is read.
bool CDW_KoltVrunV2Layout::ReadObjectAttributes(CDW_KoltObject* object, const CDW_XmlNode& element,
                                                const CDW_XmlAttributes& attributes) {
  return ReadVrunObjectAttributes(*this, object, element, attributes, V2LayoutAttributeForm(IsVersion3Layout()));
}

void CDW_KoltVrunV2Layout::WriteLayerAttributes(CDW_KoltObject* object, CDW_XmlWriter& writer) {
  if (IsVersion3Layout()) WriteVrunLayerAttributes(object, writer);
}

bool CDW_KoltVrunV2Layout::ReadLayerAttributes(CDW_KoltObject* object, const CDW_XmlNode&,
                                               const CDW_XmlAttributes& attributes) {
  // Version 2 leaves the object untouched and answers false.
  if (!IsVersion3Layout()) return false;
  ReadVrunLayerAttributes(object, attributes);
  // True means that this layout has layer attributes, not that the element held one.
  return true;
}
