/*
 * Turns a PDF function object into an evaluator and computes its values. CreatePdfFunction picks
 * the class from FunctionType and calls its Load, where the exponential and stitching types first
 * run the base Load for Domain and Range and then read their own entries. A stitching function
 * creates its sub-functions through CreatePdfFunction again, one level deeper, and its Evaluate
 * passes a remapped input down to one of them. Load has to succeed before Evaluate, which relies
 * on the tables and counts that Load fills.
 */
#include "formats/pdf/CDW_PDFParser_Function.h"

#include <podofo/podofo.h>

#include <algorithm>
#include <cmath>

#include "formats/pdf/PdfObjectAccess.h"

namespace {

// Reads pairs of an array entry into a [kMaxEntries][2] table; the number of pairs kept, or -1
// when the entry is present but no array of numbers.
int PdfFunctionReadPairs(PoDoFo::PdfObject* dict, const char* key, const PoDoFo::PdfMemDocument* document,
                         double (*pairs)[2]) {
  PoDoFo::PdfObject* entry = GetPdfEntry(dict, key, document);
  if (entry == nullptr) return 0;
  double values[2 * CDW_PDFParser_Function::kMaxEntries];
  const int count = ReadPdfNumberArray(entry, document, values, 2 * CDW_PDFParser_Function::kMaxEntries);
  if (count < 0) return -1;
  // The count is capped at the table size, and halving drops an unpaired last number: 5 numbers
  // give 2 pairs.
  const int kept = std::min(count, 2 * CDW_PDFParser_Function::kMaxEntries) / 2;
  for (int i = 0; i < kept; ++i) {
    pairs[i][0] = values[2 * i];
    pairs[i][1] = values[2 * i + 1];
  }
  return kept;
}

// The dictionary of a function given as a dictionary or a stream.
PoDoFo::PdfObject* PdfFunctionDictionary(PoDoFo::PdfObject* function,
                                         const PoDoFo::PdfMemDocument* document) {
  function = ResolvePdfObject(function, document);
  // In PoDoFo a stream is an object with a dictionary plus attached data, so this one test accepts
  // both forms.
  return function != nullptr && function->IsDictionary() ? function : nullptr;
}

}  // namespace

bool CDW_PDFParser_Function::Load(PoDoFo::PdfObject* function, const PoDoFo::PdfMemDocument* document, int) {
  PoDoFo::PdfObject* dict = PdfFunctionDictionary(function, document);
  if (dict == nullptr) return false;
  const int domains = PdfFunctionReadPairs(dict, "Domain", document, domain_);
  // An absent or malformed Domain does not fail the load here; the count stays 0, which
  // ClampToDomain takes as unbounded and the stitching type rejects.
  if (domains > 0) domainCount_ = domains;
  if (GetPdfEntry(dict, "Range", document) != nullptr) {
    const int ranges = PdfFunctionReadPairs(dict, "Range", document, range_);
    if (ranges >= 0) {
      hasRange_ = ranges > 0;
      rangeCount_ = ranges;
      // Each Range pair bounds one output, so the pairs give the output count; the exponential
      // type later replaces it with the length of its coefficient arrays.
      outputCount_ = ranges;
    }
  }
  return true;
}

double CDW_PDFParser_Function::ClampToDomain(double x) const {
  if (domainCount_ < 1) return std::isnan(x) ? 0.0 : x;
  const double lo = domain_[0][0], hi = domain_[0][1];
  // NaN needs its own test because it compares false with both ends and would otherwise be
  // returned unchanged. With Domain [0 1], -0.2 gives 0 and 1.3 gives 1.
  if (std::isnan(x) || x < lo) return lo;
  return x > hi ? hi : x;
}

// ---- sampled and PostScript calculator: read, not computed ----------------------------------

bool CDW_PDFParser_FunctionSampled::Evaluate(const double* input, int inputCount,
                                             std::vector<double>& output) const {
  output.clear();
  // The output is filled although the result is false, so callers must go by the return value, not
  // by whether output is empty.
  if (inputCount > 0) output.push_back(input[0]);
  return false;
}

