// The older bitmap tracer: the image goes out to a 24-bit BMP working file and comes back from it
// as a one-bit bitmap cut at a brightness threshold, bottom row first; the outlines are traced by
// the same stages as CDW_TraceBitmap4 and written only as an SVG file whose page turns the rows
// the right way up. A front end makes one on the stack, calls Trace once and destroys it.
#pragma once

#include <cstdint>
#include <string>

#include "raster/trace/CDW_TraceBitmap4.h"

class CDW_FilePath;
class CDW_Image;
struct TDW_TraceBitmap;
struct TDW_TraceParams;

// Result codes of ReadTraceBmp (and of CDW_TraceBitmap::Trace, which passes them on).
constexpr int32_t kTraceBmpOk = 0;
constexpr int32_t kTraceBmpShortPixels = 1;  // the pixel data end early
constexpr int32_t kTraceBmpCannotOpen = -1;
constexpr int32_t kTraceBmpMalformed = -2;  // unsupported kind, or the headers or palette end early
constexpr int32_t kTraceBmpEmptyFile = -3;
constexpr int32_t kTraceBmpNoSignature = -4;

// Reads a BMP file into a bitmap whose row 0 is the file's first (bottom) row. A pixel is
// foreground when red + green + blue <= 3 x 255 x threshold; in 1-bit files the darker palette
// entry (index 1 when both are as bright) is foreground whatever the threshold. Negative heights
// (top-down files) and sizes beyond the image limits are refused as malformed; palette indexes
// beyond the entries read are background. On a non-zero result the bitmap is unspecified.
int32_t ReadTraceBmp(const CDW_FilePath& path, double threshold, TDW_TraceBitmap& out);
// The bitmap the working BMP of a picture would read into, taken straight from its pixels: rows
// bottom-up, ink where red + green + blue (three times the grey of an 8-bit picture) is at most
// the cut-off. The sum does not depend on the channels' order, so 32-bit pixels may also be
// blue, green, red, unused (cairo's RGB24). Rows are rowBytes apart. kTraceNoPixels (1) for what
// the BMP writer refuses: no pixels, a depth other than 8, 24 or 32 bits, or a size beyond the
// image limits (and rows shorter than their pixels).
int32_t ReadTracePixels(const uint8_t* pixels, int32_t width, int32_t height, int bitsPerPixel,
                        int64_t rowBytes, double threshold, TDW_TraceBitmap& out);
int32_t ReadTraceImage(const CDW_Image& image, double threshold, TDW_TraceBitmap& out);
// The bitmap of an 8-bit coverage mask (an A8 surface's rows, rowBytes apart, bottom row first
// in the result): each pixel read as the grey picture 255 - coverage, so a mask painted where a
// picture is dark traces as that picture does. kTraceNoPixels for no mask, a size beyond the
// image limits or rows shorter than their pixels.
int32_t ReadTraceInkMask(const uint8_t* mask, int32_t width, int32_t height, int64_t rowBytes, double threshold,
                         TDW_TraceBitmap& out);

class CDW_TraceBitmap : protected CDW_TraceBitmap4 {
 public:
  using CDW_TraceBitmap4::CURVE_TYPE;
  using CDW_TraceBitmap4::PRIVATE_CURVE_TYPE;
  using CDW_TraceBitmap4::SetShortSvgNumbers;
  using CDW_TraceBitmap4::WriteSvgPage;

  // Results besides the BMP reading codes above.
  static constexpr int32_t kTraceOk = 0;
  static constexpr int32_t kTraceNoPixels = 1;  // no pixels, an empty size or no working BMP
  static constexpr int32_t kTraceDecomposeFailed = -1;
  static constexpr int32_t kTraceSvgWriteFailed = CDW_TraceBitmap4::kTraceSvgWriteFailed;

  CDW_TraceBitmap() = default;
  ~CDW_TraceBitmap() override = default;

  // Writes the outlines of image (a depth WriteBmp24File accepts) to svgPath, replacing it; the
  // working BMP ("tmp_bmp-XXXXXX.bmp", a fresh name in the tracers' private working folder) is
  // deleted before Trace returns. A working BMP that cannot be made or written gives kTraceNoPixels.
  virtual int32_t Trace(const CDW_Image& image, const CDW_FilePath& svgPath, const TDW_TraceParams& settings);
  // The same trace with no file on the way: the bitmap comes straight from the image
  // (ReadTraceImage) and the page is written into svgText (replaced; empty unless kTraceOk).
  int32_t TraceToText(const CDW_Image& image, std::string& svgText, const TDW_TraceParams& settings);
  // The same from pixels in memory, as ReadTracePixels takes them (a drawing surface's rows).
  int32_t TracePixelsToText(const uint8_t* pixels, int32_t width, int32_t height, int bitsPerPixel,
                            int64_t rowBytes, std::string& svgText, const TDW_TraceParams& settings);
  // The same trace handed over as a page in parts (WriteSvgPage) for the SVG importer's
  // ImportTracedPage: the objects of the text's import, without writing and reading the text.
  int32_t TracePixelsToPage(const uint8_t* pixels, int32_t width, int32_t height, int bitsPerPixel,
                            int64_t rowBytes, dwsvgparser::TDW_SvgTracedPage& page, const TDW_TraceParams& settings);
  // The same from a coverage mask (ReadTraceInkMask): the page of the picture it covers.
  int32_t TraceInkMaskToPage(const uint8_t* mask, int32_t width, int32_t height, int64_t rowBytes,
                             dwsvgparser::TDW_SvgTracedPage& page, const TDW_TraceParams& settings);

 private:
  // bitsPerPixel kInkMask: the pixels are a coverage mask.
  static constexpr int kInkMask = -8;
  int32_t TracePixelsToPaths(const uint8_t* pixels, int32_t width, int32_t height, int bitsPerPixel, int64_t rowBytes,
                             const TDW_TraceParams& settings, TDW_TraceBitmap& bitmap, TDW_TracePathList& paths);
};
