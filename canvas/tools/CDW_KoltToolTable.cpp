/*
 * Turns a tool id into a tool object: a switch over the kTool ids builds the matching class for
 * the canvas and hands it back in a unique_ptr, and a separate predicate says for which ids that
 * works. The two share no data, so the switch and the predicate's list have to be kept in step by
 * hand. Both name the same 28 of the 31 values below kToolIdCount; 5, 12 and 24 have no enumerator
 * and end in null and false. Nothing is cached, so two calls with one id give two separate tools.
 */
#include "canvas/tools/CDW_KoltToolTable.h"

#include "canvas/tools/CDW_KoltToolUI_Arrow.h"
#include "canvas/tools/CDW_KoltToolUI_ArrowNode.h"
#include "canvas/tools/CDW_KoltToolUI_Crop.h"
#include "canvas/tools/CDW_KoltToolUI_Cut.h"
#include "canvas/tools/CDW_KoltToolUI_Distort.h"
#include "canvas/tools/CDW_KoltToolUI_Draw.h"
#include "canvas/tools/CDW_KoltToolUI_DrawBrush.h"
#include "canvas/tools/CDW_KoltToolUI_EyeDropper.h"
#include "canvas/tools/CDW_KoltToolUI_Freehand.h"
#include "canvas/tools/CDW_KoltToolUI_Gradient.h"
#include "canvas/tools/CDW_KoltToolUI_Hand.h"
#include "canvas/tools/CDW_KoltToolUI_Lasso.h"
#include "canvas/tools/CDW_KoltToolUI_Rectangle.h"
#include "canvas/tools/CDW_KoltToolUI_Ruler.h"
#include "canvas/tools/CDW_KoltToolUI_Shape.h"
#include "canvas/tools/CDW_KoltToolUI_StencilBridge.h"
#include "canvas/tools/CDW_KoltToolUI_Text.h"
#include "canvas/tools/CDW_KoltToolUI_TextArch.h"
#include "canvas/tools/CDW_KoltToolUI_Zoom.h"

// The caller owns the result; the tool keeps a bare pointer to the canvas, so the canvas has to
// outlive it. A new tool needs its enumerator, its header included above, a case here and an entry
// in IsEditingToolOffered.
std::unique_ptr<CDW_KoltToolUI> CreateEditingTool(int id, CDW_KoltControlMatUI* canvas) {
  switch (id) {
    case kToolArrow:
      return std::make_unique<CDW_KoltToolUI_Arrow>(canvas);
    case kToolText:
      return std::make_unique<CDW_KoltToolUI_Text>(canvas);
    case kToolTextVert:
      return std::make_unique<CDW_KoltToolUI_TextVert>(canvas);
    case kToolTextPath:
      return std::make_unique<CDW_KoltToolUI_TextPath>(canvas);
    case kToolTextArch:
      return std::make_unique<CDW_KoltToolUI_TextArch>(canvas);
    case kToolStencilBridge:
      return std::make_unique<CDW_KoltToolUI_StencilBridge>(canvas);
    case kToolArrowNode:
      return std::make_unique<CDW_KoltToolUI_ArrowNode>(canvas);
    case kToolZoom:
      return std::make_unique<CDW_KoltToolUI_Zoom>(canvas);
    case kToolZoomOut:
      return std::make_unique<CDW_KoltToolUI_ZoomOut>(canvas);
    case kToolHand:
      return std::make_unique<CDW_KoltToolUI_Hand>(canvas);
    case kToolDraw:
      return std::make_unique<CDW_KoltToolUI_Draw>(canvas);
    case kToolCut:
      return std::make_unique<CDW_KoltToolUI_Cut>(canvas);
    case kToolEyeDropper:
      return std::make_unique<CDW_KoltToolUI_EyeDropper>(canvas);
    case kToolDrawBrush:
      return std::make_unique<CDW_KoltToolUI_DrawBrush>(canvas);
    case kToolErase:
      return std::make_unique<CDW_KoltToolUI_Erase>(canvas);
    case kToolDrawFreehand:
      return std::make_unique<CDW_KoltToolUI_DrawFreehand>(canvas);
    case kToolSelectLasso:
      return std::make_unique<CDW_KoltToolUI_SelectLasso>(canvas);
    case kToolShapeRect:
      return std::make_unique<CDW_KoltToolUI_ShapeRect>(canvas);
    case kToolGradient:
      return std::make_unique<CDW_KoltToolUI_Gradient>(canvas);
    case kToolShapeCircle:
      return std::make_unique<CDW_KoltToolUI_ShapeCircle>(canvas);
    case kToolShapeStar:
      return std::make_unique<CDW_KoltToolUI_ShapeStar>(canvas);
    case kToolShapeTriangle:
      return std::make_unique<CDW_KoltToolUI_ShapeTriangle>(canvas);
    case kToolShapeRectRounded:
      return std::make_unique<CDW_KoltToolUI_ShapeRectRounded>(canvas);
    case kToolShapePolygon:
      return std::make_unique<CDW_KoltToolUI_ShapePolygon>(canvas);
    case kToolShapeSpiral:
      return std::make_unique<CDW_KoltToolUI_ShapeSpiral>(canvas);
    case kToolRuler:
      return std::make_unique<CDW_KoltToolUI_Ruler>(canvas);
    case kToolCrop:
      return std::make_unique<CDW_KoltToolUI_Crop>(canvas);
    case kToolDistort:
      return std::make_unique<CDW_KoltToolUI_Distort>(canvas);
    // Takes the gaps in the numbering as well as negative ids and values from kToolIdCount up, so
    // a loop from 0 to 30 can call this without filtering but has to test the result for null.
    default:
      return nullptr;
  }
}

// Compares ids without building a tool, so it needs no canvas. An id added here but not to the
// switch would be reported as offered while CreateEditingTool still gives null for it; 25
// (kToolShapeTriangle) is in both, 24 in neither.
bool IsEditingToolOffered(int id) {
  return id == kToolArrow || id == kToolText || id == kToolTextVert || id == kToolTextPath || id == kToolTextArch ||
         id == kToolStencilBridge || id == kToolArrowNode || id == kToolZoom || id == kToolZoomOut ||
         id == kToolHand || id == kToolEyeDropper || id == kToolDrawFreehand || id == kToolDrawBrush || id == kToolErase || id == kToolSelectLasso ||
         id == kToolGradient || id == kToolShapeRect || id == kToolShapeCircle || id == kToolShapeStar || id == kToolShapeTriangle || id == kToolShapeRectRounded ||
         id == kToolShapePolygon || id == kToolShapeSpiral || id == kToolDraw || id == kToolCut ||
         id == kToolRuler || id == kToolCrop || id == kToolDistort;
}
