/*
 * Wraps a cairo image surface over a pixel buffer allocated here, and keeps its own fill and
 * stroke colours and font beside cairo's state. Create must succeed before drawing has an effect;
 * until then the drawing calls return early on the null context. Shapes and text load the
 * remembered colour into cairo just before painting, so setting a colour costs no cairo call.
 * Copies to other contexts go through one helper that corrects for the direction of the target's y
 * axis.
 */
#include "draw/CDW_OffscreenContext.h"

#include <cmath>
#include <cstdlib>

#include "base/CDW_String.h"
#include "draw/FontLookup.h"
#include "draw/TDW_Icon.h"

namespace {

// cairo's limit for image surfaces.
constexpr int kMaxSide = 32767;

// Draws the surface into (x, y, width, height) of the target's user space, upright on the device
// also when the user space has y growing upwards.
void DrawSurfaceUpright(cairo_t* target, cairo_surface_t* surface, double x, double y, double height) {
  cairo_matrix_t matrix;
  cairo_get_matrix(target, &matrix);
  cairo_save(target);
  // A negative yy means that y grows upwards, which would show the image upside down. The mirror
  // maps y' to 2y + height - y': with y = 10 and height = 20, 10 becomes 30 and 30 becomes 10, so
  // the image turns over inside the same box.
  if (matrix.yy < 0) {
    cairo_translate(target, 0, y + (y + height));
    cairo_scale(target, 1, -1);
  }
  cairo_set_source_surface(target, surface, x, y);
  cairo_paint(target);
  // Restoring also drops the target's reference to the surface set as its source, so the target
  // does not hold on to this bitmap's pixels.
  cairo_restore(target);
}

}  // namespace

// The buffer goes last because cairo requires it to outlive the surface drawing into it. Nulling
// the pointers makes a repeated call harmless, as when Create and later the destructor both run
// it.
void CDW_OffscreenContext::Release() {
  if (context_ != nullptr) cairo_destroy(context_);
  if (surface_ != nullptr) cairo_surface_destroy(surface_);
  if (fontFace_ != nullptr) cairo_font_face_destroy(fontFace_);
  std::free(pixels_);
  context_ = nullptr;
  surface_ = nullptr;
  fontFace_ = nullptr;
  pixels_ = nullptr;
  // A new context starts with an empty cairo state stack, so colours saved for the old one must
  // not survive to permit an unmatched restore.
  savedColours_.clear();
  colours_ = {};
}

bool CDW_OffscreenContext::Create(int width, int height, int bits) {
  Release();
  bitsPerPixel_ = bits;
  if (width <= 0) width = 1;
  if (height <= 0) height = 1;
  bounds_ = {0, 0, width, height};
  // Four bytes per RGB24 pixel, which also meets cairo's four-byte row alignment without padding.
  bytesPerRow_ = width * 4;
  if (width > kMaxSide || height > kMaxSide) return false;
  fontFace_ = AcquireFontFace(kDefaultFamily, false, false);
  fontSize_ = kDefaultSize;
  // calloc leaves fresh pages untouched until drawn: a bitmap never painted whole costs no memory.
  pixels_ = static_cast<unsigned char*>(std::calloc(static_cast<std::size_t>(bytesPerRow_) * height, 1));
  if (pixels_ == nullptr) return false;
  surface_ = cairo_image_surface_create_for_data(pixels_, CAIRO_FORMAT_RGB24, width, height, bytesPerRow_);
  // Cairo reports failure through an error surface instead of null, so the status has to be
  // tested.
  if (cairo_surface_status(surface_) != CAIRO_STATUS_SUCCESS) {
    Release();
    return false;
  }
  context_ = cairo_create(surface_);
  ApplyTextRenderingOptions(context_);
  // A bitmap's own coordinates: origin at the bottom left, y upwards.
  cairo_translate(context_, 0, height);
  // User y now lands at height - y on the device: in a bitmap 100 high, y = 30 is drawn 70 pixels
  // below the top.
  cairo_scale(context_, 1, -1);
  return true;
}

// Works on the current user space, so a second call undoes the first. After Create the two mirrors
// cancel, H - (H - y) = y. The flip belongs to cairo's saved state, so RestoreState reverts one
// made since the matching SaveState.
bool CDW_OffscreenContext::FlipVertically() {
  if (context_ == nullptr) return true;
  cairo_translate(context_, 0, bounds_.Height());
  cairo_scale(context_, 1, -1);
  return true;
}

