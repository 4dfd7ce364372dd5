/*
 * Keeps the drawing state and turns path and colour operations into device-space points and RGB
 * triples. Path operations send user coordinates through the CTM and append the results to `path`;
 * the two paint methods hand colour and path to the context's callbacks and then empty the path.
 * Gray, HSB and CMYK colours are converted to RGB when set and worked out again when read. The
 * colour-space array is a separate record: its values are written when the space is chosen and do
 * not follow later colour changes, so CurrentColorArray takes just the family from it and the
 * numbers from `color`.
 */
#include "postscript/CDW_PostscriptVM_Object_GState.h"

#include <algorithm>
#include <cmath>

#include "base/MatrixOperations.h"
#include "postscript/CDW_PostscriptVM_Context.h"
#include "postscript/CDW_PostscriptVM_Object_Array.h"

CDW_PostscriptVM_Object_GState::CDW_PostscriptVM_Object_GState()
    : CDW_PostscriptVM_Object(kPsTypeGState, 0),
      colorSpace(new CDW_PostscriptVM_Object_Array(0)),
      underColorRemoval(new CDW_PostscriptVM_Object_Proc()),
      blackGeneration(new CDW_PostscriptVM_Object_Proc()) {
  // The colour-space array must exist by now, because Reset fills it.
  Reset();
}

CDW_PostscriptVM_Object_GState::~CDW_PostscriptVM_Object_GState() {
  for (CDW_PostscriptVM_Object* held : {static_cast<CDW_PostscriptVM_Object*>(colorSpace),
                                        static_cast<CDW_PostscriptVM_Object*>(underColorRemoval),
                                        static_cast<CDW_PostscriptVM_Object*>(blackGeneration)}) {
    // The fields are null once HandOverContents has moved their references out.
    if (held != nullptr) held->Release();
  }
}

void CDW_PostscriptVM_Object_GState::HandOverContents(std::vector<CDW_PostscriptVM_Object*>& orphans) {
  for (CDW_PostscriptVM_Object_Array** held : {&colorSpace, &underColorRemoval, &blackGeneration}) {
    // The reference itself moves to `orphans`; setting the field to null keeps the destructor from
    // releasing it a second time.
    if (*held != nullptr) orphans.push_back(*held);
    *held = nullptr;
  }
}

CDW_PostscriptVM_Object* CDW_PostscriptVM_Object_GState::Share() {
  auto* copy = new CDW_PostscriptVM_Object_GState();
  // CopyInto answers with an extra reference to the copy. It is dropped here, so the caller
  // receives just the one that came with `new`.
  CopyInto(copy)->Release();
  return copy;
}

CDW_PostscriptVM_Object* CDW_PostscriptVM_Object_GState::Clone() { return Share(); }

CDW_PostscriptVM_Object* CDW_PostscriptVM_Object_GState::CopyInto(CDW_PostscriptVM_Object* other) {
  if (other == nullptr || other->type != kPsTypeGState) return nullptr;
  auto* target = static_cast<CDW_PostscriptVM_Object_GState*>(other);
  // Going on with the same object would clear the colour-space array before its elements were
  // read.
  if (target == this) return Retain();
  target->ctm = ctm;
  target->currentX = currentX;
  target->currentY = currentY;
  target->startX = startX;
  target->startY = startY;
  target->lineWidth = lineWidth;
  std::copy(std::begin(color), std::end(color), target->color);
  std::copy(std::begin(fillColor), std::end(fillColor), target->fillColor);
  target->separationName = separationName;
  target->alternativeSpaceName = alternativeSpaceName;
  target->tint = tint;
  target->lineCap = lineCap;
  target->lineJoin = lineJoin;
  target->miterLimit = miterLimit;
  target->strokeAdjust = strokeAdjust;
  target->flatness = flatness;
  if (target->colorSpace != nullptr && colorSpace != nullptr) {
    target->colorSpace->Clear();
    for (std::int32_t i = 0; i < colorSpace->Length(); ++i) {
      CDW_PostscriptVM_Object* element = colorSpace->ElementAt(i);
      if (element == nullptr) continue;
      CDW_PostscriptVM_Object* copy = element->Share();
      // Append keeps the reference only when it succeeds, so a refused element has to be released
      // here.
      if (!target->colorSpace->Append(copy)) copy->Release();
    }
  }
  target->path.CopyFrom(path);
  return target->Retain();
}

