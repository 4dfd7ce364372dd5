// The pattern_fill element: a shape's pattern fill saves with its picture and reopens equal with
// its own stored copy; older and hostile elements read as the format says, never reading files
// that a project file names.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "base/CDW_Base64.h"
#include "base/image/CDW_Image.h"
#include "base/image/CDW_ImageJpg.h"
#include "base/image/CDW_ImagePng.h"
#include "base/xml/CDW_XmlNode.h"
#include "base/xml/CDW_XmlReader.h"
#include "base/xml/CDW_XmlWriter.h"
#include "document/undo/UndoXml.h"
#include "document/CDW_KoltObjectImage.h"
#include "document/CDW_KoltObjectPattern.h"
#include "document/CDW_KoltObjectRoot.h"
#include "document/CDW_KoltObjectShape.h"
#include "document/ObjectServices.h"
#include "document/TDW_KoltDocument.h"
#include "document/TDW_KoltLayerAttributes.h"
#include "document/TDW_KoltPage.h"
#include "document/TDW_PatternFill.h"
#include "geometry/CDW_KoltPathList.h"
#include "project/CDW_KoltVrunV4.h"
#include "tests/project/ProjectTestSupport.h"
#include "tests/support/TempDir.h"

namespace {

using kolt::test::ReadFileBytes;
using kolt::test::TempDir;
using kolt::test::WriteFileBytes;

// Encodes raw bytes as base64 through the project's own codec. The text is copied out by pointer
// and length while the codec is still alive. The tests use it both to build elements and to
// predict the exact img_data text of a saved file.
std::string PatternElementBase64(const std::string& bytes) {
  CDW_Base64 codec;
  codec.Encode(reinterpret_cast<const unsigned char*>(bytes.data()), static_cast<int>(bytes.size()));
  return std::string(reinterpret_cast<const char*>(codec.GetData()), static_cast<std::size_t>(codec.GetLength()));
}

// Puts one fill element into the smallest project that ReadBack can use: one page whose first
// object is shape 7 with fill_type pattern. The element is inserted as it stands, so it must
// already be well-formed XML.
std::string PatternElementWrap(const std::string& fill) {
  return "<xml version=\"1.0\" encoding=\"UTF-8\">\n<koltwerk version_major=\"1\" version_minor=\"11\">\n"
         "<kolt4_data mat_wu=\"12000\" mat_hu=\"12000\"><pages><page id=\"1\" name=\"P\"><objects>\n"
         "<shape id=\"7\" name=\"s\" fill_type=\"pattern\">" +
         fill + "</shape></objects></page></pages></kolt4_data>\n</koltwerk>\n</xml>\n";
}

// Isolates the process-wide state that fills depend on: the service table, the picture registry
// and the assets folder. Sources and stored copies live in two different directories, so a test
// can tell a fill's own copy from the file it came from.
class PatternFillElementTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The table has to be copied before the pattern services are registered below, otherwise
    // TearDown would restore a table that already contains them.
    saved_ = ObjectServices();
    // Starts with no registered pictures, so the use counts checked later come from this test's
    // fills alone.
    PatternImageRegistry().Clear();
    CDW_KoltObjectImage::SetAssetsFolder(CDW_FilePath((assets_.path() + "/").c_str()));
    RegisterPatternFillServices();
  }
  void TearDown() override {
    // TearDown runs before the fixture's members are destroyed, so the global folder setting is
    // dropped while the directory it names still exists.
    CDW_KoltObjectImage::SetAssetsFolder(CDW_FilePath());
    PatternImageRegistry().Clear();
    ObjectServices() = saved_;
  }

  // Writes a generated picture into the source directory and returns its path. JPEG pictures are
  // made with 24 bits per pixel and PNG pictures with 32, matching what each write call is given.
  std::string Picture(const char* name, int w, int h, bool jpeg) {
    CDW_Image picture;
    EXPECT_TRUE(picture.Create(w, h, jpeg ? 24 : 32, nullptr, false));
    // The cast keeps the low eight bits, so the pattern wraps round: byte 19 holds 247 and byte 20
    // holds 260 - 256 = 4. Neighbouring pixels therefore differ.
    for (std::int32_t i = 0; i < picture.GetByteLength(); ++i) picture.GetPixels()[i] = static_cast<unsigned char>(i * 13);
    const std::string path = sources_.File(name);
    if (jpeg) {
      EXPECT_TRUE(WriteJpegFileFromImage(TDW_JpegWriteSettings{}, picture, CDW_FilePath(path.c_str())));
    } else {
      EXPECT_TRUE(WritePngFile(w, h, 32, picture.GetPixels(), CDW_FilePath(path.c_str())));
    }
    return path;
  }

  // A one-page document with a square shape filled with the fill.
  void BuildDocument(TDW_KoltDocument& document, const TDW_PatternFill& fill) {
    // The page is handed to the document, and further down the shape to the page. The helper
    // returns void because ASSERT_TRUE can only be used in a void function; a failed assertion
    // leaves this helper, not the calling test.
    auto* page = new TDW_KoltPage(&document);
    document.AddPage(page);
    auto* shape = new CDW_KoltObjectShape();
    const double rect[4] = {0, 0, 96, 96};
    shape->GetPathList()->AddRect(rect);
    // The fill type and the fill record are separate settings, and a pattern-filled shape needs
    // both.
    shape->SetFillType(kFillPattern);
    ASSERT_TRUE(shape->SetPatternFill(&fill));
    page->AddObject(shape, 1, nullptr);
  }

  // Reads a project file; the first top-level object's fill (null without one) and the status.
  const TDW_PatternFill* ReadBack(const std::string& file, TDW_KoltDocument& document, std::int32_t& status) {
    // The returned fill belongs to an object inside the caller's document, so it may be used only
    // while that document lives. The status is copied out because the reader ends with this call.
    CDW_KoltVrunV4 reader;
    EXPECT_TRUE(reader.Read(CDW_FilePath(file.c_str()), &document, 0));
    status = reader.GetLoadContext().readStatus;
    // The page count is tested first because PageAt(0) is only meaningful when there is a page.
    if (document.PageCount() == 0 || document.PageAt(0)->GetRoot()->GetChildCount() == 0) return nullptr;
    // Starting from null makes the two empty cases equal: an object that reports no record and a
    // record of another class both come out of the dynamic_cast as null.
    const TDW_ObjectRecord* record = nullptr;
    document.PageAt(0)->GetRoot()->ChildAt(0)->GetPatternFillPtr(record);
    return dynamic_cast<const TDW_PatternFill*>(record);
  }

  TempDir assets_;
  TempDir sources_;
  // Holds the service table as it was before SetUp, for TearDown to put back.
  TDW_ObjectServices saved_;
};

