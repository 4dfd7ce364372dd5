// The warp of the three-dimensional extrusion. Its point function is the identity: it walks an
// object's outline (lines and curves cut into small pieces by the base class), keeps the source
// points as the front faces and turns every output piece P -> Q into one side face P, Q, Q', P',
// where X' is X swept by the depth along the vector (parallel) or toward the vanishing point
// given by the vector (perspective). RenderToPng paints the side faces black and the front faces
// red into a bitmap of one pixel per document unit with a 50-unit margin; the extrusion maker
// traces that bitmap back into outlines.
//
// Units: document units (1/96 inch) for the depth, the vector and every point. Ownership: the
// warp owns its front faces and the side-face list of the last translation. Main thread only; one
// translation at a time, reusable.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "base/CDW_Point.h"

#include "geometry/CDW_KoltPathList.h"
#include "geometry/CDW_KoltTranslateCurve.h"

class CDW_DrawContext;
class CDW_FilePath;
class CDW_KoltPath;

class CDW_KoltTranslateCurve_Extrude : public CDW_KoltTranslateCurve {
 public:
  // A 50-unit margin on each side of the painted faces.
  static constexpr int kImageMargin = 50;
  // Most pixels one painting may have (a 4096-pixel square, over 40 inches a side): a sweep far
  // beyond any mat would otherwise paint and trace for minutes.
  static constexpr std::int64_t kMaxImagePixels = std::int64_t{4096} * 4096;

  CDW_KoltTranslateCurve_Extrude();
  ~CDW_KoltTranslateCurve_Extrude() override;

  // Front faces and side faces of the object's effective outline (every effect kind); any earlier
  // translation's faces are dropped first. False for a null object.
  bool TranslateObjectToList(CDW_KoltObject* object) override;
  void MoveTo(double x, double y) override;
  void LineTo(double x, double y) override;
  void CurveTo(double x1, double y1, double x2, double y2, double x, double y) override;
  bool Prepare() override;
  bool Finish() override;
  void OutputMoveTo(double x, double y) override;
  void OutputLineTo(double x, double y) override;
  // Side faces follow the control polygon of each small curve piece.
  void OutputCurveTo(double x1, double y1, double x2, double y2, double x, double y) override;

  void SetVectorX(double value) { vector[0] = value; }
  void SetVectorY(double value) { vector[1] = value; }
  void SetFocalValue(double value) { focalValue = value; }
  void SetDepth(double value) { depth = value; }
  void SetPerspective(bool value) { perspective = value; }

  // Where the swept point X' of a source point lies (the side faces' far edge).
  void SweepPoint(double x, double y, double& outX, double& outY) const;

  // Paints the faces into a new RGB surface of the bounds' size plus the margins (kind 2, white
  // background) and sets imageOrigin. False when no translation has run, nothing was painted, or
  // the bounds give no usable image size (more than kMaxImagePixels included).
  bool RenderToContext(CDW_DrawContext& context);
  // The same painting as a coverage mask: a new A8 surface, 255 where either colour would be
  // painted and 0 where the background shows; the ink the tracer reads from the coloured picture
  // in a quarter of its bytes, without a background to fill. False as RenderToContext.
  bool RenderInkMask(CDW_DrawContext& context);
  // RenderToContext, written as PNG to path (replaced). False as above or when the write fails.
  bool RenderToPng(const CDW_FilePath& path);

  // The side faces of the last translation as contours P, Q, Q', P', P (null before any). Built
  // on first request: painting reads the corners directly.
  const CDW_KoltPathList* GetSideFaces() const;

  CDW_KoltPathList outlines;                         // front faces, one per source contour
  CDW_KoltPath* outlineUnderConstruction = nullptr;  // owned until appended to outlines
  double depth = 20.0;
  double vector[2] = {0, 0};
  double focalValue = 100.0;  // kept for the options record; no point depends on it
  bool perspective = false;
  double previousPoint[2] = {0, 0};
  std::int32_t imageOrigin[2] = {0, 0};  // document position of the image's top-left pixel

 private:
  void EndOutline();
  void GrowUnionBounds(double x, double y);
  bool Render(CDW_DrawContext& context, bool inkMask);

  // One side face: the near edge P -> Q and the swept edge Q' -> P'.
  struct Face {
    CDW_PointD p, q, qs, ps;
  };

  // Thousands of faces a letter: kept as corners, not as contours of separately allocated nodes.
  std::vector<Face> faces_;
  bool translated_ = false;
  // A parallel sweep of the last translation moves every point by the same offset.
  bool parallelSweep_ = false;
  CDW_PointD sweepOffset_{0, 0};
  mutable std::unique_ptr<CDW_KoltPathList> sideFaces_;
};
