// Font samples drawn with cairo: digital font previews, FreeType outlines of font files, and
// installed fonts set through their own face.
#include "text/TDW_FontSampleList.h"

#include <algorithm>
#include <cmath>
#include <mutex>

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H
#include FT_BBOX_H

#include "base/DigiTagFile.h"
#include "base/image/CDW_Image.h"
#include "base/image/CDW_ImageJpg.h"
#include "base/image/CDW_ImagePng.h"
#include "draw/FontLookup.h"
#include "platform/FontCatalog.h"
#include "text/CDW_KoltDigiFont.h"
#include "text/CDW_KoltFont.h"

namespace {

constexpr const char kSampleTextInstalled[] = "ABCDEabcde";
constexpr const char kSampleTextOutline[] = "abcdeABCDE";
// A preview picture is a thumbnail: anything larger than this is not one.
constexpr std::int64_t kSampleMaxPreviewBytes = 16LL * 1024 * 1024;

// FreeType outlines of a text, kept in font units (y up) as move, line and cubic commands, then
// replayed into cairo through a scale and offset. Replaying scaled points keeps cairo's curve
// flattening at device resolution instead of font units.
struct SampleOutline {
  // Three commands suffice because conic curves are stored as cubics. A move or line takes one
  // point, a cubic three, and the replay relies on these counts to step through the points.
  enum : int { kMove = 0, kLine = 1, kCubic = 2 };
  std::vector<int> ops;
  std::vector<double> points;  // x, y pairs in font units
  // The horizontal start of the current character, added to each x as it is stored, so the whole
  // text shares one coordinate system.
  double penX = 0;
  // The end of the last segment, which SampleConicTo needs as the start of its curve.
  double lastX = 0, lastY = 0;
  double xMin = 0, yMin = 0, xMax = 0, yMax = 0;
  // False until a first glyph box is taken; without it the zeros above would be merged into the
  // box as if they were ink.
  bool hasBox = false;

