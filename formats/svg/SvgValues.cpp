/*
 * Turns attribute text into numbers, lengths, colours, paints, transforms, view boxes and lists.
 * Nearly all numeric text goes through ReadNumber, which reports where it stopped so that its
 * callers can go on from there with a unit, a separator or the next number. Paints may take two
 * steps: ReadPaint without an id lookup stores just the id, and ResolvePaint finishes the job once
 * the ids are known. The functions share no changing state. They differ in how they treat bad
 * text: some report ParseError, others keep the default or what was read so far and answer
 * Success.
 */
#include "formats/svg/SvgValues.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <iterator>

namespace dwsvgparser {

namespace {

// The name must be in lower case, since SvgValuesCompareName lowers only the text it is compared
// with; rgb is 0xRRGGBB.
struct SvgValuesNamedColor {
  const char* name;
  std::uint32_t rgb;
};

// The SVG 1.1 colour keywords, sorted by name for the binary search.
constexpr SvgValuesNamedColor kSvgValuesColorNames[] = {
    {"aliceblue", 0xF0F8FF},
    {"antiquewhite", 0xFAEBD7},
    {"aqua", 0x00FFFF},
    {"aquamarine", 0x7FFFD4},
    {"azure", 0xF0FFFF},
    {"beige", 0xF5F5DC},
    {"bisque", 0xFFE4C4},
    {"black", 0x000000},
    {"blanchedalmond", 0xFFEBCD},
    {"blue", 0x0000FF},
    {"blueviolet", 0x8A2BE2},
    {"brown", 0xA52A2A},
    {"burlywood", 0xDEB887},
    {"cadetblue", 0x5F9EA0},
    {"chartreuse", 0x7FFF00},
    {"chocolate", 0xD2691E},
    {"coral", 0xFF7F50},
    {"cornflowerblue", 0x6495ED},
    {"cornsilk", 0xFFF8DC},
    {"crimson", 0xDC143C},
    {"cyan", 0x00FFFF},
    {"darkblue", 0x00008B},
    {"darkcyan", 0x008B8B},
    {"darkgoldenrod", 0xB8860B},
    {"darkgray", 0xA9A9A9},
    {"darkgreen", 0x006400},
    {"darkgrey", 0xA9A9A9},
    {"darkkhaki", 0xBDB76B},
    {"darkmagenta", 0x8B008B},
    {"darkolivegreen", 0x556B2F},
    {"darkorange", 0xFF8C00},
    {"darkorchid", 0x9932CC},
    {"darkred", 0x8B0000},
    {"darksalmon", 0xE9967A},
    {"darkseagreen", 0x8FBC8F},
    {"darkslateblue", 0x483D8B},
    {"darkslategray", 0x2F4F4F},
    {"darkslategrey", 0x2F4F4F},
    {"darkturquoise", 0x00CED1},
    {"darkviolet", 0x9400D3},
    {"deeppink", 0xFF1493},
    {"deepskyblue", 0x00BFFF},
    {"dimgray", 0x696969},
    {"dimgrey", 0x696969},
    {"dodgerblue", 0x1E90FF},
    {"firebrick", 0xB22222},
    {"floralwhite", 0xFFFAF0},
    {"forestgreen", 0x228B22},
    {"fuchsia", 0xFF00FF},
    {"gainsboro", 0xDCDCDC},
    {"ghostwhite", 0xF8F8FF},
    {"gold", 0xFFD700},
    {"goldenrod", 0xDAA520},
    {"gray", 0x808080},
    {"green", 0x008000},
    {"greenyellow", 0xADFF2F},
    {"grey", 0x808080},
    {"honeydew", 0xF0FFF0},
    {"hotpink", 0xFF69B4},
    {"indianred", 0xCD5C5C},
    {"indigo", 0x4B0082},
    {"ivory", 0xFFFFF0},
    {"khaki", 0xF0E68C},
    {"lavender", 0xE6E6FA},
    {"lavenderblush", 0xFFF0F5},
    {"lawngreen", 0x7CFC00},
    {"lemonchiffon", 0xFFFACD},
    {"lightblue", 0xADD8E6},
    {"lightcoral", 0xF08080},
    {"lightcyan", 0xE0FFFF},
    {"lightgoldenrodyellow", 0xFAFAD2},
    {"lightgray", 0xD3D3D3},
    {"lightgreen", 0x90EE90},
    {"lightgrey", 0xD3D3D3},
    {"lightpink", 0xFFB6C1},
    {"lightsalmon", 0xFFA07A},
    {"lightseagreen", 0x20B2AA},
    {"lightskyblue", 0x87CEFA},
    {"lightslategray", 0x778899},
    {"lightslategrey", 0x778899},
    {"lightsteelblue", 0xB0C4DE},
    {"lightyellow", 0xFFFFE0},
    {"lime", 0x00FF00},
    {"limegreen", 0x32CD32},
    {"linen", 0xFAF0E6},
    {"magenta", 0xFF00FF},
    {"maroon", 0x800000},
    {"mediumaquamarine", 0x66CDAA},
    {"mediumblue", 0x0000CD},
    {"mediumorchid", 0xBA55D3},
    {"mediumpurple", 0x9370DB},
    {"mediumseagreen", 0x3CB371},
    {"mediumslateblue", 0x7B68EE},
    {"mediumspringgreen", 0x00FA9A},
    {"mediumturquoise", 0x48D1CC},
    {"mediumvioletred", 0xC71585},
    {"midnightblue", 0x191970},
    {"mintcream", 0xF5FFFA},
    {"mistyrose", 0xFFE4E1},
    {"moccasin", 0xFFE4B5},
    {"navajowhite", 0xFFDEAD},
    {"navy", 0x000080},
    {"oldlace", 0xFDF5E6},
    {"olive", 0x808000},
    {"olivedrab", 0x6B8E23},
    {"orange", 0xFFA500},
    {"orangered", 0xFF4500},
    {"orchid", 0xDA70D6},
    {"palegoldenrod", 0xEEE8AA},
    {"palegreen", 0x98FB98},
    {"paleturquoise", 0xAFEEEE},
    {"palevioletred", 0xDB7093},
    {"papayawhip", 0xFFEFD5},
    {"peachpuff", 0xFFDAB9},
    {"peru", 0xCD853F},
    {"pink", 0xFFC0CB},
    {"plum", 0xDDA0DD},
    {"powderblue", 0xB0E0E6},
    {"purple", 0x800080},
    {"red", 0xFF0000},
    {"rosybrown", 0xBC8F8F},
    {"royalblue", 0x4169E1},
    {"saddlebrown", 0x8B4513},
    {"salmon", 0xFA8072},
    {"sandybrown", 0xF4A460},
    {"seagreen", 0x2E8B57},
    {"seashell", 0xFFF5EE},
    {"sienna", 0xA0522D},
    {"silver", 0xC0C0C0},
    {"skyblue", 0x87CEEB},
    {"slateblue", 0x6A5ACD},
    {"slategray", 0x708090},
    {"slategrey", 0x708090},
    {"snow", 0xFFFAFA},
    {"springgreen", 0x00FF7F},
    {"steelblue", 0x4682B4},
    {"tan", 0xD2B48C},
    {"teal", 0x008080},
    {"thistle", 0xD8BFD8},
    {"tomato", 0xFF6347},
    {"turquoise", 0x40E0D0},
    {"violet", 0xEE82EE},
    {"wheat", 0xF5DEB3},
    {"white", 0xFFFFFF},
    {"whitesmoke", 0xF5F5F5},
    {"yellow", 0xFFFF00},
    {"yellowgreen", 0x9ACD32},
};
// Catches a lost or doubled row. It does not check the sort order, which the binary search depends
// on.
static_assert(std::size(kSvgValuesColorNames) == 147);

char SvgValuesLower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

// <0, 0, >0 as a case-insensitive (ASCII) comparison of the keyword with the text.
int SvgValuesCompareName(const char* keyword, std::string_view text) {
  std::size_t i = 0;
  for (; keyword[i] != '\0' && i < text.size(); ++i) {
    const char a = keyword[i];
    const char b = SvgValuesLower(text[i]);
    if (a != b) return static_cast<unsigned char>(a) < static_cast<unsigned char>(b) ? -1 : 1;
  }
  // The keyword ended first: equal if the text ended too, otherwise the keyword is a prefix and
  // sorts before it, as "blue" does before "blueviolet".
  if (keyword[i] == '\0') return i == text.size() ? 0 : -1;
  return 1;
}

// The search yields the first keyword not below the name, which need not be a match: "blu" lands
// on "blue" and is refused by the second comparison. On a miss rgb is left alone.
bool SvgValuesFindColorName(std::string_view name, std::uint32_t& rgb) {
  const auto* first = std::begin(kSvgValuesColorNames);
  const auto* last = std::end(kSvgValuesColorNames);
  const auto* it = std::lower_bound(first, last, name, [](const SvgValuesNamedColor& entry, std::string_view text) {
    return SvgValuesCompareName(entry.name, text) < 0;
  });
  if (it == last || SvgValuesCompareName(it->name, name) != 0) return false;
  rgb = it->rgb;
  return true;
}

bool SvgValuesIsDigit(char c) { return c >= '0' && c <= '9'; }

int SvgValuesHexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return 0;  // any other character counts as 0
}

bool SvgValuesAllFinite(const double* values, int count) {
  for (int i = 0; i < count; ++i) {
    if (!std::isfinite(values[i])) return false;
  }
  return true;
}

// Takes any run of spaces and commas as one separator, so "1,,2" holds two numbers for the callers
// that use it. The text must not be null.
const char* SvgValuesSkipSpaceAndCommas(const char* p) {
  while (*p != '\0' && (IsSvgSpace(*p) || *p == ',')) ++p;
  return p;
}

}  // namespace

