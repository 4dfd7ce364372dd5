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

bool InsertGlyph(CDW_KoltObject* text, CDW_KoltObject* glyph) {
  auto* textObject = dynamic_cast<CDW_KoltObjectGroupText*>(text);
  auto* glyphObject = dynamic_cast<CDW_KoltObjectGlyph*>(glyph);
  return textObject != nullptr && glyphObject != nullptr && textObject->InsertGlyph(glyphObject);
}

double GlyphAdvance(const CDW_KoltObject* object) {
  const auto* glyph = dynamic_cast<const CDW_KoltObjectGlyph*>(object);
  return glyph != nullptr ? glyph->GetAdvanceWidth() : 0.0;
}

void CopyGuidePoint(const CDW_KoltObject* from, CDW_KoltObject* to) {
  const auto* source = dynamic_cast<const CDW_KoltObjectGroupText*>(from);
  auto* target = dynamic_cast<CDW_KoltObjectGroupText*>(to);
  if (source == nullptr || target == nullptr) return;
  double x = 0, y = 0;
  source->GetGuidePoint(x, y);
  target->SetGuidePoint(x, y);
}

}  // namespace

void RegisterTextServices() {
  TDW_TextServices services = TextServices();
  services.layoutOf = &LayoutOf;
  services.newText = &NewText;
  services.insertGlyph = &InsertGlyph;
  services.glyphAdvance = &GlyphAdvance;
  services.copyGuidePoint = &CopyGuidePoint;
  SetTextServices(services);
}
