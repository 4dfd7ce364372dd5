/*
 * Checks how the registry picks an importer for a path, who owns the importers, and which
 * conversions still importers share. Two small importers serve as doubles: one recognises a prefix
 * and counts its deletions, the other holds pixels given by the test. Registry tests create a
 * registry for an owner, register importers, look paths up and destroy all registries again. The
 * still importer tests need no registry and call the double directly.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "base/image/CDW_ImagePng.h"
#include "raster/importers/CDW_MediaImporterTiff.h"
#include "raster/importers/TDW_MediaImporterRegistry.h"
#include "tests/support/TempDir.h"

namespace {

using kolt::test::TempDir;

// Stands in for the platform media importer: takes files beginning with "%PDF" and counts deletions.
class RegistryTestMovieImporter : public CDW_MediaImporterStill {
 public:
  // The counter belongs to the test and must outlive the importer; null turns counting off.
  explicit RegistryTestMovieImporter(int* deleted) : CDW_MediaImporterStill(kKindQuickTime, "movie"), deleted_(deleted) {}
  ~RegistryTestMovieImporter() override {
    if (deleted_) ++*deleted_;
  }
  // Refusing every file lets a test tell an importer that was found from one that could open the
  // file.
  bool Open(const CDW_FilePath&) override { return false; }
  // Clones get no counter, so the count covers only the object that was registered.
  CDW_MediaImporter* Clone() const override { return new RegistryTestMovieImporter(nullptr); }
  bool CanOpen(const CDW_FilePath& path) override {
    // Searching backwards from position 0 can match only at the very start, so this is a prefix
    // test that also handles files shorter than the prefix.
    return kolt::test::ReadFileBytes(path.GetPathText()).rfind("%PDF", 0) == 0;
  }

 private:
  int* deleted_;
};

// A still importer with a picture set directly, for the conversions every still importer shares.
class RegistryTestPictureImporter : public CDW_MediaImporterStill {
 public:
  // The vector must hold width * height * depth / 8 bytes, rows unpadded; its size is not checked
  // against the other arguments.
  RegistryTestPictureImporter(int width, int height, int depth, std::vector<unsigned char> pixels)
      : CDW_MediaImporterStill(0, "test") {
    width_ = width;
    height_ = height;
    bitsPerPixel_ = depth;
    pixels_.reset(new unsigned char[pixels.size()]);
    std::copy(pixels.begin(), pixels.end(), pixels_.get());
  }
  bool Open(const CDW_FilePath&) override { return false; }
  // No test registers this importer, so it is never asked for a clone.
  CDW_MediaImporter* Clone() const override { return nullptr; }
  bool CanOpen(const CDW_FilePath&) override { return false; }
};

// One opaque white pixel. The length of 35 is given because the bytes contain zeros.
const std::string kRegistryGif("GIF89a\x01\x00\x01\x00\x80\x00\x00\xff\xff\xff\x00\x00\x00,\x00\x00\x00\x00\x01\x00\x01"
                               "\x00\x00\x02\x02\x44\x01\x00;",
                               35);

class MediaImporterRegistryTest : public ::testing::Test {
 protected:
  // Real PNG and TIFF bytes are kept as strings so that tests can store them under misleading
  // names. A failed assertion here keeps the test body from running.
  void SetUp() override {
    const unsigned char pixel[3] = {10, 20, 30};
    ASSERT_TRUE(WritePngFile(1, 1, 24, pixel, dir_.File("seed.png").c_str()));
    ASSERT_TRUE(WriteTiffFile(1, 1, 24, pixel, dir_.File("seed.tiff").c_str()));
    png_ = kolt::test::ReadFileBytes(dir_.File("seed.png"));
    tiff_ = kolt::test::ReadFileBytes(dir_.File("seed.tiff"));
  }
  // Registries live outside the fixture and are found by owner, so one left over would make the
  // next test's creation for the same owner fail.
  void TearDown() override { DestroyMediaImporterRegistries(); }

  std::string Put(const std::string& name, const std::string& bytes) {
    const std::string path = dir_.File(name);
    kolt::test::WriteFileBytes(path, bytes);
    return path;
  }

  TempDir dir_;
  std::string png_, tiff_;
};

TEST_F(MediaImporterRegistryTest, ChoosesByExtensionThenByProbe) {
  struct Case {
    const char* name;
    std::string bytes;
    bool withMovieImporter;
    int kind;  // 0: none
    bool opens;
  };
  const std::string jpegBytes("\xff\xd8\xff\xe0 not really", 14);
  // A known extension decides alone, in either letter case: picture.png with JPEG bytes still goes
  // to the PNG importer, whose Open then fails. Without a known extension the content decides, so
  // PNG bytes named archive.tar.gz are found and opened. The PDF rows show that both routes reach
  // the movie importer only when one is registered.
  const std::vector<Case> cases = {
      {"PHOTO.JPG", jpegBytes, false, CDW_MediaImporter::kKindJpg, false},
      {"photo.jpeg", jpegBytes, false, CDW_MediaImporter::kKindJpg, false},
      {"scan.tif", tiff_, false, CDW_MediaImporter::kKindTiff, true},
      {"noextension", kRegistryGif, false, CDW_MediaImporter::kKindGif, true},
      {"archive.tar.gz", png_, false, CDW_MediaImporter::kKindPng, true},
      {"picture.png", jpegBytes, false, CDW_MediaImporter::kKindPng, false},
      {"picture.bmp", png_, false, CDW_MediaImporter::kKindBmp, false},
      {"drawing.pdf", "%PDF-1.4", true, CDW_MediaImporter::kKindQuickTime, false},
      {"drawing.pdf", "%PDF-1.4", false, 0, false},
      {"unknown.xyz", "nothing we read", false, 0, false},
      {"unknown.xyz", "%PDF-1.4", true, CDW_MediaImporter::kKindQuickTime, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.name) + (c.withMovieImporter ? " with the movie importer" : ""));
    TDW_MediaImporterRegistry* registry = CreateMediaImporterRegistry(nullptr);
    ASSERT_NE(registry, nullptr);
    RegisterStillImageImporters(*registry, c.withMovieImporter ? new RegistryTestMovieImporter(nullptr) : nullptr);
    const std::string path = Put(c.name, c.bytes);
    // Looking the registry up by its owner, here null, checks that it can be found without the
    // pointer that creation returned.
    std::unique_ptr<CDW_MediaImporter> importer(FindMediaImporterRegistry(nullptr)->FindImporter(path.c_str(), true, 1));
    if (c.kind == 0) {
      EXPECT_EQ(importer, nullptr);
    } else {
      ASSERT_NE(importer, nullptr);
      EXPECT_EQ(importer->GetKind(), c.kind);
      EXPECT_EQ(importer->Open(path.c_str()), c.opens);
    }
    // Needed in each round, since a second registry for the same owner is refused. The clone held
    // above is independent of the registry and is deleted after it.
    DestroyMediaImporterRegistries();
  }
}

TEST_F(MediaImporterRegistryTest, ClonesOnlyWhenAsked) {
  TDW_MediaImporterRegistry* registry = CreateMediaImporterRegistry(nullptr);
  RegisterStillImageImporters(*registry, nullptr);
  // Without cloning, the result is the registered object, which the registry still owns and the
  // caller must not delete. The test writes no a.gif, because the extension alone gives the
  // answer.
  CDW_MediaImporter* registered = registry->FindImporter("a.gif", false, 1);
  ASSERT_NE(registered, nullptr);
  // The same object comes back from the other extension map, and the upper-case extension makes no
  // difference.
  EXPECT_EQ(registry->FindImporter("b.GIF", false, 0), registered);
  std::unique_ptr<CDW_MediaImporter> first(registry->FindImporter("a.gif", true, 1));
  std::unique_ptr<CDW_MediaImporter> second(registry->FindImporter("a.gif", true, 1));
  EXPECT_NE(first.get(), second.get());
  EXPECT_NE(first.get(), registered);
  EXPECT_EQ(first->GetKind(), CDW_MediaImporter::kKindGif);
  // Kinds without a map find nothing by extension.
  EXPECT_EQ(registry->FindByExtension("a.gif", false, 2), nullptr);
}

TEST_F(MediaImporterRegistryTest, OneRegistryPerOwnerAndEachImporterDeletedOnce) {
  // Only the address matters: it identifies the owner, and its value is never used.
  int key = 0;
  int deleted = 0;
  TDW_MediaImporterRegistry* registry = CreateMediaImporterRegistry(&key);
  ASSERT_NE(registry, nullptr);
  auto* movie = new RegistryTestMovieImporter(&deleted);
  RegisterStillImageImporters(*registry, movie);
  // The same importer under a second list of the other map as well.
  registry->AddExtensions({"mov"}, movie, 0);
  // Creating again for the same owner returns null instead of the existing registry, which has to
  // be looked up.
  EXPECT_EQ(CreateMediaImporterRegistry(&key), nullptr);
  EXPECT_EQ(FindMediaImporterRegistry(&key), registry);
  // The JPEG, TIFF, GIF, PNG and BMP importers and the movie importer make six. The movie importer
  // counts once, although it stands in several lists.
  EXPECT_EQ(registry->GetImporterCount(), 6);
  EXPECT_FALSE(registry->AddImporter(nullptr));
  EXPECT_FALSE(registry->AddExtensions({"x"}, nullptr, 1));
  // A number that has no map is not an error, unlike the null importer above.
  EXPECT_TRUE(registry->AddExtensions({"x"}, movie, 7));
  DestroyMediaImporterRegistries();
  // Deletion goes by importer, not by list entry; otherwise the extra registrations would delete
  // the same object again.
  EXPECT_EQ(deleted, 1);
  EXPECT_EQ(FindMediaImporterRegistry(&key), nullptr);
}

TEST(MediaImporterStillTest, RendersAndCopiesClippedAreasAtBothDepths) {
  // 3 x 2, 24 bits: pixel value = 10 * (row * 3 + column) + channel.
  std::vector<unsigned char> pixels;
  for (int i = 0; i < 6; ++i) pixels.insert(pixels.end(), {static_cast<unsigned char>(10 * i),
                                                           static_cast<unsigned char>(10 * i + 1),
                                                           static_cast<unsigned char>(10 * i + 2)});
  RegistryTestPictureImporter importer(3, 2, 24, pixels);
  struct Case {
    const char* name;
    // When set, a null rectangle is passed and rect is ignored.
    bool whole;
    TDW_PixelRect rect;
    int depth;
    int width, height;
    std::vector<int> firstPixels;  // indices of the source pixels delivered, in order
  };
  // In a picture three pixels wide, the pixel below number 1 is number 4, so the inner column
  // delivers 1 and 4. The rectangle beyond every edge is clipped back to all six pixels.
  const std::vector<Case> cases = {
      {"whole at 24", true, {}, 24, 3, 2, {0, 1, 2, 3, 4, 5}},
      {"whole at 32", true, {}, 32, 3, 2, {0, 1, 2, 3, 4, 5}},
      {"inner column", false, {1, 0, 2, 2}, 24, 1, 2, {1, 4}},
      {"beyond every edge", false, {-5, -5, 50, 50}, 32, 3, 2, {0, 1, 2, 3, 4, 5}},
      {"overlapping the bottom right", false, {2, 1, 9, 9}, 24, 1, 1, {5}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CDW_Image image;
    ASSERT_TRUE(importer.RenderToImage(0, image, c.whole ? nullptr : &c.rect, c.depth));
    ASSERT_EQ(image.GetWidth(), c.width);
    ASSERT_EQ(image.GetHeight(), c.height);
    ASSERT_EQ(image.GetBitsPerPixel(), c.depth);
    EXPECT_FALSE(image.GetFlag());
    std::vector<unsigned char> copied(static_cast<std::size_t>(c.width * c.height * c.depth / 8));
    // CopyPixels returns 0 for success, the reverse of RenderToImage, which returns true.
    EXPECT_EQ(importer.CopyPixels(0, copied.data(), c.whole ? nullptr : &c.rect, c.depth), 0);
    const int step = c.depth / 8;
    for (std::size_t i = 0; i < c.firstPixels.size(); ++i) {
      // Indexing by pixel number alone works because rows are unpadded: at 24 bits and width 3,
      // pixel 3 starts row 1 at byte 9.
      const unsigned char* got = image.GetPixels() + i * step;
      for (int channel = 0; channel < 3; ++channel) {
        EXPECT_EQ(got[channel], 10 * c.firstPixels[i] + channel) << "pixel " << i;
        EXPECT_EQ(copied[i * step + channel], got[channel]);
      }
      if (step == 4) {
        // The source has no alpha, so the conversion has to fill in full opacity.
        EXPECT_EQ(got[3], 255);
      }
    }
  }
  CDW_Image image;
  const TDW_PixelRect outside{5, 5, 9, 9};
  EXPECT_FALSE(importer.RenderToImage(0, image, &outside, 24));
  // Only 24 and 32 bits can be delivered; 16 is refused even for the whole picture.
  EXPECT_FALSE(importer.RenderToImage(0, image, nullptr, 16));
  unsigned char buffer[16];
  EXPECT_NE(importer.CopyPixels(0, buffer, &outside, 24), 0);
}

TEST(MediaImporterStillTest, ThirtyTwoBitSourcesDropAlphaAtDepth24) {
  RegistryTestPictureImporter importer(1, 1, 32, {1, 2, 3, 4});
  CDW_Image image;
  ASSERT_TRUE(importer.RenderToImage(0, image, nullptr, 24));
  EXPECT_EQ(std::vector<unsigned char>(image.GetPixels(), image.GetPixels() + 3), (std::vector<unsigned char>{1, 2, 3}));
  ASSERT_TRUE(importer.RenderToImage(0, image, nullptr, 32));
  // Alpha from a 32-bit source is passed on unchanged, not replaced by the 255 that 24-bit sources
  // get.
  EXPECT_EQ(image.GetPixels()[3], 4);
}

TEST(MediaImporterStillTest, StillPicturesHaveNoTime) {
  RegistryTestPictureImporter importer(1, 1, 24, {0, 0, 0});
  // With no ticks per second every conversion is 0 instead of a division by zero.
  EXPECT_EQ(importer.GetTicksPerSecond(), 0);
  // Starting from 1500 ms below shows that the zero comes from the missing tick rate and not from
  // a zero input.
  EXPECT_EQ(importer.GetTimeMilliseconds(), 0);
  EXPECT_EQ(importer.GetDurationMilliseconds(), 0);
  EXPECT_EQ(importer.MillisecondsToTime(1500), 0);
  TDW_MediaVideoInfo info;
  ASSERT_TRUE(importer.GetVideoInfo(info));
  EXPECT_EQ(info.width, 1);
  EXPECT_EQ(info.depth, 24);
  EXPECT_STREQ(info.codecName, "test");
  std::int32_t x = 0, y = 0;
  // A picture that sets no resolution still reports success, with 72 as its default.
  EXPECT_TRUE(importer.GetResolution(x, y));
  EXPECT_EQ(x, 72);
}

// A timed source: 600 ticks per second, at 1.5 s of a 2.5 s run.
class RegistryTestTimedImporter : public RegistryTestPictureImporter {
 public:
  // The times are derived from the tick rate, so the same moments in seconds hold for any even
  // rate: 600 gives 900 ticks for the time and 1500 for the duration.
  RegistryTestTimedImporter(std::int32_t ticks) : RegistryTestPictureImporter(1, 1, 24, {0, 0, 0}), ticks_(ticks) {}
  std::int32_t GetTicksPerSecond() const override { return ticks_; }
  std::int32_t GetTime() const override { return ticks_ * 3 / 2; }
  std::int32_t GetDuration() const override { return ticks_ * 5 / 2; }

 private:
  std::int32_t ticks_;
};

TEST(MediaImporterStillTest, MillisecondConversionsFollowTheTicks) {
  const RegistryTestTimedImporter timed(600);
  // 900 ticks * 1000 / 600 = 1500 ms; the duration's 1500 ticks give 2500 ms in the same way.
  EXPECT_EQ(timed.GetTimeMilliseconds(), 1500);
  EXPECT_EQ(timed.GetDurationMilliseconds(), 2500);
  EXPECT_EQ(timed.MillisecondsToTime(1001), 600);  // 600.6 truncated
}

}  // namespace
