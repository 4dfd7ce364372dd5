/*
 * Resolves an XObject, reads its Subtype and hands the object to the image loader or the form
 * runner, sharing one content context with both.
 */
#include "formats/pdf/TDW_PdfXObject.h"

#include <podofo/podofo.h>

#include "formats/pdf/PdfObjectAccess.h"
#include "formats/pdf/TDW_PdfForm.h"
#include "formats/pdf/TDW_PdfImage.h"

bool TDW_PdfXObject::Draw(PoDoFo::PdfObject* object, const PoDoFo::PdfMemDocument* document, bool runForms) {
  object = ResolvePdfObject(object, document);
  if (object == nullptr || !object->IsDictionary()) return false;
  // Type is optional in XObject streams; Subtype decides.
  const PoDoFo::PdfObject* type = GetPdfEntry(object, "Type", document);
  const PoDoFo::PdfObject* subtype = GetPdfEntry(object, "Subtype", document);
  if (subtype == nullptr || !subtype->IsName()) return false;
  // Kept for IsXObjectType only; a missing or different Type does not stop the drawing.
  isXObjectType_ = type != nullptr && type->IsName() && type->GetName() == PoDoFo::PdfName("XObject");
  const std::string& kind = subtype->GetName().GetName();
  // An unknown subtype, or a form while runForms is false, draws nothing and still counts as
  // handled.
  if (kind == "Image") {
    TDW_PdfImage image(context_);
    image.Load(object, document);
  } else if (kind == "Form" && runForms) {
    TDW_PdfForm form(context_);
    form.Run(object, document);
  }
  return true;
}