bool CDW_PDFParser_FunctionPostscript::Evaluate(const double*, int, std::vector<double>& output) const {
  output.clear();
  return false;
}

// ---- exponential ----------------------------------------------------------------------------

bool CDW_PDFParser_FunctionExponential::Load(PoDoFo::PdfObject* function,
                                             const PoDoFo::PdfMemDocument* document, int depth) {
  if (!CDW_PDFParser_Function::Load(function, document, depth)) return false;
  PoDoFo::PdfObject* dict = PdfFunctionDictionary(function, document);
  double n = 0;
  if (!ReadPdfNumber(GetPdfEntry(dict, "N", document), n)) return false;
  exponent_ = n;
  // Absent C0 and C1 are [0] and [1]; a shorter one keeps those defaults for its missing values.
  double c0[kMaxEntries], c1[kMaxEntries];
  const bool hasC0 = GetPdfEntry(dict, "C0", document) != nullptr;
  const bool hasC1 = GetPdfEntry(dict, "C1", document) != nullptr;
  const int n0 = hasC0 ? ReadPdfNumberArray(GetPdfEntry(dict, "C0", document), document, c0, kMaxEntries) : 1;
  const int n1 = hasC1 ? ReadPdfNumberArray(GetPdfEntry(dict, "C1", document), document, c1, kMaxEntries) : 1;
  if (n0 < 0 || n1 < 0) return false;
  // C0 decides the number of outputs when present, and C1 only when C0 is absent: three values in
  // C0 and no C1 give three outputs, each running up to 1.
  outputCount_ = std::min(hasC0 ? n0 : (hasC1 ? n1 : 1), kMaxEntries);
  if (outputCount_ < 1) return false;
  // Every slot is written, since the member initializer of c1_ sets only its first element to 1.
  for (int i = 0; i < kMaxEntries; ++i) {
    c0_[i] = hasC0 && i < n0 ? c0[i] : 0.0;
    c1_[i] = hasC1 && i < n1 ? c1[i] : 1.0;
  }
  return true;
}

bool CDW_PDFParser_FunctionExponential::Evaluate(const double* input, int inputCount,
                                                 std::vector<double>& output) const {
  output.clear();
  if (inputCount < 1) return false;
  const double x = ClampToDomain(input[0]);
  double power = std::pow(x, exponent_);
  // Zero raised to a negative exponent is infinite, and a negative x with a fractional exponent is
  // NaN; a power of 0 makes the output fall back to C0.
  if (!std::isfinite(power)) power = 0.0;
  for (int i = 0; i < outputCount_; ++i) {
    // With C0 0.2, C1 1, N 2 and x 0.5 the power is 0.25 and y is 0.2 + 0.25 * 0.8 = 0.4.
    double y = c0_[i] + power * (c1_[i] - c0_[i]);
    if (!std::isfinite(y)) y = 0.0;
    // std::clamp is undefined when the upper limit is below the lower, so a reversed pair
    // collapses to its first value. Outputs beyond the Range pairs stay unclamped.
    if (hasRange_ && i < rangeCount_) y = std::clamp(y, range_[i][0], std::max(range_[i][0], range_[i][1]));
    output.push_back(y);
  }
  return true;
}

// ---- stitching ------------------------------------------------------------------------------

