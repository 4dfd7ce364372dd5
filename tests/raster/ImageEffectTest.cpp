/*
 * Runs image effects over placed pictures, from collecting the sources to storing the result.
 * SetSources gathers the image objects, Update loads their pictures and fills a record with a
 * filtered picture and a preview object, Draw shows that preview, and Commit writes the filtered
 * picture back so that LoadImage returns it. Sources are held by pointer, so they have to outlive
 * their use by the effect. The fixture points the shared assets folder and image registry at a
 * temporary state, which must be set up before a picture is stored.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "base/CDW_FilePath.h"
#include "base/TDW_Matrix3x3.h"
#include "base/image/CDW_Image.h"
#include "document/CDW_KoltObjectGroup.h"
#include "document/CDW_KoltObjectImage.h"
#include "document/ObjectDrawing.h"
#include "document/ObjectServices.h"
#include "document/TDW_KoltLayerAttributes.h"
#include "draw/CDW_DrawContext.h"
#include "raster/filters/CDW_KoltImageFx.h"
#include "tests/support/TempDir.h"

namespace {

using kolt::test::TempDir;

// A width x height 32-bit picture: grey rising along x, alpha (x * 40 + y) % 256.
void MakePicture(CDW_Image& image, int width, int height) {
  // A failure here only leaves this helper; the calling test carries on with the image as it is.
  ASSERT_TRUE(image.Create(width, height, 32, nullptr, false));
  unsigned char* p = image.GetPixels();
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x, p += 4) {
      // The ramp runs from 0 at the left to 255 at the right, in steps of 17 for a width of 16.
      // The max keeps a one-pixel width from dividing by zero.
      p[0] = p[1] = p[2] = std::uint8_t(x * 255 / std::max(1, width - 1));
      // Alpha changes from pixel to pixel, so a lost or shifted alpha shows up in a comparison.
      // The + 1 makes the first pixel 1 instead of fully transparent, and in the 16 x 8 picture no
      // pixel ends up at 0.
      p[3] = std::uint8_t((x * 40 + y + 1) % 256);
    }
}

std::vector<int> Bytes(const CDW_Image& image) {
  return std::vector<int>(image.GetPixels(), image.GetPixels() + image.GetByteLength());
}

std::vector<int> Alphas(const CDW_Image& image) {
  std::vector<int> out;
  // Alpha is the fourth byte of a pixel, so this only suits 32-bit images.
  for (int i = 3; i < image.GetByteLength(); i += 4) out.push_back(image.GetPixels()[i]);
  return out;
}

class ImageEffect : public testing::Test {
 protected:
  void SetUp() override {
    // Saved before the registration, so that TearDown puts back the creator that was there before
    // the test.
    savedCreate_ = ObjectServices().createImageObject;
    RegisterImageObjectService();
    // The registry is shared by the whole process; entries from an earlier test would refer to
    // pictures in another folder.
    TDW_ImageFileRegistry::Get().Clear();
    CDW_KoltObjectImage::SetAssetsFolder(CDW_FilePath((assets_.path() + "/").c_str()));
  }
  void TearDown() override {
    // The folder setting is static and would outlive assets_, so it is reset before the fixture
    // and its temporary directory go away.
    CDW_KoltObjectImage::SetAssetsFolder(CDW_FilePath());
    ObjectServices().createImageObject = savedCreate_;
  }

  // A placed picture with its top left corner at (x, y) in document units.
  std::unique_ptr<CDW_KoltObjectImage> Placed(const CDW_Image& picture, double x, double y) {
    auto object = std::make_unique<CDW_KoltObjectImage>();
    // Stored, not merely shown: Update needs a picture that it can load again.
    EXPECT_TRUE(object->SetImage(picture, CDW_KoltObjectImage::kSetImageStore));
    TDW_Matrix3x3 move;
    // Moves by the difference between the wanted corner and the present one, so it doesn't matter
    // where SetImage placed the object.
    move.SetAffine(1, 0, 0, 1, x - object->GetBounds().left, y - object->GetBounds().top);
    object->Transform(move, 0);
    return object;
  }

  CDW_KoltObject* (*savedCreate_)() = nullptr;
  TempDir assets_;
};

}  // namespace

TEST_F(ImageEffect, CollectsImagesOnceAndTheirBounds) {
  CDW_Image picture;
  MakePicture(picture, 96, 96);  // a pixel measures one document unit
  auto first = Placed(picture, 0, 0);
  auto second = Placed(picture, 192, 48);
  ASSERT_NEAR(second->GetBounds().right, 288, 1e-9);
  // The outer group owns what it holds: an empty group and a group holding the second picture.
  CDW_KoltObjectGroup outer;
  auto* inner = new CDW_KoltObjectGroup;
  // The group takes over ownership, so the unique_ptr must let go or the picture would be deleted
  // twice. The raw pointer stays valid for the lookup below as long as outer lives.
  auto* secondImage = second.release();
  inner->AddChild(secondImage);
  outer.AddChild(new CDW_KoltObjectGroup);
  outer.AddChild(inner);
  CDW_KoltImageFxBrightness effect;
  // The first picture is listed twice but must be recorded once, and the second has to be found
  // two groups deep.
  ASSERT_TRUE(effect.SetSources({first.get(), &outer, first.get()}));
  EXPECT_EQ(effect.GetSources().size(), 2u);
  EXPECT_EQ(effect.GetSources().count(first.get()), 1u);
  EXPECT_EQ(effect.GetSources().count(secondImage), 1u);
  EXPECT_NEAR(effect.GetLeft(), 0, 1e-9);
  EXPECT_NEAR(effect.GetTop(), 0, 1e-9);
  // The effect's bounds are in units of 96 document units: the second picture ends at 192 + 96 =
  // 288 across and 48 + 96 = 144 down, giving 3 and 1.5.
  EXPECT_NEAR(effect.GetRight(), 3, 1e-9);
  EXPECT_NEAR(effect.GetBottom(), 1.5, 1e-9);
}

TEST_F(ImageEffect, NoImagesNoWork) {
  CDW_KoltObjectGroup group;
  CDW_KoltImageFxGrayscale effect;
  // Null entries and empty groups are skipped without an error, and Update and Commit then succeed
  // with nothing to do.
  ASSERT_TRUE(effect.SetSources({&group, nullptr}));
  EXPECT_TRUE(effect.GetSources().empty());
  EXPECT_EQ(effect.GetRight(), 0);
  EXPECT_TRUE(effect.Update());
  EXPECT_TRUE(effect.Commit(nullptr));
}

TEST_F(ImageEffect, EveryEffectFiltersAndKeepsThePictureVisible) {
  CDW_Image picture;
  MakePicture(picture, 16, 8);
  CDW_KoltImageFxBrightness brightness;
  ASSERT_TRUE(brightness.GetBrightnessSettings().SetBrightness(40));
  CDW_KoltImageFxGrayscale grey;
  grey.GetGrayscaleSettings().conversionType = 3;
  grey.GetGrayscaleSettings().levels = 4;
  CDW_KoltImageFxGrayscale greyClamped;
  // 99 and -5 are outside the valid modes and must still give a working conversion. With 2 levels
  // the outcome can only be black or white, whichever modes they are clamped to.
  greyClamped.GetGrayscaleSettings().conversionType = 99;
  greyClamped.GetGrayscaleSettings().ditherMethod = -5;
  greyClamped.GetGrayscaleSettings().levels = 2;
  CDW_KoltImageFxBlackWhite blackWhite;
  blackWhite.GetBlackWhiteSettings().ditherMethod = 2;
  CDW_KoltImageFxHalftone dithering;
  dithering.GetHalftoneSettings().matrixSize = 4;
  CDW_KoltImageFxHalftone diffusion;
  diffusion.GetHalftoneSettings().halftoneType = 1;
  diffusion.GetHalftoneSettings().diffusionMethod = 1;
  CDW_KoltImageFxHalftone clamped;
  clamped.GetHalftoneSettings().halftoneType = 7;
  clamped.GetHalftoneSettings().diffusionMethod = -2;
  struct Case {
    const char* what;
    CDW_KoltImageFx* effect;
    bool twoValues;  // only black and white come out
  };
  const Case cases[] = {
      {"brightness", &brightness, false},
      {"grayscale", &grey, false},
      {"grayscale, clamped modes", &greyClamped, true},
      {"black and white", &blackWhite, true},
      {"halftone dithering", &dithering, true},
      {"halftone diffusion", &diffusion, true},
      {"halftone, clamped modes", &clamped, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A new source for each case, because Commit replaces the stored picture and the next effect
    // would otherwise start from a filtered one.
    auto source = Placed(picture, 10, 20);
    ASSERT_TRUE(c.effect->SetSources({source.get()}));
    ASSERT_TRUE(c.effect->Update());
    // Refers into the effect's own records, so it may be used only until ClearSources.
    const TDW_KoltImageFxSource& record = *c.effect->GetSources().begin()->second;
    ASSERT_TRUE(record.filtered);
    ASSERT_TRUE(record.preview);
    EXPECT_NE(Bytes(*record.filtered), Bytes(picture));
    // The picture's own transparency stays; no filter's alpha hides it.
    EXPECT_EQ(Alphas(*record.filtered), Alphas(picture));
    if (c.twoValues) {
      bool black = false, white = false;
      for (int i = 0; i < record.filtered->GetByteLength(); i += 4) {
        const int v = record.filtered->GetPixels()[i];
        EXPECT_TRUE(v == 0 || v == 255) << v;
        black |= v == 0;
        white |= v == 255;
      }
      // The ramp covers 0 to 255, so a two-value filter has to produce both colours; only one
      // would mean that the picture was lost.
      EXPECT_TRUE(black && white);
    }
    // The preview lies where the source does.
    EXPECT_NEAR(record.preview->GetBounds().left, source->GetBounds().left, 1e-6);
    EXPECT_NEAR(record.preview->GetBounds().top, source->GetBounds().top, 1e-6);
    EXPECT_NEAR(record.preview->GetBounds().right, source->GetBounds().right, 1e-6);
    EXPECT_NEAR(record.preview->GetBounds().bottom, source->GetBounds().bottom, 1e-6);

    ASSERT_TRUE(c.effect->Commit(nullptr));
    CDW_Image stored;
    ASSERT_TRUE(source->LoadImage(stored));
    EXPECT_EQ(Bytes(stored), Bytes(*record.filtered));
    // The effect outlives this iteration but the source doesn't, so its pointer must be dropped
    // before the loop body ends.
    c.effect->ClearSources();
  }
}

TEST_F(ImageEffect, AnUpdateStartsAgainFromTheStoredPicture) {
  CDW_Image picture;
  MakePicture(picture, 8, 2);
  auto source = Placed(picture, 0, 0);
  CDW_KoltImageFxBrightness effect;
  ASSERT_TRUE(effect.SetSources({source.get()}));
  ASSERT_TRUE(effect.GetBrightnessSettings().SetBrightness(100));
  ASSERT_TRUE(effect.Update());
  // Copied out, because the second Update puts a new result in the record.
  const std::vector<int> bright = Bytes(*effect.GetSources().begin()->second->filtered);
  ASSERT_TRUE(effect.GetBrightnessSettings().SetBrightness(0));
  ASSERT_TRUE(effect.Update());
  EXPECT_NE(Bytes(*effect.GetSources().begin()->second->filtered), bright);
  // Brightness 0 changes nothing, so the original bytes can only return if Update loads the stored
  // picture again instead of filtering its previous result.
  EXPECT_EQ(Bytes(*effect.GetSources().begin()->second->filtered), Bytes(picture));
}

TEST_F(ImageEffect, AnUnloadablePictureKeepsAnEmptyRecord) {
  CDW_Image picture;
  MakePicture(picture, 4, 4);
  auto source = std::make_unique<CDW_KoltObjectImage>();
  // Shown only: no image file to load from.
  ASSERT_TRUE(source->SetImage(picture, CDW_KoltObjectImage::kSetImageThumbIsImage));
  CDW_KoltImageFxHalftone effect;
  ASSERT_TRUE(effect.SetSources({source.get()}));
  // A picture that can't be loaded doesn't fail the update. Its record stays with null filtered
  // and preview, so users of a record must test both before reading them; Commit passes over it.
  ASSERT_TRUE(effect.Update());
  EXPECT_FALSE(effect.GetSources().begin()->second->filtered);
  EXPECT_FALSE(effect.GetSources().begin()->second->preview);
  EXPECT_TRUE(effect.Commit(nullptr));
}

TEST_F(ImageEffect, DrawsThePreviewWhereThereIsOne) {
  CDW_Image picture;
  ASSERT_TRUE(picture.Create(4, 2, 32, nullptr, false));
  for (int i = 0; i < 8; ++i) {
    unsigned char* p = picture.GetPixels() + i * 4;
    p[0] = p[1] = p[2] = 100;
    p[3] = 255;
  }
  CDW_KoltObjectImage source;
  ASSERT_TRUE(source.SetImage(picture, CDW_KoltObjectImage::kSetImageStore));
  source.Scale(10.0, 10.0, kTransformStore);  // 40 x 20 units at the origin
  CDW_KoltImageFxBlackWhite effect;
  ASSERT_TRUE(effect.SetSources({&source}));
  auto centre = [&effect]() {
    CDW_DrawContext context;
    EXPECT_TRUE(context.Create(40, 20, CDW_DrawContext::kKindImage));
    // The white background differs from both expected colours, so a Draw that paints nothing can't
    // pass for the source or the preview.
    context.FillAll(0xFFFFFF);
    effect.Draw(context);
    std::unique_ptr<CDW_Image> drawn(context.ToImage());
    std::uint32_t c = 0;
    drawn->GetPixel(20, 10, c);
    // The mask drops the top byte and leaves the colour alone for the comparison.
    return c & 0xFFFFFFu;
  };
  EXPECT_EQ(centre(), 0x646464u);  // the source itself before an update
  ASSERT_TRUE(effect.Update());
  EXPECT_EQ(centre(), 0x000000u);  // grey 100 is below the threshold 128
}

namespace {

// An effect whose filter reports success without writing a pixel.
class SilentImageFx : public CDW_KoltImageFx {
 public:
  CDW_KoltImageFxSettings& GetSettings() override { return settings_; }

 protected:
  // Leaves the target untouched yet claims success, which shows what Update had placed there
  // beforehand.
  bool ConvertPicture(const CDW_Image&, CDW_Image&) override { return true; }

 private:
  CDW_KoltImageFxSettings settings_;
};

}  // namespace

TEST_F(ImageEffect, AFilterThatWritesNothingLeavesThePicture) {
  CDW_Image picture;
  MakePicture(picture, 5, 3);
  auto source = Placed(picture, 0, 0);
  SilentImageFx effect;
  ASSERT_TRUE(effect.SetSources({source.get()}));
  ASSERT_TRUE(effect.Update());
  const TDW_KoltImageFxSource& record = *effect.GetSources().begin()->second;
  ASSERT_TRUE(record.filtered);
  // As the filter wrote nothing, these pixels can only have been put there outside it. A blank
  // target would show up here and then be stored by Commit.
  EXPECT_EQ(Bytes(*record.filtered), Bytes(picture));
  ASSERT_TRUE(effect.Commit(nullptr));
  CDW_Image stored;
  ASSERT_TRUE(source->LoadImage(stored));
  EXPECT_EQ(Bytes(stored), Bytes(picture));
}

TEST(ImageEffectSettings, RangesOfTheSetters) {
  CDW_KoltImageFxBrightnessSettings brightness;
  CDW_KoltImageFxGrayscaleSettings grey;
  CDW_KoltImageFxBlackWhiteSettings blackWhite;
  EXPECT_EQ(blackWhite.threshold, 128);
  struct Case {
    const char* what;
    // Taking all three settings objects gives the setters one common signature; lambdas without
    // captures convert to this plain function pointer.
    bool (*set)(CDW_KoltImageFxBrightnessSettings&, CDW_KoltImageFxGrayscaleSettings&,
                CDW_KoltImageFxBlackWhiteSettings&, std::int32_t);
    // Points into the settings objects above, so it shows the value after a setter call without a
    // separate getter.
    const std::int32_t* field;
    std::vector<std::int32_t> accepted, refused;
  };
  // The accepted values are the two ends of a range and the refused ones lie just beyond them,
  // which pins both limits exactly.
  const Case cases[] = {
      {"brightness",
       [](auto& b, auto&, auto&, std::int32_t v) { return b.SetBrightness(v); },
       &brightness.brightness,
       {-100, 100},
       {101, -101}},
      {"contrast",
       [](auto& b, auto&, auto&, std::int32_t v) { return b.SetContrast(v); },
       &brightness.contrast,
       {-100, 100},
       {101, -101}},
      {"levels",
       [](auto&, auto& g, auto&, std::int32_t v) { return g.SetLevels(v); },
       &grey.levels,
       {2, 255},
       {1, 256}},
      {"threshold",
       [](auto&, auto&, auto& w, std::int32_t v) { return w.SetThreshold(v); },
       &blackWhite.threshold,
       {0, 255},
       {256, -1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    for (std::int32_t v : c.accepted) {
      EXPECT_TRUE(c.set(brightness, grey, blackWhite, v));
      EXPECT_EQ(*c.field, v);
    }
    for (std::int32_t v : c.refused) {
      EXPECT_FALSE(c.set(brightness, grey, blackWhite, v));
      // A refused value must leave the field alone, so it still holds the last accepted one: 100
      // for brightness and contrast, 255 for levels and threshold.
      EXPECT_EQ(*c.field, c.accepted.back());
    }
  }
}
