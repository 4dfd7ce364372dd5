// Random documents saved as version 4 and version 3 and opened again come back equal in what the
// generation stores: shapes with lines and curves, groups, folders, transforms, attributes,
// selections, tiles, lattices, dashes (version 4), PNG pictures, JPEG files written by libjpeg (bytes unchanged) and typed text.
#include <cmath>
#include <cstdlib>
#include <memory>
#include <random>
#include <string>

#include <gtest/gtest.h>

#include "ProjectTestSupport.h"
#include "base/CDW_FilePath.h"
#include "document/CDW_KoltObject.h"
#include "document/CDW_KoltObjectGroup.h"
#include "document/CDW_KoltObjectGroupFolder.h"
#include "document/CDW_KoltObjectRoot.h"
#include "document/CDW_KoltObjectShape.h"
#include "document/TDW_DashStyle.h"
#include "document/TDW_KoltLayerAttributes.h"
#include "document/TDW_LatticeSettings.h"
#include "document/TDW_TextElements.h"
#include "document/TDW_KoltDocument.h"
#include "document/TDW_KoltPage.h"
#include "document/TDW_KoltTiling.h"
#include "geometry/CDW_KoltPath.h"
#include "geometry/CDW_KoltPathList.h"
#include "geometry/CDW_KoltPathNode.h"
#include "project/CDW_KoltVrunReader.h"
#include "project/CDW_KoltVrunWriter.h"
#include "ImageElementTestSupport.h"
#include "tests/support/JpegFixture.h"
#include "tests/support/TempDir.h"
#include "tests/text/TextTestSupport.h"
#include "text/TextProjectElements.h"

using kolt::test::TempDir;

namespace {

class RandomDocumentBuilder {
 public:
  // font: typed text is added when given; sources: where the JPEG files placed from disk live.
  RandomDocumentBuilder(unsigned seed, bool version4, CDW_KoltFont* font, const TempDir& sources)
      : random_(seed), version4_(version4), font_(font), sources_(sources) {}

  void Build(TDW_KoltDocument& document) {
    const int pages = Int(1, 3);
    for (int p = 0; p < pages; ++p) {
      auto* page = new TDW_KoltPage(&document);
      document.AddPage(page);
      page->SetName(("Page " + std::to_string(p + 1)).c_str());
      page->SetColor(static_cast<std::uint32_t>(Int(0, 0xFFFFFF)));
      const int count = Int(1, 7);
      for (int i = 0; i < count; ++i) page->GetRoot()->AddChild(Object(0));
      if (Int(0, 1) == 1) {
        TDW_KoltTiling& tiling = page->GetTiling();
        tiling.SetColumnCount(Int(1, 4));
        tiling.SetRowCount(Int(1, 4));
      }
      // Selection: some visible, unlocked top-level objects.
      for (CDW_KoltObject* child : page->GetRoot()->GetChildren())
        if (Int(0, 2) == 0 && child->IsVisible() && !child->IsLocked()) page->GetSelection().Add(child, false, false);
    }
    document.SelectPage(Int(0, pages - 1));
  }

 private:
  int Int(int low, int high) { return std::uniform_int_distribution<int>(low, high)(random_); }
  double Real(double low, double high) { return std::uniform_real_distribution<double>(low, high)(random_); }

  TDW_Matrix3x3 Matrix() {
    TDW_Matrix3x3 m;
    if (Int(0, 3) == 0) return m;
    const double angle = Real(-3.1, 3.1), scale = Real(0.25, 3.0);
    m.SetAffine(scale * std::cos(angle), scale * std::sin(angle), -scale * std::sin(angle), scale * std::cos(angle),
                Real(-500, 500), Real(-500, 500));
    return m;
  }

