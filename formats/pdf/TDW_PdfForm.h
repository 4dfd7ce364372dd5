// A Form XObject drawn by Do: its content runs in place in a saved graphics state with the
// form's Matrix applied and its Resources (direct or by reference) above the page's.
#pragma once

#include <memory>
#include <vector>

#include "base/TDW_Matrix3x3.h"

struct TDW_PdfContentContext;

namespace PoDoFo {
class PdfMemDocument;
class PdfObject;
}  // namespace PoDoFo

class TDW_PdfForm {
 public:
  explicit TDW_PdfForm(TDW_PdfContentContext* context) : context_(context) {}

  // Runs the form's content. False when BBox is missing, the content is empty, or the nesting
  // bounds refuse it (a form drawing itself); the page goes on in every case.
  bool Run(PoDoFo::PdfObject* form, const PoDoFo::PdfMemDocument* document);

  int GetFormType() const { return formType_; }
  const double* GetBBox() const { return bbox_; }
  const TDW_Matrix3x3* GetMatrix() const { return matrix_.get(); }

 private:
  TDW_PdfContentContext* context_;
  int formType_ = 0;
  double bbox_[4] = {0, 0, 0, 0};
  std::unique_ptr<TDW_Matrix3x3> matrix_;
};
