// What a text object draws (its selection, then its glyphs with node marks only on request) and
// how it exports itself as one SVG group of its glyphs' elements; the gradients of a text on a
// path following its transform.
#include <cstring>
#include <memory>
#include <regex>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "base/CDW_FilePath.h"
#include "base/image/CDW_Image.h"
#include "base/svgtk/CDW_SvgFile.h"
#include "base/svgtk/CDW_SvgGroup.h"
#include "base/svgtk/CDW_SvgHeader.h"
#include "base/svgtk/CDW_SvgPath.h"
#include "base/xml/CDW_XmlReader.h"
#include "document/CDW_KoltGradient.h"
#include "document/CDW_KoltObjectHiliteBox.h"
#include "document/CDW_KoltObjectPath.h"
#include "document/CDW_KoltObjectShape.h"
#include "document/ObjectDrawing.h"
#include "document/TDW_SvgPathsOptions.h"
#include "draw/CDW_DrawContext.h"
#include "geometry/CDW_KoltPath.h"
#include "geometry/CDW_KoltPathList.h"
#include "tests/support/TempDir.h"
#include "tests/text/TextTestSupport.h"
#include "text/CDW_KoltObjectGroupTextArch.h"
#include "text/CDW_KoltObjectGroupTextPath.h"

namespace {

// Canvas size in pixels. A test object must fit in it with the 20 pixel margin of OutputCanvas,
// since HiliteShownAt fails for a box whose middle lies outside.
constexpr int kOutputWidth = 420;
constexpr int kOutputHeight = 300;
constexpr std::uint32_t kOutputAll = kDrawStroke | kDrawFill | kDrawChildren;

// A white image context with the object's bounds moved 20 pixels inside its top left corner.
std::unique_ptr<CDW_DrawContext> OutputCanvas(const CDW_KoltObject& framed) {
  auto context = std::make_unique<CDW_DrawContext>();
  EXPECT_TRUE(context->Create(kOutputWidth, kOutputHeight, CDW_DrawContext::kKindImage));
  context->FillAll(0xFFFFFF);
  // HiliteShownAt repeats this shift to find a pixel, so the two must change together. Bounds
  // starting at -5 are shifted by 25 and land on 20.
  context->Translate(20 - framed.GetBounds().left, 20 - framed.GetBounds().top);
  return context;
}

std::unique_ptr<CDW_Image> OutputPixels(const CDW_DrawContext& context) {
  return std::unique_ptr<CDW_Image>(context.ToImage());
}

bool SamePixels(const CDW_Image& a, const CDW_Image& b) {
  const std::size_t bytes = static_cast<std::size_t>(a.GetRowBytes()) * a.GetHeight();
  // The sizes are compared first and a mismatch ends the expression, so memcmp runs only when both
  // buffers have the length computed from a. Whole rows are compared, the fourth byte of a pixel
  // included.
  return a.GetRowBytes() == b.GetRowBytes() && a.GetHeight() == b.GetHeight() &&
         std::memcmp(a.GetPixels(), b.GetPixels(), bytes) == 0;
}

int NonWhitePixels(const CDW_Image& image) {
  int count = 0;
  for (int y = 0; y < image.GetHeight(); ++y) {
    // Rows are found by the image's own row length, which need not be four times the width. The
    // fourth byte of a pixel is not looked at.
    const unsigned char* row = image.GetPixels() + static_cast<std::size_t>(y) * image.GetRowBytes();
    for (int x = 0; x < image.GetWidth(); ++x)
      if (row[x * 4] != 0xFF || row[x * 4 + 1] != 0xFF || row[x * 4 + 2] != 0xFF) ++count;
  }
  return count;
}

// Whether the pixel at the middle of a glyph's hilite box (drawn with the canvas's offset) is
// coloured.
bool HiliteShownAt(const CDW_Image& image, const CDW_KoltObject& framed, const CDW_KoltObjectGlyph& glyph) {
  const TDW_ObjectRect& box = glyph.GetHiliteBox()->GetBounds();
  // The box is in document coordinates. One from 100 to 140 in a text whose bounds start at 90 has
  // its middle at 120 + 20 - 90, pixel 50.
  const int x = static_cast<int>((box.left + box.right) / 2 + 20 - framed.GetBounds().left);
  const int y = static_cast<int>((box.top + box.bottom) / 2 + 20 - framed.GetBounds().top);
  EXPECT_TRUE(x >= 0 && x < image.GetWidth() && y >= 0 && y < image.GetHeight()) << x << ", " << y;
  // EXPECT lets the function go on, so this return is what keeps the read below inside the pixel
  // buffer.
  if (!(x >= 0 && x < image.GetWidth() && y >= 0 && y < image.GetHeight())) return false;
  const unsigned char* p = image.GetPixels() + static_cast<std::size_t>(y) * image.GetRowBytes() + x * 4;
  return p[0] != 0xFF || p[1] != 0xFF || p[2] != 0xFF;
}

class TextOutput : public ::testing::Test {
 protected:
  void SetUp() override {
    const std::string path = kolt::test::DejaVuSansFile();
    ASSERT_FALSE(path.empty()) << "DejaVu Sans is not installed";
    ASSERT_TRUE(font_.SetFileFont(CDW_FilePath(path.c_str())));
  }

