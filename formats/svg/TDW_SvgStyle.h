// The presentation properties an SVG element sets itself, each with a flag saying whether it is
// set (inheritance is the client's: the walk emits only what an element sets), and the two kinds
// of embedded style sheets: the text of a `style` element, and a CDATA section inside one.
//
// An element's style is assembled in three layers, each overriding only the properties it sets:
// its presentation attributes, then the rules of its class names, then its `style` attribute.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "formats/svg/SvgStatus.h"
#include "formats/svg/SvgValues.h"

namespace dwsvgparser {

// One flag per property; stop-color is stored as Color and stop-opacity as Opacity.
enum class SvgStyleProperty : int {
  ClipPath = 0,
  Color,
  Display,
  FillOpacity,
  Fill,
  FillRule,
  FontFamily,
  FontSize,
  FontStyle,
  FontWeight,
  Opacity,
  StrokeDashArray,
  StrokeDashOffset,
  StrokeLineCap,
  StrokeLineJoin,
  StrokeMiterLimit,
  StrokeOpacity,
  Stroke,
  StrokeWidth,
  TextAnchor,
  Visibility,
  Count
};

struct TDW_SvgStyle {
  std::uint32_t set_flags = 0;  // bit (1 << property) for each property set

  bool display = true;   // display is not none
  bool visible = true;   // visibility is visible
  double fill_opacity = 1.0;
  TDW_SvgPaint fill;
  int fill_rule = 0;  // 0 nonzero, 1 evenodd
  std::string font_family;
  TDW_SvgLength font_size{10.0, SvgLengthUnit::Px, SvgOrientation::Other};
  int font_style = 0;         // 0 normal, 1 italic, 2 oblique
  unsigned font_weight = 400;  // 100..900
  double opacity = 1.0;       // also stop-opacity
  std::vector<double> dash_array;  // in user units; empty for "none"; an odd count is doubled
  TDW_SvgLength dash_offset;
  int line_cap = 0;   // 0 butt, 1 round, 2 square
  int line_join = 1;  // 1 miter, 2 round, 0 bevel
  double miter_limit = 4.0;
  double stroke_opacity = 1.0;
  TDW_SvgPaint stroke;
  TDW_SvgLength stroke_width;
  TDW_SvgColor color;  // also stop-color
  int text_anchor = 0;  // 0 start, 1 middle, 2 end
  // clip-path: the id of url(#id) and, once resolved, the clipPath element (not owned).
  std::string clip_path_id;
  TDW_SvgElement* clip_path = nullptr;

  // The initial record of a new element: nothing set but opacity 1.0; display and visibility on.
  TDW_SvgStyle();

  bool IsSet(SvgStyleProperty property) const {
    return (set_flags & (std::uint32_t{1} << static_cast<int>(property))) != 0;
  }
  void MarkSet(SvgStyleProperty property) { set_flags |= std::uint32_t{1} << static_cast<int>(property); }
  void ClearFlag(SvgStyleProperty property) { set_flags &= ~(std::uint32_t{1} << static_cast<int>(property)); }

  // Copies the properties other sets (values and flags); the others stay.
  void MergeFrom(const TDW_SvgStyle& other);
};

// Applies one property by its name ("fill", "stop-color", ...): InvalidValue for a name that is
// none of the 23, ParseError (record unchanged) for a value that fails the property's rule.
// Paint and clip-path references are resolved when ids is given, else left for
// ResolveStyleReferences.
SvgStatus ApplyStyleProperty(TDW_SvgStyle& style, std::string_view name, const char* value,
                             const TDW_SvgIdLookup* ids = nullptr);

// The defaults of all 23 properties, as the root svg element receives them.
void ApplyRootDefaults(TDW_SvgStyle& style);

// A declaration list "name: value; ..." (the style attribute, style-sheet blocks). Names are
// taken exactly as written; a value failing its rule is skipped. Always Success.
SvgStatus ParseStyleText(TDW_SvgStyle& style, std::string_view text, const TDW_SvgIdLookup* ids = nullptr);

// The style sheets of one document.
class TDW_SvgStyleSheets {
 public:
  TDW_SvgStyleSheets() = default;
  TDW_SvgStyleSheets(const TDW_SvgStyleSheets&) = delete;
  TDW_SvgStyleSheets& operator=(const TDW_SvgStyleSheets&) = delete;

  // The text of a `style` element of type text/css: ".name { declarations }" rules, one class
  // selector each; a later rule of the same name replaces the earlier one.
  void ReadPlainSheet(std::string_view text);
  // The text of a CDATA section inside a `style` element: selectors (several may share a block)
  // mapped to their declaration text.
  void ReadCdataSheet(std::string_view text);

  // The plain rule of a class name, or null.
  const TDW_SvgStyle* FindPlainRule(std::string_view name) const;
  // The declarations of every word of a class value found in the CDATA store, each followed by
  // ";" (a block named twice is taken once); false when no word is found.
  bool FindCdataDeclarations(std::string_view classValue, std::string& out) const;

 private:
  std::map<std::string, std::unique_ptr<TDW_SvgStyle>, std::less<>> plain_;
  // Blocks shared by every selector they were written for.
  std::map<std::string, std::shared_ptr<const std::string>, std::less<>> cdata_;
};

// An element's own style from its attributes: presentation attributes in table order (the first
// failing one ends the reading with its status), then the rules of the words of `class` (plain
// rules, then CDATA declarations), then the `style` attribute. A `style` element (type text/css)
// reads nothing. sheets may be null.
SvgStatus ReadStyle(TDW_SvgStyle& style, const TDW_SvgAttributes& attributes, const TDW_SvgStyleSheets* sheets,
                    const TDW_SvgIdLookup* ids = nullptr);

// Resolves the fill and stroke paints and the clip-path once every id is known. A reference that
// names nothing suitable is dropped: the property is unset again (so the inherited one holds), and
// clip-path also when it names something other than a clipPath. The first failure is returned
// (ParseError for a paint, NotClipPath for a clip path); everything is resolved regardless.
SvgStatus ResolveStyleReferences(TDW_SvgStyle& style, const TDW_SvgIdLookup& ids);

}  // namespace dwsvgparser