void CDW_PostscriptVM_Object_GState::Reset() {
  InitIdentityMatrix(ctm);
  currentX = currentY = startX = startY = 0;
  lineWidth = 1.0;
  std::fill(std::begin(color), std::end(color), 0.0);
  std::fill(std::begin(fillColor), std::end(fillColor), 0.0);
  indexedBase = 0;
  indexedHigh = 255;
  indexedLookup = 0;
  separationName.clear();
  alternativeSpaceName = "DeviceGray";
  tint = 0;
  lineCap = lineJoin = 0;
  miterLimit = 10.0;
  strokeAdjust = false;
  flatness = 1.0;
  // Comes after the colours are zeroed, because it writes color[0] into the array as the gray
  // value.
  SetColorSpaceByName("DeviceGray");
}

// The outputs are written even when the answer is false, so callers test it before they use them.
bool CDW_PostscriptVM_Object_GState::Map(double x, double y, double& deviceX, double& deviceY) const {
  deviceX = x;
  deviceY = y;
  TransformMatrixPoint(ctm, deviceX, deviceY);
  // A point that is not finite would reach a shape as garbage; it is refused instead.
  return std::isfinite(deviceX) && std::isfinite(deviceY);
}

bool CDW_PostscriptVM_Object_GState::MoveTo(double x, double y) {
  currentX = x;
  currentY = y;
  double px, py;
  // By now the user-space point has moved, but on failure the device-space start keeps its earlier
  // value, so no start that is not finite is stored for ClosePath to use.
  if (!Map(x, y, px, py)) return false;
  startX = px;
  startY = py;
  return path.StartSubpath(px, py);
}

bool CDW_PostscriptVM_Object_GState::LineTo(double x, double y) {
  currentX = x;
  currentY = y;
  if (path.CurrentSubpath() == nullptr) return true;
  double px, py;
  // Mapping comes first, so that a point that is refused does not open a new subpath behind a
  // closed one.
  return Map(x, y, px, py) && ContinueAfterClose() && path.AddPoint(px, py, false);
}

bool CDW_PostscriptVM_Object_GState::CurveTo(double x1, double y1, double x2, double y2, double x3,
                                             double y3) {
  currentX = x3;
  currentY = y3;
  if (path.CurrentSubpath() == nullptr) return true;
  double p[6];
  // All three points are mapped before one is added, so a point that is not finite leaves no
  // partial curve in the path.
  if (!Map(x1, y1, p[0], p[1]) || !Map(x2, y2, p[2], p[3]) || !Map(x3, y3, p[4], p[5])) return false;
  if (!ContinueAfterClose()) return false;
  // The flag marks the two control points; the curve's end is added as an ordinary point, like the
  // end of a line.
  return path.AddPoint(p[0], p[1], true) && path.AddPoint(p[2], p[3], true) &&
         path.AddPoint(p[4], p[5], false);
}

