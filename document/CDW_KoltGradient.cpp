#include "document/CDW_KoltGradient.h"

namespace {
CDW_KoltGradient::Factory gGradientFactory = nullptr;
}  // namespace

CDW_KoltGradient* CDW_KoltGradient::Create(int kind) {
  return gGradientFactory != nullptr ? gGradientFactory(kind) : nullptr;
}

void CDW_KoltGradient::RegisterFactory(Factory factory) { gGradientFactory = factory; }

bool CDW_KoltGradient::IsDifferent(const CDW_KoltGradient* a, const CDW_KoltGradient* b) {
  if (a == nullptr || b == nullptr) return a != b;
  return a->DiffersFrom(*b);
}
