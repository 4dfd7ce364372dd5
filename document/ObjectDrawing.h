// Object drawing operations: every design object fills, strokes and marks itself into a cairo
// drawing context under a set of draw flags. Groups and folders draw their children in order when
// the children flag is set; classes that draw themselves (text objects: their selection, then
// their glyphs) do so through CDW_KoltObject::DrawOwnOutline.
//
// Units: object points are internal units (1/96 inch); the context's transform maps them to
// pixels and its `scale` field (pixels per internal unit, kept up to date by the caller) makes
// widths and mark sizes the same at every zoom. Colours, the objects' own and those passed in,
// carry red in the lowest byte (0x00BBGGRR), as the context takes them. Main thread only.
#pragma once

#include <cstdint>
#include <vector>

class CDW_DrawContext;
class CDW_KoltGradient;
class CDW_KoltObject;
class CDW_KoltPath;
class CDW_KoltPathNode;
struct TDW_GradientPaint;
struct TDW_Rect;

enum DrawFlags : std::uint32_t {
  kDrawStroke = 1u << 0,
  kDrawFill = 1u << 1,
  kDrawChildren = 1u << 2,
  kDrawFillColourOverride = 1u << 3,
  kDrawStrokeColourOverride = 1u << 4,
  kDrawDimmed = 1u << 5,
  kDrawNodeMarks = 1u << 6,
  kDrawSmallMarks = 1u << 7,
  kDrawTextNodeMarks = 1u << 8,  // text objects pass node marks on to their glyphs only with this
  kDrawOutlineMode = 1u << 9,
  kDrawNoRhinestoneDelegation = 1u << 10,
  kDrawHairline = 1u << 12,
  kDrawCutPreview = 1u << 13,
  kDrawShowUnstroked = 1u << 14,
  kDrawForce = 1u << 16,
  kDrawNoEffects = 1u << 17,
  kDrawNoDrawHalo = 1u << 18,
  kDrawSkipScore = 1u << 19,
  kDrawSelectedOnly = 1u << 21,
  kDrawUnselectedOnly = 1u << 22,
};

// Fills, strokes and marks the object (and, with kDrawChildren, its children).
void DrawOutline(CDW_KoltObject& object, CDW_DrawContext& context, std::uint32_t flags, std::uint32_t colour1,
                 std::uint32_t colour2);
// DrawOutline for each object of a list, in order.
void DrawOutlines(const std::vector<CDW_KoltObject*>& objects, CDW_DrawContext& context, std::uint32_t flags,
                  std::uint32_t colour1, std::uint32_t colour2);
// Draws the object centred in a pixel rectangle at the largest uniform scale that fits, framed as
// TDW_ObjectPreview frames its objects.
void DrawInRect(CDW_KoltObject& object, CDW_DrawContext& context, const TDW_Rect& rect, std::uint32_t flags,
                std::uint32_t colour1, std::uint32_t colour2);
// One node's mark: a circle for a handle, a square for an anchor, in colour with a black outline.
void DrawNodeMarks(const CDW_KoltObject& object, const CDW_KoltPathNode* node, CDW_DrawContext& context,
                   std::uint32_t colour, std::uint32_t flags);
// Strokes one contour as an open line.
void StrokeContour(CDW_DrawContext& context, const CDW_KoltPath& contour);
// Circles the handles around an anchor and joins them to their anchors; marks them handle-shown.
void DrawNodeHandles(CDW_DrawContext& context, CDW_KoltPathNode* anchor);

// The preference "fill_closed_only" (default true): open contours are left out of fills.
void SetFillClosedOnly(bool on);
bool GetFillClosedOnly();

// The design-tools library turns its gradients into paint for the context; without a provider a
// gradient fill is drawn as a plain fill in the object's fill colour.
using TDW_GradientPaintProvider = bool (*)(const CDW_KoltGradient& gradient, TDW_GradientPaint& out);
void SetGradientPaintProvider(TDW_GradientPaintProvider provider);