bool CDW_PostscriptVM_Object_GState::CurveFromCurrent(double x2, double y2, double x3, double y3) {
  currentX = x3;
  currentY = y3;
  TDW_PsSubpath* subpath = path.CurrentSubpath();
  if (subpath == nullptr) return true;
  double p[4];
  if (!Map(x2, y2, p[0], p[1]) || !Map(x3, y3, p[2], p[3]) || !ContinueAfterClose()) return false;
  // Fetched again because ContinueAfterClose may have started a new subpath, and the earlier
  // pointer would then mean the closed one.
  subpath = path.CurrentSubpath();
  // The subpath's last point is already in device space and is used without mapping. If the
  // subpath has no point yet, the second control point stands in for the first.
  double firstX = p[0], firstY = p[1];
  if (!subpath->points.empty()) {
    firstX = subpath->points.back().x;
    firstY = subpath->points.back().y;
  }
  return path.AddPoint(firstX, firstY, true) && path.AddPoint(p[0], p[1], true) &&
         path.AddPoint(p[2], p[3], false);
}

void CDW_PostscriptVM_Object_GState::CurrentPoint(double& x, double& y) const {
  if (CurrentDevicePointInUserSpace(x, y)) return;
  x = currentX;
  y = currentY;
}

// The offset is applied in user space and mapped afterwards. With a CTM that only scales by 2 and
// a last path point at device (100, 100), the current point is (50, 50); RMoveTo(10, 0) then calls
// MoveTo(60, 50), which lands on device (120, 100).
bool CDW_PostscriptVM_Object_GState::RMoveTo(double dx, double dy) {
  double cx, cy;
  CurrentPoint(cx, cy);
  return MoveTo(cx + dx, cy + dy);
}

bool CDW_PostscriptVM_Object_GState::RLineTo(double dx, double dy) {
  double cx, cy;
  CurrentPoint(cx, cy);
  return LineTo(cx + dx, cy + dy);
}

bool CDW_PostscriptVM_Object_GState::RCurveTo(double dx1, double dy1, double dx2, double dy2, double dx3,
                                              double dy3) {
  double cx, cy;
  CurrentPoint(cx, cy);
  // All three offsets count from the same current point, not each from the point before it.
  return CurveTo(cx + dx1, cy + dy1, cx + dx2, cy + dy2, cx + dx3, cy + dy3);
}

void CDW_PostscriptVM_Object_GState::ClosePath() {
  TDW_PsSubpath* subpath = path.CurrentSubpath();
  if (subpath == nullptr || subpath->closed) return;
  // The start is already in device space, so it is added without going through Map.
  path.AddPoint(startX, startY, false);
  path.CurrentSubpath()->closed = true;
  // The current point goes back to the subpath's start, so that relative operators that follow
  // begin there.
  TDW_Matrix3x3 inverse = ctm;
  // Current coordinates are kept in user space, so the device-space start is mapped back through
  // the inverse CTM. If the CTM has no inverse or the result is not finite, the current point
  // stays where it was.
  double x = startX, y = startY;
  if (!InvertMatrix3x3(inverse)) return;
  TransformMatrixPoint(inverse, x, y);
  if (!std::isfinite(x) || !std::isfinite(y)) return;
  currentX = x;
  currentY = y;
}

bool CDW_PostscriptVM_Object_GState::ContinueAfterClose() {
  // A segment after closepath starts a new subpath at the closed one's start.
  const TDW_PsSubpath* subpath = path.CurrentSubpath();
  // An open subpath, or none at all, needs nothing and answers true. The start is passed on
  // unmapped: after closing a shape begun at device (10, 10), the next line begins a subpath at
  // (10, 10).
  return subpath == nullptr || !subpath->closed || path.StartSubpath(startX, startY);
}

// currentX and currentY are left alone, so CurrentPoint still has a point to answer with once the
// path is empty.
void CDW_PostscriptVM_Object_GState::NewPath() { path.Clear(); }

bool CDW_PostscriptVM_Object_GState::CurrentDevicePointInUserSpace(double& x, double& y) const {
  const TDW_PsSubpath* subpath = path.CurrentSubpath();
  if (subpath == nullptr || subpath->points.empty()) return false;
  TDW_Matrix3x3 inverse = ctm;
  if (!InvertMatrix3x3(inverse)) return false;
  x = subpath->points.back().x;
  y = subpath->points.back().y;
  TransformMatrixPoint(inverse, x, y);
  return std::isfinite(x) && std::isfinite(y);
}

