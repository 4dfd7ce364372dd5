// The fill and stroke colour spaces of the PDF interpreter, saved and restored with q and Q.
#pragma once

#include <memory>
#include <vector>

#include "formats/pdf/TDW_PdfColorSpace.h"

struct TDW_PdfContentContext;

struct TDW_PdfColorState {
  std::unique_ptr<TDW_PdfColorSpace> fillSpace;
  std::unique_ptr<TDW_PdfColorSpace> strokeSpace;
  TDW_PdfContentContext* context = nullptr;

  // Each replaces and frees the previous space; null leaves the entry unchanged.
  void SetFillSpace(std::unique_ptr<TDW_PdfColorSpace> space);
  void SetStrokeSpace(std::unique_ptr<TDW_PdfColorSpace> space);
};

class TDW_PdfColorStateStack {
 public:
  void Bind(TDW_PdfContentContext* context) { context_ = context; }
  // The current entry, made (empty) when there is none.
  TDW_PdfColorState& GetCurrent();
  // q: appends a deep copy of the current entry and makes it current.
  void Push();
  // Q: with at least two entries frees the top one; otherwise the stack empties, so the next
  // colour operator starts from a fresh entry.
  void Pop();
  void Clear() { entries_.clear(); }
  int Size() const { return static_cast<int>(entries_.size()); }

 private:
  std::vector<std::unique_ptr<TDW_PdfColorState>> entries_;
  TDW_PdfContentContext* context_ = nullptr;
};
