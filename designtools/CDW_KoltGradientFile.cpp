// The ".grad" preset files and drawing a gradient into a rectangle.
#include <cmath>
#include <string>

#include "base/xml/CDW_XmlAttributes.h"
#include "base/xml/CDW_XmlNode.h"
#include "base/xml/CDW_XmlNodeList.h"
#include "base/xml/CDW_XmlReader.h"
#include "base/xml/CDW_XmlWriter.h"
#include "designtools/CDW_KoltGradientRecord.h"
#include "designtools/GradientFactory.h"
#include "document/XmlFileReplace.h"
#include "draw/CDW_DrawContext.h"
#include "draw/TDW_GradientPaint.h"
#include "draw/TDW_Rect.h"

namespace {

bool GradFileIsNamed(const CDW_XmlNode& node, const char* name) {
  CDW_String text;
  return node.GetName(text) && text.EqualsText(name, true);
}

double GradFileDouble(const CDW_XmlAttributes& attributes, const char* name, double fallback) {
  CDW_XmlNode value;
  // The fallback serves both a missing attribute and a value that GetDouble cannot use.
  if (!attributes.Get(name, value)) return fallback;
  return value.GetDouble(fallback);
}

// A damaged value becomes the default; others are kept within 0..1.
double GradFileUnit(double value, double fallback) {
  if (!std::isfinite(value)) return fallback;
  return value < 0.0 ? 0.0 : (value > 1.0 ? 1.0 : value);
}

void GradFileFill(CDW_DrawContext& context, const CDW_KoltGradient& gradient, const TDW_Rect& rect) {
  context.AddRect(rect);
  TDW_GradientPaint paint;
  // Without a usable paint the rectangle just added is still filled, by the plain Fill.
  if (GradientToPaint(gradient, paint)) {
    context.FillGradient(paint, 1.0, false);
  } else {
    context.Fill(false);
  }
}

}  // namespace

void CDW_KoltGradientRecord::DrawInRect(CDW_DrawContext& context, const TDW_Rect& rect, bool fit) {
  if (!fit) {
    GradFileFill(context, *this, rect);
    return;
  }
  // FitToBounds overwrites all three point copies and matrix_, so they are saved along with
  // thirdMatrix_ and put back after drawing. While the fill runs, the record holds the fitted
  // geometry, so nothing else may read it then.
  const Point savedBase[4] = {base_[0], base_[1], base_[2], base_[3]};
  const Point savedCurrent[4] = {current_[0], current_[1], current_[2], current_[3]};
  const Point savedDrawn[4] = {drawn_[0], drawn_[1], drawn_[2], drawn_[3]};
  const TDW_Matrix3x3 savedMatrix = matrix_;
  const TDW_Matrix3x3 savedThird = thirdMatrix_;
  thirdMatrix_.SetIdentity();
  FitToBounds(rect.left, rect.top, rect.right, rect.bottom);
  GradFileFill(context, *this, rect);
  for (int i = 0; i < 4; ++i) {
    base_[i] = savedBase[i];
    current_[i] = savedCurrent[i];
    drawn_[i] = savedDrawn[i];
  }
  matrix_ = savedMatrix;
  thirdMatrix_ = savedThird;
}

bool CDW_KoltGradientRecord::ReadFile(const CDW_FilePath& path) {
  CDW_XmlReader reader;
  CDW_XmlNode root;
  CDW_XmlNodeList children;
  // A file that cannot be loaded returns here, before the old stops are cleared. Several gradient
  // elements feed the same record: a later name or type replaces the earlier one, while the stops
  // are joined.
  if (!reader.LoadFile(path) || !reader.GetRoot(root) || !root.GetChildren(children)) return false;
  stops_.clear();
  CDW_XmlNode gradient;
  for (int i = 0; i < children.GetCount() && children.GetAt(i, gradient); ++i) {
    if (!GradFileIsNamed(gradient, "gradient")) continue;
    CDW_XmlAttributes attributes;
    if (gradient.GetAttributes(attributes)) {
      CDW_XmlNode value;
      CDW_String text;
      if (attributes.Get("name", value) && value.GetText(text, "")) name_ = text;
      if (attributes.Get("type", value) && value.GetText(text, "")) {
        // An unknown type leaves the kind as it was.
        if (text.EqualsText("linear", false)) kind_ = kLinear;
        if (text.EqualsText("radial", false)) kind_ = kRadial;
      }
    }
    CDW_XmlNodeList stops;
    if (!gradient.GetChildren(stops)) continue;
    CDW_XmlNode stop;
    for (int j = 0; j < stops.GetCount() && stops.GetAt(j, stop); ++j) {
      if (!GradFileIsNamed(stop, "stop")) continue;
      CDW_XmlAttributes values;
      // The result is not needed: attributes that are absent fall back to offset 0, colour 0 and
      // opacity 1.
      stop.GetAttributes(values);
      CDW_XmlNode colour;
      const std::uint32_t rgb = values.Get("color", colour) ? colour.GetUInt(0) : 0u;
      // SetStop sorts, so the order in the file matters only for equal offsets, where the last one
      // wins. An offset of 1.5 is stored as 1.
      SetStop(static_cast<float>(GradFileUnit(GradFileDouble(values, "offset", 0.0), 0.0)), rgb,
              static_cast<float>(GradFileUnit(GradFileDouble(values, "opacity", 1.0), 1.0)));
    }
  }
  // Remembered so that WriteFile(nullptr) can write back to the same place.
  filePath_ = path;
  return true;
}

bool CDW_KoltGradientRecord::WriteFile(const CDW_FilePath* path) {
  // The new path is kept even if the writing then fails.
  if (path != nullptr) filePath_ = *path;
  if (filePath_.GetPosixText().empty()) return false;
  return WriteXmlFileReplacing(filePath_, [this](CDW_XmlWriter& writer) {
    writer.WriteRaw("<gradient name=\"");
    // The name is free text and may hold quotes or ampersands, so it needs escaping; the other
    // attributes are fixed words or numbers.
    writer.WriteEscaped(name_);
    writer.WriteRaw("\" type=\"");
    // Any other kind is written as an empty type, which ReadFile matches to neither word.
    writer.WriteRaw(kind_ == kRadial ? "radial" : (kind_ == kLinear ? "linear" : ""));
    writer.WriteRaw("\" >\n");
    for (const TDW_KoltGradientStop& stop : stops_) {
      // The colour is the whole 32-bit value in decimal, the form ReadFile takes back with
      // GetUInt: 0xFF000000 becomes 4278190080.
      const std::string line = "<stop offset=\"" + FormatSixDigits(stop.position) + "\" color=\"" +
                               std::to_string(stop.colour) + "\" opacity=\"" + FormatSixDigits(stop.opacity) +
                               "\" />\n";
      writer.WriteRaw(line.c_str());
    }
    writer.WriteRaw("</gradient>\n");
  });
}