  void Point(double x, double y) {
    points.push_back(x);
    points.push_back(y);
  }
  double X(const FT_Vector* v) const { return penX + static_cast<double>(v->x); }
  static double Y(const FT_Vector* v) { return static_cast<double>(v->y); }
};

// Called by FT_Outline_Decompose at the start of a contour. This and the other callbacks return 0
// because any other value would stop the walk.
int SampleMoveTo(const FT_Vector* to, void* user) {
  auto* s = static_cast<SampleOutline*>(user);
  s->lastX = s->X(to), s->lastY = SampleOutline::Y(to);
  s->ops.push_back(SampleOutline::kMove);
  s->Point(s->lastX, s->lastY);
  return 0;
}

int SampleLineTo(const FT_Vector* to, void* user) {
  auto* s = static_cast<SampleOutline*>(user);
  s->lastX = s->X(to), s->lastY = SampleOutline::Y(to);
  s->ops.push_back(SampleOutline::kLine);
  s->Point(s->lastX, s->lastY);
  return 0;
}

// Raises the conic to a cubic, as cairo has no conic command: each new control point lies two
// thirds of the way from an end point to the conic's control point. From (0, 0) with control (30,
// 60) to (60, 0), the controls become (20, 40) and (40, 40). The last point is updated at the end,
// since the first control still needs the old one.
int SampleConicTo(const FT_Vector* control, const FT_Vector* to, void* user) {
  auto* s = static_cast<SampleOutline*>(user);
  const double cx = s->X(control), cy = SampleOutline::Y(control);
  const double x = s->X(to), y = SampleOutline::Y(to);
  s->ops.push_back(SampleOutline::kCubic);
  s->Point(s->lastX + 2.0 / 3.0 * (cx - s->lastX), s->lastY + 2.0 / 3.0 * (cy - s->lastY));
  s->Point(x + 2.0 / 3.0 * (cx - x), y + 2.0 / 3.0 * (cy - y));
  s->Point(x, y);
  s->lastX = x, s->lastY = y;
  return 0;
}

int SampleCubicTo(const FT_Vector* c1, const FT_Vector* c2, const FT_Vector* to, void* user) {
  auto* s = static_cast<SampleOutline*>(user);
  s->lastX = s->X(to), s->lastY = SampleOutline::Y(to);
  s->ops.push_back(SampleOutline::kCubic);
  s->Point(s->X(c1), SampleOutline::Y(c1));
  s->Point(s->X(c2), SampleOutline::Y(c2));
  s->Point(s->lastX, s->lastY);
  return 0;
}

// Reads the outlines of the text's characters and their ink box; false when no character had an
// outline. Called with the face mutex held.
bool SampleReadOutlines(FT_Face face, const char* text, SampleOutline& out) {
  // The two closing zeros are the shift and delta, which leave the coordinates in plain font
  // units.
  static const FT_Outline_Funcs funcs = {SampleMoveTo, SampleLineTo, SampleConicTo, SampleCubicTo, 0, 0};
  for (const char* p = text; *p != '\0'; ++p) {
    // The text is read one byte per character, which fits the plain ASCII samples; the cast keeps
    // a high byte from turning into a huge code.
    const FT_UInt index = FT_Get_Char_Index(face, static_cast<FT_ULong>(static_cast<unsigned char>(*p)));
    if (index == 0) continue;  // a character the font lacks is left out, as a failed glyph is
    // Unscaled loading needs no size set on the shared face and gives outline and advance alike in
    // font units, so they can be added.
    if (FT_Load_Glyph(face, index, FT_LOAD_NO_SCALE | FT_LOAD_NO_BITMAP) != 0) continue;
    FT_GlyphSlot slot = face->glyph;
    if (slot->format == FT_GLYPH_FORMAT_OUTLINE && slot->outline.n_points > 0) {
      FT_BBox box;
      // The box is that of the curves themselves, not of their control points, so the caller can
      // fit the visible ink exactly.
      if (FT_Outline_Get_BBox(&slot->outline, &box) == 0 &&
          FT_Outline_Decompose(&slot->outline, &funcs, &out) == 0) {
        const double x0 = out.penX + static_cast<double>(box.xMin), x1 = out.penX + static_cast<double>(box.xMax);
        const double y0 = static_cast<double>(box.yMin), y1 = static_cast<double>(box.yMax);
        if (!out.hasBox) {
          out.xMin = x0, out.xMax = x1, out.yMin = y0, out.yMax = y1;
          out.hasBox = true;
        } else {
          out.xMin = std::min(out.xMin, x0), out.xMax = std::max(out.xMax, x1);
          out.yMin = std::min(out.yMin, y0), out.yMax = std::max(out.yMax, y1);
        }
      }
    }
    // Also reached by glyphs without an outline, so a blank still takes up its width. After an
    // advance of 600, a point at x 50 in the next glyph is stored as 650.
    out.penX += static_cast<double>(slot->advance.x);
  }
  return out.hasBox;
}

// Replays the outline into the context's path: font point (x, y) goes to (ox + x * scale,
// oy - y * scale).
void SampleReplay(cairo_t* cr, const SampleOutline& outline, double ox, double oy, double scale) {
  const double* p = outline.points.data();
  // The index is that of a pair's x; py reads the value after it and subtracts, because font y
  // points up and cairo's y points down.
  auto px = [&](int i) { return ox + p[i] * scale; };
  auto py = [&](int i) { return oy - p[i + 1] * scale; };
  int at = 0;
  for (int op : outline.ops) {
    if (op == SampleOutline::kMove) {
      // Closes the contour before this one, so its stroke ends in a join rather than two loose
      // ends. Before the first contour there is no current point and cairo ignores the call.
      cairo_close_path(cr);
      cairo_move_to(cr, px(at), py(at));
      at += 2;
    } else if (op == SampleOutline::kLine) {
      cairo_line_to(cr, px(at), py(at));
      at += 2;
    } else {
      cairo_curve_to(cr, px(at), py(at), px(at + 2), py(at + 2), px(at + 4), py(at + 4));
      at += 6;
    }
  }
  // No move follows the last contour, so it is closed here.
  cairo_close_path(cr);
}

}  // namespace

// ---------------------------------------------------------------------------------------------------
// Preview pictures

