/*
 * Draws shapes, gradients, text and plain fills through one cairo surface and the context made on
 * it. Create and CreateForSurface obtain a surface and pass it to AdoptSurface, which sets the
 * defaults; Release lets go of both. Without a context the drawing calls do nothing, so an object
 * with no surface can still be drawn to. Colour, line style, font and path are cairo state that
 * lasts between calls: callers set them, build a path, then paint it, which uses the path up
 * unless preserve is set.
 */
#include "draw/CDW_DrawContext.h"

#include <cmath>
#include <utility>

#include "base/CDW_String.h"
#include "draw/FontLookup.h"
#include "draw/TDW_Font.h"

namespace {

constexpr double kDegreesToRadians = 0.017453292519943295;
constexpr double kFullCircle = 6.283185307179586;

// Colours are packed with red in the lowest byte, then green, then blue; higher bits are ignored.
// 0xFF8000 gives red 0, green 128/255 (about 0.5) and blue 1.
double Red(std::uint32_t colour) { return static_cast<double>(colour & 0xFF) / 255.0; }
double Green(std::uint32_t colour) { return static_cast<double>((colour >> 8) & 0xFF) / 255.0; }
double Blue(std::uint32_t colour) { return static_cast<double>((colour >> 16) & 0xFF) / 255.0; }

cairo_surface_t* MakeSurface(int kind, int width, int height, int& bitsPerPixel) {
  switch (kind) {
    case CDW_DrawContext::kKindImage:
    case CDW_DrawContext::kKindWindowAlpha:
      bitsPerPixel = 32;
      return cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
    case CDW_DrawContext::kKindWindow:
      // Counts colour bits only: cairo stores an RGB24 pixel in 32 bits, so code that walks the
      // pixels must step 4 bytes, not 3.
      bitsPerPixel = 24;
      return cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height);
    case CDW_DrawContext::kKindMask:
      bitsPerPixel = 8;
      return cairo_image_surface_create(CAIRO_FORMAT_A8, width, height);
    default:
      return nullptr;  // kinds 3 and 4 have no surface
  }
}

}  // namespace

CDW_DrawContext::~CDW_DrawContext() { Release(); }

bool CDW_DrawContext::Create(int width, int height, int kind) {
  kind_ = kind;
  // An empty or negative size becomes one pixel, so the bounds are never empty.
  if (width <= 0) width = 1;
  if (height <= 0) height = 1;
  if (context_ != nullptr && surface_ != nullptr && width == bounds_.right && height == bounds_.bottom) {
    return true;
  }
  Release();
  bitsPerPixel_ = 24;
  bounds_ = {0, 0, width, height};
  // An unknown kind fails, but the bounds are already set by then.
  if (kind < 1 || kind > 6) return false;
  cairo_surface_t* surface = MakeSurface(kind, width, height, bitsPerPixel_);
  // Kinds without a surface count as success: the size is known and the drawing calls have no
  // effect.
  if (surface == nullptr) return true;
  if (!AdoptSurface(surface)) {
    bitsPerPixel_ = 24;
    return false;
  }
  return true;
}

// Takes over the caller's reference to the surface: it is destroyed here if cairo reports it bad,
// otherwise by a later Release. The size is taken on trust from the caller, as it is not read from
// the surface.
bool CDW_DrawContext::CreateForSurface(cairo_surface_t* surface, int width, int height) {
  Release();
  kind_ = 0;
  bitsPerPixel_ = 24;
  bounds_ = {0, 0, width > 0 ? width : 1, height > 0 ? height : 1};
  if (surface == nullptr) return false;
  return AdoptSurface(surface);
}

bool CDW_DrawContext::AdoptSurface(cairo_surface_t* surface) {
  if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
    // Sizes cairo cannot allocate leave no surface rather than an error surface that draws nothing.
    cairo_surface_destroy(surface);
    return false;
  }
  surface_ = surface;
  // The context holds its own reference to the surface, so Release has to drop both.
  context_ = cairo_create(surface_);
  // Cairo starts with the winding rule; here overlapping subpaths cut holes unless SetFillRule
  // changes it.
  cairo_set_fill_rule(context_, CAIRO_FILL_RULE_EVEN_ODD);
  ApplyTextRenderingOptions(context_);
  return true;
}

