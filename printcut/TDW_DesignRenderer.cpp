#include "printcut/TDW_DesignRenderer.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

#include "base/CDW_FilePath.h"
#include "base/image/CDW_ImageJpg.h"
#include "base/image/CDW_ImagePng.h"
#include "base/image/ImageLimits.h"
#include "devices/drivers/CDW_KoltCutterModel.h"
#include "devices/drivers/CDW_KoltRegMarksBase.h"
#include "devices/drivers/TDW_KoltOutputSet.h"
#include "document/CDW_KoltObject.h"
#include "document/ObjectDrawing.h"
#include "document/TDW_KoltDocument.h"
#include "formats/CDW_KoltObjectExporterEps.h"
#include "formats/fcm/CDW_KoltObjectExporterFcm.h"
#include "formats/svg/CDW_KoltObjectExporterSvg.h"
#include "raster/importers/CDW_ImageBmp.h"
#include "raster/importers/CDW_MediaImporterTiff.h"
#include "raster/trace/TraceWorkFolder.h"

namespace {

constexpr double kRendererUnitsPerInch = 96.0;
constexpr std::uint32_t kRendererDrawFlags = 0x80803u;
constexpr std::uint32_t kRendererDrawLinkedFlags = 0x80807u;
constexpr std::uint32_t kRendererShadowFlags = 0x8081Bu;
constexpr std::uint32_t kRendererShadowLinkedFlags = 0x8081Fu;

bool RendererIsUsableResolution(double value) { return std::isfinite(value) && value > 0; }

// A bitmap side from a size in pixels: truncated, at least 1; false beyond the image limits
// (and for sizes that are not numbers), so no cast ever sees an unrepresentable value.
bool RendererPixelSide(double size, int& out) {
  if (!std::isfinite(size) || size >= static_cast<double>(kMaxImageDimension) + 1) return false;
  out = std::max(1, static_cast<int>(std::max(0.0, std::trunc(size))));
  return true;
}

// One box pass over rows (horizontal) or columns (vertical) of 4-byte pixels: each byte becomes
// the truncated mean of that byte over the pixels within radius, the window clipped at the ends.
void RendererBoxPass(const unsigned char* src, unsigned char* dst, int width, int height, int box,
                     bool horizontal) {
  const int lines = horizontal ? height : width;
  const int length = horizontal ? width : height;
  const std::ptrdiff_t along = horizontal ? 4 : std::ptrdiff_t{width} * 4;
  const std::ptrdiff_t across = horizontal ? std::ptrdiff_t{width} * 4 : 4;
  const int radius = std::min((box - 1) / 2, length);
  for (int line = 0; line < lines; ++line) {
    const unsigned char* in = src + line * across;
    unsigned char* out = dst + line * across;
    std::uint64_t sum[4] = {0, 0, 0, 0};
    int count = 0;
    for (int i = 0; i <= std::min(radius, length - 1); ++i) {
      for (int c = 0; c < 4; ++c) sum[c] += in[i * along + c];
      ++count;
    }
    for (int i = 0; i < length; ++i) {
      for (int c = 0; c < 4; ++c) out[i * along + c] = static_cast<unsigned char>(sum[c] / count);
      const int enter = i + radius + 1;
      const int leave = i - radius;
      if (enter < length) {
        for (int c = 0; c < 4; ++c) sum[c] += in[enter * along + c];
        ++count;
      }
      if (leave >= 0) {
        for (int c = 0; c < 4; ++c) sum[c] -= in[leave * along + c];
        --count;
      }
    }
  }
}

}  // namespace

void TDW_RenderOptions::Init() { *this = TDW_RenderOptions(); }

void TDW_DesignRenderer::Init() {
  blurBoxes = {1, 1, 1};
  blurScratch.clear();
  context.Release();
  document = nullptr;
  page = nullptr;
  scaleX = scaleY = 1.0;
  matHeight = matWidth = 0;
  cropTranslateX = cropTranslateY = 0;
}

bool TDW_DesignRenderer::Setup(TDW_KoltDocument* newDocument, TDW_KoltPage* newPage,
                               const TDW_RenderOptions& newOptions) {
  document = newDocument;
  page = newPage;
  options = newOptions;
  if (page == nullptr) return false;
  CDW_KoltObject::SetOutputResolution(options.horizontalResolution, options.verticalResolution);
  return true;
}

void TDW_DesignRenderer::Release() {
  CDW_KoltObject::SetOutputResolution(96.0, 96.0);
  blurScratch.clear();
  blurScratch.shrink_to_fit();
  context.Release();
}

