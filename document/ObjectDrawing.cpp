/*
 * Paints design objects into a draw context: fills, strokes, cut previews, pierce marks, and the
 * node and handle marks used in editing. DrawOutline is the centre: it filters by flags, hands
 * over to children, pictures or effect objects where they apply, and otherwise builds the path
 * once, fills it and strokes it. DrawOutlines shares one stroke state over many plain shapes, and
 * DrawInRect wraps DrawOutline in a fitted view. Contours kept out of a fill are stroked
 * afterwards, and node marks come last. The closed-only switch and the gradient provider are
 * process-wide settings read while drawing.
 */
#include "document/ObjectDrawing.h"

#include <cairo.h>

#include <atomic>
#include <cmath>
#include <vector>

#include "document/CDW_KoltGradient.h"
#include "document/CDW_KoltObjectImage.h"
#include "document/CDW_KoltObjectPattern.h"
#include "document/CDW_KoltObject.h"
#include "document/CDW_KoltObjectShape.h"
#include "document/ObjectDrawingPrefetch.h"
#include "document/ObjectServices.h"
#include "geometry/CDW_KoltPathList.h"
#include "document/TDW_DashStyle.h"
#include "document/TDW_ObjectPreview.h"
#include "document/TDW_Pen.h"
#include "draw/CDW_DrawContext.h"
#include "draw/TDW_GradientPaint.h"
#include "draw/TDW_Rect.h"
#include "geometry/CDW_KoltPath.h"
#include "geometry/CDW_KoltPathNode.h"

