// The image element of the current project format: the shared image element with this format's
// attribute list, transform and path list.
#include "project/CDW_KoltVrunV4.h"
#include "project/VrunImageElement.h"

void CDW_KoltVrunV4::WriteImage(CDW_KoltObject* object, CDW_XmlWriter& writer) {
  WriteVrunImage(*this, object, writer);
}

CDW_KoltObject* CDW_KoltVrunV4::ReadImageElement(const CDW_XmlNode& element) {
  return ReadVrunImageElement(*this, element);
}

bool CDW_KoltVrunV4::ReadImage(CDW_KoltObject* object, const CDW_XmlNode& element) {
  return ReadVrunImage(*this, object, element);
}

bool CDW_KoltVrunV4::ReadImageLegacy(CDW_KoltObject* object, const CDW_XmlNode& element) {
  return ReadVrunImageLegacy(*this, object, element);
}
