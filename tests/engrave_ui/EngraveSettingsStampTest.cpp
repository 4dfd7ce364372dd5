// The Stamp pane: the shoulder heights it draws, the cross-section's geometry and its picture
// against a stored reference, the typed pitch, width and curve held to their ranges, what the
// sliders store, report and redraw, and presets shown or left alone.
#include <cairo.h>

#include <cmath>
#include <cstdlib>
#include <cstring>

#include "engrave/ui/CDW_KoltEngraveSettingsPane_Stamp.h"
#include "tests/engrave_ui/EngraveModeTabSupport.h"

namespace {

using kolt::test::EngraveFolderSnapshot;

// The colour 0xRRGGBB of a pixel of an image surface (opaque pixels).
std::uint32_t StampPixel(cairo_surface_t* surface, int x, int y) {
  // Cairo may still hold pending drawing for the surface, so it has to be flushed before its
  // memory is read directly.
  cairo_surface_flush(surface);
  // Rows are found by the stride, which may be larger than 4 * width because cairo can pad a row.
  // The caller keeps x and y inside the surface, as nothing here checks them.
  const unsigned char* row = cairo_image_surface_get_data(surface) + y * cairo_image_surface_get_stride(surface);
  std::uint32_t word = 0;
  // The four bytes are copied into a word, which avoids reading the byte buffer through a pointer
  // of another type. It assumes a format of 32 bits a pixel.
  std::memcpy(&word, row + 4 * x, 4);
  // The mask drops the top byte, so opaque pixels compare equal to plain 0xRRGGBB constants.
  return word & 0xFFFFFF;
}

// How many pixels of two surfaces of one size differ by more than fuzz in a channel; -1 for
// surfaces of different sizes.
int StampDifferentPixels(cairo_surface_t* a, cairo_surface_t* b, int fuzz) {
  const int w = cairo_image_surface_get_width(a), h = cairo_image_surface_get_height(a);
  // Equal sizes are required before the loop, because the same x and y are then read from both
  // surfaces.
  if (w != cairo_image_surface_get_width(b) || h != cairo_image_surface_get_height(b)) return -1;
  int different = 0;
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      const std::uint32_t p = StampPixel(a, x, y), q = StampPixel(b, x, y);
      for (int shift = 0; shift < 24; shift += 8) {
        // Both channels become int before the subtraction; as unsigned values, 3 - 5 would wrap to
        // a huge number. The break below counts a pixel once even when several channels differ.
        if (std::abs(int((p >> shift) & 0xFF) - int((q >> shift) & 0xFF)) > fuzz) {
          ++different;
          break;
        }
      }
    }
  }
  return different;
}

// Tests set the preset's fields first, then work the pane inside Run and mostly check afterwards.
// Stamp() dereferences the dialog, which Run creates, so it must not be called before Run.
class EngraveSettingsStamp : public kolt::test::EngraveModeTabBench {
 protected:
  CDW_KoltEngraveSettingsPane_Stamp& Stamp() { return *dialog->StampPane(); }
  void MoveSlider(CDW_ControlSlider& slider, int value, const char* command) {
    // The value is set first and the command is then delivered by hand, because the pane takes the
    // new value from the slider while it handles the command.
    slider.SetValue(value, false);
    EXPECT_TRUE(Stamp().OnCommand(kolt::test::EngraveCode(command), nullptr));
  }
};

