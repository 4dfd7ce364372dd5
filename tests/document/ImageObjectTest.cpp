// The placed picture: loading, its files in the assets folder, straight colours, copies sharing
// files, and its object-stream record.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "base/CDW_BitReader.h"
#include "base/CDW_BitStream.h"
#include "base/CDW_FilePath.h"
#include "base/image/CDW_Image.h"
#include "base/image/CDW_ImagePng.h"
#include "document/CDW_KoltObjectGroup.h"
#include "document/CDW_KoltObjectImage.h"
#include "document/ObjectDrawing.h"
#include "document/ObjectServices.h"
#include "document/TDW_KoltLayerAttributes.h"
#include "document/TDW_LatticeSettings.h"
#include "document/TDW_LineFillSettings.h"
#include "document/TDW_PierceSettings.h"
#include "document/TDW_RhinestoneSettings.h"
#include "draw/CDW_DrawContext.h"
#include "tests/support/JpegFixture.h"
#include "tests/support/TempDir.h"

namespace {

using kolt::test::TempDir;

// A 32-bit straight picture whose pixel (x, y) is (x * 7, y * 5, x + y, 255 - x) when alpha is
// varied, else opaque.
void FillPicture(CDW_Image& image, int w, int h, bool varyAlpha) {
  // A failed ASSERT leaves just this helper, not the calling test, and compiles here because the
  // function returns void.
  ASSERT_TRUE(image.Create(w, h, 32, nullptr, false));
  // One pointer runs through all rows without a stride, since 32-bit rows need no padding.
  unsigned char* p = image.GetPixels();
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x, p += 4) {
      // The casts keep the low eight bits, so wide pictures repeat: x = 40 gives 280, stored as
      // 24.
      p[0] = static_cast<unsigned char>(x * 7);
      p[1] = static_cast<unsigned char>(y * 5);
      p[2] = static_cast<unsigned char>(x + y);
      // The alpha mixes both coordinates: pixel (2, 1) gets 255 - 27 = 228. Pixel (19, 8) gets 255
      // - 255 = 0, so a picture that large also holds a fully transparent pixel with colour in it,
      // which premultiplying would wipe out.
      p[3] = varyAlpha ? static_cast<unsigned char>(255 - (x * 13 + y) % 256) : 255;
    }
  }
}

// Uses EXPECT because ASSERT cannot return from a function with a result. The path comes back even
// when writing failed, and the caller's load then fails as well.
std::string WritePng(const TempDir& dir, const char* name, const CDW_Image& image) {
  const std::string path = dir.File(name);
  EXPECT_TRUE(WritePngFile(image.GetWidth(), image.GetHeight(), 32, image.GetPixels(), CDW_FilePath(path.c_str())));
  return path;
}

// A 2 x 1 GIF: red, blue.
const std::string kTinyGif = std::string("GIF89a\x02\x00\x01\x00\x80\x00\x00\xFF\x00\x00\x00\x00\xFF", 19) +
                             std::string("\x2C\x00\x00\x00\x00\x02\x00\x01\x00\x00\x02\x02\x44\x0A\x00\x3B", 16);

bool SamePixels(const CDW_Image& a, const CDW_Image& b, int tolerance) {
  // Size and depth are compared first, so that one index is valid in both buffers below.
  if (a.GetWidth() != b.GetWidth() || a.GetHeight() != b.GetHeight() || a.GetBitsPerPixel() != b.GetBitsPerPixel()) {
    return false;
  }
  for (std::int32_t i = 0; i < a.GetByteLength(); ++i) {
    // Both bytes are promoted to int before the subtraction, so the difference can be negative and
    // abs works as intended.
    if (std::abs(a.GetPixels()[i] - b.GetPixels()[i]) > tolerance) return false;
  }
  return true;
}

// An empty path counts as absent without asking the file system.
bool Exists(const CDW_FilePath& path) { return !path.GetPosixText().empty() && path.Exists(); }

