// The design renderer: draws the current page of a document into a bitmap at a chosen resolution,
// with a background, optional cropping to the design with margins, an optional soft drop shadow
// and optional registration marks, and writes the result as PNG, BMP, JPEG or TIFF. The same
// options drive the vector exports (SVG, FCM, EPS).
//
// The whole mat is rendered as the mat lies in the cutter, its stored width across and its height
// down: a vertical mat as the canvas shows it, a horizontal one (which the canvas shows turned, its
// height across) turned back a quarter turn, the canvas's left edge along the bitmap's top.
//
// A caller always runs: TDW_DesignRenderer::Init, TDW_RenderOptions::Init, fill the options,
// Setup, one render or export operation, Release. Setup sets the application-wide output
// resolution (CDW_KoltObject::SetOutputResolution) that objects drawing themselves read, and
// Release puts it back to 96 x 96, so renderers are used one at a time. Main thread only.
//
// Units: resolutions in dots per inch; margins and shadow offsets in inches; the blur in pixels;
// colours 0x00BBGGRR (red in the low byte), as the drawing context takes them.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "draw/CDW_DrawContext.h"

class CDW_FilePath;
class CDW_KoltObject;
class TDW_KoltDocument;
class TDW_KoltPage;
class TDW_KoltTiling;

struct TDW_RenderOptions {
  double horizontalResolution = 96;
  double verticalResolution = 96;
  std::int32_t svgUnits = 0;  // SVG exporter only: 0 pixels, 1 inches, 2 cm, 3 mm
  bool regMarks = false;
  bool selectedOnly = false;
  bool transparentBackground = false;
  bool svgFixedDpi = false;  // SVG exporter only: its fixed 72-dpi mode
  bool cropToDesign = false;
  double marginX = 0;  // inches, left and right of the design when cropping (bitmap axes)
  double marginY = 0;  // inches, above and below
  std::uint32_t backgroundColor = 0xFFFFFFFFu;
  std::uint32_t shadowColor = 0xFF000000u;
  bool shadow = false;
  bool shadowPerObject = false;
  double shadowOffsetX = 0.5;  // inches, positive to the right in the bitmap
  double shadowOffsetY = 0.1;  // inches, positive downwards
  double shadowOpacity = 0.5;
  double shadowBlur = 5.0;                   // pixels, standard deviation of the Gaussian
  const TDW_KoltTiling* tileList = nullptr;  // SVG exporter only; not owned
  bool tiling = false;                       // SVG exporter only

  // The defaults above.
  void Init();
};

struct TDW_DesignRenderer {
  // Empty blur scratch, a drawing context without surface, no document.
  void Init();
  // Stores document and page and copies the options. False, leaving the output resolution
  // alone, without a page.
  bool Setup(TDW_KoltDocument* document, TDW_KoltPage* page, const TDW_RenderOptions& options);
  // Draws the page into the drawing context. False without document or page, for resolutions
  // that are not positive and finite, when the page cannot be prepared for output (a step it
  // needs cannot run), when the bitmap would exceed the image limits or when no surface can be
  // made; nothing is drawn then.
  bool Render();
  // Render, then the context as PNG; true when both succeed.
  bool RenderToPng(const CDW_FilePath& path);
  // Render through a private temporary PNG (always removed), then the target format.
  bool ExportBmp(const CDW_FilePath& path);
  bool ExportJpeg(const CDW_FilePath& path);
  bool ExportTiff(const CDW_FilePath& path);
  // Vector exports through the exporters (no rendering); the exporter's result.
  bool ExportSvg(const CDW_FilePath& path);
  bool ExportFcm(const CDW_FilePath& path);
  bool ExportEps(const CDW_FilePath& path);
  // Output resolution back to 96 x 96, blur scratch freed, drawing context released.
  void Release();

  CDW_DrawContext& GetContext() { return context; }
  const TDW_RenderOptions& GetOptions() const { return options; }

  // The three box sizes of a three-pass box blur standing in for a Gaussian of deviation sigma
  // (negative or not finite: 0).
  static std::array<int, 3> BlurBoxes(double sigma);
  // Shadow opacity, then the six box passes (each box along rows, then columns), on a
  // premultiplied 32-bit surface; BlurLayerArea on the pixels of the area alone, its window
  // clipped at the area's edges.
  void BlurLayer(CDW_DrawContext& layer);
  void BlurLayerArea(CDW_DrawContext& layer, const TDW_Rect& area);
  // How far around the ink, in pixels, an area must reach for its blur to equal the blur of the
  // whole layer.
  int BlurReach() const;

  std::array<int, 3> blurBoxes{1, 1, 1};
  std::vector<unsigned char> blurScratch;
  CDW_DrawContext context;
  TDW_KoltDocument* document = nullptr;  // not owned
  TDW_KoltPage* page = nullptr;          // not owned
  double scaleX = 1.0;
  double scaleY = 1.0;
  double matHeight = 0;  // inches, as the document stores them
  double matWidth = 0;
  double cropTranslateX = 0;  // document units
  double cropTranslateY = 0;
  TDW_RenderOptions options;

 private:
  enum class ImageTarget { kBmp, kJpeg, kTiff };
  bool ExportRaster(const CDW_FilePath& path, ImageTarget target);
  void ApplyPageTransform(CDW_DrawContext& target) const;
  // The objects in the shadow colour under the page transform and the shadow offset; with
  // deviceBounds, their bounds where they land (pixels: left, top, right, bottom) go there.
  void DrawShadowObjects(CDW_DrawContext& target, const std::vector<CDW_KoltObject*>& objects,
                         double* deviceBounds = nullptr);
  // Draws and blurs the shadow of the objects on the (transparent) layer; the area it touched,
  // empty when nothing was drawn.
  TDW_Rect DrawShadowLayer(CDW_DrawContext& layer, const std::vector<CDW_KoltObject*>& objects);
  // Paints the area of the layer onto the target and clears it on the layer.
  void PaintShadowLayer(CDW_DrawContext& layer, const TDW_Rect& area);
};