  CDW_KoltFont font_;
};

// The text draws what its glyphs draw with bit 6 (node marks) set exactly when bit 8 asks for it.
TEST_F(TextOutput, GlyphsDrawNodeMarksOnlyWhenTheTextNodeMarksFlagAsks) {
  std::unique_ptr<CDW_KoltObjectGroupText> text(kolt::test::TypeText(font_, U"Ab\nc", 1.0));
  struct FlagCase {
    std::uint32_t flags, glyphFlags;
  };
  // The checks after the loop use results 0, 1 and 3 by position, so new cases belong at the end.
  const FlagCase cases[] = {
      {kOutputAll | kDrawNodeMarks, kOutputAll},
      {kOutputAll | kDrawTextNodeMarks, kOutputAll | kDrawTextNodeMarks | kDrawNodeMarks},
      {kOutputAll | kDrawNodeMarks | kDrawTextNodeMarks, kOutputAll | kDrawNodeMarks | kDrawTextNodeMarks},
      {kOutputAll, kOutputAll},
      {kDrawStroke | kDrawOutlineMode | kDrawNodeMarks | kDrawSmallMarks, kDrawStroke | kDrawOutlineMode | kDrawSmallMarks},
      // The text draws its glyphs also without the children flag.
      {kDrawFill, kDrawFill},
  };
  std::vector<std::unique_ptr<CDW_Image>> drawn;
  for (const FlagCase& c : cases) {
    // Both canvases are framed by the text, not by the single glyphs, so equal drawing falls on
    // equal pixels.
    std::unique_ptr<CDW_DrawContext> whole = OutputCanvas(*text), byGlyph = OutputCanvas(*text);
    DrawOutline(*text, *whole, c.flags, 0x0000FF, 0x00FF00);
    for (CDW_KoltObjectGlyph* glyph : text->Glyphs()) DrawOutline(*glyph, *byGlyph, c.glyphFlags, 0x0000FF, 0x00FF00);
    std::unique_ptr<CDW_Image> a = OutputPixels(*whole), b = OutputPixels(*byGlyph);
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    EXPECT_TRUE(SamePixels(*a, *b)) << "flags " << std::hex << c.flags;
    // Two blank canvases would also be equal; the count proves that something was drawn.
    EXPECT_GT(NonWhitePixels(*a), 1000) << "flags " << std::hex << c.flags;
    drawn.push_back(std::move(a));
  }
  // The marks are there to be seen: asked through bit 8 they change the picture.
  EXPECT_FALSE(SamePixels(*drawn[0], *drawn[1]));
  EXPECT_TRUE(SamePixels(*drawn[0], *drawn[3]));

  // A hidden text draws nothing, selection or not.
  text->SelectAll();
  // With the selection set just before, a hidden text that still drew would leave its glyphs or
  // hilite boxes on the canvas.
  text->SetVisible(false);
  std::unique_ptr<CDW_DrawContext> hidden = OutputCanvas(*text);
  DrawOutline(*text, *hidden, kOutputAll, 0, 0);
  EXPECT_EQ(NonWhitePixels(*OutputPixels(*hidden)), 0);
}

TEST_F(TextOutput, HiliteBoxesAreDrawnForTheSelectionOnlyWhileItIsShown) {
  std::unique_ptr<CDW_KoltObjectGroupText> text(kolt::test::TypeText(font_, U"ABC", 1.0));
  const std::vector<CDW_KoltObjectGlyph*> glyphs = text->Glyphs();
  ASSERT_EQ(glyphs.size(), 3u);
  // The selection runs from the smaller index up to the larger one, which is left out, whichever
  // end the caret is on: caret 2 and end 1 mark glyph 1, caret 1 and end 1 mark none.
  struct SelectionCase {
    bool shown;
    int caret, end;
    bool expected[3];
  };
  const SelectionCase cases[] = {
      {true, 0, 3, {true, true, true}},   {false, 0, 3, {false, false, false}},
      {true, 1, 1, {false, false, false}}, {true, 2, 1, {false, true, false}},
      {true, 1, 3, {false, true, true}},
  };
  for (const SelectionCase& c : cases) {
    text->SetCaretIndex(c.caret);
    text->SetSelectionEnd(c.end);
    text->SetSelectionVisible(c.shown);
    // No stroke or fill asked: only the selection shows.
    std::unique_ptr<CDW_DrawContext> context = OutputCanvas(*text);
    DrawOutline(*text, *context, 0, 0, 0);
    std::unique_ptr<CDW_Image> image = OutputPixels(*context);
    int expectedGlyphs = 0;
    for (int i = 0; i < 3; ++i) {
      EXPECT_EQ(HiliteShownAt(*image, *text, *glyphs[i]), c.expected[i])
          << "glyph " << i << " shown " << c.shown << " selection " << c.caret << ".." << c.end;
      expectedGlyphs += c.expected[i] ? 1 : 0;
    }
    // The pixel in the middle of a box says nothing about its edges, so when no glyph is selected
    // the whole canvas must be white.
    if (expectedGlyphs == 0) {
      EXPECT_EQ(NonWhitePixels(*image), 0);
    }
  }
}

// Texts on a path and arched texts draw their selection through the text object's drawing.
TEST_F(TextOutput, PathAndArchedTextsDrawTheirSelectionToo) {
  // Declared before the text that follows it, so it is destroyed after that text.
  auto guide = std::make_unique<CDW_KoltObjectPath>();
  auto* contour = new CDW_KoltPath;
  contour->MoveTo(0, 200);
  contour->LineTo(150, 100);
  contour->LineTo(400, 100);
  guide->GetPathList()->AppendPath(contour);
  auto path = std::make_unique<CDW_KoltObjectGroupTextPath>();
  ASSERT_TRUE(path->SetGuidePath(guide.get()));
  auto arch = std::make_unique<CDW_KoltObjectGroupTextArch>(1.5, 0);
  for (char32_t c : std::u32string(U"Wave")) {
    ASSERT_TRUE(path->InsertCharacter(kolt::test::LoadedGlyph(font_, c, 0.6, 2), nullptr));
    path->RebuildGuide();
    ASSERT_TRUE(arch->InsertCharacter(kolt::test::LoadedGlyph(font_, c, 0.6, 3), nullptr));
  }
  // The casts give the list one element type; a mix of the two derived pointers would not deduce.
  for (CDW_KoltObjectGroupText* text : {static_cast<CDW_KoltObjectGroupText*>(path.get()),
                                        static_cast<CDW_KoltObjectGroupText*>(arch.get())}) {
    text->SelectAll();
    std::unique_ptr<CDW_DrawContext> context = OutputCanvas(*text);
    DrawOutline(*text, *context, 0, 0, 0);
    std::unique_ptr<CDW_Image> image = OutputPixels(*context);
    for (const CDW_KoltObjectGlyph* glyph : text->Glyphs())
      EXPECT_TRUE(HiliteShownAt(*image, *text, *glyph)) << "layout " << text->GetLayoutKind();
    // The same drawing without the selection must be blank, which shows that the pixels found
    // above came from the selection.
    text->SetSelectionVisible(false);
    std::unique_ptr<CDW_DrawContext> hiddenSelection = OutputCanvas(*text);
    DrawOutline(*text, *hiddenSelection, 0, 0, 0);
    EXPECT_EQ(NonWhitePixels(*OutputPixels(*hiddenSelection)), 0) << "layout " << text->GetLayoutKind();
  }
}

// Makes one path per object, named after the object's id and starting at its top left corner;
// keeps what it hands out, as makers do.
class OutputMaker : public CDW_SvgElementMaker {
 public:
  // The path and its command are handed out as plain pointers and stay owned by the maker, so it
  // has to live until the list or file using them is done.
  void MakeElements(CDW_KoltObject& object, std::vector<svgtk::CDW_SvgObj*>& out) override {
    ++calls;
    auto* path = new svgtk::CDW_SvgPath;
    path->id = "o" + std::to_string(object.GetId());
    commands_.emplace_back(new svgtk::CDW_SvgPathCommandMoveTo(object.GetBounds().left, object.GetBounds().top, true));
    path->AddCommand(commands_.back().get());
    kept_.emplace_back(path);
    out.push_back(path);
  }
  svgtk::CDW_SvgGroup* MakeGroup(CDW_KoltObject& object) override {
    // Returning null leaves the text to make a plain group of its own.
    if (!namedGroups) return nullptr;
    auto* group = new svgtk::CDW_SvgGroup;
    group->id = "text" + std::to_string(object.GetId());
    kept_.emplace_back(group);
    return group;
  }

