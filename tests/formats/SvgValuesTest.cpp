/*
 * Checks the readers that turn SVG attribute text into numbers, lengths, colours, paints,
 * transforms, view boxes and number lists. Most tests walk a table of input texts, call one reader
 * per row and compare its status and output with the row. Output variables are often preset to
 * values the row does not expect, so that a reader which forgets to write, or writes when it
 * should not, shows up. Two tests take their expected values from elsewhere: the standard
 * library's number conversion and the colours rsvg-convert paints. The tests share no changing
 * state and can run in any order.
 */
#include <gtest/gtest.h>

#include <png.h>

#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <limits>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "formats/svg/SvgValues.h"
#include "tests/support/TempDir.h"

namespace {

using namespace dwsvgparser;

// The quotes make an empty text or a trailing space visible in a failure message, for instance in
// "10mm " or "red ".
std::string Describe(const char* text) { return std::string("\"") + text + "\""; }

// Stand-in elements: the readers only pass their addresses on.
alignas(8) unsigned char gElementStorage[4];
// The result may be compared but never dereferenced, since there is only one byte behind it. The
// index has to stay below 4, the size of the storage; different indexes give different addresses,
// so a mixed-up element is noticed.
TDW_SvgElement* FakeElement(int index) { return reinterpret_cast<TDW_SvgElement*>(&gElementStorage[index]); }

// Serves as the document's id table for the paint tests: they fill the map by hand and pass the
// object to ReadPaint or ResolvePaint.
class MapLookup : public TDW_SvgIdLookup {
 public:
  TDW_SvgIdTarget FindTarget(std::string_view id) const override {
    // An unknown id gives a default target instead of an error. It is the paint reader that turns
    // this into ParseError, as the "url(#missing)" row shows.
    const auto it = targets.find(std::string(id));
    return it == targets.end() ? TDW_SvgIdTarget{} : it->second;
  }
  std::map<std::string, TDW_SvgIdTarget> targets;
};

// ReadNumber takes the longest decimal number at the start of the text, after leading spaces, and
// sets end to the first character it did not use. For "0.5.5" that is 0.5 with ".5" left over.
// Words such as inf and nan, hexadecimal forms and values too large for a double are refused.
TEST(SvgValuesTest, NumbersAreDecimalAndFinite) {
  struct Case {
    const char* text;
    bool ok;
    double value;
    // What must be left after the number; null in the rows that fail, where it is not looked at.
    const char* rest;
  };
  // These stand for 10^400, above the largest double of about 1.8e308, and 10^-401, below the
  // smallest positive one. They reach the limits through digits alone, without an exponent. The
  // table keeps only their c_str pointers, so both strings must outlive it.
  const std::string hugeDigits = "1" + std::string(400, '0');
  const std::string tinyDigits = "0." + std::string(400, '0') + "1";
  const Case cases[] = {
      {"12", true, 12, ""},
      {"  -3.5e2px", true, -350, "px"},
      {"+.5", true, 0.5, ""},
      {"1.", true, 1, ""},
      {"10em", true, 10, "em"},  // "e" without exponent digits belongs to the unit
      {"1e", true, 1, "e"},
      {"1E+2x", true, 100, "x"},
      {"0.5.5", true, 0.5, ".5"},
      {"1,2", true, 1, ",2"},
      {"-0", true, 0, ""},
      {"1e-400", true, 0, ""},  // too small for a double: zero
      {tinyDigits.c_str(), true, 0, ""},
      {".e1", false, 0, nullptr},
      {"-", false, 0, nullptr},
      {"", false, 0, nullptr},
      {"inf", false, 0, nullptr},
      {"-inf", false, 0, nullptr},
      {"infinity", false, 0, nullptr},
      {"nan", false, 0, nullptr},
      {"NaN", false, 0, nullptr},
      {"0x1A", false, 0, nullptr},
      {"0X1p3", false, 0, nullptr},
      {"1e400", false, 0, nullptr},
      {"-1e400", false, 0, nullptr},
      {hugeDigits.c_str(), false, 0, nullptr},
  };
  for (const Case& c : cases) {
    // No row expects -99, so a success that leaves the value unwritten fails the comparison.
    double value = -99;
    const char* end = nullptr;
    const bool ok = ReadNumber(c.text, value, &end);
    EXPECT_EQ(ok, c.ok) << Describe(c.text);
    // Value and rest mean something only when the reader succeeded and was meant to; a wrong
    // status has already been reported above.
    if (!ok || !c.ok) continue;
    EXPECT_DOUBLE_EQ(value, c.value) << Describe(c.text);
    EXPECT_STREQ(end, c.rest) << Describe(c.text);
  }
}

// Every number reads to the double nearest to it, as the standard library's correctly rounded
// conversion gives it, on both sides of where a short number's shortcut ends (15 and 16
// significant digits, scales of 10^22 and 10^23).
TEST(SvgValuesTest, NumbersRoundToTheNearestDouble) {
  // 9007199254740993 is 2^53 + 1, which lies exactly between two doubles; the tie goes to the even
  // one, 9007199254740992.
  const char* const texts[] = {
      "0.1",  "0.3",  "4.35", "-2.675", "123456789012345", "1234567890123456", "0.000123456789012345",
      "9007199254740993", "99999999999999.99", "1e22", "1e23", "1.5e-22", "3e-23", "123.456e-20", "7e21",
      "0.0000000000000000000001", "12345678901234.5e8", "8.98846567431158e307", "2.2250738585072014e-308",
      "29007.5", "-4507", "1190.520000",
  };
  for (const char* text : texts) {
    double value = 0, expected = 0;
    const char* end = nullptr;
    ASSERT_TRUE(ReadNumber(text, value, &end)) << text;
    // The sign is taken off, the magnitude converted and the sign put back. Rounding to nearest is
    // symmetric about zero, so this gives the same double as converting the signed text.
    const char* digits = text[0] == '-' ? text + 1 : text;
    std::from_chars(digits, digits + std::strlen(digits), expected);
    if (text[0] == '-') expected = -expected;
    // Compares the bits, because EXPECT_DOUBLE_EQ would accept a result up to four representable
    // steps away, and an error of one step is what this test looks for.
    EXPECT_EQ(std::memcmp(&value, &expected, sizeof value), 0) << text << ": " << value << " and " << expected;
    EXPECT_STREQ(end, "") << text;
  }
}

// A unit counts only if it is exactly the rest of the text, in lower case. In "10mm " the rest is
// "mm " with its space, so the length falls back to 10 px, and "10MM" does the same. In "1e1cm"
// the exponent is read first, giving 10 cm.
TEST(SvgValuesTest, LengthsTakeTheUnitWrittenRightAfterTheNumber) {
  struct Case {
    const char* text;
    double value;
    SvgLengthUnit unit;
  };
  const Case cases[] = {
      {"10", 10, SvgLengthUnit::Px},      {"10px", 10, SvgLengthUnit::Px},    {"2.5in", 2.5, SvgLengthUnit::In},
      {"3cm", 3, SvgLengthUnit::Cm},      {"4mm", 4, SvgLengthUnit::Mm},      {"5pt", 5, SvgLengthUnit::Pt},
      {"6pc", 6, SvgLengthUnit::Pc},      {"7em", 7, SvgLengthUnit::Em},      {"8ex", 8, SvgLengthUnit::Ex},
      {"50%", 50, SvgLengthUnit::Percent}, {"10mm ", 10, SvgLengthUnit::Px},  // a space after the unit
      {"10 mm", 10, SvgLengthUnit::Px},   {"10MM", 10, SvgLengthUnit::Px},    {"1e1cm", 10, SvgLengthUnit::Cm},
  };
  for (const Case& c : cases) {
    TDW_SvgLength length;
    // The orientation belongs to the caller: ReadLength has to leave it as it was set here.
    length.orientation = SvgOrientation::Vertical;
    ASSERT_EQ(ReadLength(length, c.text), Success) << Describe(c.text);
    EXPECT_DOUBLE_EQ(length.value, c.value) << Describe(c.text);
    EXPECT_EQ(length.unit, c.unit) << Describe(c.text);
    EXPECT_EQ(length.orientation, SvgOrientation::Vertical) << Describe(c.text);
  }
  // A text with no readable number must leave the previous length alone, here 3 mm, even when a
  // valid unit follows as in "nan%".
  for (const char* bad : {"", "px", "inf", "nan%", "0x10"}) {
    TDW_SvgLength length{3, SvgLengthUnit::Mm, SvgOrientation::Other};
    EXPECT_EQ(ReadLength(length, bad), ParseError) << Describe(bad);
    EXPECT_EQ(length.value, 3) << Describe(bad);
    EXPECT_EQ(length.unit, SvgLengthUnit::Mm) << Describe(bad);
  }
}

// Apart from a malformed rgb(), odd input is not an error: an unknown name succeeds as black.
// Keywords ignore case but not a trailing space, so "red " is black, while currentColor is matched
// exactly and "currentcolor" is just another unknown name.
TEST(SvgValuesTest, Colors) {
  struct Case {
    const char* text;
    SvgStatus status;
    std::uint32_t rgb;
    bool current;
  };
  // Short hex forms double each digit: "#ff00" uses f, f, 0 and gives FFFF00, and fewer than three
  // digits give black. Plain rgb() components are cut to whole numbers and clamped to 0..255, so
  // 300, -5 and 12.9 become FF, 00 and 0C.
  const Case cases[] = {
      {"#f00", Success, 0xFF0000, false},
      {"#ff0000", Success, 0xFF0000, false},
      {"#FfA500", Success, 0xFFA500, false},
      {"#ff00", Success, 0xFFFF00, false},  // 3 to 5 digits: the first three
      {"#12345678", Success, 0x123456, false},
      {"#f", Success, 0x000000, false},
      {"#zz8", Success, 0x000088, false},  // a non-digit counts as 0
      {"rgb(100%, 50%, 0%)", Success, 0xFE7F00, false},
      {"rgb(255,0,0)", Success, 0xFF0000, false},
      {"rgb(300,-5,12.9)", Success, 0xFF000C, false},
      {" rgb ( 1 , 2 , 3 ) ", Success, 0x010203, false},
      {"rgb(1,2)", ParseError, 0, false},
      {"rgb(inf,0,0)", ParseError, 0, false},
      {"rgb(0x10,0,0)", ParseError, 0, false},
      {"RED", Success, 0xFF0000, false},
      {"Red", Success, 0xFF0000, false},
      {"red ", Success, 0x000000, false},
      {"aliceblue", Success, 0xF0F8FF, false},
      {"lightGoldenrodYellow", Success, 0xFAFAD2, false},
      {"yellowgreen", Success, 0x9ACD32, false},
      {"notacolour", Success, 0x000000, false},
      {"", Success, 0x000000, false},
      {"currentColor", Success, 0x000000, true},
      {"currentcolor", Success, 0x000000, false},
  };
  for (const Case& c : cases) {
    // The flag starts out true, so ReadColor must clear it for an ordinary colour and not merely
    // set it for currentColor.
    TDW_SvgColor color{true, 0x123456};
    EXPECT_EQ(ReadColor(color, c.text), c.status) << Describe(c.text);
    if (c.status != Success) continue;
    EXPECT_EQ(color.rgb, c.rgb) << Describe(c.text);
    EXPECT_EQ(color.is_current_color, c.current) << Describe(c.text);
  }
}

// The SVG 1.1 colour keywords.
const char* const kKeywords[] = {
    "aliceblue", "antiquewhite", "aqua", "aquamarine", "azure", "beige", "bisque", "black", "blanchedalmond",
    "blue", "blueviolet", "brown", "burlywood", "cadetblue", "chartreuse", "chocolate", "coral",
    "cornflowerblue", "cornsilk", "crimson", "cyan", "darkblue", "darkcyan", "darkgoldenrod", "darkgray",
    "darkgreen", "darkgrey", "darkkhaki", "darkmagenta", "darkolivegreen", "darkorange", "darkorchid", "darkred",
    "darksalmon", "darkseagreen", "darkslateblue", "darkslategray", "darkslategrey", "darkturquoise",
    "darkviolet", "deeppink", "deepskyblue", "dimgray", "dimgrey", "dodgerblue", "firebrick", "floralwhite",
    "forestgreen", "fuchsia", "gainsboro", "ghostwhite", "gold", "goldenrod", "gray", "grey", "green",
    "greenyellow", "honeydew", "hotpink", "indianred", "indigo", "ivory", "khaki", "lavender", "lavenderblush",
    "lawngreen", "lemonchiffon", "lightblue", "lightcoral", "lightcyan", "lightgoldenrodyellow", "lightgray",
    "lightgreen", "lightgrey", "lightpink", "lightsalmon", "lightseagreen", "lightskyblue", "lightslategray",
    "lightslategrey", "lightsteelblue", "lightyellow", "lime", "limegreen", "linen", "magenta", "maroon",
    "mediumaquamarine", "mediumblue", "mediumorchid", "mediumpurple", "mediumseagreen", "mediumslateblue",
    "mediumspringgreen", "mediumturquoise", "mediumvioletred", "midnightblue", "mintcream", "mistyrose",
    "moccasin", "navajowhite", "navy", "oldlace", "olive", "olivedrab", "orange", "orangered", "orchid",
    "palegoldenrod", "palegreen", "paleturquoise", "palevioletred", "papayawhip", "peachpuff", "peru", "pink",
    "plum", "powderblue", "purple", "red", "rosybrown", "royalblue", "saddlebrown", "salmon", "sandybrown",
    "seagreen", "seashell", "sienna", "silver", "skyblue", "slateblue", "slategray", "slategrey", "snow",
    "springgreen", "steelblue", "tan", "teal", "thistle", "tomato", "turquoise", "violet", "wheat", "white",
    "whitesmoke", "yellow", "yellowgreen"};

// Every keyword, in upper case too, against the colour an outside SVG renderer paints for it.
TEST(SvgValuesTest, ColorKeywordsMatchAnOutsideRenderer) {
  // Comes before the skip, so a keyword lost from the list is noticed even on a machine without
  // the renderer.
  ASSERT_EQ(std::size(kKeywords), 147u);
  if (std::system("command -v rsvg-convert >/dev/null 2>&1") != 0) GTEST_SKIP() << "rsvg-convert is not installed";
  kolt::test::TempDir folder;
  const std::string svgPath = folder.File("keywords.svg");
  const std::string pngPath = folder.File("keywords.png");
  const int count = static_cast<int>(std::size(kKeywords));
  {
    // The enclosing block closes the stream, which flushes the file to disk before the renderer
    // opens it.
    std::ofstream svg(svgPath);
    svg << "<svg xmlns='http://www.w3.org/2000/svg' width='" << count << "' height='1'>";
    for (int i = 0; i < count; ++i) {
      // Keyword i fills the single pixel at x = i, so one render gives the colours of the whole
      // list.
      svg << "<rect x='" << i << "' y='0' width='1' height='1' fill='" << kKeywords[i] << "'/>";
    }
    svg << "</svg>";
  }
  const std::string command = "rsvg-convert -f png -o '" + pngPath + "' '" + svgPath + "'";
  ASSERT_EQ(std::system(command.c_str()), 0);
  png_image image{};
  // libpng's simplified reader needs a zeroed structure with the version set before the first
  // call.
  image.version = PNG_IMAGE_VERSION;
  ASSERT_TRUE(png_image_begin_read_from_file(&image, pngPath.c_str()));
  // Must come after the begin call, which fills in the file's own format, and before
  // PNG_IMAGE_SIZE, which computes the buffer size from it. RGB means three bytes per pixel.
  image.format = PNG_FORMAT_RGB;
  std::vector<unsigned char> pixels(PNG_IMAGE_SIZE(image));
  ASSERT_TRUE(png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr));
  // If the renderer had scaled the image, pixel i would no longer belong to keyword i.
  ASSERT_EQ(static_cast<int>(image.width), count);
  for (int i = 0; i < count; ++i) {
    // The image is one row high, so pixel i starts at byte 3 * i. For gold the bytes 255, 215, 0
    // make FFD700.
    const std::uint32_t expected = pixels[i * 3] << 16 | pixels[i * 3 + 1] << 8 | pixels[i * 3 + 2];
    std::string upper = kKeywords[i];
    // The cast to unsigned char is needed because toupper is undefined for negative values other
    // than EOF.
    for (char& ch : upper) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
    for (const std::string& name : {std::string(kKeywords[i]), upper}) {
      TDW_SvgColor color;
      ASSERT_EQ(ReadColor(color, name.c_str()), Success) << name;
      EXPECT_EQ(color.rgb, expected) << name;
    }
  }
}

