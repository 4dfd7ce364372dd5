#include "designtools/CDW_KoltFxExtrudeMaker.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <utility>

#include "base/TDW_Matrix3x3.h"
#include "base/image/ImageLimits.h"
#include "designtools/CDW_KoltTranslateCurve_Extrude.h"
#include "document/CDW_KoltObject.h"
#include "document/CDW_KoltObjectShape.h"
#include "draw/CDW_DrawContext.h"
#include "formats/svg/CDW_KoltObjectImporterSvg.h"
#include "geometry/CDW_KoltPath.h"
#include "geometry/CDW_KoltPathList.h"
#include "raster/trace/CDW_TraceBitmap.h"
#include "raster/trace/TDW_TraceParams.h"
#include "shapes/CDW_KoltObjectUtilsBoolOp.h"
#include "shapes/ClipperOperations.h"

namespace {

constexpr unsigned kExtrudeCornerThresholdPercent = 60;
constexpr double kExtrudePointsToPixels = 72.0 / 96.0;

bool ExtrudeOptionsUsable(const TDW_ExtrudeOptions& o) {
  const double values[] = {o.vectorX,          o.vectorY,          o.thirdValue,       o.depth,
                           o.referenceRect[0], o.referenceRect[1], o.referenceRect[2], o.referenceRect[3]};
  for (double v : values)
    if (!std::isfinite(v)) return false;
  return true;
}

// Whether the outline could fit a bitmap at all: a source whose own extent (plus the margins)
// passes the image limits is refused before it is walked piece by piece.
bool ExtrudeSourceFitsImage(const CDW_KoltObject& object) {
  const CDW_KoltPathList* list = object.GetEffectivePathList(0xFFFF);
  if (list == nullptr) return false;
  double box[4] = {0, 0, 0, 0};
  bool any = false;
  for (const CDW_KoltPath* contour : list->paths) {
    if (contour == nullptr || contour->nodes.empty()) continue;
    const double* b = contour->curveBounds;  // min x, min y, max x, max y
    if (!any) std::copy(b, b + 4, box);
    box[0] = std::fmin(box[0], b[0]);
    box[1] = std::fmin(box[1], b[1]);
    box[2] = std::fmax(box[2], b[2]);
    box[3] = std::fmax(box[3], b[3]);
    any = true;
  }
  if (!any) return false;
  const double margins = 2.0 * CDW_KoltTranslateCurve_Extrude::kImageMargin;
  const double width = box[2] - box[0] + margins, height = box[3] - box[1] + margins;
  return std::isfinite(width) && std::isfinite(height) &&
         IsImageSizeAllowed(static_cast<std::int64_t>(width), static_cast<std::int64_t>(height), 32);
}

// The union of the sources' pieces by the boolean utility (caller owns it), or null.
CDW_KoltObject* ExtrudeUnionOfSources(const std::vector<CDW_KoltObject*>& sources) {
  CDW_KoltObjectUtilsBoolOp utility;
  utility.AddObjects(sources, 0);
  return utility.Union(0);
}

// Cut cutter out of shape: the new shape, or null.
CDW_KoltObject* ExtrudeSubtract(const CDW_KoltObject* cutter, const CDW_KoltObject* shape) {
  return BooleanOfObjects(cutter, shape, kClipperBMinusA, true);
}

}  // namespace