void CDW_DrawContext::Release() {
  if (context_ != nullptr) cairo_destroy(context_);
  if (surface_ != nullptr) cairo_surface_destroy(surface_);
  // Cleared so that a second Release, such as the destructor's, does not destroy them again.
  context_ = nullptr;
  surface_ = nullptr;
}

bool CDW_DrawContext::SwapSurfaces(CDW_DrawContext& other) {
  // Saved states live inside the cairo context and would move with it while the depth counters
  // stay behind, so both sides must have no open Save.
  if (saveDepth_ != 0 || other.saveDepth_ != 0) return false;
  std::swap(surface_, other.surface_);
  std::swap(context_, other.context_);
  std::swap(bounds_, other.bounds_);
  std::swap(bitsPerPixel_, other.bitsPerPixel_);
  std::swap(kind_, other.kind_);
  return true;
}

// Rows run from the top down, hence flipped is false. Call Flush before touching the pixels and
// MarkDirty after changing them, or cairo may work from stale data. A surface that is not an image
// yields null.
unsigned char* CDW_DrawContext::GetPixels(bool& flipped) const {
  flipped = false;
  if (surface_ == nullptr) return nullptr;
  return cairo_image_surface_get_data(surface_);
}

// Bytes from one row to the next, including cairo's padding: an 8-bit mask 5 pixels wide has a
// stride of 8.
int CDW_DrawContext::GetStride() const {
  return surface_ != nullptr ? cairo_image_surface_get_stride(surface_) : 0;
}

void CDW_DrawContext::Flush() {
  if (surface_ != nullptr) cairo_surface_flush(surface_);
}

void CDW_DrawContext::MarkDirty() {
  if (surface_ != nullptr) cairo_surface_mark_dirty(surface_);
}

// The rectangle is in surface pixels; Translate, Scale and Rotate do not affect it.
void CDW_DrawContext::MarkDirtyRect(const TDW_Rect& rect) {
  if (surface_ != nullptr)
    cairo_surface_mark_dirty_rectangle(surface_, rect.left, rect.top, rect.Width(), rect.Height());
}

// Graphics state ------------------------------------------------------------------------------------

void CDW_DrawContext::Save() {
  if (context_ == nullptr) return;
  cairo_save(context_);
  // Counted so that SwapSurfaces can tell whether a Save is still open.
  ++saveDepth_;
}

void CDW_DrawContext::Restore() {
  // Needs an earlier matching Save; cairo puts the context into a lasting error state on an
  // unmatched restore.
  if (context_ == nullptr) return;
  cairo_restore(context_);
  --saveDepth_;
}

void CDW_DrawContext::Translate(double dx, double dy) {
  if (context_ != nullptr) cairo_translate(context_, dx, dy);
}

void CDW_DrawContext::Scale(double sx, double sy) {
  if (context_ != nullptr) cairo_scale(context_, sx, sy);
}

// Positive angles turn the x axis towards the y axis, which is clockwise on screen as y grows
// downwards; 90 becomes about 1.5708 radians.
void CDW_DrawContext::Rotate(double degrees) {
  if (context_ != nullptr) cairo_rotate(context_, degrees * kDegreesToRadians);
}

void CDW_DrawContext::SetFillRule(int rule) {
  if (context_ == nullptr) return;
  // Any value other than 0 or 1 leaves the rule as it was.
  if (rule == 0) cairo_set_fill_rule(context_, CAIRO_FILL_RULE_WINDING);
  if (rule == 1) cairo_set_fill_rule(context_, CAIRO_FILL_RULE_EVEN_ODD);
}

void CDW_DrawContext::SetLineWidth(double width) {
  if (context_ != nullptr) cairo_set_line_width(context_, width);
}

// The number goes to cairo unchanged, so it must be cairo's own: 0 butt, 1 round, 2 square.
void CDW_DrawContext::SetLineCap(int cap) {
  if (context_ != nullptr) cairo_set_line_cap(context_, static_cast<cairo_line_cap_t>(cap));
}

// Cairo's numbering again: 0 miter, 1 round, 2 bevel.
void CDW_DrawContext::SetLineJoin(int join) {
  if (context_ != nullptr) cairo_set_line_join(context_, static_cast<cairo_line_join_t>(join));
}

