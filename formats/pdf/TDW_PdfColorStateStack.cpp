/*
 * Keeps a stack of entries that each own a fill and a stroke space; GetCurrent makes the bottom
 * entry on demand, so Push and the colour operators need no set-up beyond Bind.
 */
#include "formats/pdf/TDW_PdfColorStateStack.h"

void TDW_PdfColorState::SetFillSpace(std::unique_ptr<TDW_PdfColorSpace> space) {
  if (space != nullptr) fillSpace = std::move(space);
}

void TDW_PdfColorState::SetStrokeSpace(std::unique_ptr<TDW_PdfColorSpace> space) {
  if (space != nullptr) strokeSpace = std::move(space);
}

TDW_PdfColorState& TDW_PdfColorStateStack::GetCurrent() {
  if (entries_.empty()) {
    entries_.push_back(std::make_unique<TDW_PdfColorState>());
    entries_.back()->context = context_;
  }
  return *entries_.back();
}

void TDW_PdfColorStateStack::Push() {
  // GetCurrent comes first so that a q on an empty stack leaves two entries and its Q goes back to
  // one.
  const TDW_PdfColorState& current = GetCurrent();
  auto copy = std::make_unique<TDW_PdfColorState>();
  copy->context = context_;
  if (current.fillSpace != nullptr) copy->fillSpace = std::make_unique<TDW_PdfColorSpace>(*current.fillSpace);
  if (current.strokeSpace != nullptr)
    copy->strokeSpace = std::make_unique<TDW_PdfColorSpace>(*current.strokeSpace);
  entries_.push_back(std::move(copy));
}

void TDW_PdfColorStateStack::Pop() {
  if (entries_.size() >= 2) {
    entries_.pop_back();
  } else {
    entries_.clear();
  }
}