  void Contours(CDW_KoltObject* object) {
    CDW_KoltPathList* list = object->GetPathList();
    const int contours = Int(1, 3);
    for (int c = 0; c < contours; ++c) {
      const double x0 = Real(-1000, 1000), y0 = Real(-1000, 1000);
      list->MoveTo(x0, y0, 0);
      const int segments = Int(1, 6);
      double x = x0, y = y0;
      for (int s = 0; s < segments; ++s) {
        const double nx = x + Real(-300, 300), ny = y + Real(-300, 300);
        if (Int(0, 1) == 0) list->LineTo(nx, ny);
        else list->CurveTo(x + Real(-100, 100), y + Real(-100, 100), nx + Real(-100, 100), ny + Real(-100, 100), nx, ny);
        x = nx;
        y = ny;
      }
      const bool closed = Int(0, 1) == 1;
      if (closed) list->LineTo(x0, y0);
      list->EndPath(closed ? CDW_KoltPathList::kEndClose : 0);
      CDW_KoltPath* contour = list->PathAt(list->PathCount() - 1);
      contour->role = Int(0, 2);
      for (int n = 0; n < contour->NodeCount(); ++n)
        if (contour->NodeAt(n)->IsAnchor()) contour->NodeAt(n)->type = Int(0, 3);
    }
  }

  void Attributes(CDW_KoltObject* object) {
    object->SetName(CDW_String(("object \"" + std::to_string(Int(0, 999)) + "\" <&>").c_str()));
    object->SetFillColor(static_cast<std::uint32_t>(Int(0, 0xFFFFFF)));
    object->SetStrokeColor(static_cast<std::uint32_t>(Int(0, 0xFFFFFF)));
    object->SetFillType(Int(0, 1) == 0 ? kFillNone : kFillColor);
    object->SetCutDrawType(Int(0, 1) == 0 ? kCutDrawCut : kCutDrawDraw);
    object->SetKeepAspectRatio(Int(0, 1) == 1);
    if (Int(0, 5) == 0) object->SetVisible(false);
    if (Int(0, 5) == 0) object->SetLocked(true);
    if (version4_) {
      // Stored by version 4 only.
      object->SetStrokeWidth(Real(0.5, 4.0));
      object->SetFillAlpha(Int(1, 4) * 0.25);
      if (Int(0, 3) == 0) {
        TDW_DashStyle dash;
        dash.dash[0] = Int(1, 8) * 0.5;
        dash.gap[0] = Int(1, 8) * 0.25;
        dash.segmentCount = 1;
        dash.custom = true;
        object->SetCustomStroke(TDW_DashStyleList::Instance().FindOrAdd(dash), false);
      }
    }
    if (!object->IsGroup() && Int(0, 3) == 0) {
      TDW_LatticeSettings lattice;
      lattice.lineWidth = Int(1, 10) * 0.05;
      lattice.gap = Int(2, 10) * 0.1;
      lattice.angle = Int(0, 89);
      lattice.inverse = Int(0, 1) == 1;
      lattice.lines = Int(1, 3);
      object->SetLatticeSettings(&lattice, false);
    }
  }

  CDW_KoltObject* Picture() {
    auto image = std::make_unique<CDW_KoltObjectImage>();
    const int w = Int(1, 24), h = Int(1, 24);
    if (Int(0, 1) == 0) {
      CDW_Image picture;
      imagetest::FillPicture(picture, w, h, Int(0, 200), true);
      picture.SetResolution(Int(72, 300), Int(72, 300));
      if (!image->SetImage(picture, CDW_KoltObjectImage::kSetImageStore)) return nullptr;
    } else {
      kolt::test::JpegSpec spec(w, h, 3, JCS_RGB, {});
      for (int i = 0; i < w * h * 3; ++i) spec.pixels.push_back(static_cast<unsigned char>(Int(0, 255)));
      spec.quality = Int(50, 95);
      const std::string path = sources_.File("photo" + std::to_string(++jpegCount_) + ".jpg");
      if (!kolt::test::WriteFileBytes(path, kolt::test::MakeJpeg(spec))) return nullptr;
      if (!image->LoadFromFile(CDW_FilePath(path.c_str()), nullptr)) return nullptr;
    }
    image->Transform(imagetest::Turn(Real(-180, 180), Real(-300, 300), Real(-300, 300)), kTransformStore);
    return image.release();
  }