std::array<int, 3> TDW_DesignRenderer::BlurBoxes(double sigma) {
  if (!std::isfinite(sigma) || sigma < 0) sigma = 0;
  // Past this every box covers any bitmap the limits allow, so larger deviations change nothing.
  sigma = std::min(sigma, static_cast<double>(kMaxImageDimension));
  const int w = static_cast<int>(std::sqrt(12 * sigma * sigma / 3 + 1));
  const int wl = (w % 2 == 1) ? w : w - 1;
  const int wu = wl + 2;
  const double dl = wl;
  const int m = static_cast<int>((12 * sigma * sigma - 3 * dl * dl - 12 * dl - 9) / (-4 * dl - 4) + 0.5);
  std::array<int, 3> boxes{};
  for (int i = 0; i < 3; ++i) boxes[i] = i < m ? wl : wu;
  return boxes;
}

void TDW_DesignRenderer::BlurLayer(CDW_DrawContext& layer) {
  BlurLayerArea(layer, TDW_Rect{0, 0, layer.GetWidth(), layer.GetHeight()});
}

void TDW_DesignRenderer::BlurLayerArea(CDW_DrawContext& layer, const TDW_Rect& area) {
  bool flipped = false;
  layer.Flush();
  unsigned char* pixels = layer.GetPixels(flipped);
  if (pixels == nullptr || layer.GetBitsPerPixel() != 32) return;
  const int left = std::max(0, area.left), top = std::max(0, area.top);
  const int width = std::min(layer.GetWidth(), area.right) - left;
  const int height = std::min(layer.GetHeight(), area.bottom) - top;
  if (width <= 0 || height <= 0) return;
  const int stride = layer.GetStride();
  const std::size_t rowBytes = static_cast<std::size_t>(width) * 4;
  auto rowAt = [&](int y) { return pixels + static_cast<std::ptrdiff_t>(top + y) * stride + left * 4; };

  // Opacity: covered pixels take the alpha, their straight colour unchanged (the surface is
  // premultiplied, so the colour bytes follow the new alpha).
  const double opacity =
      std::clamp(std::isfinite(options.shadowOpacity) ? options.shadowOpacity : 1.0, 0.0, 1.0);
  if (opacity != 1.0) {
    const int alpha = static_cast<int>(opacity * 255);
    for (int y = 0; y < height; ++y) {
      unsigned char* row = rowAt(y);
      for (int x = 0; x < width; ++x) {
        unsigned char* p = row + x * 4;
        const int old = p[3];
        if (old == 0) continue;
        for (int c = 0; c < 3; ++c) p[c] = static_cast<unsigned char>(std::min(alpha, p[c] * alpha / old));
        p[3] = static_cast<unsigned char>(alpha);
      }
    }
  }

  blurBoxes = BlurBoxes(options.shadowBlur);
  std::vector<unsigned char> work(rowBytes * height);
  blurScratch.assign(rowBytes * height, 0);
  for (int y = 0; y < height; ++y) std::memcpy(&work[y * rowBytes], rowAt(y), rowBytes);
  unsigned char* a = work.data();
  unsigned char* b = blurScratch.data();
  // Each box runs along rows and then columns; stopping after the last row pass would leave the
  // columns blurred by two boxes only, a visibly narrower shadow above and below than at the sides.
  const bool horizontal[6] = {true, false, true, false, true, false};
  const int boxOf[6] = {0, 0, 1, 1, 2, 2};
  for (int pass = 0; pass < 6; ++pass) {
    RendererBoxPass(a, b, width, height, blurBoxes[boxOf[pass]], horizontal[pass]);
    std::swap(a, b);
  }
  for (int y = 0; y < height; ++y) std::memcpy(rowAt(y), a + y * rowBytes, rowBytes);
  layer.MarkDirty();
}

int TDW_DesignRenderer::BlurReach() const {
  const std::array<int, 3> boxes = BlurBoxes(options.shadowBlur);
  // The ink spreads by the sum of the radii; a window clipped at the area's edge must not meet
  // that spread either, or its mean would count fewer pixels than over the whole layer.
  int spread = 0, widest = 0;
  for (int box : boxes) {
    spread += (box - 1) / 2;
    widest = std::max(widest, (box - 1) / 2);
  }
  return spread + widest + 1;
}

void TDW_DesignRenderer::ApplyPageTransform(CDW_DrawContext& target) const {
  if (document->orientation != 1) {
    // (x, y) on the canvas ends at (mat width - y, x).
    target.Translate(matWidth * kRendererUnitsPerInch * scaleX, 0);
    target.Rotate(90);
  }
  target.Scale(scaleX, scaleY);
  target.Translate(cropTranslateX, cropTranslateY);
}

