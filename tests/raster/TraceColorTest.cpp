// Colour tracing: which palette colours become layers, what each layer covers, how the layers are
// ordered, named and coloured, which ones are dropped, and the SVG file of the layers.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <memory>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "base/CDW_FilePath.h"
#include "base/image/CDW_Image.h"
#include "document/CDW_KoltObject.h"
#include "raster/trace/CDW_TraceBitmap4.h"
#include "raster/trace/CDW_TraceBitmap4Color.h"
#include "raster/trace/TDW_TraceParams.h"
#include "tests/raster/TraceTestSupport.h"
#include "tests/support/TempDir.h"

namespace {

using tracetest::Contour;
using tracetest::Picture;

struct ColorTraceRgb {
  uint8_t r, g, b;
  // Packs blue high and red low under a full top byte, so orange {200, 100, 50} gives 0xFF3264C8.
  // The SVG style strings further down use the opposite order, #C86432.
  uint32_t Value() const { return 0xFF000000u | uint32_t(b) << 16 | uint32_t(g) << 8 | r; }
};

// Index picture: each pixel holds a palette index; the image gets those colours and the palette.
struct ColorTracePicture {
  int width;
  int height;
  // Row by row from the top: pixel (x, y) sits at y * width + x, and the value must be a valid
  // position in palette because MakeImage looks it up unchecked.
  std::vector<int> index;
  std::vector<ColorTraceRgb> palette;

  // Every pixel starts at index 0, so a picture that is never painted is filled with the first
  // palette colour.
  ColorTracePicture(int w, int h, std::vector<ColorTraceRgb> colours)
      : width(w), height(h), index(static_cast<size_t>(w) * h, 0), palette(std::move(colours)) {}
  // Paints x0 up to but not including x1, and likewise for y. Nothing is clipped, so the corners
  // must lie inside the picture. Later shapes overwrite earlier ones.
  void Rect(int x0, int y0, int x1, int y1, int i) {
    for (int y = y0; y < y1; ++y)
      for (int x = x0; x < x1; ++x) index[static_cast<size_t>(y) * width + x] = i;
  }
  // A pixel belongs to the disc when its centre, half a pixel in from its corner, is within r. The
  // scan visits the picture's own pixels, so a disc reaching past the border is simply cut off.
  void Disc(double cx, double cy, double r, int i) {
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x)
        if ((x + 0.5 - cx) * (x + 0.5 - cx) + (y + 0.5 - cy) * (y + 0.5 - cy) <= r * r)
          index[static_cast<size_t>(y) * width + x] = i;
  }
  // Returns void because ASSERT_TRUE needs that. A failed Create leaves this function but not the
  // calling test.
  void MakeImage(CDW_Image& image, bool withPalette = true) const {
    ASSERT_TRUE(image.Create(width, height, 24, nullptr, false));
    // The bytes are written as one unbroken run of r, g, b, which relies on image rows following
    // each other without padding.
    uint8_t* px = image.GetPixels();
    for (int i : index) {
      *px++ = palette[i].r;
      *px++ = palette[i].g;
      *px++ = palette[i].b;
    }
    if (!withPalette) return;
    // Nothing here deletes the list: once passed to SetPalette it is left to the image. Entries
    // keep the palette's order, so an index in the picture is also the index in paletteSelection.
    auto* list = new TDW_Palette();
    for (const ColorTraceRgb& c : palette) {
      auto rec = std::make_unique<TDW_PaletteColor>();
      rec->red = c.r;
      rec->green = c.g;
      rec->blue = c.b;
      list->push_back(std::move(rec));
    }
    image.SetPalette(list);
  }
  // The monochrome picture of the pixels whose index is in the set.
  Picture Mask(const std::vector<int>& indices) const {
    // Zero marks a covered pixel; the others keep the value Picture starts with.
    Picture p(width, height);
    for (size_t k = 0; k < index.size(); ++k)
      for (int i : indices)
        if (index[k] == i) p.pixels[k] = 0;
    return p;
  }
};

// The scene's colours must differ from one another, since the layer test finds a pixel's new index
// by comparing colours.
const ColorTraceRgb kColorTraceDark{10, 20, 30};
const ColorTraceRgb kColorTraceOrange{200, 100, 50};
const ColorTraceRgb kColorTraceWhite{255, 255, 255};
// No pixel of ColorTraceScene has this colour, but the 6 by 6 picture in
// RefusedImagesAndEmptyPictures is filled with it.
const ColorTraceRgb kColorTraceUnused{1, 2, 3};