// Covers paints whose references can be looked up at once. A reference succeeds only if its id
// leads to a gradient or a pattern; the clip target exists but has neither, so it fails just like
// a missing id.
TEST(SvgValuesTest, Paints) {
  MapLookup ids;
  // Only the addresses of these two integers matter, as recognisable gradient and pattern
  // pointers; nothing may read through them.
  int gradientData = 0;
  int patternData = 0;
  auto* gradient = reinterpret_cast<TDW_SvgGradient*>(&gradientData);
  auto* pattern = reinterpret_cast<TDW_SvgPattern*>(&patternData);
  ids.targets["g"] = {FakeElement(0), gradient, nullptr, false};
  ids.targets["p"] = {FakeElement(1), nullptr, pattern, false};
  ids.targets["clip"] = {FakeElement(2), nullptr, nullptr, true};

  struct Case {
    const char* text;
    SvgStatus status;
    SvgPaintType type;
  };
  // In "url(#p) red" the pattern is found, so the colour after it is not used.
  const Case cases[] = {
      {"none", Success, SvgPaintType::None},
      {"red", Success, SvgPaintType::Color},
      {"url(#g)", Success, SvgPaintType::Gradient},
      {"url(#p) red", Success, SvgPaintType::Pattern},
      {"url(#missing)", ParseError, SvgPaintType::Color},
      {"url(#clip)", ParseError, SvgPaintType::Color},
      {"rgb(1,2)", ParseError, SvgPaintType::Color},
  };
  for (const Case& c : cases) {
    TDW_SvgPaint paint;
    // Preset so that the failing rows can show that ReadPaint leaves both the type and the colour
    // untouched on ParseError.
    paint.type = SvgPaintType::Color;
    paint.color.rgb = 0x010203;
    EXPECT_EQ(ReadPaint(paint, &ids, c.text), c.status) << Describe(c.text);
    EXPECT_EQ(paint.type, c.type) << Describe(c.text);
    if (c.status != Success) {
      EXPECT_EQ(paint.color.rgb, 0x010203u) << Describe(c.text);
    }
  }
  // One paint is read into twice, to show that a plain colour can follow a gradient in the same
  // object.
  TDW_SvgPaint paint;
  ASSERT_EQ(ReadPaint(paint, &ids, "url(#g)"), Success);
  EXPECT_EQ(paint.gradient, gradient);
  EXPECT_EQ(paint.element, FakeElement(0));
  ASSERT_EQ(ReadPaint(paint, &ids, "#00ff00"), Success);
  EXPECT_EQ(paint.color.rgb, 0x00FF00u);
}

