// Random designs with the design tools' gradients, pattern fills, the four effects, texts in every
// layout, pictures placed from PNG and JPEG files, dashes, tiles and selections, saved as version 4
// and version 3 and opened again: equal in what the generation stores. Version 3 keeps no line
// fill, pierce, dash or stroke width, and lays an arched text out again as a horizontal one.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <memory>
#include <random>
#include <string>

#include "base/CDW_FilePath.h"
#include "base/image/CDW_Image.h"
#include "base/image/CDW_ImagePng.h"
#include "designtools/GradientFactory.h"
#include "document/CDW_KoltGradient.h"
#include "document/CDW_KoltObject.h"
#include "document/CDW_KoltObjectGroup.h"
#include "document/CDW_KoltObjectGroupFolder.h"
#include "document/CDW_KoltObjectGroupPath.h"
#include "document/CDW_KoltObjectImage.h"
#include "document/CDW_KoltObjectPattern.h"
#include "document/CDW_KoltObjectRoot.h"
#include "document/CDW_KoltObjectShape.h"
#include "document/ObjectServices.h"
#include "document/TDW_DashStyle.h"
#include "document/TDW_KoltDocument.h"
#include "document/TDW_KoltLayerAttributes.h"
#include "document/TDW_KoltPage.h"
#include "document/TDW_KoltPageTextServices.h"
#include "document/TDW_KoltTiling.h"
#include "document/TDW_LatticeSettings.h"
#include "document/TDW_LineFillSettings.h"
#include "document/TDW_PatternFill.h"
#include "document/TDW_PierceSettings.h"
#include "document/TDW_RhinestoneSettings.h"
#include "document/TDW_TextElements.h"
#include "geometry/CDW_KoltPath.h"
#include "geometry/CDW_KoltPathList.h"
#include "project/CDW_KoltVrunReader.h"
#include "project/CDW_KoltVrunWriter.h"
#include "project/TDW_VrunLoadContext.h"
#include "tests/project/ImageElementTestSupport.h"
#include "tests/project/ProjectTestSupport.h"
#include "tests/project/RandomDocumentSupport.h"
#include "tests/support/JpegFixture.h"
#include "tests/support/TempDir.h"
#include "tests/text/TextTestSupport.h"
#include "text/CDW_KoltObjectGroupText.h"
#include "text/CDW_KoltObjectGroupTextArch.h"
#include "text/TextLayouts.h"
#include "text/TextProjectElements.h"
#include "text/TextServices.h"

using kolt::test::TempDir;

namespace {

// What the seeds reached, so that every kind is known to have been saved at least once.
struct DesignKindsSeen {
  // Shared by all 40 seeds of a run. effects is indexed by the number that Effect draws (0
  // rhinestones, 1 lattice, 2 line fill, 3 pierce), layouts by the text's layout number, where 2
  // is a text on a path.
  int gradients = 0, patterns = 0, effects[4] = {0, 0, 0, 0}, layouts[4] = {0, 0, 0, 0}, images = 0;
};

// Draws a whole document from one seed, so a failing seed can be built again. The values come from
// one stream: adding, removing or reordering a draw changes what follows it, and with it which
// kinds the seeds reach.
class RandomDesignBuilder : projecttest::RandomDocumentSource {
 public:
  RandomDesignBuilder(unsigned seed, bool version4, CDW_KoltFont* font, const TempDir& sources, DesignKindsSeen& seen)
      : RandomDocumentSource(seed), version4_(version4), font_(font), sources_(sources), seen_(seen) {}

  void Build(TDW_KoltDocument& document) {
    const int pages = Int(1, 2);
    for (int p = 0; p < pages; ++p) {
      auto* page = new TDW_KoltPage(&document);
      document.AddPage(page);
      page->SetName(("Design " + std::to_string(p + 1)).c_str());
      const int count = Int(2, 6);
      for (int i = 0; i < count; ++i) page->GetRoot()->AddChild(Object(0));
      Tiling(page, 3);
      Selection(page);
    }
    document.SelectPage(Int(0, pages - 1));
  }

