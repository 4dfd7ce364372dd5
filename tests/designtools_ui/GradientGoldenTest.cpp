// The gradient dialog's bar and stop strip as whole pictures against reference PNGs under data/:
// three- and four-stop gradients drawn linear and radial, and the strip's markers with one stop
// selected. The dialog runs offscreen and is cancelled once the pictures are taken.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "designtools/CDW_KoltGradientRecord.h"
#include "designtools/GradientFactory.h"
#include "designtools/ui/CDW_KoltControlFillGradientSlider.h"
#include "designtools/ui/CDW_KoltGradientDialog.h"
#include "tests/draw/GoldenImage.h"
#include "tests/support/InterfaceBundleFixture.h"
#include "windowing/QtTestHooks.h"

namespace {

using kolt::test::CompareWithGolden;
using kolt::test::GoldenTolerance;

struct Stop {
  float position;
  std::uint32_t colour;  // 0xAABBGGRR, red in the low byte
  float opacity;
};

class GradientGolden : public kolt::test::InterfaceBundleFixture {
 protected:
  void SetUp() override {
    InterfaceBundleFixture::SetUp();
    RegisterGradientFactory();
  }

  // The dialog opened on a gradient of the given kind and stops; body runs while it is shown.
  static void RunOn(int kind, const std::vector<Stop>& stops, const std::function<void(CDW_KoltGradientDialog&)>& body) {
    CDW_KoltGradientRecord given(0);
    given.SetKind(kind);
    given.ClearStops();
    for (const Stop& stop : stops) given.SetStop(stop.position, stop.colour, stop.opacity);
    CDW_KoltGradientDialog dialog(nullptr, &given, nullptr);
    TestQueueModalAnswer([&dialog, &body](WindowRef window) {
      body(dialog);
      if (dialog.IsInModalLoop()) TestHitControlByID(window, FourCC("not!"));
    });
    dialog.Run(nullptr);
  }

  // Gradient edges may round one step apart between cairo builds.
  static void Expect(const CDW_DrawContext& canvas, const std::string& name) {
    EXPECT_EQ(CompareWithGolden(canvas.GetSurface(), name, GoldenTolerance{2, 0}), "");
  }
};

const std::vector<Stop> kThreeStops = {
    {0.0f, 0xFF0000FFu, 1.0f}, {0.4f, 0xFF00FF00u, 1.0f}, {1.0f, 0xFFFF0000u, 1.0f}};
const std::vector<Stop> kFourStops = {{0.0f, 0xFFFFFFFFu, 1.0f},
                                      {0.25f, 0xFF00C0FFu, 1.0f},
                                      {0.7f, 0xFF800080u, 0.5f},
                                      {1.0f, 0xFF000000u, 1.0f}};

TEST_F(GradientGolden, BarDrawsLinearAndRadialGradients) {
  struct Case {
    const char* name;
    int kind;
    const std::vector<Stop>* stops;
  };
  for (const Case& c : {Case{"gradient-bar-linear-3", CDW_KoltGradient::kLinear, &kThreeStops},
                        Case{"gradient-bar-linear-4", CDW_KoltGradient::kLinear, &kFourStops},
                        Case{"gradient-bar-radial-3", CDW_KoltGradient::kRadial, &kThreeStops},
                        Case{"gradient-bar-radial-4", CDW_KoltGradient::kRadial, &kFourStops}}) {
    SCOPED_TRACE(c.name);
    RunOn(c.kind, *c.stops, [&](CDW_KoltGradientDialog& dialog) {
      CDW_KoltControlFillGradient& bar = dialog.SettingsPane().Bar();
      ASSERT_EQ(dialog.GetGradient().GetKind(), c.kind);
      bar.RedrawChain();
      Expect(bar.GetCanvas(), c.name);
    });
  }
}

TEST_F(GradientGolden, StripMarksEveryStopAndTheSelectedOne) {
  struct Case {
    const char* name;
    const std::vector<Stop>* stops;
    int selected;
  };
  for (const Case& c : {Case{"gradient-strip-none", &kFourStops, -1}, Case{"gradient-strip-first", &kThreeStops, 0},
                        Case{"gradient-strip-inner", &kFourStops, 2}}) {
    SCOPED_TRACE(c.name);
    RunOn(CDW_KoltGradient::kLinear, *c.stops, [&](CDW_KoltGradientDialog& dialog) {
      CDW_KoltControlFillGradient& bar = dialog.SettingsPane().Bar();
      bar.SelectStop(c.selected);
      bar.RedrawChain();
      Expect(dialog.SettingsPane().Strip().GetCanvas(), c.name);
    });
  }
}

}  // namespace