void TDW_DesignRenderer::DrawShadowObjects(CDW_DrawContext& target, const std::vector<CDW_KoltObject*>& objects,
                                           double* deviceBounds) {
  constexpr double R = kRendererUnitsPerInch;
  target.Save();
  target.resolutionX = options.horizontalResolution;
  target.resolutionY = options.verticalResolution;
  target.scale = scaleX;
  ApplyPageTransform(target);
  if (document->orientation == 1)
    target.Translate(R * options.shadowOffsetX, R * options.shadowOffsetY);
  else
    target.Translate(R * options.shadowOffsetY, -R * options.shadowOffsetX);
  double bounds[4] = {0, 0, 0, 0};
  if (deviceBounds != nullptr && target.GetContext() != nullptr && CDW_KoltObject::UnionBoundsOf(objects, bounds)) {
    // The objects' own bounds where they land in pixels: left, top, right, bottom.
    deviceBounds[0] = deviceBounds[1] = std::numeric_limits<double>::infinity();
    deviceBounds[2] = deviceBounds[3] = -std::numeric_limits<double>::infinity();
    for (int corner = 0; corner < 4; ++corner) {
      double x = R * bounds[corner % 2 == 0 ? 0 : 2], y = R * bounds[corner < 2 ? 1 : 3];
      cairo_user_to_device(target.GetContext(), &x, &y);
      deviceBounds[0] = std::min(deviceBounds[0], x);
      deviceBounds[1] = std::min(deviceBounds[1], y);
      deviceBounds[2] = std::max(deviceBounds[2], x);
      deviceBounds[3] = std::max(deviceBounds[3], y);
    }
  }
  for (CDW_KoltObject* object : objects) {
    const std::uint32_t flags =
        object->GetLinkedObject() != nullptr ? kRendererShadowLinkedFlags : kRendererShadowFlags;
    DrawOutline(*object, target, flags, options.shadowColor, options.shadowColor);
  }
  target.Restore();
}

TDW_Rect TDW_DesignRenderer::DrawShadowLayer(CDW_DrawContext& layer, const std::vector<CDW_KoltObject*>& objects) {
  const TDW_Rect whole{0, 0, layer.GetWidth(), layer.GetHeight()};
  // Where the shadow has ink, from a recording of the same drawing: only that area, grown by
  // the blur's reach, is drawn, blurred, painted and cleared, so a shadow per object costs its
  // own size rather than the whole page. The blur inside it is the same as over the whole layer:
  // beyond the reach every pixel stays transparent either way.
  // The objects' bounds join the ink, so a drawing the recording misses is not cut off.
  TDW_Rect area = whole;
  CDW_DrawContext recording;
  if (recording.CreateForSurface(cairo_recording_surface_create(CAIRO_CONTENT_COLOR_ALPHA, nullptr),
                                 layer.GetWidth(), layer.GetHeight())) {
    const double none = std::numeric_limits<double>::infinity();
    double ink[4] = {none, none, -none, -none};
    DrawShadowObjects(recording, objects, ink);
    double x = 0, y = 0, w = 0, h = 0;
    cairo_surface_flush(recording.GetSurface());
    cairo_recording_surface_ink_extents(recording.GetSurface(), &x, &y, &w, &h);
    if (w > 0 && h > 0) {
      ink[0] = std::min(ink[0], x);
      ink[1] = std::min(ink[1], y);
      ink[2] = std::max(ink[2], x + w);
      ink[3] = std::max(ink[3], y + h);
    }
    if (!(ink[0] <= ink[2] && ink[1] <= ink[3])) return TDW_Rect{};  // nothing drawn
    const double reach = BlurReach() + 1;
    const double limit = static_cast<double>(kMaxImageDimension);
    // Clamped before the casts: bounds far off the bitmap (or not numbers) stay representable.
    auto pixel = [limit](double value) {
      return static_cast<int>(std::isnan(value) ? 0.0 : std::clamp(value, 0.0, limit));
    };
    area.left = pixel(std::floor(ink[0] - reach));
    area.top = pixel(std::floor(ink[1] - reach));
    area.right = std::min(pixel(std::ceil(ink[2] + reach)), whole.right);
    area.bottom = std::min(pixel(std::ceil(ink[3] + reach)), whole.bottom);
    if (area.Width() <= 0 || area.Height() <= 0) return TDW_Rect{};
  }
  layer.Save();
  layer.AddRect(area);
  layer.Clip();
  DrawShadowObjects(layer, objects);
  layer.Restore();
  BlurLayerArea(layer, area);
  return area;
}