void CDW_DrawContext::SetMiterLimit(double limit) {
  if (context_ != nullptr) cairo_set_miter_limit(context_, limit);
}

void CDW_DrawContext::SetDash(const double* dashes, int count, double offset) {
  // A NaN or infinite offset becomes 0, so the pattern starts at its first dash. A count of 0
  // gives solid lines.
  if (context_ != nullptr) cairo_set_dash(context_, dashes, count, std::isfinite(offset) ? offset : 0.0);
}

// Mode 1 sets dashes of 2 units with gaps of 2, mode 0 returns to solid lines, and other modes
// change nothing.
void CDW_DrawContext::SetDashed(int mode) {
  if (context_ == nullptr) return;
  static const double kDots[2] = {2.0, 2.0};
  if (mode == 1) cairo_set_dash(context_, kDots, 2, 0.0);
  if (mode == 0) cairo_set_dash(context_, nullptr, 0, 0.0);
}

void CDW_DrawContext::SetColor(std::uint32_t colour) {
  if (context_ != nullptr) cairo_set_source_rgb(context_, Red(colour), Green(colour), Blue(colour));
}

void CDW_DrawContext::SetColorAlpha(std::uint32_t colour, double alpha) {
  if (context_ != nullptr) cairo_set_source_rgba(context_, Red(colour), Green(colour), Blue(colour), alpha);
}

void CDW_DrawContext::SetGray(std::uint32_t level) {
  if (context_ == nullptr) return;
  const double grey = static_cast<double>(level & 0xFF) / 255.0;
  cairo_set_source_rgb(context_, grey, grey, grey);
}

// Path building -------------------------------------------------------------------------------------

void CDW_DrawContext::MoveTo(double x, double y) {
  if (context_ != nullptr) cairo_move_to(context_, x, y);
}

void CDW_DrawContext::LineTo(double x, double y) {
  if (context_ != nullptr) cairo_line_to(context_, x, y);
}

void CDW_DrawContext::CurveTo(double x1, double y1, double x2, double y2, double x3, double y3) {
  if (context_ != nullptr) cairo_curve_to(context_, x1, y1, x2, y2, x3, y3);
}

void CDW_DrawContext::ClosePath() {
  if (context_ != nullptr) cairo_close_path(context_);
}

// Only adds the segment. Cairo reads the dash when stroking, so it applies to the whole path and
// stays set for later strokes until changed. The dash length must be above 0, as cairo rejects a
// pattern of zeros.
void CDW_DrawContext::DashedLineTo(double x, double y, double dash) {
  if (context_ == nullptr) return;
  const double dashes[2] = {dash, dash};
  cairo_set_dash(context_, dashes, 2, 0.0);
  cairo_line_to(context_, x, y);
}

void CDW_DrawContext::AddRect(double x, double y, double width, double height) {
  if (context_ != nullptr) cairo_rectangle(context_, x, y, width, height);
}

void CDW_DrawContext::AddRect(const TDW_Rect& rect) {
  AddRect(rect.left, rect.top, rect.Width(), rect.Height());
}

void CDW_DrawContext::AddCircle(double cx, double cy, double radius) {
  // If the path has a current point, cairo first joins it to the circle's start at (cx + radius,
  // cy); begin with an empty path or a MoveTo there for a circle alone.
  if (context_ != nullptr) cairo_arc(context_, cx, cy, radius, 0.0, kFullCircle);
}

// Painting the path ---------------------------------------------------------------------------------

void CDW_DrawContext::Stroke(bool preserve) {
  if (context_ == nullptr) return;
  preserve ? cairo_stroke_preserve(context_) : cairo_stroke(context_);
}

void CDW_DrawContext::Fill(bool preserve) {
  if (context_ == nullptr) return;
  preserve ? cairo_fill_preserve(context_) : cairo_fill(context_);
}

// Cairo intersects the path with the clip already in force, so repeated calls can only shrink it;
// a Restore to an earlier Save widens it again.
void CDW_DrawContext::Clip(bool preserve) {
  if (context_ == nullptr) return;
  if (preserve) {
    cairo_clip_preserve(context_);
  } else {
    cairo_clip(context_);
    cairo_new_path(context_);
  }
}