// Gives each test its own source and assets folders and resets the process-wide state that picture
// objects use: the creation hook, the file registry and the assets folder setting.
class ImageObject : public testing::Test {
 protected:
  void SetUp() override {
    // The hook has to be saved before the registration below replaces it, so that TearDown can put
    // the earlier one back.
    savedCreate_ = ObjectServices().createImageObject;
    RegisterImageObjectService();
    // The registry outlives a test, and entries left by an earlier one would upset the use and
    // entry counts checked here.
    TDW_ImageFileRegistry::Get().Clear();
    CDW_KoltObjectImage::SetAssetsFolder(CDW_FilePath((assets_.path() + "/").c_str()));
  }
  void TearDown() override {
    // The folder setting is static as well and would otherwise still name this fixture's directory
    // in the next test.
    CDW_KoltObjectImage::SetAssetsFolder(CDW_FilePath());
    ObjectServices().createImageObject = savedCreate_;
  }

  // Picture and thumbnail files; import copies are kept for later use and not counted.
  int PicturesInAssets() const {
    int count = 0;
    for (const auto& entry : std::filesystem::directory_iterator(assets_.path())) {
      // Searching at position 0 alone makes rfind a prefix test: a result other than 0 means that
      // the name does not start with img_import_.
      if (entry.path().filename().string().rfind("img_import_", 0) != 0) ++count;
    }
    return count;
  }

  CDW_KoltObject* (*savedCreate_)() = nullptr;
  // Sources lie apart from the assets, so PicturesInAssets does not count the files a test wrote
  // as input.
  TempDir sources_;
  TempDir assets_;
};

