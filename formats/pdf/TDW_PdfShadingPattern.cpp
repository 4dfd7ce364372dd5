/*
 * Reads shadings used as fills and as soft masks. A pattern's shading is loaded directly from its
 * dictionary, whereas a mask's is found by running the group's content in a context of its own,
 * whose callbacks only follow the transformation and catch the first axial or radial shading
 * painted. That run shares the page's nesting budget.
 */
#include "formats/pdf/TDW_PdfShadingPattern.h"

#include <podofo/podofo.h>

#include <algorithm>

#include "formats/pdf/PdfObjectAccess.h"
#include "formats/pdf/TDW_PdfContentContext.h"

bool TDW_PdfShadingPattern::Load(PoDoFo::PdfObject* pattern, const PoDoFo::PdfMemDocument* document) {
  pattern = ResolvePdfObject(pattern, document);
  if (pattern == nullptr || !pattern->IsDictionary()) return false;
  double type = 0;
  if (!ReadPdfNumber(GetPdfEntry(pattern, "PatternType", document), type) || type != 2) return false;
  double m[6];
  // Without six numbers matrix_ keeps the value it had.
  if (ReadPdfNumberArray(GetPdfEntry(pattern, "Matrix", document), document, m, 6) == 6) {
    matrix_.SetAffine(m[0], m[1], m[2], m[3], m[4], m[5]);
  }
  // The shading is written into the pattern or given by reference.
  PoDoFo::PdfObject* shading = GetPdfEntry(pattern, "Shading", document);
  if (shading == nullptr) return false;
  // Loaded into a local first, so a failure leaves shading_ as it was.
  auto loaded = std::make_unique<CDW_PDFParser_Gradient>(context_);
  if (!loaded->Load(shading, document)) return false;
  shading_ = std::move(loaded);
  return true;
}

namespace {

// The mask group's run: only the transformation and the first shading it paints are kept.
struct PdfMaskCapture {
  // Starts with one entry and never drops below it, so back() is valid in each callback.
  std::vector<TDW_Matrix3x3> ctm{TDW_Matrix3x3()};
  std::unique_ptr<TDW_PdfSoftMask> mask;
};

PdfMaskCapture* PdfCaptureOf(void* user) { return static_cast<PdfMaskCapture*>(user); }

void PdfCaptureShading(CDW_PDFParser_Gradient* shading, void* user) {
  PdfMaskCapture* capture = PdfCaptureOf(user);
  const int type = shading->GetShadingType();
  // The first shading that fits wins; other types and shadings without stops are passed over, and
  // a later one can still be taken.
  if (capture->mask != nullptr || (type != 2 && type != 3) || shading->GetStops().empty()) return;
  auto mask = std::make_unique<TDW_PdfSoftMask>();
  mask->shadingType = type;
  const double* coords = type == 2 ? shading->GetAxialCoords() : shading->GetRadialCoords();
  // Axial shadings fill four coordinates and leave the last two at 0; radial ones fill all six.
  std::copy(coords, coords + (type == 2 ? 4 : 6), mask->coords);
  mask->stops = shading->GetStops();
  // Copied at the moment of painting, since the content may change or pop the matrix afterwards.
  mask->matrix = capture->ctm.back();
  capture->mask = std::move(mask);
}

}  // namespace

std::unique_ptr<TDW_PdfSoftMask> ReadPdfSoftMask(TDW_PdfContentContext& context, PoDoFo::PdfObject* mask) {
  const PoDoFo::PdfMemDocument* document = context.document;
  mask = ResolvePdfObject(mask, document);
  if (mask == nullptr || !mask->IsDictionary()) return nullptr;
  const PoDoFo::PdfObject* kind = GetPdfEntry(mask, "S", document);
  if (kind == nullptr || !kind->IsName() || kind->GetName() != PoDoFo::PdfName("Luminosity")) return nullptr;
  PoDoFo::PdfObject* group = GetPdfEntry(mask, "G", document);
  if (group == nullptr || !group->IsDictionary()) return nullptr;
  PdfMaskCapture capture;
  try {
    std::vector<unsigned char> content;
    if (!DecodePdfStream(group, content) || content.empty()) return nullptr;
    double m[6];
    if (ReadPdfNumberArray(GetPdfEntry(group, "Matrix", document), document, m, 6) == 6) {
      // The group's Matrix goes into the bottom entry before the run, so the content's own
      // transformations build on it.
      capture.ctm.back().SetAffine(m[0], m[1], m[2], m[3], m[4], m[5]);
    }
    TDW_PdfContentContext run;
    InitPdfContentContext(run);
    // The callbacks are plain functions without captures; this pointer is how they reach the
    // capture, which must outlive the run.
    run.userData = &capture;
    run.document = context.document;
    run.pageBox[0] = context.pageBox[0], run.pageBox[1] = context.pageBox[1];
    run.pageBox[2] = context.pageBox[2], run.pageBox[3] = context.pageBox[3];
    run.resources.SetDocument(document);
    run.resources.Push(GetPdfEntry(group, "Resources", document));
    // The mask's own forms count against what is left of the page's budget.
    const long long budget = std::min<long long>(context.nestedRunBudget, 64);
    run.nestedRunBudget = budget;
    run.activeContent = context.activeContent;
    run.ConcatMatrix = [](double a, double b, double c, double d, double e, double f, void* user) {
      TDW_Matrix3x3 step;
      step.SetAffine(a, b, c, d, e, f);
      TDW_Matrix3x3& ctm = PdfCaptureOf(user)->ctm.back();
      TDW_Matrix3x3::Multiply(step, ctm, ctm);
    };
    run.PushState = [](void* user) { PdfCaptureOf(user)->ctm.push_back(PdfCaptureOf(user)->ctm.back()); };
    run.PopState = [](void* user) {
      // An unmatched Q must not remove the bottom entry, which holds the group's Matrix.
      if (PdfCaptureOf(user)->ctm.size() > 1) PdfCaptureOf(user)->ctm.pop_back();
    };
    run.Shading = &PdfCaptureShading;
    RunNestedPdfContent(run, group, content, 0, 0);
    // Charges the page for what the mask used: with 100 left the mask gets 64, and if 59 remain
    // afterwards the page goes on with 95.
    context.nestedRunBudget -= budget - run.nestedRunBudget;
    FreePdfContentContext(run);
  } catch (const PoDoFo::PdfError&) {
    // A damaged mask costs the mask, not the page.
    return nullptr;
  }
  // Null when the run painted no shading that could be kept.
  return std::move(capture.mask);
}