// ProfileHeight gives a fraction of the full height; multiplying by 123 and rounding gives back
// the whole number k, so rows can be compared exactly.
TEST(EngraveStampProfile, ShoulderHeightsFollowTheTable) {
  struct RowCase {
    int width, curve;
    std::vector<int> heights;  // k of k / 123, step 0 first
  };
  // Parentheses matter here: they make fifteen entries of 20, where braces would make the two
  // entries 15 and 20.
  const std::vector<int> floor(15, 20);
  // At curve 0 the listed rows fall evenly from 120 to 20 over width + 1 steps, rounded up. Width
  // 2 gives 86.7, 53.3 and 20, hence 87, 54, 20, and stays at 20 from there. Positive curves keep
  // the shoulder high for longer, while -10 at width 14 drops it to 20 by step 3.
  const RowCase cases[] = {
      {0, 0, floor},
      {0, 4, floor},
      {0, 10, floor},
      {0, -10, {123, 123, 123, 123, 123, 123, 123, 123, 123, 123, 123, 123, 123, 123, 100}},
      {2, 0, {87, 54, 20, 20, 20, 20, 20, 20, 20, 20, 20, 20, 20, 20, 20}},
      {9, 0, {110, 100, 90, 80, 70, 60, 50, 40, 30, 20, 20, 20, 20, 20, 20}},
      {9, 10, {118, 118, 118, 117, 116, 114, 113, 104, 78, 20, 20, 20, 20, 20, 20}},
      {9, -10, {123, 123, 123, 123, 123, 100, 36, 20, 20, 20, 20, 20, 20, 20, 20}},
      {9, -1, {123, 123, 123, 123, 123, 118, 99, 82, 67, 54, 43, 34, 27, 22, 20}},
      {14, 0, {114, 107, 100, 94, 87, 80, 74, 67, 60, 54, 47, 40, 34, 27, 20}},
      {14, -10, {100, 47, 27, 20, 20, 20, 20, 20, 20, 20, 20, 20, 20, 20, 20}},
  };
  CDW_KoltEngraveSettingsPane_Stamp pane(nullptr);
  for (const RowCase& c : cases) {
    SCOPED_TRACE(testing::Message() << "width " << c.width << " curve " << c.curve);
    std::vector<int> heights;
    for (int step = 0; step < 15; ++step)
      heights.push_back(int(std::lround(pane.ProfileHeight(c.width, c.curve, step) * 123)));
    EXPECT_EQ(heights, c.heights);
  }
  // Entries where the picture departs from the level formula, and values out of range reading the
  // nearest row instead of memory beyond the table.
  struct EntryCase {
    int width, curve, step, height;
  };
  // The last three entries lie outside the table. Width 40 reads as 14 and gives that row's first
  // value, 114; width -3 reads as 0 and gives 20; curve 99 reads as 10, whose step 5 at width 9 is
  // 114.
  const EntryCase entries[] = {{3, -7, 12, 20}, {5, 1, 1, 108}, {8, -4, 10, 24}, {14, 2, 11, 68},
                               {14, 8, 12, 86}, {40, 0, 0, 114}, {-3, 0, 0, 20}, {9, 99, 5, 114}};
  for (const EntryCase& e : entries) {
    EXPECT_EQ(std::lround(pane.ProfileHeight(e.width, e.curve, e.step) * 123), e.height)
        << e.width << " " << e.curve << " " << e.step;
  }
}

