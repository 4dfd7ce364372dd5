// The image element in undo snapshots: undo brings a picture back after it was deleted, replaced
// by an effect or moved, and snapshot paths count only inside the assets folder.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <regex>
#include <string>
#include <vector>

#include "ImageElementTestSupport.h"
#include "base/image/CDW_ImagePng.h"
#include "base/xml/CDW_XmlNode.h"
#include "base/xml/CDW_XmlReader.h"
#include "base/xml/CDW_XmlWriter.h"
#include "document/ChangeCounter.h"
#include "document/undo/UndoXml.h"
#include "project/CDW_KoltVrunV4.h"
#include "tests/undo/UndoTestSupport.h"

using kolt::test::ReadFileBytes;
using kolt::test::WriteFileBytes;

namespace {

// What an image shows, kept apart from the object so that nothing holds its files.
struct SnapshotImageState {
  CDW_Image picture;
  // Kept beside the decoded pixels because a file can be encoded anew with different bytes and
  // still show the same picture.
  std::string bytes;  // the working file
  double width = 0, height = 0;
  std::int32_t type = 0;
  TDW_Matrix3x3 matrix;
  double left = 0, top = 0, right = 0, bottom = 0;

  // Uses EXPECT because the ASSERT macros return from the enclosing function and cannot be used in
  // a constructor. A picture that fails to load is reported, and the remaining fields are still
  // filled.
  explicit SnapshotImageState(CDW_KoltObjectImage& image) {
    EXPECT_TRUE(image.LoadImage(picture));
    bytes = ReadFileBytes(image.GetImagePath().GetPosixText());
    width = image.GetPixelWidth();
    height = image.GetPixelHeight();
    type = image.GetImageType();
    matrix = image.GetObjectMatrix();
    const auto& b = image.GetBounds();
    left = b.left, top = b.top, right = b.right, bottom = b.bottom;
  }

  ::testing::AssertionResult Matches(CDW_KoltObjectImage& image) const {
    // The picture is decoded again from the object on each call, so the comparison covers what the
    // image loads now. The first difference found ends the check and gives the message.
    CDW_Image now;
    if (!image.LoadImage(now)) return ::testing::AssertionFailure() << "the picture does not load";
    auto pixels = imagetest::SamePixels(picture, now);
    if (!pixels) return pixels;
    if (ReadFileBytes(image.GetImagePath().GetPosixText()) != bytes)
      return ::testing::AssertionFailure() << "working file bytes differ";
    // Pixel sizes and type must match exactly, while the bounds below go through Near.
    if (image.GetPixelWidth() != width || image.GetPixelHeight() != height || image.GetImageType() != type)
      return ::testing::AssertionFailure() << "size or kind differs";
    auto m = imagetest::SameMatrix(matrix, image.GetObjectMatrix());
    if (!m) return m;
    const auto& b = image.GetBounds();
    if (!imagetest::Near(left, b.left) || !imagetest::Near(top, b.top) || !imagetest::Near(right, b.right) ||
        !imagetest::Near(bottom, b.bottom))
      return ::testing::AssertionFailure() << "bounds differ";
    return ::testing::AssertionSuccess();
  }
};

// Looks only at direct children of the root, so an image inside a group is not found. Returns null
// when there is none, which the tests use to recognise a deletion, and the last one if there are
// several.
CDW_KoltObjectImage* SnapshotOnlyImage(TDW_KoltPage* page) {
  CDW_KoltObjectImage* found = nullptr;
  for (CDW_KoltObject* object : page->GetRoot()->GetChildren())
    if (auto* image = dynamic_cast<CDW_KoltObjectImage*>(object)) found = image;
  return found;
}

// The image file registry and the assets folder are shared by the whole process, so the fixture
// sets them before each test and resets them afterwards. Without that, use counts and paths could
// carry over from one test to the next.
class ImageSnapshot : public kolt::test::UndoEnvironmentTest {
 protected:
  void SetUp() override {
    UndoEnvironmentTest::SetUp();
    TDW_ImageFileRegistry::Get().Clear();
    CDW_KoltObjectImage::SetAssetsFolder(CDW_FilePath((assets_.path() + "/").c_str()));
  }
  void TearDown() override {
    CDW_KoltObjectImage::SetAssetsFolder(CDW_FilePath());
    TDW_ImageFileRegistry::Get().Clear();
    UndoEnvironmentTest::TearDown();
  }

