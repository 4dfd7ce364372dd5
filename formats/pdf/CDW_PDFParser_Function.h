// PDF functions (FunctionType 0, 2, 3, 4) as shadings and tint transforms use them. Exponential
// and stitching functions are evaluated; sampled and PostScript calculator functions are read but
// not computed (their Evaluate answers false). Arrays are read up to 32 entries or pairs.
#pragma once

#include <memory>
#include <vector>

struct TDW_PdfContentContext;

namespace PoDoFo {
class PdfMemDocument;
class PdfObject;
}  // namespace PoDoFo

class CDW_PDFParser_Function {
 public:
  static constexpr int kMaxEntries = 32;
  enum : int { kSampled = 0, kExponential = 2, kStitching = 3, kPostscript = 4 };

  explicit CDW_PDFParser_Function(TDW_PdfContentContext* context) : context_(context) {}
  virtual ~CDW_PDFParser_Function() = default;
  CDW_PDFParser_Function(const CDW_PDFParser_Function&) = delete;
  CDW_PDFParser_Function& operator=(const CDW_PDFParser_Function&) = delete;

  virtual int GetType() const = 0;
  // Fills output (cleared first) with the function's values at input; false when the function
  // cannot be computed here (output then holds what the type leaves in it).
  virtual bool Evaluate(const double* input, int inputCount, std::vector<double>& output) const = 0;
  // Reads the function dictionary (or stream); false when a required entry is missing or wrong.
  // depth counts the functions this one sits inside.
  virtual bool Load(PoDoFo::PdfObject* function, const PoDoFo::PdfMemDocument* document, int depth);

  int GetDomainCount() const { return domainCount_; }
  int GetOutputCount() const { return outputCount_; }
  double GetDomainMin(int i) const { return domain_[i][0]; }
  double GetDomainMax(int i) const { return domain_[i][1]; }
  bool HasRange() const { return hasRange_; }

 protected:
  // x clamped to the first domain pair (unchanged without Domain); NaN gives the minimum.
  double ClampToDomain(double x) const;

  TDW_PdfContentContext* context_;
  int domainCount_ = 0;
  int outputCount_ = 0;
  double domain_[kMaxEntries][2] = {};
  double range_[kMaxEntries][2] = {};
  bool hasRange_ = false;
  int rangeCount_ = 0;
};

class CDW_PDFParser_FunctionSampled : public CDW_PDFParser_Function {
 public:
  using CDW_PDFParser_Function::CDW_PDFParser_Function;
  int GetType() const override { return kSampled; }
  // Passes the input through as its only output.
  bool Evaluate(const double* input, int inputCount, std::vector<double>& output) const override;
};

class CDW_PDFParser_FunctionExponential : public CDW_PDFParser_Function {
 public:
  using CDW_PDFParser_Function::CDW_PDFParser_Function;
  int GetType() const override { return kExponential; }
  bool Evaluate(const double* input, int inputCount, std::vector<double>& output) const override;
  bool Load(PoDoFo::PdfObject* function, const PoDoFo::PdfMemDocument* document, int depth) override;

  double GetExponent() const { return exponent_; }

 private:
  double c0_[kMaxEntries] = {0};
  double c1_[kMaxEntries] = {1};
  double exponent_ = 1.0;
};

class CDW_PDFParser_FunctionStitching : public CDW_PDFParser_Function {
 public:
  using CDW_PDFParser_Function::CDW_PDFParser_Function;
  int GetType() const override { return kStitching; }
  bool Evaluate(const double* input, int inputCount, std::vector<double>& output) const override;
  bool Load(PoDoFo::PdfObject* function, const PoDoFo::PdfMemDocument* document, int depth) override;

  int GetFunctionCount() const { return static_cast<int>(functions_.size()); }
  // Null where the sub-function could not be read.
  const CDW_PDFParser_Function* GetFunction(int i) const { return functions_[i].get(); }
  // Domain start, the Bounds values, domain end.
  const std::vector<double>& GetBounds() const { return bounds_; }
  const std::vector<double>& GetEncode() const { return encode_; }

 private:
  std::vector<std::unique_ptr<CDW_PDFParser_Function>> functions_;
  std::vector<double> bounds_;
  std::vector<double> encode_;
  std::vector<double> scale_;
};

class CDW_PDFParser_FunctionPostscript : public CDW_PDFParser_Function {
 public:
  using CDW_PDFParser_Function::CDW_PDFParser_Function;
  int GetType() const override { return kPostscript; }
  // Leaves the output empty.
  bool Evaluate(const double* input, int inputCount, std::vector<double>& output) const override;
};

// Deepest nesting of stitching functions that is read.
inline constexpr int kPdfMaxFunctionDepth = 8;

// A function of the dictionary's FunctionType (the object may be a reference), loaded; null for
// another type, a failed load or nesting deeper than the bound. The caller owns it.
CDW_PDFParser_Function* CreatePdfFunction(PoDoFo::PdfObject* function, const PoDoFo::PdfMemDocument* document,
                                          TDW_PdfContentContext* context, int depth = 0);
