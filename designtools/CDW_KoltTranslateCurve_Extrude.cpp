#include "designtools/CDW_KoltTranslateCurve_Extrude.h"

#include <cmath>

#include "base/image/ImageLimits.h"
#include "document/CDW_KoltObject.h"
#include "draw/CDW_DrawContext.h"
#include "geometry/CDW_KoltPath.h"
#include "geometry/CDW_KoltPathNode.h"

namespace {

// Coordinates go to the context less the image origin (o): exactly what cairo's translation would
// make of them, without a matrix product for every point.

// Adds a contour to the context's path: anchors joined by lines, handle pairs by cubics.
void ExtrudeAddContour(CDW_DrawContext& context, const CDW_KoltPath& contour, const CDW_PointD& o) {
  const std::vector<CDW_KoltPathNode*>& nodes = contour.nodes;
  const size_t count = nodes.size();
  size_t i = 0;
  while (i < count && nodes[i]->IsHandle()) ++i;
  if (i == count) return;
  context.MoveTo(nodes[i]->x - o.x, nodes[i]->y - o.y);
  for (++i; i < count;) {
    const CDW_KoltPathNode* node = nodes[i];
    if (!node->IsHandle()) {
      context.LineTo(node->x - o.x, node->y - o.y);
      ++i;
    } else if (count - i >= 3) {
      context.CurveTo(node->x - o.x, node->y - o.y, nodes[i + 1]->x - o.x, nodes[i + 1]->y - o.y,
                      nodes[i + 2]->x - o.x, nodes[i + 2]->y - o.y);
      i += 3;
    } else {
      break;
    }
  }
  context.ClosePath();
}

// Adds a side face P, Q, Q', P' counter-clockwise to the context's path; false (nothing added)
// when the face crosses itself.
bool ExtrudeAddFace(CDW_DrawContext& context, const CDW_PointD (&corner)[4], const CDW_PointD& o) {
  const CDW_PointD near = corner[1] - corner[0], far = corner[2] - corner[3];
  if (near.x * far.x + near.y * far.y < 0) return false;
  double twiceArea = 0;
  for (int i = 0; i < 4; ++i) {
    const CDW_PointD& a = corner[i];
    const CDW_PointD& b = corner[(i + 1) % 4];
    twiceArea += a.x * b.y - b.x * a.y;
  }
  const int step = twiceArea >= 0 ? 1 : 3;
  context.MoveTo(corner[0].x - o.x, corner[0].y - o.y);
  for (int i = 1, at = step; i < 4; ++i, at = (at + step) % 4)
    context.LineTo(corner[at].x - o.x, corner[at].y - o.y);
  context.ClosePath();
  return true;
}

// A face that crosses itself, filled on its own as it stands.
void ExtrudeFillCrossedFace(CDW_DrawContext& context, const CDW_PointD (&corner)[4], const CDW_PointD& o) {
  context.MoveTo(corner[0].x - o.x, corner[0].y - o.y);
  for (int i = 1; i < 4; ++i) context.LineTo(corner[i].x - o.x, corner[i].y - o.y);
  context.ClosePath();
  context.Fill();
}

// The side faces of a parallel sweep, painted as strips. Faces whose near edges follow on from
// each other and advance the same way across the sweep direction lie side by side, each in its own
// band across that direction, so together they fill exactly the polygon of their near edges and
// the same edges swept back: one polygon of two edges a piece instead of four edges a face, and
// none of the long sweep edges between neighbours. Each strip is turned counter-clockwise so that
// strips fill as one non-zero path, as the single faces did. A face with no width across the
// sweep encloses nothing and only ends a strip.
class ExtrudeStripPainter {
 public:
  ExtrudeStripPainter(CDW_DrawContext& context, double vx, double vy, const CDW_PointD& origin)
      : context_(context), vx_(vx), vy_(vy), o_(origin) {}

