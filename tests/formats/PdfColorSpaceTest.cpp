// PDF colour spaces: loading by name and from objects, the colour operators and the tables and
// component maps that shadings and images use.
#include <gtest/gtest.h>
#include <lcms2.h>

#include <string>
#include <vector>

#include "base/TDW_ColorValue.h"
#include "formats/pdf/TDW_PdfColorSpace.h"
#include "tests/formats/PdfTestSupport.h"

namespace pdf_color_space_test {

using kolt::test::pdf::CallRecorder;
using kolt::test::pdf::FlateStream;
using kolt::test::pdf::LoadedPage;
using kolt::test::pdf::SinglePagePdf;
using kolt::test::pdf::Stream;
using Calls = std::vector<std::string>;

// Builds one-page PDFs in memory and checks how colour spaces are resolved, both by running
// content operators and by asking TDW_PdfColorSpace directly. The operator table binds a
// CallRecorder to the page's context, runs the content and compares the recorded calls. The
// indexed table loads /CS0 by name and compares its entries as text made by Hex. Extra objects
// handed to SinglePagePdf are numbered from 5, so "5 0 R" in a fixture means the first of them.
// ICC fixtures take their bytes from profiles that lcms2 creates here, so the tests need no
// profile on disk.
std::string IccProfileBytes(bool gray) {
  cmsHPROFILE profile = nullptr;
  if (gray) {
    cmsToneCurve* curve = cmsBuildGamma(nullptr, 1.0);
    profile = cmsCreateGrayProfile(cmsD50_xyY(), curve);
    // The profile keeps its own copy of the curve, so the curve can be freed before the profile is
    // saved.
    cmsFreeToneCurve(curve);
  } else {
    profile = cmsCreate_sRGBProfile();
  }
  cmsUInt32Number size = 0;
  // With a null buffer lcms2 only reports the size needed; the second call fills a string of
  // exactly that size.
  cmsSaveProfileToMem(profile, nullptr, &size);
  std::string bytes(size, '\0');
  cmsSaveProfileToMem(profile, bytes.data(), &size);
  cmsCloseProfile(profile);
  return bytes;
}

// Pads to eight digits so that entries compare as text. Red sits in the lowest byte: opaque red is
// FF0000FF and opaque blue is FFFF0000.
std::string Hex(std::uint32_t colour) {
  char text[16];
  std::snprintf(text, sizeof text, "%08X", colour);
  return text;
}

// Colour operators run through a ColorSpace resource /CS0 defined by the extra objects.
struct OperatorCase {
  const char* name;
  const char* space;               // the /CS0 value
  std::vector<std::string> extra;  // objects 5, 6, ...
  const char* content;
  // Callbacks in the order they must arrive, each an operator name and its numbers. Fill colours
  // arrive as rg and stroke colours as RG, whichever operator set them.
  Calls expected;
};

// googletest finds this through the argument's namespace and prints the case name instead of the
// raw bytes of the struct.
void PrintTo(const OperatorCase& c, std::ostream* os) { *os << c.name; }

class PdfColorSpaceOperators : public testing::TestWithParam<OperatorCase> {};

TEST_P(PdfColorSpaceOperators, DeliverColours) {
  const OperatorCase& c = GetParam();
  // The page's own content stays empty because Run is given the content separately; only the
  // resources matter here.
  LoadedPage page(SinglePagePdf("", std::string("<< /ColorSpace << /CS0 ") + c.space + " >> >>", c.extra));
  CallRecorder recorder;
  recorder.Bind(page.context);
  // Run must succeed even for the rows that expect no calls: skipping an operator is not an error.
  ASSERT_TRUE(page.Run(c.content));
  EXPECT_EQ(recorder.calls, c.expected);
}

// An empty expected list means that no colour reached the callbacks: an indexed space, two
// operands where DeviceRGB needs three, and a name that no resource defines. One gray component is
// delivered as three equal ones, so 0.5 SCN gives RG 0.5 0.5 0.5.
INSTANTIATE_TEST_SUITE_P(
    Table, PdfColorSpaceOperators,
    testing::Values(
        OperatorCase{"DeviceRgbLeavesTheStackEmpty",
                     "/DeviceRGB",
                     {},
                     "/DeviceRGB cs 0.2 0.4 0.6 sc 1 2 m",
                     {"rg 0.2 0.4 0.6", "m 1 2"}},
        OperatorCase{"ResourceNamingADeviceSpace", "/DeviceGray", {}, "/CS0 CS 0.5 SCN", {"RG 0.5 0.5 0.5"}},
        OperatorCase{"ArrayDeviceSpaceDirect", "[/DeviceRGB]", {}, "/CS0 cs 1 0 0 scn", {"rg 1 0 0"}},
        OperatorCase{"IccWithoutAlternateThroughItsProfile",
                     "[/ICCBased 5 0 R]",
                     {Stream("/N 3", IccProfileBytes(false))},
                     "/CS0 cs 1 0 0 sc 0 0 1 scn",
                     {"rg 1 0 0", "rg 0 0 1"}},
        OperatorCase{"IccGrayTakesOneComponent",
                     "6 0 R",
                     {Stream("/N 1", IccProfileBytes(true)), "[/ICCBased 5 0 R]"},
                     "/CS0 CS 1 SC 0 SCN",
                     {"RG 1 1 1", "RG 0 0 0"}},
        OperatorCase{
            "IndexedTakesNoComponents", "[/Indexed /DeviceRGB 0 <FF0000>]", {}, "/CS0 cs 0 sc 0 scn", {}},
        OperatorCase{"TooFewOperandsAreSkipped", "/DeviceRGB", {}, "/CS0 cs 1 0 sc", {}},
        OperatorCase{"PatternByNameIsAPatternSpace",
                     "/DeviceRGB",
                     {},
                     "/Pattern cs 0.5 0.5 0.5 scn",
                     {"rg 0.5 0.5 0.5"}},
        OperatorCase{"UnknownSpaceDoesNothing", "/DeviceRGB", {}, "/Nothing cs 1 0 0 sc", {}}),
    [](const testing::TestParamInfo<OperatorCase>& info) { return std::string(info.param.name); });

TEST(PdfColorSpace, CmykThroughTheProcessConversion) {
  LoadedPage page(SinglePagePdf(""));
  CallRecorder recorder;
  recorder.Bind(page.context);
  ASSERT_TRUE(page.Run("/DeviceCMYK CS 0 0 0 1 SC"));
  // The expected colour comes from TDW_ColorValue rather than fixed numbers, so the test holds the
  // operator to that class's conversion, whatever black it gives.
  TDW_ColorValue black;
  black.SetCmyk(0, 0, 0, 1);
  double r = 0, g = 0, b = 0;
  black.GetRgb(&r, &g, &b);
  // A second recorder formats the expected numbers, so both sides are rounded and spelled the same
  // way.
  CallRecorder expected;
  expected.Add("RG", {r, g, b});
  EXPECT_EQ(recorder.calls, expected.calls);
}

// Indexed tables: lookups as strings or streams (deflated too), by reference or direct, hival in
// 0..255, never read past the lookup's data.
struct IndexedCase {
  const char* name;
  std::string space;
  std::vector<std::string> extra;
  // When false, LoadByName must refuse the space, and the table below is not looked at.
  bool loads;
  std::vector<std::string> table;  // expected entries, hexadecimal 0xFFBBGGRR
};

void PrintTo(const IndexedCase& c, std::ostream* os) { *os << c.name; }

class PdfIndexedTables : public testing::TestWithParam<IndexedCase> {};

TEST_P(PdfIndexedTables, Load) {
  const IndexedCase& c = GetParam();
  LoadedPage page(SinglePagePdf("", "<< /ColorSpace << /CS0 " + c.space + " >> >>", c.extra));
  TDW_PdfColorSpace space(&page.context, TDW_PdfColorSpace::kModeFill);
  // The name is passed without its slash. The assertion stops the test on a mismatch, before a
  // table that should not exist is read.
  ASSERT_EQ(space.LoadByName("CS0", &page.document), c.loads);
  if (!c.loads) return;
  std::vector<std::string> table;
  for (std::uint32_t entry : space.GetTable()) table.push_back(Hex(entry));
  EXPECT_EQ(table, c.table);
  EXPECT_EQ(space.GetSpecial(), TDW_PdfColorSpace::kIndexed);
}

// The length is given because the first byte is zero: built from the literal alone, the string
// would end there and be empty. It holds two RGB triples, 00FF00 and FF0000.
const std::string kGreenRed("\x00\xFF\x00\xFF\x00\x00", 6);

// A table has hival + 1 entries whatever the lookup's length: hival 2 with the three bytes FF0000
// gives red and then two opaque blacks. Lookup bytes are in the order of the base space's
// components, so 0000FF reads back as FFFF0000. In the literal string, octal 200 is 128, hence
// FF808080. Hival 256 or -1, an array without a lookup and a Pattern base must all fail to load.
INSTANTIATE_TEST_SUITE_P(
    Table, PdfIndexedTables,
    testing::Values(
        IndexedCase{"StreamByReference",
                    "[/Indexed /DeviceRGB 1 5 0 R]",
                    {Stream("", kGreenRed)},
                    true,
                    {"FF00FF00", "FF0000FF"}},
        IndexedCase{"DeflatedLookup",
                    "[/Indexed /DeviceRGB 1 5 0 R]",
                    {FlateStream("", kGreenRed)},
                    true,
                    {"FF00FF00", "FF0000FF"}},
        IndexedCase{
            "HexStringLookup", "[/Indexed /DeviceRGB 1 <00FF00FF0000>]", {}, true, {"FF00FF00", "FF0000FF"}},
        IndexedCase{"LiteralStringGray",
                    "[/Indexed /DeviceGray 2 (\\000\\200\\377)]",
                    {},
                    true,
                    {"FF000000", "FF808080", "FFFFFFFF"}},
        IndexedCase{"ShortLookupLeavesBlack",
                    "[/Indexed /DeviceRGB 2 <FF0000>]",
                    {},
                    true,
                    {"FF0000FF", "FF000000", "FF000000"}},
        IndexedCase{"ArrayByReference", "5 0 R", {"[/Indexed /DeviceRGB 0 <0000FF>]"}, true, {"FFFF0000"}},
        IndexedCase{"IccBaseThroughItsProfile",
                    "[/Indexed [/ICCBased 5 0 R] 0 <FF0000>]",
                    {Stream("/N 3", IccProfileBytes(false))},
                    true,
                    {"FF0000FF"}},
        IndexedCase{"HivalAbove255", "[/Indexed /DeviceRGB 256 <FF0000>]", {}, false, {}},
        IndexedCase{"NegativeHival", "[/Indexed /DeviceRGB -1 <FF0000>]", {}, false, {}},
        IndexedCase{"WrongLength", "[/Indexed /DeviceRGB 0]", {}, false, {}},
        IndexedCase{"PatternBase", "[/Indexed /Pattern 0 <00>]", {}, false, {}}),
    [](const testing::TestParamInfo<IndexedCase>& info) { return std::string(info.param.name); });

TEST(PdfColorSpace, DeviceNMapsProcessColourants) {
  LoadedPage page(SinglePagePdf(""));
  TDW_PdfColorSpace space(&page.context, TDW_PdfColorSpace::kModeFill);
  PoDoFo::PdfArray names;
  for (const char* n : {"Cyan", "Spot", "Black"}) names.push_back(PoDoFo::PdfName(n));
  PoDoFo::PdfArray array;
  array.push_back(PoDoFo::PdfName("DeviceN"));
  array.push_back(names);
  array.push_back(PoDoFo::PdfName("DeviceCMYK"));
  // This is the place of the tint transform. An empty dictionary there must not keep the space
  // from loading.
  array.push_back(PoDoFo::PdfDictionary());
  PoDoFo::PdfObject object(array);
  ASSERT_TRUE(space.LoadFromObject(&object, &page.document));
  // Only the process colourants are listed, by their CMYK position: Cyan is 0 and Black is 3,
  // while Spot has none and is left out.
  EXPECT_EQ(space.GetComponentMap(), (std::vector<int>{0, 3}));
  space.ClearProcessColor();
  // The second argument is an index into the component map, not a CMYK position: index 1 leads to
  // entry 3, so 0.5 becomes the black component. Index 2 lies past the map's two entries and
  // changes nothing.
  space.SetProcessComponent(1.0, 0);
  space.SetProcessComponent(0.5, 1);
  space.SetProcessComponent(1.0, 2);  // dropped
  TDW_ColorValue expected;
  expected.SetCmyk(1.0, 0, 0, 0.5);
  EXPECT_EQ(Hex(space.ProcessToColor32()), Hex(expected.ToColor32()));
}

TEST(PdfColorSpace, SeparationThroughItsTintTransform) {
  LoadedPage page(
      SinglePagePdf("",
                    "<< /ColorSpace << /CS0 [/Separation /Spot /DeviceRGB << /FunctionType 2 /Domain [0 1] "
                    "/C0 [1 1 1] /C1 [0 0 1] /N 1 >>] >> >>"));
  TDW_PdfColorSpace space(&page.context, TDW_PdfColorSpace::kModeFill);
  ASSERT_TRUE(space.LoadByName("CS0", &page.document));
  EXPECT_EQ(space.GetColorantName(), "Spot");
  const double tint = 1.0;
  // With exponent 1 the function runs straight from C0 to C1, so tint 1 gives C1, 0 0 1, which is
  // blue.
  EXPECT_EQ(Hex(space.ComponentsToColor32(&tint, 1)), "FFFF0000");
}

TEST(PdfColorSpace, CopyKeepsTableProfileAndAlternate) {
  LoadedPage page(SinglePagePdf("", "<< /ColorSpace << /CS0 [/ICCBased 5 0 R] >> >>",
                                {Stream("/N 3 /Alternate /DeviceRGB", IccProfileBytes(false))}));
  // Stroke mode, unlike the other tests here, so that the check at the end can tell that the mode
  // was copied.
  TDW_PdfColorSpace space(&page.context, TDW_PdfColorSpace::kModeStroke);
  ASSERT_TRUE(space.LoadByName("CS0", &page.document));
  const TDW_PdfColorSpace copy(space);
  ASSERT_NE(copy.GetAlternate(), nullptr);
  const double red[3] = {1, 0, 0};
  EXPECT_EQ(Hex(copy.ComponentsToColor32(red, 3)), "FF0000FF");
  EXPECT_EQ(copy.GetMode(), TDW_PdfColorSpace::kModeStroke);
}

TEST(PdfColorSpace, SelfNamingResourceStops) {
  // CS0 is a name that leads back to itself, and object 5 is a reference to object 5. Both loads
  // must end in false instead of following the circle for ever.
  LoadedPage page(SinglePagePdf("", "<< /ColorSpace << /CS0 /CS0 /CS1 5 0 R >> >>", {"5 0 R"}));
  TDW_PdfColorSpace space(&page.context, TDW_PdfColorSpace::kModeFill);
  EXPECT_FALSE(space.LoadByName("CS0", &page.document));
  EXPECT_FALSE(space.LoadByName("CS1", &page.document));
}

}  // namespace pdf_color_space_test
