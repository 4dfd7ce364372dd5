// The callback table through which the SVG reader reports a document it has read: group and
// element brackets, each element's own transform and style, and its geometry. The client (the
// SVG importer) fills it before a parse; every callback receives `context` first. A null entry
// is skipped. Lengths arrive as the reader keeps them (number and unit); the walk frees each drawn
// leaf (path, basic shape, text) outside clip paths once it is reported, and changes nothing else.
#pragma once

#include <atomic>
#include <cstdint>

#include "formats/svg/SvgStatus.h"

namespace dwsvgparser {

struct TDW_SvgColor;
struct TDW_SvgLength;
struct TDW_SvgPaint;
struct TDW_SvgStyle;
struct TDW_SvgElement;

struct TDW_SvgRenderEngine {
  void* context = nullptr;
  // When set and true, the walk reports no further element.
  const std::atomic<bool>* cancel = nullptr;

  SvgStatus (*beginGroup)(void* context, double opacity, const char* id, const TDW_SvgStyle* style) = nullptr;
  SvgStatus (*endGroup)(void* context, double opacity) = nullptr;
  SvgStatus (*beginElement)(void* context, const char* id, const TDW_SvgStyle* style) = nullptr;
  SvgStatus (*endElement)(void* context) = nullptr;
  SvgStatus (*moveTo)(void* context, double x, double y) = nullptr;
  SvgStatus (*lineTo)(void* context, double x, double y) = nullptr;
  SvgStatus (*curveTo)(void* context, double x1, double y1, double x2, double y2, double x3, double y3) = nullptr;
  SvgStatus (*quadraticCurveTo)(void* context, double x1, double y1, double x2, double y2) = nullptr;
  SvgStatus (*arcTo)(void* context, double rx, double ry, double rotation, int largeArc, int sweep, double x,
                     double y) = nullptr;
  SvgStatus (*closePath)(void* context) = nullptr;
  SvgStatus (*setColor)(void* context, const TDW_SvgColor* color) = nullptr;
  SvgStatus (*setFillOpacity)(void* context, double value) = nullptr;
  SvgStatus (*setFillPaint)(void* context, const TDW_SvgPaint* paint) = nullptr;
  SvgStatus (*setFillRule)(void* context, int evenOdd) = nullptr;
  SvgStatus (*setFontFamily)(void* context, const char* family) = nullptr;
  SvgStatus (*setFontSize)(void* context, double size) = nullptr;
  SvgStatus (*setFontStyle)(void* context, int style) = nullptr;
  SvgStatus (*setFontWeight)(void* context, unsigned weight) = nullptr;
  SvgStatus (*setOpacity)(void* context, double value) = nullptr;
  SvgStatus (*setStrokeDashArray)(void* context, const double* values, int count) = nullptr;
  SvgStatus (*setStrokeDashOffset)(void* context, const TDW_SvgLength* offset) = nullptr;
  SvgStatus (*setStrokeLineCap)(void* context, int cap) = nullptr;
  SvgStatus (*setStrokeLineJoin)(void* context, int join) = nullptr;
  SvgStatus (*setStrokeMiterLimit)(void* context, double value) = nullptr;
  SvgStatus (*setStrokeOpacity)(void* context, double value) = nullptr;
  SvgStatus (*setStrokePaint)(void* context, const TDW_SvgPaint* paint) = nullptr;
  SvgStatus (*setStrokeWidth)(void* context, const TDW_SvgLength* width) = nullptr;
  SvgStatus (*setVisibility)(void* context, int visible) = nullptr;
  SvgStatus (*setTextAnchor)(void* context, int anchor) = nullptr;
  SvgStatus (*transform)(void* context, double a, double b, double c, double d, double e, double f) = nullptr;
  // aspect: the view box's aspect value (alignment code, 0x10 meet, 0x20 slice).
  SvgStatus (*applyViewBox)(void* context, double x, double y, double width, double height, int aspect,
                            const TDW_SvgLength* viewportWidth, const TDW_SvgLength* viewportHeight) = nullptr;
  SvgStatus (*setViewportDimension)(void* context, const TDW_SvgLength* width, const TDW_SvgLength* height) = nullptr;
  SvgStatus (*renderLine)(void* context, const TDW_SvgLength* x1, const TDW_SvgLength* y1, const TDW_SvgLength* x2,
                          const TDW_SvgLength* y2) = nullptr;
  SvgStatus (*renderPath)(void* context) = nullptr;
  SvgStatus (*renderEllipse)(void* context, const TDW_SvgLength* cx, const TDW_SvgLength* cy,
                             const TDW_SvgLength* rx, const TDW_SvgLength* ry) = nullptr;
  SvgStatus (*renderRect)(void* context, const TDW_SvgLength* x, const TDW_SvgLength* y, const TDW_SvgLength* width,
                          const TDW_SvgLength* height, const TDW_SvgLength* rx, const TDW_SvgLength* ry) = nullptr;
  SvgStatus (*renderText)(void* context, const TDW_SvgLength* x, const TDW_SvgLength* y, const char* text) = nullptr;
  // pixels: pixelWidth x pixelHeight straight RGBA bytes, rows top to bottom; they stay with the
  // reader (the callee copies what it keeps).
  SvgStatus (*renderImage)(void* context, const std::uint8_t* pixels, unsigned pixelWidth, unsigned pixelHeight,
                           const TDW_SvgLength* x, const TDW_SvgLength* y, const TDW_SvgLength* width,
                           const TDW_SvgLength* height) = nullptr;
  SvgStatus (*beginClip)(void* context, const char* clippedId) = nullptr;
  SvgStatus (*endClip)(void* context) = nullptr;
  SvgStatus (*beginClipPathContent)(void* context, const char* clipPathId) = nullptr;
  SvgStatus (*endClipPathContent)(void* context) = nullptr;
};

// Walks the element tree from `element` (pictures are decoded on the way, relative references
// against baseFolder), reporting it through the table. The walk never goes deeper than
// kMaxRenderDepth levels and reports at most kMaxRenderedElements elements (clip paths are
// reported once per use); what lies beyond is left out. Walks a tree once: its drawn leaves are
// gone afterwards.
inline constexpr int kMaxRenderDepth = 600;
inline constexpr long kMaxRenderedElements = 1000000;
SvgStatus RenderElement(const TDW_SvgRenderEngine& engine, TDW_SvgElement* element, const char* baseFolder);

}  // namespace dwsvgparser