TEST(EngraveStampProfile, TheCrossSectionStandsOnItsBaseLine) {
  ASSERT_TRUE(EnsureQtApplication());
  CDW_KoltEngraveSettingsPane_Stamp pane(nullptr);
  CDW_DrawContext drawing;
  // The image kind is needed because StampPixel reads the surface's memory through cairo's image
  // functions.
  ASSERT_TRUE(drawing.Create(200, 150, CDW_DrawContext::kKindImage));
  constexpr std::uint32_t kWhite = 0xFFFFFF, kBlack = 0x000000, kBlue = 0x0000FF;
  // The face: two lines 4 wide at x 98 and 102 from the base line y 126 up to y 24.
  pane.DrawShoulderProfileInto(drawing, 9, 0);
  cairo_surface_t* s = drawing.GetSurface();
  // The samples lie one pixel inside the face's ends, y 24 and 126, and the white ones a few
  // pixels beyond them, so blurred edges do not matter.
  EXPECT_EQ(StampPixel(s, 98, 25), kBlack);
  EXPECT_EQ(StampPixel(s, 102, 125), kBlack);
  EXPECT_EQ(StampPixel(s, 100, 20), kWhite);
  EXPECT_EQ(StampPixel(s, 100, 130), kWhite);
  struct BarCase {
    int width, curve, step, height;  // the bar of the step reaches 126 - height / 123 * 102
  };
  const BarCase bars[] = {
      {9, 0, 0, 110}, {9, 0, 4, 70}, {9, 0, 8, 30}, {9, 0, 9, 20}, {9, 0, 14, 20},
      {0, 0, 0, 20},  {0, 7, 14, 20}, {0, -10, 0, 123}, {0, -10, 13, 123}, {0, -10, 14, 100},
  };
  // All cases are drawn on the same surface, so the white checks also prove that each drawing
  // wipes the one before it. Width 0 must show white at x 93, y 107, where the bar of width 9
  // stood just before.
  for (const BarCase& b : bars) {
    SCOPED_TRACE(testing::Message() << b.width << " " << b.curve << " step " << b.step);
    pane.DrawShoulderProfileInto(drawing, b.width, b.curve);
    // Height 110 gives 126 - 91.2 = 34.8. The bar must then be blue at y 36 and white at y 32,
    // which leaves the partly covered edge pixels out of the test.
    const double top = 126 - b.height / 123.0 * 102;
    // The shoulder is drawn on both sides of the face, mirrored about x 100: step 0 stands at x 93
    // and 107, step 14 at x 23 and 177.
    for (int x : {93 - 5 * b.step, 107 + 5 * b.step}) {
      EXPECT_EQ(StampPixel(s, x, int(std::ceil(top)) + 1), kBlue) << "x " << x;
      EXPECT_EQ(StampPixel(s, x, 125), kBlue) << "x " << x;
      // This keeps the sampled row inside the surface. The tallest bar here, 123, tops out at y
      // 24.
      if (top >= 4) {
        EXPECT_EQ(StampPixel(s, x, int(std::floor(top)) - 2), kWhite) << "x " << x;
      }
      EXPECT_EQ(StampPixel(s, x, 128), kWhite) << "x " << x;
    }
  }
  // Steps are 5 pixels apart: nothing between two bars.
  pane.DrawShoulderProfileInto(drawing, 0, -10);
  // With width 0 and curve -10 every step has a tall bar, so white at x 90 shows the gap between
  // step 0 at 93 and step 1 at 88. White at x 20 shows that nothing follows step 14 at 23.
  EXPECT_EQ(StampPixel(s, 90, 100), kWhite);
  EXPECT_EQ(StampPixel(s, 20, 100), kWhite);
  EXPECT_EQ(StampPixel(s, 28, 24 + 1), kBlue);  // step 13 reaches the face height
}

TEST_F(EngraveSettingsStamp, TheProfileMatchesItsReferencePicture) {
  StartWithWorkingPreset(3);
  // The shoulder is set before Run, so the dialog opens with it and no edit is needed to draw the
  // picture.
  Working()->stampShoulderWidth = 9;
  Working()->stampShoulderCurve = -1;
  const std::string actualPath = std::string(KOLT_TEST_BINARY_DIR) + "/stamp-profile-actual.png";
  // Negative values tell failures apart: -2 means the comparison was not reached, -3 that the
  // reference could not be read, and -1 that the sizes differ. An ASSERT in the lambda leaves only
  // the lambda, so -2 then survives to the check below.
  int different = -2;
  int width = 0, height = 0;
  Run([&](WindowRef) {
    ASSERT_EQ(dialog->ModeTabPane(), dialog->StampPane());
    const CDW_DrawContext& shown = Stamp().ProfileView().GetBuffer();
    width = shown.GetWidth();
    height = shown.GetHeight();
    cairo_surface_t* reference =
        cairo_image_surface_create_from_png((std::string(KOLT_TEST_DATA_DIR) + "/stamp-profile.png").c_str());
    // Cairo reports a missing or broken file through the surface's status and not by a null
    // pointer. The returned surface is destroyed either way.
    different = cairo_surface_status(reference) == CAIRO_STATUS_SUCCESS
                    ? StampDifferentPixels(shown.GetSurface(), reference, 8)
                    : -3;
    cairo_surface_destroy(reference);
    // The picture is written for any difference, even one small enough to pass, and also when
    // there is no reference.
    if (different != 0) shown.WritePng(CDW_FilePath(actualPath.c_str()));
  });
  EXPECT_EQ(width, 200);
  EXPECT_EQ(height, 150);
  EXPECT_GE(different, 0) << "no reference picture; the picture drawn is " << actualPath;
  // Up to 20 of the 30000 pixels may differ by more than 8 in a channel, which leaves room for
  // small differences in edge smoothing.
  EXPECT_LE(different, 20) << "the picture drawn is " << actualPath;
}

