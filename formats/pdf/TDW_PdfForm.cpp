/*
 * Resolves a form object, reads its type, box and matrix into members, then runs its stream
 * between paired pushes and pops of resources, colour state and the receiver's graphics state. The
 * checks come before the first push, so an early false has nothing to undo.
 */
#include "formats/pdf/TDW_PdfForm.h"

#include <podofo/podofo.h>

#include "formats/pdf/PdfObjectAccess.h"
#include "formats/pdf/TDW_PdfContentContext.h"

bool TDW_PdfForm::Run(PoDoFo::PdfObject* form, const PoDoFo::PdfMemDocument* document) {
  form = ResolvePdfObject(form, document);
  if (form == nullptr || !form->IsDictionary()) return false;
  if (PoDoFo::PdfObject* type = GetPdfEntry(form, "FormType", document);
      type != nullptr && type->IsNumber()) {
    formType_ = static_cast<int>(type->GetNumber());
  }
  double box[4];
  const int boxCount = ReadPdfNumberArray(GetPdfEntry(form, "BBox", document), document, box, 4);
  // Only a negative count ends the run; a short array goes on with bbox_ unchanged.
  if (boxCount < 0) return false;
  if (boxCount == 4) std::copy(box, box + 4, bbox_);
  double m[6];
  if (ReadPdfNumberArray(GetPdfEntry(form, "Matrix", document), document, m, 6) == 6) {
    matrix_ = std::make_unique<TDW_Matrix3x3>();
    matrix_->SetAffine(m[0], m[1], m[2], m[3], m[4], m[5]);
  }
  // The content is read as it runs; a form without any draws nothing.
  if (!PdfHasStream(form) || PdfStreamIsEmpty(form, document)) return false;

  TDW_PdfContentContext& c = *context_;
  const bool pushed = c.resources.Push(GetPdfEntry(form, "Resources", document));
  c.colorStates.Push();
  if (c.PushState != nullptr) c.PushState(c.userData);
  if (matrix_ != nullptr && c.ConcatMatrix != nullptr)
    c.ConcatMatrix(m[0], m[1], m[2], m[3], m[4], m[5], c.userData);
  // Follows the matrix, so the form's own space is the one in force here.
  if (c.BeginPatternSpace != nullptr) c.BeginPatternSpace(c.userData);
  // The saved state and resources are restored also when the content raises an error.
  struct Restore {
    TDW_PdfContentContext& c;
    bool pushed;
    ~Restore() {
      c.colorStates.Pop();
      if (c.PopState != nullptr) c.PopState(c.userData);
      // Push refuses a dictionary already stacked; popping then could drop an enclosing form's
      // entry.
      if (pushed) c.resources.Pop();
    }
  } restore{c, pushed};
  // The stream finishes before restore's destructor runs.
  return RunNestedPdfStream(c, form, form, 0, 0);
}