  CDW_KoltObject* Text() {
    std::u32string characters;
    const int count = Int(1, 6);
    for (int i = 0; i < count; ++i) characters.push_back(Int(0, 5) == 0 ? U'\n' : static_cast<char32_t>(Int('A', 'z')));
    CDW_KoltObjectGroupText* text = kolt::test::TypeText(*font_, characters, Real(0.2, 1.0), 0, 0);
    TDW_Matrix3x3 move;
    move.m[2][0] = Real(-200, 200);
    move.m[2][1] = Real(-200, 200);
    text->SetMatrix(move, kTransformStore | kTransformKeepPoints);
    text->ApplyMatrixToPaths(TDW_Matrix3x3(), 0);
    return text;
  }

  CDW_KoltObject* Object(int depth) {
    const int kind = depth >= 3 ? 0 : Int(0, 7);
    if (kind == 6) {
      if (CDW_KoltObject* picture = Picture()) return picture;
    } else if (kind == 7 && font_ != nullptr) {
      return Text();
    }
    CDW_KoltObject* object = nullptr;
    if (kind <= 3 || kind >= 6) {
      object = new CDW_KoltObjectShape;
      Contours(object);
      object->SetMatrix(Matrix(), kTransformStore);
    } else if (kind == 4) {
      object = new CDW_KoltObjectGroup;
      const int members = Int(1, 3);
      for (int i = 0; i < members; ++i) object->AddChild(Object(depth + 1));
      object->SetMatrix(Matrix(), kTransformStore);
    } else {
      object = new CDW_KoltObjectGroupFolder;
      const int members = Int(1, 3);
      for (int i = 0; i < members; ++i) object->AddChild(Object(depth + 1));
    }
    Attributes(object);
    return object;
  }

  std::mt19937 random_;
  bool version4_;
  CDW_KoltFont* font_;
  const TempDir& sources_;
  int jpegCount_ = 0;
};

// Pictures (pixels, kind, matrices) and JPEG bytes, and the characters and lines of texts.
void CompareContent(CDW_KoltObject* a, CDW_KoltObject* b, int& images, int& texts) {
  ASSERT_EQ(a->GetKind(), b->GetKind());
  if (a->GetKind() == kKindImage) {
    auto* ia = static_cast<CDW_KoltObjectImage*>(a);
    auto* ib = static_cast<CDW_KoltObjectImage*>(b);
    EXPECT_TRUE(imagetest::SameImage(*ia, *ib));
    if (ia->GetImageType() == CDW_KoltObjectImage::kImageTypeJpeg) {
      EXPECT_EQ(kolt::test::ReadFileBytes(ia->GetImagePath().GetPosixText()),
                kolt::test::ReadFileBytes(ib->GetImagePath().GetPosixText()))
          << "JPEG bytes come back unchanged";
    }
    ++images;
  }
  if (a->GetKind() == kKindGlyph) {
    TDW_GlyphFileValues va, vb;
    ASSERT_TRUE(TextElementServices().getGlyph(*a, va));
    ASSERT_TRUE(TextElementServices().getGlyph(*b, vb));
    EXPECT_EQ(va.character, vb.character);
    EXPECT_EQ(va.line, vb.line);
    EXPECT_EQ(va.glyphType, vb.glyphType);
  }
  if (a->GetKind() == kKindText) ++texts;
  const auto* la = dynamic_cast<const TDW_LatticeSettings*>(a->GetLatticeSettings());
  const auto* lb = dynamic_cast<const TDW_LatticeSettings*>(b->GetLatticeSettings());
  ASSERT_EQ(la != nullptr, lb != nullptr) << "lattice of object " << a->GetId();
  if (la != nullptr) EXPECT_FALSE(la->Differs(*lb)) << "lattice of object " << a->GetId();
  ASSERT_EQ(a->GetChildCount(), b->GetChildCount());
  for (int i = 0; i < a->GetChildCount(); ++i) CompareContent(a->ChildAt(i), b->ChildAt(i), images, texts);
}

::testing::AssertionResult TilingsEqual(const TDW_KoltDocument& a, const TDW_KoltDocument& b) {
  for (int p = 0; p < a.PageCount() && p < b.PageCount(); ++p) {
    const TDW_KoltTiling& ta = a.PageAt(p)->GetTiling();
    const TDW_KoltTiling& tb = b.PageAt(p)->GetTiling();
    if (ta.GetColumnCount() != tb.GetColumnCount() || ta.GetRowCount() != tb.GetRowCount() ||
        ta.TileCount() != tb.TileCount())
      return ::testing::AssertionFailure() << "page " << p << ": tiling differs (" << ta.GetColumnCount() << "x"
                                           << ta.GetRowCount() << ", " << ta.TileCount() << " tiles against "
                                           << tb.GetColumnCount() << "x" << tb.GetRowCount() << ", "
                                           << tb.TileCount() << ")";
  }
  return ::testing::AssertionSuccess();
}

struct RoundTripCase {
  const char* extension;
  bool version4;
};

class RandomDocumentRoundTrip : public ::testing::TestWithParam<RoundTripCase> {
 protected:
  void SetUp() override {
    TDW_ImageFileRegistry::Get().Clear();
    CDW_KoltObjectImage::SetAssetsFolder(CDW_FilePath((assets_.path() + "/").c_str()));
    saved_ = TextElementServices();
    RegisterTextElementServices();
    const std::string file = kolt::test::DejaVuSansFile();
    haveFont_ = !file.empty() && font_.SetFileFont(CDW_FilePath(file.c_str()));
  }
  void TearDown() override {
    SetTextElementServices(saved_);
    CDW_KoltObjectImage::SetAssetsFolder(CDW_FilePath());
    TDW_ImageFileRegistry::Get().Clear();
  }