namespace {

// Set on the main thread, read by band rendering on a send worker too.
std::atomic<bool> gFillClosedOnly{true};
// Set through SetGradientPaintProvider; while it is null, gradient fills come out in the object's
// solid fill colour.
std::atomic<TDW_GradientPaintProvider> gGradientProvider{nullptr};
constexpr double kDimFactor = 0.8;

// Object, pen and argument colours and the context all carry red in the lowest byte (0x00BBGGRR).
std::uint32_t Rgb(int r, int g, int b) { return (static_cast<std::uint32_t>(b) << 16) | (g << 8) | r; }

bool IsBlackout(std::int32_t style) { return style == kStyleBlackout || style == kStyleShadowBlackout; }

// A zero or negative scale counts as 1, so the 1 / scale widths below stay finite.
double Scale(const CDW_DrawContext& context) { return context.scale > 0 ? context.scale : 1.0; }

// The nodes a contour draws: all but the last three while its tail mark is set.
std::size_t DrawnNodeCount(const CDW_KoltPath& contour) {
  const std::size_t n = contour.nodes.size();
  if ((contour.tailMarkFlags & 1) == 0) return n;
  // A marked contour of 10 nodes draws 7. One of 3 or fewer draws none, which also keeps the
  // unsigned subtraction from wrapping round.
  return n > 3 ? n - 3 : 0;
}

// Adds the contour from its first anchor: anchors add lines, a handle starts a cubic.
void AddContour(CDW_DrawContext& context, const CDW_KoltPath& contour, bool closeIt) {
  const std::size_t count = DrawnNodeCount(contour);
  std::size_t i = 0;
  while (i < count && contour.nodes[i]->IsHandle()) ++i;
  if (i >= count) return;
  context.MoveTo(contour.nodes[i]->x, contour.nodes[i]->y);
  for (++i; i < count; ++i) {
    const CDW_KoltPathNode* node = contour.nodes[i];
    if (node->IsHandle()) {
      // A cubic needs the handle at i and two more nodes. With anchor, handle, handle, anchor the
      // count is 4 and i is 1, so node 3 is the end; the += 2 and the loop's own step then move
      // past it. An incomplete tail ends the path here.
      if (i + 2 >= count) break;
      const CDW_KoltPathNode* h2 = contour.nodes[i + 1];
      const CDW_KoltPathNode* end = contour.nodes[i + 2];
      context.CurveTo(node->x, node->y, h2->x, h2->y, end->x, end->y);
      i += 2;
    } else {
      context.LineTo(node->x, node->y);
    }
  }
  if (closeIt && contour.closed != 0) context.ClosePath();
}

// Draws the squares at the anchors, and the handles belonging to selected nodes. The shown marks
// of every contour are cleared first because DrawNodeHandles sets them again for just the handles
// it draws.
void DrawMarks(CDW_KoltObject& object, CDW_DrawContext& context, std::uint32_t flags) {
  CDW_KoltPathList* list = object.GetShadowOrOwnPathList();
  for (CDW_KoltPath* contour : list->paths) contour->ClearHandleShownMarks();
  context.Save();
  const double scale = Scale(context);
  context.SetLineWidth(1 / scale);
  const bool small = (flags & kDrawSmallMarks) != 0;
  // Dividing by the scale keeps the pixel size: at scale 2 a normal square is 3 units across,
  // which is again 6 pixels.
  const double size = (small ? 4 : 6) / scale, half = (small ? 2 : 3) / scale;
  std::int32_t style = 0;
  object.GetStyle(style);
  const std::uint32_t selectedColour = Rgb(85, 85, 255);
  auto square = [&](const CDW_KoltPathNode* node, std::uint32_t colour) {
    context.AddRect(node->x - half, node->y - half, size, size);
    context.SetColor(colour);
    // Filling with true keeps the rectangle as the path, so the black stroke can outline the same
    // square.
    context.Fill(true);
    context.SetColor(0);
    context.Stroke();
  };
  for (CDW_KoltPath* contour : list->paths) {
    if (IsBlackout(style) && contour->role == CDW_KoltPath::kRoleInner) continue;
    const std::size_t count = DrawnNodeCount(*contour);
    if (count == 0) continue;
    const bool closed = contour->closed != 0;
    CDW_KoltPathNode* first = contour->nodes[0];
    CDW_KoltPathNode* last = contour->nodes[contour->nodes.size() - 1];
    bool firstOnly = false;
    std::size_t start = 0;
    if (closed) {
      // In a closed contour the last node stands in for the first as well, so the loop starts at 1
      // to avoid a second square at the joint. The first node's handles and selection therefore
      // have to be dealt with here.
      start = 1;
      if ((first->selected != 0 || last->selected != 0) && first->HasHandles()) DrawNodeHandles(context, first);
      firstOnly = first->selected != 0 && last->selected == 0;
    }
    for (std::size_t i = start; i < count; ++i) {
      CDW_KoltPathNode* node = contour->nodes[i];
      const std::uint32_t fill = node->selected != 0 ? selectedColour : 0xFFFFFF;
      if (node->IsAnchor()) {
        square(node, fill);
        if (node->selected != 0 && node->HasHandles()) DrawNodeHandles(context, node);
      } else if (node->selected != 0) {
        // A selected handle shows the handles of its own anchor. In anchor A, handles H1 and H2,
        // anchor B, the node after H2 is B, so B is taken; the node after H1 is another handle, so
        // the choice falls back to A.
        CDW_KoltPathNode* anchor = node->next != nullptr && node->next->IsAnchor() ? node->next : node->prev;
        if (anchor != nullptr && anchor->IsAnchor() && anchor->HasHandles()) DrawNodeHandles(context, anchor);
      }
    }
    // The loop painted the joint from the last node's selection, which was off; this paints it
    // again as selected on behalf of the first node.
    if (closed && firstOnly && last->IsAnchor()) square(last, selectedColour);
  }
  context.Restore();
}

// Sets colour, and in most cases width, for a stroke that the caller makes afterwards; the path
// must already be in the context. The colour override wins over the cut type and gives a one-pixel
// line in colour2.
void StrokeCutPreview(CDW_KoltObject& object, CDW_DrawContext& context, std::uint32_t flags, std::uint32_t colour2,
                      std::uint32_t strokeColour) {
  const double scale = Scale(context);
  if ((flags & kDrawStrokeColourOverride) != 0) {
    context.SetLineWidth(1 / scale);
    context.SetColor(colour2);
    return;
  }
  std::int32_t type = 0;
  object.GetCutDrawType(type);
  switch (type) {
    case kCutDrawCut:
    case kCutDrawPrintCutCut:
      context.SetLineWidth(1 / scale);
      context.SetColor(Rgb(255, 0, 0));
      break;
    case kCutDrawDraw: {
      // The halo is a stroke of its own, 10 pixels wide in the pen's colour at 0.6 alpha.
      // Stroke(true) keeps the path, so the caller's thin blue line lands on top of it.
      if ((flags & kDrawNoDrawHalo) == 0) {
        context.SetMiterLimit(5.0);
        context.SetLineWidth(10 / scale);
        const TDW_Pen* pen = object.GetPenPtr();
        context.SetColorAlpha(pen != nullptr ? pen->color : strokeColour, 0.6);  // pens hold 0x00BBGGRR
        context.Stroke(true);
        context.SetMiterLimit(10.0);
      }
      context.SetLineWidth(1 / scale);
      context.SetColor(Rgb(0, 0, 255));
      break;
    }
    case kCutDrawScore:
      context.SetLineWidth(1 / scale);
      context.SetColor(Rgb(0, 255, 0));
      break;
    case kCutDrawPrintCutPrint:
      context.SetLineWidth(1 / scale);
      context.SetColor(0);
      break;
    case kCutDrawColorLayerKeyCut:
      context.SetColor(Rgb(99, 0, 210));
      break;
    default:
      context.SetColor(Rgb(0, 255, 0));
      break;
  }
}

void SetCustomDash(CDW_DrawContext& context, const TDW_DashStyle& style) {
  double lengths[TDW_DashStyle::kLengths];
  int count = 0;
  // Pairs are interleaved as on, off, on, off: a segmentCount of 2 gives four lengths. The kPairs
  // bound protects the array, so kLengths must be at least twice kPairs.
  for (int i = 0; i < style.segmentCount && i < TDW_DashStyle::kPairs; ++i) {
    lengths[count++] = style.dash[i];
    lengths[count++] = style.gap[i];
  }
  context.SetDash(lengths, count, style.offset);
}

// The object's contours as the context's path; with fill and "fill_closed_only" open contours are
// kept aside for a stroke of their own.
void AddObjectPath(CDW_KoltObject& object, CDW_DrawContext& context, std::int32_t style, bool fill,
                   std::vector<const CDW_KoltPath*>& openContours) {
  for (const CDW_KoltPath* contour : object.GetEffectivePathList(4)->paths) {
    if (IsBlackout(style) && contour->role == CDW_KoltPath::kRoleInner) continue;
    // Without a fill the open contours join the main path and openContours stays untouched;
    // DrawOutlines relies on that.
    if (fill && gFillClosedOnly && contour->closed == 0) {
      openContours.push_back(contour);
      continue;
    }
    AddContour(context, *contour, true);
  }
}

// Pierce points are marks, not a line through them: an X 8 units across at every anchor (a curve
// segment, which a pierce contour does not normally hold, is drawn as the curve).
void AddPierceMarks(CDW_KoltObject& object, CDW_DrawContext& context, std::int32_t style) {
  constexpr double kHalf = 4.0;
  for (const CDW_KoltPath* contour : object.GetEffectivePathList(4)->paths) {
    if (IsBlackout(style) && contour->role == CDW_KoltPath::kRoleInner) continue;
    const std::size_t count = DrawnNodeCount(*contour);
    const CDW_KoltPathNode* previous = nullptr;
    for (std::size_t i = 0; i < count; ++i) {
      const CDW_KoltPathNode* node = contour->nodes[i];
      if (node->IsHandle()) {
        // A curve starts at the node before it, so handles with no anchor ahead of them draw
        // nothing. The end node becomes the next start but gets no X, because the index jumps past
        // it.
        if (previous != nullptr && i + 2 < count) {
          const CDW_KoltPathNode* h2 = contour->nodes[i + 1];
          const CDW_KoltPathNode* end = contour->nodes[i + 2];
          context.MoveTo(previous->x, previous->y);
          context.CurveTo(node->x, node->y, h2->x, h2->y, end->x, end->y);
          previous = end;
        }
        i += 2;
        continue;
      }
      // A node at (10, 10) gives the strokes (6, 6) to (14, 14) and (14, 6) to (6, 14). The size
      // is not divided by the scale, so the marks grow with the zoom.
      context.MoveTo(node->x - kHalf, node->y - kHalf);
      context.LineTo(node->x + kHalf, node->y + kHalf);
      context.MoveTo(node->x + kHalf, node->y - kHalf);
      context.LineTo(node->x - kHalf, node->y + kHalf);
      previous = node;
    }
  }
}

// The tiling of a pattern fill inside the current path, which stays the path. The tiling carries
// the object's fill alpha itself. False, nothing painted, without a tiling to paint.
bool PaintPatternFill(CDW_KoltObject& object, CDW_DrawContext& context, double alpha) {
  // The cast gives null both for no fill object and for one of another type; the caller then falls
  // back to the solid colour.
  auto* pattern = dynamic_cast<CDW_KoltObjectPattern*>(object.GetPatternFillObject());
  if (pattern == nullptr || context.GetContext() == nullptr) return false;
  context.Save();
  context.Clip(true);
  const bool painted = pattern->PaintTiling(context, object, alpha);
  // Takes the clip back before the caller strokes; otherwise the half of the line outside the
  // shape would be cut away.
  context.Restore();
  return painted;
}

// Returns true when another object was drawn in place of this one. The flags come by reference
// because a forced draw of an object with rhinestones goes on with its own outline, stroked and
// not filled, and the caller has to see that change.
bool DelegatesToEffects(CDW_KoltObject& object, CDW_DrawContext& context, std::uint32_t& flags, std::uint32_t c1,
                        std::uint32_t c2) {
  if ((flags & kDrawNoEffects) != 0) return false;
  if (CDW_KoltObject* stones = object.GetRhinestoneObject()) {
    if ((flags & kDrawForce) != 0) {
      flags = (flags | kDrawStroke) & ~kDrawFill;
    } else if ((flags & kDrawNoRhinestoneDelegation) == 0) {
      std::uint32_t fill = 0;
      object.GetFillColor(fill);
      // The stones take the object's fill colour for both colours, whatever colours the caller
      // passed.
      DrawOutline(*stones, context, flags, fill, fill);
      if (auto drawStones = ObjectServices().drawRhinestoneStones) drawStones(*stones, context, flags);
      return true;
    }
  }
  // The order matters: rhinestones replace the outline even in outline mode, while the three
  // effects below do not. Of those, the first one present is drawn and the rest are ignored.
  if ((flags & kDrawOutlineMode) != 0) return false;
  CDW_KoltObject* effects[] = {object.GetLatticeObject(), object.GetLineFillObject(), object.GetPierceObject()};
  for (CDW_KoltObject* effect : effects) {
    if (effect != nullptr) {
      DrawOutline(*effect, context, flags, c1, c2);
      return true;
    }
  }
  return false;
}

}  // namespace