// White ground (index 2) with a dark square (0) and an orange disc (1) that holds a white dot.
ColorTracePicture ColorTraceScene() {
  // Painting order matters: the ground goes first, and the white dot must follow the disc to leave
  // a hole in it. The square ends at x = 16 and the disc begins at 21, so they never touch.
  ColorTracePicture p(48, 32, {kColorTraceDark, kColorTraceOrange, kColorTraceWhite});
  p.Rect(0, 0, 48, 32, 2);
  p.Rect(4, 5, 16, 20, 0);
  p.Disc(32, 16, 11, 1);
  p.Disc(32, 16, 3, 2);
  return p;
}

// Gives the reference contours for a layer: the one-colour tracer run on the mask with the same
// parameters. The pixels are 8 bits each with a row step equal to the width. The status check is
// an EXPECT because ASSERT cannot be used in a function that returns a value.
std::vector<Contour> ColorTraceMonochrome(const Picture& mask, const TDW_TraceParams& s) {
  CDW_TraceBitmap4 tracer;
  EXPECT_EQ(tracer.TracePixels(mask.pixels.data(), mask.width, mask.height, 8, mask.width, CDW_FilePath(), s),
            CDW_TraceBitmap4::kTraceOk);
  std::unique_ptr<CDW_KoltObject> shape(tracer.GetResult());
  return tracetest::ContoursOf(shape.get());
}

struct ColorTraceLayerWant {
  const char* name;
  ColorTraceRgb colour;
  // Positions in the palette the case runs with, so orange is 1 in the scene's own palette and 2
  // in the one with the extra colour.
  std::vector<int> covers;  // palette indices whose pixels the layer traces
};

struct ColorTraceCase {
  const char* label;
  std::vector<ColorTraceRgb> palette;  // empty: the scene's own
  bool stack;
  bool removeBackground;
  std::vector<int> unselected;
  std::vector<ColorTraceLayerWant> group;  // in group order
  // Counted before the background is dropped, so it can exceed the group's size: the first case
  // fills three layers and keeps two.
  int filled;
};