TEST_F(ImageObject, LoadsEachPictureKindIntoItsFiles) {
  CDW_Image picture;
  FillPicture(picture, 30, 20, true);
  const std::string png = WritePng(sources_, "photo.png", picture);
  kolt::test::JpegRecipe jpegPicture(24, 16, 3, JCS_RGB, std::vector<unsigned char>(24 * 16 * 3, 90));
  const std::string jpegBytes = kolt::test::MakeJpeg(jpegPicture);
  // The upper-case extension checks that the kind is recognised regardless of case; the stored
  // file still gets a lower-case jpg.
  const std::string jpeg = sources_.File("SCAN.JPG");
  ASSERT_TRUE(kolt::test::WriteFileBytes(jpeg, jpegBytes));
  const std::string gif = sources_.File("clip.gif");
  ASSERT_TRUE(kolt::test::WriteFileBytes(gif, kTinyGif));

  struct Case {
    std::string path;
    const char* name;
    std::int32_t type;
    const char* extension;
    int width, height;
  };
  // The GIF is stored as a PNG, so its expected type and extension differ from those of its
  // source.
  const Case cases[] = {
      {png, "photo.png", CDW_KoltObjectImage::kImageTypePng, "png", 30, 20},
      {jpeg, "SCAN.JPG", CDW_KoltObjectImage::kImageTypeJpeg, "jpg", 24, 16},
      {gif, "clip.gif", CDW_KoltObjectImage::kImageTypePng, "png", 2, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Declared inside the loop, so each picture gives up its files before the next one is loaded.
    CDW_KoltObjectImage image;
    ASSERT_TRUE(image.SetImageFromFile(CDW_FilePath(c.path.c_str()), 0));
    EXPECT_STREQ(image.GetName().GetText(), c.name);
    EXPECT_EQ(image.GetImageType(), c.type);
    EXPECT_EQ(image.GetImagePath().GetExtensionText(false), c.extension);
    EXPECT_TRUE(Exists(image.GetImagePath()));
    EXPECT_TRUE(Exists(image.GetThumbnailPath()));
    // A picture loaded from a file names the source itself as its import path, not a copy in the
    // assets folder.
    EXPECT_EQ(image.GetImportPath().GetPosixText(), c.path);
    EXPECT_EQ(image.GetPixelWidth(), c.width);
    // 72 pixels per inch: a pixel measures 96 / 72 internal units.
    EXPECT_NEAR(image.GetBounds().right - image.GetBounds().left, c.width * 96.0 / 72.0, 1e-9);
    EXPECT_NEAR(image.GetBounds().bottom - image.GetBounds().top, c.height * 96.0 / 72.0, 1e-9);
    // A JPEG must be stored byte for byte, because encoding it again would lose quality and change
    // the bytes.
    if (c.type == CDW_KoltObjectImage::kImageTypeJpeg) {
      EXPECT_EQ(kolt::test::ReadFileBytes(image.GetImagePath().GetPosixText()), jpegBytes);  // bytes kept
    }
    CDW_Image decoded;
    ASSERT_TRUE(image.LoadImage(decoded));
    EXPECT_EQ(decoded.GetWidth(), c.width);
    // Decoding gives 32 bits for every kind, including the JPEG, which has no alpha of its own.
    EXPECT_EQ(decoded.GetBitsPerPixel(), 32);
  }
  CDW_KoltObjectImage gifImage;
  ASSERT_TRUE(gifImage.SetImageFromFile(CDW_FilePath(gif.c_str()), 0));
  CDW_Image gifPixels;
  ASSERT_TRUE(gifImage.LoadImage(gifPixels));
  std::uint32_t colour = 0;
  // Red sits in the lowest byte and alpha in the highest, so 0xFFFF0000 is opaque blue. Swapped
  // channels would give 0xFF0000FF.
  ASSERT_TRUE(gifPixels.GetPixel(1, 0, colour));
  EXPECT_EQ(colour, 0xFFFF0000u);  // blue
}

TEST_F(ImageObject, PicturesComeOutStraightNeverPremultiplied) {
  CDW_Image picture;
  FillPicture(picture, 17, 9, true);
  const std::string png = WritePng(sources_, "alpha.png", picture);

  // From a file.
  CDW_KoltObjectImage fromFile;
  ASSERT_TRUE(fromFile.LoadFromFile(CDW_FilePath(png.c_str()), nullptr));
  CDW_Image loaded;
  ASSERT_TRUE(fromFile.LoadImage(loaded));
  EXPECT_FALSE(loaded.IsPremultiplied());
  // Tolerance 0 rules out a detour through premultiplied pixels. Pixel (16, 8) has alpha 39 and a
  // third channel of 24: premultiplied and rounded that is 4, which comes back as 26.
  EXPECT_TRUE(SamePixels(loaded, picture, 0));
  CDW_Image imported;
  ASSERT_TRUE(fromFile.ImportImageFile(CDW_FilePath(png.c_str()), imported, nullptr, false));
  EXPECT_TRUE(SamePixels(imported, picture, 0));

  // From pixels a PNG decoder left premultiplied.
  CDW_ImagePng premultiplied;
  const std::string bytes = kolt::test::ReadFileBytes(png);
  ASSERT_TRUE(premultiplied.DecodePng(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(), 32));
  // Guards the test itself: with straight pixels from the decoder, the checks below would prove
  // nothing about the conversion.
  ASSERT_TRUE(premultiplied.IsPremultiplied());
  CDW_KoltObjectImage fromPixels;
  ASSERT_TRUE(fromPixels.SetImage(premultiplied, CDW_KoltObjectImage::kSetImageStore));
  // Pixels have no source file, so storing them writes an import copy for this path to name.
  EXPECT_TRUE(Exists(fromPixels.GetImportPath()));
  CDW_Image stored;
  ASSERT_TRUE(fromPixels.LoadImage(stored));
  EXPECT_FALSE(stored.IsPremultiplied());
  CDW_Image expected;
  // The expected pixels come from the premultiplied ones and not from the original picture,
  // because rounding has already changed some colours and an exact match with the original would
  // fail.
  ASSERT_TRUE(expected.Create(17, 9, 32, premultiplied.CopyUnpremultiplied(), false));
  EXPECT_TRUE(SamePixels(stored, expected, 0));
}

TEST_F(ImageObject, SizeThumbnailAndCropFollowTheResolution) {
  struct Case {
    int width, height;
    const TDW_PixelRect* rect;
    int pixelsW, pixelsH, thumbW, thumbH;
  };
  // Right and bottom are exclusive, so the crop measures 50 - 10 = 40 by 25 - 5 = 20 pixels.
  const TDW_PixelRect crop{10, 5, 50, 25};
  // The thumbnail limit is 10 inches * 72 = 720 pixels on the longer side. For 4000 x 1000 the
  // factor is 720 / 4000 = 0.18, which gives 720 x 180; the smaller pictures keep their size.
  const Case cases[] = {
      {300, 150, nullptr, 300, 150, 300, 150},
      {4000, 1000, nullptr, 4000, 1000, 720, 180},  // thumbnail within 10 inches at 72 dpi
      {300, 150, &crop, 40, 20, 40, 20},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.width);
    CDW_Image picture;
    FillPicture(picture, c.width, c.height, false);
    const std::string png = WritePng(sources_, "sized.png", picture);
    CDW_KoltObjectImage image;
    ASSERT_TRUE(image.LoadFromFile(CDW_FilePath(png.c_str()), c.rect));
    EXPECT_EQ(image.GetPixelWidth(), c.pixelsW);
    EXPECT_EQ(image.GetPixelHeight(), c.pixelsH);
    EXPECT_EQ(image.GetThumbnailWidth(), c.thumbW);
    EXPECT_EQ(image.GetThumbnailHeight(), c.thumbH);
    // The size in inches follows the full pixel count and not the reduced thumbnail: 4000 pixels
    // are 55.56 inches.
    EXPECT_NEAR(image.GetWidth(), c.pixelsW / 72.0, 1e-9);
    EXPECT_NEAR(image.GetHeight(), c.pixelsH / 72.0, 1e-9);
    image.RefreshPreview();
    ASSERT_NE(image.GetPreview(), nullptr);
    // The preview is made at thumbnail size, so the wide picture gives 720 pixels here and not
    // 4000.
    EXPECT_EQ(image.GetPreview()->GetWidth(), c.thumbW);
  }
}