std::unique_ptr<CDW_Image> DecodeFontPreview(int kind, const std::uint8_t* data, std::size_t length, int height) {
  if (data == nullptr || length == 0 || height <= 0) return nullptr;
  std::unique_ptr<CDW_Image> picture;
  // Kind 2 is decoded as JPEG and kind 3 as PNG; other kinds give null, which the caller treats as
  // nothing to draw.
  if (kind == 2) {
    auto jpeg = std::make_unique<CDW_ImageJpg>();
    if (!jpeg->DecodeFromMemory(data, length)) return nullptr;
    picture = std::move(jpeg);
  } else if (kind == 3) {
    auto png = std::make_unique<CDW_ImagePng>();
    if (!png->DecodePng(data, length, 0)) return nullptr;
    picture = std::move(png);
  } else {
    return nullptr;
  }
  if (picture->GetPixels() == nullptr || picture->GetWidth() <= 0 || picture->GetHeight() <= 0) return nullptr;
  // Scaling is skipped when the height already fits; a failed resize drops the picture.
  if (picture->GetHeight() != height && !picture->ResizeToHeight(height, true)) return nullptr;
  return picture;
}

// Copies the picture unscaled from its top left corner, cropped to the given size; whatever it
// does not cover stays transparent. The first byte of each pixel supplies the grey, and only
// 32-bit pictures bring their own alpha. The caller owns the surface and must destroy it.
cairo_surface_t* MakeFontPreviewSurface(const CDW_Image& picture, int width, int height) {
  const int depth = picture.GetBitsPerPixel();
  const int bytesPerPixel = depth / 8;
  if (picture.GetPixels() == nullptr || width <= 0 || height <= 0) return nullptr;
  if (depth != 8 && depth != 24 && depth != 32) return nullptr;
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
  // On failure cairo returns a surface in an error state rather than null, and that too has to be
  // destroyed.
  if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
    cairo_surface_destroy(surface);
    return nullptr;
  }
  // Cairo requires a flush before its pixels are touched directly, and the mark-dirty call after
  // the last write.
  cairo_surface_flush(surface);
  unsigned char* out = cairo_image_surface_get_data(surface);
  const int stride = cairo_image_surface_get_stride(surface);
  std::fill(out, out + static_cast<std::size_t>(stride) * static_cast<std::size_t>(height), 0);
  const bool premultiplied = picture.IsPremultiplied();
  const int rows = std::min(height, picture.GetHeight());
  const int columns = std::min(width, picture.GetWidth());
  const unsigned char* pixels = picture.GetPixels();
  const std::size_t rowBytes = static_cast<std::size_t>(picture.GetRowBytes());
  for (int r = 0; r < rows; ++r) {
    // Both row starts are computed from their own row length, since the picture's and the
    // surface's padding may differ.
    const unsigned char* in = pixels + static_cast<std::size_t>(r) * rowBytes;
    auto* word = reinterpret_cast<std::uint32_t*>(out + static_cast<std::size_t>(r) * static_cast<std::size_t>(stride));
    for (int c = 0; c < columns; ++c, in += bytesPerPixel) {
      std::uint32_t grey = in[0];
      const std::uint32_t alpha = depth == 32 ? in[3] : 255u;
      // Cairo's ARGB32 holds colour already multiplied by alpha. Adding 127 rounds to the nearest
      // value: grey 200 at alpha 128 gives 25727 / 255 = 100.
      if (depth == 32 && !premultiplied) grey = (grey * alpha + 127) / 255;
      // Premultiplied colour may not exceed its alpha; a picture that claims to be premultiplied
      // but holds 200 at alpha 128 is held to 128.
      grey = std::min(grey, alpha);
      word[c] = alpha << 24 | grey << 16 | grey << 8 | grey;
    }
  }
  cairo_surface_mark_dirty(surface);
  return surface;
}

// ---------------------------------------------------------------------------------------------------
// TDW_FontSample

TDW_FontSample::~TDW_FontSample() {
  if (sizedFace_ != nullptr) cairo_font_face_destroy(sizedFace_);
}