// Runs the whole trip once for PNG and once for JPEG: set up a fill, save it, check the text of
// the file, reopen it and compare the two fills. The original document stays alive meanwhile, so
// the reopened fill has to get a stored copy of its own.
TEST_F(PatternFillElementTest, FillsSaveAndReopenEqual) {
  for (const bool jpeg : {false, true}) {
    const std::string source = Picture(jpeg ? "tile.jpg" : "tile.png", 14, 9, jpeg);
    TDW_PatternFill fill;
    ASSERT_TRUE(fill.SetSource(source.c_str(), nullptr));
    fill.SetSourceType(TDW_PatternFill::kSourceFile);
    fill.SetTileWidth(0.75);
    fill.SetRotate(15);
    fill.SetOffsetType(TDW_PatternFill::kOffsetRow);
    fill.SetOffset(0.2);
    fill.SetMirrorH(1);
    TDW_KoltDocument original;
    BuildDocument(original, fill);
    const std::string file = sources_.File(jpeg ? "jpeg.vrun4" : "png.vrun4");
    CDW_KoltVrunV4 writer;
    ASSERT_TRUE(writer.Write(CDW_FilePath(file.c_str()), &original, kVrunSaveNoPreview));

    const std::string text = ReadFileBytes(file);
    // The search text includes the element's opening, so it also fixes img_src2 as the first
    // attribute written.
    EXPECT_NE(text.find("<pattern_fill img_src2=\""), std::string::npos);
    EXPECT_NE(text.find(jpeg ? "img_data_type=\"jpg\"" : "img_data_type=\"png\""), std::string::npos);
    EXPECT_NE(text.find("offset_type=\"row\""), std::string::npos);
    // Working paths belong to snapshots only.
    EXPECT_EQ(text.find("img_src_tmp"), std::string::npos);
    if (jpeg) {
      // A JPEG goes into the file byte for byte.
      EXPECT_NE(text.find("img_data=\"" + PatternElementBase64(ReadFileBytes(source)) + "\""), std::string::npos);
    }
    projecttest::ExpectXmllintAccepts(file);

    TDW_KoltDocument reopened;
    std::int32_t status = -1;
    const TDW_PatternFill* back = ReadBack(file, reopened, status);
    EXPECT_EQ(status, kVrunReadClean);
    ASSERT_NE(back, nullptr);
    // IsDifferent compares the settings of the two fills; the paths of the stored copies are
    // expected to differ and are checked separately below.
    EXPECT_FALSE(back->IsDifferent(fill));
    EXPECT_EQ(back->GetSourceType(), TDW_PatternFill::kSourceFile);
    EXPECT_EQ(back->GetPictureWidth(), 14);
    // Only JPEG has its own data type after reading. A PNG is written with the type name png but
    // comes back as kDataOther.
    EXPECT_EQ(back->GetDataType(), jpeg ? TDW_PatternFill::kDataJpeg : TDW_PatternFill::kDataOther);
    // Its own stored copy in the assets folder, with an import copy and a working picture.
    EXPECT_NE(back->GetStoredPath().GetPosixText(), fill.GetStoredPath().GetPosixText());
    EXPECT_EQ(std::filesystem::path(back->GetStoredPath().GetPosixText()).parent_path(),
              std::filesystem::path(assets_.path()));
    EXPECT_TRUE(back->GetWorkingPath().Exists());
    EXPECT_TRUE(back->GetImportPath().Exists());
    CDW_Image a, b;
    // Both stored copies must decode, and their sizes must agree. The pixels themselves are not
    // compared here.
    ASSERT_TRUE(fill.LoadStoredImage(a));
    ASSERT_TRUE(back->LoadStoredImage(b));
    EXPECT_EQ(a.GetWidth(), b.GetWidth());
    EXPECT_EQ(a.GetHeight(), b.GetHeight());
  }
}