bool IsSvgSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\f' || c == '\r'; }

const char* SkipSvgSpace(const char* text) {
  while (*text != '\0' && IsSvgSpace(*text)) ++text;
  return text;
}

// pairs_ is a flat list of name, value, name, value. The first match wins, and a last name without
// a value is not looked at. The result points into the stored string, so it is good only while
// that string lives unchanged.
const char* TDW_SvgAttributes::Find(std::string_view name) const {
  if (pairs_ == nullptr) return nullptr;
  for (std::size_t i = 0; i + 1 < pairs_->size(); i += 2) {
    if ((*pairs_)[i] == name) return (*pairs_)[i + 1].c_str();
  }
  return nullptr;
}

// xlink:href takes precedence when both are present, even if its value is empty.
const char* TDW_SvgAttributes::FindHref() const {
  if (const char* value = Find("xlink:href")) return value;
  return Find("href");
}

void SetSvgIdentity(double matrix[6]) {
  matrix[0] = 1;
  matrix[1] = 0;
  matrix[2] = 0;
  matrix[3] = 1;
  matrix[4] = 0;
  matrix[5] = 0;
}

// Sets m to m times t, so that t acts on a point first. With m = translate(10, 0) and t =
// scale(2), the point x = 3 goes to 3 * 2 + 10 = 16. All six results are computed before the first
// is stored, because each entry of m feeds more than one of them.
void ComposeSvgTransform(double m[6], const double t[6]) {
  const double a = m[0] * t[0] + m[2] * t[1];
  const double b = m[1] * t[0] + m[3] * t[1];
  const double c = m[0] * t[2] + m[2] * t[3];
  const double d = m[1] * t[2] + m[3] * t[3];
  const double e = m[0] * t[4] + m[2] * t[5] + m[4];
  const double f = m[1] * t[4] + m[3] * t[5] + m[5];
  m[0] = a;
  m[1] = b;
  m[2] = c;
  m[3] = d;
  m[4] = e;
  m[5] = f;
}