void TDW_DesignRenderer::PaintShadowLayer(CDW_DrawContext& layer, const TDW_Rect& area) {
  if (area.Width() <= 0 || area.Height() <= 0) return;
  context.Save();
  context.AddRect(area);
  context.Clip();
  layer.PaintOnto(0, 0, context);
  context.Restore();
  // The layer is left transparent for the next shadow.
  layer.Save();
  layer.AddRect(area);
  layer.Clip();
  layer.Clear();
  layer.Restore();
}

bool TDW_DesignRenderer::Render() {
  if (document == nullptr || page == nullptr) return false;
  if (!RendererIsUsableResolution(options.horizontalResolution) ||
      !RendererIsUsableResolution(options.verticalResolution))
    return false;

  TDW_KoltOutputSet set;
  std::vector<CDW_KoltObject*> objects;
  // A page that cannot be prepared (a step it needs cannot run) would come out blank or wrong.
  if (!CollectVisiblePageObjects(set, page, options.selectedOnly, objects)) return false;

  double bounds[4] = {0, 0, 0, 0};  // inches; all zero without objects
  CDW_KoltObject::UnionBoundsOf(objects, bounds);
  const double x0 = bounds[0], y0 = bounds[1], x1 = bounds[2], y1 = bounds[3];

  document->GetMatSize(matWidth, matHeight);
  const double W = matWidth, H = matHeight;
  const double hres = options.horizontalResolution, vres = options.verticalResolution;
  scaleX = hres / 96.0;
  scaleY = vres / 96.0;
  constexpr double R = kRendererUnitsPerInch;
  const double mx = options.marginX, my = options.marginY;
  const double sdx = options.shadowOffsetX, sdy = options.shadowOffsetY;
  const bool vertical = document->orientation == 1;

  double width = 0, height = 0;
  cropTranslateX = cropTranslateY = 0;
  if (!options.cropToDesign) {
    width = std::trunc(W * hres);
    height = std::trunc(H * vres);
  } else if (vertical) {
    width = std::trunc((2 * mx + x1 - x0) * hres);
    height = std::trunc((2 * my + y1 - y0) * vres);
    cropTranslateX = R * (mx - x0);
    cropTranslateY = R * (my - y0);
  } else {
    width = std::trunc((2 * mx + y1 - y0) * hres);
    height = std::trunc((2 * my + x1 - x0) * vres);
    cropTranslateX = R * (my - x0);
    cropTranslateY = R * (W - y1 - mx);
  }
  if (options.cropToDesign && options.shadow) {
    const double blur = std::isfinite(options.shadowBlur) ? std::max(0.0, options.shadowBlur) : 0.0;
    width = std::trunc(std::trunc(width + hres * std::fabs(sdx)) + blur + 2);
    height = std::trunc(std::trunc(height + vres * std::fabs(sdy)) + blur + 2);
    if (sdx < 0) {
      if (vertical)
        cropTranslateX += R * std::fabs(sdx);
      else
        cropTranslateY -= R * std::fabs(sdx);
    }
    if (sdy < 0) {
      if (vertical)
        cropTranslateY += R * std::fabs(sdy);
      else
        cropTranslateX += R * std::fabs(sdy);
    }
  }
  int pixelsWide = 0, pixelsHigh = 0;
  if (!RendererPixelSide(width, pixelsWide) || !RendererPixelSide(height, pixelsHigh)) return false;
  if (!IsImageSizeAllowed(pixelsWide, pixelsHigh, 32)) return false;

  context.Release();
  if (!context.Create(pixelsWide, pixelsHigh, CDW_DrawContext::kKindImage) || !context.IsValid()) {
    context.Release();
    return false;
  }
  if (options.transparentBackground)
    context.Clear();
  else
    context.FillAll(options.backgroundColor);
  context.resolutionX = hres;
  context.resolutionY = vres;
  context.scale = scaleX;

  auto drawObject = [this](CDW_KoltObject& object) {
    const std::uint32_t flags =
        object.GetLinkedObject() != nullptr ? kRendererDrawLinkedFlags : kRendererDrawFlags;
    DrawOutline(object, context, flags, 0, 0);
  };

  if (options.shadow) {
    CDW_DrawContext layer;
    if (!layer.Create(pixelsWide, pixelsHigh, CDW_DrawContext::kKindImage) || !layer.IsValid()) {
      context.Release();
      return false;
    }
    if (!options.shadowPerObject) {
      PaintShadowLayer(layer, DrawShadowLayer(layer, objects));
    } else {
      for (CDW_KoltObject* object : objects) {
        PaintShadowLayer(layer, DrawShadowLayer(layer, {object}));
        context.Save();
        ApplyPageTransform(context);
        drawObject(*object);
        context.Restore();
      }
    }
  }

  context.Save();
  ApplyPageTransform(context);
  if (!(options.shadow && options.shadowPerObject))
    for (CDW_KoltObject* object : objects) drawObject(*object);
  if (options.regMarks) {
    CDW_KoltCutter* cutter = GetCurrentCutter();
    CDW_KoltRegMarksBase* marks = cutter != nullptr ? cutter->GetRegMarks() : nullptr;
    if (marks != nullptr && marks->BuildMarks(document, page)) marks->DrawForOutput(context);
  }
  context.Restore();
  context.Flush();
  return true;
}

