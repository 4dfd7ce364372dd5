// The pixel tracer: 8-bit black-and-white pixels in, one design shape of traced outlines out, and
// on request the same outlines as an SVG file. Coordinates are traced pixels x resolution / 72,
// y downwards. A front end makes one on the stack, calls one entry point and takes the result.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "raster/trace/TraceOutline.h"

namespace dwsvgparser {
struct TDW_SvgTracedPage;
}

class CDW_FilePath;
class CDW_Image;
class CDW_KoltObject;
class CDW_KoltObjectShape;
struct TDW_TraceParams;

class CDW_TraceBitmap4 {
 public:
  using CURVE_TYPE = TDW_TraceCurve;
  using PRIVATE_CURVE_TYPE = TDW_TracePrivateCurve;

  // Result codes of the entry points.
  static constexpr int32_t kTraceOk = 0;
  static constexpr int32_t kTraceNoPixels = 1;
  static constexpr int32_t kTraceBitmapFailed = 2;
  static constexpr int32_t kTraceNoPalette = 3;
  static constexpr int32_t kTraceSvgWriteFailed = 4;  // the result object is still set
  static constexpr int32_t kTraceCurvesFailed = 5;
  static constexpr int32_t kTraceDecomposeFailed = -1;

  CDW_TraceBitmap4() = default;
  virtual ~CDW_TraceBitmap4() = default;
  CDW_TraceBitmap4(const CDW_TraceBitmap4&) = delete;
  CDW_TraceBitmap4& operator=(const CDW_TraceBitmap4&) = delete;

  // pixels: rows of one byte per pixel, rowBytes apart. svgPath is used only with writeSvgFile.
  virtual int32_t TracePixels(const uint8_t* pixels, int32_t width, int32_t height, int32_t depth,
                              int32_t rowBytes, const CDW_FilePath& svgPath, const TDW_TraceParams& settings);
  // The image must hold one byte per pixel.
  virtual int32_t TraceImage(const CDW_Image& image, const CDW_FilePath& svgPath, const TDW_TraceParams& settings);

  // The last trace's shape (or group); not owned: the caller takes it.
  CDW_KoltObject* GetResult() const { return result_; }

  // Output stages for a processed path tree.
  CDW_KoltObjectShape* BuildShape(const TDW_TracePathList& paths, int32_t width, int32_t height);
  // False when the file could not be created or completely written.
  // bottomUpRows: row 0 of the traced bitmap is the bottom of the picture, so the page flips it.
  bool WriteSvg(const CDW_FilePath& path, const TDW_TracePathList& paths, int32_t width, int32_t height,
                bool bottomUpRows = false);
  // The same page as text in memory (text replaced).
  void WriteSvgText(std::string& text, const TDW_TracePathList& paths, int32_t width, int32_t height,
                    bool bottomUpRows = false);
  // The same page handed over in parts (the two start tags' attributes and the path's operations
  // as the SVG reader stores them), for an importer in the same program: its import gives the
  // objects of WriteSvgText's page (whether numbers are short or not: they read the same values).
  void WriteSvgPage(dwsvgparser::TDW_SvgTracedPage& page, const TDW_TracePathList& paths, int32_t width,
                    int32_t height, bool bottomUpRows = false);
  // Whether path numbers are written short (no trailing zeros, no leading zero before the point,
  // no space before a minus): the same values read back, in less text for a reader in memory.
  // Off by default: files keep the three decimals throughout.
  void SetShortSvgNumbers(bool shortNumbers) { shortSvgNumbers_ = shortNumbers; }
  // How many threads fit the curves and write the output: 0 (the default) one per core, 1 all
  // on the calling thread. Every count gives the same result, bit for bit.
  void SetThreadCount(int32_t threads) { threads_ = threads < 0 ? 0 : threads; }
  int32_t GetThreadCount() const { return threads_; }

 protected:
  // The page into file (spilled as it grows) or, without a file, all into text.
  bool WriteSvgTo(std::FILE* file, std::string& text, const TDW_TracePathList& paths, int32_t width,
                  int32_t height, bool bottomUpRows);
  // The path's d text (or what a reader makes of it) into out.
  template <typename Out>
  void WriteSvgPathData(Out& out, const TDW_TracePathList& paths);
  // As WriteSvgPathData into page text, runs of contours written on the tracer's threads.
  template <typename Out>
  void WriteSvgPathText(Out& out, const TDW_TracePathList& paths, bool shortNumbers);
  // One path's commands from the cursor and last command letter given, which it moves on.
  template <typename Out>
  void WriteSvgContour(Out& out, const TDW_TracePath& p, bool inner, double cursor[2], char& lastCommand) const;
  static void SvgPageAttributes(int32_t width, int32_t height, bool bottomUpRows,
                                std::vector<std::string>& svgAttributes, std::vector<std::string>& groupAttributes);

  double scaleSource_ = 72.0;
  double svgCursor_[2] = {0, 0};
  char lastSvgCommand_ = 0;
  bool shortSvgNumbers_ = false;
  int32_t threads_ = 0;
  CDW_KoltObject* result_ = nullptr;
};

class CDW_KoltObjectShape;

// Traces an 8-bit mask in which every painted pixel is ink and unpainted ones background, as the
// brush and eraser paint their strokes; none when nothing could be traced.
CDW_KoltObjectShape* TraceInkMask(const std::uint8_t* pixels, int width, int height, int rowBytes);