 private:
  CDW_KoltObjectShape* Shape() {
    auto* shape = new CDW_KoltObjectShape;
    CDW_KoltPathList* list = shape->GetPathList();
    const int contours = Int(1, 2);
    for (int c = 0; c < contours; ++c) Contour(list, {800, 2, 5, 200, 60}, false);
    shape->SetMatrix(Affine(3, 0.5, 2, 300), kTransformStore);
    return shape;
  }

  // A picture file as outside programs leave them: PNG through libpng, JPEG through libjpeg.
  std::string PictureFile(bool jpeg) {
    const int w = Int(1, 16), h = Int(1, 16);
    // The numbers start again at 1 for each builder, so a later seed writes over the pictures of
    // an earlier one in the shared folder. By then the documents of the earlier seed are gone.
    const std::string path = sources_.File("picture" + std::to_string(++files_) + (jpeg ? ".jpg" : ".png"));
    if (jpeg) {
      EXPECT_TRUE(JpegFile(path, w, h, 60));
    } else {
      CDW_Image picture;
      imagetest::FillPicture(picture, w, h, Int(0, 200), true);
      EXPECT_TRUE(WritePngFile(w, h, 32, picture.GetPixels(), CDW_FilePath(path.c_str())));
    }
    return path;
  }

  CDW_KoltObject* Picture() {
    auto image = std::make_unique<CDW_KoltObjectImage>();
    // A failed load answers null and the unique_ptr frees the image; Object then makes a plain
    // shape instead. On success release() hands the image to the caller, who has to attach it.
    if (!image->LoadFromFile(CDW_FilePath(PictureFile(Int(0, 1) == 1).c_str()), nullptr)) return nullptr;
    image->Transform(imagetest::Turn(Real(-180, 180), Real(-300, 300), Real(-300, 300)), kTransformStore);
    ++seen_.images;
    return image.release();
  }

  void Gradient(CDW_KoltObject* object) {
    std::unique_ptr<CDW_KoltGradient> gradient(CDW_KoltGradient::Create(Int(0, 1)));
    ASSERT_NE(gradient, nullptr);
    if (gradient->GetKind() == CDW_KoltGradient::kLinear)
      gradient->SetLinearPoints(Real(-50, 50), Real(-50, 50), Real(-50, 50), Real(-50, 50));
    else
      gradient->SetRadialCircles(Real(-50, 50), Real(-50, 50), Real(0, 20), Real(-50, 50), Real(-50, 50), Real(1, 60));
    gradient->ClearStops();
    // Positions are sixteenths and the last value eighths, both exact in binary, so the drawn
    // values themselves carry no rounding into the comparison.
    for (int s = Int(2, 5); s > 0; --s)
      gradient->SetStop(static_cast<float>(Int(0, 16)) / 16.0f, static_cast<std::uint32_t>(Int(0, 0xFFFFFF)) | 0xFF000000u,
                        static_cast<float>(Int(0, 8)) / 8.0f);
    // The gradient stays owned by this function and is destroyed on return. A failed ASSERT leaves
    // only this helper, so the fill type is not switched to a gradient that was not taken.
    ASSERT_TRUE(object->SetGradient(gradient.get(), nullptr));
    object->SetFillType(kFillGradient);
    ++seen_.gradients;
  }

  void Pattern(CDW_KoltObject* object) {
    TDW_PatternFill fill;
    ASSERT_TRUE(fill.SetSource(CDW_FilePath(PictureFile(Int(0, 1) == 1).c_str()), nullptr));
    fill.SetSourceType(TDW_PatternFill::kSourceFile);
    fill.SetTileWidth(Int(1, 16) * 0.125);
    fill.SetRotate(Int(-180, 180));
    fill.SetOffsetType(Int(0, 2));
    fill.SetOffset(Int(0, 4) * 0.25);
    fill.SetMirrorH(static_cast<std::uint8_t>(Int(0, 1)));
    fill.SetMirrorV(static_cast<std::uint8_t>(Int(0, 1)));
    ASSERT_TRUE(object->SetPatternFill(&fill));
    object->SetFillType(kFillPattern);
    ++seen_.patterns;
  }