// Without a lookup, ReadPaint cannot tell whether the id exists, so it succeeds, stores the id
// without "#" and marks the paint Unresolved. ResolvePaint later does the search.
TEST(SvgValuesTest, PaintReferencesResolveLater) {
  MapLookup ids;
  int patternData = 0;
  auto* pattern = reinterpret_cast<TDW_SvgPattern*>(&patternData);
  TDW_SvgPaint later;
  ASSERT_EQ(ReadPaint(later, nullptr, "url(#p)"), Success);
  EXPECT_EQ(later.type, SvgPaintType::Unresolved);
  EXPECT_EQ(later.url, "p");
  // Has to be copied while the paint is still unresolved; after ResolvePaint it would already be a
  // pattern.
  TDW_SvgPaint missing = later;
  ids.targets["p"] = {FakeElement(1), nullptr, pattern, false};
  EXPECT_EQ(ResolvePaint(later, ids), Success);
  EXPECT_EQ(later.type, SvgPaintType::Pattern);
  EXPECT_EQ(later.pattern, pattern);
  missing.url = "q";
  EXPECT_EQ(ResolvePaint(missing, ids), ParseError);
  // A failed resolve leaves the type as Unresolved, so the paint cannot be mistaken for a usable
  // one.
  EXPECT_EQ(missing.type, SvgPaintType::Unresolved);
}