void SetFillClosedOnly(bool on) { gFillClosedOnly = on; }
bool GetFillClosedOnly() { return gFillClosedOnly; }
void SetGradientPaintProvider(TDW_GradientPaintProvider provider) { gGradientProvider = provider; }

// The tests run from cheap filters to full drawing, and every early return comes before
// context.Save(), so Save and Restore stay paired. A new early exit has to be placed above that
// call too.
void DrawOutline(CDW_KoltObject& object, CDW_DrawContext& context, std::uint32_t flags, std::uint32_t colour1,
                 std::uint32_t colour2) {
  if ((flags & kDrawSelectedOnly) != 0 && !object.IsSelected()) return;
  if ((flags & kDrawUnselectedOnly) != 0 && object.IsSelected()) return;
  std::int32_t cutDraw = 0;
  object.GetCutDrawType(cutDraw);
  if ((flags & kDrawSkipScore) != 0 && cutDraw == kCutDrawScore) return;
  // kDrawForce overrides visibility alone; the selection and score filters above still apply to a
  // forced draw.
  if ((flags & kDrawForce) == 0 && !object.IsVisible()) return;
  if (object.DrawOwnOutline(context, flags, colour1, colour2)) return;
  if (object.GetChildCount() > 0 || object.IsGroup()) {
    // A group has no outline of its own here: without kDrawChildren nothing is drawn. Children get
    // the same flags and go through all the filters again.
    if ((flags & kDrawChildren) == 0) return;
    for (CDW_KoltObject* child : object.GetChildren()) {
      if (child != nullptr) DrawOutline(*child, context, flags, colour1, colour2);
    }
    return;
  }
  // A placed picture paints its pixels; the outline modes draw its rectangle like any outline.
  if (object.GetKind() == kKindImage && (flags & (kDrawOutlineMode | kDrawShowUnstroked)) == 0) {
    // If the cast fails, the object goes on as an ordinary outline.
    if (auto* image = dynamic_cast<CDW_KoltObjectImage*>(&object)) {
      image->DrawPicture(context, false);
      return;
    }
  }
  const TDW_DashStyle* dash = object.GetCustomStroke();
  // A first dash of length 0 counts as no custom dash. The flags change before DelegatesToEffects,
  // so an effect object drawn instead is stroked as well.
  const bool customDash = dash != nullptr && dash->segmentCount > 0 && dash->dash[0] != 0;
  if (customDash) flags = (flags | kDrawStroke) & ~kDrawFill;
  if (DelegatesToEffects(object, context, flags, colour1, colour2)) return;

  context.Save();
  std::int32_t fillType = 0, strokeType = 0, style = 0;
  object.GetFillType(fillType);
  object.GetStrokeType(strokeType);
  object.GetStyle(style);
  if (fillType == kFillNone) flags &= ~kDrawFill;
  const bool cutPreview = (flags & kDrawCutPreview) != 0;
  const bool outlineMode = (flags & kDrawOutlineMode) != 0;
  double width = 1.0, fillAlpha = 1.0, strokeAlpha = 1.0;
  object.GetStrokeWidth(width);
  object.GetFillAlpha(fillAlpha);
  object.GetStrokeAlpha(strokeAlpha);
  // Must come before the dimming below: a dimmed cut preview then fills at 1.0 * 0.8 = 0.8,
  // whatever alpha the object has.
  if (cutPreview) width = 1.0, fillAlpha = 1.0, strokeAlpha = 1.0;
  std::uint32_t strokeColour = 0;
  object.GetStrokeColor(strokeColour);
  if ((flags & kDrawShowUnstroked) != 0 && !outlineMode && !cutPreview && strokeType == kStrokeNone) {
    strokeColour = Rgb(136, 136, 136);
  }
  // An object that follows a guide is drawn as a line, even if it has a fill type.
  if (object.GetFollowedGuide() != nullptr) flags = (flags | kDrawStroke) & ~kDrawFill;
  std::uint32_t fillColour = 0;
  object.GetFillColor(fillColour);
  if ((flags & kDrawFillColourOverride) != 0) fillColour = colour1;
  if ((flags & kDrawDimmed) != 0) fillAlpha *= kDimFactor;
  const bool showAll = outlineMode || (flags & kDrawShowUnstroked) != 0;
  bool strokeWanted = cutPreview;
  // Together with the next line: showAll strokes every object, with or without kDrawStroke;
  // otherwise both kDrawStroke and a stroke type are needed. Pierce objects replace this result
  // below.
  if ((flags & kDrawStroke) != 0 && (showAll || strokeType != kStrokeNone)) strokeWanted = true;
  if ((flags & kDrawStroke) == 0 && showAll) strokeWanted = true;
  const bool pierce = object.GetKind() == kKindPierce;
  // Pierce marks are stroked whenever an outline, a fill or the cut preview is asked for.
  if (pierce) strokeWanted = (flags & (kDrawStroke | kDrawFill | kDrawCutPreview)) != 0;
  const bool fill = (flags & kDrawFill) != 0 && !pierce;

  std::vector<const CDW_KoltPath*> openContours;
  if (fill || strokeWanted) {
    if (pierce) {
      AddPierceMarks(object, context, style);
    } else {
      AddObjectPath(object, context, style, fill, openContours);
    }
    if (fill) {
      TDW_GradientPaint paint;
      const CDW_KoltGradient* gradient = object.GetGradientPtr();
      // Loaded once, so the null test and the call use the same pointer even if the provider is
      // changed meanwhile.
      const TDW_GradientPaintProvider provider = gGradientProvider.load();
      if (fillType == kFillGradient && gradient != nullptr && provider != nullptr && provider(*gradient, paint)) {
        // fillAlpha may already hold the dimming, so an opaque gradient paints at 0.8 and a dimmed
        // one at 0.8 * 0.8 = 0.64.
        context.FillGradient(paint, fillAlpha * kDimFactor, strokeWanted);
      } else if (fillType == kFillPattern && (flags & kDrawFillColourOverride) == 0 &&
                 PaintPatternFill(object, context, (flags & kDrawDimmed) != 0 ? kDimFactor : 1.0)) {
        // The tiling leaves the path in place, unlike Fill(false), so it is dropped by hand when
        // no stroke will use it up.
        if (!strokeWanted) cairo_new_path(context.GetContext());
      } else {
        // Also the fallback for a gradient without data or a willing provider, and for a pattern
        // that has no tiling or is overruled by the fill colour override.
        context.SetColorAlpha(fillColour, fillAlpha);
        context.Fill(strokeWanted);
      }
    }
    if (strokeWanted) {
      // The object's own stroke sets every stroke setting itself; the others start from a miter
      // limit of 1.
      if (cutPreview) {
        context.SetMiterLimit(1.0);
        StrokeCutPreview(object, context, flags, colour2, strokeColour);
      } else if (outlineMode) {
        context.SetMiterLimit(1.0);
        // A forced outline keeps the line width the caller has set on the context.
        if ((flags & kDrawForce) == 0) context.SetLineWidth(1 / Scale(context));
        context.SetColor(colour2);
      } else {
        std::int32_t cap = 0, join = 0;
        double miter = 10.0;
        object.GetStrokeCap(cap);
        object.GetStrokeJoin(join);
        object.GetStrokeMiter(miter);
        context.SetLineCap(cap);
        context.SetLineJoin(join);
        context.SetMiterLimit(miter);
        context.SetLineWidth(width);
        context.SetColorAlpha((flags & kDrawStrokeColourOverride) != 0 ? colour2 : strokeColour,
                              strokeAlpha);
      }
      // Set after the branches above, so the halo of a cut preview is already stroked undashed.
      if (customDash) SetCustomDash(context, *dash);
      // Comes last so that it overrules whatever width was chosen above.
      if ((flags & kDrawHairline) != 0) context.SetLineWidth(1 / Scale(context));
      context.Stroke(false);
      // Open contours go undashed; otherwise the Restore below takes the dash back anyway.
      if (customDash || !openContours.empty()) context.SetDash(nullptr, 0);
      // These use the colour and width still set from the main stroke. In a draw that only fills,
      // open contours leave nothing.
      for (const CDW_KoltPath* contour : openContours) StrokeContour(context, *contour);
    }
  }
  context.MoveTo(0, 0);  // leaves no path behind for the next object
  context.Restore();
  // Runs after Restore, so the marks do not inherit the object's dash, joins or width.
  if ((flags & kDrawNodeMarks) != 0 && object.IsEditable()) DrawMarks(object, context, flags);
}