TEST_F(EngraveSettingsStamp, TypedValuesAreHeldToTheirRanges) {
  struct TypedCase {
    const char* box;  // "ePit", "eSh1" or "eSh2"
    std::u16string typed;
    double stored;
    std::string shown;  // what the box reads afterwards
    int slider;         // the slider of the box; unused for the pitch
  };
  // The cases run in this order in one open dialog, and the empty ones depend on it: an empty
  // pitch keeps the 1.5 typed before it, and an empty width keeps the 3. A pitch above the range
  // is rewritten in its box, while width and curve are held only in the preset and on the slider.
  const TypedCase cases[] = {
      {"ePit", u"75", 60.0, "60.00 mm", 0},
      {"ePit", u"0.01", 0.01, "0.01", 0},  // the arrows stop at 0.05, typing does not
      {"ePit", u"1.5", 1.5, "1.5", 0},
      {"ePit", u"", 1.5, "", 0},
      {"eSh2", u"25", 14, "25", 14},  // the box keeps what was typed
      {"eSh2", u"3", 3, "3", 3},
      {"eSh2", u"", 3, "", 3},
      {"eSh1", u"-15", -10, "-15", -10},
      {"eSh1", u"4", 4, "4", 4},
  };
  StartWithWorkingPreset(3);
  Working()->PITCH = 0.3;
  Working()->stampShoulderWidth = 14;
  Working()->stampShoulderCurve = 0;
  std::vector<double> stored;
  std::vector<std::string> shown;
  std::vector<int> sliders;
  Run([&](WindowRef w) {
    for (const TypedCase& c : cases) {
      const std::string box = c.box;
      CDW_ControlEditBox& edit = box == "ePit" ? Stamp().PitchBox() : box == "eSh1" ? Stamp().CurveBox() : Stamp().WidthBox();
      TypeAndTab(w, edit, c.typed);
      stored.push_back(box == "ePit"   ? Working()->PITCH
                       : box == "eSh1" ? Working()->stampShoulderCurve
                                       : Working()->stampShoulderWidth);
      shown.push_back(BoxText(edit));
      // For the pitch this reads the width slider merely to keep the three lists in step; the
      // check below skips that entry.
      sliders.push_back(box == "eSh1" ? Stamp().CurveSlider().GetValue() : Stamp().WidthSlider().GetValue());
    }
  });
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    SCOPED_TRACE(testing::Message() << cases[i].box << " case " << i);
    EXPECT_DOUBLE_EQ(stored[i], cases[i].stored);
    EXPECT_EQ(shown[i], cases[i].shown);
    if (std::string(cases[i].box) != "ePit") {
      EXPECT_EQ(sliders[i], cases[i].slider);
    }
  }
}

TEST_F(EngraveSettingsStamp, ThePitchBoxShowsThePresetInMillimetresAndReadsOtherUnits) {
  StartWithWorkingPreset(3);
  Working()->PITCH = 0.3;
  std::string shown;
  double stored = 0;
  Run([&](WindowRef w) {
    // The text is read before anything is typed, so it shows how the stored 0.3 is written on
    // opening. Typing 0.1 cm must then store 1 mm.
    shown = BoxText(Stamp().PitchBox());
    TypeAndTab(w, Stamp().PitchBox(), u"0.1 cm");
    stored = Working()->PITCH;
  });
  EXPECT_EQ(shown, "0.30 mm");
  EXPECT_DOUBLE_EQ(stored, 1.0);
}

TEST_F(EngraveSettingsStamp, SlidersStoreReportAndRedrawOnlyWhatChanged) {
  CDW_KoltEngravePreset* wood = StartWithPreset(WoodIndex(), 3);
  wood->stampShoulderWidth = 9;
  wood->stampShoulderCurve = 2;
  std::string curveBox;
  // Each flag starts at the value that fails its check, so the test cannot pass without the driver
  // having run.
  bool redrawnForSame = true, redrawnForNew = false;
  CDW_KoltEngravePreset* afterSame = nullptr;
  Run([&](WindowRef) {
    // The view is cleared white: a redraw shows the profile again.
    Stamp().ProfileView().Clear();
    // The box is emptied so that the 2 read later can only have come from the slider's command.
    Stamp().CurveBox().SetText("", false);
    // Curve 2 is already stored. The command must refresh the box but leave the cleared view alone
    // and keep wood as the current preset.
    MoveSlider(Stamp().CurveSlider(), 2, "slS1");
    curveBox = BoxText(Stamp().CurveBox());
    redrawnForSame = Stamp().ProfileView().GetShownRect().Width() > 0;
    afterSame = Current();
    // Width 4 differs from the stored 9, so the edit goes to the working preset, which becomes
    // current, and the profile is drawn again. The wood preset keeps its 9.
    MoveSlider(Stamp().WidthSlider(), 4, "slS2");
    redrawnForNew = Stamp().ProfileView().GetShownRect().Width() > 0;
  });
  EXPECT_EQ(curveBox, "2") << "the box shows the slider's value";
  EXPECT_FALSE(redrawnForSame);
  EXPECT_EQ(afterSame, wood) << "nothing stored, nothing reported";
  EXPECT_TRUE(redrawnForNew);
  EXPECT_EQ(Current(), Working());
  EXPECT_EQ(Working()->stampShoulderWidth, 4);
  EXPECT_EQ(wood->stampShoulderWidth, 9);
  // The pane outlives Run because the bench holds the dialog until TearDown. A command the pane
  // does not handle must return false.
  EXPECT_FALSE(Stamp().OnCommand(kolt::test::EngraveCode("mPat"), nullptr));
}