void CDW_OffscreenContext::GetSize(int& width, int& height) const {
  width = bounds_.Width();
  height = bounds_.Height();
}

void CDW_OffscreenContext::DrawTo(cairo_t* target, int x, int y) const {
  if (target == nullptr || surface_ == nullptr) return;
  cairo_surface_flush(surface_);
  DrawSurfaceUpright(target, surface_, x, y, bounds_.Height());
}

void CDW_OffscreenContext::CopyRectTo(const TDW_Rect& sourceRect, cairo_t* target,
                                      const TDW_Rect& destRect) const {
  if (target == nullptr || surface_ == nullptr) return;
  if (sourceRect == destRect) {
    DrawTo(target, destRect.left, destRect.top);
    return;
  }
  cairo_surface_flush(surface_);
  cairo_save(target);
  cairo_rectangle(target, destRect.left, destRect.top, destRect.Width(), destRect.Height());
  cairo_clip(target);
  // Nothing is scaled; destRect's size only sets the clip. With source left 30 and destination
  // left 100 the bitmap starts at x = 70, which puts its column 30 at 100.
  DrawSurfaceUpright(target, surface_, destRect.left - sourceRect.left, destRect.top - sourceRect.top,
                     bounds_.Height());
  cairo_restore(target);
}

void CDW_OffscreenContext::CopyRectToContext(const TDW_Rect* sourceRect, CDW_OffscreenContext& target,
                                             const TDW_Rect* destRect) const {
  if (target.context_ == nullptr) return;
  CopyRectTo(sourceRect != nullptr ? *sourceRect : bounds_, target.context_,
             destRect != nullptr ? *destRect : target.bounds_);
  cairo_surface_mark_dirty(target.surface_);
}

// Red sits in the low byte: 0xFF8000 gives red 0, green 128/255 and blue 1. Callers check the
// context first.
void CDW_OffscreenContext::SetSource(std::uint32_t colour) {
  cairo_set_source_rgb(context_, (colour & 0xFF) / 255.0, ((colour >> 8) & 0xFF) / 255.0,
                       ((colour >> 16) & 0xFF) / 255.0);
}

void CDW_OffscreenContext::FillAll(std::uint32_t colour) { FillRect(bounds_, colour); }

void CDW_OffscreenContext::FillRect(const TDW_Rect& rect, std::uint32_t colour) {
  if (context_ == nullptr) return;
  // The colour stays current afterwards, so later text is drawn in it too.
  colours_.fill = colour & 0xFFFFFF;
  SetSource(colours_.fill);
  // The rectangle joins the current path, and cairo_fill paints and clears that whole path; finish
  // a line with StrokePath first.
  cairo_rectangle(context_, rect.left, rect.top, rect.Width(), rect.Height());
  cairo_fill(context_);
}

void CDW_OffscreenContext::FrameRect(const TDW_Rect& rect, std::uint32_t colour) {
  if (context_ == nullptr) return;
  colours_.stroke = colour & 0xFFFFFF;
  SetSource(colours_.stroke);
  cairo_rectangle(context_, rect.left, rect.top, rect.Width(), rect.Height());
  // Cairo centres the stroke on the edges, so half the line width falls outside rect.
  cairo_stroke(context_);
}

void CDW_OffscreenContext::SetColor(std::uint32_t colour) {
  colours_.fill = colours_.stroke = colour & 0xFFFFFF;
}

void CDW_OffscreenContext::MoveTo(int x, int y) {
  if (context_ != nullptr) cairo_move_to(context_, x, y);
}

void CDW_OffscreenContext::LineTo(int x, int y) {
  if (context_ != nullptr) cairo_line_to(context_, x, y);
}

void CDW_OffscreenContext::StrokePath() {
  if (context_ == nullptr) return;
  // The colour is taken here, so a SetColor made after MoveTo and LineTo still counts.
  SetSource(colours_.stroke);
  cairo_stroke(context_);
}

void CDW_OffscreenContext::SetLineWidth(int width) {
  if (context_ != nullptr) cairo_set_line_width(context_, width);
}

// Pushes cairo's state and the colours together so both stacks keep the same depth. The font lives
// in members outside both, so RestoreState does not bring back an earlier one.
void CDW_OffscreenContext::SaveState() {
  if (context_ == nullptr) return;
  cairo_save(context_);
  savedColours_.push_back(colours_);
}