// The six values are in SVG's matrix(a b c d e f) order, column by column: a and b multiply x, c
// and d multiply y, e and f are the shift. With 1 2 3 4 5 6 the point (1, 1) goes to (1 + 3 + 5, 2
// + 4 + 6) = (9, 12).
void Apply(const double m[6], double x, double y, double& outX, double& outY) {
  outX = m[0] * x + m[2] * y + m[4];
  outY = m[1] * x + m[3] * y + m[5];
}

// The rightmost transform acts on the point first. "translate(10) scale(2)" takes (1, 1) to (2, 2)
// and then to (12, 2). A missing second argument means 0 for translate but the same factor again
// for scale.
TEST(SvgValuesTest, TransformListsMapPoints) {
  struct Case {
    const char* text;
    double x, y;          // a point
    double ex, ey;        // where the list puts it
  };
  // With a centre, rotate works on the offset from it: "rotate(90 10 10)" turns (20, 10), offset
  // (10, 0), into offset (0, 10), which is (10, 20).
  const Case cases[] = {
      {"", 3, 4, 3, 4},
      {"translate(10) scale(2)", 1, 1, 12, 2},
      {"translate(10,20)", 1, 1, 11, 21},
      {"translate(10),scale(2)", 1, 1, 12, 2},
      {"scale(2,3)", 1, 1, 2, 3},
      {"scale(2)", 1, 1, 2, 2},
      {"rotate(90)", 1, 0, 0, 1},
      {"rotate(90, 10, 10)", 10, 10, 10, 10},
      {"rotate(90 10 10)", 20, 10, 10, 20},
      {"rotate(-90,10,10)", 20, 10, 10, 0},
      {"skewX(45)", 0, 1, 1, 1},
      {"skewY(45)", 1, 0, 1, 1},
      {"matrix(1 2 3 4 5 6)", 1, 1, 9, 12},
      {"  matrix(1,0,0,1,-5,+5)  ", 0, 0, -5, 5},
      {"scale(2) rotate(90 1 0)", 1, 1, 0, 0},
  };
  for (const Case& c : cases) {
    // Left unset on purpose of the check: ReadTransform has to fill in all six values, giving the
    // identity for an empty text.
    double m[6];
    ASSERT_EQ(ReadTransform(m, c.text), Success) << Describe(c.text);
    double x = 0, y = 0;
    Apply(m, c.x, c.y, x, y);
    // Sines and cosines of angles like 90 degrees are not exact in doubles, hence the tolerance.
    EXPECT_NEAR(x, c.ex, 1e-9) << Describe(c.text);
    EXPECT_NEAR(y, c.ey, 1e-9) << Describe(c.text);
  }
}