  // One of the four effects, or none (each effect takes the others' place).
  void Effect(CDW_KoltObject* object) {
    // Values 4 to 7 stand for no effect, so about half of the objects go without. They return
    // before the counter at the end, which keeps its index within the four elements.
    const int effect = Int(0, 7);
    if (effect == 0) {
      TDW_RhinestoneSettings stones;
      // Either a name with quotes and an ampersand, characters that a text format may have to
      // escape, or an empty one.
      stones.stoneName = Int(0, 1) == 0 ? "Circle & \"dot\"" : "";
      stones.sizeMm = Int(2, 12) * 0.25;
      stones.spacingMm = Int(1, 12) * 0.5;
      stones.fill = Int(0, 1) == 1;
      object->SetRhinestoneSettings(&stones, false);
    } else if (effect == 1) {
      TDW_LatticeSettings lattice = Lattice();
      object->SetLatticeSettings(&lattice, false);
    } else if (effect == 2) {
      TDW_LineFillSettings hatch;
      hatch.spacing = Int(1, 40) * 0.025;
      hatch.angle = Int(-360, 360) * 0.5;
      hatch.extraDirections = Int(0, 3);
      hatch.keepOutline = Int(0, 1) == 1;
      hatch.alternate = Int(0, 1) == 1;
      object->SetLineFillSettings(&hatch, false);
    } else if (effect == 3) {
      TDW_PierceSettings pierce;
      pierce.size = Int(1, 20) * 0.0625;
      object->SetPierceSettings(&pierce, false);
    } else {
      return;
    }
    ++seen_.effects[effect];
  }

  void Attributes(CDW_KoltObject* object) {
    object->SetName(CDW_String(("design \"" + std::to_string(Int(0, 99)) + "\" <&>").c_str()));
    object->SetFillColor(static_cast<std::uint32_t>(Int(0, 0xFFFFFF)));
    object->SetStrokeColor(static_cast<std::uint32_t>(Int(0, 0xFFFFFF)));
    object->SetCutDrawType(Int(0, 1) == 0 ? kCutDrawCut : kCutDrawDraw);
    const int fill = Int(0, 3);
    if (fill == 0) Gradient(object);
    else if (fill == 1) Pattern(object);
    else object->SetFillType(fill == 2 ? kFillNone : kFillColor);
    // Version 3 designs get no dashes. There the && stops before Int(0, 2) is called, so one value
    // fewer is drawn and the same seed gives the two generations different designs from here on.
    if (version4_ && Int(0, 2) == 0) Dash(object);
    if (Int(0, 6) == 0) object->SetLocked(true);
    Effect(object);
  }

  void Type(CDW_KoltObjectGroupText* text, std::int32_t layout) {
    for (int count = Int(1, 5); count > 0; --count) {
      auto* glyph = new CDW_KoltObjectGlyph;
      TDW_GlyphFormat format;
      // About one character in seven is a line break, except on a path, where a character of the
      // range is drawn instead. 'A' to 'z' also takes in the six signs between Z and a, such as [
      // and _.
      format.character = Int(0, 6) == 0 && layout != 2 ? U'\n' : static_cast<char32_t>(Int('A', 'z'));
      format.font = font_;
      format.size = Int(2, 8) * 0.1;
      format.glyphType = layout;
      ASSERT_TRUE(glyph->LoadGlyph(format));
      ASSERT_TRUE(text->InsertCharacter(glyph, nullptr));
    }
  }

