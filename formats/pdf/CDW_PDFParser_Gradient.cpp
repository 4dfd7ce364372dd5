/*
 * Turns a PDF shading dictionary into colour stops that can be joined by straight colour runs.
 * Load reads the colour space and the type, then LoadAxialOrRadial reads coordinates, Domain,
 * Extend and functions. CollectSamples picks the inputs worth a stop, and AddStop takes each
 * through EvaluateAt and the colour space into stops_. AddStop depends on the domain, functions_
 * and colorSpace_, so these are filled first. Load adds to functions_ and stops_, so each shading
 * takes an object of its own.
 */
#include "formats/pdf/CDW_PDFParser_Gradient.h"

#include <podofo/podofo.h>

#include <algorithm>
#include <cmath>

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
  // The reader returns the array's full length, not the number it stored, so an axial shading with
  // six coordinates gives 6 against 4 and is refused, while the capacity of 6 keeps longer arrays
  // inside coords.
  if (ReadPdfNumberArray(GetPdfEntry(shading, "Coords", document), document, coords, 6) != coordCount)
    return false;
  std::copy(coords, coords + coordCount, coordCount == 4 ? axialCoords_ : radialCoords_);
  double domain[2];
  if (ReadPdfNumberArray(GetPdfEntry(shading, "Domain", document), document, domain, 2) >= 2) {
    domainStart_ = domain[0];
    domainEnd_ = domain[1];
  }
  if (PoDoFo::PdfObject* extend = GetPdfEntry(shading, "Extend", document);
      extend != nullptr && extend->IsArray() && extend->GetArray().GetSize() == 2) {
    for (int i = 0; i < 2; ++i) {
      const PoDoFo::PdfObject* flag = ResolvePdfObject(&extend->GetArray()[i], document);
      extend_[i] = flag != nullptr && flag->IsBool() && flag->GetBool();
    }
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
  // Functions that could not be created leave a shading with coordinates but no stops, which still
  // counts as loaded; a missing Function entry has already failed above.
  if (functions_.empty()) return true;

  // Stops where the colour is known exactly and runs linearly between them (one function; with a
  // function per component, the domain ends).
  std::vector<double> samples;
  if (functions_.size() == 1) {
    CollectSamples(functions_[0].get(), std::min(domainStart_, domainEnd_), std::max(domainStart_, domainEnd_), 0.0,
                   1.0, 0, samples);
    // A stitching part can run backwards and neighbouring parts share a bound, so samples may come
    // unordered and doubled.
    std::sort(samples.begin(), samples.end());
    samples.erase(std::unique(samples.begin(), samples.end()), samples.end());
  }
  // Fewer than two samples remain with a function per component, which is not sampled, or with a
  // domain of zero length, whose equal ends merge into one.
  if (samples.size() < 2) samples = {domainStart_, domainEnd_};
  for (double t : samples) AddStop(t);
  return true;
}

// Walks down nested stitching functions while offset and scale carry the way back to the shading's
// input. With bounds 0, 0.5, 1 and each part encoded 0 to 1, the second part has k = 2, so its
// child gets offset 0.5 and scale 0.5, and the child's ends 0 and 1 come out as t = 0.5 and 1.
void CDW_PDFParser_Gradient::CollectSamples(const CDW_PDFParser_Function* f, double from, double to, double offset,
                                            double scale, int depth, std::vector<double>& out) {
  // Enough for any gradient drawn; a hostile nesting stops here.
  constexpr std::size_t kMaxSamples = 1024;
  auto add = [&](double x) {
    const double t = offset + scale * x;
    if (!std::isfinite(t) || out.size() >= kMaxSamples) return;
    out.push_back(t);
  };
  // The negated comparison also turns away NaN, which a test for from > to would let through.
  if (f == nullptr || !(from <= to) || !std::isfinite(from) || !std::isfinite(to)) return;
  if (f->GetType() == CDW_PDFParser_Function::kStitching && depth < kPdfMaxFunctionDepth) {
    const auto& s = static_cast<const CDW_PDFParser_FunctionStitching&>(*f);
    const std::vector<double>& bounds = s.GetBounds();
    const std::vector<double>& encode = s.GetEncode();
    for (int i = 0; i < s.GetFunctionCount(); ++i) {
      const double lo = std::max(from, bounds[i]), hi = std::min(to, bounds[i + 1]);
      if (!(lo <= hi)) continue;
      const double span = bounds[i + 1] - bounds[i];
      if (span == 0.0) continue;
      // x in this part maps to the part's input e0 + (x - b) * k; back again: x = b + (u - e0) / k.
      const double k = (encode[2 * i + 1] - encode[2 * i]) / span;
      const double u0 = encode[2 * i] + (lo - bounds[i]) * k, u1 = encode[2 * i] + (hi - bounds[i]) * k;
      // Equal encode ends feed the part one constant input, so its two ends suffice, and k = 0
      // could not serve as the divisor below.
      if (k == 0.0 || s.GetFunction(i) == nullptr) {
        add(lo);
        add(hi);
        continue;
      }
      CollectSamples(s.GetFunction(i), std::min(u0, u1), std::max(u0, u1),
                     offset + scale * (bounds[i] - encode[2 * i] / k), scale / k, depth + 1, out);
    }
    return;
  }
  if (f->GetType() == CDW_PDFParser_Function::kExponential &&
      static_cast<const CDW_PDFParser_FunctionExponential&>(*f).GetExponent() != 1.0) {
    constexpr int kSteps = 16;
    for (int i = 0; i <= kSteps; ++i) add(from + (to - from) * i / kSteps);
    return;
  }
  // Other function types, and stitching at the depth limit, give just their two ends.
  add(from);
  add(to);
}

// One function with three outputs and three functions with one output each both give three
// components; a single failure voids the whole set.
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
  // With a domain of 2 to 6, t = 3 lands at 0.25; a domain of no length puts its stops at 0
  // instead of dividing by zero.
  stop.position = span != 0.0 ? std::clamp((t - domainStart_) / span, 0.0, 1.0) : 0.0;
  stop.color = colorSpace_.ComponentsToColor32(components.data(), static_cast<int>(components.size()));
  stops_.push_back(stop);
}
