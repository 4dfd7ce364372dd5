// Registers what the page and the selection ask of text objects and glyphs.
#include "document/TDW_KoltPageTextServices.h"
#include "text/CDW_KoltObjectGlyph.h"
#include "text/CDW_KoltObjectGroupText.h"

namespace {

int LayoutOf(const CDW_KoltObject* object) {
  if (const auto* text = dynamic_cast<const CDW_KoltObjectGroupText*>(object)) return text->GetLayoutKind();
  if (const auto* glyph = dynamic_cast<const CDW_KoltObjectGlyph*>(object)) return glyph->GetGlyphType();
  return 0;
}

// Horizontal text only; the other layouts come with their own classes.
CDW_KoltObject* NewText(int layout, CDW_KoltObject* /*pathSource*/) {
  if (layout != CDW_KoltObjectGroupText::kLayoutHorizontal) return nullptr;
  return new CDW_KoltObjectGroupText;
}

}  // namespace

void RegisterTextServices() {
  TDW_TextServices services = TextServices();
  services.layoutOf = &LayoutOf;
  services.newText = &NewText;
  SetTextServices(services);
}