// Runs each case through the colour tracer and compares every child with a separate one-colour
// trace of the pixels it should cover.
TEST(TraceColor, LayersCoverOrderNameAndColour) {
  const std::vector<ColorTraceRgb> withUnusedMiddle = {kColorTraceDark, kColorTraceUnused, kColorTraceOrange,
                                                       kColorTraceWhite};
  // Layers run from the highest palette index down, and names count from 1 after the drops. A
  // stacked layer covers its own colour plus the selected colours of lower index: with orange
  // unselected, white covers {0, 2} and not 1. A separate layer covers its own colour alone. The
  // background dropped is the first layer, here white.
  const std::vector<ColorTraceCase> cases = {
      {"stacked, background dropped", {}, true, true, {},
       {{"1", kColorTraceOrange, {0, 1}}, {"2", kColorTraceDark, {0}}}, 3},
      {"stacked, background kept", {}, true, false, {},
       {{"1", kColorTraceWhite, {0, 1, 2}}, {"2", kColorTraceOrange, {0, 1}}, {"3", kColorTraceDark, {0}}}, 3},
      {"separate layers", {}, false, false, {},
       {{"1", kColorTraceWhite, {2}}, {"2", kColorTraceOrange, {1}}, {"3", kColorTraceDark, {0}}}, 3},
      {"unselected colour makes no layer", {}, true, false, {1},
       {{"1", kColorTraceWhite, {0, 2}}, {"2", kColorTraceDark, {0}}}, 2},
      {"unselected colour, background dropped", {}, false, true, {0},
       {{"1", kColorTraceOrange, {1}}}, 2},
      {"single colour is never the background", {}, true, true, {0, 2},
       {{"1", kColorTraceOrange, {1}}}, 1},
      // The empty layer is the one dropped, not the last one.
      {"empty middle layer dropped", withUnusedMiddle, false, false, {},
       {{"1", kColorTraceWhite, {3}}, {"2", kColorTraceOrange, {2}}, {"3", kColorTraceDark, {0}}}, 3},
      {"empty middle layer, then background", withUnusedMiddle, false, true, {},
       {{"1", kColorTraceOrange, {2}}, {"2", kColorTraceDark, {0}}}, 3},
      // Stacked, the unused colour's layer repeats the dark one and counts as filled.
      {"stacked unused colour", withUnusedMiddle, true, true, {},
       {{"1", kColorTraceOrange, {0, 2}}, {"2", kColorTraceUnused, {0}}, {"3", kColorTraceDark, {0}}}, 4},
  };
  for (const ColorTraceCase& c : cases) {
    SCOPED_TRACE(c.label);
    ColorTracePicture scene = ColorTraceScene();
    if (!c.palette.empty()) {
      // Same pixels; the scene's indices move to the larger palette by colour.
      for (int& i : scene.index) {
        // Copied before the inner loop because that loop overwrites i. An orange pixel goes from 1
        // to 2 when the extra colour takes position 1.
        const ColorTraceRgb colour = scene.palette[i];
        for (size_t k = 0; k < c.palette.size(); ++k)
          if (c.palette[k].r == colour.r && c.palette[k].g == colour.g && c.palette[k].b == colour.b)
            i = static_cast<int>(k);
      }
      // Has to wait until the loop above is done, as it still looks up the old indices in the
      // scene's own palette.
      scene.palette = c.palette;
    }
    CDW_Image image;
    scene.MakeImage(image);
    TDW_TraceParams s;
    s.stackLayers = c.stack;
    s.removeBackground = c.removeBackground;
    // Comes before the flags are cleared, or it would select the excluded colours again.
    s.SelectAllPaletteColors();
    for (int i : c.unselected) s.paletteSelection[i] = 0;

    CDW_TraceBitmap4Color tracer;
    ASSERT_EQ(tracer.TraceImage(image, CDW_FilePath(), s), CDW_TraceBitmap4::kTraceOk);
    std::unique_ptr<CDW_KoltObject> group(tracer.GetResult());
    ASSERT_NE(group, nullptr);
    EXPECT_EQ(tracer.GetFilledLayerCount(), c.filled);
    // Both sizes are asserted because the loop below indexes the children and the layers without
    // further checks.
    ASSERT_EQ(group->GetChildCount(), static_cast<int>(c.group.size()));
    ASSERT_EQ(tracer.GetLayers().size(), c.group.size());
    for (size_t k = 0; k < c.group.size(); ++k) {
      SCOPED_TRACE("child " + std::to_string(k));
      const CDW_KoltObject* child = group->GetChildren()[k];
      const ColorTraceLayerWant& want = c.group[k];
      EXPECT_EQ(std::string(child->GetName().GetText()), want.name);
      // Starting from 0 exposes a getter that writes nothing: the expected colours have a full top
      // byte and the expected types are 1.
      uint32_t fill = 0, stroke = 0;
      int32_t fillType = 0, strokeType = 0;
      child->GetFillColor(fill);
      child->GetStrokeColor(stroke);
      child->GetFillType(fillType);
      child->GetStrokeType(strokeType);
      EXPECT_EQ(fill, want.colour.Value());
      EXPECT_EQ(stroke, want.colour.Value());
      EXPECT_EQ(fillType, 1);
      EXPECT_EQ(strokeType, 1);
      // The layer list runs opposite to the group: with three layers, child 0 matches layer 2.
      // Dropped layers are not in the list.
      EXPECT_EQ(tracer.GetLayers()[c.group.size() - 1 - k].color, want.colour.Value());
      // The tolerance is 0, so a layer must match the lone trace of its mask exactly, without
      // influence from its neighbours.
      const std::string diff = tracetest::CompareContours(tracetest::ContoursOf(child),
                                                          ColorTraceMonochrome(scene.Mask(want.covers), s), 0.0);
      EXPECT_TRUE(diff.empty()) << diff;
    }
  }
}

TEST(TraceColor, PaletteEntriesBeyond256MakeNoLayer) {
  // The filler colour occurs in no pixel, so entries 1 to 298 would give empty layers at most.
  std::vector<ColorTraceRgb> colours(300, kColorTraceUnused);
  colours[0] = kColorTraceWhite;
  colours[299] = kColorTraceDark;
  ColorTracePicture p(20, 20, colours);
  p.Rect(5, 5, 12, 12, 299);
  CDW_Image image;
  p.MakeImage(image);
  TDW_TraceParams s;
  s.SelectAllPaletteColors();
  s.removeBackground = 0;
  // Stacking is off so that the white layer stands for index 0 alone.
  s.stackLayers = 0;
  CDW_TraceBitmap4Color tracer;
  ASSERT_EQ(tracer.TraceImage(image, CDW_FilePath(), s), CDW_TraceBitmap4::kTraceOk);
  std::unique_ptr<CDW_KoltObject> group(tracer.GetResult());
  // Only the white ground: the dark square's colour sits at index 299, which has no flag.
  ASSERT_EQ(group->GetChildCount(), 1);
  EXPECT_EQ(tracer.GetFilledLayerCount(), 1);
  uint32_t fill = 0;
  group->GetChildren()[0]->GetFillColor(fill);
  EXPECT_EQ(fill, kColorTraceWhite.Value());
}