  TempDir assets_;
  TempDir sources_;
  TDW_TextElementServices saved_;
  CDW_KoltFont font_;
  bool haveFont_ = false;
};

TEST_P(RandomDocumentRoundTrip, ReopensEqual) {
  const RoundTripCase& which = GetParam();
  TempDir dir;
  const bool lint = std::system("command -v xmllint >/dev/null 2>&1") == 0;
  int images = 0, texts = 0;
  for (unsigned seed = 1; seed <= 24; ++seed) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    TDW_KoltDocument original;
    RandomDocumentBuilder(seed, which.version4, haveFont_ ? &font_ : nullptr, sources_).Build(original);
    const std::string file = dir.File("random" + std::to_string(seed) + "." + which.extension);
    CDW_KoltVrunWriter writer;
    ASSERT_TRUE(writer.Write(CDW_FilePath(file.c_str()), &original, kVrunSaveNoPreview))
        << writer.GetFormat()->GetStatus();
    if (lint) EXPECT_EQ(std::system(("xmllint --huge --noout '" + file + "'").c_str()), 0);

    TDW_KoltDocument reopened;
    CDW_KoltVrunReader reader;
    ASSERT_TRUE(reader.Read(CDW_FilePath(file.c_str()), &reopened, 0)) << reader.GetFormat()->GetStatus();
    EXPECT_EQ(reader.GetFormat()->GetLoadContext().readStatus, kVrunReadClean)
        << reader.GetFormat()->GetLoadContext().readProblem;
    EXPECT_TRUE(projecttest::DocumentsEqual(original, reopened));
    EXPECT_TRUE(TilingsEqual(original, reopened));
    for (int p = 0; p < original.PageCount() && p < reopened.PageCount(); ++p)
      CompareContent(original.PageAt(p)->GetRoot(), reopened.PageAt(p)->GetRoot(), images, texts);
  }
  // The seeds reach every kind the generator makes.
  EXPECT_GT(images, 0);
  if (haveFont_) EXPECT_GT(texts, 0);
}

INSTANTIATE_TEST_SUITE_P(Generations, RandomDocumentRoundTrip,
                         ::testing::Values(RoundTripCase{"vrun4", true}, RoundTripCase{"vrun3", false}),
                         [](const auto& info) { return std::string(info.param.extension); });

}  // namespace