TEST_F(ImageObject, MissingOrUndecodableFileFailsWithEmptyPaths) {
  const std::string junk = sources_.File("junk.png");
  ASSERT_TRUE(kolt::test::WriteFileBytes(junk, "not a picture"));
  // Three ways to fail: no such file, a file with a fitting extension but no picture in it, and a
  // directory. None may leave a path behind that a later release or save would act on.
  for (const std::string& path : {sources_.File("absent.png"), junk, sources_.path()}) {
    SCOPED_TRACE(path);
    CDW_KoltObjectImage image;
    EXPECT_FALSE(image.LoadFromFile(CDW_FilePath(path.c_str()), nullptr));
    EXPECT_TRUE(image.GetImagePath().GetPosixText().empty());
    EXPECT_TRUE(image.GetThumbnailPath().GetPosixText().empty());
    EXPECT_TRUE(image.GetImportPath().GetPosixText().empty());
  }
}

TEST_F(ImageObject, ACleanedTemporaryFolderIsMadeAgainForTheNextPicture) {
  // A temporary-folder cleaner took the working folder and the folder above it.
  const std::string gone = assets_.File("cleaned");
  CDW_KoltObjectImage::SetAssetsFolder(CDW_FilePath((gone + "/Assets/").c_str()));
  // Both levels disappear, so the next store has to create the parent as well as the Assets folder
  // itself.
  std::filesystem::remove_all(gone);
  CDW_Image picture;
  FillPicture(picture, 8, 6, false);
  const std::string png = WritePng(sources_, "after.png", picture);
  CDW_KoltObjectImage image;
  ASSERT_TRUE(image.SetImageFromFile(CDW_FilePath(png.c_str()), 0));
  // The new file must lie under the configured folder, which rules out a silent move to some other
  // place.
  EXPECT_EQ(image.GetImagePath().GetPosixText().rfind(gone + "/Assets/", 0), 0u);
  EXPECT_TRUE(Exists(image.GetImagePath()));
}

TEST_F(ImageObject, CopiesShareFilesUntilTheLastGoes) {
  CDW_Image picture;
  FillPicture(picture, 8, 8, false);
  const std::string png = WritePng(sources_, "shared.png", picture);
  // Held by a plain pointer because the original is deleted by hand below, while its copies are
  // still alive.
  auto* original = new CDW_KoltObjectImage;
  ASSERT_TRUE(original->LoadFromFile(CDW_FilePath(png.c_str()), nullptr));
  // The paths are kept in locals, since the files are checked after the objects that named them
  // are gone.
  const CDW_FilePath imageFile = original->GetImagePath();
  const CDW_FilePath thumbFile = original->GetThumbnailPath();
  // The first copy takes the outline along; the second is made without geometry and has to build
  // its own. Both register as users of the same files, which makes three with the original.
  std::unique_ptr<CDW_KoltObject> copy(original->Clone(kCloneGeometry, 0));
  std::unique_ptr<CDW_KoltObject> bare(original->Clone(0, 0));
  auto* copyImage = static_cast<CDW_KoltObjectImage*>(copy.get());
  EXPECT_EQ(copyImage->GetImagePath().GetPosixText(), imageFile.GetPosixText());
  EXPECT_EQ(TDW_ImageFileRegistry::Get().UseCount(imageFile), 3);
  EXPECT_NEAR(copy->GetBounds().right, original->GetBounds().right, 1e-9);
  // The rebuilt outline has one unit per pixel, hence 8.0, whereas the original was loaded at 72
  // pixels per inch and spans 8 * 96 / 72 = 10.67 units.
  EXPECT_NEAR(bare->GetBounds().right - bare->GetBounds().left, 8.0, 1e-9);  // outline rebuilt

  // The users go one at a time, the original first, to show that the files belong to the last
  // remaining user and not to the object that created them.
  delete original;
  EXPECT_TRUE(imageFile.Exists());
  EXPECT_TRUE(thumbFile.Exists());
  copy.reset();
  EXPECT_TRUE(imageFile.Exists());
  bare.reset();
  EXPECT_FALSE(imageFile.Exists());
  EXPECT_FALSE(thumbFile.Exists());
  EXPECT_EQ(TDW_ImageFileRegistry::Get().EntryCount(), 0u);
}