TEST(TraceColor, RefusedImagesAndEmptyPictures) {
  // Shared by the blocks below; the last one changes it, so their order matters.
  TDW_TraceParams s;
  s.SelectAllPaletteColors();
  ColorTracePicture scene = ColorTraceScene();
  {
    CDW_Image noPalette;
    scene.MakeImage(noPalette, false);
    CDW_TraceBitmap4Color tracer;
    EXPECT_EQ(tracer.TraceImage(noPalette, CDW_FilePath(), s), CDW_TraceBitmap4::kTraceNoPalette);
    EXPECT_EQ(tracer.GetResult(), nullptr);
  }
  {
    CDW_Image gray;
    ASSERT_TRUE(gray.Create(8, 8, 8, nullptr, false));
    // With a palette set, even an empty one, the 8-bit image must be answered with
    // kTraceBitmapFailed and not kTraceNoPalette.
    gray.SetPalette(new TDW_Palette());
    CDW_TraceBitmap4Color tracer;
    EXPECT_EQ(tracer.TraceImage(gray, CDW_FilePath(), s), CDW_TraceBitmap4::kTraceBitmapFailed);
    EXPECT_EQ(tracer.GetResult(), nullptr);
  }
  {
    // One colour fills the picture and the other is missing: the filled layer is the only one
    // left, and a single layer is never dropped as the background.
    ColorTracePicture q(6, 6, {kColorTraceUnused, kColorTraceDark});
    CDW_Image image;
    q.MakeImage(image);
    // Stacked, the missing colour's layer would repeat the pixels of index 0 and count as filled,
    // giving two layers instead of one.
    s.stackLayers = 0;
    CDW_TraceBitmap4Color tracer;
    ASSERT_EQ(tracer.TraceImage(image, CDW_FilePath(), s), CDW_TraceBitmap4::kTraceOk);
    std::unique_ptr<CDW_KoltObject> group(tracer.GetResult());
    ASSERT_EQ(group->GetChildCount(), 1);
    EXPECT_EQ(tracer.GetFilledLayerCount(), 1);
    // No selected colour is in the picture: an empty group, never a failure.
    for (auto& i : q.index) i = 1;
    // Index 0 stays selected but now has no pixels, while index 1 has them all and is switched
    // off.
    s.paletteSelection[1] = 0;
    CDW_Image unselected;
    q.MakeImage(unselected);
    // The same tracer runs again, so the filled count must fall from 1 to 0 and the earlier group,
    // already taken over, must not reappear.
    ASSERT_EQ(tracer.TraceImage(unselected, CDW_FilePath(), s), CDW_TraceBitmap4::kTraceOk);
    std::unique_ptr<CDW_KoltObject> empty(tracer.GetResult());
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(empty->GetChildCount(), 0);
    EXPECT_EQ(tracer.GetFilledLayerCount(), 0);
  }
}

// The numbers of one SVG path's d attribute by command letter.
struct ColorTraceSvgPath {
  std::string style;
  // One entry per command letter with the numbers that follow it; z has none.
  std::vector<std::pair<char, std::vector<double>>> commands;
};

std::vector<ColorTraceSvgPath> ColorTraceReadPaths(const std::string& text) {
  std::vector<ColorTraceSvgPath> out;
  // Expects style before d within the element. A path written the other way round is not found,
  // which shows up as a wrong path count.
  const std::regex element("<path[^>]*style=\"([^\"]*)\"[^>]*d=\"([^\"]*)\"");
  for (auto it = std::sregex_iterator(text.begin(), text.end(), element); it != std::sregex_iterator(); ++it) {
    ColorTraceSvgPath path;
    path.style = (*it)[1];
    std::istringstream in((*it)[2].str());
    std::string token;
    // Splits on white space alone, so letters and numbers must be written apart: a token starting
    // with a letter is read as nothing but letters. Numbers ahead of the first letter are ignored.
    while (in >> token) {
      if (std::isalpha(static_cast<unsigned char>(token[0]))) {
        for (char ch : token) path.commands.push_back({ch, {}});  // "z" may run into the next letter
      } else if (!path.commands.empty()) {
        path.commands.back().second.push_back(std::stod(token));
      }
    }
    out.push_back(path);
  }
  return out;
}

