// Readers of SVG attribute values: numbers, lengths with units, colours, paints, transform lists,
// view boxes with their aspect value and number lists. They read the text of one attribute (NUL
// terminated, as the XML reader delivers it) and answer an SvgStatus.
//
// Numbers are plain decimals read the same way in every locale; hexadecimal forms and the words
// inf and nan are malformed, and so is any number that does not fit a finite double. No reader
// here hands out a NaN or an infinite value.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "formats/svg/SvgStatus.h"

namespace dwsvgparser {

struct TDW_SvgElement;
struct TDW_SvgGradient;
struct TDW_SvgPattern;

// White space of all SVG value readers: space, tab, line feed, form feed, carriage return.
bool IsSvgSpace(char c);
const char* SkipSvgSpace(const char* text);

enum class SvgLengthUnit : int { Cm = 0, Em = 1, Ex = 2, In = 3, Mm = 4, Pc = 5, Percent = 6, Pt = 7, Px = 8 };
// Fixed by the attribute holding the length: x-like horizontal, y-like vertical, others other.
enum class SvgOrientation : int { Horizontal = 0, Vertical = 1, Other = 2 };

struct TDW_SvgLength {
  double value = 0.0;
  SvgLengthUnit unit = SvgLengthUnit::Px;
  SvgOrientation orientation = SvgOrientation::Other;
};

struct TDW_SvgColor {
  bool is_current_color = false;
  std::uint32_t rgb = 0;  // 0xRRGGBB
};

enum class SvgPaintType : int {
  None = 0,
  Color = 1,
  Gradient = 2,
  Pattern = 3,
  // A url(#id) read without an id table: only between reading and ResolvePaint, never drawn.
  Unresolved = 4,
};

struct TDW_SvgPaint {
  SvgPaintType type = SvgPaintType::None;
  TDW_SvgColor color;                        // type Color
  std::string url;                           // the id a url(#id) names (Gradient, Pattern, Unresolved)
  TDW_SvgElement* element = nullptr;         // the referenced element (Gradient, Pattern); not owned
  const TDW_SvgGradient* gradient = nullptr;  // its gradient data (Gradient); not owned
  const TDW_SvgPattern* pattern = nullptr;    // its pattern data (Pattern); not owned
};

// What an id names, as much as a value needs of it.
struct TDW_SvgIdTarget {
  TDW_SvgElement* element = nullptr;  // null: nothing is registered under the id
  TDW_SvgGradient* gradient = nullptr;  // set when the element is a linear or radial gradient
  TDW_SvgPattern* pattern = nullptr;    // set when the element is a pattern
  bool is_clip_path = false;            // the element is a clipPath
};

// The document's id table as the value, style and gradient readers use it: the first element
// registered under an id, exact and case-sensitive. The document (or an adaptor over it)
// implements it; references are resolved once the whole file has been read.
class TDW_SvgIdLookup {
 public:
  virtual TDW_SvgIdTarget FindTarget(std::string_view id) const = 0;

 protected:
  ~TDW_SvgIdLookup() = default;
};

// x, y, width, height and the aspect value: bits 0..3 are 0 without a viewBox, 1 with one but no
// recognised alignment, 2..10 for xMinYMin, xMidYMin, xMaxYMin, xMinYMid, xMidYMid, xMaxYMid,
// xMinYMax, xMidYMax, xMaxYMax; 0x10 meet, 0x20 slice, 0x40 "none" (scale each axis alone).
inline constexpr int kSvgAspectMeet = 0x10;
inline constexpr int kSvgAspectSlice = 0x20;
inline constexpr int kSvgAspectNone = 0x40;

struct TDW_SvgViewBox {
  double x = 0.0;
  double y = 0.0;
  double width = 0.0;
  double height = 0.0;
  int aspect = 0;

  bool IsPresent() const { return (aspect & 0xF) != 0; }
  int Alignment() const { return aspect & 0xF; }
};

// The attributes of one start tag as (name, value, name, value, ...) texts; names are local
// names, "xlink:" + name for XLink attributes. A view: the texts stay with the caller.
class TDW_SvgAttributes {
 public:
  TDW_SvgAttributes() = default;
  TDW_SvgAttributes(const std::vector<std::string>& pairs) : pairs_(&pairs) {}  // NOLINT: a view

  // The value of the attribute of exactly that name, or null when absent.
  const char* Find(std::string_view name) const;
  // "xlink:href", else a plain "href" (SVG 2), or null.
  const char* FindHref() const;

