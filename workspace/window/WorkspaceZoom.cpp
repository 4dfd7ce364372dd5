/*
 * Turns zoom commands into a zoom factor plus an anchor point and hands them to SetZoom, while
 * ApplyZoom pushes a factor to the document and then the canvas. Commands do nothing when the
 * canvas is missing.
 */
#include <algorithm>

#include "canvas/CDW_KoltControlMatUI.h"
#include "document/TDW_KoltDocument.h"
#include "document/TDW_KoltPage.h"
#include "workspace/window/CDW_KoltWorkspaceUI.h"

void CDW_KoltWorkspaceUI::ApplyZoom(double zoom, double x, double y) {
  TDW_KoltDocument* document = GetDocument();
  // When the document refuses the factor, its current zoom is used instead, so the canvas stays in
  // step with it.
  if (document != nullptr && !document->SetZoom(zoom)) zoom = document->zoom;
  if (CDW_KoltControlMatUI* canvas = GetCanvas()) canvas->ZoomAroundPoint(zoom, x, y);
}

void CDW_KoltWorkspaceUI::ZoomIn() {
  TDW_KoltDocument* document = GetDocument();
  CDW_KoltControlMatUI* canvas = GetCanvas();
  if (document == nullptr || canvas == nullptr) return;
  double x = 0, y = 0;
  canvas->GetZoomAnchor(x, y);
  SetZoom(document->zoom + 0.1, x, y);
}

void CDW_KoltWorkspaceUI::ZoomOut() {
  TDW_KoltDocument* document = GetDocument();
  CDW_KoltControlMatUI* canvas = GetCanvas();
  if (document == nullptr || canvas == nullptr) return;
  double x = 0, y = 0;
  canvas->GetZoomAnchor(x, y);
  // The floor keeps the factor positive: from 0.15 the step gives 0.1, not 0.05.
  SetZoom(std::max(0.1, document->zoom - 0.1), x, y);
}

void CDW_KoltWorkspaceUI::ZoomToFit() {
  if (CDW_KoltControlMatUI* canvas = GetCanvas()) SetZoom(canvas->GetFitZoom(), 0, 0);
}

void CDW_KoltWorkspaceUI::ZoomActualSize() {
  CDW_KoltControlMatUI* canvas = GetCanvas();
  if (canvas == nullptr) return;
  double x = 0, y = 0;
  canvas->GetZoomAnchor(x, y);
  SetZoom(1.0, x, y);
}

void CDW_KoltWorkspaceUI::ZoomToSelection() {
  TDW_KoltPage* page = GetCurrentPage();
  CDW_KoltControlMatUI* canvas = GetCanvas();
  if (GetDocument() == nullptr || page == nullptr || canvas == nullptr) return;
  double bounds[4] = {0, 0, 0, 0};
  page->GetSelection().GetBounds(bounds, 0);
  // A selection with zero width or height cannot define a zoom, so it falls back to fitting.
  if (bounds[2] - bounds[0] != 0 && bounds[3] - bounds[1] != 0) {
    // Adds 48 units per side: 100 to 200 becomes 52 to 248.
    const TDW_Rect grown{std::int32_t(bounds[0] - 48), std::int32_t(bounds[1] - 48), std::int32_t(bounds[2] + 48),
                         std::int32_t(bounds[3] + 48)};
    canvas->ZoomToRect(grown);
  } else {
    ZoomToFit();
  }
}
