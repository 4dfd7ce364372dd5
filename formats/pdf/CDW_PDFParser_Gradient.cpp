#include "formats/pdf/CDW_PDFParser_Gradient.h"

#include <podofo/podofo.h>

#include <algorithm>

#include "formats/pdf/PdfObjectAccess.h"

CDW_PDFParser_Gradient::CDW_PDFParser_Gradient(TDW_PdfContentContext* context)
    : colorSpace_(context, TDW_PdfColorSpace::kModeFill), context_(context) {}

CDW_PDFParser_Gradient::~CDW_PDFParser_Gradient() = default;

bool CDW_PDFParser_Gradient::Load(PoDoFo::PdfObject* shading, const PoDoFo::PdfMemDocument* document) {
  shading = ResolvePdfObject(shading, document);
  if (shading == nullptr || !shading->IsDictionary()) return false;
  if (!colorSpace_.LoadFromObject(GetPdfEntry(shading, "ColorSpace", document), document)) return false;
  PoDoFo::PdfObject* type = GetPdfEntry(shading, "ShadingType", document);
  if (type == nullptr || !type->IsNumber()) return false;
  shadingType_ = static_cast<int>(type->GetNumber());
  if (shadingType_ == 2) return LoadAxialOrRadial(shading, document, 4);
  if (shadingType_ == 3) return LoadAxialOrRadial(shading, document, 6);
  return true;
}

bool CDW_PDFParser_Gradient::LoadAxialOrRadial(PoDoFo::PdfObject* shading,
                                               const PoDoFo::PdfMemDocument* document, int coordCount) {
  double coords[6];
  if (ReadPdfNumberArray(GetPdfEntry(shading, "Coords", document), document, coords, 6) != coordCount)
    return false;
  std::copy(coords, coords + coordCount, coordCount == 4 ? axialCoords_ : radialCoords_);
  double domain[2];
  if (ReadPdfNumberArray(GetPdfEntry(shading, "Domain", document), document, domain, 2) >= 2) {
    domainStart_ = domain[0];
    domainEnd_ = domain[1];
  }
  PoDoFo::PdfObject* function = GetPdfEntry(shading, "Function", document);
  if (function == nullptr) return false;
  // One function, or one per colour component; each by reference or given directly.
  if (function->IsArray()) {
    const std::size_t count =
        std::min<std::size_t>(function->GetArray().GetSize(), CDW_PDFParser_Function::kMaxEntries);
    for (std::size_t i = 0; i < count; ++i) {
      std::unique_ptr<CDW_PDFParser_Function> f(
          CreatePdfFunction(&function->GetArray()[i], document, context_));
      // A component without its function leaves the colours unknown.
      if (f == nullptr) {
        functions_.clear();
        break;
      }
      functions_.push_back(std::move(f));
    }
  } else if (CDW_PDFParser_Function* f = CreatePdfFunction(function, document, context_)) {
    functions_.emplace_back(f);
  }
  if (functions_.empty()) return true;

  // Stops where the colour is known exactly: every bound of a stitching function, else the
  // domain ends.
  std::vector<double> samples{domainStart_, domainEnd_};
  if (functions_.size() == 1 && functions_[0]->GetType() == CDW_PDFParser_Function::kStitching) {
    samples = static_cast<const CDW_PDFParser_FunctionStitching&>(*functions_[0]).GetBounds();
  }
  for (double t : samples) AddStop(t);
  return true;
}

bool CDW_PDFParser_Gradient::EvaluateAt(double t, std::vector<double>& output) const {
  output.clear();
  std::vector<double> part;
  for (const auto& f : functions_) {
    if (!f->Evaluate(&t, 1, part) || part.empty()) return false;
    output.insert(output.end(), part.begin(), part.end());
  }
  return !output.empty();
}

void CDW_PDFParser_Gradient::AddStop(double t) {
  std::vector<double> components;
  if (!EvaluateAt(t, components)) return;
  double rgb[3];
  if (!colorSpace_.ComponentsToRgb(components.data(), static_cast<int>(components.size()), rgb)) return;
  TDW_PdfGradientStop stop;
  // Positions run 0..1 over the shading's domain.
  const double span = domainEnd_ - domainStart_;
  stop.position = span != 0.0 ? std::clamp((t - domainStart_) / span, 0.0, 1.0) : 0.0;
  stop.color = colorSpace_.ComponentsToColor32(components.data(), static_cast<int>(components.size()));
  stops_.push_back(stop);
}