  // As a member it exists before SetUp and is removed only after TearDown, so the folder is still
  // there while the registry and the base fixture are being cleaned up.
  kolt::test::TempDir assets_;
};

// The builders of the shared fixture, without running it as a test.
struct SnapshotBuilders : imagetest::ImageElementTest {
  // The test base class leaves TestBody pure virtual, so an empty body is needed to create the
  // struct as a plain object. The using lines make the inherited builders callable from outside,
  // and gtest never runs SetUp on it.
  void TestBody() override {}
  using ImageElementTest::MakeJpegImage;
  using ImageElementTest::MakePngImage;
};

// Runs three edits on a PNG and on a JPEG image, then undoes and redoes each one, comparing the
// image with the states recorded before and after the edit.
TEST_F(ImageSnapshot, UndoRestoresThePictureAfterEveryKindOfEdit) {
  using Edit = std::function<void(TDW_KoltPage*, CDW_KoltObjectImage*, CDW_UndoAction_Kolt*)>;
  // The effect lambda captures this by reference, so it must outlive the edits. Its 13 by 17 size
  // matches neither the 31 by 19 JPEG nor the 29 by 21 PNG, so an undo that left it in place would
  // fail.
  CDW_Image replacement;
  imagetest::FillPicture(replacement, 13, 17, 99, false);
  struct Case {
    const char* label;
    bool jpeg;
    Edit edit;
    // True when the edit leaves no image on the page, both right after it and after each redo.
    bool removes;
  };
  // Deleting is the only edit that hands the undo step on; the other two ignore it and raise the
  // change counter themselves.
  const Edit remove = [](TDW_KoltPage* page, CDW_KoltObjectImage* image, CDW_UndoAction_Kolt* step) {
    page->DeleteObject(image, step);
  };
  // A failed ASSERT returns from this lambda only: the change is then not counted, and the test
  // itself goes on.
  const Edit effect = [&](TDW_KoltPage*, CDW_KoltObjectImage* image, CDW_UndoAction_Kolt*) {
    // As the image effects commit their result.
    ASSERT_TRUE(image->SetImage(replacement, CDW_KoltObjectImage::kSetImageStore));
    AddToChangeCounter(1);
  };
  const Edit move = [](TDW_KoltPage*, CDW_KoltObjectImage* image, CDW_UndoAction_Kolt*) {
    image->Transform(imagetest::Turn(45, 500, -20), kTransformStore);
    AddToChangeCounter(1);
  };
  const std::vector<Case> cases = {
      {"png deleted", false, remove, true},  {"png changed", false, effect, false},
      {"png moved", false, move, false},     {"jpeg deleted", true, remove, true},
      {"jpeg changed", true, effect, false}, {"jpeg moved", true, move, false},
  };
  SnapshotBuilders builders;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    // The builders' own assets folder is replaced by this test's.
    CDW_KoltObjectImage::SetAssetsFolder(CDW_FilePath((assets_.path() + "/").c_str()));
    TDW_KoltDocument document;
    auto* page = new TDW_KoltPage(&document);
    document.AddPage(page);
    CDW_KoltObjectImage* image = c.jpeg ? builders.MakeJpegImage(31, 19, std::string(c.label) + ".jpg")
                                        : builders.MakePngImage(29, 21, 4);
    // No undo step is passed for the insertion, so the first Undo below takes back the edit and
    // not the adding of the image.
    page->AddObject(image, 1, nullptr);
    // Recorded by value before the edit, because the object may be gone afterwards.
    const SnapshotImageState before(*image);

    ASSERT_TRUE(kolt::test::RunSnapshotEdit(document, c.label,
                                            [&](CDW_UndoAction_Kolt* step) { c.edit(page, image, step); }));
    // The old pointer may no longer be valid after the edit, so the image is looked up again here
    // and after every undo and redo.
    image = SnapshotOnlyImage(page);
    ASSERT_EQ(image == nullptr, c.removes);
    // Stays null for the deletions, where the redo check is just that no image is found.
    std::unique_ptr<SnapshotImageState> after(image != nullptr ? new SnapshotImageState(*image) : nullptr);

    CDW_UndoManager_Kolt* manager = document.GetUndoManager();
    // The second round shows that replaying a step neither uses up nor alters what it restores
    // from. For "png deleted" each round goes from no image to the original and back to none.
    for (int round = 0; round < 2; ++round) {
      ASSERT_TRUE(manager->Undo());
      image = SnapshotOnlyImage(page);
      ASSERT_NE(image, nullptr);
      EXPECT_TRUE(before.Matches(*image)) << "undo, round " << round;
      ASSERT_TRUE(manager->Redo());
      image = SnapshotOnlyImage(page);
      ASSERT_EQ(image == nullptr, c.removes);
      if (after) {
        EXPECT_TRUE(after->Matches(*image)) << "redo, round " << round;
      }
    }
  }
}