TEST_F(ImageObject, ReplacingThePictureReleasesTheOldFiles) {
  CDW_Image picture;
  FillPicture(picture, 6, 4, false);
  CDW_KoltObjectImage image;
  ASSERT_TRUE(image.SetImage(picture, CDW_KoltObjectImage::kSetImageStore));
  const CDW_FilePath first = image.GetImagePath();
  ASSERT_TRUE(first.Exists());
  // Storing again must release the first picture's entry, which the entry count of 0 at the end
  // confirms.
  ASSERT_TRUE(image.SetImage(picture, CDW_KoltObjectImage::kSetImageStore));
  EXPECT_TRUE(image.GetImagePath().Exists());
  // Without storing, the picture has no file and the old one is gone.
  ASSERT_TRUE(image.SetImage(picture, 0));
  EXPECT_TRUE(image.GetImagePath().GetPosixText().empty());
  EXPECT_EQ(TDW_ImageFileRegistry::Get().EntryCount(), 0u);
  CDW_Image none;
  // LoadImage reads from the stored file, so a picture set without storing has nothing to load and
  // answers false.
  EXPECT_FALSE(image.LoadImage(none));
}

TEST_F(ImageObject, StreamRoundTripInAGroupKeepsPictureGeometryAndName) {
  CDW_Image picture;
  FillPicture(picture, 21, 13, true);
  auto group = std::make_unique<CDW_KoltObjectGroup>();
  auto* image = new CDW_KoltObjectImage;
  ASSERT_TRUE(image->SetImage(picture, CDW_KoltObjectImage::kSetImageStore));
  image->SetName("pasted");
  // Unequal factors and a shift make the matrix differ from the identity in both axes, so a field
  // dropped or swapped in the stream shows up in the comparison below.
  image->Scale(2.0, 0.5, kTransformStore);
  image->Translate(1.0, 0.25, kTransformStore);
  group->AddChild(image);
  group->AddChild(new CDW_KoltObjectImage);  // a picture without a file: image type 0

  CDW_BitStreamLittleEndian stream;
  ASSERT_TRUE(group->WriteToStream(stream, 77));
  const auto& data = stream.FlushBits(true, nullptr);
  std::vector<unsigned char> bytes(data.begin(), data.end());

  CDW_BitReaderLittleEndian reader;
  reader.SetBuffer(bytes.data(), static_cast<int>(bytes.size()), CDW_BitReader::kCopyBuffer);
  auto read = std::make_unique<CDW_KoltObjectGroup>();
  ASSERT_EQ(read->ReadFromStream(reader, 77), StreamResult::kOk);
  ASSERT_EQ(read->GetChildCount(), 2);
  // The kind is asserted before the static_cast, which would be undefined on any other class.
  ASSERT_EQ(read->ChildAt(0)->GetKind(), kKindImage);
  auto* back = static_cast<CDW_KoltObjectImage*>(read->ChildAt(0));
  EXPECT_STREQ(back->GetName().GetText(), "pasted");
  // Reading writes the picture to a new file. The two groups therefore do not share an entry, and
  // deleting one leaves the other's picture in place.
  EXPECT_NE(back->GetImagePath().GetPosixText(), image->GetImagePath().GetPosixText());
  CDW_Image pixels;
  ASSERT_TRUE(back->LoadImage(pixels));
  // The comparison is exact although some pixels have alpha 0, so the stream has to carry straight
  // colours without loss.
  EXPECT_TRUE(SamePixels(pixels, picture, 0));
  for (int r = 0; r < 3; ++r) {
    for (int c = 0; c < 3; ++c) EXPECT_NEAR(back->GetImageMatrix().m[r][c], image->GetImageMatrix().m[r][c], 1e-9);
  }
  EXPECT_NEAR(back->GetBounds().left, image->GetBounds().left, 1e-9);
  EXPECT_NEAR(back->GetBounds().bottom, image->GetBounds().bottom, 1e-9);
  auto* empty = static_cast<CDW_KoltObjectImage*>(read->ChildAt(1));
  EXPECT_EQ(empty->GetImageType(), CDW_KoltObjectImage::kImageTypeNone);
  EXPECT_TRUE(empty->GetImagePath().GetPosixText().empty());

  // Both groups must go before the count, as each still holds its own picture and thumbnail files.
  group.reset();
  read.reset();
  EXPECT_EQ(PicturesInAssets(), 0);  // every picture and thumbnail went with its last user
}