// Tries the digital preview, then the font file's outlines, then the installed font; the first
// that answers true ends the draw. True does not mean that something was drawn: false comes back
// only when the installed font's face cannot be created, and as nothing is kept then, the next
// draw tries again.
bool TDW_FontSample::Draw(cairo_t* target, int /*flipHeight*/, const TDW_Rect& row, int flags,
                          const TDW_DigiKeyStore* context) {
  if (target == nullptr || font_ == nullptr) return true;
  if (DrawDigitalPreview(target, row, flags, context)) return true;
  if (DrawFromFontFile(target, row, flags, context)) return true;
  const TDW_InstalledFont* installed = font_->GetInstalledFont();
  if (row.left >= row.right || installed == nullptr) return true;
  if (sizedFace_ == nullptr) {
    const int h = row.bottom - row.top;
    sizedFace_ = CreateFontFaceFromFile(installed->path.c_str(), installed->index);
    // A row 40 high gives size 28 in the menu layout and 24 otherwise.
    if (sizedFace_ == nullptr) return false;
    // The size of the first draw serves every later one, whatever the row's height then.
    sampleSize_ = h * ((flags & kMenuLayout) != 0 ? 0.7 : 0.6);
  }
  cairo_save(target);
  cairo_set_source_rgba(target, 0, 0, 0, 1);
  // The text's baseline sits 4 units above the bottom of the row, leaving some room for
  // descenders.
  const double y = row.bottom - 4;
  const double x = (flags & kMenuLayout) != 0 ? row.right + kMenuOffset : row.left;
  if ((flags & kClip) != 0) {
    cairo_rectangle(target, row.left, row.top, row.right - row.left, row.bottom - row.top);
    cairo_clip(target);
  }
  cairo_set_font_face(target, sizedFace_);
  cairo_set_font_size(target, sampleSize_);
  cairo_move_to(target, x, y);
  cairo_show_text(target, kSampleTextInstalled);
  cairo_restore(target);
  return true;
}

// Answers false only for fonts that are not digital. For a digital font each failure also answers
// true, so Draw leaves the sample blank instead of going on to the outline or installed font.
bool TDW_FontSample::DrawDigitalPreview(cairo_t* target, const TDW_Rect& row, int flags,
                                        const TDW_DigiKeyStore* context) {
  if (font_->GetKind() != CDW_KoltFont::kKindDigital) return false;
  CDW_KoltDigiFont file;
  // Only the header is asked for; the picture's bytes are then read separately from the offset and
  // length it gives.
  if (!file.ReadFile(font_->GetFilePath(), CDW_KoltDigiFont::kSelectHeader, context)) return true;
  const CDW_KoltDigiFile_TagFontContent* content = file.GetFontContent();
  if (content == nullptr || content->previewKind == 0 || content->previewLength == 0) return true;
  std::vector<std::uint8_t> bytes;
  if (!ReadDigiFileRange(font_->GetFilePath(), content->previewOffset, content->previewLength,
                         kSampleMaxPreviewBytes, bytes)) {
    return true;
  }
  const bool menu = (flags & kMenuLayout) != 0;
  const int x = menu ? row.right + kMenuOffset : row.left;
  // In the menu layout the sample lies to the right of the row and loses the offset from its
  // width. With an offset of 10, a row from 0 to 200 would put it at 210, 190 wide.
  const int w = menu ? row.right - row.left - kMenuOffset : row.right - row.left;
  const int h = row.bottom - row.top;
  if (w <= 0 || h <= 0) return true;
  std::unique_ptr<CDW_Image> picture = DecodeFontPreview(content->previewKind, bytes.data(), bytes.size(), h);
  if (picture == nullptr) return true;  // a picture that does not decode draws nothing
  cairo_surface_t* surface = MakeFontPreviewSurface(*picture, w, h);
  if (surface == nullptr) return true;
  cairo_save(target);
  cairo_set_source_surface(target, surface, x, row.top);
  // The rectangle limits the fill to the sample's area; the surface has the same size and origin.
  cairo_rectangle(target, x, row.top, w, h);
  cairo_fill(target);
  cairo_restore(target);
  // Cairo keeps its own reference while the surface is a source, so only the reference made here
  // is given up.
  cairo_surface_destroy(surface);
  return true;
}