// Reads one handwritten element per case and checks the read status, whether a fill exists, its
// types and the width of its stored picture. The widths tell the sources apart: 5 is the PNG, 2
// the legacy pixels, 1 the result for an impossible size, and 0 means no picture.
TEST_F(PatternFillElementTest, ElementsReadAsTheFormatSays) {
  TempDir fixtures;
  CDW_Image picture;
  ASSERT_TRUE(picture.Create(5, 4, 32, nullptr, false));
  for (std::int32_t i = 0; i < picture.GetByteLength(); ++i) picture.GetPixels()[i] = 0x77;
  const std::string pngPath = fixtures.File("p.png");
  ASSERT_TRUE(WritePngFile(5, 4, 32, picture.GetPixels(), CDW_FilePath(pngPath.c_str())));
  const std::string png = PatternElementBase64(ReadFileBytes(pngPath));
  // An outside file that a hostile element names as its working copy: never read nor deleted.
  const std::string outside = fixtures.File("secret.png");
  ASSERT_TRUE(WriteFileBytes(outside, ReadFileBytes(pngPath)));
  // A 2 by 2 picture at 24 bits needs 2 * 2 * 3 = 12 bytes when rows are not padded. The second
  // text holds 11 bytes, one too few, and must still read cleanly as a picture of width 2.
  const std::string pixels = PatternElementBase64(std::string(2 * 2 * 3, '\x40'));
  const std::string shortPixels = PatternElementBase64(std::string(2 * 2 * 3 - 1, '\x40'));

  // One element and what reading it must give. A pictureWidth of 0 means that loading the stored
  // picture has to fail, not that its width is 0.
  struct Case {
    const char* what;
    std::string element;
    bool hasFill;
    std::int32_t status;
    int pictureWidth;  // of the stored copy; 0: none
    std::int32_t offsetType;
    std::int32_t sourceType;
  };
  // The last three numbers are picture width, offset type and source type. ROW in capitals gives
  // offset type 1 and column gives 2, while koltpat gives source type 2. A declared type that
  // disagrees with the data is no damage: the PNG announced as jpg reads cleanly at width 5.
  const Case cases[] = {
      {"no attributes", "<pattern_fill />", false, kVrunReadDamaged, 0, 0, 0},
      {"jpg declared, png data", "<pattern_fill img_src2=\"a.jpg\" img_data_type=\"jpg\" img_data=\"" + png + "\" />",
       true, kVrunReadClean, 5, 0, 0},
      {"offset type in capitals", "<pattern_fill img_src2=\"\" offset_type=\"ROW\" src_type=\"File\" />", true,
       kVrunReadClean, 0, 1, 0},
      {"source type", "<pattern_fill img_src2=\"\" src_type=\"koltpat\" offset_type=\"column\" />", true,
       kVrunReadClean, 0, 2, 2},
      {"data that is no picture", "<pattern_fill img_src2=\"x\" img_data=\"AAAAAAAA\" />", true, kVrunReadDamaged,
       0, 0, 0},
      {"working path outside the assets", "<pattern_fill img_src2=\"" + outside + "\" img_srci=\"" + outside +
                                              "\" img_src_tmp=\"" + outside + "\" thumb_src=\"" + outside +
                                              "\" img_data_id=\"1\" img_data_id2=\"2\" />",
       true, kVrunReadClean, 0, 0, 0},
      {"legacy pixels", "<pattern_fill img_src=\"old.png\" img_w=\"2\" img_h=\"2\" img_d=\"24\" img_data=\"" +
                            pixels + "\" />",
       true, kVrunReadClean, 2, 0, 0},
      {"legacy pixels one byte short", "<pattern_fill img_src=\"old.png\" img_w=\"2\" img_h=\"2\" img_d=\"24\" "
                                       "img_data=\"" + shortPixels + "\" />",
       true, kVrunReadClean, 2, 0, 0},
      {"legacy impossible size", "<pattern_fill img_src=\"old.png\" img_w=\"99999999\" img_h=\"-3\" />", true,
       kVrunReadDamaged, 1, 0, 0},
  };
  for (const Case& c : cases) {
    const std::string file = sources_.File("case.vrun4");
    ASSERT_TRUE(WriteFileBytes(file, PatternElementWrap(c.element)));
    // The document is local to the loop body, so each case starts empty and its fill is released
    // before the next case overwrites the same file.
    TDW_KoltDocument document;
    std::int32_t status = -1;
    const TDW_PatternFill* fill = ReadBack(file, document, status);
    EXPECT_EQ(status, c.status) << c.what;
    // This has to be an ASSERT, since the lines after it use the fill according to what the case
    // promised.
    ASSERT_EQ(fill != nullptr, c.hasFill) << c.what;
    if (fill == nullptr) continue;
    EXPECT_EQ(fill->GetOffsetType(), c.offsetType) << c.what;
    EXPECT_EQ(fill->GetSourceType(), c.sourceType) << c.what;
    CDW_Image stored;
    if (c.pictureWidth == 0) {
      EXPECT_FALSE(fill->LoadStoredImage(stored)) << c.what;
    } else {
      ASSERT_TRUE(fill->LoadStoredImage(stored)) << c.what;
      EXPECT_EQ(stored.GetWidth(), c.pictureWidth) << c.what;
    }
    EXPECT_NE(fill->GetStoredPath().GetPosixText(), outside) << c.what;
  }
  // Checked after the loop, when the documents of all cases are destroyed, so a deletion caused by
  // releasing a fill would show here as well.
  EXPECT_TRUE(std::filesystem::exists(outside));
}

