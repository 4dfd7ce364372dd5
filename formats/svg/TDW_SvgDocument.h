// The element tree of one SVG document as the reader builds it: one TDW_SvgElement per recognised
// element (owned by its parent, the root by the document), the id table and the style sheets.
// Attributes are read once the whole file is in, so references by id (use, paint url(#...),
// gradient href, clip-path) may name elements further down the file. Not thread-safe; one
// document per parser.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "formats/svg/SvgGradients.h"
#include "formats/svg/SvgStatus.h"
#include "formats/svg/SvgValues.h"
#include "formats/svg/TDW_SvgImage.h"
#include "formats/svg/TDW_SvgPathData.h"
#include "formats/svg/TDW_SvgStyle.h"

namespace dwsvgparser {

enum SvgElementKind : int {
  kSvgKindSvg = 0,
  kSvgKindGroup = 1,
  kSvgKindDefs = 2,
  kSvgKindUse = 3,
  kSvgKindSymbol = 4,
  kSvgKindPath = 5,
  kSvgKindCircle = 6,
  kSvgKindEllipse = 7,
  kSvgKindLine = 8,
  kSvgKindRect = 9,
  kSvgKindText = 10,
  kSvgKindGradient = 11,
  kSvgKindGradientStop = 12,
  kSvgKindPattern = 13,
  kSvgKindImage = 14,
  kSvgKindClipPath = 15,
  kSvgKindMask = 16,
  kSvgKindMarker = 17,
  kSvgKindStyle = 18,
};

struct TDW_SvgDocument;

struct TDW_SvgElement {
  TDW_SvgElement* parent = nullptr;
  TDW_SvgDocument* document = nullptr;
  SvgElementKind kind = kSvgKindGroup;
  const char* tagName = "";  // the element's local name (static text)
  double transform[6] = {1, 0, 0, 1, 0, 0};
  TDW_SvgStyle style;
  bool hasId = false;
  bool hasClass = false;
  std::string id;
  std::string className;
  std::vector<std::unique_ptr<TDW_SvgElement>> children;

  // Kind-specific data. svg, symbol, use, rect, image: x, y, width, height; rect: rx, ry;
  // circle and ellipse: cx, cy, rx, ry (a circle's r in both); line: x1, y1, x2, y2; text: x, y.
  TDW_SvgLength x, y, width, height;
  TDW_SvgLength rx, ry, cx, cy;
  TDW_SvgLength x1, y1, x2, y2;
  TDW_SvgViewBox viewBox;  // svg and symbol
  std::string text;        // text: the collected characters
  std::unique_ptr<TDW_SvgPathData> path;
  std::unique_ptr<TDW_SvgGradient> gradient;
  std::unique_ptr<TDW_SvgPattern> pattern;
  std::unique_ptr<TDW_SvgImage> image;

  // Attribute names and values (name, value, name, value, ...) kept from the start tag until the
  // whole file is read; names are local names, "xlink:" + name for XLink attributes.
  std::vector<std::string> attributes;
  // A gradient's stops, as attribute lists in document order, read after the gradient's own.
  std::vector<std::vector<std::string>> stopAttributes;
  // use: the id its href names (without the "#"), read with its attributes.
  std::string href;
  // Nesting level below the root (the root is 0).
  int depth = 0;

  TDW_SvgElement() = default;
  TDW_SvgElement(const TDW_SvgElement&) = delete;
  TDW_SvgElement& operator=(const TDW_SvgElement&) = delete;
  ~TDW_SvgElement();

  const char* IdText() const { return hasId ? id.c_str() : nullptr; }
  // The attribute's value, or null when absent.
  const char* Attribute(const char* name) const;
};

struct TDW_SvgDocument : public TDW_SvgIdLookup {
  // The folder that relative "file://" references are resolved in ("" when unknown).
  std::string folder;
  TDW_SvgElement* root = nullptr;  // owned
  // id -> the first element registered under it (exact, case-sensitive).
  std::unordered_map<std::string, TDW_SvgElement*> ids;
  TDW_SvgStyleSheets styleSheets;
  // The root's "kolt:dpi" (pixels per inch of its px values), 0 when absent.
  double rootDpi = 0;
  bool rootAspectNone = false;  // the root's preserveAspectRatio is none
  SvgStatus status = Success;

  TDW_SvgDocument() = default;
  TDW_SvgDocument(const TDW_SvgDocument&) = delete;
  TDW_SvgDocument& operator=(const TDW_SvgDocument&) = delete;
  virtual ~TDW_SvgDocument();

  TDW_SvgElement* FindId(const char* id) const;
  TDW_SvgIdTarget FindTarget(std::string_view id) const override;
  // Registers the element under its id unless the id is taken.
  void Register(TDW_SvgElement* element);
};

}  // namespace dwsvgparser
