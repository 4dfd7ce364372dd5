// The offscreen bitmap through which older widgets, the splash and the About window draw, with a
// font for text. 32-bit pixels without alpha (cairo RGB24 over a buffer this object owns).
//
// Coordinates start as in a CoreGraphics bitmap: origin at the bottom left, y growing upwards;
// FlipVertically makes y grow downwards from the top left. Text is always drawn upright. Colours
// are 0x00BBGGRR words. Targets of the copies are cairo contexts (a window view's, or another
// offscreen context's). Main thread only.
#pragma once

#include <cairo.h>

#include <cstdint>
#include <vector>

#include "draw/TDW_Font.h"
#include "draw/TDW_Rect.h"
#include "platform/CoreFoundation.h"

class CDW_String;
struct TDW_Icon;

class CDW_OffscreenContext {
 public:
  // The font every context starts with.
  static constexpr const char* kDefaultFamily = "Helvetica";
  static constexpr int kDefaultSize = 12;

  CDW_OffscreenContext() = default;
  ~CDW_OffscreenContext() { Release(); }
  CDW_OffscreenContext(const CDW_OffscreenContext&) = delete;
  CDW_OffscreenContext& operator=(const CDW_OffscreenContext&) = delete;

  void Release();
  // A bitmap of width x height (0 or less becomes 1), all pixels black, the font reset to the
  // default; bits is kept for callers (the bitmap is always 32-bit). False when the bitmap cannot
  // be made (nothing is left then).
  bool Create(int width, int height, int bits);
  bool FlipVertically();
  void GetSize(int& width, int& height) const;
  const TDW_Rect& GetBounds() const { return bounds_; }
  int GetBytesPerRow() const { return bytesPerRow_; }
  int GetBitsPerPixel() const { return bitsPerPixel_; }
  unsigned char* GetPixels() const { return pixels_; }
  // The drawing state (owned here; null before Create). Images draw into it directly.
  cairo_t* GetContext() const { return context_; }

  // The whole bitmap drawn upright into the rectangle (x, y, width, height) of the target's user
  // space (with y growing upwards, (x, y) is the bottom left, as in CoreGraphics).
  void DrawTo(cairo_t* target, int x, int y) const;
  // Equal rectangles: the whole bitmap at the destination's top left. Otherwise the target is
  // clipped to destRect and the bitmap placed so that sourceRect lands on destRect.
  void CopyRectTo(const TDW_Rect& sourceRect, cairo_t* target, const TDW_Rect& destRect) const;
  // Null source: this bitmap's bounds; null destination: the target's bounds.
  void CopyRectToContext(const TDW_Rect* sourceRect, CDW_OffscreenContext& target,
                         const TDW_Rect* destRect) const;

  void FillAll(std::uint32_t colour);
  void FillRect(const TDW_Rect& rect, std::uint32_t colour);
  void FrameRect(const TDW_Rect& rect, std::uint32_t colour);
  // Fill and stroke colour, opaque.
  void SetColor(std::uint32_t colour);
  void MoveTo(int x, int y);
  void LineTo(int x, int y);
  void StrokePath();
  void SetLineWidth(int width);
  void SaveState();
  void RestoreState();
  void SetPenNumber(int /*pen*/) {}
  // The icon's image in the rectangle (a registered icon centred, keeping its proportions); 0, or
  // kIconNoSuchIconErr when the icon has no image.
  std::int32_t DrawIcon(const TDW_Icon& icon, const TDW_Rect& rect);

  // Text in UTF-8 (CFStrings for DrawCFTextAt), baseline at (x, y), in the current fill colour.
  void SetFont(const TDW_Font& font);
  void DrawTextAt(const CDW_String& text, int x, int y);
  void DrawCFTextAt(CFStringRef text, int x, int y);
  // In black, baseline origin at the rectangle's (left, top).
  void DrawText(const CDW_String& text, const TDW_Rect& rect);
  // The ink bounds of the text in the context's font; draws nothing, makes the fill colour black.
  // False when the text cannot be measured (no bitmap).
  bool MeasureText(const CDW_String& text, int& width, int& height);

 private:
  void ShowTextAt(const char* utf8, double x, double y);
  void SetSource(std::uint32_t colour);

  struct Colours {
    std::uint32_t fill = 0;
    std::uint32_t stroke = 0;
  };

  TDW_Rect bounds_;
  int bytesPerRow_ = 0;
  cairo_font_face_t* fontFace_ = nullptr;  // owned reference
  double fontSize_ = kDefaultSize;
  cairo_surface_t* surface_ = nullptr;
  cairo_t* context_ = nullptr;
  unsigned char* pixels_ = nullptr;  // calloc, owned; the surface draws into it
  int bitsPerPixel_ = 24;
  // CoreGraphics keeps separate fill and stroke colours, saved with the state.
  Colours colours_;
  std::vector<Colours> savedColours_;
};