  // A text of the layout; a text on a path comes inside its group path with the guide shape.
  CDW_KoltObject* Text() {
    const std::int32_t layout = Int(0, 3);
    if (layout == 2) {
      auto* shape = new CDW_KoltObjectShape;
      auto* contour = new CDW_KoltPath;
      // The x ranges of the three points do not overlap, so the guide always runs to the right and
      // each of its two segments is at least 200 units wide.
      contour->MoveTo(Real(-100, 0), Real(100, 200));
      contour->LineTo(Real(200, 300), Real(0, 150));
      contour->LineTo(Real(500, 700), Real(100, 250));
      shape->GetPathList()->AppendPath(contour);
      shape->SetMatrix(TDW_Matrix3x3(), 0);
      CDW_KoltObjectGroupText* text = NewLayoutText(2, shape);
      // No group has taken the guide shape yet, so it has to be deleted here when no text is made.
      if (text == nullptr) {
        delete shape;
        return nullptr;
      }
      auto* group = new CDW_KoltObjectGroupPath;
      group->AddChild(shape);
      group->AddChild(text);
      EXPECT_TRUE(text->SetPathStart(Int(0, 80)));
      Type(text, layout);
      text->RebuildGuide();
      ++seen_.layouts[layout];
      return group;
    }
    // A plain text is created directly; the other layouts go through the makers that SetUp
    // registers. A null answer makes Object fall back to a shape.
    CDW_KoltObjectGroupText* text = layout == 0 ? new CDW_KoltObjectGroupText : NewLayoutText(layout, nullptr);
    if (text == nullptr) return nullptr;
    if (auto* arch = dynamic_cast<CDW_KoltObjectGroupTextArch*>(text)) {
      arch->SetArchType(Int(0, 3), false);
      arch->SetArchRadius(Int(4, 20) * 0.25, false);
      arch->SetArchAngle(Int(0, 90), false);
    }
    Type(text, layout);
    // The text's fill goes to its glyphs, which store it; the text stores its effect itself.
    const int fill = Int(0, 3);
    if (fill == 0) Gradient(text);
    else if (fill == 1) Pattern(text);
    else text->SetFillColor(static_cast<std::uint32_t>(Int(0, 0xFFFFFF)));
    Effect(text);
    ++seen_.layouts[layout];
    return text;
  }

  CDW_KoltObject* Object(int depth) {
    // Kinds 0 to 2 are shapes, 3 a group, 4 a folder, 5 a picture and 6 a text. From depth 2 on
    // the kind is forced to 0, which ends the recursion: a top-level group can hold a group, whose
    // children are shapes.
    const int kind = depth >= 2 ? 0 : Int(0, 6);
    if (kind == 5) {
      // A picture that fails to load, like a text that cannot be made or has no font, falls
      // through to the shape below, so the caller gets an object it can add as a child.
      if (CDW_KoltObject* picture = Picture()) return picture;
    } else if (kind == 6 && font_ != nullptr) {
      if (CDW_KoltObject* text = Text()) return text;
    }
    CDW_KoltObject* object = nullptr;
    if (kind == 3) {
      object = new CDW_KoltObjectGroup;
      for (int i = Int(1, 3); i > 0; --i) object->AddChild(Object(depth + 1));
    } else if (kind == 4) {
      object = new CDW_KoltObjectGroupFolder;
      for (int i = Int(1, 3); i > 0; --i) object->AddChild(Object(depth + 1));
      // Returns before Attributes, so a folder gets no name, fill or effect here, while a group
      // gets them once its children are in place.
      return object;
    } else {
      object = Shape();
    }
    Attributes(object);
    return object;
  }

  bool version4_;
  CDW_KoltFont* font_;
  const TempDir& sources_;
  DesignKindsSeen& seen_;
  int files_ = 0;
};

// Version 3 stores no line fill and no pierce: none come back.
int LineFillsAndPierces(const CDW_KoltObject* object) {
  // An object counts once even with both settings. The children are followed to the bottom, so 0
  // means that none are left anywhere in the tree.
  int count = object->GetLineFillSettings() != nullptr || object->GetPierceSettings() != nullptr ? 1 : 0;
  for (const CDW_KoltObject* child : object->GetChildren()) count += LineFillsAndPierces(child);
  return count;
}

struct DesignRoundTripCase {
  // Also serves as the name of the test case, so it must be unique and made of letters, digits or
  // underscores. version4 has to match it, since it decides what is drawn and what is compared.
  const char* extension;
  bool version4;
};

class RandomDesignRoundTrip : public ::testing::TestWithParam<DesignRoundTripCase> {
 protected:
  // The service tables are shared beyond this fixture, so they are copied before anything is
  // replaced. TearDown puts the copies back; without that, later tests would run with the services
  // changed here.
  void SetUp() override {
    savedObjects_ = ObjectServices();
    savedText_ = TextServices();
    savedElements_ = TextElementServices();
    // Without builders the effects stay settings, which is what the files store.
    ObjectServices().buildRhinestones = nullptr;
    ObjectServices().rebuildRhinestones = nullptr;
    ObjectServices().buildLattice = nullptr;
    ObjectServices().buildLineFill = nullptr;
    ObjectServices().buildPierce = nullptr;
    RegisterPatternFillServices();
    RegisterGradientFactory();
    RegisterTextServices();
    RegisterTextLayouts();
    RegisterTextElementServices();
    TDW_ImageFileRegistry::Get().Clear();
    PatternImageRegistry().Clear();
    CDW_KoltObjectImage::SetAssetsFolder(CDW_FilePath((assets_.path() + "/").c_str()));
    const std::string file = kolt::test::DejaVuSansFile();
    // Without a usable font file haveFont_ is false: the builder then makes no texts and the
    // layout counts are not checked at the end, but the rest of the test still runs.
    haveFont_ = !file.empty() && font_.SetFileFont(CDW_FilePath(file.c_str()));
  }
  void TearDown() override {
    for (int layout = 1; layout <= 3; ++layout) SetTextLayoutMaker(layout, nullptr);
    SetTextElementServices(savedElements_);
    SetTextServices(savedText_);
    CDW_KoltGradient::RegisterFactory(nullptr);
    CDW_KoltObjectImage::SetAssetsFolder(CDW_FilePath());
    PatternImageRegistry().Clear();
    TDW_ImageFileRegistry::Get().Clear();
    ObjectServices() = savedObjects_;
  }

