// The framed picture of one page that a project embeds as its preview when it is saved with
// write flag kVrunSavePagePreview, and that other views of a project may show.
#pragma once

#include <cstdint>
#include <string>

class CDW_DrawContext;
class TDW_KoltDocument;

// Colours are 0xAARRGGBB.
struct TDW_PagePreviewStyle {
  bool framed = true;
  std::int32_t margin = 7;                  // pixels between the frame and the white field
  std::uint32_t backgroundColor = 0xffdbf8ffu;
  std::uint32_t frameColor = 0xffeadac3u;   // rounded frame, radius 10
  std::uint32_t fieldColor = 0xffffffffu;   // inner field, radius 8
};

// Draws the page at pageIndex fitted into the context (nothing of the page when there is none):
// the framed style paints the background, the rounded frame and the white inner field inset by
// the margin, then the page's objects inside the field. False without a drawing surface.
bool RenderPagePreview(const TDW_PagePreviewStyle& style, const TDW_KoltDocument* document, int pageIndex,
                       CDW_DrawContext& context);

// PNG bytes of the first page's framed picture in the default style, 240 x 240 pixels; false and
// empty when it could not be made.
bool MakePagePreviewPng(const TDW_KoltDocument* document, std::string& png);