bool CDW_PDFParser_FunctionStitching::Load(PoDoFo::PdfObject* function,
                                           const PoDoFo::PdfMemDocument* document, int depth) {
  if (!CDW_PDFParser_Function::Load(function, document, depth)) return false;
  PoDoFo::PdfObject* dict = PdfFunctionDictionary(function, document);
  PoDoFo::PdfObject* list = GetPdfEntry(dict, "Functions", document);
  // Domain is required here because its two ends become the outer bounds.
  if (list == nullptr || !list->IsArray() || domainCount_ < 1) return false;
  const int k = static_cast<int>(std::min<std::size_t>(list->GetArray().GetSize(), kMaxEntries));
  if (k < 1) return false;
  functions_.resize(k);
  for (int i = 0; i < k; ++i) {
    // A sub-function that cannot be read stays empty; evaluating there gives no value.
    functions_[i].reset(CreatePdfFunction(&list->GetArray()[i], document, context_, depth + 1));
  }
  // k functions need k + 1 bounds: Domain [0 1] with Bounds [0.3] gives 0, 0.3, 1.
  bounds_.assign(k + 1, 0.0);
  bounds_.front() = domain_[0][0];
  bounds_.back() = domain_[0][1];
  if (PoDoFo::PdfObject* given = GetPdfEntry(dict, "Bounds", document)) {
    double values[kMaxEntries];
    if (ReadPdfNumberArray(given, document, values, kMaxEntries) != k - 1) return false;
    for (int i = 0; i < k - 1; ++i) bounds_[i + 1] = values[i];
  } else if (k > 1) {
    return false;
  }
  encode_.assign(2 * k, 0.0);
  if (PoDoFo::PdfObject* given = GetPdfEntry(dict, "Encode", document)) {
    double values[2 * kMaxEntries];
    if (ReadPdfNumberArray(given, document, values, 2 * kMaxEntries) != 2 * k) return false;
    encode_.assign(values, values + 2 * k);
  } else {
    // Without Encode each interval maps to 0..1.
    for (int i = 0; i < k; ++i) encode_[2 * i + 1] = 1.0;
  }
  scale_.assign(k, 0.0);
  for (int i = 0; i < k; ++i) {
    const double span = bounds_[i + 1] - bounds_[i];
    // An interval of zero width gets scale 0, which avoids the division and maps it to its encode
    // start.
    scale_[i] = span != 0.0 ? (encode_[2 * i + 1] - encode_[2 * i]) / span : 0.0;
  }
  return true;
}

bool CDW_PDFParser_FunctionStitching::Evaluate(const double* input, int inputCount,
                                               std::vector<double>& output) const {
  output.clear();
  const int k = static_cast<int>(functions_.size());
  if (inputCount < 1 || k < 1) return false;
  const double x = ClampToDomain(input[0]);
  // The last function is the default, so x at the domain end lands there; x equal to an inner
  // bound belongs to the interval on its right.
  int i = k - 1;
  for (int j = 0; j < k - 1; ++j) {
    if (x < bounds_[j + 1]) {
      i = j;
      break;
    }
  }
  if (functions_[i] == nullptr) return false;
  // With bounds 0, 0.3, 1 and a second encode pair of 1 0, x = 0.65 gives 1 + 0.35 * (-1 / 0.7) =
  // 0.5.
  const double local = encode_[2 * i] + (x - bounds_[i]) * scale_[i];
  return functions_[i]->Evaluate(&local, 1, output);
}

// ---- creation -------------------------------------------------------------------------------

CDW_PDFParser_Function* CreatePdfFunction(PoDoFo::PdfObject* function, const PoDoFo::PdfMemDocument* document,
                                          TDW_PdfContentContext* context, int depth) {
  if (depth > kPdfMaxFunctionDepth) return nullptr;
  PoDoFo::PdfObject* dict = PdfFunctionDictionary(function, document);
  PoDoFo::PdfObject* typeEntry = GetPdfEntry(dict, "FunctionType", document);
  if (typeEntry == nullptr || !typeEntry->IsNumber()) return nullptr;
  std::unique_ptr<CDW_PDFParser_Function> created;
  switch (typeEntry->GetNumber()) {
    case CDW_PDFParser_Function::kSampled:
      created = std::make_unique<CDW_PDFParser_FunctionSampled>(context);
      break;
    case CDW_PDFParser_Function::kExponential:
      created = std::make_unique<CDW_PDFParser_FunctionExponential>(context);
      break;
    case CDW_PDFParser_Function::kStitching:
      created = std::make_unique<CDW_PDFParser_FunctionStitching>(context);
      break;
    case CDW_PDFParser_Function::kPostscript:
      created = std::make_unique<CDW_PDFParser_FunctionPostscript>(context);
      break;
    default:
      return nullptr;
  }
  // Load is virtual, so the chosen type reads its own entries; on failure the unique_ptr frees the
  // half-loaded object, and release hands over ownership only after success.
  if (!created->Load(dict, document, depth)) return nullptr;
  return created.release();
}
