// The image element in project files: embedded pictures save and reopen equal, every read makes
// its own working files, and hostile elements give a clear status without touching outside files.
#include <cairo.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "ImageElementTestSupport.h"
#include "base/CDW_Base64.h"
#include "base/image/CDW_ImagePng.h"
#include "document/CDW_KoltObjectRoot.h"
#include "document/TDW_KoltDocument.h"
#include "document/TDW_KoltPage.h"
#include "draw/CDW_DrawContext.h"
#include "project/CDW_KoltVrunV4.h"
#include "tests/project/ProjectTestSupport.h"

using imagetest::ImageElementTest;
using kolt::test::ReadFileBytes;
using kolt::test::WriteFileBytes;

namespace {

// Looks only at the direct children of a page's root, so an image nested in a group would not be
// listed. The order is page by page, then child order, which lets a test pair the images of two
// documents by index. The pointers refer to objects of the document and must not be used after it
// ends.
std::vector<CDW_KoltObjectImage*> ElementImagesOf(TDW_KoltDocument& document) {
  std::vector<CDW_KoltObjectImage*> images;
  for (int i = 0; i < document.PageCount(); ++i)
    for (CDW_KoltObject* object : document.PageAt(i)->GetRoot()->GetChildren())
      if (auto* image = dynamic_cast<CDW_KoltObjectImage*>(object)) images.push_back(image);
  return images;
}

// ok and readStatus answer different questions: ok says whether the file was accepted as a
// project, readStatus how well its contents came through. A file with a damaged image gives ok
// true together with kVrunReadDamaged, so tests check both.
struct ElementReadOutcome {
  bool ok = false;
  std::int32_t readStatus = -1;
  std::string problem;
};

// The reader ends with this function, so the status and the problem text are copied out of its
// load context first. Tests that need GetStatus or other counters of the load context create a
// reader of their own instead.
ElementReadOutcome ElementReadProject(const std::string& file, TDW_KoltDocument& document) {
  CDW_KoltVrunV4 reader;
  ElementReadOutcome outcome;
  outcome.ok = reader.Read(CDW_FilePath(file.c_str()), &document, 0);
  outcome.readStatus = reader.GetLoadContext().readStatus;
  outcome.problem = reader.GetLoadContext().readProblem;
  return outcome;
}

bool ElementWrite(const std::string& file, TDW_KoltDocument& document) {
  CDW_KoltVrunV4 writer;
  return writer.Write(CDW_FilePath(file.c_str()), &document, kVrunSaveNoPreview);
}

// The first tag has no question marks, so it is an ordinary root element named xml, closed at the
// end, and not an XML declaration. That is why a test can still put a real declaration and a
// DOCTYPE for xml in front of this text.
std::string ElementWrap(const std::string& objects) {
  return "<xml version=\"1.0\" encoding=\"UTF-8\">\n<koltwerk version_major=\"1\" version_minor=\"11\">\n"
         "<kolt4_data mat_wu=\"12000\" mat_hu=\"12000\"><pages><page id=\"1\" name=\"P\"><objects>\n" +
         objects + "</objects></page></pages></kolt4_data>\n</koltwerk>\n</xml>\n";
}

// The result is built from the codec's pointer and length, so nothing depends on a terminating
// zero. The size is narrowed to int, which limits the input to less than 2 GiB.
std::string ElementBase64(const std::string& bytes) {
  CDW_Base64 codec;
  codec.Encode(reinterpret_cast<const unsigned char*>(bytes.data()), static_cast<int>(bytes.size()));
  return std::string(reinterpret_cast<const char*>(codec.GetData()),
                     static_cast<std::size_t>(codec.GetLength()));
}

// A small PNG file's bytes, written by the PNG writer into a folder of its own.
std::string ElementPngBytes(const kolt::test::TempDir& dir, int w, int h, int seed) {
  // The picture is opaque because varyAlpha is false. The file is always named fixture.png, so a
  // second call with the same folder replaces it, and the returned bytes are the lasting result.
  CDW_Image picture;
  imagetest::FillPicture(picture, w, h, seed, false);
  const std::string path = dir.File("fixture.png");
  EXPECT_TRUE(WritePngFile(w, h, 32, picture.GetPixels(), CDW_FilePath(path.c_str())));
  return ReadFileBytes(path);
}

// Compares canonical folders, so symbolic links and ".." steps cannot make two spellings of one
// folder look different. Only the direct parent counts, not a folder further up. canonical throws
// when its folder does not exist, but the file itself may be missing, so existence needs a check
// of its own.
bool ElementInFolder(const CDW_FilePath& path, const std::string& folder) {
  namespace fs = std::filesystem;
  return fs::canonical(fs::path(path.GetPosixText()).parent_path()) == fs::canonical(folder);
}

// Covers both ways a picture gets into an object: the PNG is set from pixels and the JPEG is
// loaded from a file whose bytes must survive. The source files live in sources_ and the working
// files in assets_, so a path in the wrong folder shows up.
TEST_F(ImageElementTest, PngAndJpegImagesSaveAndReopenEqual) {
  TDW_KoltDocument original;
  auto* page = new TDW_KoltPage(&original);
  original.AddPage(page);
  std::string jpegBytes;
  page->AddObject(MakePngImage(37, 23, 5), 1, nullptr);
  page->AddObject(MakeJpegImage(40, 30, "photo.jpg", &jpegBytes), 1, nullptr);
  const std::string file = sources_.File("pictures.vrun4");
  ASSERT_TRUE(ElementWrite(file, original));

  // Embedded data, not file names, carry the picture.
  const std::string text = ReadFileBytes(file);
  EXPECT_NE(text.find("img_data_type=\"png\""), std::string::npos);
  // The stated size is the count of raw JPEG bytes, not the length of the longer Base64 text that
  // follows.
  EXPECT_NE(text.find("img_data_type=\"jpg\" img_data_sz=\"" + std::to_string(jpegBytes.size()) + "\""),
            std::string::npos);
  EXPECT_NE(text.find("img_data=\"" + ElementBase64(jpegBytes) + "\""), std::string::npos);
  // This search also rules out img_data_id2, which begins with the same characters.
  EXPECT_EQ(text.find("img_data_id"), std::string::npos);
  // The object attributes follow inside the same start tag.
  EXPECT_TRUE(
      std::regex_search(text, std::regex("<image img_src2=\"[^\"]*\" thumb_src=[^>]* img_dpiy=\"[0-9]+\" "
                                         "img_data_type=[^>]*\" id=\"[0-9]+\" name=")));
  projecttest::ExpectXmllintAccepts(file);

  TDW_KoltDocument reopened;
  const ElementReadOutcome outcome = ElementReadProject(file, reopened);
  ASSERT_TRUE(outcome.ok);
  EXPECT_EQ(outcome.readStatus, kVrunReadClean) << outcome.problem;
  // Both lists follow file order, so index 0 is the PNG and index 1 the JPEG in each of them.
  std::vector<CDW_KoltObjectImage*> before = ElementImagesOf(original), after = ElementImagesOf(reopened);
  ASSERT_EQ(after.size(), 2u);
  for (std::size_t i = 0; i < 2; ++i) {
    // SameImage decodes both pictures and compares pixels, pixel size, resolution, kind, matrices
    // and bounds. Matrices and bounds may differ by a relative 1e-5, since they pass through
    // decimal text in the file.
    EXPECT_TRUE(imagetest::SameImage(*before[i], *after[i])) << "image " << i;
    EXPECT_EQ(before[i]->GetId(), after[i]->GetId());
    // Working file, imported copy and thumbnail are made in the assets folder.
    for (const CDW_FilePath* made :
         {&after[i]->GetImagePath(), &after[i]->GetImportPath(), &after[i]->GetThumbnailPath()}) {
      // Existence is tested separately because ElementInFolder resolves just the parent folder and
      // would accept a missing file.
      EXPECT_TRUE(made->Exists()) << made->GetPosixText();
      EXPECT_TRUE(ElementInFolder(*made, assets_.path())) << made->GetPosixText();
    }
    EXPECT_TRUE(after[i]->GetPreview()->GetWidth() > 0);
  }
  EXPECT_EQ(after[0]->GetImageType(), CDW_KoltObjectImage::kImageTypePng);
  EXPECT_EQ(after[1]->GetImageType(), CDW_KoltObjectImage::kImageTypeJpeg);
  // Comparing file bytes is stricter than comparing decoded pixels: it shows that the JPEG was
  // carried over as it was and not encoded a second time. The imported copy has to hold the same
  // bytes.
  EXPECT_EQ(ReadFileBytes(after[1]->GetImagePath().GetPosixText()), jpegBytes);
  EXPECT_EQ(ReadFileBytes(after[1]->GetImportPath().GetPosixText()), jpegBytes);
  EXPECT_EQ(after[1]->GetPixelWidth(), 40);
}

// Working files must belong to one image of one document. If two reads shared a file, closing one
// document could take the picture away from the other.
TEST_F(ImageElementTest, EveryReadDrawsItsOwnWorkingFiles) {
  TDW_KoltDocument original;
  auto* page = new TDW_KoltPage(&original);
  original.AddPage(page);
  page->AddObject(MakePngImage(9, 7, 1), 1, nullptr);
  page->AddObject(MakeJpegImage(12, 8, "a.jpg"), 1, nullptr);
  const std::string file = sources_.File("twice.vrun4");
  ASSERT_TRUE(ElementWrite(file, original));
  // Two images in one file naming the same working numbers still get files of their own.
  std::string text = ReadFileBytes(file);
  // The writer puts no img_data_id into the file, as the test above checks, so adding the
  // attributes here does not create duplicates, which XML forbids. The trailing space in the
  // pattern keeps other tags that merely begin with the same letters untouched.
  text = std::regex_replace(text, std::regex("<image "), "<image img_data_id=\"7\" img_data_id2=\"7\" ");
  WriteFileBytes(file, text);

  // Held by pointer so that this document can be closed in the middle of the test while the second
  // one stays open.
  auto first = std::make_unique<TDW_KoltDocument>();
  TDW_KoltDocument second;
  ASSERT_TRUE(ElementReadProject(file, *first).ok);
  ASSERT_TRUE(ElementReadProject(file, second).ok);
  // A set drops equal paths. Three documents with two images each must give 3 * 2 = 6 entries, and
  // any shared working file would make the count smaller.
  std::set<std::string> paths;
  for (TDW_KoltDocument* document : {first.get(), &second, &original})
    for (CDW_KoltObjectImage* image : ElementImagesOf(*document))
      paths.insert(image->GetImagePath().GetPosixText());
  EXPECT_EQ(paths.size(), 6u);
  // Closing one document leaves the other's pictures whole.
  first.reset();
  // Loading goes back to the working file on disk, so it fails if closing the first document
  // removed a file that this one needs.
  for (CDW_KoltObjectImage* image : ElementImagesOf(second)) {
    CDW_Image picture;
    EXPECT_TRUE(image->LoadImage(picture)) << image->GetImagePath().GetPosixText();
  }
}

// libxml2 reads one value of at most 10,000,000 bytes unless told otherwise: a JPEG of this size
// is embedded as more than that and must still reopen, bytes unchanged.
TEST_F(ImageElementTest, JpegOverTenMegabytesReopensUnchanged) {
  TDW_KoltDocument original;
  std::string bytes;
  // The helper's own assertions return only from the helper. Without this wrapper the test would
  // carry on with an unfinished document after a failed fixture.
  ASSERT_NO_FATAL_FAILURE(imagetest::MakeLargeJpegDocument(sources_.File("large.jpg"), original, bytes));
  const std::string file = sources_.File("large.vrun4");
  ASSERT_TRUE(ElementWrite(file, original));
  // xmllint is an optional tool, so the check is skipped where the shell cannot find it. The
  // --huge switch lifts the same value limit in xmllint, which would otherwise reject this file.
  if (std::system("command -v xmllint >/dev/null 2>&1") == 0) {
    EXPECT_EQ(std::system(("xmllint --huge --noout '" + file + "'").c_str()), 0);
  }
  TDW_KoltDocument reopened;
  const ElementReadOutcome outcome = ElementReadProject(file, reopened);
  ASSERT_TRUE(outcome.ok);
  EXPECT_EQ(outcome.readStatus, kVrunReadClean) << outcome.problem;
  const std::vector<CDW_KoltObjectImage*> images = ElementImagesOf(reopened);
  ASSERT_EQ(images.size(), 1u);
  EXPECT_EQ(images[0]->GetImageType(), CDW_KoltObjectImage::kImageTypeJpeg);
  // Compared inside EXPECT_TRUE so that a mismatch does not print megabytes of binary data, as
  // EXPECT_EQ on two strings would.
  EXPECT_TRUE(ReadFileBytes(images[0]->GetImagePath().GetPosixText()) == bytes);
}

// A picture too large for any read to accept fails the save; the previous file stays.
TEST_F(ImageElementTest, PictureAboveTheEmbeddingCapFailsTheSave) {
  TDW_KoltDocument document;
  auto* page = new TDW_KoltPage(&document);
  document.AddPage(page);
  // The pointer is kept because the test later changes the working file behind this image.
  CDW_KoltObjectImage* image = MakePngImage(5, 5, 1);
  page->AddObject(image, 1, nullptr);
  const std::string file = sources_.File("kept.vrun4");
  // Stands for an earlier save. The failed write below must not truncate or replace it.
  WriteFileBytes(file, "previous");
  // Growing the working file to one byte over the cap tests the exact boundary without a real
  // picture of that size. The object itself is not told about the change, so the refusal has to
  // come from what the save finds on disk.
  std::filesystem::resize_file(image->GetImagePath().GetPosixText(),
                               CDW_KoltVrunV4::kMaxEmbeddedImageBytes + 1);
  // ElementWrite returns only success or failure. A writer of its own lets the test tell a refusal
  // from other reasons for a failed save.
  CDW_KoltVrunV4 writer;
  EXPECT_FALSE(writer.Write(CDW_FilePath(file.c_str()), &document, kVrunSaveNoPreview));
  EXPECT_EQ(writer.GetStatus(), CDW_KoltVrun::kStatusRefused);
  EXPECT_EQ(ReadFileBytes(file), "previous");
}

// Lifting the value limit never lets a DTD in: entity declarations could multiply any text.
TEST_F(ImageElementTest, ProjectWithADocumentTypeIsRefused) {
  // Each level repeats the one below it: a is 10 characters, b is 8 * 10 = 80 and c is 8 * 80 =
  // 640. Every further level would multiply the text by eight again, which is why the whole
  // document type is refused and not just long results.
  const std::string laughs =
      "<?xml version=\"1.0\"?>\n<!DOCTYPE xml [<!ENTITY a \"aaaaaaaaaa\"><!ENTITY b "
      "\"&a;&a;&a;&a;&a;&a;&a;&a;\">"
      "<!ENTITY c \"&b;&b;&b;&b;&b;&b;&b;&b;\">]>\n";
  // The first file uses an entity declared inside it. The second declares none and merely points
  // to an external document type, which must be refused as well.
  const std::vector<std::string> files = {
      laughs + ElementWrap("<image img_w=\"&c;\" id=\"1\" />"),
      "<?xml version=\"1.0\"?>\n<!DOCTYPE xml SYSTEM \"file:///etc/passwd\">\n" +
          ElementWrap("<image id=\"1\" />"),
  };
  for (const std::string& bytes : files) {
    const std::string file = sources_.File("dtd.vrun4");
    WriteFileBytes(file, bytes);
    TDW_KoltDocument document;
    // The document already holds a page, so the checks below can show that a refused read leaves
    // existing contents alone.
    auto* page = new TDW_KoltPage(&document);
    document.AddPage(page);
    CDW_KoltVrunV4 reader;
    EXPECT_FALSE(reader.Read(CDW_FilePath(file.c_str()), &document, 0));
    EXPECT_EQ(reader.GetStatus(), CDW_KoltVrun::kStatusNotXml);
    ASSERT_EQ(document.PageCount(), 1);
    // Compares the pointer, not just the page count: the page must be the same object and not a
    // new one put in its place.
    EXPECT_EQ(document.PageAt(0), page);
  }
  // The same file without its document type reads.
  const std::string file = sources_.File("plain.vrun4");
  // This is the counterpart of the refusals: it shows that the wrapper text is acceptable and that
  // the document type alone made the difference.
  WriteFileBytes(file, ElementWrap("<image id=\"1\" />"));
  TDW_KoltDocument document;
  EXPECT_TRUE(ElementReadProject(file, document).ok);
}

// Hostile and damaged image elements of a project file: read, marked damaged, never crash,
// and the picture never comes from a path named in the file.
TEST_F(ImageElementTest, HostileElementsReadAsDamagedWithoutOutsideFiles) {
  // A folder separate from assets_ and sources_, holding a valid picture. If a path from the file
  // were followed, the picture would load with width 6 and the case would fail.
  kolt::test::TempDir outside;
  const std::string png = ElementPngBytes(outside, 6, 4, 3);
  const std::string outsidePng = outside.File("secret.png");
  WriteFileBytes(outsidePng, png);
  const std::string good = ElementBase64(png);
  const std::string attrs = " id=\"5\" name=\"n\"";
  // width and pictureWidth are kept apart because they come from different places: the first from
  // the element's attributes, the second from the decoded data. With bad Base64 the stated width 6
  // stays while the picture is 1 wide; with an absurd img_w the width becomes 1 while the picture
  // is still 6 wide.
  struct Case {
    const char* label;
    std::string element;
    bool damaged;
    double width;      // pixel size read back
    int pictureWidth;  // decoded picture width (1 for the blank stand-in)
  };
  // The data decides the format, so a PNG declared as jpg reads clean. The truncated case keeps 40
  // Base64 characters, which is 30 bytes, while a PNG signature and header chunk take 8 + 25 = 33,
  // so the cut falls inside the header. Bad values in the nested outline leave the image itself
  // undamaged.
  const std::vector<Case> cases = {
      {"good png",
       "<image img_w=\"6\" img_h=\"4\" img_dpix=\"72\" img_dpiy=\"72\" img_data_type=\"png\" img_data=\"" +
           good + "\"" + attrs + " />",
       false, 6, 6},
      {"declared jpg, data png",
       "<image img_w=\"6\" img_h=\"4\" img_data_type=\"jpg\" img_data=\"" + good + "\"" + attrs + " />",
       false, 6, 6},
      {"bad base64",
       "<image img_w=\"6\" img_h=\"4\" img_data_type=\"png\" img_data=\"!!**not base64**!!\"" + attrs + " />",
       true, 6, 1},
      {"truncated png",
       "<image img_w=\"6\" img_h=\"4\" img_data_type=\"png\" img_data=\"" + good.substr(0, 40) + "\"" +
           attrs + " />",
       true, 6, 1},
      {"outside paths only",
       "<image img_src2=\"" + outsidePng + "\" thumb_src=\"" + outsidePng + "\" img_src_tmp=\"" + outsidePng +
           "\" img_w=\"6\" img_h=\"4\" img_data_type=\"png\" img_data_id=\"1\" img_data_id2=\"2\"" + attrs +
           " />",
       true, 6, 1},
      {"relative escape",
       "<image img_src_tmp=\"../../../" + outsidePng + "\" img_w=\"6\" img_h=\"4\"" + attrs + " />", true, 6,
       1},
      {"huge sizes",
       "<image img_w=\"1e300\" img_h=\"-7\" img_dpix=\"-1\" img_dpiy=\"99999999\" img_data=\"" + good + "\"" +
           attrs + " />",
       true, 1, 6},
      {"not a number", "<image img_w=\"nan\" img_h=\"inf\" img_data=\"" + good + "\"" + attrs + " />", true,
       1, 6},
      {"no attributes", "<image />", true, 1, 1},
      {"hostile outline",
       "<image img_w=\"6\" img_h=\"4\" img_data=\"" + good + "\"" + attrs +
           "><transform a=\"nan\" b=\"1e6\" /><path_list><path pts=\"x\" /></path_list>"
           "<image img_w=\"2\" /></image>",
       false, 6, 6},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    const std::string file = sources_.File("hostile.vrun4");
    WriteFileBytes(file, ElementWrap(c.element + "\n"));
    TDW_KoltDocument document;
    const ElementReadOutcome outcome = ElementReadProject(file, document);
    // Damage in one element must not fail the whole read, so this holds for the damaged cases too.
    ASSERT_TRUE(outcome.ok);
    EXPECT_EQ(outcome.readStatus, c.damaged ? kVrunReadDamaged : kVrunReadClean) << outcome.problem;
    const std::vector<CDW_KoltObjectImage*> images = ElementImagesOf(document);
    ASSERT_EQ(images.size(), 1u);
    CDW_KoltObjectImage* image = images[0];
    EXPECT_EQ(image->GetPixelWidth(), c.width);
    CDW_Image picture;
    ASSERT_TRUE(image->LoadImage(picture));
    EXPECT_EQ(picture.GetWidth(), c.pictureWidth);
    for (const CDW_FilePath* path : {&image->GetImagePath(), &image->GetThumbnailPath()})
      EXPECT_TRUE(ElementInFolder(*path, assets_.path())) << path->GetPosixText();
    EXPECT_NE(image->GetImportPath().GetPosixText(), outsidePng);
    // The outside picture must be neither used nor changed or deleted by the read.
    EXPECT_EQ(ReadFileBytes(outsidePng), png);
    // Sizes such as nan, inf or 1e300 must not reach the geometry: one bound that is not finite
    // would spoil every later calculation with it.
    const auto& b = image->GetBounds();
    EXPECT_TRUE(std::isfinite(b.left) && std::isfinite(b.right) && std::isfinite(b.top) &&
                std::isfinite(b.bottom));
  }
}

// Older files carry raw pixels: the byte count must match the size and depth exactly.
TEST_F(ImageElementTest, LegacyRawPixelsNeedTheirExactByteCount) {
  struct Case {
    const char* label;
    int w, h, depth;
    std::size_t bytes;
    bool damaged;
  };
  // Rows are packed without padding. 2 x 2 at 24 bits is 4 * 3 = 12 bytes, and 3 x 2 at 8 bits is
  // 6. At 1 bit, 9 x 2 is 18 bits, rounded up once to 3 bytes; padding each row to whole bytes
  // would need 4.
  const std::vector<Case> cases = {
      {"24-bit exact", 2, 2, 24, 12, false}, {"24-bit one short", 2, 2, 24, 11, true},
      {"8-bit exact", 3, 2, 8, 6, false},    {"1-bit exact", 9, 2, 1, 3, false},
      {"1-bit empty", 9, 2, 1, 0, true},     {"too large", 70000, 70000, 32, 4, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    std::string raw(c.bytes, '\x40');
    // 0x80 is binary 10000000, so in the 1-bit case the first pixel is set and the second clear.
    // The guard matters for the case without data, where there is no first byte to write.
    if (!raw.empty()) raw[0] = '\x80';
    // The older form is recognisable by img_d, the bit depth, and by having no img_data_type.
    const std::string element = "<image img_src=\"old.pict\" img_w=\"" + std::to_string(c.w) + "\" img_h=\"" +
                                std::to_string(c.h) + "\" img_d=\"" + std::to_string(c.depth) +
                                "\" img_data=\"" + ElementBase64(raw) + "\" id=\"3\"><outlines /></image>\n";
    const std::string file = sources_.File("legacy.vrun4");
    WriteFileBytes(file, ElementWrap(element));
    TDW_KoltDocument document;
    const ElementReadOutcome outcome = ElementReadProject(file, document);
    ASSERT_TRUE(outcome.ok);
    EXPECT_EQ(outcome.readStatus, c.damaged ? kVrunReadDamaged : kVrunReadClean) << outcome.problem;
    const std::vector<CDW_KoltObjectImage*> images = ElementImagesOf(document);
    ASSERT_EQ(images.size(), 1u);
    // A side of up to 65535 is kept even when the data is damaged, so the 11-byte case still
    // reports 2 x 2. The 70000 case falls back to 1 x 1.
    const bool held = c.w <= 65535;
    EXPECT_EQ(images[0]->GetPixelWidth(), held ? c.w : 1);
    EXPECT_EQ(images[0]->GetPixelHeight(), held ? c.h : 1);
    // A damaged picture stands in blank: no working file, nothing decoded.
    EXPECT_EQ(images[0]->IsBlankPicture(), c.damaged);
    CDW_Image picture;
    ASSERT_EQ(images[0]->LoadImage(picture), !c.damaged);
    if (!c.damaged) EXPECT_EQ(picture.GetWidth(), c.w);
    if (c.depth == 1 && !c.damaged) {
      // The first bit is set (black), the next one clear (white).
      EXPECT_EQ(picture.GetPixels()[0], 0);
      EXPECT_EQ(picture.GetPixels()[4], 255);
    }
  }
}

// An older image element that states a huge size over a few bytes: the blank stand-in keeps the
// stated size but holds no pixels, no files and no preview, and a save keeps the size.
TEST_F(ImageElementTest, LegacyBlankStandInKeepsItsSizeWithoutPixels) {
  namespace fs = std::filesystem;
  // The stated size would need 16384 * 16384 * 3 = 805306368 bytes, but only 12 are given. Each
  // side is below 65535, so the size is kept although the data is damaged.
  const std::string element = "<image img_src=\"old.pict\" img_w=\"16384\" img_h=\"16384\" img_d=\"24\" img_data=\"" +
                              ElementBase64(std::string(12, '\x7f')) + "\" id=\"3\"><outlines /></image>\n";
  const std::string file = sources_.File("blank.vrun4");
  WriteFileBytes(file, ElementWrap(element));
  TDW_KoltDocument document;
  {
    // The reader is used directly because blankPictures is not part of ElementReadOutcome. It ends
    // with this block, so everything checked afterwards rests on the document alone.
    CDW_KoltVrunV4 reader;
    ASSERT_TRUE(reader.Read(CDW_FilePath(file.c_str()), &document, 0));
    EXPECT_EQ(reader.GetLoadContext().readStatus, kVrunReadDamaged);
    EXPECT_EQ(reader.GetLoadContext().blankPictures, 1);
  }
  std::vector<CDW_KoltObjectImage*> images = ElementImagesOf(document);
  ASSERT_EQ(images.size(), 1u);
  CDW_KoltObjectImage* image = images[0];
  EXPECT_TRUE(image->IsBlankPicture());
  EXPECT_EQ(image->GetPixelWidth(), 16384);
  EXPECT_EQ(image->GetPixelHeight(), 16384);
  EXPECT_TRUE(image->GetImagePath().GetPosixText().empty());
  EXPECT_TRUE(image->GetThumbnailPath().GetPosixText().empty());
  EXPECT_TRUE(fs::is_empty(assets_.path())) << "no picture file is written for a blank picture";
  // The preview object still exists for a blank picture, so callers have to check its surface and
  // not just the pointer.
  EXPECT_EQ(image->GetPreview()->GetSurface(), nullptr);
  CDW_Image picture;
  EXPECT_FALSE(image->LoadImage(picture));
  // Drawing leaves the target as it was (transparent).
  CDW_DrawContext target;
  ASSERT_TRUE(target.Create(8, 8, CDW_DrawContext::kKindImage));
  // Both values of the flag are tried, since neither way of drawing may touch the target.
  image->DrawPicture(target, true);
  image->DrawPicture(target, false);
  // Cairo requires a flush before the pixel memory is read directly; otherwise pending drawing
  // might not show up in it.
  cairo_surface_flush(target.GetSurface());
  const unsigned char* drawn = cairo_image_surface_get_data(target.GetSurface());
  ASSERT_NE(drawn, nullptr);
  const int stride = cairo_image_surface_get_stride(target.GetSurface());
  // Counts over whole rows by stride, so any padding is included. All 8 * stride bytes must be
  // zero, as in a freshly created target.
  EXPECT_EQ(std::count(drawn, drawn + 8 * stride, 0), 8 * stride);
  // The copy is not added to a page, so the test has to end it itself with DeleteSelf.
  CDW_KoltObjectImage* copy = static_cast<CDW_KoltObjectImage*>(image->Clone(0, 0));
  EXPECT_TRUE(copy->IsBlankPicture());
  EXPECT_EQ(copy->GetPixelWidth(), 16384);
  copy->DeleteSelf();

  const std::string saved = sources_.File("saved.vrun4");
  // Saving has to succeed without a working file to embed, and must take the size from the object.
  ASSERT_TRUE(ElementWrite(saved, document));
  const std::string text = ReadFileBytes(saved);
  EXPECT_NE(text.find("img_w=\"16384\""), std::string::npos);
  TDW_KoltDocument reread;
  ASSERT_TRUE(ElementReadProject(saved, reread).ok);
  images = ElementImagesOf(reread);
  ASSERT_EQ(images.size(), 1u);
  EXPECT_EQ(images[0]->GetPixelWidth(), 16384);
  EXPECT_EQ(images[0]->GetPixelHeight(), 16384);
}

}  // namespace