// On ParseError the matrix holds the product of the transforms before the bad one, or the identity
// if the first is bad. A step counts as bad for an unknown name, a wrong number of arguments,
// missing brackets, an unreadable number or a product that overflows.
TEST(SvgValuesTest, MalformedTransformListsKeepWhatCameBefore) {
  struct Case {
    const char* text;
    double e, a;  // translation x and scale x kept
  };
  const std::string longName = std::string(32, 'a') + "(1)";
  // In "scale(1e200) scale(1e200)" both numbers are fine but the product 1e400 exceeds a double,
  // so only the first scale is kept.
  const Case cases[] = {
      {"rotate(1,2)", 0, 1},
      {"translate()", 0, 1},
      {"matrix(1,2,3,4,5)", 0, 1},
      {"foo(1)", 0, 1},
      {"translate(1", 0, 1},
      {"translate 1", 0, 1},
      {"translate(1,2,3,4,5,6,7)", 0, 1},
      {"scale(2) translate(x)", 0, 2},
      {"translate(5) scale(inf)", 5, 1},
      {"translate(5) scale(nan)", 5, 1},
      {"translate(5) scale(0x10)", 5, 1},
      {"translate(1e308) translate(1e308)", 1e308, 1},  // the sum is not finite
      {"scale(1e200) scale(1e200)", 0, 1e200},
      {longName.c_str(), 0, 1},
  };
  for (const Case& c : cases) {
    double m[6];
    EXPECT_EQ(ReadTransform(m, c.text), ParseError) << Describe(c.text);
    EXPECT_EQ(m[4], c.e) << Describe(c.text);
    EXPECT_EQ(m[0], c.a) << Describe(c.text);
    // The other four values are not compared with the row, but an infinity or NaN must not reach
    // them either.
    for (double v : m) EXPECT_TRUE(std::isfinite(v)) << Describe(c.text);
  }
}