  bool namedGroups = true;
  int calls = 0;

 private:
  std::vector<std::unique_ptr<svgtk::CDW_SvgObj>> kept_;
  std::vector<std::unique_ptr<svgtk::CDW_SvgPathCommand>> commands_;
};

// The id must be the first attribute; an element that has it later, or has none, is not in the
// result. Asking for g does not match longer names that begin with g, since a space must follow
// the name.
std::vector<std::string> OutputIds(const std::string& text, const char* element) {
  std::vector<std::string> ids;
  const std::regex pattern(std::string("<") + element + " id=\"([^\"]*)\"");
  for (auto it = std::sregex_iterator(text.begin(), text.end(), pattern); it != std::sregex_iterator(); ++it)
    ids.push_back((*it)[1].str());
  return ids;
}

TEST_F(TextOutput, ExportPathsSkipsWeldedTextsAndCollectsTheGlyphsIntoOneGroup) {
  std::unique_ptr<CDW_KoltObjectGroupText> text(kolt::test::TypeText(font_, U"Kit", 1.0));
  std::vector<std::string> glyphIds;
  for (const CDW_KoltObjectGlyph* glyph : text->Glyphs())
    glyphIds.push_back(std::string("o").append(std::to_string(glyph->GetId())));
  svgtk::CDW_SvgFile unused;  // never opened: nothing may be written into it
  OutputMaker maker;
  TDW_SvgPathsOptions options;
  options.maker = &maker;

  // A welded text writes nothing when welded objects are skipped, whatever its glyphs say.
  text->SetWeld(true);
  // The glyphs are unwelded one by one so that the text's own weld alone can cause the skip.
  for (CDW_KoltObjectGlyph* glyph : text->Glyphs()) glyph->SetWeld(false);
  options.skipWelded = true;
  std::vector<svgtk::CDW_SvgObj*> list;
  // Skipping counts as success, so the result does not tell whether anything was exported.
  EXPECT_TRUE(text->ExportPaths(unused, &list, options));
  EXPECT_TRUE(list.empty());
  EXPECT_EQ(maker.calls, 0);

  // Not skipped: the maker's group, holding each glyph's elements in reading order.
  options.skipWelded = false;
  EXPECT_TRUE(text->ExportPaths(unused, &list, options));
  ASSERT_EQ(list.size(), 1u);
  auto* group = dynamic_cast<svgtk::CDW_SvgGroup*>(list[0]);
  ASSERT_NE(group, nullptr);
  EXPECT_EQ(group->id, "text" + std::to_string(text->GetId()));
  std::vector<std::string> childIds;
  for (svgtk::CDW_SvgObj* child : group->children) childIds.push_back(dynamic_cast<svgtk::CDW_SvgPath*>(child)->id);
  EXPECT_EQ(childIds, glyphIds);

  // Without a maker there is nothing to collect: one plain empty group, the caller's.
  list.clear();
  EXPECT_TRUE(text->ExportPaths(unused, &list, TDW_SvgPathsOptions()));
  ASSERT_EQ(list.size(), 1u);
  // This group was made by the text, so the test has to free it. The group before it belonged to
  // the maker, which is why clearing the list was enough there.
  std::unique_ptr<svgtk::CDW_SvgObj> plain(list[0]);
  ASSERT_NE(dynamic_cast<svgtk::CDW_SvgGroup*>(plain.get()), nullptr);
  EXPECT_TRUE(static_cast<svgtk::CDW_SvgGroup*>(plain.get())->children.empty());
  EXPECT_TRUE(unused.objects.empty());
}

TEST_F(TextOutput, ExportPathsWithoutAListWritesTheGroupIntoTheFile) {
  // The newline is a glyph with an id of its own, so four paths are expected, not three.
  std::unique_ptr<CDW_KoltObjectGroupText> text(kolt::test::TypeText(font_, U"Ro\nw", 1.0));
  std::vector<std::string> glyphIds;
  for (const CDW_KoltObjectGlyph* glyph : text->Glyphs())
    glyphIds.push_back(std::string("o").append(std::to_string(glyph->GetId())));
  kolt::test::TempDir temp;
  for (const bool namedGroup : {true, false}) {
    const std::string path = temp.File(namedGroup ? "named.svg" : "plain.svg");
    OutputMaker maker;
    maker.namedGroups = namedGroup;
    TDW_SvgPathsOptions options;
    options.maker = &maker;
    options.skipWelded = true;  // the text is not welded
    {
      // The inner block ends the file object before the file is read back. The maker is declared
      // outside it and so outlives the file's use of its elements.
      svgtk::CDW_SvgFile file;
      svgtk::CDW_SvgHeader header;
      header.SetSize(4, 4, svgtk::kSvgUnitIn);
      ASSERT_TRUE(file.Open(CDW_FilePath(path.c_str()), header, true));
      EXPECT_TRUE(text->ExportPaths(file, nullptr, options));
      EXPECT_TRUE(file.Close());
    }
    // Parsing the result catches a group left open or closed twice, which the searches below could
    // miss.
    CDW_XmlReader reader;
    EXPECT_TRUE(reader.LoadFile(CDW_FilePath(path.c_str()))) << "well formed";
    const std::string written = kolt::test::ReadFileBytes(path);
    const std::vector<std::string> groups = OutputIds(written, "g");
    ASSERT_EQ(groups.size(), 1u) << written;
    EXPECT_EQ(groups[0], namedGroup ? "text" + std::to_string(text->GetId()) : "") << written;
    // Every glyph path inside that one group, in order.
    const std::size_t open = written.find("<g "), close = written.find("</g>");
    // With no end of the group found, the slice below would run to the end of the file and hide
    // paths written outside the group.
    ASSERT_NE(close, std::string::npos);
    EXPECT_EQ(OutputIds(written.substr(open, close - open), "path"), glyphIds) << written;
    // The whole file must give the same list as the group, so no path stands outside it.
    EXPECT_EQ(OutputIds(written, "path"), glyphIds) << written;
  }
}

TEST_F(TextOutput, AnObjectExportsItsOwnElementsUnlessWeldedOnesAreSkipped) {
  CDW_KoltObjectShape shape;
  const double rect[4] = {0, 0, 10, 10};
  shape.GetPathList()->AddRect(rect);
  OutputMaker maker;
  TDW_SvgPathsOptions options;
  options.maker = &maker;
  options.skipWelded = true;
  svgtk::CDW_SvgFile unused;
  std::vector<svgtk::CDW_SvgObj*> list;
  shape.SetWeld(true);
  EXPECT_TRUE(shape.ExportPaths(unused, &list, options));
  EXPECT_TRUE(list.empty());
  shape.SetWeld(false);
  EXPECT_TRUE(shape.ExportPaths(unused, &list, options));
  ASSERT_EQ(list.size(), 1u);
  EXPECT_EQ(dynamic_cast<svgtk::CDW_SvgPath*>(list[0])->id, "o" + std::to_string(shape.GetId()));
  list.clear();
  // Here a shape differs from a text: with no maker it adds nothing, where the text adds an empty
  // group.
  EXPECT_TRUE(shape.ExportPaths(unused, &list, TDW_SvgPathsOptions()));
  EXPECT_TRUE(list.empty()) << "no maker, no elements";
}

// A linear gradient that keeps its current and drawn end points as the gradient record does: a
// transform draws the current points through it, flag 4 makes the result current.
class OutputGradient : public CDW_KoltGradient {
 public:
  // Reads the other gradient's drawn points, so a copy starts with them as its current ones, and a
  // move not yet stored in the source is fixed in the copy.
  void Assign(const CDW_KoltGradient& other) override {
    other.GetLinearPoints(current_[0], current_[1], current_[2], current_[3]);
    for (int i = 0; i < 4; ++i) drawn_[i] = current_[i];
  }
  bool DiffersFrom(const CDW_KoltGradient&) const override { return true; }
  // The empty overrides leave both point sets alone, so only assigning, transforming, committing
  // and setting the linear points can change them.
  void FitToRect(const double*) override {}
  void SetEndPoints(double, double, double, double) override {}
  void SaveGeometry() override {}
  void RestoreGeometry() override {}
  // Each call starts from the current points, so live moves do not add up: a move of 30 made twice
  // without flag 4 draws at 30, while with flag 4 the second call draws at 60.
  void ApplyGradientTransform(const TDW_Matrix3x3& matrix, int flags) override {
    matrix.TransformPoint(current_[0], current_[1], drawn_[0], drawn_[1]);
    matrix.TransformPoint(current_[2], current_[3], drawn_[2], drawn_[3]);
    if ((flags & 4) != 0)
      for (int i = 0; i < 4; ++i) current_[i] = drawn_[i];
  }
  void CommitGeometry() override {
    for (int i = 0; i < 4; ++i) current_[i] = drawn_[i];
  }
  void SetKind(int) override {}
  int GetKind() const override { return kLinear; }
  void SetLinearPoints(double x0, double y0, double x1, double y1) override {
    current_[0] = drawn_[0] = x0, current_[1] = drawn_[1] = y0;
    current_[2] = drawn_[2] = x1, current_[3] = drawn_[3] = y1;
  }
  void SetRadialCircles(double, double, double, double, double, double) override {}
  // The drawn points are given out, not the current ones, so the test sees the effect of a live
  // move.
  void GetLinearPoints(double& x0, double& y0, double& x1, double& y1) const override {
    x0 = drawn_[0], y0 = drawn_[1], x1 = drawn_[2], y1 = drawn_[3];
  }
  void GetRadii(double& r0, double& r1) const override { r0 = r1 = 0; }
  void FitToBounds(double, double, double, double) override {}
  void ClearStops() override {}
  void SetStop(float, std::uint32_t, float) override {}
  int GetStopCount() const override { return 0; }
  bool GetStop(int, TDW_KoltGradientStop&) const override { return false; }
  void GetMatrix(TDW_Matrix3x3& out) const override { out.SetIdentity(); }