  // Adds the face of the near edge P -> Q.
  void Add(const CDW_PointD& p, const CDW_PointD& q) {
    const double across = (q.x - p.x) * -vy_ + (q.y - p.y) * vx_;
    const int side = (across > 0) - (across < 0);
    if (side == 0) {
      Flush();
      return;
    }
    if (points_.empty() || side != side_ || !(points_.back().x == p.x && points_.back().y == p.y)) {
      Flush();
      points_.push_back(p);
      side_ = side;
    }
    points_.push_back(q);
  }

  void Flush() {
    const std::size_t n = points_.size();
    if (n >= 2) {
      // The near chain forward, then the swept chain back.
      double twiceArea = 0;
      for (std::size_t i = 0; i + 1 < n; ++i)
        twiceArea += points_[i].x * points_[i + 1].y - points_[i + 1].x * points_[i].y;
      const CDW_PointD& first = points_.front();
      const CDW_PointD& last = points_.back();
      twiceArea += last.x * (last.y + vy_) - (last.x + vx_) * last.y;
      for (std::size_t i = n - 1; i > 0; --i)
        twiceArea += (points_[i].x + vx_) * (points_[i - 1].y + vy_) - (points_[i - 1].x + vx_) * (points_[i].y + vy_);
      twiceArea += (first.x + vx_) * first.y - first.x * (first.y + vy_);
      if (twiceArea >= 0) {
        context_.MoveTo(first.x - o_.x, first.y - o_.y);
        for (std::size_t i = 1; i < n; ++i) context_.LineTo(points_[i].x - o_.x, points_[i].y - o_.y);
        for (std::size_t i = n; i-- > 0;)
          context_.LineTo(points_[i].x + vx_ - o_.x, points_[i].y + vy_ - o_.y);
      } else {
        context_.MoveTo(first.x + vx_ - o_.x, first.y + vy_ - o_.y);
        for (std::size_t i = 1; i < n; ++i)
          context_.LineTo(points_[i].x + vx_ - o_.x, points_[i].y + vy_ - o_.y);
        for (std::size_t i = n; i-- > 0;) context_.LineTo(points_[i].x - o_.x, points_[i].y - o_.y);
      }
      context_.ClosePath();
    }
    points_.clear();
  }

 private:
  CDW_DrawContext& context_;
  double vx_, vy_;
  CDW_PointD o_;
  std::vector<CDW_PointD> points_;
  int side_ = 0;
};

constexpr std::uint32_t kExtrudeWhite = 0xFFFFFF;
constexpr std::uint32_t kExtrudeBlack = 0x000000;
constexpr std::uint32_t kExtrudeRed = 0x0000FF;  // red in the low byte

}  // namespace

CDW_KoltTranslateCurve_Extrude::CDW_KoltTranslateCurve_Extrude() = default;

CDW_KoltTranslateCurve_Extrude::~CDW_KoltTranslateCurve_Extrude() { delete outlineUnderConstruction; }

bool CDW_KoltTranslateCurve_Extrude::TranslateObjectToList(CDW_KoltObject* object) {
  if (object == nullptr) return false;
  const CDW_KoltPathList* source = object->GetEffectivePathList(0xFFFF);
  outlines.Clear();
  delete outlineUnderConstruction;
  outlineUnderConstruction = nullptr;
  Prepare();
  ResetUnionBounds();
  faces_.clear();
  sideFaces_.reset();
  translated_ = true;
  parallelSweep_ = !perspective && depth != 0;
  SweepPoint(0, 0, sweepOffset_.x, sweepOffset_.y);
  if (source != nullptr) TranslateContours(source);
  Finish();
  return true;
}

const CDW_KoltPathList* CDW_KoltTranslateCurve_Extrude::GetSideFaces() const {
  if (!translated_) return nullptr;
  if (sideFaces_ == nullptr) {
    sideFaces_ = std::make_unique<CDW_KoltPathList>(nullptr);
    for (const Face& f : faces_) {
      auto* face = new CDW_KoltPath(CDW_KoltPath::kRoleOrdinary);
      face->nodes.reserve(5);
      face->MoveTo(f.p.x, f.p.y);
      face->LineTo(f.q.x, f.q.y);
      face->LineTo(f.qs.x, f.qs.y);
      face->LineTo(f.ps.x, f.ps.y);
      face->LineTo(f.p.x, f.p.y);
      face->CloseIfEndsMeet();
      sideFaces_->AppendPath(face);
    }
  }
  return sideFaces_.get();
}

