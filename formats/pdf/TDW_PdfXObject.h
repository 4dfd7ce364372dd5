// The Do dispatcher: image XObjects become pictures, Form XObjects run their content.
#pragma once

struct TDW_PdfContentContext;

namespace PoDoFo {
class PdfMemDocument;
class PdfObject;
}  // namespace PoDoFo

class TDW_PdfXObject {
 public:
  explicit TDW_PdfXObject(TDW_PdfContentContext* context) : context_(context) {}

  // False when the object is no dictionary or lacks Subtype; true once the subtype was read.
  bool Draw(PoDoFo::PdfObject* object, const PoDoFo::PdfMemDocument* document, bool runForms);
  bool IsXObjectType() const { return isXObjectType_; }

 private:
  TDW_PdfContentContext* context_;
  bool isXObjectType_ = false;
};