bool TDW_FontSample::DrawFromFontFile(cairo_t* target, const TDW_Rect& row, int flags,
                                      const TDW_DigiKeyStore* context) {
  if (!font_->IsFontFile() || list_ == nullptr) return false;
  // Taken before the lookup and held to the end: the entry and its face may be used only under
  // this mutex. It applies to the list's own cache too, as all faces share one FreeType library.
  std::lock_guard<std::recursive_mutex> lock(GetFontFaceMutex());
  TDW_FontFaceEntry* entry = list_->GetFaceCache().Find(
      *font_, TDW_FontFaceCache::kMoveToFront | TDW_FontFaceCache::kCreate, context);
  // False passes the sample on to the installed font in Draw, while the empty-area checks that
  // follow answer true, as there is nothing to draw.
  if (entry == nullptr || entry->face == nullptr) return false;
  if (row.left >= row.right || row.bottom - row.top <= 0) return true;
  const bool menu = (flags & kMenuLayout) != 0;
  const int x = menu ? row.right + kMenuOffset : row.left;
  const int w = menu ? row.right - row.left - kMenuOffset : row.right - row.left;
  const int h = row.bottom - row.top;
  const int y = row.top + 1;
  if (w <= 0) return true;

  cairo_save(target);
  cairo_rectangle(target, x, y, w, h);
  cairo_clip(target);
  cairo_set_source_rgb(target, 1, 1, 1);
  // Painting covers everything inside the clip, so the white background stays within the sample's
  // area.
  cairo_paint(target);
  cairo_new_path(target);
  // The outlines scaled so that their ink is 0.7 of the row high with its top left corner at the
  // sample's origin; stroked 1 pixel wide, unfilled.
  SampleOutline outline;
  // The height test keeps the division below from dividing by zero when the ink is completely
  // flat.
  if (SampleReadOutlines(entry->face, kSampleTextOutline, outline) && outline.yMax > outline.yMin) {
    // For a row 40 high and ink from -200 to 800 the scale is 28 / 1000 = 0.028. The baseline then
    // lies 22.4 below y, the ink's top at y and its bottom at y + 28. Subtracting the scaled xMin
    // likewise puts the left edge of the ink at x.
    const double scale = 0.7 * h / (outline.yMax - outline.yMin);
    SampleReplay(target, outline, x - outline.xMin * scale, y + outline.yMax * scale, scale);
    cairo_set_source_rgb(target, 0, 0, 0);
    cairo_set_line_width(target, 1.0);
    // Coarser coverage sampling: a menu draws many of these on every redraw, and at row sizes it
    // looks the same.
    cairo_set_antialias(target, CAIRO_ANTIALIAS_FAST);
    cairo_stroke(target);
  }
  cairo_new_path(target);
  cairo_restore(target);
  return true;
}

// ---------------------------------------------------------------------------------------------------
// TDW_FontSampleList

TDW_FontSampleList::TDW_FontSampleList() = default;

// The samples go first, then the faces. Closing faces touches the shared FreeType library, hence
// the lock.
TDW_FontSampleList::~TDW_FontSampleList() {
  Clear();
  std::lock_guard<std::recursive_mutex> lock(GetFontFaceMutex());
  faces_.Clear();
}

// Replaces the earlier samples with one per font, in the same order. Each is given this list,
// through which DrawFromFontFile reaches the face cache.
bool TDW_FontSampleList::Fill(const TDW_FontList& fonts) {
  Clear();
  samples_.reserve(fonts.size());
  for (CDW_KoltFont* font : fonts) samples_.push_back(std::make_unique<TDW_FontSample>(font, this));
  return true;
}

// The face cache is left alone, so faces opened for earlier samples can serve the next Fill.
void TDW_FontSampleList::Clear() { samples_.clear(); }

// Destroys the sample, so a pointer to it from GetAt becomes invalid. Later samples move down one
// index, but pointers to them stay good because each is allocated on its own.
bool TDW_FontSampleList::RemoveAt(int index) {
  if (index < 0 || index >= GetCount()) return false;
  samples_.erase(samples_.begin() + index);
  return true;
}

// The list keeps ownership; the pointer lasts until the sample is removed or the list is cleared
// or refilled.
TDW_FontSample* TDW_FontSampleList::GetAt(int index) const {
  if (index < 0 || index >= GetCount()) return nullptr;
  return samples_[static_cast<std::size_t>(index)].get();
}
