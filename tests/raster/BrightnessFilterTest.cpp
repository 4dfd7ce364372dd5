/*
 * Checks the brightness and contrast filter on tiny images whose results can be worked out by
 * hand. One helper sets the three parameters, runs a single 24-bit pixel through the filter in
 * place and returns its channels. The other cases cover filtering into a second image, refusals
 * that must leave pixels alone, change notifications, cloning, and a round trip of the settings
 * through XML attributes.
 */
#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "base/image/CDW_Image.h"
#include "base/xml/CDW_XmlAttributes.h"
#include "base/xml/CDW_XmlNode.h"
#include "base/xml/CDW_XmlReader.h"
#include "base/xml/CDW_XmlWriterMemory.h"
#include "raster/filters/CDW_ImageFilterBrightness.h"

namespace {

// Red, green and blue of one 24-bit pixel after the filter.
std::vector<int> BrightnessAdjusted(int brightness, int contrast, int pivot,
                                    std::vector<int> rgb) {
  // EXPECT is used in this helper because the ASSERT macros need a function that returns void.
  CDW_ImageFilterBrightness filter;
  filter.SetBrightness(brightness);
  filter.SetContrast(contrast);
  filter.SetPivot(pivot);
  CDW_Image image;
  EXPECT_TRUE(image.Create(1, 1, 24, nullptr, false));
  for (int i = 0; i < 3; ++i) image.GetPixels()[i] = std::uint8_t(rgb[i]);
  EXPECT_TRUE(filter.Apply(image));
  return {image.GetPixels()[0], image.GetPixels()[1], image.GetPixels()[2]};
}

// A plain function handler has no object to count in, so the count lives here and must be set to 0
// before each use.
int brightnessEventCount = 0;
void CountBrightnessEvent(CDW_ImageFilter*) { ++brightnessEventCount; }

}  // namespace