TEST_F(ImageObject, DamagedStreamRecordsGiveAnErrorResult) {
  CDW_Image picture;
  FillPicture(picture, 5, 5, false);
  CDW_KoltObjectImage image;
  ASSERT_TRUE(image.SetImage(picture, CDW_KoltObjectImage::kSetImageStore));
  CDW_BitStreamLittleEndian stream;
  ASSERT_TRUE(image.WriteToStream(stream, 3));
  const auto& data = stream.FlushBits(true, nullptr);
  const std::vector<unsigned char> bytes(data.begin(), data.end());
  // Data length field: after 0, r1, name (2 + 0), r2, width, height, type.
  const std::size_t lengthAt = 4 + 4 + 2 + 4 + 4 + 4 + 1;
  // The offset adds up to 23 and holds as long as the picture has no name; a name would move the
  // length field further back.
  std::vector<unsigned char> hostile = bytes;
  // Written in little-endian order, the four bytes make 0x7FFFFFFF, the largest signed 32-bit
  // length and far more than the stream contains. The reader has to refuse it instead of relying
  // on it.
  hostile[lengthAt] = hostile[lengthAt + 1] = hostile[lengthAt + 2] = 0xFF;
  hostile[lengthAt + 3] = 0x7F;

  std::vector<std::vector<unsigned char>> inputs = {hostile};
  // Cuts at 1, 8, 15 and so on, each shorter than the full record, so every one must be reported
  // as an error wherever it falls.
  for (std::size_t cut = 1; cut < bytes.size(); cut += 7) inputs.emplace_back(bytes.begin(), bytes.begin() + cut);
  for (const auto& input : inputs) {
    CDW_BitReaderLittleEndian reader;
    // SetBuffer takes a non-const pointer, and the reader is told to work on its own copy, so the
    // input stays as it is.
    reader.SetBuffer(const_cast<unsigned char*>(input.data()), static_cast<int>(input.size()), CDW_BitReader::kCopyBuffer);
    CDW_KoltObjectImage back;
    EXPECT_NE(back.ReadFromStream(reader, 3), StreamResult::kOk) << input.size();
  }
}

TEST_F(ImageObject, PrintOnlyObjectThatMovesInsteadOfRebasing) {
  CDW_Image picture;
  FillPicture(picture, 96, 48, false);
  CDW_KoltObjectImage image;
  ASSERT_TRUE(image.SetImage(picture, 0));  // 96 x 48 units: 1 x 0.5 inch
  image.SetCutDrawType(kCutDrawCut);
  // Starts from -1 so that a getter that leaves the value untouched would fail the check.
  std::int32_t type = -1;
  image.GetCutDrawType(type);
  // A picture cannot become a cut object: asking for a cut still reports print, with no stroke and
  // nothing to cut.
  EXPECT_EQ(type, kCutDrawPrintCutPrint);
  EXPECT_FALSE(image.HasStroke());
  EXPECT_FALSE(image.CanBeCut());
  EXPECT_TRUE(image.IsPrintable());

  image.SetPosition(2.0, 3.0);
  // The first and third arguments are in units and come off the position in inches: 2.0 - 96 / 96
  // = 1.0 and 3.0 - 48 / 96 = 2.5.
  image.ShiftAndFlipPaths(96.0, 0.0, 48.0, 0.0, false);
  EXPECT_NEAR(image.GetX(), 1.0, 1e-9);
  EXPECT_NEAR(image.GetY(), 2.5, 1e-9);
  // Flipped: the top becomes top + (ymax - ymin) / 96 - height.
  image.ShiftAndFlipPaths(0.0, 0.0, 96.0, 288.0, true);
  EXPECT_NEAR(image.GetX(), 1.0, 1e-9);
  // With 96 and 288 as the vertical range and a height of 0.5 inch: 2.5 + 192 / 96 - 0.5 = 4.0.
  // The horizontal shift is 0, so x stays at 1.0.
  EXPECT_NEAR(image.GetY(), 2.5 + 2.0 - 0.5, 1e-9);
}