TEST(TraceColor, SvgFileHoldsOnePathPerLayerInGroupOrder) {
  kolt::test::TempDir dir;
  const std::string file = dir.File("layers.svg");
  // Far longer than the new file, so a tail left by writing over it without truncating would still
  // contain "xxxx".
  kolt::test::WriteFileBytes(file, std::string(100000, 'x'));  // an older, longer file is replaced
  ColorTracePicture scene = ColorTraceScene();
  CDW_Image image;
  scene.MakeImage(image);
  TDW_TraceParams s;
  s.SelectAllPaletteColors();
  s.writeSvgFile = 1;
  // Doubles the output coordinates, which lets the test tell the page size, still 48, from the
  // scaled contours.
  s.resolution = 144;
  CDW_TraceBitmap4Color tracer;
  ASSERT_EQ(tracer.TraceImage(image, CDW_FilePath(file.c_str()), s), CDW_TraceBitmap4::kTraceOk);
  std::unique_ptr<CDW_KoltObject> group(tracer.GetResult());
  const std::string text = kolt::test::ReadFileBytes(file);
  EXPECT_EQ(text.find("xxxx"), std::string::npos);
  EXPECT_NE(text.find("</svg>"), std::string::npos);
  // The page is the image's size, whatever the output scale.
  EXPECT_NE(text.find("width=\"48"), std::string::npos) << text.substr(0, 400);
  const std::vector<ColorTraceSvgPath> paths = ColorTraceReadPaths(text);
  ASSERT_EQ(static_cast<int>(paths.size()), group->GetChildCount());
  // Red, green, blue in hex: 200, 100, 50 is C86432 and 10, 20, 30 is 0A141E. There is one entry
  // for each layer left after white is dropped; the loop indexes this by path, so more layers need
  // more entries.
  const char* styles[] = {"fill:#C86432;stroke:#C86432;", "fill:#0A141E;stroke:#0A141E;"};
  for (size_t k = 0; k < paths.size(); ++k) {
    SCOPED_TRACE("path " + std::to_string(k));
    EXPECT_NE(paths[k].style.find(styles[k]), std::string::npos) << paths[k].style;
    // The commands retell the layer's contours: M, then L and C, then z for each.
    const std::vector<Contour> contours = tracetest::ContoursOf(group->GetChildren()[k]);
    // Built in the form ColorTraceReadPaths returns, so the two lists can be compared command by
    // command.
    std::vector<std::pair<char, std::vector<double>>> want;
    for (const Contour& c : contours) {
      want.push_back({'M', {c.start[0], c.start[1]}});
      for (const auto& seg : c.segments) want.push_back({seg.kind, std::vector<double>(seg.pts, seg.pts + seg.count)});
      want.push_back({'z', {}});
    }
    // Lengths are asserted before the elements are compared, since the loops index both lists by
    // the expected size.
    ASSERT_EQ(paths[k].commands.size(), want.size());
    for (size_t i = 0; i < want.size(); ++i) {
      ASSERT_EQ(paths[k].commands[i].first, want[i].first) << "command " << i;
      ASSERT_EQ(paths[k].commands[i].second.size(), want[i].second.size()) << "command " << i;
      for (size_t n = 0; n < want[i].second.size(); ++n)
        EXPECT_NEAR(paths[k].commands[i].second[n], want[i].second[n], 1e-3) << "command " << i;
    }
  }
  // Output coordinates carry the scale: the dark square's right edge lies at 16 px x 2.
  double maxX = 0;
  // Path 1 is the dark square. Numbers come in x, y pairs, so the even positions are the x values,
  // curve control points included.
  for (const auto& cmd : paths[1].commands)
    for (size_t n = 0; n < cmd.second.size(); n += 2) maxX = std::max(maxX, cmd.second[n]);
  EXPECT_NEAR(maxX, 32.0, 1e-9);
}

TEST(TraceColor, SvgWriteFailureIsReportedAndKeepsTheGroup) {
  kolt::test::TempDir dir;
  ColorTracePicture scene = ColorTraceScene();
  CDW_Image image;
  scene.MakeImage(image);
  TDW_TraceParams s;
  s.SelectAllPaletteColors();
  s.writeSvgFile = 1;
  CDW_TraceBitmap4Color tracer;
  // The folder "missing" is never created, so the file cannot be opened for writing.
  const std::string path = dir.File("missing/layers.svg");
  EXPECT_EQ(tracer.TraceImage(image, CDW_FilePath(path.c_str()), s), CDW_TraceBitmap4::kTraceSvgWriteFailed);
  // Unlike a refused image, a failed write comes after tracing: the status reports the failure,
  // yet both layers, orange and dark, are still handed over.
  std::unique_ptr<CDW_KoltObject> group(tracer.GetResult());
  ASSERT_NE(group, nullptr);
  EXPECT_EQ(group->GetChildCount(), 2);
}

}  // namespace
