// The image element of the version-2 layout: the current element, written and read through this
// layout's attribute list, transform and outlines.
#include "project/CDW_KoltVrunV2Layout.h"
#include "project/VrunImageElement.h"

void CDW_KoltVrunV2Layout::WriteImage(CDW_KoltObject* object, CDW_XmlWriter& writer) {
  WriteVrunImage(*this, object, writer);
}

bool CDW_KoltVrunV2Layout::ReadImage(CDW_KoltObject* object, const CDW_XmlNode& element) {
  return ReadVrunImage(*this, object, element);
}

bool CDW_KoltVrunV2Layout::ReadImageLegacy(CDW_KoltObject* object, const CDW_XmlNode& element) {
  return ReadVrunImageLegacy(*this, object, element);
}
