// Project entries of the library: the title and help flag from the project notes, the preview
// picture as the thumbnail (loaded lazily, dropped by Unload, drawn fitted at the corner), and the
// help pages written into a folder.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "base/CDW_Base64.h"
#include "base/image/CDW_Image.h"
#include "draw/CDW_DrawContext.h"
#include "library/entries/CDW_KoltFileEntryVrun.h"
#include "tests/support/TempDir.h"

namespace {

using kolt::test::ReadFileBytes;
using kolt::test::TempDir;
using kolt::test::WriteFileBytes;

// Builds small project files whose contents each test supplies as XML text, and turns drawn
// pictures into the base64 form that the preview attribute holds.
class ProjectEntry : public testing::Test {
 protected:
  // The base64 text of a PNG picture of one colour (0x00BBGGRR).
  std::string PreviewData(int width, int height, std::uint32_t colour) {
    CDW_DrawContext picture;
    EXPECT_TRUE(picture.Create(width, height, CDW_DrawContext::kKindImage));
    picture.FillAll(colour);
    // The picture goes through a file because WritePng writes to a path. The file name is fixed,
    // so each call replaces the previous picture.
    const std::string png = temp.File("preview.png");
    EXPECT_TRUE(picture.WritePng(CDW_FilePath(png.c_str())));
    const std::string bytes = ReadFileBytes(png);
    CDW_Base64 coder;
    coder.Encode(reinterpret_cast<const unsigned char*>(bytes.data()), static_cast<int>(bytes.size()));
    return std::string(coder.GetOutput().begin(), coder.GetOutput().end());
  }
  // The inner text is placed between the root tags as it stands, without escaping, so callers must
  // pass well-formed XML.
  std::string Project(const std::string& name, const std::string& inside) {
    const std::string path = temp.File(name);
    EXPECT_TRUE(
        WriteFileBytes(path, "<?xml version=\"1.0\"?>\n<koltwerk version=\"4\">" + inside + "</koltwerk>\n"));
    return path;
  }
  // Copies the whole context into an image for each call and drops the top byte, so that colours
  // compare as plain 0x00BBGGRR values.
  static std::uint32_t PixelAt(const CDW_DrawContext& context, int x, int y) {
    std::unique_ptr<CDW_Image> image(context.ToImage());
    std::uint32_t colour = 0;
    image->GetPixel(x, y, colour);
    return colour & 0xFFFFFF;
  }
  TempDir temp;
};

TEST_F(ProjectEntry, NotesGiveTitleAndHelp) {
  struct Case {
    const char* what;
    std::string notes;
    bool read;
    const char* title;
    bool help;
  };
  const Case cases[] = {
      {"title and pages", R"(<project_notes title="Garden Sign" help="html"/>)", true, "Garden Sign", true},
      {"help none", R"(<project_notes title="Plain" help="none"/>)", true, "Plain", false},
      {"no help attribute", R"(<project_notes title="Plain"/>)", true, "Plain", false},
      {"empty title keeps the file name", R"(<project_notes title="" help="text"/>)", true, "card.vrun4",
       true},
      {"no notes", R"(<page/>)", false, "card.vrun4", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string path = Project("card.vrun4", c.notes);
    CDW_KoltFileEntryVrun entry;
    // With kReadNotes the result tells whether notes were found, not whether the file exists: the
    // case without notes returns false and yet has its title from the file name.
    EXPECT_EQ(entry.SetFromPath(CDW_FilePath(path.c_str()), CDW_KoltFileEntryVrun::kReadNotes), c.read);
    EXPECT_STREQ(entry.GetTitle().GetText(), c.title);
    EXPECT_EQ(entry.HasHelp(), c.help);
    EXPECT_EQ(entry.GetKind(), kKoltEntryVrun);
    EXPECT_EQ(entry.GetFolderType(), 0);
  }
  CDW_KoltFileEntryVrun missing;
  // Without the flag, a missing file is what makes the call fail. The name is still taken from the
  // path.
  EXPECT_FALSE(missing.SetFromPath(CDW_FilePath(temp.File("none.vrun").c_str()), 0));
  EXPECT_STREQ(missing.GetName().GetText(), "none.vrun");
}

TEST_F(ProjectEntry, ThePreviewIsDrawnFittedAtTheRectanglesCorner) {
  // A red 40 x 20 preview drawn into an 80 x 80 rectangle at (10, 10): 80 x 40 at the top.
  const std::string path = Project(
      "wide.vrun", R"(<project_notes title="W"/><preview data=")" + PreviewData(40, 20, 0x0000FF) + "\"/>");
  CDW_KoltFileEntryVrun entry;
  ASSERT_TRUE(entry.SetFromPath(CDW_FilePath(path.c_str()), 0));
  // Nothing has been drawn yet, so the thumbnail has the size of the stored picture.
  EXPECT_EQ(entry.GetThumbnail().GetWidth(), 40);
  EXPECT_EQ(entry.GetThumbnail().GetHeight(), 20);

  CDW_DrawContext canvas;
  ASSERT_TRUE(canvas.Create(100, 100, CDW_DrawContext::kKindWindow));
  canvas.FillAll(0xFFFFFF);
  // The scale is the smaller of 80 / 40 and 80 / 20, which is 2, so the picture becomes 80 x 40
  // and covers x 10 to 89 and y 10 to 49. The point (88, 48) is just inside its far corner, while
  // (50, 60) is inside the rectangle but below the picture.
  TDW_Rect rect{10, 10, 90, 90};
  EXPECT_TRUE(entry.DrawThumbnail(canvas, rect));
  EXPECT_EQ(PixelAt(canvas, 12, 12), 0x0000FFu);
  EXPECT_EQ(PixelAt(canvas, 88, 48), 0x0000FFu);
  EXPECT_EQ(PixelAt(canvas, 50, 60), 0xFFFFFFu);  // below the picture
  EXPECT_EQ(PixelAt(canvas, 5, 5), 0xFFFFFFu);    // outside the rectangle

  // Unload drops it; the next draw loads it again, shrunk to a smaller rectangle.
  EXPECT_TRUE(entry.Unload());
  EXPECT_FALSE(entry.GetThumbnail().IsValid());
  // Here the scale is the smaller of 20 / 40 and 20 / 20, which is 0.5. The stored thumbnail
  // itself becomes 20 x 10, not just the drawn copy.
  TDW_Rect small{0, 0, 20, 20};
  EXPECT_TRUE(entry.DrawPreview(canvas, small));
  EXPECT_EQ(entry.GetThumbnail().GetWidth(), 20);
  EXPECT_EQ(entry.GetThumbnail().GetHeight(), 10);
}

TEST_F(ProjectEntry, AProjectWithoutAUsablePreviewShowsAnEmptyThumbnail) {
  const std::string cases[] = {
      "<project_notes/>", R"(<preview data="not base64 png"/>)",
      R"(<preview data="iVBORw0KGgo="/>)",  // a PNG signature and nothing more
  };
  for (const std::string& inside : cases) {
    SCOPED_TRACE(inside);
    const std::string path = Project("bare.vrun", inside);
    CDW_KoltFileEntryVrun entry;
    EXPECT_TRUE(entry.SetFromPath(CDW_FilePath(path.c_str()), 0));
    EXPECT_EQ(entry.GetThumbnail().GetWidth(), 32);
    EXPECT_EQ(entry.GetThumbnail().GetHeight(), 32);
    CDW_DrawContext canvas;
    ASSERT_TRUE(canvas.Create(64, 64, CDW_DrawContext::kKindWindow));
    TDW_Rect rect{0, 0, 64, 64};
    EXPECT_TRUE(entry.DrawPreview(canvas, rect));
  }
}

TEST_F(ProjectEntry, CopyLoadsTheThumbnailAndHelpPagesAreExtracted) {
  const std::string path = Project(
      "helped.vrun",
      R"(<project_notes title="Helped" help="text"/><project_help type="text" txt="Cut the red layer first."/>)" +
          std::string(R"(<preview data=")") + PreviewData(8, 8, 0x00FF00) + "\"/>");
  CDW_KoltFileEntryVrun source;
  ASSERT_TRUE(source.SetFromPath(CDW_FilePath(path.c_str()), CDW_KoltFileEntryVrun::kReadNotes));
  CDW_KoltFileEntryVrun copy;
  // A null source is refused, and the same object can still take a valid copy afterwards.
  EXPECT_FALSE(copy.CopyFrom(nullptr, nullptr));
  ASSERT_TRUE(copy.CopyFrom(&source, nullptr));
  EXPECT_STREQ(copy.GetTitle().GetText(), "Helped");
  // The source never drew its preview, but the copy has the picture at its full 8 x 8 size
  // straight away.
  EXPECT_EQ(copy.GetThumbnail().GetWidth(), 8);
  EXPECT_FALSE(copy.HasHelp());  // the flag is the notes', which a copy does not read

  const std::string folder = temp.File("Instructions");
  std::filesystem::create_directory(folder);
  ASSERT_TRUE(source.HasHelp());
  // The folder is passed with a trailing slash so that the path names a directory.
  EXPECT_TRUE(source.ExtractHelp(CDW_FilePath((folder + "/").c_str())));
  std::string written;
  // Joins the contents of everything written, so the test does not depend on what the help files
  // are called or how many there are.
  for (const auto& item : std::filesystem::directory_iterator(folder)) written += ReadFileBytes(item.path());
  EXPECT_NE(written.find("Cut the red layer first."), std::string::npos);
  // The copy has no help flag, so it writes nothing even though it came from a project with help
  // text.
  EXPECT_FALSE(copy.ExtractHelp(CDW_FilePath((folder + "/").c_str())));
}

}  // namespace