// Writes the page as an undo snapshot does; returns the file's text.
std::string WriteImageSnapshot(TDW_KoltDocument& document, TDW_KoltPage* page, const std::string& file) {
  // This function and ReadImageSnapshot return values, so they check with EXPECT; ASSERT works
  // only in functions returning void.
  CDW_XmlWriter writer;
  EXPECT_TRUE(kolt_undo_xml::OpenForWriting(writer, CDW_FilePath(file.c_str())));
  CDW_KoltVrunV4 vrun(-1);
  // The page is written directly rather than through Write, so the document has to be set by hand
  // first.
  vrun.document = &document;
  vrun.WriteOptions() = 3;
  vrun.WritePage(page, writer);
  // The writer must be closed before the file is read back, or text still held by it could be
  // missing.
  EXPECT_TRUE(writer.Close());
  return ReadFileBytes(file);
}

// Reads the page of a snapshot file as an undo replay does; the load context's read status.
std::int32_t ReadImageSnapshot(TDW_KoltDocument& document, TDW_KoltPage* page, const std::string& file) {
  CDW_XmlReader reader;
  EXPECT_TRUE(reader.LoadFile(CDW_FilePath(file.c_str())));
  CDW_XmlNode element;
  EXPECT_TRUE(kolt_undo_xml::FirstChildOfRoot(reader, "page", element));
  CDW_KoltVrunV4 vrun(-1);
  vrun.document = &document;
  // A picture that cannot be taken does not make ReadPage fail. It still returns true, and the
  // read status alone tells a clean page from a damaged one.
  EXPECT_TRUE(vrun.ReadPage(page, element));
  return vrun.GetLoadContext().readStatus;
}