void CDW_PostscriptVM_Object_GState::SetGray(double level, bool fill) {
  double* channel = Channels(fill);
  channel[0] = channel[1] = channel[2] = level;
}

double CDW_PostscriptVM_Object_GState::GetGray(bool fill) const {
  const double* channel = Channels(fill);
  // A plain average without luminance weights: pure red (1, 0, 0) reads as 1/3.
  return (channel[0] + channel[1] + channel[2]) / 3;
}

void CDW_PostscriptVM_Object_GState::SetRgb(double red, double green, double blue, bool fill) {
  double* channel = Channels(fill);
  channel[0] = red;
  channel[1] = green;
  channel[2] = blue;
}

void CDW_PostscriptVM_Object_GState::GetRgb(double& red, double& green, double& blue, bool fill) const {
  const double* channel = Channels(fill);
  red = channel[0];
  green = channel[1];
  blue = channel[2];
}

void CDW_PostscriptVM_Object_GState::SetHsb(double hue, double saturation, double v, bool fill) {
  if (saturation == 0) {
    SetRgb(v, v, v, fill);
    return;
  }
  // Hue runs from 0 to 1 and `t` counts sixths of the circle, with a hue of 1 wrapping to 0. Hue
  // 0.5 at full saturation and brightness gives t = 3, f = 0, p = 0 and q = 1, so case 3 sets (0,
  // 1, 1), cyan.
  const double t = hue * 360 == 360 ? 0 : hue * 360 / 60;
  const double whole = std::trunc(t);
  // Clamped before the cast, since converting a double too large for the integer type is
  // undefined. The limits lie outside the numbered cases, so such hues reach the default branch,
  // which also serves sector 5.
  const auto i = static_cast<std::int64_t>(std::clamp(whole, -1.0, 6.0));
  const double f = t - whole;
  const double p = v * (1 - saturation), q = v * (1 - f * saturation), u = v * (1 - (1 - f) * saturation);
  switch (i) {
    case 0:
      SetRgb(v, u, p, fill);
      break;
    case 1:
      SetRgb(q, v, p, fill);
      break;
    case 2:
      SetRgb(p, v, u, fill);
      break;
    case 3:
      SetRgb(p, q, v, fill);
      break;
    case 4:
      SetRgb(u, p, v, fill);
      break;
    default:
      SetRgb(v, p, q, fill);
      break;
  }
}

void CDW_PostscriptVM_Object_GState::GetHsb(double& hue, double& saturation, double& brightness,
                                            bool fill) const {
  const double* c = Channels(fill);
  const double high = std::max({c[0], c[1], c[2]});
  const double low = std::min({c[0], c[1], c[2]});
  brightness = high;
  saturation = high == 0 ? 0 : (high - low) / high;
  // Equal channels have no hue, and going on would divide by zero.
  if (high == low) {
    hue = 0;
    return;
  }
  const double d = high - low;
  if (c[0] == high) {
    hue = (c[1] - c[2]) / d;
  } else if (c[1] == high) {
    hue = (c[2] - c[0]) / d + 2;
  } else {
    hue = (c[0] - c[1]) / d + 4;
  }
  hue *= 60;
  // Only the branch for red as the highest channel can go below zero: (1, 0, 0.5) gives -0.5, then
  // -30 degrees, which becomes 330 and is returned as about 0.917.
  if (hue < 0) hue += 360;
  hue /= 360;
}

void CDW_PostscriptVM_Object_GState::SetCmyk(double c, double m, double y, double k, bool fill) {
  // Each channel equals (1 - ink) * (1 - k). For c = 0.5, m = y = 0 and k = 0.2 the result is
  // (0.4, 0.8, 0.8).
  SetRgb(1 - (c * (1 - k) + k), 1 - (m * (1 - k) + k), 1 - (y * (1 - k) + k), fill);
}

