/*
 * Turns presentation properties written as text into typed values in a style record, with a flag
 * for each one that was set. Presentation attributes, style text, sheet rules and root defaults
 * all go through one table that maps a property name to a handler, which parses the value, stores
 * it and marks the flag. Plain sheet rules are parsed once into records that are merged into an
 * element, while CDATA blocks stay text and are parsed again for each element that names them.
 * Sheets must be read before the elements that use their classes, because ReadStyle looks the
 * rules up when it runs. References read without an id lookup stay as ids until
 * ResolveStyleReferences runs.
 */
#include "formats/svg/TDW_SvgStyle.h"

#include <cstring>
#include <unordered_set>

namespace dwsvgparser {

namespace {

using SvgStyleHandler = SvgStatus (*)(TDW_SvgStyle&, const char*, const TDW_SvgIdLookup*);

// A number, divided by 100 when "%" follows it at once.
bool SvgStyleReadFraction(const char* text, double& value) {
  // The end pointer shows what follows the number: "50%" gives 0.5, while "0.5" is kept as it is.
  const char* end = nullptr;
  if (!ReadNumber(text, value, &end)) return false;
  if (*end == '%') value /= 100.0;
  return true;
}

// Index of text in words, or -1.
template <std::size_t N>
int SvgStyleFindWord(const char* text, const char* const (&words)[N]) {
  // The comparison is exact, including case and surrounding space, so callers pass trimmed text. N
  // comes from the array itself, so the loop bound follows the word list.
  for (std::size_t i = 0; i < N; ++i) {
    if (std::strcmp(text, words[i]) == 0) return static_cast<int>(i);
  }
  return -1;
}

// A property holding a fraction of one.
SvgStatus SvgStyleSetFraction(TDW_SvgStyle& style, const char* text, double& field, SvgStyleProperty property) {
  // Parsing into a local first keeps the field and its flag untouched when the text is no number.
  // There is no clamping: "150%" is stored as 1.5.
  double value = 0.0;
  if (!SvgStyleReadFraction(text, value)) return ParseError;
  field = value;
  style.MarkSet(property);
  return Success;
}

// A property read by a value reader: marked set when the reader succeeded.
SvgStatus SvgStyleMarkIfRead(TDW_SvgStyle& style, SvgStatus status, SvgStyleProperty property) {
  // The reader has already run as an argument of the call, so only its status is judged here. On
  // failure a flag set by an earlier layer stays set.
  if (status == Success) style.MarkSet(property);
  return status;
}

// A property whose value is one word of a list: the field takes the word's index.
template <std::size_t N>
SvgStatus SvgStyleSetWord(TDW_SvgStyle& style, const char* text, const char* const (&words)[N], int& field,
                          SvgStyleProperty property) {
  // The index is the stored code, so the order of each word list is part of the record's meaning
  // and has to match the codes documented beside the field.
  const int value = SvgStyleFindWord(text, words);
  if (value < 0) return ParseError;
  field = value;
  style.MarkSet(property);
  return Success;
}

// Accepts "none" or "url(#id)". With a lookup the target must already be known and be a clip path;
// without one only the id is kept, which allows references to elements that come later in the
// document.
SvgStatus SvgStyleClipPath(TDW_SvgStyle& style, const char* text, const TDW_SvgIdLookup* ids) {
  if (std::strcmp(text, "none") == 0) {
    // An explicit "none" is a set property with an empty id. That lets it override a clip path
    // from an earlier layer, and ResolveStyleReferences recognises the empty id and leaves the
    // flag alone.
    style.clip_path_id.clear();
    style.clip_path = nullptr;
    style.MarkSet(SvgStyleProperty::ClipPath);
    return Success;
  }
  if (std::strncmp(text, "url(#", 5) != 0) return Success;  // "inherit" and any other text: no change
  const char* close = std::strchr(text + 5, ')');
  if (close == nullptr) return Success;
  // The id is what lies between the "#" and the first ")": "url(#a)" gives "a".
  std::string id(text + 5, close);
  TDW_SvgElement* element = nullptr;
  if (ids != nullptr) {
    const TDW_SvgIdTarget target = ids->FindTarget(id);
    // A missing id and an id of another kind of element give the same status. Returning before any
    // assignment keeps the earlier clip path.
    if (target.element == nullptr || !target.is_clip_path) return NotClipPath;
    element = target.element;
  }
  style.clip_path_id = std::move(id);
  style.clip_path = element;
  style.MarkSet(SvgStyleProperty::ClipPath);
  return Success;
}

SvgStatus SvgStyleColor(TDW_SvgStyle& style, const char* text, const TDW_SvgIdLookup*) {
  // "inherit" succeeds without marking the flag, so the property stays as the earlier layers left
  // it, and unset if none of them set it.
  if (std::strcmp(text, "inherit") == 0) return Success;
  TDW_SvgColor color;
  const SvgStatus status = ReadColor(color, text);
  if (status != Success) return status;
  style.color = color;
  style.MarkSet(SvgStyleProperty::Color);
  return Success;
}

// Writes the same field and flag as color, so of the two the one applied last remains.
SvgStatus SvgStyleStopColor(TDW_SvgStyle& style, const char* text, const TDW_SvgIdLookup*) {
  TDW_SvgColor color;
  const SvgStatus status = ReadColor(color, text);
  if (status != Success) return status;
  style.color = color;
  style.MarkSet(SvgStyleProperty::Color);
  return Success;
}

// Reduces the property to shown or not shown: all the listed box types count alike as true. A word
// outside the list is a ParseError, which ends ReadStyle when it comes from an attribute but is
// skipped in style text.
SvgStatus SvgStyleDisplay(TDW_SvgStyle& style, const char* text, const TDW_SvgIdLookup*) {
  static constexpr const char* kShown[] = {
      "inline",          "block",           "list-item",          "run-in",           "compact",
      "marker",          "table",           "inline-table",       "table-row-group",  "table-header-group",
      "table-footer-group", "table-row",    "table-column-group", "table-column",     "table-cell",
      "table-caption"};
  if (std::strcmp(text, "inherit") == 0) return Success;
  if (std::strcmp(text, "none") == 0) {
    style.display = false;
  } else if (SvgStyleFindWord(text, kShown) >= 0) {
    style.display = true;
  } else {
    return ParseError;
  }
  style.MarkSet(SvgStyleProperty::Display);
  return Success;
}

SvgStatus SvgStyleFillOpacity(TDW_SvgStyle& style, const char* text, const TDW_SvgIdLookup*) {
  return SvgStyleSetFraction(style, text, style.fill_opacity, SvgStyleProperty::FillOpacity);
}

SvgStatus SvgStyleFill(TDW_SvgStyle& style, const char* text, const TDW_SvgIdLookup* ids) {
  return SvgStyleMarkIfRead(style, ReadPaint(style.fill, ids, text), SvgStyleProperty::Fill);
}

SvgStatus SvgStyleFillRule(TDW_SvgStyle& style, const char* text, const TDW_SvgIdLookup*) {
  // The index is the code stored in fill_rule: "evenodd" becomes 1.
  static constexpr const char* kRules[] = {"nonzero", "evenodd"};
  return SvgStyleSetWord(style, text, kRules, style.fill_rule, SvgStyleProperty::FillRule);
}

SvgStatus SvgStyleFontFamily(TDW_SvgStyle& style, const char* text, const TDW_SvgIdLookup*) {
  // The whole value is kept as written, including any quotes and fallback names. It has to be
  // copied, because ParseStyleText reuses its value buffer for the next declaration.
  style.font_family = text;
  style.MarkSet(SvgStyleProperty::FontFamily);
  return Success;
}

SvgStatus SvgStyleFontSize(TDW_SvgStyle& style, const char* text, const TDW_SvgIdLookup*) {
  return SvgStyleMarkIfRead(style, ReadLength(style.font_size, text, SvgLengthUnit::Px), SvgStyleProperty::FontSize);
}

SvgStatus SvgStyleFontStyle(TDW_SvgStyle& style, const char* text, const TDW_SvgIdLookup*) {
  static constexpr const char* kStyles[] = {"normal", "italic", "oblique"};
  return SvgStyleSetWord(style, text, kStyles, style.font_style, SvgStyleProperty::FontStyle);
}

SvgStatus SvgStyleFontWeight(TDW_SvgStyle& style, const char* text, const TDW_SvgIdLookup*) {
  // A record that holds no weight yet starts from normal for lighter and bolder.
  const int current = style.IsSet(SvgStyleProperty::FontWeight) ? static_cast<int>(style.font_weight) : 400;
  int weight = 0;
  if (std::strcmp(text, "normal") == 0) {
    weight = 400;
  } else if (std::strcmp(text, "bold") == 0) {
    weight = 700;
  } else if (std::strcmp(text, "lighter") == 0) {
    weight = current - 100;
  } else if (std::strcmp(text, "bolder") == 0) {
    weight = current + 100;
  } else {
    double number = 0.0;
    // The range test comes before the conversion because casting a double that does not fit an int
    // is undefined; a NaN fails both comparisons as well.
    if (ReadNumber(text, number, nullptr) && number > -1e6 && number < 1e6) weight = static_cast<int>(number);
  }
  // Clamping keeps the relative words in range: "bolder" at 900 gives 1000 and is stored as 900,
  // "lighter" at 100 gives 0 and is stored as 100.
  style.font_weight = static_cast<unsigned>(weight < 100 ? 100 : (weight > 900 ? 900 : weight));
  style.MarkSet(SvgStyleProperty::FontWeight);
  return Success;
}

SvgStatus SvgStyleOpacity(TDW_SvgStyle& style, const char* text, const TDW_SvgIdLookup*) {
  return SvgStyleSetFraction(style, text, style.opacity, SvgStyleProperty::Opacity);
}

SvgStatus SvgStyleDashArray(TDW_SvgStyle& style, const char* text, const TDW_SvgIdLookup*) {
  std::vector<double> values;
  // "none" leaves the list empty but still marks the property, so it can cancel a dash pattern
  // from an earlier layer.
  if (std::strcmp(text, "none") != 0) {
    ReadLengthList(text, values);
    if (values.size() % 2 == 1) values.insert(values.end(), values.begin(), values.end());
  }
  style.dash_array = std::move(values);
  style.MarkSet(SvgStyleProperty::StrokeDashArray);
  return Success;
}

SvgStatus SvgStyleDashOffset(TDW_SvgStyle& style, const char* text, const TDW_SvgIdLookup*) {
  return SvgStyleMarkIfRead(style, ReadLength(style.dash_offset, text, SvgLengthUnit::Px), SvgStyleProperty::StrokeDashOffset);
}

SvgStatus SvgStyleLineCap(TDW_SvgStyle& style, const char* text, const TDW_SvgIdLookup*) {
  static constexpr const char* kCaps[] = {"butt", "round", "square"};
  return SvgStyleSetWord(style, text, kCaps, style.line_cap, SvgStyleProperty::StrokeLineCap);
}

SvgStatus SvgStyleLineJoin(TDW_SvgStyle& style, const char* text, const TDW_SvgIdLookup*) {
  // The order gives bevel 0, miter 1 and round 2; the record's initial line_join of 1 relies on
  // miter being second.
  static constexpr const char* kJoins[] = {"bevel", "miter", "round"};
  return SvgStyleSetWord(style, text, kJoins, style.line_join, SvgStyleProperty::StrokeLineJoin);
}

SvgStatus SvgStyleMiterLimit(TDW_SvgStyle& style, const char* text, const TDW_SvgIdLookup*) {
  double value = 0.0;
  if (!ReadNumber(text, value, nullptr)) return ParseError;
  style.miter_limit = value;
  style.MarkSet(SvgStyleProperty::StrokeMiterLimit);
  return Success;
}

SvgStatus SvgStyleStrokeOpacity(TDW_SvgStyle& style, const char* text, const TDW_SvgIdLookup*) {
  return SvgStyleSetFraction(style, text, style.stroke_opacity, SvgStyleProperty::StrokeOpacity);
}

SvgStatus SvgStyleStroke(TDW_SvgStyle& style, const char* text, const TDW_SvgIdLookup* ids) {
  return SvgStyleMarkIfRead(style, ReadPaint(style.stroke, ids, text), SvgStyleProperty::Stroke);
}

SvgStatus SvgStyleStrokeWidth(TDW_SvgStyle& style, const char* text, const TDW_SvgIdLookup*) {
  return SvgStyleMarkIfRead(style, ReadLength(style.stroke_width, text, SvgLengthUnit::Px), SvgStyleProperty::StrokeWidth);
}

SvgStatus SvgStyleTextAnchor(TDW_SvgStyle& style, const char* text, const TDW_SvgIdLookup*) {
  static constexpr const char* kAnchors[] = {"start", "middle", "end"};
  return SvgStyleSetWord(style, text, kAnchors, style.text_anchor, SvgStyleProperty::TextAnchor);
}

SvgStatus SvgStyleVisibility(TDW_SvgStyle& style, const char* text, const TDW_SvgIdLookup*) {
  if (std::strcmp(text, "inherit") == 0) return Success;
  // Both words store the same false value, so the record cannot tell "collapse" from "hidden"
  // later.
  if (std::strcmp(text, "hidden") == 0 || std::strcmp(text, "collapse") == 0) {
    style.visible = false;
  } else if (std::strcmp(text, "visible") == 0) {
    style.visible = true;
  } else {
    return ParseError;
  }
  style.MarkSet(SvgStyleProperty::Visibility);
  return Success;
}

// One property: its name, the text the root starts with, and its parser. The default is run
// through the row's own handler and the status is ignored, so a default the handler rejects would
// go unnoticed.
struct SvgStylePropertyRow {
  const char* name;
  const char* root_default;
  SvgStyleHandler handler;
};

// The 23 properties in the order presentation attributes are read and the root's defaults set.
constexpr SvgStylePropertyRow kSvgStyleProperties[] = {
    {"clip-path", "none", SvgStyleClipPath},
    {"color", "black", SvgStyleColor},
    {"display", "inline", SvgStyleDisplay},
    {"fill-opacity", "1.0", SvgStyleFillOpacity},
    {"fill", "black", SvgStyleFill},
    {"fill-rule", "nonzero", SvgStyleFillRule},
    {"font-family", "sans-serif", SvgStyleFontFamily},
    {"font-size", "10.0", SvgStyleFontSize},
    {"font-style", "normal", SvgStyleFontStyle},
    {"font-weight", "normal", SvgStyleFontWeight},
    {"opacity", "1.0", SvgStyleOpacity},
    {"stroke-dasharray", "none", SvgStyleDashArray},
    {"stroke-dashoffset", "0.0", SvgStyleDashOffset},
    {"stroke-linecap", "butt", SvgStyleLineCap},
    {"stroke-linejoin", "miter", SvgStyleLineJoin},
    {"stroke-miterlimit", "4.0", SvgStyleMiterLimit},
    {"stroke-opacity", "1.0", SvgStyleStrokeOpacity},
    {"stroke", "none", SvgStyleStroke},
    {"stroke-width", "1.0", SvgStyleStrokeWidth},
    {"text-anchor", "start", SvgStyleTextAnchor},
    {"visibility", "visible", SvgStyleVisibility},
    {"stop-opacity", "1.0", SvgStyleOpacity},
    {"stop-color", "#ffffff", SvgStyleStopColor},
};
// The 23 names share 21 flags, since stop-color and stop-opacity store into Color and Opacity. A
// new row needs this count raised; a new flag also needs its own line in MergeFrom, or class rules
// would mark it without copying the value.
static_assert(std::size(kSvgStyleProperties) == 23);

// White space of the style sheets: the SVG set and the vertical tab.
bool SvgStyleSheetSpace(char c) { return IsSvgSpace(c) || c == '\v'; }

// Returns a view into the caller's characters, not a copy, so it is valid only while that text
// lives.
std::string_view SvgStyleTrim(std::string_view text) {
  while (!text.empty() && SvgStyleSheetSpace(text.front())) text.remove_prefix(1);
  while (!text.empty() && SvgStyleSheetSpace(text.back())) text.remove_suffix(1);
  return text;
}

// Calls visit with each run of non-white characters.
template <typename Visit>
void SvgStyleForEachWord(std::string_view text, Visit visit) {
  std::size_t i = 0;
  while (i < text.size()) {
    while (i < text.size() && SvgStyleSheetSpace(text[i])) ++i;
    std::size_t j = i;
    while (j < text.size() && !SvgStyleSheetSpace(text[j])) ++j;
    // With trailing white space the last round finds no word, and this test keeps an empty one
    // from being visited: " a  b " yields "a" and "b" only.
    if (j > i) visit(text.substr(i, j - i));
    i = j;
  }
}

// A fresh record counts opacity as set. A sheet rule must start with no flags, or merging a rule
// that only sets fill would also reset the element's opacity to 1.0.
TDW_SvgStyle SvgStyleClearedRecord() {
  TDW_SvgStyle style;
  style.set_flags = 0;
  return style;
}

}  // namespace

// Opacity starts out flagged, so an element that names no opacity still carries 1.0 as a set
// value.
TDW_SvgStyle::TDW_SvgStyle() { MarkSet(SvgStyleProperty::Opacity); }

// Works per flag, so a property that other leaves unset keeps its present value; calling it for
// several rules in turn lets the last one win for each property.
void TDW_SvgStyle::MergeFrom(const TDW_SvgStyle& other) {
  using P = SvgStyleProperty;
  // The id and the pointer travel together. Copying the id alone could leave the pointer of an
  // earlier clip path, and ResolveStyleReferences skips records whose pointer is already filled.
  if (other.IsSet(P::ClipPath)) {
    clip_path_id = other.clip_path_id;
    clip_path = other.clip_path;
  }
  if (other.IsSet(P::Color)) color = other.color;
  if (other.IsSet(P::Display)) display = other.display;
  if (other.IsSet(P::FillOpacity)) fill_opacity = other.fill_opacity;
  if (other.IsSet(P::Fill)) fill = other.fill;
  if (other.IsSet(P::FillRule)) fill_rule = other.fill_rule;
  if (other.IsSet(P::FontFamily)) font_family = other.font_family;
  if (other.IsSet(P::FontSize)) font_size = other.font_size;
  if (other.IsSet(P::FontStyle)) font_style = other.font_style;
  if (other.IsSet(P::FontWeight)) font_weight = other.font_weight;
  if (other.IsSet(P::Opacity)) opacity = other.opacity;
  if (other.IsSet(P::StrokeDashArray)) dash_array = other.dash_array;
  if (other.IsSet(P::StrokeDashOffset)) dash_offset = other.dash_offset;
  if (other.IsSet(P::StrokeLineCap)) line_cap = other.line_cap;
  if (other.IsSet(P::StrokeLineJoin)) line_join = other.line_join;
  if (other.IsSet(P::StrokeMiterLimit)) miter_limit = other.miter_limit;
  if (other.IsSet(P::StrokeOpacity)) stroke_opacity = other.stroke_opacity;
  if (other.IsSet(P::Stroke)) stroke = other.stroke;
  if (other.IsSet(P::StrokeWidth)) stroke_width = other.stroke_width;
  if (other.IsSet(P::TextAnchor)) text_anchor = other.text_anchor;
  if (other.IsSet(P::Visibility)) visible = other.visible;
  // Flags are only added, so a merge can never unset a property.
  set_flags |= other.set_flags;
}

SvgStatus ApplyStyleProperty(TDW_SvgStyle& style, std::string_view name, const char* value,
                             const TDW_SvgIdLookup* ids) {
  if (value == nullptr) return ParseError;
  // Names are matched exactly, including case. A linear search is enough for a table this small,
  // and the table order serves the other loops over it.
  for (const SvgStylePropertyRow& row : kSvgStyleProperties) {
    if (name == row.name) return row.handler(style, value, ids);
  }
  return InvalidValue;
}

void ApplyRootDefaults(TDW_SvgStyle& style) {
  // Overwrites whatever the record holds and leaves every property flagged, so it has to run
  // before the root's own attributes are read. No lookup is needed, as no default refers to an id.
  for (const SvgStylePropertyRow& row : kSvgStyleProperties) row.handler(style, row.root_default, nullptr);
}

SvgStatus ParseStyleText(TDW_SvgStyle& style, std::string_view text, const TDW_SvgIdLookup* ids) {
  // Names and values are trimmed of white space on both sides: " fill : red ;" sets the fill.
  std::string value;
  while (!text.empty()) {
    const std::size_t semicolon = text.find(';');
    // Without a semicolon the position is npos and substr takes the rest, so the last declaration
    // needs no terminator. The remaining text then becomes empty, which ends the loop.
    const std::string_view declaration = text.substr(0, semicolon);
    text = semicolon == std::string_view::npos ? std::string_view() : text.substr(semicolon + 1);
    // Only the first colon separates name from value; later colons belong to the value.
    const std::size_t colon = declaration.find(':');
    // Also passes over the empty pieces left by ";;" or by white space after the last semicolon.
    if (colon == std::string_view::npos) continue;
    const std::string_view name = SvgStyleTrim(declaration.substr(0, colon));
    // The handlers expect a terminated string, which a view into the middle of the text is not.
    // The buffer is reused for each declaration, so handlers must copy what they keep.
    value.assign(SvgStyleTrim(declaration.substr(colon + 1)));
    ApplyStyleProperty(style, name, value.c_str(), ids);  // a failing value keeps the earlier state
  }
  return Success;
}

// A character machine: 0 looks for a dot, 1 collects the name, 2 waits for the opening brace, 3
// collects declarations. For ".a{fill:red}" the name "a" gets an empty record, and the closing
// brace parses "fill:red" into it.
void TDW_SvgStyleSheets::ReadPlainSheet(std::string_view text) {
  int state = 0;
  std::string name;
  std::string declarations;
  TDW_SvgStyle* last = nullptr;
  std::size_t i = 0;
  while (i < text.size()) {
    // Comments are skipped in every state, even inside a name, so the states never see them. An
    // unclosed comment ends the sheet, and a block still open at that point is not applied.
    if (text[i] == '/' && i + 1 < text.size() && text[i + 1] == '*') {
      const std::size_t close = text.find("*/", i + 2);
      if (close == std::string_view::npos) break;
      i = close + 2;
      continue;
    }
    const char c = text[i];
    switch (state) {
      case 0:
        if (c == '.') {
          name.clear();
          state = 1;
        }
        ++i;
        break;
      case 1:
        if (SvgStyleSheetSpace(c) || c == '{') {
          auto record = std::make_unique<TDW_SvgStyle>(SvgStyleClearedRecord());
          // The map owns the record; this pointer remains valid because an entry is replaced only
          // here, where the pointer is renewed too. Replacing a rule frees the old record, so
          // pointers obtained earlier from FindPlainRule for that name no longer hold.
          last = record.get();
          const std::string key = (!name.empty() && name[0] == '.') ? name.substr(1) : name;
          plain_[key] = std::move(record);
          state = 2;
          // The brace is not consumed, because state 2 is the one that opens the block. White
          // space is consumed here.
          if (c != '{') ++i;
        } else {
          name += c;
          ++i;
        }
        break;
      case 2:
        if (SvgStyleSheetSpace(c)) {
          ++i;
        } else if (c == '{') {
          declarations.clear();
          state = 3;
          ++i;
        } else {
          state = 0;  // looked at again in state 0
        }
        break;
      default:
        if (c == '}') {
          // No lookup is passed, so paint and clip-path references in the rule remain ids, are
          // merged into elements in that form and are resolved afterwards.
          if (last != nullptr) ParseStyleText(*last, declarations);
          state = 0;
        } else if (!SvgStyleSheetSpace(c)) {
          declarations += c;
        }
        ++i;
        break;
    }
  }
}

// Similar to the plain reader, but selectors gather in a list until a block closes, and the block
// is kept as text. For ".a .b{fill:red}" both "a" and "b" end up pointing to one shared
// "fill:red".
void TDW_SvgStyleSheets::ReadCdataSheet(std::string_view text) {
  int state = 0;
  bool comments = true;
  std::vector<std::string> selectors;
  std::string declarations;
  std::size_t base64Searched = 0;  // declarations before this offset hold no "base64"
  std::size_t i = 0;
  while (i < text.size()) {
    const char c = text[i];
    // Embedded base64 data may hold "/*"; once such data has begun, comments are not looked for.
    if (c == '\\' && state == 3 && comments) {
      const std::size_t from = base64Searched > 5 ? base64Searched - 5 : 0;
      if (declarations.find("base64", from) != std::string::npos) comments = false;
      base64Searched = declarations.size();
    }
    if (comments && c == '/' && i + 1 < text.size() && text[i + 1] == '*') {
      const std::size_t close = text.find("*/", i + 2);
      if (close == std::string_view::npos) break;
      i = close + 2;
      continue;
    }
    switch (state) {
      case 0:
        if (!SvgStyleSheetSpace(c)) {
          // Any non-white character starts a selector here, not just a dot; a leading dot is
          // removed when the block is stored.
          selectors.emplace_back(1, c);
          state = 1;
        }
        ++i;
        break;
      case 1:
        if (SvgStyleSheetSpace(c)) {
          state = 2;
        } else if (c == '{') {
          declarations.clear();
          base64Searched = 0;
          state = 3;
        } else {
          selectors.back() += c;
        }
        ++i;
        break;
      case 2:
        if (SvgStyleSheetSpace(c)) {
          ++i;
        } else if (c == '{') {
          declarations.clear();
          base64Searched = 0;
          state = 3;
          ++i;
        } else {
          // The character is not consumed, so state 0 sees it again and adds a new selector beside
          // those already waiting for the block.
          state = 0;  // the next selector starts with this character
        }
        break;
      default:
        if (c == '}') {
          // One shared string serves all the waiting selectors. Besides saving copies, the common
          // address lets FindCdataDeclarations recognise a block reached through two class names.
          const auto block = std::make_shared<const std::string>(declarations);
          for (const std::string& selector : selectors) {
            const std::string key = (!selector.empty() && selector[0] == '.') ? selector.substr(1) : selector;
            cdata_[key] = block;
          }
          // Without this the next block would also be assigned to the selectors of this one.
          selectors.clear();
          state = 0;
        } else {
          declarations += c;
        }
        ++i;
        break;
    }
  }
}

// The map's transparent comparison allows a search by view without building a string. The record
// remains owned by the sheets.
const TDW_SvgStyle* TDW_SvgStyleSheets::FindPlainRule(std::string_view name) const {
  const auto it = plain_.find(name);
  return it == plain_.end() ? nullptr : it->second.get();
}

bool TDW_SvgStyleSheets::FindCdataDeclarations(std::string_view classValue, std::string& out) const {
  out.clear();
  // Each block once, so that a hostile class value cannot multiply the text to parse.
  std::unordered_set<const std::string*> taken;
  SvgStyleForEachWord(classValue, [&](std::string_view word) {
    const auto it = cdata_.find(word);
    // Identity is judged by address, not by text: two blocks with equal wording written separately
    // are both taken.
    if (it != cdata_.end() && taken.insert(it->second.get()).second) {
      out += *it->second;
      // A block may end without a semicolon; this one keeps its last declaration apart from the
      // next block's first, as in "fill:red;stroke:blue;".
      out += ';';
    }
  });
  return !taken.empty();
}

SvgStatus ReadStyle(TDW_SvgStyle& style, const TDW_SvgAttributes& attributes, const TDW_SvgStyleSheets* sheets,
                    const TDW_SvgIdLookup* ids) {
  if (const char* type = attributes.Find("type"); type != nullptr && std::strcmp(type, "text/css") == 0) {
    return Success;
  }
  // Table order, not attribute order, decides between names that share a field: an element with
  // both opacity and stop-opacity keeps the latter. A failure returns at once, so class rules and
  // the style attribute are then not read.
  for (const SvgStylePropertyRow& row : kSvgStyleProperties) {
    if (const char* value = attributes.Find(row.name)) {
      const SvgStatus status = row.handler(style, value, ids);
      if (status != Success) return status;
    }
  }
  if (const char* classValue = attributes.Find("class"); classValue != nullptr && sheets != nullptr) {
    std::unordered_set<const TDW_SvgStyle*> merged;  // a rule named twice is merged once
    // Rules apply in the order of the words, not of the sheet. If a fills red and b fills blue, "a
    // b a" gives blue, because the second a is skipped.
    SvgStyleForEachWord(classValue, [&](std::string_view word) {
      const TDW_SvgStyle* rule = sheets->FindPlainRule(word);
      if (rule != nullptr && merged.insert(rule).second) style.MergeFrom(*rule);
    });
    std::string declarations;
    // Parsed straight into the element's record after the plain rules, so these declarations
    // override them.
    if (sheets->FindCdataDeclarations(classValue, declarations)) ParseStyleText(style, declarations, ids);
  }
  if (const char* text = attributes.Find("style")) ParseStyleText(style, text, ids);
  return Success;
}

SvgStatus ResolveStyleReferences(TDW_SvgStyle& style, const TDW_SvgIdLookup& ids) {
  SvgStatus first = Success;
  const auto note = [&first](SvgStatus status) {
    // Keeps the first failure only: a bad stroke followed by a bad clip path returns ParseError.
    if (first == Success) first = status;
  };
  if (style.IsSet(SvgStyleProperty::Fill) && ResolvePaint(style.fill, ids) != Success) {
    // Both the value and the flag go back to unset, so the element no longer reports a paint of
    // its own and a half-resolved reference does not remain.
    style.fill = TDW_SvgPaint{};
    style.ClearFlag(SvgStyleProperty::Fill);
    note(ParseError);
  }
  if (style.IsSet(SvgStyleProperty::Stroke) && ResolvePaint(style.stroke, ids) != Success) {
    style.stroke = TDW_SvgPaint{};
    style.ClearFlag(SvgStyleProperty::Stroke);
    note(ParseError);
  }
  // An empty id means an explicit "none" and stays set. A pointer that is already filled was
  // resolved during reading and is not looked up again.
  if (style.IsSet(SvgStyleProperty::ClipPath) && !style.clip_path_id.empty() && style.clip_path == nullptr) {
    const TDW_SvgIdTarget target = ids.FindTarget(style.clip_path_id);
    if (target.element != nullptr && target.is_clip_path) {
      style.clip_path = target.element;
    } else {
      style.clip_path_id.clear();
      style.ClearFlag(SvgStyleProperty::ClipPath);
      note(NotClipPath);
    }
  }
  return first;
}

}  // namespace dwsvgparser
