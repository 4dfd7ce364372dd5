/*
 * Draws a document page into a drawing context, optionally on a framed background, and encodes the
 * first page's picture as PNG. MakePagePreviewPng creates and clears the context, lets
 * RenderPagePreview paint it, then encodes the pixels. Painting runs from back to front,
 * background, frame, field and page objects, because each layer covers part of the one before.
 */
#include "project/PagePreview.h"

#include "document/CDW_KoltObject.h"
#include "document/CDW_KoltObjectRoot.h"
#include "document/ObjectDrawing.h"
#include "document/TDW_KoltDocument.h"
#include "document/TDW_KoltPage.h"
#include "draw/CDW_DrawContext.h"
#include "project/TDW_MatPreviewRenderer.h"

namespace {

constexpr int kPagePreviewSize = 240;
constexpr double kPagePreviewFrameRadius = 10;
constexpr double kPagePreviewFieldRadius = 8;

// 0xAARRGGBB as the context's 0x00BBGGRR.
std::uint32_t PagePreviewContextColour(std::uint32_t argb) {
  // Red and blue change places, green stays and alpha is dropped: 0xffdbf8ff becomes 0x00fff8db.
  return ((argb & 0xFFu) << 16) | (argb & 0xFF00u) | ((argb >> 16) & 0xFFu);
}

TDW_Rect PagePreviewInset(const TDW_Rect& rect, std::int32_t by) {
  TDW_Rect inner = rect;
  inner.left += by;
  inner.top += by;
  inner.right -= by;
  inner.bottom -= by;
  // An inset larger than half the size collapses the rectangle to zero instead of turning it
  // inside out: 0..10 inset by 7 gives 7..7. RenderPagePreview then draws no objects.
  if (inner.right < inner.left) inner.right = inner.left;
  if (inner.bottom < inner.top) inner.bottom = inner.top;
  return inner;
}

}  // namespace

bool RenderPagePreview(const TDW_PagePreviewStyle& style, const TDW_KoltDocument* document, int pageIndex,
                       CDW_DrawContext& context) {
  if (!context.IsValid()) return false;
  const TDW_Rect all = context.GetBounds();
  TDW_Rect field = all;
  if (style.framed) {
    context.FillAll(PagePreviewContextColour(style.backgroundColor));
    context.FillRoundRect(all, kPagePreviewFrameRadius, PagePreviewContextColour(style.frameColor));
    // A negative margin would put the field outside the frame.
    field = PagePreviewInset(all, style.margin > 0 ? style.margin : 0);
    context.FillRoundRect(field, kPagePreviewFieldRadius, PagePreviewContextColour(style.fieldColor));
    // The margin is applied a second time to keep objects off the field's edge. With bounds 0..240
    // and margin 7 the field spans 7..233 and the objects 14..226.
    field = PagePreviewInset(field, style.margin > 0 ? style.margin : 0);
  }
  // The index is checked before PageAt is called. A missing or empty page is not a failure: the
  // frame alone remains and the result is true.
  const bool pageExists = document != nullptr && pageIndex >= 0 && pageIndex < document->PageCount();
  const TDW_KoltPage* page = pageExists ? document->PageAt(pageIndex) : nullptr;
  CDW_KoltObject* root = page != nullptr ? page->GetRoot() : nullptr;
  if (root != nullptr && root->GetChildCount() > 0 && field.Width() > 0 && field.Height() > 0) {
    DrawInRect(*root, context, field, kDrawStroke | kDrawFill | kDrawChildren, 0, 0);
  }
  return true;
}

bool MakePagePreviewPng(const TDW_KoltDocument* document, std::string& png) {
  png.clear();
  CDW_DrawContext context;
  if (!context.Create(kPagePreviewSize, kPagePreviewSize, 1)) return false;
  context.Clear();
  if (!RenderPagePreview(TDW_PagePreviewStyle(), document, 0, context)) return false;
  return WriteContextPngBytes(context, kPagePreviewSize, kPagePreviewSize, png);
}