// The path is not part of cairo's saved state, so one built before this call is still there to
// clip with. The caller owes a Restore.
void CDW_DrawContext::SaveAndClip(bool preserve) {
  if (context_ == nullptr) return;
  Save();
  Clip(preserve);
}

// Fills the current path; any kind but radial is drawn as linear and ignores the radii. Each
// stop's opacity is multiplied by the overall one, so 0.5 under 0.8 gives 0.4.
void CDW_DrawContext::FillGradient(const TDW_GradientPaint& gradient, double opacity, bool preserve) {
  if (context_ == nullptr) return;
  cairo_pattern_t* pattern =
      gradient.kind == TDW_GradientPaint::kRadial
          ? cairo_pattern_create_radial(gradient.startX, gradient.startY, gradient.startRadius, gradient.endX,
                                        gradient.endY, gradient.endRadius)
          : cairo_pattern_create_linear(gradient.startX, gradient.startY, gradient.endX, gradient.endY);
  for (const TDW_GradientStop& stop : gradient.stops) {
    cairo_pattern_add_color_stop_rgba(pattern, stop.position, Red(stop.colour), Green(stop.colour),
                                      Blue(stop.colour), stop.opacity * opacity);
  }
  // Brackets the source change so the earlier colour returns. The path lies outside the saved
  // state, so preserve still holds after Restore.
  Save();
  cairo_set_source(context_, pattern);
  preserve ? cairo_fill_preserve(context_) : cairo_fill(context_);
  Restore();
  // Drops the creation reference; the context took its own while the pattern was its source.
  cairo_pattern_destroy(pattern);
}

// Whole surface and rectangles ----------------------------------------------------------------------

void CDW_DrawContext::Clear() {
  if (context_ == nullptr) return;
  cairo_save(context_);
  // Makes pixels fully transparent instead of blending over them, within the current clip. The
  // save around it keeps this operator from reaching later drawing.
  cairo_set_operator(context_, CAIRO_OPERATOR_CLEAR);
  cairo_paint(context_);
  cairo_restore(context_);
}

void CDW_DrawContext::FillAll(std::uint32_t colour) {
  if (context_ == nullptr) return;
  // The colour stays set as the source afterwards; the current path is neither used nor cleared.
  SetColor(colour);
  cairo_paint(context_);
}

void CDW_DrawContext::FillRect(const TDW_Rect& rect, std::uint32_t colour) {
  FillRect(rect.left, rect.top, rect.right, rect.bottom, colour);
}

void CDW_DrawContext::FillRect(double left, double top, double right, double bottom, std::uint32_t colour) {
  if (context_ == nullptr) return;
  SetColor(colour);
  // Takes edges, not a size: left 10 and right 30 give a width of 20. The rectangle joins any path
  // already begun, and the fill paints and uses up both.
  cairo_rectangle(context_, left, top, right - left, bottom - top);
  cairo_fill(context_);
}

void CDW_DrawContext::FrameRect(const TDW_Rect& rect, std::uint32_t colour) {
  if (context_ == nullptr) return;
  SetColor(colour);
  AddRect(rect);
  // Uses the current line width and dash. The line is centred on the edges, so half its width
  // falls outside the rectangle.
  cairo_stroke(context_);
}

void CDW_DrawContext::FillRectAlpha(const TDW_Rect& rect, std::uint32_t colour, double alpha) {
  if (context_ == nullptr) return;
  // Unlike FillRect, puts back the previous source and operator, so the translucent colour does
  // not linger.
  cairo_save(context_);
  cairo_set_source_rgba(context_, Red(colour), Green(colour), Blue(colour), alpha);
  cairo_set_operator(context_, CAIRO_OPERATOR_OVER);
  AddRect(rect);
  cairo_fill(context_);
  cairo_restore(context_);
}