void CDW_KoltTranslateCurve_Extrude::EndOutline() {
  if (outlineUnderConstruction == nullptr) return;
  outlineUnderConstruction->CloseIfEndsMeet();
  outlines.AppendPath(outlineUnderConstruction);
  outlineUnderConstruction = nullptr;
}

void CDW_KoltTranslateCurve_Extrude::MoveTo(double x, double y) {
  EndOutline();
  outlineUnderConstruction = new CDW_KoltPath(CDW_KoltPath::kRoleOrdinary);
  outlineUnderConstruction->MoveTo(x, y);
  CDW_KoltTranslateCurve::MoveTo(x, y);
}

void CDW_KoltTranslateCurve_Extrude::LineTo(double x, double y) {
  // The base halves through this override, so the outline also gets the halving points: a walk
  // back and forth along the same line that leaves the filled area as it is.
  if (outlineUnderConstruction != nullptr) outlineUnderConstruction->LineTo(x, y);
  CDW_KoltTranslateCurve::LineTo(x, y);
}

void CDW_KoltTranslateCurve_Extrude::CurveTo(double x1, double y1, double x2, double y2, double x, double y) {
  if (outlineUnderConstruction != nullptr) outlineUnderConstruction->CurveTo(x1, y1, x2, y2, x, y);
  CDW_KoltTranslateCurve::CurveTo(x1, y1, x2, y2, x, y);
}

bool CDW_KoltTranslateCurve_Extrude::Prepare() { return true; }

bool CDW_KoltTranslateCurve_Extrude::Finish() {
  EndOutline();
  return true;
}

void CDW_KoltTranslateCurve_Extrude::OutputMoveTo(double x, double y) {
  previousPoint[0] = x;
  previousPoint[1] = y;
}

void CDW_KoltTranslateCurve_Extrude::OutputCurveTo(double x1, double y1, double x2, double y2, double x,
                                                   double y) {
  OutputLineTo(x1, y1);
  OutputLineTo(x2, y2);
  OutputLineTo(x, y);
}

void CDW_KoltTranslateCurve_Extrude::SweepPoint(double x, double y, double& outX, double& outY) const {
  if (depth == 0) {
    outX = x;
    outY = y;
  } else if (!perspective) {
    outX = x + vector[0] * depth / 96.0;
    outY = y + vector[1] * depth / 96.0;
  } else {
    // Toward the vanishing point by D / (96 + D) of the way.
    const double divisor = (96.0 + depth) / 96.0;
    outX = (x + vector[0] * depth / 96.0) / divisor;
    outY = (y + vector[1] * depth / 96.0) / divisor;
  }
}

void CDW_KoltTranslateCurve_Extrude::OutputLineTo(double x, double y) {
  const double p[2] = {previousPoint[0], previousPoint[1]};
  previousPoint[0] = x;
  previousPoint[1] = y;
  if (perspective && depth != 0) focalValue = 96.0;
  double ps[2], qs[2];
  SweepPoint(p[0], p[1], ps[0], ps[1]);
  SweepPoint(x, y, qs[0], qs[1]);
  // A sweep that leaves the usable plane (a depth or vector from a damaged record) adds no face.
  if (!IsUsablePoint(ps[0], ps[1]) || !IsUsablePoint(qs[0], qs[1])) return;
  faces_.push_back({{p[0], p[1]}, {x, y}, {qs[0], qs[1]}, {ps[0], ps[1]}});
  GrowUnionBounds(p[0], p[1]);
  GrowUnionBounds(x, y);
  GrowUnionBounds(qs[0], qs[1]);
  GrowUnionBounds(ps[0], ps[1]);
}