bool CDW_KoltFxExtrudeMaker::ExtrudeObject(CDW_KoltObject* object, const TDW_ExtrudeOptions& options,
                                           std::vector<CDW_KoltObject*>& results) {
  if (object == nullptr || !ExtrudeOptionsUsable(options)) return false;
  if (object->GetChildCount() > 0) {
    bool any = false;
    for (CDW_KoltObject* child : object->GetChildren())
      if (ExtrudeObject(child, options, results)) any = true;
    return any;
  }

  if (!ExtrudeSourceFitsImage(*object)) return false;

  CDW_KoltTranslateCurve_Extrude warp;
  warp.SetDepth(options.depth * 96.0);
  warp.SetPerspective(options.perspective);
  if (options.perspective) {
    const double* r = options.referenceRect;
    warp.SetVectorX(96.0 * (options.vectorX + (r[0] + r[2]) * 0.5));
    warp.SetVectorY(96.0 * (options.vectorY + (r[1] + r[3]) * 0.5));
  } else {
    warp.SetVectorX(96.0 * options.vectorX);
    warp.SetVectorY(96.0 * options.vectorY);
  }
  warp.SetFocalValue(96.0 * options.thirdValue);
  if (!warp.TranslateObjectToList(object)) return false;

  // The picture and the traced page go from step to step in memory: the faces are painted as the
  // coverage mask of the picture's ink, which the tracer reads where it is, and no file is written.
  CDW_DrawContext context;
  if (!warp.RenderInkMask(context)) return false;
  context.Flush();
  bool flipped = false;
  const unsigned char* pixels = context.GetPixels(flipped);

  TDW_TraceParams params;
  params.SetCornerThresholdPercent(kExtrudeCornerThresholdPercent);
  // The traced page goes to the importer in parts: the same objects as from its SVG text, without
  // writing and reading back every number.
  dwsvgparser::TDW_SvgTracedPage page;
  CDW_TraceBitmap tracer;
  if (pixels == nullptr || cairo_image_surface_get_format(context.GetSurface()) != CAIRO_FORMAT_A8 ||
      tracer.TraceInkMaskToPage(pixels, context.GetWidth(), context.GetHeight(), context.GetStride(), page,
                                params) != CDW_TraceBitmap::kTraceOk)
    return false;
  context.Release();

  CDW_KoltObjectImporterSvg importer;
  CDW_KoltObject* group = importer.ImportTracedPage(
      std::move(page), CDW_KoltObjectImporterSvg::kKeepPosition | CDW_KoltObjectImporterSvg::kRead96Dpi);
  if (group == nullptr) return false;
  // Named as the traced page always was.
  group->SetName("fx.svg");
  // The tracer sizes its page in points, which the importer reads as 96 / 72 units each; one
  // bitmap pixel must stay one document unit, with the top-left pixel at the image origin.
  PlaceTracedPage(*group, kExtrudePointsToPixels, warp.imageOrigin[0] / 96.0, warp.imageOrigin[1] / 96.0);
  results.push_back(group);
  return true;
}

void CDW_KoltFxExtrudeMaker::PlaceTracedPage(CDW_KoltObject& page, double scale, double dx, double dy) {
  // The scale and the move as one matrix: each point is worked out from its saved position once.
  TDW_Matrix3x3 s, t, st;
  s.m[0][0] = scale;
  s.m[1][1] = scale;
  t.m[2][0] = dx * UnitsPerInch;
  t.m[2][1] = dy * UnitsPerInch;
  TDW_Matrix3x3::Multiply(s, t, st);
  if (scale != 1 || dx != 0 || dy != 0) page.MarkModified();
  page.ApplyMatrixToPaths(st, kTransformStore);
}

CDW_KoltObject* CDW_KoltFxExtrudeMaker::Build(const std::vector<CDW_KoltObject*>& sources,
                                              const TDW_ExtrudeOptions& options) {
  if (sources.empty()) return nullptr;
  std::vector<CDW_KoltObject*> groups;
  for (CDW_KoltObject* source : sources) ExtrudeObject(source, options, groups);

  if (groups.size() >= 2) {
    // The traced pieces lie side by side along the sources (a line of letters): one sweep
    // along them unites them with far less work than uniting them step by step.
    CDW_KoltObject* united = UnionOfObjectListInOneSweep(groups, false);
    for (CDW_KoltObject* group : groups) delete group;
    if (united != nullptr && options.subtractSources) {
      if (CDW_KoltObject* cutter = ExtrudeUnionOfSources(sources)) {
        CDW_KoltObject* cut = ExtrudeSubtract(cutter, united);
        delete cutter;
        if (cut != nullptr) {
          delete united;
          united = cut;
        }
      }
    }
    return united;
  }
  if (groups.empty()) return nullptr;

  CDW_KoltObject* group = groups.front();
  if (!options.subtractSources) return group;
  if (CDW_KoltObject* cutter = ExtrudeUnionOfSources(sources)) {
    CDW_KoltObject* cut = ExtrudeSubtract(cutter, group);
    delete cutter;
    if (cut == nullptr) return group;
    delete group;
    return cut;
  }
  // One source piece: the utility has nothing to unite, so the first source is the cutter.
  CDW_KoltObject* cut = ExtrudeSubtract(sources.front(), group);
  if (cut == nullptr) return group;
  cut->SetFillColor(0);
  cut->SetStrokeColor(0);
  delete group;
  return cut;
}