 private:
  double current_[4] = {0, 0, 0, 0};
  double drawn_[4] = {0, 0, 0, 0};
};

// The kind asked for is ignored: a request for any kind yields a linear gradient.
CDW_KoltGradient* OutputMakeGradient(int) { return new OutputGradient; }

TEST_F(TextOutput, GlyphGradientsOfAPathTextFollowItsTransform) {
  // Registered before the first glyph is given its gradient, so a gradient made on the way is of
  // the type whose points this test can follow.
  CDW_KoltGradient::RegisterFactory(&OutputMakeGradient);
  auto guide = std::make_unique<CDW_KoltObjectPath>();
  auto* contour = new CDW_KoltPath;
  contour->MoveTo(0, 100);
  contour->LineTo(960, 100);
  guide->GetPathList()->AppendPath(contour);
  CDW_KoltObjectGroupTextPath text;
  ASSERT_TRUE(text.SetGuidePath(guide.get()));
  OutputGradient look;
  look.SetLinearPoints(0, 0, 96, 0);
  for (char32_t c : std::u32string(U"Go")) {
    CDW_KoltObjectGlyph* glyph = kolt::test::LoadedGlyph(font_, c, 0.5, 2);
    glyph->SetFillType(kFillGradient);
    ASSERT_TRUE(glyph->SetGradient(&look, nullptr));
    ASSERT_TRUE(text.InsertCharacter(glyph, nullptr));
    text.RebuildGuide();
  }
  // Places before any transform, so the checks measure the move itself and need no knowledge of
  // how the guide sets the glyphs.
  std::vector<TDW_ObjectRect> placed;
  for (const CDW_KoltObjectGlyph* glyph : text.Glyphs()) placed.push_back(glyph->GetBounds());
  // For a move of 30, 20 the end points must be 30, 20 and 126, 20. They do not depend on the
  // glyph's place along the guide.
  auto expectGradient = [&](double dx, double dy, const char* what) {
    for (const CDW_KoltObjectGlyph* glyph : text.Glyphs()) {
      double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
      glyph->GetGradientPtr()->GetLinearPoints(x0, y0, x1, y1);
      EXPECT_DOUBLE_EQ(x0, dx) << what;
      EXPECT_DOUBLE_EQ(y0, dy) << what;
      EXPECT_DOUBLE_EQ(x1, 96 + dx) << what;
      EXPECT_DOUBLE_EQ(y1, dy) << what;
    }
  };
  // The glyph list is fetched again and matched with the recorded places by index, so a transform
  // must keep the order.
  auto expectGlyphs = [&](double dx, double dy, const char* what) {
    const std::vector<CDW_KoltObjectGlyph*> glyphs = text.Glyphs();
    for (std::size_t i = 0; i < glyphs.size(); ++i) {
      EXPECT_NEAR(glyphs[i]->GetBounds().left, placed[i].left + dx, 1e-9) << what;
      EXPECT_NEAR(glyphs[i]->GetBounds().top, placed[i].top + dy, 1e-9) << what;
    }
  };

  TDW_Matrix3x3 move;
  move.m[2][0] = 30;
  move.m[2][1] = 20;
  // A live move: glyphs and their gradients go together, and back again with the identity.
  text.ApplyMatrixToPaths(move, 0);
  expectGlyphs(30, 20, "moved");
  expectGradient(30, 20, "moved");
  // An identity undoes the live move because nothing was stored: the gradient transforms its
  // untouched current points.
  text.ApplyMatrixToPaths(TDW_Matrix3x3(), 0);
  expectGlyphs(0, 0, "back");
  expectGradient(0, 0, "back");

  // A stored move is kept by the gradients; the text's transform stays, since the glyphs' places
  // come from the guide (which follows the object it copies).
  text.ApplyMatrixToPaths(move, kTransformStore);
  expectGlyphs(30, 20, "stored");
  expectGradient(30, 20, "stored");
  EXPECT_TRUE(text.GetObjectMatrix().IsIdentity());
  // The same identity call that led back to 0, 0 above now leaves the gradients at 30, 20, since
  // the stored move has become their current state.
  text.ApplyMatrixToPaths(TDW_Matrix3x3(), 0);
  expectGradient(30, 20, "stored, then recomputed");
  // The registration belongs to the class, not to the text, and would otherwise last beyond this
  // test.
  CDW_KoltGradient::RegisterFactory(nullptr);
}

}  // namespace