TEST_F(ImageObject, StreamsMakeImageObjectsForKind13) {
  // The fixture's SetUp installed this hook, through which an image object can be made without
  // naming its class; the caller owns the result.
  auto create = ObjectServices().createImageObject;
  ASSERT_NE(create, nullptr);
  std::unique_ptr<CDW_KoltObject> made(create());
  EXPECT_EQ(made->GetKind(), kKindImage);
}

}  // namespace

namespace {

TEST_F(ImageObject, DrawsItsPictureThroughTheMatrix) {
  CDW_Image picture;
  ASSERT_TRUE(picture.Create(4, 2, 32, nullptr, false));
  for (int i = 0; i < 8; ++i) {
    unsigned char* p = picture.GetPixels() + i * 4;
    // Columns 0 and 1 of both rows are red and columns 2 and 3 blue. The rows are alike, so the
    // sampling height does not matter.
    const bool leftHalf = (i % 4) < 2;
    p[0] = leftHalf ? 255 : 0;
    p[1] = 0;
    p[2] = leftHalf ? 0 : 255;
    p[3] = 255;
  }
  CDW_KoltObjectImage image;
  ASSERT_TRUE(image.SetImage(picture, CDW_KoltObjectImage::kSetImageStore));
  image.Scale(10.0, 10.0, kTransformStore);  // 40 x 20 units
  // Translate takes inches, so 20 units are written as 20 / 96.
  image.Translate(20.0 / 96.0, 0.0, kTransformStore);  // spans x 20 to 60

  CDW_DrawContext context;
  ASSERT_TRUE(context.Create(80, 20, CDW_DrawContext::kKindImage));
  // White differs from both picture colours, so a sample outside the picture shows whether
  // anything was drawn there.
  context.FillAll(0xFFFFFF);
  DrawOutline(image, context, kDrawFill | kDrawStroke, 0, 0);
  std::unique_ptr<CDW_Image> drawn(context.ToImage());
  auto at = [&](int x, int y) {
    std::uint32_t c = 0;
    drawn->GetPixel(x, y, c);
    // Drops the alpha byte, leaving the colour alone to be compared.
    return c & 0xFFFFFFu;
  };
  // Away from the edges, which the scaled picture's smoothing softens.
  EXPECT_EQ(at(2, 10), 0xFFFFFFu);   // left of the picture
  // The picture covers x 20 to 60 and changes colour at 40. Samples at 27 and 53 lie 7 pixels
  // inside the outer edges and 13 from the middle, clear of any blending.
  EXPECT_EQ(at(27, 10), 0x0000FFu);  // red half (0x00BBGGRR)
  EXPECT_EQ(at(53, 10), 0xFF0000u);  // blue half
  EXPECT_EQ(at(78, 10), 0xFFFFFFu);  // right of it
}

}  // namespace

// The project files store no effect for a picture, so a picture takes none: one set on a group
// that holds it would otherwise vanish on the next open.
TEST(ImageObjectEffects, APictureTakesNoEffectSettings) {
  CDW_KoltObjectImage image;
  const TDW_RhinestoneSettings rhinestone;
  const TDW_LatticeSettings lattice;
  const TDW_LineFillSettings lineFill;
  const TDW_PierceSettings pierce;
  // The setters answer true, so the caller sees no refusal; that the settings were dropped shows
  // in the getters, which must still give null.
  EXPECT_TRUE(image.SetRhinestoneSettings(&rhinestone, false));
  EXPECT_TRUE(image.SetLatticeSettings(&lattice, false));
  EXPECT_TRUE(image.SetLineFillSettings(&lineFill, false));
  EXPECT_TRUE(image.SetPierceSettings(&pierce, false));
  EXPECT_EQ(image.GetRhinestoneSettings(), nullptr);
  EXPECT_EQ(image.GetLatticeSettings(), nullptr);
  EXPECT_EQ(image.GetLineFillSettings(), nullptr);
  EXPECT_EQ(image.GetPierceSettings(), nullptr);
}