// Scans the number by hand to find its extent, then converts it by a quick exact route or through
// from_chars. Leading space is skipped, but space after the number is left for the caller. value
// and end are written only on success, so a caller's default survives a failure. Words such as
// "inf" and "nan" are refused, since at least one digit is needed.
bool ReadNumber(const char* text, double& value, const char** end) {
  if (text == nullptr) return false;
  const char* p = SkipSvgSpace(text);
  bool negative = false;
  if (*p == '+' || *p == '-') {
    negative = *p == '-';
    ++p;
  }
  const char* mantissa = p;
  int integerDigits = 0;     // significant digits before the point
  int leadingFraction = 0;   // zeros after the point before the first significant digit
  bool seenSignificant = false;
  bool anyDigit = false;
  // The digits as a whole number (while it holds them) and how many stand after the point.
  std::uint64_t digits = 0;
  int significant = 0, fraction = 0;
  auto take = [&](char c) {
    // Nineteen decimal digits fit in 64 bits, so the cap prevents overflow. Digits beyond it may
    // be dropped, because the number is used only when there are at most 15 significant ones.
    if (significant < 19) digits = digits * 10 + static_cast<unsigned>(c - '0');
    if (seenSignificant) ++significant;
  };
  while (SvgValuesIsDigit(*p)) {
    anyDigit = true;
    if (*p != '0' || seenSignificant) {
      seenSignificant = true;
      ++integerDigits;
    }
    take(*p);
    ++p;
  }
  if (*p == '.') {
    const char* afterPoint = p + 1;
    // "5." and ".5" are both numbers, but a point with no digit on either side is not consumed.
    if (SvgValuesIsDigit(*afterPoint) || anyDigit) {
      p = afterPoint;
      while (SvgValuesIsDigit(*p)) {
        anyDigit = true;
        if (!seenSignificant) {
          if (*p == '0') {
            ++leadingFraction;
          } else {
            seenSignificant = true;
          }
        }
        take(*p);
        ++fraction;
        ++p;
      }
    }
  }
  if (!anyDigit) return false;
  // Hexadecimal forms are not SVG numbers: refuse them rather than read their leading 0.
  if ((*p == 'x' || *p == 'X') && p - mantissa == 1 && *mantissa == '0') return false;
  // An exponent counts only with at least one digit ("10em" is 10 followed by a unit).
  long long exponent = 0;
  if (*p == 'e' || *p == 'E') {
    const char* q = p + 1;
    bool expNegative = false;
    if (*q == '+' || *q == '-') {
      expNegative = *q == '-';
      ++q;
    }
    if (SvgValuesIsDigit(*q)) {
      while (SvgValuesIsDigit(*q)) {
        // The cap stops a long run of exponent digits from overflowing; the value stays below a
        // million, far outside the range of a double already.
        if (exponent < 100000) exponent = exponent * 10 + (*q - '0');
        ++q;
      }
      if (expNegative) exponent = -exponent;
      p = q;
    }
  }
  // Up to 15 significant digits scaled by at most 10^22: both are exact doubles, and one IEEE
  // division or multiplication rounds correctly, so this is what from_chars gives, sooner.
  static constexpr double kPowersOfTen[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                                            1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
  // How many powers of ten to divide by. "1.25e1" has digits 125, two of them after the point, and
  // exponent 1, so scale is 1 and the result is 125 / 10 = 12.5. A negative scale multiplies,
  // because negative powers of ten are not exact doubles.
  const long long scale = fraction - exponent;
  if (significant <= 15 && scale >= -22 && scale <= 22) {
    const double whole = static_cast<double>(digits);
    const double fast = scale >= 0 ? whole / kPowersOfTen[scale] : whole * kPowersOfTen[-scale];
    value = negative ? -fast : fast;
    if (end != nullptr) *end = p;
    return true;
  }
  double parsed = 0.0;
  // Starts after the sign, since from_chars does not accept a "+"; the sign is put back at the
  // end.
  const auto result = std::from_chars(mantissa, p, parsed, std::chars_format::general);
  if (result.ptr != p) return false;
  if (result.ec == std::errc::result_out_of_range) {
    // A zero mantissa is zero whatever its exponent, as in "0e999".
    if (!seenSignificant) {
      parsed = 0.0;
    } else {
      // The decimal magnitude tells an overflow (malformed) from an underflow (reads 0).
      const long long magnitude = (integerDigits > 0 ? integerDigits : -leadingFraction) + exponent;
      // "1e400" has magnitude 1 + 400 = 401 and is refused; "0.001e-400" has -2 - 400 = -402 and
      // reads as 0.
      if (magnitude > 0) return false;
      parsed = 0.0;
    }
  } else if (result.ec != std::errc()) {
    return false;
  }
  if (!std::isfinite(parsed)) return false;
  value = negative ? -parsed : parsed;
  if (end != nullptr) *end = p;
  return true;
}

// Leaves length untouched when no number is found, and does not set its orientation in any case.
SvgStatus ReadLength(TDW_SvgLength& length, const char* text, SvgLengthUnit defaultUnit) {
  double value = 0.0;
  const char* rest = nullptr;
  if (!ReadNumber(text, value, &rest)) return ParseError;
  struct Unit {
    const char* name;
    SvgLengthUnit unit;
  };
  static constexpr Unit kUnits[] = {
      {"px", SvgLengthUnit::Px}, {"pt", SvgLengthUnit::Pt}, {"in", SvgLengthUnit::In},
      {"cm", SvgLengthUnit::Cm}, {"mm", SvgLengthUnit::Mm}, {"pc", SvgLengthUnit::Pc},
      {"em", SvgLengthUnit::Em}, {"ex", SvgLengthUnit::Ex}, {"%", SvgLengthUnit::Percent},
  };
  SvgLengthUnit unit = defaultUnit;
  for (const Unit& candidate : kUnits) {
    // The whole remainder has to equal a unit name, in this case; anything else, including nothing
    // at all, takes defaultUnit.
    if (std::strcmp(rest, candidate.name) == 0) {
      unit = candidate.unit;
      break;
    }
  }
  length.value = value;
  length.unit = unit;
  return Success;
}

// Uses 96 user units to the inch, so 72pt, 6pc and 1in all give 96. Percent, em and ex need a
// context that is not available here, so they come back as their bare number, like px.
double SvgUserUnits(const TDW_SvgLength& length) {
  const double v = length.value;
  switch (length.unit) {
    case SvgLengthUnit::Cm:
      return v * 96.0 / 2.54;
    case SvgLengthUnit::Mm:
      return v * 96.0 / 25.4;
    case SvgLengthUnit::In:
      return v * 96.0;
    case SvgLengthUnit::Pt:
      return v * 96.0 / 72.0;
    case SvgLengthUnit::Pc:
      return v * 16.0;
    default:
      return v;
  }
}

// Only a malformed rgb() form gives ParseError, and color is then unchanged. Null or empty text
// and unknown names read as black with Success, so a caller cannot tell them from a real black.
SvgStatus ReadColor(TDW_SvgColor& color, const char* text) {
  if (text == nullptr || *text == '\0') {
    color.is_current_color = false;
    color.rgb = 0;
    return Success;
  }
  // This word must match in case, unlike the colour names. Users of the colour have to test
  // is_current_color before rgb, which is only a filler here.
  if (std::strcmp(text, "currentColor") == 0) {
    color.is_current_color = true;
    color.rgb = 0;
    return Success;
  }
  const char* p = SkipSvgSpace(text);
  if (*p == '#') {
    const char* hex = p + 1;
    const std::size_t count = std::strlen(hex);
    std::uint32_t rgb = 0;
    // Six or more characters after the "#" use the first six; three to five use the first three,
    // each digit doubled by the factor 17 (0x8 * 17 = 0x88). "#f80" thus gives 0xFF8800, and fewer
    // than three give black.
    if (count >= 6) {
      for (int i = 0; i < 6; ++i) rgb = rgb << 4 | static_cast<std::uint32_t>(SvgValuesHexDigit(hex[i]));
    } else if (count >= 3) {
      for (int i = 0; i < 3; ++i) rgb = rgb << 8 | static_cast<std::uint32_t>(SvgValuesHexDigit(hex[i]) * 17);
    }
    color.is_current_color = false;
    color.rgb = rgb;
    return Success;
  }
  if (std::strncmp(p, "rgb", 3) == 0) {
    p += 3;
    while (*p != '\0' && (IsSvgSpace(*p) || *p == '(')) ++p;
    int channels[3] = {0, 0, 0};
    for (int i = 0; i < 3; ++i) {
      double value = 0.0;
      const char* after = nullptr;
      if (!ReadNumber(p, value, &after)) return ParseError;
      p = SkipSvgSpace(after);
      if (*p == '%') {
        value *= 2.55;
        ++p;
      }
      p = SkipSvgSpace(p);
      // Clamping before the conversion keeps each channel within its eight bits, so rgb(300, -5,
      // 0) becomes 255, 0, 0 and no channel spills into its neighbour when they are packed.
      value = std::clamp(value, 0.0, 255.0);
      channels[i] = static_cast<int>(value);
      while (*p == ',') ++p;
    }
    color.is_current_color = false;
    color.rgb = static_cast<std::uint32_t>(channels[0] << 16 | channels[1] << 8 | channels[2]);
    return Success;
  }
  std::uint32_t rgb = 0;
  color.is_current_color = false;
  color.rgb = SvgValuesFindColorName(p, rgb) ? rgb : 0;
  return Success;
}

namespace {

// The id of "url(#id)...", false when the text is not such a reference.
bool SvgValuesUrlId(const char* text, std::string& id) {
  if (std::strncmp(text, "url(#", 5) != 0) return false;
  const char* close = std::strchr(text + 5, ')');
  if (close == nullptr) return false;
  id.assign(text + 5, close);
  return true;
}

// Writes to paint only once the target is known to be a pattern or a gradient. On ParseError an
// unresolved paint therefore stays unresolved with its id. A pattern is preferred if the target
// has both.
SvgStatus SvgValuesResolveUrl(TDW_SvgPaint& paint, const std::string& id, const TDW_SvgIdLookup& ids) {
  const TDW_SvgIdTarget target = ids.FindTarget(id);
  if (target.element == nullptr) return ParseError;
  if (target.pattern != nullptr) {
    paint.type = SvgPaintType::Pattern;
    paint.pattern = target.pattern;
    // Clears the other pointer, so that just the one matching the type is set.
    paint.gradient = nullptr;
  } else if (target.gradient != nullptr) {
    paint.type = SvgPaintType::Gradient;
    paint.gradient = target.gradient;
    paint.pattern = nullptr;
  } else {
    return ParseError;
  }
  paint.element = target.element;
  paint.url = id;
  return Success;
}

}  // namespace

// The order of the tests matters: "none" and references are tried before ReadColor, which would
// accept them as unknown names and answer black. The paint is replaced only after its text has
// been read, so an error leaves the previous paint in place.
SvgStatus ReadPaint(TDW_SvgPaint& paint, const TDW_SvgIdLookup* ids, const char* text) {
  if (text == nullptr) return ParseError;
  if (std::strcmp(text, "none") == 0) {
    paint = TDW_SvgPaint{};
    return Success;
  }
  std::string id;
  if (SvgValuesUrlId(text, id)) {
    // With ids the reference is settled at once and a failed lookup is reported; without them the
    // id is kept for ResolvePaint.
    if (ids != nullptr) return SvgValuesResolveUrl(paint, id, *ids);
    paint = TDW_SvgPaint{};
    paint.type = SvgPaintType::Unresolved;
    paint.url = std::move(id);
    return Success;
  }
  TDW_SvgColor color;
  const SvgStatus status = ReadColor(color, text);
  if (status != Success) return status;
  paint = TDW_SvgPaint{};
  paint.type = SvgPaintType::Color;
  paint.color = color;
  return Success;
}

SvgStatus ResolvePaint(TDW_SvgPaint& paint, const TDW_SvgIdLookup& ids) {
  if (paint.type != SvgPaintType::Unresolved) return Success;
  // A copy, so that the id does not refer to the very field the helper assigns.
  const std::string id = paint.url;
  return SvgValuesResolveUrl(paint, id, ids);
}

// Multiplies the listed steps from left to right. "translate(10,20) scale(2)" gives {2, 0, 0, 2,
// 10, 20}, which sends (1, 1) to (12, 22). The matrix is reset first, so null or empty text means
// identity, and on ParseError it holds the steps completed before the bad one.
SvgStatus ReadTransform(double matrix[6], const char* text) {
  SetSvgIdentity(matrix);
  if (text == nullptr) return Success;
  constexpr double kPi = 3.141592653589793;
  const char* p = text;
  for (;;) {
    p = SvgValuesSkipSpaceAndCommas(p);
    if (*p == '\0') return Success;
    char name[32];
    int length = 0;
    while ((*p >= 'a' && *p <= 'z') || (*p >= 'A' && *p <= 'Z') || *p == '-') {
      // Leaves room for the terminator. The longest known word has nine letters, so a name this
      // long could not match below.
      if (length == 31) return ParseError;
      name[length++] = *p++;
    }
    name[length] = '\0';
    p = SkipSvgSpace(p);
    if (*p != '(') return ParseError;
    ++p;
    double n[6];
    int count = 0;
    for (;;) {
      p = SkipSvgSpace(p);
      // Any other character ends the list and must then be the closing parenthesis. Only one comma
      // is skipped after a number, so "translate(1,,2)" fails, unlike the lists that use
      // SvgValuesSkipSpaceAndCommas.
      if (!(SvgValuesIsDigit(*p) || *p == '+' || *p == '-' || *p == '.')) break;
      if (count == 6) return ParseError;
      const char* after = nullptr;
      if (!ReadNumber(p, n[count], &after)) return ParseError;
      ++count;
      p = SkipSvgSpace(after);
      if (*p == ',') ++p;
    }
    if (*p != ')') return ParseError;
    ++p;
    double t[6] = {1, 0, 0, 1, 0, 0};
    const std::string_view kind(name);
    // Each word is accepted only with its own counts of numbers; a known word with a wrong count
    // ends in the same ParseError as an unknown one.
    if (kind == "matrix" && count == 6) {
      std::copy(n, n + 6, t);
    } else if (kind == "translate" && (count == 1 || count == 2)) {
      t[4] = n[0];
      t[5] = count == 2 ? n[1] : 0.0;
    } else if (kind == "scale" && (count == 1 || count == 2)) {
      t[0] = n[0];
      // A single factor scales both axes, whereas a missing second number of translate is 0.
      t[3] = count == 2 ? n[1] : n[0];
    } else if (kind == "rotate" && (count == 1 || count == 3)) {
      const double angle = n[0] * kPi / 180.0;
      const double c = std::cos(angle);
      const double s = std::sin(angle);
      t[0] = c;
      t[1] = s;
      t[2] = -s;
      t[3] = c;
      if (count == 3) {
        // About (cx, cy): translate(cx, cy) rotate(a) translate(-cx, -cy).
        const double cx = n[1];
        const double cy = n[2];
        // The offset that keeps the centre in place. rotate(90 10 0) has c = 0 and s = 1, giving
        // t[4] = 10 and t[5] = -10, so (10, 0) maps to (10, 10 - 10), itself.
        t[4] = cx - c * cx + s * cy;
        t[5] = cy - s * cx - c * cy;
      }
    } else if (kind == "skewX" && count == 1) {
      t[2] = std::tan(n[0] * kPi / 180.0);
    } else if (kind == "skewY" && count == 1) {
      t[1] = std::tan(n[0] * kPi / 180.0);
    } else {
      return ParseError;
    }
    // Composes on a copy, because finite steps can still overflow when multiplied; the matrix then
    // keeps its last finite state.
    double composed[6];
    std::copy(matrix, matrix + 6, composed);
    ComposeSvgTransform(composed, t);
    if (!SvgValuesAllFinite(t, 6) || !SvgValuesAllFinite(composed, 6)) return ParseError;
    std::copy(composed, composed + 6, matrix);
  }
}

// Numbers that are missing or unreadable stay 0, so "0 0 100" has height 0, and Success is
// returned all the same. Sizes are not checked for sign, and the aspect is not touched.
SvgStatus ReadViewBox(TDW_SvgViewBox& box, const char* text) {
  double values[4] = {0, 0, 0, 0};
  const char* p = text == nullptr ? "" : text;
  for (double& value : values) {
    p = SvgValuesSkipSpaceAndCommas(p);
    const char* after = nullptr;
    if (!ReadNumber(p, value, &after)) break;
    p = after;
  }
  box.x = values[0];
  box.y = values[1];
  box.width = values[2];
  box.height = values[3];
  return Success;
}

SvgStatus ReadAspect(TDW_SvgViewBox& box, const char* text) {
  if (text == nullptr) return Success;
  const char* p = SkipSvgSpace(text);
  if (std::strncmp(p, "none", 4) == 0 && *SkipSvgSpace(p + 4) == '\0') {
    // The low part of aspect is 1 for no alignment and 2 to 10 for the nine alignments in the
    // order listed below; the flags are added on top.
    box.aspect = 1 | kSvgAspectNone;
    return Success;
  }
  // Shorter text cannot hold an alignment word and leaves the box as it was. The check also keeps
  // text + 8 below within the string.
  if (std::strlen(text) < 8) return Success;
  static constexpr const char* kAlignments[] = {"xMinYMin", "xMidYMin", "xMaxYMin", "xMinYMid", "xMidYMid",
                                                "xMaxYMid", "xMinYMax", "xMidYMax", "xMaxYMax"};
  int aspect = 1;
  for (int i = 0; i < 9; ++i) {
    // "xMidYMid slice" matches at i = 4, so aspect is 6 with the slice flag added. An unknown word
    // leaves the 1.
    if (std::strncmp(text, kAlignments[i], 8) == 0) {
      aspect = i + 2;
      break;
    }
  }
  p = SkipSvgSpace(text + 8);
  if (std::strncmp(p, "meet", 4) == 0) {
    aspect |= kSvgAspectMeet;
  } else if (std::strncmp(p, "slice", 5) == 0) {
    aspect |= kSvgAspectSlice;
  }
  box.aspect = aspect;
  return Success;
}

// For callers that need an exact count. When the text runs short, the values already read stay and
// the rest are untouched.
SvgStatus ReadNumbers(const char* text, double* values, int count, const char** end) {
  const char* p = text == nullptr ? "" : text;
  for (int i = 0; i < count; ++i) {
    p = SvgValuesSkipSpaceAndCommas(p);
    const char* after = nullptr;
    if (*p == '\0' || !ReadNumber(p, values[i], &after)) {
      // Points at what could not be read, after any separators; on success end is just past the
      // last number, so a further call can go on from there.
      if (end != nullptr) *end = p;
      return ArgsExhausted;
    }
    p = after;
  }
  if (end != nullptr) *end = p;
  return Success;
}

// Ends quietly at the first thing that is not a number: "1 2 x 3" gives 1 and 2 with Success. The
// old contents are dropped even when the text is null.
SvgStatus ReadNumberList(const char* text, std::vector<double>& values) {
  values.clear();
  const char* p = text == nullptr ? "" : text;
  for (;;) {
    p = SvgValuesSkipSpaceAndCommas(p);
    double value = 0.0;
    const char* after = nullptr;
    if (*p == '\0' || !ReadNumber(p, value, &after)) return Success;
    values.push_back(value);
    p = after;
  }
}

SvgStatus ReadLengthList(const char* text, std::vector<double>& values) {
  values.clear();
  const char* p = text == nullptr ? "" : text;
  std::string item;
  for (;;) {
    p = SvgValuesSkipSpaceAndCommas(p);
    const char* end = p;
    while (*end != '\0' && *end != ',' && !IsSvgSpace(*end)) ++end;
    if (end == p) return Success;
    // Each item is cut out on its own because ReadLength compares everything after the number with
    // the unit names, and the rest of the list would spoil that match.
    item.assign(p, end);
    double value = 0.0;
    const char* after = nullptr;
    // A number with nothing after it but a unit this reader knows.
    if (!ReadNumber(item.c_str(), value, &after)) return Success;
    TDW_SvgLength length;
    ReadLength(length, item.c_str());
    // ReadLength falls back to its default unit for a suffix it does not know, so pixels without a
    // written "px" reveal an unknown unit. The list then ends with the items before it.
    if (*after != '\0' && length.unit == SvgLengthUnit::Px && std::strcmp(after, "px") != 0) return Success;
    // "1in" is stored as 96, while a percentage is stored as its bare number.
    values.push_back(SvgUserUnits(length));
    p = end;
  }
}

// AttributeNotFound is not a failure here: out is usable either way, pointing to the default or
// into the attributes' own text.
SvgStatus GetAttributeText(const TDW_SvgAttributes& attributes, std::string_view name, const char* defaultText,
                           const char*& out) {
  const char* value = attributes.Find(name);
  if (value == nullptr) {
    out = defaultText;
    return AttributeNotFound;
  }
  out = value;
  return Success;
}

// The default also stands when the value is malformed, which ParseError reports. Text after the
// number is ignored.
SvgStatus GetAttributeNumber(const TDW_SvgAttributes& attributes, std::string_view name, double defaultValue,
                             double& out) {
  out = defaultValue;
  const char* value = attributes.Find(name);
  if (value == nullptr) return AttributeNotFound;
  double number = 0.0;
  if (!ReadNumber(value, number, nullptr)) return ParseError;
  out = number;
  return Success;
}

SvgStatus GetAttributeLength(const TDW_SvgAttributes& attributes, std::string_view name, const char* defaultText,
                             SvgOrientation orientation, TDW_SvgLength& out) {
  out = TDW_SvgLength{};
  if (defaultText != nullptr) ReadLength(out, defaultText, SvgLengthUnit::Px);
  out.orientation = orientation;
  const char* value = attributes.Find(name);
  if (value == nullptr) return AttributeNotFound;
  // A malformed value is not reported: ReadLength writes nothing on failure, so the default stays
  // and the answer is still Success. The orientation set above holds in both cases.
  ReadLength(out, value, SvgLengthUnit::Px);
  return Success;
}

}  // namespace dwsvgparser