void DrawOutlines(const std::vector<CDW_KoltObject*>& objects, CDW_DrawContext& context, std::uint32_t flags,
                  std::uint32_t colour1, std::uint32_t colour2) {
  // Outline mode strokes every plain shape alike, so the stroke state is set once and each shape
  // only adds its path and strokes it (each on its own, so overlaps blend as they always did).
  constexpr std::uint32_t kOwnState = kDrawFill | kDrawNodeMarks | kDrawCutPreview | kDrawForce | kDrawHairline |
                                      kDrawSelectedOnly | kDrawUnselectedOnly | kDrawSkipScore;
  // Any flag in kOwnState needs work or a decision per object, so one of them is enough to send
  // the whole list through DrawOutline.
  const bool shared = (flags & kDrawOutlineMode) != 0 && (flags & kDrawStroke) != 0 && (flags & kOwnState) == 0;
  if (!shared) {
    for (CDW_KoltObject* object : objects)
      if (object != nullptr) DrawOutline(*object, context, flags, colour1, colour2);
    return;
  }
  context.Save();
  // These are the settings of DrawOutline's outline branch; keep the two in step, or a shape will
  // look different drawn singly and in a list.
  context.SetMiterLimit(1.0);
  context.SetLineWidth(1 / Scale(context));
  context.SetColor(colour2);
  std::vector<const CDW_KoltPath*> unused;
  TDW_DrawPrefetch prefetch(objects);
  for (std::size_t i = 0; i < objects.size(); ++i) {
    prefetch.Before(i);
    CDW_KoltObject* object = objects[i];
    if (object == nullptr) continue;
    const TDW_DashStyle* dash = object->GetCustomStroke();
    // Lattice, line fill and pierce effects need no test here because outline mode does not
    // delegate to them. Whatever fails the test goes through DrawOutline, whose own Save and
    // Restore leave the shared state intact.
    const bool plain = object->GetChildCount() == 0 && !object->IsGroup() &&
                       !(dash != nullptr && dash->segmentCount > 0 && dash->dash[0] != 0) &&
                       (object->GetRhinestoneObject() == nullptr || (flags & kDrawNoRhinestoneDelegation) != 0);
    if (!plain) {
      DrawOutline(*object, context, flags, colour1, colour2);
      continue;
    }
    if (!object->IsVisible()) continue;
    std::int32_t style = 0;
    object->GetStyle(style);
    // With fill false no contour is set aside, so the one vector stays empty through the loop.
    AddObjectPath(*object, context, style, false, unused);
    context.Stroke(false);
  }
  context.MoveTo(0, 0);
  context.Restore();
}