TEST(SvgValuesTest, ViewBoxesAndAspects) {
  struct BoxCase {
    const char* text;
    double x, y, width, height;
  };
  // Reading stops at the first unreadable number and the rest become 0, still with Success: "1 2 x
  // 4" gives width 0 and height 0, and the 4 is not picked up.
  const BoxCase boxes[] = {
      {"0 0 100 50", 0, 0, 100, 50},
      {"0,0,100,50", 0, 0, 100, 50},
      {" -5, -5 10 10", -5, -5, 10, 10},
      {"0 0 100", 0, 0, 100, 0},
      {"1 2 x 4", 1, 2, 0, 0},
  };
  for (const BoxCase& c : boxes) {
    TDW_SvgViewBox box;
    EXPECT_EQ(ReadViewBox(box, c.text), Success) << Describe(c.text);
    EXPECT_EQ(box.x, c.x) << Describe(c.text);
    EXPECT_EQ(box.y, c.y) << Describe(c.text);
    EXPECT_EQ(box.width, c.width) << Describe(c.text);
    EXPECT_EQ(box.height, c.height) << Describe(c.text);
  }
  struct AspectCase {
    const char* text;
    int aspect;
  };
  // The expected value is an alignment number combined by bitwise or with the flag for meet, slice
  // or none. "xMaxYMax" has no second word and gives a bare 10.
  const AspectCase aspects[] = {
      {"xMidYMid meet", 6 | kSvgAspectMeet},  {"xMinYMax slice", 8 | kSvgAspectSlice},
      {"xMaxYMax", 10},                        {"xMinYMin", 2},
      {"none", 1 | kSvgAspectNone},            {" none ", 1 | kSvgAspectNone},
      {"foobarba meet", 1 | kSvgAspectMeet},   {"xMid", 1},  // too short: unchanged
  };
  for (const AspectCase& c : aspects) {
    TDW_SvgViewBox box;
    // A known starting value, so the "xMid" row can show that a word that is too short changes
    // nothing.
    box.aspect = 1;
    EXPECT_EQ(ReadAspect(box, c.text), Success) << Describe(c.text);
    EXPECT_EQ(box.aspect, c.aspect) << Describe(c.text);
    // No view box was read into this object, so having an aspect is compatible with being present
    // while the numbers were never given.
    EXPECT_TRUE(box.IsPresent());
  }
}