// Checks the snapshot's text, then reads it with the working file present, then with its paths
// altered to lead to a picture outside the assets folder.
TEST_F(ImageSnapshot, SnapshotNamesFilesAndTakesOnlyThoseOfTheAssetsFolder) {
  SnapshotBuilders builders;
  CDW_KoltObjectImage::SetAssetsFolder(CDW_FilePath((assets_.path() + "/").c_str()));
  TDW_KoltDocument document;
  auto* page = new TDW_KoltPage(&document);
  document.AddPage(page);
  CDW_KoltObjectImage* image = builders.MakePngImage(8, 6, 2);
  page->AddObject(image, 1, nullptr);
  const std::string working = image->GetImagePath().GetPosixText();
  const SnapshotImageState before(*image);

  kolt::test::TempDir outside;
  const std::string file = outside.File("snap.xml");
  const std::string text = WriteImageSnapshot(document, page, file);
  // The three attributes must follow each other in this order. With series number 3 and file
  // number 7 the text has to contain img_data_id="3" img_data_id2="7" img_th_w=".
  EXPECT_NE(text.find("img_data_id=\"" + std::to_string(image->GetSeriesNumber()) + "\" img_data_id2=\"" +
                      std::to_string(image->GetFileNumber()) + "\" img_th_w=\""),
            std::string::npos);
  // The equals sign and quote keep this search from matching img_data_id, which has to be there.
  EXPECT_EQ(text.find("img_data=\""), std::string::npos);
  EXPECT_EQ(text.find("img_data_type"), std::string::npos);

  // Read while the working file exists: the same file is used and nothing is written.
  {
    // This page is never added to the document and lives only for this block. While it exists the
    // working file has two users; its destruction must bring the count back to one.
    TDW_KoltPage copy(&document);
    EXPECT_EQ(ReadImageSnapshot(document, &copy, file), kVrunReadClean);
    CDW_KoltObjectImage* read = SnapshotOnlyImage(&copy);
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->GetImagePath().GetPosixText(), working);
    EXPECT_TRUE(before.Matches(*read));
    EXPECT_EQ(TDW_ImageFileRegistry::Get().UseCount(image->GetImagePath()), 2);
  }
  EXPECT_EQ(TDW_ImageFileRegistry::Get().UseCount(image->GetImagePath()), 1);

  // Paths that leave the assets folder are never read, even when a picture lies there.
  CDW_Image other;
  // A valid 3 by 3 picture, so that a refusal comes from where the file lies and not from its
  // content.
  imagetest::FillPicture(other, 3, 3, 77, false);
  const std::string outsidePng = outside.File("other.png");
  ASSERT_TRUE(WritePngFile(3, 3, 32, other.GetPixels(), CDW_FilePath(outsidePng.c_str())));
  const std::string link = assets_.File("link.png");
  // The link itself lies in the assets folder and only its target is outside, so comparing the
  // path's text with the folder is not enough to refuse it.
  std::filesystem::create_symlink(outsidePng, link);
  struct Case {
    const char* label;
    std::string path;
  };
  // The second path begins with the assets folder's own name and then leaves it. With folders
  // /tmp/a and /tmp/b it reads /tmp/a/../b/other.png, which works because both temporary folders
  // have the same parent.
  const std::vector<Case> cases = {
      {"outside folder", outsidePng},
      {"climbs out",
       assets_.path() + "/../" + std::filesystem::path(outside.path()).filename().string() + "/other.png"},
      {"link in the folder", link},
      {"relative", "other.png"}};
  // The file of this name is deleted before the altered snapshots are read, so that it cannot
  // supply the picture. The removal does not fail if no such file exists.
  const std::string keep = image->AssetFile("img_import_%d_%d.png").GetPosixText();
  std::filesystem::remove(keep);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    // Each case starts again from the unaltered text. The $1 puts back whichever of the three
    // attribute names matched, and only the value between the quotes is exchanged.
    std::string hostile = std::regex_replace(text, std::regex("(img_src2|thumb_src|img_src_tmp)=\"[^\"]*\""),
                                             "$1=\"" + c.path + "\"");
    // Numbers that name no file, so that only the paths could find a picture.
    hostile = std::regex_replace(hostile, std::regex("img_data_id=\"[0-9]+\""), "img_data_id=\"424242\"");
    const std::string hostileFile = outside.File("hostile.xml");
    WriteFileBytes(hostileFile, hostile);
    TDW_KoltPage copy(&document);
    // The refused path marks the read as damaged, yet the image object must still be on the page.
    EXPECT_EQ(ReadImageSnapshot(document, &copy, hostileFile), kVrunReadDamaged);
    CDW_KoltObjectImage* read = SnapshotOnlyImage(&copy);
    ASSERT_NE(read, nullptr);
    CDW_Image picture;
    ASSERT_TRUE(read->LoadImage(picture));
    // The object still loads a picture, but one that is a single pixel wide. A width of 3 would
    // mean the outside file was read, and 8 would mean the original was found.
    EXPECT_EQ(picture.GetWidth(), 1);
    EXPECT_NE(read->GetImagePath().GetPosixText(), c.path);
  }
}

}  // namespace