void DrawInRect(CDW_KoltObject& object, CDW_DrawContext& context, const TDW_Rect& rect, std::uint32_t flags,
                std::uint32_t colour1, std::uint32_t colour2) {
  double w = 0, h = 0, x = 0, y = 0;
  object.GetSize(w, h);
  object.GetPosition(x, y);
  double previousScale = 1.0;
  // When the fit fails nothing is drawn and EndFit must not run; otherwise previousScale carries
  // the old scale from BeginFit to EndFit.
  if (!TDW_ObjectPreview::BeginFit(context, TDW_ObjectPreview::FitExtent(x, y, w, h, rect), previousScale)) return;
  DrawOutline(object, context, flags, colour1, colour2);
  TDW_ObjectPreview::EndFit(context, previousScale);
}

void DrawNodeMarks(const CDW_KoltObject& object, const CDW_KoltPathNode* node, CDW_DrawContext& context,
                   std::uint32_t colour, std::uint32_t flags) {
  if (node == nullptr || !object.IsEditable()) return;
  const double scale = Scale(context);
  const bool small = (flags & kDrawSmallMarks) != 0;
  // At scale 1 the square covers x - 5 to x + 3; at scale 2, trunc(2.5) gives 2 and the side is 4.
  // Small marks have a fixed size in context units. Handles get a circle and anchors a square.
  const double r = small ? 2 : std::trunc(5 / scale);
  const double side = small ? 4 : std::trunc(8 / scale);
  if (node->IsHandle()) {
    context.AddCircle(node->x, node->y, r);
  } else {
    context.AddRect(node->x - r, node->y - r, side, side);
  }
  context.SetColor(colour);
  context.Fill(true);
  context.SetColor(0);
  // There is no Save here, so the caller's context is left with black and this width.
  context.SetLineWidth(1 / scale);
  context.Stroke();
}

