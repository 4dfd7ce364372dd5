/*
 * Keeps one process-wide table of text functions, and answers layout 0 for a null object or while
 * no layout function is registered.
 */
#include "document/TDW_KoltPageTextServices.h"

namespace {

TDW_TextServices& Services() {
  static TDW_TextServices services;
  return services;
}

}  // namespace

void SetTextServices(const TDW_TextServices& services) { Services() = services; }

const TDW_TextServices& TextServices() { return Services(); }

int TextLayoutOf(const CDW_KoltObject* textOrGlyph) {
  if (textOrGlyph == nullptr || Services().layoutOf == nullptr) return 0;
  return Services().layoutOf(textOrGlyph);
}