TEST_F(EngraveSettingsStamp, ThePictureShowsThePresetTheNumbersShow) {
  // Opened in raster mode with one shoulder, then a preset in stamp mode with another is chosen:
  // the picture follows the numbers.
  StartWithWorkingPreset(0);
  Working()->stampShoulderWidth = 0;
  Working()->stampShoulderCurve = -10;
  CDW_KoltEngravePreset* wood = Manager()->GetPresetByIndex(WoodIndex());
  wood->MARK_MODE = 3;
  // The field matches the document's mat, as the bench arranges for the working preset.
  wood->FIELD_X = 24.0;
  wood->FIELD_Y = 12.0;
  wood->stampShoulderWidth = 14;
  wood->stampShoulderCurve = 0;
  std::uint32_t step0Top = 0, step14Top = 0;
  Run([&](WindowRef) {
    // Choosing the preset must also switch the mode tab to the Stamp pane, which the assertion
    // after it confirms.
    Choose(General().PresetList(), WoodIndex(), "mPrs");
    ASSERT_EQ(dialog->ModeTabPane(), dialog->StampPane());
    EXPECT_EQ(Stamp().WidthSlider().GetValue(), 14);
    cairo_surface_t* s = Stamp().ProfileView().GetBuffer().GetSurface();
    // Width 14, curve 0: the first bar reaches 114 / 123, not the full height of width 0.
    step0Top = StampPixel(s, 93, 30);
    // Step 14 now has height 20 and starts near y 109. In the earlier shoulder it had height 100,
    // starting near y 43, so y 60 would be blue.
    step14Top = StampPixel(s, 23, 60);
  });
  EXPECT_EQ(step0Top, 0xFFFFFFu);
  EXPECT_EQ(step14Top, 0xFFFFFFu);
}

TEST_F(EngraveSettingsStamp, EditsLeaveFactoryAndUserPresetsAsTheyAre) {
  const auto filesBefore = EngraveFolderSnapshot(presetsRoot);
  CDW_KoltEngravePreset* factory = StartWithPreset(0, 3);
  factory->PITCH = 0.5;
  factory->stampShoulderWidth = 10;
  factory->stampShoulderCurve = 1;
  // The first edit moves the dialog from the factory preset to the working one, and the later
  // edits must land there too. Run ends by cancelling, yet the working preset is expected to keep
  // the values.
  Run([&](WindowRef w) {
    TypeAndTab(w, Stamp().PitchBox(), u"2.25");
    MoveSlider(Stamp().CurveSlider(), -6, "slS1");
    TypeAndTab(w, Stamp().WidthBox(), u"5");
  });
  EXPECT_DOUBLE_EQ(factory->PITCH, 0.5);
  EXPECT_EQ(factory->stampShoulderWidth, 10);
  EXPECT_EQ(factory->stampShoulderCurve, 1);
  EXPECT_DOUBLE_EQ(Working()->PITCH, 2.25);
  EXPECT_EQ(Working()->stampShoulderCurve, -6);
  EXPECT_EQ(Working()->stampShoulderWidth, 5);
  EXPECT_EQ(Current(), Working());
  // Comparing paths and contents shows that neither the edits nor closing the dialog wrote,
  // changed or removed a preset file.
  EXPECT_EQ(EngraveFolderSnapshot(presetsRoot), filesBefore);
}

}  // namespace