// When the requested count is reached, end stays right behind the last number, with the space of "
// rest" still there. When the text runs short, the numbers found are stored, the status is
// ArgsExhausted and separators are skipped first, so " 6 ,x" ends at "x".
TEST(SvgValuesTest, NumberSequences) {
  double values[3] = {0, 0, 0};
  const char* end = nullptr;
  EXPECT_EQ(ReadNumbers("1, 2 3 rest", values, 3, &end), Success);
  EXPECT_EQ(values[2], 3);
  EXPECT_STREQ(end, " rest");
  EXPECT_EQ(ReadNumbers("4 5", values, 3, &end), ArgsExhausted);
  EXPECT_EQ(values[0], 4);
  EXPECT_EQ(values[1], 5);
  EXPECT_STREQ(end, "");
  EXPECT_EQ(ReadNumbers(" 6 ,x", values, 2, &end), ArgsExhausted);
  EXPECT_STREQ(end, "x");

  struct ListCase {
    const char* text;
    std::vector<double> values;
  };
  // A list ends quietly at the first thing that is not a finite number and keeps what came before;
  // 1e999 overflows and so ends it just as "foo" does. Extra commas are skipped.
  const ListCase lists[] = {
      {"5, 3 2", {5, 3, 2}},
      {"1 2 foo 3", {1, 2}},
      {"", {}},
      {",,1,,", {1}},
      {"1 1e999 2", {1}},
      {"1 nan 2", {1}},
  };
  for (const ListCase& c : lists) {
    // The old entry must disappear, also for an empty text: the reader replaces the list and does
    // not append to it.
    std::vector<double> out{99};
    EXPECT_EQ(ReadNumberList(c.text, out), Success) << Describe(c.text);
    EXPECT_EQ(out, c.values) << Describe(c.text);
  }
}