 private:
  const std::vector<std::string>* pairs_ = nullptr;
};

// A transform as six numbers a, b, c, d, e, f: (x, y) maps to (a·x + c·y + e, b·x + d·y + f).
void SetSvgIdentity(double matrix[6]);
// matrix becomes matrix × t: t acts on points first, then the old matrix.
void ComposeSvgTransform(double matrix[6], const double t[6]);

// A decimal number at text (after optional white space): true with the value and *end just after
// it; false (value and *end untouched) when none is there, for inf, nan and hexadecimal forms and
// for a number beyond the range of a finite double. A number too small for a double reads 0.
bool ReadNumber(const char* text, double& value, const char** end);

// A number and the unit written right after it, in full ("px", "pt", "in", "cm", "mm", "pc", "em",
// "ex", "%"); any other rest gives defaultUnit. ParseError (length unchanged) without a number.
// The orientation is left as it is.
SvgStatus ReadLength(TDW_SvgLength& length, const char* text, SvgLengthUnit defaultUnit = SvgLengthUnit::Px);

// The length in user units by the CSS ratios: 96 px to the inch (1 mm = 96 / 25.4, 1 pt = 96 / 72,
// 1 pc = 16); px, %, em and ex keep their number.
double SvgUserUnits(const TDW_SvgLength& length);

// "#rgb", "#rrggbb", "rgb(r, g, b)" (numbers or percentages), "currentColor" or one of the 147
// colour keywords (any letter case). Unknown names are black. ParseError only for a malformed rgb().
SvgStatus ReadColor(TDW_SvgColor& color, const char* text);

// "none", "url(#id)" or a colour. With ids the reference is resolved at once (ParseError, paint
// unchanged, when the id names nothing or neither a gradient nor a pattern); with null ids the
// paint becomes Unresolved, keeping the id, for ResolvePaint later.
SvgStatus ReadPaint(TDW_SvgPaint& paint, const TDW_SvgIdLookup* ids, const char* text);
// Resolves an Unresolved paint (others: Success, unchanged). ParseError, paint unchanged, when the
// id names nothing or neither a gradient nor a pattern.
SvgStatus ResolvePaint(TDW_SvgPaint& paint, const TDW_SvgIdLookup& ids);

// A transform list: matrix, translate, scale, rotate (angle, or angle with a centre), skewX,
// skewY. The matrix starts as the identity; ParseError leaves it with the transforms composed
// before the failing one (also when composing would give a value that is not finite).
SvgStatus ReadTransform(double matrix[6], const char* text);

// Four numbers separated by white space or commas; missing ones are 0. The caller marks the box
// as present (aspect 1) either way.
SvgStatus ReadViewBox(TDW_SvgViewBox& box, const char* text);
// preserveAspectRatio: an alignment word (texts of 8 characters or more; unknown words give 1),
// then "meet" or "slice"; "none" sets kSvgAspectNone (alignment 1). Other shorter texts leave the
// aspect unchanged.
SvgStatus ReadAspect(TDW_SvgViewBox& box, const char* text);

// Exactly count numbers separated by commas and white space. ArgsExhausted when the text ends or
// no number can be read first; the numbers read stay in values and *end is where reading stopped.
SvgStatus ReadNumbers(const char* text, double* values, int count, const char** end);
// Any number of numbers separated by commas and white space, up to the first thing that is not a
// number. Never fails.
SvgStatus ReadNumberList(const char* text, std::vector<double>& values);

// As ReadNumberList for lengths: each number may carry a unit, and the values are in user units
// (SvgUserUnits). Stops at the first item that is not a length. Never fails.
SvgStatus ReadLengthList(const char* text, std::vector<double>& values);

// Attribute helpers: AttributeNotFound, after storing the default, for an absent attribute.
SvgStatus GetAttributeText(const TDW_SvgAttributes& attributes, std::string_view name, const char* defaultText,
                           const char*& out);
// ParseError (out holds the default) for a value that is not a number.
SvgStatus GetAttributeNumber(const TDW_SvgAttributes& attributes, std::string_view name, double defaultValue,
                             double& out);
// The default text read as a length first, then the attribute's own text when present; a
// malformed value leaves the default and is not reported. out takes the orientation.
SvgStatus GetAttributeLength(const TDW_SvgAttributes& attributes, std::string_view name, const char* defaultText,
                             SvgOrientation orientation, TDW_SvgLength& out);

}  // namespace dwsvgparser
