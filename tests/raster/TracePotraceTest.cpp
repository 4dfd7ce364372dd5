// The tracer against the potrace command line tool on generated bitmaps: the same contours in the
// same order, the same segment kinds and points within 0.001 px. potrace's y grows upwards, so it
// is fed the bitmap with its rows reversed, which makes its coordinates ours.
#include <gtest/gtest.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "base/CDW_FilePath.h"
#include "document/CDW_KoltObject.h"
#include "raster/trace/CDW_TraceBitmap4.h"
#include "raster/trace/TDW_TraceParams.h"
#include "tests/raster/TracePotraceOracle.h"
#include "tests/raster/TraceTestSupport.h"
#include "tests/support/TempDir.h"

namespace {

using tracetest::Contour;
using tracetest::Picture;
using tracetest::Segment;
using tracetest::NamedPicture;
using tracetest::OraclePictures;
using tracetest::OracleSettings;
using tracetest::PotraceAvailable;
using tracetest::RunPotrace;
using tracetest::kPolicyNames;

std::vector<Contour> RunTracer(const Picture& pic, const TDW_TraceParams& s) {
  CDW_TraceBitmap4 tracer;
  EXPECT_EQ(tracer.TracePixels(pic.pixels.data(), pic.width, pic.height, 8, pic.width, CDW_FilePath(), s),
            CDW_TraceBitmap4::kTraceOk);
  std::unique_ptr<CDW_KoltObject> shape(tracer.GetResult());
  return tracetest::ContoursOf(shape.get());
}

TEST(TracePotrace, GeneratedBitmapsTraceLikePotraceUnderEverySetting) {
  if (!PotraceAvailable()) GTEST_SKIP() << "potrace is not installed";
  kolt::test::TempDir dir;
  struct SettingCase {
    int speckle;
    double alphaMax;
    bool optimize;
    double tolerance;
  };
  const SettingCase settings[] = {
      {2, 1.0, true, 0.2},   {0, 1.0, true, 0.2},   {10, 1.0, true, 0.2}, {0, 0.0, true, 0.2},
      {0, 1.333, true, 0.2}, {0, 1.0, false, 0.2},  {0, 1.0, true, 0.0},  {2, 1.0, true, 1.0},
      {0, 0.0, false, 0.0},  {2, 1.333, false, 1.0},
  };
  for (const NamedPicture& pic : OraclePictures()) {
    for (const SettingCase& c : settings) {
      for (int policy = 0; policy < 7; ++policy) {
        // Every policy on the picture made to test them; the default policy elsewhere.
        if (pic.name != "diagonal pixels" && pic.name != "speckled noise" && policy != 4) continue;
        const TDW_TraceParams s = OracleSettings(c.speckle, c.alphaMax, c.optimize, c.tolerance, policy);
        const std::string diff = tracetest::CompareContours(RunTracer(pic.picture, s), RunPotrace(pic.picture, s, dir), 0.001 + 1e-9);
        EXPECT_EQ(diff, "") << pic.name << " speckle " << c.speckle << " alphamax " << c.alphaMax << " optimise "
                            << c.optimize << " tolerance " << c.tolerance << " policy " << kPolicyNames[policy];
      }
    }
  }
}

}  // namespace