  TempDir assets_;
  TempDir sources_;
  TDW_ObjectServices savedObjects_;
  TDW_TextServices savedText_;
  TDW_TextElementServices savedElements_;
  // The glyph formats hold a pointer to this font. As a member of the fixture it outlives the
  // documents, which are local to the test body.
  CDW_KoltFont font_;
  bool haveFont_ = false;
};

TEST_P(RandomDesignRoundTrip, ReopensEqualInWhatTheGenerationStores) {
  const DesignRoundTripCase& which = GetParam();
  TempDir dir;
  DesignKindsSeen seen;
  projecttest::CompareOptions options;
  options.fillsAndEffects = true;
  // Version 3 designs are given line fills and pierces too. The comparison leaves them out, and a
  // separate check below makes sure that none come back.
  options.lineFillAndPierce = which.version4;
  options.textLayouts = true;
  options.archedMayBeHorizontal = !which.version4;
  for (unsigned seed = 1; seed <= 40; ++seed) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    TDW_KoltDocument original;
    RandomDesignBuilder(seed, which.version4, haveFont_ ? &font_ : nullptr, sources_, seen).Build(original);
    const std::string file = dir.File("design" + std::to_string(seed) + "." + which.extension);
    TDW_KoltDocument reopened;
    CDW_KoltVrunReader reader;
    // An ASSERT inside the helper returns only from the helper. The wrapper is what stops the test
    // before the reader and the reopened document are used.
    ASSERT_NO_FATAL_FAILURE(projecttest::SaveAndReopen(original, file, reader, reopened));
    EXPECT_EQ(reader.GetFormat()->GetLoadContext().skippedElements, 0);
    EXPECT_TRUE(projecttest::DocumentsEqual(original, reopened, options));
    if (!which.version4) {
      for (int p = 0; p < reopened.PageCount(); ++p) EXPECT_EQ(LineFillsAndPierces(reopened.PageAt(p)->GetRoot()), 0);
    }
    // Bounded by both page counts, so a lost page does not send PageAt past the end.
    for (int p = 0; p < original.PageCount() && p < reopened.PageCount(); ++p) {
      EXPECT_EQ(original.PageAt(p)->GetTiling().TileCount(), reopened.PageAt(p)->GetTiling().TileCount());
    }
  }
  // The seeds reach every kind the builder makes.
  EXPECT_GT(seen.gradients, 0);
  // The counts come from a fixed set of seeds, so a change to the draws can bring one to zero
  // while saving still works; more seeds or other odds then restore it.
  EXPECT_GT(seen.patterns, 0);
  EXPECT_GT(seen.images, 0);
  for (int effect = 0; effect < 4; ++effect) EXPECT_GT(seen.effects[effect], 0) << "effect " << effect;
  if (haveFont_) {
    for (int layout = 0; layout < 4; ++layout) EXPECT_GT(seen.layouts[layout], 0) << "layout " << layout;
  }
}

INSTANTIATE_TEST_SUITE_P(Generations, RandomDesignRoundTrip,
                         ::testing::Values(DesignRoundTripCase{"vrun4", true}, DesignRoundTripCase{"vrun3", false}),
                         [](const auto& info) { return std::string(info.param.extension); });

}  // namespace