void CDW_OffscreenContext::RestoreState() {
  // An unmatched restore would put the cairo context into a lasting error state.
  if (context_ == nullptr || savedColours_.empty()) return;
  cairo_restore(context_);
  colours_ = savedColours_.back();
  savedColours_.pop_back();
}

std::int32_t CDW_OffscreenContext::DrawIcon(const TDW_Icon& icon, const TDW_Rect& rect) {
  if (context_ == nullptr) return kIconParamErr;
  return DrawIconInRect(context_, icon, rect.left, rect.top, rect.Width(), rect.Height())
             ? kIconNoErr
             : kIconNoSuchIconErr;
}

void CDW_OffscreenContext::SetFont(const TDW_Font& font) {
  cairo_font_face_t* face = AcquireFontFace(font.GetFamilyName(), (font.style & TDW_Font::kStyleBold) != 0,
                                            (font.style & TDW_Font::kStyleItalic) != 0);
  // The acquired reference passes to fontFace_. If no face is found the previous one stays, though
  // the size below still changes.
  if (face != nullptr) {
    if (fontFace_ != nullptr) cairo_font_face_destroy(fontFace_);
    fontFace_ = face;
  }
  fontSize_ = font.GetSize();
}

void CDW_OffscreenContext::ShowTextAt(const char* utf8, double x, double y) {
  if (context_ == nullptr || utf8 == nullptr || utf8[0] == '\0') return;
  // Glyphs stand upright whichever way the user space runs: draw in device space.
  cairo_user_to_device(context_, &x, &y);
  cairo_save(context_);
  cairo_identity_matrix(context_);
  if (fontFace_ != nullptr) cairo_set_font_face(context_, fontFace_);
  cairo_set_font_size(context_, fontSize_);
  SetSource(colours_.fill);
  // The path is not part of what cairo_save keeps, so it is cleared before and after the text.
  // Lines not yet stroked are therefore dropped by drawing text.
  cairo_new_path(context_);
  cairo_move_to(context_, x, y);
  cairo_show_text(context_, utf8);
  cairo_new_path(context_);
  cairo_restore(context_);
}

void CDW_OffscreenContext::DrawTextAt(const CDW_String& text, int x, int y) {
  ShowTextAt(text.GetText(), x, y);
}

void CDW_OffscreenContext::DrawCFTextAt(CFStringRef text, int x, int y) {
  if (text == nullptr) return;
  CDW_String utf8;
  if (utf8.SetFromCFString(text, kCFStringEncodingUTF8)) ShowTextAt(utf8.GetText(), x, y);
}

void CDW_OffscreenContext::DrawText(const CDW_String& text, const TDW_Rect& rect) {
  colours_.fill = 0;
  ShowTextAt(text.GetText(), rect.left, rect.top);
}

bool CDW_OffscreenContext::MeasureText(const CDW_String& text, int& width, int& height) {
  width = 0;
  height = 0;
  colours_.fill = 0;
  if (context_ == nullptr) return false;
  if (text.IsEmpty()) return true;
  cairo_save(context_);
  cairo_identity_matrix(context_);
  if (fontFace_ != nullptr) cairo_set_font_face(context_, fontFace_);
  cairo_set_font_size(context_, fontSize_);
  cairo_text_extents_t extents;
  cairo_text_extents(context_, text.GetText(), &extents);
  cairo_restore(context_);
  // Cairo errors stick to the context, so an earlier failure also ends here.
  if (cairo_status(context_) != CAIRO_STATUS_SUCCESS) return false;
  // Whole pixels around the ink, as an integer image rectangle.
  const double left = std::floor(extents.x_bearing);
  // With x_bearing 0.6 and width 9.2, the edges 0.6 and 9.8 widen to 0 and 10, giving 10 pixels.
  const double right = std::ceil(extents.x_bearing + extents.width);
  const double top = std::floor(extents.y_bearing);
  const double bottom = std::ceil(extents.y_bearing + extents.height);
  // Text without ink, such as spaces, keeps 0; rounding alone could turn a fractional bearing into
  // one pixel.
  if (extents.width > 0) width = static_cast<int>(right - left);
  if (extents.height > 0) height = static_cast<int>(bottom - top);
  return true;
}