// Undo snapshots name the working files instead of embedding the picture, and still bring the
// picture back after the last fill using it is gone.
TEST_F(PatternFillElementTest, SnapshotsNameWorkingFilesAndKeepThePicture) {
  const std::string file = sources_.File("page.snapshot");
  // Writes the first page alone, without a surrounding project. The format object needs its
  // document and write options set by hand before WritePage, and the writer must be closed before
  // the file is read.
  auto writeSnapshot = [&](TDW_KoltDocument& document) {
    CDW_XmlWriter writer;
    EXPECT_TRUE(kolt_undo_xml::OpenForWriting(writer, CDW_FilePath(file.c_str())));
    CDW_KoltVrunV4 vrun(-1);
    vrun.document = &document;
    vrun.WriteOptions() = 3;
    vrun.WritePage(document.PageAt(0), writer);
    EXPECT_TRUE(writer.Close());
  };
  // Reads the snapshot into a page that the caller has already added to the document, and returns
  // the fill of its first object, or null. The fill lives as long as that document.
  auto readSnapshot = [&](TDW_KoltDocument& document, TDW_KoltPage* page) {
    CDW_XmlReader reader;
    EXPECT_TRUE(reader.LoadFile(CDW_FilePath(file.c_str())));
    CDW_XmlNode element;
    EXPECT_TRUE(kolt_undo_xml::FirstChildOfRoot(reader, "page", element));
    CDW_KoltVrunV4 vrun(-1);
    vrun.document = &document;
    EXPECT_TRUE(vrun.ReadPage(page, element));
    const TDW_ObjectRecord* record = nullptr;
    if (page->GetRoot()->GetChildCount() > 0) page->GetRoot()->ChildAt(0)->GetPatternFillPtr(record);
    return dynamic_cast<const TDW_PatternFill*>(record);
  };

  // Declared outside the block so that the path can still be tested once every fill naming it has
  // been destroyed.
  std::string stored;
  {
    auto fill = std::make_unique<TDW_PatternFill>();
    ASSERT_TRUE(fill->SetSource(Picture("tile.png", 6, 5, false).c_str(), nullptr));
    fill->SetSkew(12);
    stored = fill->GetStoredPath().GetPosixText();
    TDW_KoltDocument document;
    BuildDocument(document, *fill);
    // Drops the test's own fill, leaving the shape in the document as the one user of the stored
    // copy. That is why the count below is 2: this shape and the one read back.
    fill.reset();
    writeSnapshot(document);
    const std::string text = ReadFileBytes(file);
    EXPECT_NE(text.find("img_src_tmp=\"" + stored + "\""), std::string::npos);
    EXPECT_EQ(text.find("img_data="), std::string::npos);

    // Read back while the stored copy is still in use: the same file, one more use.
    TDW_KoltDocument copy;
    auto* page = new TDW_KoltPage(&copy);
    copy.AddPage(page);
    const TDW_PatternFill* back = readSnapshot(copy, page);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->GetStoredPath().GetPosixText(), stored);
    EXPECT_EQ(PatternImageRegistry().UseCount(back->GetStoredPath()), 2);
  }
  // Every fill is gone and so is the stored copy; the snapshot still restores the picture.
  EXPECT_FALSE(std::filesystem::exists(stored));
  TDW_KoltDocument later;
  auto* page = new TDW_KoltPage(&later);
  later.AddPage(page);
  const TDW_PatternFill* restored = readSnapshot(later, page);
  ASSERT_NE(restored, nullptr);
  EXPECT_EQ(restored->GetSkew(), 12);
  CDW_Image picture;
  ASSERT_TRUE(restored->LoadStoredImage(picture));
  EXPECT_EQ(picture.GetWidth(), 6);
  EXPECT_EQ(picture.GetHeight(), 5);
}

}  // namespace
