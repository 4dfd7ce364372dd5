/*
 * Maps text tools to glyph layouts and back, and turns one typed character into a glyph on a page.
 * Typing first settles the document's insert point, then loads a glyph from the current text
 * format, gives it the current draw style and hands it to the page. The insert point must be
 * settled before the page receives the glyph, as it is where a new text starts.
 */
#include "canvas/tools/TextTyping.h"

#include <cmath>

#include "canvas/CDW_KoltControlMatUI.h"
#include "canvas/tools/CDW_KoltToolUI.h"
#include "document/TDW_DrawStyle.h"
#include "document/TDW_KoltDocument.h"
#include "document/TDW_KoltPage.h"
#include "document/TDW_ObjectSelection.h"
#include "text/CDW_KoltObjectGlyph.h"
#include "text/TDW_TextFont.h"

int TextLayoutForTool(int toolId) {
  switch (toolId) {
    case kToolTextVert:
      return 1;
    case kToolTextPath:
      return 2;
    case kToolTextArch:
      return 3;
    default:
      return 0;
  }
}

// Undoes TextLayoutForTool for layouts 1 to 3. Any other value gives the plain text tool, so a
// tool that is not a text tool maps to layout 0 and comes back as kToolText.
int TextToolForLayout(int layout) {
  switch (layout) {
    case 1:
      return kToolTextVert;
    case 2:
      return kToolTextPath;
    case 3:
      return kToolTextArch;
    default:
      return kToolText;
  }
}

int AddTypedGlyph(TDW_KoltPage& page, char32_t character, int toolId, CDW_UndoAction_Kolt* step,
                  CDW_KoltControlMatUI* canvas) {
  TDW_TextFont& format = CurrentTextFormat();
  TDW_ObjectSelection& selection = page.GetSelection();
  // A new text along an outline starts at the clicked point of the outline, which stays as it is.
  if (TDW_KoltDocument* document = page.GetDocument();
      document != nullptr && selection.GetSingleText() == nullptr && toolId != kToolTextPath) {
    // A new text: keep its first line on the mat below the top edge.
    double x = 0, y = 0;
    document->GetInsertPoint(x, y);
    // The size loses its fraction before the test: at size 72.5 a y of 10 becomes 82, while a y of
    // 72.2 stays.
    const double size = std::trunc(format.GetSize());
    if (y < size) {
      y += size;
      document->SetInsertPoint(x, y);
    }
    // Tests the point after the shift above, so a text pushed out of view by it is also moved to
    // the placement point.
    if (canvas != nullptr && !canvas->IsPointInView(x, y)) {
      canvas->GetPlacementPoint(x, y);
      document->SetInsertPoint(x, y);
    }
  }
  TDW_GlyphFormat glyphFormat;
  glyphFormat.character = character;
  glyphFormat.font = &format.GetFont();
  glyphFormat.size = format.GetSize();
  glyphFormat.glyphType = TextLayoutForTool(toolId);
  glyphFormat.width = format.GetWidth();
  glyphFormat.tracking = format.GetTracking();
  glyphFormat.vOffset = format.GetVOffset();
  glyphFormat.rotation = format.GetRotate();
  glyphFormat.skew = format.GetSkew();
  glyphFormat.rotateType = format.GetRotateType();
  auto* glyph = new CDW_KoltObjectGlyph;
  // Until the page accepts the glyph it belongs to this function, so both failing paths delete it.
  if (!glyph->LoadGlyph(glyphFormat)) {
    delete glyph;
    return 0;
  }
  glyph->ApplyAttributes(CurrentDrawStyle(), 3);
  if (!page.AddObject(glyph, 1, step)) {
    delete glyph;
    return 0;
  }
  if (canvas != nullptr) canvas->BeginTextCaret();
  return 1;
}
