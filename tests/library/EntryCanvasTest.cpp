// Mat template entries: a digital canvas file read into an entry (metadata, design, thumbnail,
// extra canvases), canvas bundles split into their mats, and damaged or foreign files refused
// with an error instead of an entry that reads past its bytes.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "base/image/CDW_Image.h"
#include "base/image/CDW_ImagePng.h"
#include "document/CDW_KoltObjectGroup.h"
#include "document/CDW_KoltObjectShape.h"
#include "draw/CDW_DrawContext.h"
#include "geometry/CDW_KoltPathList.h"
#include "library/entries/CDW_KoltFileEntryKoltCanvas.h"
#include "online/CDW_KoltDigiFile.h"
#include "tests/online/DigiTestDesigns.h"
#include "tests/support/TempDir.h"

namespace {

using CanvasBytes = std::vector<std::uint8_t>;
using kolt::test::TempDir;

// One key store serves every test here. It is const, and its address is passed wherever an entry
// reads a file or loads a design.
const TDW_DigiKeyStore kCanvasKeys{};

// The number of squares also identifies a design: the tests tell one canvas from another by
// GetChildCount(), so designs that must be told apart within a file need different counts.
CanvasBytes CanvasDesign(int squares) {
  return kolt::test::SquaresDesignBytes(squares);
}

// A PNG picture of one grey.
CanvasBytes CanvasPng(int width, int height) {
  CDW_Image image;
  EXPECT_TRUE(image.Create(width, height, 32, nullptr, false));
  // This fills all four bytes of each pixel, alpha included, and the loop below then raises byte 3
  // to 0xFF so that the grey is opaque. The size takes rows to be packed at 32 bits a pixel, so 20
  // x 10 gives 800 bytes. The cast comes first so that the product is computed in size_t.
  std::memset(image.GetPixels(), 0x40, static_cast<std::size_t>(width) * height * 4);
  for (int i = 0; i < width * height; ++i) image.GetPixels()[i * 4 + 3] = 0xFF;
  std::size_t length = 0;
  // EncodePng hands back a buffer that the caller frees and reports its length through the second
  // argument. A null result becomes an empty vector here.
  std::unique_ptr<unsigned char[]> png(EncodePng(image, length));
  return png ? CanvasBytes(png.get(), png.get() + length) : CanvasBytes();
}

// Builds a complete digital canvas file in memory. Each number in extras becomes one more canvas
// with that many squares, so {4, 5} adds two, and an empty list leaves the main design alone in
// the file.
CanvasBytes CanvasFile(const char* title, std::uint32_t id, int squares, std::vector<int> extras) {
  CDW_KoltDigiFileWriter writer;
  writer.canvas = true;
  writer.header.designId = id;
  writer.header.title = title;
  writer.header.artist = "Mat Maker";
  writer.header.category = "Mats";
  writer.header.keywords = {CDW_String("mat"), CDW_String("12x12")};
  writer.design = CanvasDesign(squares);
  writer.thumbnailKind = 3;
  writer.thumbnail = CanvasPng(20, 10);
  for (int count : extras) writer.extraDesigns.push_back(CanvasDesign(count));
  return writer.Build();
}

// GoogleTest builds a new fixture for each test, so every test has its own TempDir and file names
// cannot clash between tests.
class CanvasEntry : public testing::Test {
 protected:
  // Writes the bytes and returns the path even when the write fails; the failure is recorded by
  // the EXPECT. Tests that loop over cases pass the same name again, so each round replaces the
  // file of the round before.
  std::string Save(const char* name, const CanvasBytes& bytes) {
    const std::string path = temp.File(name);
    EXPECT_TRUE(kolt::test::WriteFileBytes(path, std::string(bytes.begin(), bytes.end())));
    return path;
  }
  TempDir temp;
};

// Follows one entry through its life in order: header read, design loaded on demand, design
// unloaded, thumbnail drawn, and finally the digital file handed to a copy. The copy has to come
// last because the source has no file afterwards.
TEST_F(CanvasEntry, AStandAloneMatShowsItsHeaderDesignAndThumbnail) {
  const std::string path = Save("cutting.koltmat", CanvasFile("Cutting Mat", 901, 3, {1, 2}));
  CDW_KoltFileEntryKoltCanvas entry;
  ASSERT_TRUE(entry.ReadDigital(CDW_FilePath(path.c_str()), 0, &kCanvasKeys));
  EXPECT_EQ(entry.GetKind(), kKoltEntryKoltCanvas);
  EXPECT_STREQ(entry.GetTitle().GetText(), "Cutting Mat");
  EXPECT_STREQ(entry.GetArtist().GetText(), "Mat Maker");
  CDW_String keywords;
  entry.GetKeywordsText(keywords);
  EXPECT_STREQ(keywords.GetText(), "mat 12x12");
  EXPECT_TRUE(entry.IsReadOnly());
  EXPECT_EQ(entry.GetDesignId(), 901u);
  EXPECT_STREQ(entry.GetCatalogueTypeWord(), "koltmat");
  EXPECT_FALSE(entry.CanMove());

  // Reading the file fills in the header only. The first GetObject call, which is given the keys,
  // loads the design; the second can pass null because the object is already there.
  EXPECT_FALSE(entry.IsLoaded());
  ASSERT_NE(entry.GetObject(&kCanvasKeys), nullptr);
  EXPECT_EQ(entry.GetObject(nullptr)->GetChildCount(), 3);
  EXPECT_TRUE(entry.Unload());
  EXPECT_FALSE(entry.IsLoaded());

  EXPECT_EQ(entry.ListExtraCanvases(), 2);
  // Indexes count from 0 while the made-up names count from 1, so the canvas at index 1 is called
  // "Cutting Mat 2".
  EXPECT_EQ(entry.GetExtraCanvases()[1].index, 1);
  EXPECT_STREQ(entry.GetExtraCanvases()[1].name.GetText(), "Cutting Mat 2");
  EXPECT_EQ(entry.LoadExtraDesign(0, &kCanvasKeys), nullptr);  // only bundle parts have them

  CDW_DrawContext canvas;
  ASSERT_TRUE(canvas.Create(60, 60, CDW_DrawContext::kKindWindow));
  canvas.FillAll(0xFFFFFF);
  TDW_Rect rect{10, 10, 50, 50};
  EXPECT_TRUE(entry.DrawThumbnail(canvas, rect));
  std::unique_ptr<CDW_Image> shown(canvas.ToImage());
  std::uint32_t inside = 0, outside = 0;
  // The point (20, 15) is near the top of the 10 to 50 rectangle. The 20 x 10 thumbnail fitted to
  // a width of 40 is 20 high, so if it were centred it would cover y 20 to 40 and leave this point
  // white. The point (5, 5) lies outside the rectangle and must keep the background.
  shown->GetPixel(20, 15, inside);
  shown->GetPixel(5, 5, outside);
  EXPECT_NE(inside & 0xFFFFFF, 0xFFFFFFu);
  EXPECT_EQ(outside & 0xFFFFFF, 0xFFFFFFu);

  // Copying hands the digital file over.
  CDW_KoltFileEntryKoltCanvas copy;
  ASSERT_TRUE(copy.CopyFrom(&entry, &kCanvasKeys));
  EXPECT_EQ(copy.GetDesignId(), 901u);
  EXPECT_EQ(entry.DetachDigiFile(false), nullptr);
  CDW_KoltFileEntryKoltCanvas third;
  EXPECT_FALSE(third.CopyFrom(&entry, nullptr));  // nothing left to hand over
}

TEST_F(CanvasEntry, UnreadableFilesGiveALoadErrorAndNoFile) {
  CanvasBytes truncated = CanvasFile("Cut", 5, 1, {});
  // Half of the file is cut away, so the beginning is genuine and only the later bytes are absent.
  truncated.resize(truncated.size() / 2);
  const std::pair<const char*, CanvasBytes> cases[] = {
      {"empty", {}},
      {"not digital", CanvasBytes(300, 0x41)},
      {"truncated", truncated},
  };
  for (const auto& [what, bytes] : cases) {
    SCOPED_TRACE(what);
    const std::string path = Save("bad.koltmat", bytes);
    CDW_KoltFileEntryKoltCanvas entry;
    EXPECT_FALSE(entry.ReadDigital(CDW_FilePath(path.c_str()), 0, &kCanvasKeys));
    EXPECT_NE(entry.GetLoadError(), 0);
    // A failed read must leave the entry without a digital file, and for that reason loading and
    // drawing are refused as well.
    EXPECT_EQ(entry.DetachDigiFile(false), nullptr);
    EXPECT_FALSE(entry.Load(&kCanvasKeys));
    CDW_DrawContext canvas;
    ASSERT_TRUE(canvas.Create(8, 8, CDW_DrawContext::kKindWindow));
    EXPECT_FALSE(entry.DrawThumbnail(canvas, TDW_Rect{0, 0, 8, 8}));
  }
  CDW_KoltFileEntryKoltCanvas missing;
  // A path with no file behind it is refused just like a file with bad contents.
  EXPECT_FALSE(missing.ReadDigital(CDW_FilePath(temp.File("none.koltmat").c_str()), 0, &kCanvasKeys));
}

TEST_F(CanvasEntry, ABundleGivesOnePartPerReadableMat) {
  const CanvasBytes first = CanvasFile("First", 11, 1, {4, 5});
  const CanvasBytes second = CanvasFile("Second", 12, 2, {});
  const CanvasBytes damaged(64, 0x13);
  // The damaged part sits between the two good ones, so the reader has to step over it and still
  // find the one after it. The last argument marks a canvas bundle; the design bundle in the next
  // test passes 0.
  const std::string path = Save("mats.mat", CDW_KoltDigiFileWriter::BuildBundle({first, damaged, second}, 1));
  CDW_KoltFileEntryFolderKoltBundleCanvas bundle;
  ASSERT_TRUE(bundle.ReadBundle(CDW_FilePath(path.c_str()), 1, &kCanvasKeys));
  EXPECT_STREQ(bundle.GetName().GetText(), "mats.mat");
  EXPECT_TRUE(bundle.IsBundleFolder());
  // This has to be an ASSERT, because the next lines index both elements.
  ASSERT_EQ(bundle.GetFiles().size(), 2u);
  auto* a = dynamic_cast<CDW_KoltFileEntryKoltBundleCanvasPart*>(bundle.GetFiles()[0]);
  auto* b = dynamic_cast<CDW_KoltFileEntryKoltBundleCanvasPart*>(bundle.GetFiles()[1]);
  ASSERT_TRUE(a != nullptr && b != nullptr);
  EXPECT_STREQ(a->GetTitle().GetText(), "First");
  EXPECT_STREQ(b->GetTitle().GetText(), "Second");
  EXPECT_TRUE(a->IsPart());
  EXPECT_EQ(a->GetParent(), &bundle);
  // A part carries the path of the whole bundle, so parts of one bundle differ by offset and
  // length, not by path. The length equals the full size of the mat file that was packed.
  EXPECT_TRUE(a->GetPath().IsSame(CDW_FilePath(path.c_str())));
  EXPECT_STREQ(a->GetDate().GetText(), bundle.GetDate().GetText());
  EXPECT_GT(b->GetPartOffset(), a->GetPartOffset());
  EXPECT_EQ(a->GetPartLength(), first.size());

  // A part with extra canvases shows the first of them; the others load on request.
  ASSERT_TRUE(a->Load(&kCanvasKeys));
  // The mat "First" has a main design of 1 square and extras of 4 and 5. A count of 4 shows that
  // the first extra stands in for the main design.
  EXPECT_EQ(a->GetDesign()->GetChildCount(), 4);
  // The index counts from 0, so 1 is the extra with 5 squares. The caller owns the returned
  // object. Index 2 is one past the end and gives null, as does -1.
  std::unique_ptr<CDW_KoltObject> extra(a->LoadExtraDesign(1, &kCanvasKeys));
  ASSERT_NE(extra, nullptr);
  EXPECT_EQ(extra->GetChildCount(), 5);
  EXPECT_EQ(a->LoadExtraDesign(2, &kCanvasKeys), nullptr);
  EXPECT_EQ(a->LoadExtraDesign(-1, &kCanvasKeys), nullptr);
  ASSERT_TRUE(b->Load(&kCanvasKeys));
  // Without extras the part shows its own design of 2 squares, and even index 0 gives null.
  EXPECT_EQ(b->GetDesign()->GetChildCount(), 2);
  EXPECT_EQ(b->LoadExtraDesign(0, &kCanvasKeys), nullptr);

  CDW_DrawContext canvas;
  ASSERT_TRUE(canvas.Create(40, 40, CDW_DrawContext::kKindWindow));
  EXPECT_TRUE(b->DrawThumbnail(canvas, TDW_Rect{0, 0, 40, 40}));
}

TEST_F(CanvasEntry, FilesThatAreNoCanvasBundleAddNothing) {
  CanvasBytes cut = CDW_KoltDigiFileWriter::BuildBundle({CanvasFile("A", 1, 1, {})}, 1);
  // Only the last 10 bytes are dropped, so the single part loses its end while the start of the
  // bundle is intact.
  cut.resize(cut.size() - 10);
  const std::pair<const char*, CanvasBytes> cases[] = {
      {"a design bundle", CDW_KoltDigiFileWriter::BuildBundle({CanvasFile("A", 1, 1, {})}, 0)},
      {"a single mat", CanvasFile("A", 1, 1, {})},
      {"truncated", cut},
      {"only damaged parts", CDW_KoltDigiFileWriter::BuildBundle({CanvasBytes(40, 0x7)}, 1)},
  };
  for (const auto& [what, bytes] : cases) {
    SCOPED_TRACE(what);
    const std::string path = Save("x.mat", bytes);
    CDW_KoltFileEntryFolderKoltBundleCanvas bundle;
    // Finding no readable part counts as failure, and a refused file must leave no partly filled
    // list behind.
    EXPECT_FALSE(bundle.ReadBundle(CDW_FilePath(path.c_str()), 1, &kCanvasKeys));
    EXPECT_TRUE(bundle.GetFiles().empty());
  }
}

}  // namespace
