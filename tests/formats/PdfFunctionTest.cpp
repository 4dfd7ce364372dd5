// PDF functions and the colour stops that axial and radial shadings take from them.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "base/TDW_ColorValue.h"
#include "formats/pdf/CDW_PDFParser_Function.h"
#include "formats/pdf/CDW_PDFParser_Gradient.h"
#include "tests/formats/PdfTestSupport.h"

namespace pdf_function_test {

using kolt::test::pdf::LoadedPage;
using kolt::test::pdf::SinglePagePdf;

// A function written in the page's resources as /F (objects 5.. may hold parts).
std::unique_ptr<CDW_PDFParser_Function> MakeFunction(LoadedPage& page) {
  PoDoFo::PdfObject* f = page.context.resources.Find("Functions", "F");
  // The returned pointer passes into the unique_ptr, so the caller owns the function and a refused
  // definition arrives as a null unique_ptr. Callers test it against nullptr before calling
  // Evaluate.
  return std::unique_ptr<CDW_PDFParser_Function>(CreatePdfFunction(f, &page.document, &page.context));
}

// One row of the evaluation table. The text in function becomes the resource /F, and extra
// supplies the indirect objects it may refer to. When computed is false, Evaluate has to return
// false and expected is not looked at.
struct FunctionCase {
  // Doubles as the suffix of the generated test's name, so it must be unique within the table and
  // made of letters, digits or underscores.
  const char* name;
  std::string function;
  // The first entry becomes object 5, the second object 6, and so on. A reference such as 6 0 R in
  // the function text therefore depends on the order of this list.
  std::vector<std::string> extra;
  double input;
  bool computed;
  std::vector<double> expected;
};

// GoogleTest finds this overload by argument-dependent lookup, so it must stay in the namespace of
// FunctionCase. Without it a failing row would be reported as a dump of the struct's bytes.
void PrintTo(const FunctionCase& c, std::ostream* os) { *os << c.name; }

class PdfFunctions : public testing::TestWithParam<FunctionCase> {};

TEST_P(PdfFunctions, Evaluate) {
  const FunctionCase& c = GetParam();
  // The page content is empty because nothing is drawn. The page exists so that the function is
  // looked up and its references are resolved as in a real file.
  LoadedPage page(SinglePagePdf("", "<< /Functions << /F " + c.function + " >> >>", c.extra));
  auto f = MakeFunction(page);
  ASSERT_NE(f, nullptr) << c.function;
  std::vector<double> out;
  EXPECT_EQ(f->Evaluate(&c.input, 1, out), c.computed);
  // For a row that is not computed, the contents of out are left open.
  if (!c.computed) return;
  // Has to stop the test on a mismatch, because the loop below runs to the size of out and uses
  // the same index in expected.
  ASSERT_EQ(out.size(), c.expected.size());
  for (std::size_t i = 0; i < out.size(); ++i) EXPECT_NEAR(out[i], c.expected[i], 1e-9) << i;
}

// Both outputs are the square of the input, but /Range holds the second one to at most 0.5. An
// input of 0.8 gives 0.64 twice before the range is applied and 0.64, 0.5 after it.
const std::string kSquareWithRange =
    "<< /FunctionType 2 /Domain [0 1] /C0 [0 0] /C1 [1 1] /N 2 /Range [0 1 0 0.5] >>";
// Inputs below the bound 0.5 go to object 5 and the rest to object 6, each half being stretched
// onto 0 to 1 by /Encode. So 0.25 reaches the first part as 0.5, and 0.75 reaches the second part
// as 0.5.
const std::string kTwoParts =
    "<< /FunctionType 3 /Domain [0 1] /Functions [5 0 R 6 0 R] /Bounds [0.5] /Encode [0 1 0 1] >>";
// The parts use different outputs, which shows which of them answered. At the bound 0.5 the first
// part would end on 1, 0 while the second starts on 0, 1, and the table expects the latter.
const std::vector<std::string> kParts = {"<< /FunctionType 2 /Domain [0 1] /C0 [0 0] /C1 [1 0] /N 1 >>",
                                         "<< /FunctionType 2 /Domain [0 1] /C0 [0 1] /C1 [0 0] /N 1 >>"};

std::string ManyValues(int n) {
  std::string text = "[";
  for (int i = 0; i < n; ++i) text += " 0.5";
  return text + "]";
}

// Values worth tracing: 1.7 is clamped to 1 by /Domain before squaring. With /C0 alone, the absent
// /C1 counts as 1 for both outputs. The square root of -1 is not a number, so the power term is
// taken as 0 and the result stays at /C0. Forty values in /C0 and /C1 yield 32 outputs. The
// missing part is 9 0 R, an object that kParts does not supply, and the input 0.75 falls in its
// half.
INSTANTIATE_TEST_SUITE_P(
    Table, PdfFunctions,
    testing::Values(
        FunctionCase{"ExponentialWithRange", kSquareWithRange, {}, 0.8, true, {0.64, 0.5}},
        FunctionCase{"ExponentialClampsInput", kSquareWithRange, {}, 1.7, true, {1, 0.5}},
        FunctionCase{
            "ExponentialDefaultsC0C1", "<< /FunctionType 2 /Domain [0 1] /N 1 >>", {}, 0.25, true, {0.25}},
        FunctionCase{"ExponentialOnlyC0",
                     "<< /FunctionType 2 /Domain [0 1] /C0 [0.5 0.5] /N 1 >>",
                     {},
                     1,
                     true,
                     {1, 1}},
        FunctionCase{"ExponentialNegativeBaseStaysFinite",
                     "<< /FunctionType 2 /Domain [-1 1] /C0 [0] /C1 [1] /N 0.5 >>",
                     {},
                     -1,
                     true,
                     {0}},
        FunctionCase{
            "ExponentialCutAt32Outputs",
            "<< /FunctionType 2 /Domain [0 1] /C0 " + ManyValues(40) + " /C1 " + ManyValues(40) + " /N 1 >>",
            {},
            0,
            true,
            std::vector<double>(32, 0.5)},
        FunctionCase{"StitchingFirstPart", kTwoParts, kParts, 0.25, true, {0.5, 0}},
        FunctionCase{"StitchingBoundTakesSecondPart", kTwoParts, kParts, 0.5, true, {0, 1}},
        FunctionCase{"StitchingEnd", kTwoParts, kParts, 1, true, {0, 0}},
        FunctionCase{"StitchingDirectParts",
                     "<< /FunctionType 3 /Domain [0 1] /Functions [" + kParts[0] + " " + kParts[1] +
                         "] /Bounds [0.5] /Encode [0 1 0 1] >>",
                     {},
                     0.75,
                     true,
                     {0, 0.5}},
        FunctionCase{
            "StitchingMissingPartGivesNothing",
            "<< /FunctionType 3 /Domain [0 1] /Functions [5 0 R 9 0 R] /Bounds [0.5] /Encode [0 1 0 1] >>",
            kParts,
            0.75,
            false,
            {}},
        FunctionCase{"SampledIsNotComputed",
                     "<< /FunctionType 0 /Domain [0 1] /Range [0 1] /Size [2] /BitsPerSample 8 >>",
                     {},
                     0.3,
                     false,
                     {}}),
    [](const testing::TestParamInfo<FunctionCase>& info) { return std::string(info.param.name); });

// What is wrong in turn: two bounds where two parts need one, two /Encode numbers where two parts
// need four, an exponential without /N, an unknown type, and no type at all. The last row is the
// exception: it is created, but cannot be evaluated.
TEST(PdfFunction, RefusedDefinitions) {
  for (const std::string& f : {
           std::string("<< /FunctionType 3 /Domain [0 1] /Functions [5 0 R 6 0 R] /Bounds [0.2 0.5] >>"),
           std::string(
               "<< /FunctionType 3 /Domain [0 1] /Functions [5 0 R 6 0 R] /Bounds [0.5] /Encode [0 1] >>"),
           std::string("<< /FunctionType 2 /Domain [0 1] >>"),
           std::string("<< /FunctionType 7 >>"),
           std::string("<< /Domain [0 1] >>"),
           std::string("<< /FunctionType 3 /Domain [0 1] /Functions [7 0 R] /Encode [0 1] >>"),
       }) {
    // Objects 5, 6 and 7 are present for each row, so a refusal comes from the definition itself
    // and not from a part that cannot be found.
    LoadedPage page(SinglePagePdf("", "<< /Functions << /F " + f + " >> >>",
                                  {kParts[0], kParts[1],
                                   // 7 refers to itself through its only part
                                   "<< /FunctionType 3 /Domain [0 1] /Functions [7 0 R] /Encode [0 1] >>"}));
    auto made = MakeFunction(page);
    // The text 7 0 R occurs in the last row alone, so this picks out the self-referencing
    // function.
    if (f.find("7 0 R") != std::string::npos) {
      // The self-referencing stitching is cut at the depth bound; evaluating it gives nothing.
      ASSERT_NE(made, nullptr);
      std::vector<double> out;
      const double x = 0.5;
      EXPECT_FALSE(made->Evaluate(&x, 1, out));
      continue;
    }
    EXPECT_EQ(made, nullptr) << f;
  }
}

// Shadings: stops by function kind, coloured through the shading's colour space.
struct ShadingCase {
  const char* name;
  std::string shading;
  std::vector<std::string> extra;
  // False means that Load must fail, and stops is then ignored. True with empty stops is a
  // different outcome: the shading is accepted but yields no colours.
  bool loads;
  // Positions run from 0 to 1 whatever the shading's /Domain. Colours carry red in the lowest byte
  // and 0xFF on top, so pure red is 0xFF0000FF and pure blue 0xFFFF0000.
  std::vector<std::pair<double, std::uint32_t>> stops;
};

void PrintTo(const ShadingCase& c, std::ostream* os) { *os << c.name; }

class PdfShadings : public testing::TestWithParam<ShadingCase> {};

TEST_P(PdfShadings, Load) {
  const ShadingCase& c = GetParam();
  LoadedPage page(SinglePagePdf("", "<< /Shading << /Sh " + c.shading + " >> >>", c.extra));
  // The gradient is given a pointer to the page's context. Declaring it after page means it is
  // destroyed first.
  CDW_PDFParser_Gradient gradient(&page.context);
  ASSERT_EQ(gradient.Load(page.context.resources.FindShading("Sh"), &page.document), c.loads);
  if (!c.loads) return;
  // Ends the test on a different count, since the loop indexes both lists together.
  ASSERT_EQ(gradient.GetStops().size(), c.stops.size());
  for (std::size_t i = 0; i < c.stops.size(); ++i) {
    EXPECT_NEAR(gradient.GetStops()[i].position, c.stops[i].first, 1e-9) << i;
    EXPECT_EQ(gradient.GetStops()[i].color, c.stops[i].second) << i;
  }
}

// Expected colours for the DeviceN row come from the same TDW_ColorValue conversion, so that row
// checks which inks the tints turn into and does not depend on particular RGB values for CMYK.
std::uint32_t Cmyk(double c, double m, double y, double k) {
  TDW_ColorValue colour;
  colour.SetCmyk(c, m, y, k);
  return colour.ToColor32();
}

const std::string kRedToBlue = "<< /FunctionType 2 /Domain [0 1] /C0 [1 0 0] /C1 [0 0 1] /N 1 >>";
// Must be object 7 of its page, with the two kRgbParts as objects 5 and 6. The bound at 0.25 is
// off centre, so a stop placed at an even spacing would show up as 0.5.
const std::string kThreeColours =
    "<< /FunctionType 3 /Domain [0 1] /Functions [5 0 R 6 0 R] /Bounds [0.25] /Encode [0 1 0 1] >>";
// The first part ends on green and the second begins on it, so the stop at the bound has one
// colour whichever side it is taken from.
const std::vector<std::string> kRgbParts = {
    "<< /FunctionType 2 /Domain [0 1] /C0 [1 0 0] /C1 [0 1 0] /N 1 >>",
    "<< /FunctionType 2 /Domain [0 1] /C0 [0 1 0] /C1 [0 0 1] /N 1 >>"};

// In DomainMapsToZeroOne the function is evaluated at 2 and 4, giving 0.25 * 2 = 0.5 (0x80) and
// 0.25 * 4 = 1 (0xFF), while the stops are placed at 0 and 1. In DeviceNCyanStitching the bound
// belongs to the second part, which starts without ink; the first part would have ended on full
// cyan there. FunctionPerComponent takes red from object 5 and both green and blue from object 6.
// A sampled function loads without stops, but an axial or radial shading without a function, or
// with three coordinates instead of four, is refused.
INSTANTIATE_TEST_SUITE_P(
    Table, PdfShadings,
    testing::Values(
        ShadingCase{
            "AxialExponentialDirect",
            "<< /ShadingType 2 /ColorSpace /DeviceRGB /Coords [0 0 100 0] /Function " + kRedToBlue + " >>",
            {},
            true,
            {{0, 0xFF0000FFu}, {1, 0xFFFF0000u}}},
        ShadingCase{"AxialExponentialByReference",
                    "<< /ShadingType 2 /ColorSpace /DeviceRGB /Coords [0 0 100 0] /Function 5 0 R >>",
                    {kRedToBlue},
                    true,
                    {{0, 0xFF0000FFu}, {1, 0xFFFF0000u}}},
        ShadingCase{"RadialStitchingEveryBound",
                    "<< /ShadingType 3 /ColorSpace /DeviceRGB /Coords [0 0 0 0 0 50] /Function 7 0 R >>",
                    {kRgbParts[0], kRgbParts[1], kThreeColours},
                    true,
                    {{0, 0xFF0000FFu}, {0.25, 0xFF00FF00u}, {1, 0xFFFF0000u}}},
        ShadingCase{
            "GrayShadingIsNotWhite",
            "<< /ShadingType 2 /ColorSpace /DeviceGray /Coords [0 0 1 0] /Function << /FunctionType 2 "
            "/Domain [0 1] /N 1 >> >>",
            {},
            true,
            {{0, 0xFF000000u}, {1, 0xFFFFFFFFu}}},
        ShadingCase{"DomainMapsToZeroOne",
                    "<< /ShadingType 2 /ColorSpace /DeviceRGB /Coords [0 0 1 0] /Domain [2 4] /Function "
                    "<< /FunctionType 2 /Domain [0 4] /C0 [0 0 0] /C1 [0.25 0 0.25] /N 1 >> >>",
                    {},
                    true,
                    {{0, 0xFF800080u}, {1, 0xFFFF00FFu}}},
        ShadingCase{
            "DeviceNCyanStitching",
            "<< /ShadingType 2 /ColorSpace [/DeviceN [/Cyan /Magenta] /DeviceCMYK << >>] /Coords [0 0 1 0] "
            "/Function 7 0 R >>",
            {"<< /FunctionType 2 /Domain [0 1] /C0 [0 0] /C1 [1 0] /N 1 >>",
             "<< /FunctionType 2 /Domain [0 1] /C0 [0 0] /C1 [0 1] /N 1 >>",
             "<< /FunctionType 3 /Domain [0 1] /Functions [5 0 R 6 0 R] /Bounds [0.5] /Encode [0 1 0 1] >>"},
            true,
            {{0, Cmyk(0, 0, 0, 0)}, {0.5, Cmyk(0, 0, 0, 0)}, {1, Cmyk(0, 1, 0, 0)}}},
        ShadingCase{
            "FunctionPerComponent",
            "<< /ShadingType 2 /ColorSpace /DeviceRGB /Coords [0 0 1 0] /Function [5 0 R 6 0 R 6 0 R] >>",
            {"<< /FunctionType 2 /Domain [0 1] /N 1 >>",
             "<< /FunctionType 2 /Domain [0 1] /C0 [0] /C1 [0] /N 1 >>"},
            true,
            {{0, 0xFF000000u}, {1, 0xFF0000FFu}}},
        ShadingCase{"SampledFunctionGivesNoStops",
                    "<< /ShadingType 2 /ColorSpace /DeviceRGB /Coords [0 0 1 0] /Function << /FunctionType 0 "
                    "/Domain [0 1] /Range [0 1 0 1 0 1] >> >>",
                    {},
                    true,
                    {}},
        ShadingCase{"MeshTypesLoadWithoutStops", "<< /ShadingType 4 /ColorSpace /DeviceRGB >>", {}, true, {}},
        ShadingCase{
            "WrongCoordCount",
            "<< /ShadingType 2 /ColorSpace /DeviceRGB /Coords [0 0 1] /Function " + kRedToBlue + " >>",
            {},
            false,
            {}},
        ShadingCase{"MissingFunction",
                    "<< /ShadingType 3 /ColorSpace /DeviceRGB /Coords [0 0 0 0 0 1] >>",
                    {},
                    false,
                    {}},
        ShadingCase{
            "PatternSpaceRefused",
            "<< /ShadingType 2 /ColorSpace /Pattern /Coords [0 0 1 0] /Function " + kRedToBlue + " >>",
            {},
            false,
            {}}),
    [](const testing::TestParamInfo<ShadingCase>& info) { return std::string(info.param.name); });

}  // namespace pdf_function_test
