// Font samples: the short text a font list or menu shows after each font's name, set in that font.
//
// A sample is drawn by the first means that applies: a digital font draws the preview picture of
// its digital font file; a font file (or digital font without a picture step) draws the outlines
// of "abcdeABCDE" read from FreeType; an installed font draws "ABCDEabcde" through cairo with the
// font's own face at 0.7 (menus) or 0.6 of the row height, baseline 4 above the row's bottom.
//
// Targets are cairo contexts in y-down coordinates. Rows are TDW_Rect (left, top, right, bottom).
// Flag kMenuLayout starts the sample 12 right of the row rectangle (the rectangle is the area of
// the item's name); kClip clips the installed-font sample to the rectangle.
//
// Ownership: a list owns its samples and a face cache of its own (20 entries), so that drawing many
// font files does not push the document's fonts out of the process-wide cache; samples point to
// records of the font list they were filled from, which must outlive them. Main thread only.
#pragma once

#include <cairo.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "draw/TDW_Rect.h"
#include "text/CDW_KoltFontManager.h"
#include "text/TDW_FontFaceCache.h"

class CDW_Image;
class CDW_KoltFont;
class TDW_FontSampleList;
struct TDW_DigiKeyStore;

class TDW_FontSample {
 public:
  static constexpr int kMenuLayout = 1;
  static constexpr int kClip = 2;
  static constexpr int kMenuOffset = 12;  // the sample's distance from the name area

  TDW_FontSample(CDW_KoltFont* font, TDW_FontSampleList* list) : font_(font), list_(list) {}
  ~TDW_FontSample();
  TDW_FontSample(const TDW_FontSample&) = delete;
  TDW_FontSample& operator=(const TDW_FontSample&) = delete;

  // Draws the sample for the row; false only when an installed font's sized face cannot be made.
  // flipHeight is the height of the target's drawing area (kept for callers; targets are y-down).
  bool Draw(cairo_t* target, int flipHeight, const TDW_Rect& row, int flags, const TDW_DigiKeyStore* context);
  // True for every digital font (handled, even when it has no picture to draw).
  bool DrawDigitalPreview(cairo_t* target, const TDW_Rect& row, int flags, const TDW_DigiKeyStore* context);
  bool DrawFromFontFile(cairo_t* target, const TDW_Rect& row, int flags, const TDW_DigiKeyStore* context);

  CDW_KoltFont* GetFont() const { return font_; }
  // The size of the installed-font sample, fixed by its first draw; 0 before.
  double GetSampleSize() const { return sampleSize_; }

 private:
  cairo_font_face_t* sizedFace_ = nullptr;  // owned reference; made on the first installed-font draw
  double sampleSize_ = 0;
  CDW_KoltFont* font_;       // not owned
  TDW_FontSampleList* list_;  // not owned
};

class TDW_FontSampleList {
 public:
  TDW_FontSampleList();
  ~TDW_FontSampleList();
  TDW_FontSampleList(const TDW_FontSampleList&) = delete;
  TDW_FontSampleList& operator=(const TDW_FontSampleList&) = delete;

  // One sample per record, in list order, replacing the samples; true.
  bool Fill(const TDW_FontList& fonts);
  void Clear();
  bool RemoveAt(int index);
  TDW_FontSample* GetAt(int index) const;
  int GetCount() const { return static_cast<int>(samples_.size()); }
  TDW_FontFaceCache& GetFaceCache() { return faces_; }

 private:
  std::vector<std::unique_ptr<TDW_FontSample>> samples_;
  TDW_FontFaceCache faces_{20};
};

// The grey-and-alpha picture a digital font's preview becomes: an ARGB32 surface of width x height,
// transparent where the picture does not reach, each pixel grey from the picture's first channel
// (grey, or red of RGB and RGBA pictures) with the picture's alpha. The picture is read by its own
// pixel layout (8-bit grey, 24-bit RGB, 32-bit RGBA). Null for a picture without pixels or
// an empty size; the caller destroys the surface.
cairo_surface_t* MakeFontPreviewSurface(const CDW_Image& picture, int width, int height);
// Decodes a preview picture (kind 2 JPEG, 3 PNG) and scales it to the height keeping its
// proportions; null when it does not decode.
std::unique_ptr<CDW_Image> DecodeFontPreview(int kind, const std::uint8_t* data, std::size_t length, int height);
