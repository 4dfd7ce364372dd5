// The cairo drawing surface through which the canvas, object previews, thumbnails, project preview
// images and custom controls draw.
//
// Conventions: colours are 32-bit words 0x00BBGGRR (red in the low byte, top byte ignored);
// rectangles are TDW_Rect; coordinates are surface pixels with y growing downwards; the default
// fill rule is even-odd. Every operation is a thin layer over cairo: drawing on a context without
// a surface, or after cairo reported an error (errors are sticky on a cairo context), does nothing.
//
// Surface kinds (Create): 1 ARGB32 image (32 bits), 2 RGB24 image (24 bits; what a window shows),
// 5 A8 coverage mask (8 bits), 6 ARGB32 image for a window (32 bits); 3 and 4 make no surface.
// Kind 1, 2 and 6 pixels are cairo's premultiplied native-endian words (bytes blue, green, red,
// alpha on this platform), rows top-down. Showing a surface in a window is the window layer's work.
//
// Held by value, never copied; one thread at a time (the thread that owns the embedding window,
// control or preview).
#pragma once

#include <cairo.h>

#include <cstdint>

#include "draw/TDW_GradientPaint.h"
#include "draw/TDW_Rect.h"

class CDW_FilePath;
class CDW_Image;
class CDW_String;
struct TDW_Font;
struct TDW_Icon;

class CDW_DrawContext {
 public:
  enum : int { kKindImage = 1, kKindWindow = 2, kKindMask = 5, kKindWindowAlpha = 6 };
  enum : int { kAlignLeft = 0, kAlignCenter = 1, kAlignRight = 2 };

  CDW_DrawContext() = default;
  ~CDW_DrawContext();
  CDW_DrawContext(const CDW_DrawContext&) = delete;
  CDW_DrawContext& operator=(const CDW_DrawContext&) = delete;

  // Lifecycle ------------------------------------------------------------------------------------
  // (Re)creates a cleared surface of the kind; sizes below 1 become 1. With a surface of the same
  // size already present, returns true at once and keeps it and its pixels, whatever the kind.
  // False for kinds outside 1..6 (no surface left); true without a surface for kinds 3 and 4.
  bool Create(int width, int height, int kind);
  // Draws on a surface made elsewhere (a PostScript surface, say) of width x height units; takes
  // over the caller's reference. False, with no surface kept, for null or a surface in error.
  bool CreateForSurface(cairo_surface_t* surface, int width, int height);
  // Destroys context and surface; the object is ready for another Create. Also run on destruction.
  void Release();
  bool Reset() {
    Release();
    return true;
  }
  bool IsValid() const { return surface_ != nullptr; }
  // Exchanges surfaces (each with its cairo context and size) with other, no pixel copied; the
  // drawing attributes below stay. False, nothing exchanged, while either has a Save open.
  bool SwapSurfaces(CDW_DrawContext& other);

  // The cairo objects (owned by this context; null without a surface). Image and pattern objects
  // set transforms and sources on them and paint directly.
  cairo_t* GetContext() const { return context_; }
  cairo_surface_t* GetSurface() const { return surface_; }
  const TDW_Rect& GetBounds() const { return bounds_; }
  // The surface size; 0 without a surface.
  int GetWidth() const { return surface_ != nullptr ? bounds_.Width() : 0; }
  int GetHeight() const { return surface_ != nullptr ? bounds_.Height() : 0; }
  int GetBitsPerPixel() const { return bitsPerPixel_; }
  int GetKind() const { return kind_; }
  int GetSaveDepth() const { return saveDepth_; }

  // First byte of the top row (rows run top-down, so flipped is set false); null without a surface.
  unsigned char* GetPixels(bool& flipped) const;
  int GetStride() const;
  void Flush();
  void MarkDirty();
  void MarkDirtyRect(const TDW_Rect& rect);
  // Hooks callers may call; they have no effect here.
  void OnCreated() {}
  void SetPosition(int /*x*/, int /*y*/) {}
  void DumpToPng(const char* /*name*/) {}

  // Graphics state --------------------------------------------------------------------------------
  void Save();
  void Restore();
  void RestoreClip() { Restore(); }
  void Translate(double dx, double dy);
  void Scale(double sx, double sy);
  void Rotate(double degrees);
  // 0 winding, 1 even-odd; any other value changes nothing.
  void SetFillRule(int rule);
  void SetLineWidth(double width);
  void SetLineCap(int cap);    // 0 butt, 1 round, 2 square
  void SetLineJoin(int join);  // 0 miter, 1 round, 2 bevel
  void SetMiterLimit(double limit);
  // offset: how far into the pattern each subpath starts (cairo's dash offset).
  void SetDash(const double* dashes, int count, double offset = 0.0);
  // 1: dashes {2, 2}; 0: solid; any other value changes nothing.
  void SetDashed(int mode);
  void SetColor(std::uint32_t colour);
  void SetColorAlpha(std::uint32_t colour, double alpha);
  // Only the low byte of level is used.
  void SetGray(std::uint32_t level);

  // Path building ---------------------------------------------------------------------------------
  void MoveTo(double x, double y);
  void LineTo(double x, double y);
  void CurveTo(double x1, double y1, double x2, double y2, double x3, double y3);
  void ClosePath();
  // Sets the dash pattern {dash, dash} (it stays set) and adds a line.
  void DashedLineTo(double x, double y, double dash);
  void AddRect(double x, double y, double width, double height);
  void AddRect(const TDW_Rect& rect);
  void AddCircle(double cx, double cy, double radius);