void StrokeContour(CDW_DrawContext& context, const CDW_KoltPath& contour) {
  if (DrawnNodeCount(contour) == 0) return;
  // Passes false so that no closing line is added; colour and width are the caller's.
  AddContour(context, contour, false);
  context.Stroke();
}

namespace {
constexpr double kHandleRadius = 3.0;

void ShowHandle(CDW_DrawContext& context, CDW_KoltPathNode* handle, const CDW_KoltPathNode* anchor) {
  handle->handleShown = 1;
  context.AddCircle(handle->x, handle->y, kHandleRadius);
  context.Stroke();
  context.MoveTo(handle->x, handle->y);
  context.LineTo(anchor->x, anchor->y);
  context.Stroke();
}
}  // namespace

// Shows the handles of both curves that meet at the anchor. In A, H1, H2, B, H3, H4, C with B
// given, H2 and H3 are tied to B, then H1 to A and H4 to C, provided those neighbours have
// handles.
void DrawNodeHandles(CDW_DrawContext& context, CDW_KoltPathNode* anchor) {
  if (anchor == nullptr || anchor->owner == nullptr) return;
  const CDW_KoltPath& contour = *anchor->owner;
  const bool closed = contour.closed != 0;
  CDW_KoltPathNode* firstNode = contour.FirstNode();
  CDW_KoltPathNode* lastNode = contour.LastNode();
  // Incoming side.
  CDW_KoltPathNode* prev = anchor->prev;
  // The first node of a closed contour has no predecessor; the incoming handle sits before the
  // last node, which shares its place. The outgoing side mirrors this from the last node to the
  // first.
  if (prev == nullptr && closed && lastNode != nullptr) prev = lastNode->prev;
  if (prev != nullptr && prev->IsHandle()) {
    ShowHandle(context, prev, anchor);
    CDW_KoltPathNode* far = prev->prev;
    if (far != nullptr && far->IsHandle() && far->prev != nullptr && far->prev->HasHandles() &&
        !(far->prev == lastNode && firstNode != nullptr && firstNode->IsAnchor())) {
      ShowHandle(context, far, far->prev);
    }
  }
  // Outgoing side.
  CDW_KoltPathNode* next = anchor->next;
  if (next == nullptr && closed && firstNode != nullptr) next = firstNode->next;
  if (next != nullptr && next->IsHandle()) {
    ShowHandle(context, next, anchor);
    CDW_KoltPathNode* far = next->next;
    // The far handle is left out when its anchor is the contour's last node and the first node is
    // an anchor.
    if (far != nullptr && far->IsHandle() && far->next != nullptr && far->next->HasHandles() &&
        !(far->next == lastNode && firstNode != nullptr && firstNode->IsAnchor())) {
      ShowHandle(context, far, far->next);
    }
  }
}