void CDW_KoltTranslateCurve_Extrude::GrowUnionBounds(double x, double y) {
  // Only finite points come here (OutputLineTo checks them), so plain comparisons do what
  // fmin and fmax would, without a library call for every corner of every face.
  if (x < unionBounds[0]) unionBounds[0] = x;
  if (x > unionBounds[1]) unionBounds[1] = x;
  if (y < unionBounds[2]) unionBounds[2] = y;
  if (y > unionBounds[3]) unionBounds[3] = y;
}

bool CDW_KoltTranslateCurve_Extrude::RenderToContext(CDW_DrawContext& context) { return Render(context, false); }

bool CDW_KoltTranslateCurve_Extrude::RenderInkMask(CDW_DrawContext& context) { return Render(context, true); }

bool CDW_KoltTranslateCurve_Extrude::Render(CDW_DrawContext& context, bool inkMask) {
  if (!translated_) return false;
  if (faces_.empty() && outlines.paths.empty()) return false;
  const double minX = unionBounds[0], maxX = unionBounds[1], minY = unionBounds[2], maxY = unionBounds[3];
  if (!IsUsablePoint(minX, minY) || !IsUsablePoint(maxX, maxY) || maxX < minX || maxY < minY) return false;
  const double width = std::trunc(maxX - minX + 2 * kImageMargin);
  const double height = std::trunc(maxY - minY + 2 * kImageMargin);
  if (!IsImageSizeAllowed(static_cast<std::int64_t>(width), static_cast<std::int64_t>(height), 32) ||
      static_cast<std::int64_t>(width) * static_cast<std::int64_t>(height) > kMaxImagePixels)
    return false;
  context.Release();
  if (inkMask) {
    // A new A8 surface is all clear: no background to paint.
    cairo_surface_t* mask =
        cairo_image_surface_create(CAIRO_FORMAT_A8, static_cast<int>(width), static_cast<int>(height));
    if (!context.CreateForSurface(mask, static_cast<int>(width), static_cast<int>(height)) || !context.IsValid())
      return false;
  } else {
    if (!context.Create(static_cast<int>(width), static_cast<int>(height), CDW_DrawContext::kKindWindow) ||
        !context.IsValid())
      return false;
    context.FillAll(kExtrudeWhite);
  }
  imageOrigin[0] = static_cast<std::int32_t>(std::trunc(minX - kImageMargin));
  imageOrigin[1] = static_cast<std::int32_t>(std::trunc(minY - kImageMargin));
  context.Save();
  // Pixels are ink or not for the tracer anyway; sampling pixel centres gives the same edges as
  // cutting coverage at one half, at a fraction of the cost of thousands of antialiased faces.
  cairo_set_antialias(context.GetContext(), CAIRO_ANTIALIAS_NONE);
  const CDW_PointD origin{static_cast<double>(imageOrigin[0]), static_cast<double>(imageOrigin[1])};
  context.SetColor(kExtrudeBlack);
  // The union of the faces, painted in one pass: turned one way round, the faces fill as one
  // non-zero path without seams where neighbours meet. A face whose far edge runs against its
  // near edge crosses itself and is filled on its own.
  context.SetFillRule(0);
  if (parallelSweep_) {
    // Every point moved by the same offset: the faces go as strips.
    ExtrudeStripPainter strips(context, sweepOffset_.x, sweepOffset_.y, origin);
    for (const Face& face : faces_) strips.Add(face.p, face.q);
    strips.Flush();
  } else {
    for (const Face& face : faces_) {
      const CDW_PointD corner[4] = {face.p, face.q, face.qs, face.ps};
      if (!ExtrudeAddFace(context, corner, origin)) ExtrudeFillCrossedFace(context, corner, origin);
    }
  }
  context.Fill();
  context.SetFillRule(1);
  // All front faces as one even-odd path, so holes stay open.
  context.SetColor(kExtrudeRed);
  for (const CDW_KoltPath* outline : outlines.paths) ExtrudeAddContour(context, *outline, origin);
  context.Fill();
  context.Restore();
  return true;
}

bool CDW_KoltTranslateCurve_Extrude::RenderToPng(const CDW_FilePath& path) {
  CDW_DrawContext context;
  return RenderToContext(context) && context.WritePng(path);
}