  // Painting the path -----------------------------------------------------------------------------
  void Stroke(bool preserve = false);
  void Fill(bool preserve = false);
  // Without preserve the path is cleared after clipping.
  void Clip(bool preserve = false);
  // Save, then Clip; undo with RestoreClip.
  void SaveAndClip(bool preserve = false);
  // Fills the current path with the gradient, every stop's opacity multiplied by opacity (0..1).
  void FillGradient(const TDW_GradientPaint& gradient, double opacity, bool preserve);

  // Whole surface and rectangles (each leaves the source colour it names set) ---------------------
  void Clear();  // every pixel transparent (black for kind 2)
  void FillAll(std::uint32_t colour);
  void FillRect(const TDW_Rect& rect, std::uint32_t colour);
  void FillRect(double left, double top, double right, double bottom, std::uint32_t colour);
  void FrameRect(const TDW_Rect& rect, std::uint32_t colour);
  // Blends with alpha (0..1); the previous source and operator come back afterwards.
  void FillRectAlpha(const TDW_Rect& rect, std::uint32_t colour, double alpha);
  // Corners are single cubics whose control points lie on the rectangle's corners.
  void FillRoundRect(const TDW_Rect& rect, double radius, std::uint32_t colour);
  // A sunken 3-D frame around the rectangle; leaves line width 1 and a light grey source set.
  void DrawSunkenFrame(const TDW_Rect& rect);

  // Text (UTF-8) ----------------------------------------------------------------------------------
  // The font's family at its integer size, regular face (the style bits are not used).
  void SetFont(const TDW_Font& font);
  // Baseline starts at (x, y).
  void DrawText(const CDW_String& text, int x, int y);
  // Baseline on the rectangle's bottom; align 0 left (also any unknown value), 1 centred on the
  // ink width, 2 right.
  void DrawTextInRect(const char* text, const TDW_Rect& rect, int align);

  // Images and copies -----------------------------------------------------------------------------
  // Copies an 8-, 24- or 32-bit image (32 bits taken as straight alpha and premultiplied here)
  // into a 24- or 32-bit surface with its top left at (x, y), clipped to the surface on every side.
  // bottomUp takes the image's last row first. Nothing for A8 masks.
  void DrawImage(const CDW_Image& image, int x, int y, bool bottomUp);
  // A new 32-bit image (red, green, blue, alpha; straight alpha) of the surface; the caller owns
  // it. 0 x 0 without pixel memory.
  CDW_Image* ToImage() const;
  // (Re)creates image as 32-bit at the surface size with the premultiplied pixels as red, green,
  // blue, alpha (alpha 255 for kind 2). False without a 24- or 32-bit surface.
  bool CopyToImage(CDW_Image& image) const;
  bool CopyIntoImage(CDW_Image& image) const { return CopyToImage(image); }
  // Draws the icon's image into the rectangle, on window surfaces (kinds 2 and 6) only.
  void DrawIcon(const TDW_Icon& icon, int x, int y, int width, int height);

  // Compositing onto another context: these leave the target's source set to this surface and use
  // the target's operator, clip and fill rule; they save no target state.
  void PaintOnto(int x, int y, CDW_DrawContext& target) const;
  void PaintOntoAlpha(int x, int y, CDW_DrawContext& target, double alpha) const;
  void PaintOntoWithAlpha(int x, int y, CDW_DrawContext& target, double alpha) const {
    PaintOntoAlpha(x, y, target, alpha);
  }
  void BlitRect(int dstX, int dstY, int srcX, int srcY, int width, int height, CDW_DrawContext& target) const;
  // sourcePoint: its left and top are the source origin (null: 0, 0); destRect null: the target's
  // bounds.
  void BlitTo(const TDW_Rect* sourcePoint, CDW_DrawContext& target, const TDW_Rect* destRect) const;

  // Files -----------------------------------------------------------------------------------------
  bool WritePng(const CDW_FilePath& path) const;
  // Writes the surface as PNG at the given width (or at maxHeight when the height would exceed
  // it), keeping the proportions; a resized image is sharpened three times with the registered
  // sharpen filter. Project previews use 240 x 240.
  bool WritePngScaled(const CDW_FilePath& path, int width, int maxHeight) const;

  // Public state read by the users of the context (nothing here reads them).
  double viewZoom = 1.0;  // drawing zoom of object outlines: line widths are divided by it
  double resolutionX = 96.0;
  double resolutionY = 96.0;
  double scale = 1.0;

 private:
  bool HasImagePixels() const;
  // Takes surface and a cairo context on it; a surface in error is destroyed and false returned.
  bool AdoptSurface(cairo_surface_t* surface);

  cairo_surface_t* surface_ = nullptr;
  cairo_t* context_ = nullptr;
  TDW_Rect bounds_;
  int bitsPerPixel_ = 24;
  int saveDepth_ = 0;
  int kind_ = 0;
};

// The sharpen filter applied by WritePngScaled after resizing, registered by the raster library at
// start-up (null: resized previews are not sharpened). Applied in place.
using TDW_ImageFilterFunction = void (*)(CDW_Image& image);
void SetPreviewSharpenFilter(TDW_ImageFilterFunction filter);