// Both control points of each curve sit on the corner itself, which makes it tighter than a
// circular arc: with radius 8 the curve passes 1 unit in from each side. The radius should be at
// most half the shorter side.
void CDW_DrawContext::FillRoundRect(const TDW_Rect& rect, double radius, std::uint32_t colour) {
  if (context_ == nullptr) return;
  const double l = rect.left;
  const double t = rect.top;
  const double r = rect.right;
  const double b = rect.bottom;
  SetColor(colour);
  // Starting on the sharp corner leaves no spike: the fill closes from (l + radius, t) back along
  // the top edge, which encloses no area.
  cairo_move_to(context_, l, t);
  cairo_line_to(context_, r - radius, t);
  cairo_curve_to(context_, r, t, r, t, r, t + radius);
  cairo_line_to(context_, r, b - radius);
  cairo_curve_to(context_, r, b, r, b, r - radius, b);
  cairo_line_to(context_, l + radius, b);
  cairo_curve_to(context_, l, b, l, b, l, b - radius);
  cairo_line_to(context_, l, t + radius);
  cairo_curve_to(context_, l, t, l, t, l + radius, t);
  cairo_fill(context_);
}

void CDW_DrawContext::DrawSunkenFrame(const TDW_Rect& rect) {
  if (context_ == nullptr) return;
  const double l = rect.left;
  const double t = rect.top;
  const double r = rect.right;
  const double b = rect.bottom;
  // Strokes at once, so each pair of lines gets the colour set just before the call.
  auto polyline = [this](double x1, double y1, double x2, double y2, double x3, double y3) {
    cairo_move_to(context_, x1, y1);
    cairo_line_to(context_, x2, y2);
    cairo_line_to(context_, x3, y3);
    cairo_stroke(context_);
  };
  // This width and the last colour set below remain in force after the call.
  cairo_set_line_width(context_, 1.0);
  cairo_set_source_rgb(context_, 130.0 / 255.0, 130.0 / 255.0, 130.0 / 255.0);
  polyline(r, t, l, t, l, b);
  cairo_set_source_rgb(context_, 0.0, 0.0, 0.0);
  polyline(r, t + 1.5, l - 1.5, t + 1.5, l - 1.5, b - 1.5);
  cairo_set_source_rgb(context_, 1.0, 1.0, 1.0);
  polyline(l, b, r, b, r, t);
  cairo_set_source_rgb(context_, 195.0 / 255.0, 195.0 / 255.0, 195.0 / 255.0);
  polyline(l + 1.5, b - 1.5, r - 1.5, b - 1.5, r - 1.5, t - 1.5);
}

// Text ----------------------------------------------------------------------------------------------

void CDW_DrawContext::SetFont(const TDW_Font& font) {
  if (context_ == nullptr) return;
  cairo_font_face_t* face = AcquireFontFace(font.GetFamilyName(), false, false);
  if (face != nullptr) {
    // The context keeps its own reference to the face, so the one acquired here is dropped
    // straight after.
    cairo_set_font_face(context_, face);
    cairo_font_face_destroy(face);
  } else {
    // With no face found, cairo picks one by family name.
    cairo_select_font_face(context_, font.GetFamilyName(), CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
  }
  // In user units, so Scale enlarges text too.
  cairo_set_font_size(context_, static_cast<double>(font.GetSize()));
}

void CDW_DrawContext::DrawText(const CDW_String& text, int x, int y) {
  if (context_ == nullptr) return;
  // The point is the left end of the baseline, not the top of the text.
  cairo_move_to(context_, x, y);
  cairo_show_text(context_, text.GetText());
}

// Measures with the font now set, so SetFont comes first. In a rectangle with left 10 and width
// 100, text 40 wide starts at 10 when left aligned, 40 when centred and 70 when right aligned.
// Nothing is clipped or wrapped: centred text 140 wide starts at -10.
void CDW_DrawContext::DrawTextInRect(const char* text, const TDW_Rect& rect, int align) {
  if (context_ == nullptr || text == nullptr) return;
  cairo_text_extents_t extents;
  cairo_text_extents(context_, text, &extents);
  double x = rect.left;
  if (align == kAlignCenter) x = rect.left + rect.Width() * 0.5 - 0.5 * extents.width;
  if (align == kAlignRight) x = rect.left + rect.Width() - extents.width;
  // The baseline sits on the bottom edge, so descenders hang below the rectangle.
  cairo_move_to(context_, x, rect.bottom);
  cairo_show_text(context_, text);
}