void CDW_PostscriptVM_Object_GState::GetCmyk(double& c, double& m, double& y, double& k, bool fill) const {
  const double* rgb = Channels(fill);
  // Black is handled apart because k would be 1 and the divisions below would be by zero.
  if (rgb[0] == 0 && rgb[1] == 0 && rgb[2] == 0) {
    c = m = y = 0;
    k = 1;
    return;
  }
  if (rgb[0] == 1 && rgb[1] == 1 && rgb[2] == 1) {
    c = m = y = k = 0;
    return;
  }
  // As much as possible goes into black: (0.4, 0.8, 0.8) gives k = 0.2, c = 0.5 and m = y = 0. A
  // colour set with all three inks comes back differently, as (0.5, 0.5, 0.5, 0) returns as (0, 0,
  // 0, 0.5).
  k = std::min({1 - rgb[0], 1 - rgb[1], 1 - rgb[2]});
  c = (1 - rgb[0] - k) / (1 - k);
  m = (1 - rgb[1] - k) / (1 - k);
  y = (1 - rgb[2] - k) / (1 - k);
}

std::int32_t CDW_PostscriptVM_Object_GState::ComponentCount(const std::string& family) {
  if (family == "DeviceRGB" || family == "CIEBasedABC" || family == "Indexed" || family == "Separation" ||
      family == "CIEBasedDEF" || family == "DeviceN")
    return 3;
  if (family == "DeviceCMYK" || family == "CIEBasedDEFG") return 4;
  return 1;
}

std::string CDW_PostscriptVM_Object_GState::ColorSpaceFamily() const {
  const CDW_PostscriptVM_Object* name = colorSpace != nullptr ? colorSpace->ElementAt(0) : nullptr;
  return name != nullptr ? name->NameText() : std::string();
}

void CDW_PostscriptVM_Object_GState::SetColorSpaceByName(const std::string& family) {
  if (colorSpace == nullptr) return;
  colorSpace->Clear();
  auto add = [this](CDW_PostscriptVM_Object* value) {
    if (!colorSpace->Append(value)) value->Release();
  };
  auto real = [&add](double value) { add(new CDW_PostscriptVM_Object_Real(value)); };
  // The name has to be the first element, since ColorSpaceFamily reads it from there. A family not
  // listed below gets the name alone.
  add(new CDW_PostscriptVM_Object_Name(family, false));
  if (family == "DeviceGray" || family == "CIEBasedA") {
    real(color[0]);
  } else if (family == "DeviceRGB" || family == "CIEBasedABC") {
    for (double channel : color) real(channel);
  } else if (family == "DeviceCMYK") {
    double c, m, y, k;
    GetCmyk(c, m, y, k, false);
    for (double value : {c, m, y, k}) real(value);
  } else if (family == "Indexed") {
    for (std::int32_t value : {indexedBase, indexedHigh, indexedLookup})
      add(new CDW_PostscriptVM_Object_Int(value));
  } else if (family == "Separation" || family == "DeviceN") {
    add(new CDW_PostscriptVM_Object_Name(separationName, false));
    add(new CDW_PostscriptVM_Object_Name(alternativeSpaceName, false));
    real(tint);
  } else if (family == "CIEBasedDEF" || family == "CIEBasedDEFG") {
    for (int i = family == "CIEBasedDEF" ? 3 : 4; i > 0; --i) real(color[0]);
  }
}

void CDW_PostscriptVM_Object_GState::SetColorSpaceFromArray(CDW_PostscriptVM_Object_Array* array) {
  // The array is refused when it is this state's own, because clearing the target would empty the
  // source as well.
  if (array == nullptr || array->Length() == 0 || colorSpace == nullptr || array == colorSpace) return;
  colorSpace->Clear();
  for (std::int32_t i = 0; i < array->Length(); ++i) {
    CDW_PostscriptVM_Object* element = array->ElementAt(i);
    // A missing element becomes a null object, so that the elements after it keep their positions.
    CDW_PostscriptVM_Object* copy =
        element != nullptr ? element->Share() : new CDW_PostscriptVM_Object_Null();
    if (!colorSpace->Append(copy)) copy->Release();
  }
}