// The helpers write the default when the attribute is absent or malformed, but they differ in
// status: a malformed length still returns Success, while a malformed number returns ParseError.
TEST(SvgValuesTest, AttributeHelpers) {
  // Names and values alternate, so the entries must stay in pairs.
  const std::vector<std::string> pairs = {"width", "12mm", "height", "oops", "n", "2.5", "bad", "x1",
                                          "href", "#plain", "xlink:href", "#linked"};
  const TDW_SvgAttributes attributes(pairs);
  TDW_SvgLength length;
  EXPECT_EQ(GetAttributeLength(attributes, "width", "100%", SvgOrientation::Horizontal, length), Success);
  EXPECT_EQ(length.value, 12);
  EXPECT_EQ(length.unit, SvgLengthUnit::Mm);
  EXPECT_EQ(length.orientation, SvgOrientation::Horizontal);
  EXPECT_EQ(GetAttributeLength(attributes, "height", "100%", SvgOrientation::Vertical, length), Success);
  EXPECT_EQ(length.value, 100);  // malformed: the default stays, not reported
  EXPECT_EQ(length.unit, SvgLengthUnit::Percent);
  // The length still holds percent from the call before, so px here shows that the default text
  // "3" was read in full, unit included.
  EXPECT_EQ(GetAttributeLength(attributes, "depth", "3", SvgOrientation::Other, length), AttributeNotFound);
  EXPECT_EQ(length.value, 3);
  EXPECT_EQ(length.unit, SvgLengthUnit::Px);

  double number = 0;
  EXPECT_EQ(GetAttributeNumber(attributes, "n", 1, number), Success);
  EXPECT_EQ(number, 2.5);
  EXPECT_EQ(GetAttributeNumber(attributes, "bad", 1, number), ParseError);
  EXPECT_EQ(number, 1);
  EXPECT_EQ(GetAttributeNumber(attributes, "none", 7, number), AttributeNotFound);
  EXPECT_EQ(number, 7);

  const char* text = nullptr;
  EXPECT_EQ(GetAttributeText(attributes, "WIDTH", "dflt", text), AttributeNotFound);  // names are exact
  EXPECT_STREQ(text, "dflt");
  // xlink:href wins although href comes earlier in the list; the plain name is used only when the
  // other is absent.
  EXPECT_STREQ(attributes.FindHref(), "#linked");
  const std::vector<std::string> plainOnly = {"href", "#plain"};
  EXPECT_STREQ(TDW_SvgAttributes(plainOnly).FindHref(), "#plain");
  EXPECT_EQ(TDW_SvgAttributes().Find("x"), nullptr);
}

}  // namespace
