/*
 * Holds the one table of text functions that the setter replaces as a whole and readers see by
 * reference.
 */
#include "document/TDW_TextElements.h"

namespace {

TDW_TextElementServices& TextElementTable() {
  // Built on first use, so registering during static initialization works too.
  static TDW_TextElementServices services;
  return services;
}

}  // namespace

void SetTextElementServices(const TDW_TextElementServices& services) { TextElementTable() = services; }

const TDW_TextElementServices& TextElementServices() { return TextElementTable(); }

// The list is written out by hand; a new table member must be added here.
bool TextElementServicesReady() {
  const TDW_TextElementServices& s = TextElementTable();
  return s.newText != nullptr && s.newGlyph != nullptr && s.getText != nullptr && s.setText != nullptr &&
         s.getGlyph != nullptr && s.setGlyph != nullptr && s.glyphFont != nullptr && s.glyphHiliteBox != nullptr &&
         s.getFont != nullptr && s.readFont != nullptr && s.setSystemFont != nullptr && s.addReadGlyph != nullptr &&
         s.finishReadText != nullptr && s.glyphCount != nullptr;
}