CDW_PostscriptVM_Object_Array* CDW_PostscriptVM_Object_GState::CurrentColorArray() const {
  const std::string family = ColorSpaceFamily();
  // Sized from the same family that is tested below, so the indexes fit: DeviceCMYK gives 4
  // elements and uses 0 to 3. The caller owns the returned array.
  auto* array = new CDW_PostscriptVM_Object_Array(ComponentCount(family));
  auto put = [array](std::int32_t index, double value) {
    auto* real = new CDW_PostscriptVM_Object_Real(value);
    if (!array->SetElement(index, real)) real->Release();
  };
  if (family == "DeviceGray" || family == "CIEBasedA" || family == "Indexed") {
    put(0, color[0]);
  } else if (family == "DeviceRGB" || family == "CIEBasedABC") {
    for (std::int32_t i = 0; i < 3; ++i) put(i, color[i]);
  } else if (family == "DeviceCMYK") {
    double cmyk[4];
    GetCmyk(cmyk[0], cmyk[1], cmyk[2], cmyk[3], false);
    for (std::int32_t i = 0; i < 4; ++i) put(i, cmyk[i]);
  }
  return array;
}

void CDW_PostscriptVM_Object_GState::ApplyColorComponents(const CDW_PostscriptVM_Object_Array* components) {
  if (components == nullptr) return;
  const std::string family = ColorSpaceFamily();
  auto at = [components](std::int32_t index) {
    const CDW_PostscriptVM_Object* value = components->ElementAt(index);
    // A missing component counts as 0. Families other than the three device ones below leave the
    // colour as it is.
    return value != nullptr ? value->RealValue() : 0.0;
  };
  if (family == "DeviceGray") {
    SetGray(at(0), false);
  } else if (family == "DeviceRGB") {
    SetRgb(at(0), at(1), at(2), false);
  } else if (family == "DeviceCMYK") {
    SetCmyk(at(0), at(1), at(2), at(3), false);
  }
}

void CDW_PostscriptVM_Object_GState::PaintPath(CDW_PostscriptVM_Context& context, bool fill,
                                               PsPathCallback pathCallback) {
  // Counted before the path is emptied at the end, and also when no callback is set.
  context.CountPaintedPoints(path.PointCount());
  const double* channel = Channels(fill);
  if (context.colorCallback != nullptr)
    context.colorCallback(channel[0], channel[1], channel[2], context.userData);
  path.paintRole = kPsPaintAlone;
  if (pathCallback != nullptr) pathCallback(&path, context.userData);
  NewPath();
}

void CDW_PostscriptVM_Object_GState::PaintFillAndStroke(CDW_PostscriptVM_Context& context) {
  // The points are counted once, although the path is handed out twice.
  context.CountPaintedPoints(path.PointCount());
  if (context.colorCallback != nullptr)
    context.colorCallback(fillColor[0], fillColor[1], fillColor[2], context.userData);
  path.paintRole = kPsPaintFillThenStroke;
  // The stroke callback below receives this same path object, so the fill callback must leave its
  // points in place.
  if (context.fillPathCallback != nullptr) context.fillPathCallback(&path, context.userData);
  if (context.colorCallback != nullptr) context.colorCallback(color[0], color[1], color[2], context.userData);
  path.paintRole = kPsPaintStrokeAfterFill;
  if (context.strokePathCallback != nullptr) context.strokePathCallback(&path, context.userData);
  // The path object outlives this call, so the role is put back rather than left at the stroke's
  // value.
  path.paintRole = kPsPaintAlone;
  NewPath();
}