TEST(BrightnessFilter, Adjustments) {
  struct Case {
    const char* what;
    int brightness, contrast, pivot;
    std::vector<int> in, out;
  };
  // The results fit this order: add pivot * brightness / 100, rounded down, then scale the
  // distance to the pivot by (100 + contrast) / 100, and clamp only at the end. For the thumbnail
  // case 255 * -90 / 100 is -229.5, so -230; 255 becomes 25, and 255 + (25 - 255) * 0.8 is 71. Its
  // 0 shows the late clamp: -230 leads to -133 and so 0, while clamping in between would give 51.
  // Two huge negative settings multiply to a positive value, hence 255.
  const Case cases[] = {
      {"neutral", 0, 0, 127, {0, 127, 255}, {0, 127, 255}},
      {"flat contrast", 0, -100, 127, {0, 90, 255}, {127, 127, 127}},
      {"full brightness", 100, 0, 127, {0, 100, 200}, {127, 227, 255}},
      {"half darker rounds down", -50, 0, 127, {0, 64, 200}, {0, 0, 136}},
      {"thumbnail darkening", -90, -20, 255, {255, 0, 128}, {71, 0, 0}},
      {"more contrast", 0, 100, 127, {100, 127, 150}, {73, 127, 173}},
      {"less contrast floors", 0, -50, 127, {0, 128, 255}, {63, 127, 191}},
      {"huge values saturate", INT_MAX, INT_MAX, 127, {0, 127, 255}, {255, 255, 255}},
      {"huge negative values", INT_MIN, INT_MIN, INT_MAX, {0, 127, 255}, {255, 255, 255}},
      {"negative pivot", 50, 0, -100, {0, 100, 255}, {0, 50, 205}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(BrightnessAdjusted(c.brightness, c.contrast, c.pivot, c.in), c.out);
  }
}

TEST(BrightnessFilter, ThirtyTwoBitsKeepTheDestinationAlpha) {
  CDW_Image source, destination;
  ASSERT_TRUE(source.Create(2, 1, 32, nullptr, false));
  ASSERT_TRUE(destination.Create(2, 1, 32, nullptr, false));
  const std::uint8_t pixels[] = {10, 20, 30, 40, 50, 60, 70, 80};
  std::copy(std::begin(pixels), std::end(pixels), source.GetPixels());
  // The destination's alpha of 3 differs from the source's 40 and 80, so the result shows which of
  // the two survives.
  std::fill_n(destination.GetPixels(), 8, 3);
  CDW_ImageFilterBrightness filter;
  filter.SetBrightness(10);  // +12
  ASSERT_TRUE(filter.ApplyTo(source, destination));
  EXPECT_EQ(std::vector<int>(destination.GetPixels(), destination.GetPixels() + 8),
            (std::vector<int>{22, 32, 42, 3, 62, 72, 82, 3}));
}

TEST(BrightnessFilter, MismatchedImagesAreRefused) {
  CDW_ImageFilterBrightness filter;
  filter.SetBrightness(40);
  struct Case {
    int sourceBits, width, destinationBits, destinationWidth;
  };
  // The first pair matches in size and depth and is refused for its 8 bits; the other two differ
  // in depth or in width.
  for (Case c : {Case{8, 2, 8, 2}, Case{24, 2, 32, 2}, Case{24, 2, 24, 3}}) {
    CDW_Image source, destination;
    ASSERT_TRUE(source.Create(c.width, 1, c.sourceBits, nullptr, false));
    ASSERT_TRUE(destination.Create(c.destinationWidth, 1, c.destinationBits, nullptr, false));
    std::fill_n(source.GetPixels(), source.GetByteLength(), 5);
    std::fill_n(destination.GetPixels(), destination.GetByteLength(), 9);
    EXPECT_FALSE(filter.ApplyTo(source, destination));
    EXPECT_EQ(destination.GetPixels()[0], 9);
  }
  CDW_Image grey;
  ASSERT_TRUE(grey.Create(1, 1, 8, nullptr, false));
  grey.GetPixels()[0] = 5;
  EXPECT_FALSE(filter.Apply(grey));
  EXPECT_EQ(grey.GetPixels()[0], 5);
}

TEST(BrightnessFilter, ChangeEventsOnlyForRealChanges) {
  CDW_ImageFilterBrightness filter;
  brightnessEventCount = 0;
  filter.GetChangeEvent().Add(&CountBrightnessEvent);
  filter.SetBrightness(0);
  filter.SetContrast(0);
  // Moving the pivot raises no event, although 30 differs from the initial 127.
  filter.SetPivot(30);
  EXPECT_EQ(brightnessEventCount, 0);
  filter.SetBrightness(150);
  filter.SetBrightness(150);
  filter.SetContrast(-5);
  EXPECT_EQ(brightnessEventCount, 2);
  EXPECT_EQ(filter.GetBrightness(), 150);  // the setter does not clamp
}

TEST(BrightnessFilter, AHandlerChangingTheFilterIsNotNotifiedAgain) {
  struct Owner {
    CDW_ImageFilterBrightness* filter = nullptr;
    int calls = 0;
    // Changes the filter from inside its own notification. If that raised another event, each call
    // would cause the next without end; the contrast of 1 shows that the inner change is still
    // kept.
    void OnChange(CDW_ImageFilter*) {
      ++calls;
      filter->SetContrast(filter->GetContrast() + 1);
    }
  };
  CDW_ImageFilterBrightness filter;
  Owner owner{&filter};
  filter.GetChangeEvent().Add(&owner, &Owner::OnChange);
  filter.SetBrightness(5);
  EXPECT_EQ(owner.calls, 1);
  EXPECT_EQ(filter.GetContrast(), 1);
}

TEST(BrightnessFilter, CloneKeepsValuesButNotThePivot) {
  CDW_ImageFilterBrightness filter;
  filter.SetBrightness(-12);
  filter.SetContrast(33);
  filter.SetPivot(255);
  // The caller owns what Clone returns, so it goes straight into a unique_ptr.
  std::unique_ptr<CDW_ImageFilter> copy(filter.Clone());
  auto* brightness = dynamic_cast<CDW_ImageFilterBrightness*>(copy.get());
  ASSERT_NE(brightness, nullptr);
  EXPECT_EQ(brightness->GetName(), "Brightness/Contrast");
  EXPECT_EQ(brightness->GetBrightness(), -12);
  EXPECT_EQ(brightness->GetContrast(), 33);
  EXPECT_EQ(brightness->GetPivot(), 127);
}

TEST(BrightnessFilter, SettingsAsAttributes) {
  CDW_ImageFilterBrightness filter;
  filter.SetBrightness(-40);
  filter.SetContrast(25);
  CDW_XmlWriterMemory writer;
  TDW_XmlFileOptions options;
  InitXmlFileOptions(options);
  options.header = false;
  ASSERT_TRUE(writer.OpenMemory(options));
  // The quote after the name is left open on purpose. WriteSettings closes it first and leaves the
  // quote of its own last value open, which the raw text after it then closes.
  writer.WriteRaw("<filter name=\"Brightness/Contrast");
  ASSERT_TRUE(filter.WriteSettings(writer));
  writer.WriteRaw("\"/>");
  ASSERT_TRUE(writer.Close());
  const std::string text(writer.GetBuffer(), writer.GetLength());
  EXPECT_NE(text.find("<filter name=\"Brightness/Contrast\" brightness=\"-40\" contrast=\"25\"/>"),
            std::string::npos)
      << text;

  CDW_XmlReader reader;
  ASSERT_TRUE(reader.LoadMemory(text.data(), int(text.size())));
  CDW_XmlNode root;
  ASSERT_TRUE(reader.GetRoot(root));
  CDW_XmlAttributes attributes;
  ASSERT_TRUE(root.GetAttributes(attributes));
  CDW_ImageFilterBrightness read;
  ASSERT_TRUE(read.ReadSettings(attributes));
  EXPECT_EQ(read.GetBrightness(), -40);
  EXPECT_EQ(read.GetContrast(), 25);

  // Missing attributes leave the settings as they were.
  const std::string bare = "<filter brightness=\"7\"/>";
  CDW_XmlReader bareReader;
  ASSERT_TRUE(bareReader.LoadMemory(bare.data(), int(bare.size())));
  ASSERT_TRUE(bareReader.GetRoot(root));
  ASSERT_TRUE(root.GetAttributes(attributes));
  // Reads into the filter that already holds -40 and 25. Brightness becomes 7, contrast stays, and
  // the call still returns true.
  ASSERT_TRUE(read.ReadSettings(attributes));
  EXPECT_EQ(read.GetBrightness(), 7);
  EXPECT_EQ(read.GetContrast(), 25);
}