bool TDW_DesignRenderer::RenderToPng(const CDW_FilePath& path) {
  // The resolution goes with the pixels, as JPEG and TIFF carry theirs: without it other programs
  // place the image at 72 dpi.
  return Render() && context.WritePng(path) &&
         SetPngFileResolution(path, options.horizontalResolution, options.verticalResolution);
}

bool TDW_DesignRenderer::ExportRaster(const CDW_FilePath& path, ImageTarget target) {
  if (!Render()) return false;
  // A scratch file of our own (mode 0600, fresh name), removed on every way out.
  TDW_TraceScratchFile scratch;
  if (!scratch.Create(target == ImageTarget::kJpeg ? "jpg" : "bmp", ".png")) return false;
  if (!context.WritePng(scratch.Path())) return false;
  CDW_ImagePng image;
  if (!image.LoadPngFile(scratch.Path())) return false;
  scratch.Remove();
  const int width = image.GetWidth(), height = image.GetHeight(), depth = image.GetBitsPerPixel();
  const unsigned char* pixels = image.GetPixels();
  switch (target) {
    case ImageTarget::kBmp:
      return WriteBmp24File(width, height, depth, pixels, path, options.horizontalResolution,
                            options.verticalResolution);
    case ImageTarget::kJpeg: {
      TDW_JpegWriteSettings settings;
      settings.quality = 80;
      settings.horizontalDensity = static_cast<int>(std::clamp(options.horizontalResolution, 1.0, 65535.0));
      settings.verticalDensity = static_cast<int>(std::clamp(options.verticalResolution, 1.0, 65535.0));
      return WriteJpegFile(settings, width, height, depth, pixels, path);
    }
    case ImageTarget::kTiff:
      return WriteTiffFile(width, height, depth, pixels, path,
                           static_cast<float>(options.horizontalResolution));
  }
  return false;
}

bool TDW_DesignRenderer::ExportBmp(const CDW_FilePath& path) { return ExportRaster(path, ImageTarget::kBmp); }
bool TDW_DesignRenderer::ExportJpeg(const CDW_FilePath& path) {
  return ExportRaster(path, ImageTarget::kJpeg);
}
bool TDW_DesignRenderer::ExportTiff(const CDW_FilePath& path) {
  return ExportRaster(path, ImageTarget::kTiff);
}

bool TDW_DesignRenderer::ExportSvg(const CDW_FilePath& path) {
  CDW_KoltObjectExporterSvg exporter;
  TDW_ExportOptions exportOptions;
  exportOptions.resolution = options.horizontalResolution;
  exportOptions.selectedOnly = options.selectedOnly;
  exportOptions.regMarks = options.regMarks;
  exportOptions.plainSvg = options.svgFixedDpi;
  if (options.svgUnits >= 0 && options.svgUnits <= 3) exportOptions.unit = options.svgUnits;
  exportOptions.tiled = options.tiling;
  exportOptions.tiles = options.tileList;
  return exporter.Export(document, page, path, &exportOptions);
}

bool TDW_DesignRenderer::ExportFcm(const CDW_FilePath& path) {
  CDW_KoltObjectExporterFcm exporter;
  TDW_ExportOptions exportOptions;
  exportOptions.resolution = options.horizontalResolution;
  exportOptions.selectedOnly = options.selectedOnly;
  exportOptions.regMarks = options.regMarks;
  return exporter.Export(document, page, path, &exportOptions);
}

bool TDW_DesignRenderer::ExportEps(const CDW_FilePath& path) {
  CDW_KoltObjectExporterEps exporter;
  TDW_ExportOptions exportOptions;
  exportOptions.resolution = options.horizontalResolution;
  exportOptions.selectedOnly = options.selectedOnly;
  return exporter.Export(document, page, path, &exportOptions);
}
