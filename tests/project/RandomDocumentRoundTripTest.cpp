// Random documents saved as version 4 and version 3 and opened again come back equal in what the
// generation stores: shapes with lines and curves, groups, folders, transforms, attributes,
// selections, tiles, lattices, dashes (version 4), PNG pictures, JPEG files written by libjpeg (bytes unchanged) and typed text.
#include <cmath>
#include <cstdlib>
#include <fstream>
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
#include "RandomDocumentSupport.h"
#include "tests/support/JpegFixture.h"
#include "tests/support/TempDir.h"
#include "tests/text/TextTestSupport.h"
#include "text/TextProjectElements.h"

using kolt::test::TempDir;

namespace {

// All draws come from the one generator of the base class, so adding, removing or moving a draw
// changes everything built after it for the same seed. A seed names one document only within one
// build, since standard distributions may differ between libraries.
class RandomDocumentBuilder : projecttest::RandomDocumentSource {
 public:
  // font: typed text is added when given; sources: where the JPEG files placed from disk live.
  RandomDocumentBuilder(unsigned seed, bool version4, CDW_KoltFont* font, const TempDir& sources)
      : RandomDocumentSource(seed), version4_(version4), font_(font), sources_(sources) {}

  // Each page joins the document before it is filled. The selection comes last on a page because
  // it picks from the root's children and looks at the visible and locked flags that Attributes
  // has already drawn.
  void Build(TDW_KoltDocument& document) {
    const int pages = Int(1, 3);
    for (int p = 0; p < pages; ++p) {
      auto* page = new TDW_KoltPage(&document);
      document.AddPage(page);
      page->SetName(("Page " + std::to_string(p + 1)).c_str());
      page->SetColor(static_cast<std::uint32_t>(Int(0, 0xFFFFFF)));
      const int count = Int(1, 7);
      for (int i = 0; i < count; ++i) page->GetRoot()->AddChild(Object(0));
      Tiling(page, 4);
      Selection(page);
    }
    document.SelectPage(Int(0, pages - 1));
  }

 private:
  // One matrix in four is the default one. The others turn by up to 3.1 radians, just short of
  // half a turn either way, scale evenly by 0.25 to 3 and move by up to 500; none mirrors or
  // shears.
  TDW_Matrix3x3 Matrix() {
    if (Int(0, 3) == 0) return TDW_Matrix3x3();
    return Affine(3.1, 0.25, 3.0, 500);
  }

  void Contours(CDW_KoltObject* object) {
    CDW_KoltPathList* list = object->GetPathList();
    const int contours = Int(1, 3);
    for (int c = 0; c < contours; ++c) {
      // Starts within ±1000 and has one to six segments, each stepping up to 300 on either axis
      // with handles up to 100 off. With the last argument true, about half of the contours stay
      // open.
      Contour(list, {1000, 1, 6, 300, 100}, true);
      // Contour appends exactly one path, so the last path of the list is the one just drawn.
      CDW_KoltPath* contour = list->PathAt(list->PathCount() - 1);
      contour->role = Int(0, 2);
      for (int n = 0; n < contour->NodeCount(); ++n)
        if (contour->NodeAt(n)->IsAnchor()) contour->NodeAt(n)->type = Int(0, 3);
    }
  }

  void Attributes(CDW_KoltObject* object) {
    // Quotes, angle brackets and the ampersand have to be escaped in XML, so a name such as object
    // "42" <&> comes back equal only if writing and reading agree on the escapes.
    object->SetName(CDW_String(("object \"" + std::to_string(Int(0, 999)) + "\" <&>").c_str()));
    object->SetFillColor(static_cast<std::uint32_t>(Int(0, 0xFFFFFF)));
    object->SetStrokeColor(static_cast<std::uint32_t>(Int(0, 0xFFFFFF)));
    object->SetFillType(Int(0, 1) == 0 ? kFillNone : kFillColor);
    object->SetCutDrawType(Int(0, 1) == 0 ? kCutDrawCut : kCutDrawDraw);
    object->SetKeepAspectRatio(Int(0, 1) == 1);
    if (Int(0, 5) == 0) object->SetVisible(false);
    if (Int(0, 5) == 0) object->SetLocked(true);
    // For version 3 the draws are skipped along with the setters, so from the first object with
    // attributes on, the same seed builds different documents for the two versions.
    if (version4_) {
      // Stored by version 4 only.
      object->SetStrokeWidth(Real(0.5, 4.0));
      // Gives 0.25, 0.5, 0.75 or 1, all exact in binary; a fully transparent fill is never drawn.
      object->SetFillAlpha(Int(1, 4) * 0.25);
      if (Int(0, 3) == 0) Dash(object);
    }
    if (!object->IsGroup() && Int(0, 3) == 0) {
      TDW_LatticeSettings lattice = Lattice();
      object->SetLatticeSettings(&lattice, false);
    }
  }

  // Gives a picture owned by the caller, or null when the image cannot be set, written or loaded;
  // the unique_ptr frees the half-made object on those early returns.
  CDW_KoltObject* Picture() {
    auto image = std::make_unique<CDW_KoltObjectImage>();
    const int w = Int(1, 24), h = Int(1, 24);
    if (Int(0, 1) == 0) {
      CDW_Image picture;
      imagetest::FillPicture(picture, w, h, Int(0, 200), true);
      picture.SetResolution(Int(72, 300), Int(72, 300));
      if (!image->SetImage(picture, CDW_KoltObjectImage::kSetImageStore)) return nullptr;
    } else {
      // The count goes up before use, so the files of one document are photo1.jpg, photo2.jpg and
      // so on, and no two of its pictures share a path.
      const std::string path = sources_.File("photo" + std::to_string(++jpegCount_) + ".jpg");
      if (!JpegFile(path, w, h, 50)) return nullptr;
      if (!image->LoadFromFile(CDW_FilePath(path.c_str()), nullptr)) return nullptr;
    }
    image->Transform(imagetest::Turn(Real(-180, 180), Real(-300, 300), Real(-300, 300)), kTransformStore);
    return image.release();
  }

  CDW_KoltObject* Text() {
    std::u32string characters;
    const int count = Int(1, 6);
    // One character in six is a line break on average. The range from 'A' to 'z' also takes in the
    // six signs between 'Z' and 'a', such as the backslash and the underscore.
    for (int i = 0; i < count; ++i) characters.push_back(Int(0, 5) == 0 ? U'\n' : static_cast<char32_t>(Int('A', 'z')));
    // Dereferences font_, so Text may be called only after the null check that Object makes.
    CDW_KoltObjectGroupText* text = kolt::test::TypeText(*font_, characters, Real(0.2, 1.0), 0, 0);
    TDW_Matrix3x3 move;
    // The third row of the matrix holds the move: x in m[2][0], y in m[2][1].
    move.m[2][0] = Real(-200, 200);
    move.m[2][1] = Real(-200, 200);
    text->SetMatrix(move, kTransformStore | kTransformKeepPoints);
    text->ApplyMatrixToPaths(TDW_Matrix3x3(), 0);
    return text;
  }

  CDW_KoltObject* Object(int depth) {
    // Of the eight kinds, 0 to 3 are shapes, 4 a group, 5 a folder, 6 a picture and 7 a text. From
    // depth 3 on only shapes are made, which ends the recursion: containers can sit at depths 0, 1
    // and 2.
    const int kind = depth >= 3 ? 0 : Int(0, 7);
    if (kind == 6) {
      // A failed picture falls through to the shape branch below, as does kind 7 without a font,
      // so Object never returns null and its result can go straight into AddChild.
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
    // Reached by shapes, groups and folders only; pictures and texts have returned above without
    // random attributes.
    Attributes(object);
    return object;
  }

  bool version4_;
  CDW_KoltFont* font_;
  // Held by reference, like the font by pointer: both must outlive the builder.
  const TempDir& sources_;
  int jpegCount_ = 0;
};

// Pictures (pixels, kind, matrices) and JPEG bytes, and the characters and lines of texts.
void CompareContent(CDW_KoltObject* a, CDW_KoltObject* b, int& images, int& texts) {
  // A fatal failure leaves only the current call. A child of the wrong kind ends the comparison of
  // its own subtree, while its siblings are still compared. The check also makes the casts of b
  // below valid.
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
  // Both objects must have a lattice or neither, which is what lets lb be dereferenced below.
  ASSERT_EQ(la != nullptr, lb != nullptr) << "lattice of object " << a->GetId();
  if (la != nullptr) {
    EXPECT_FALSE(la->Differs(*lb)) << "lattice of object " << a->GetId();
  }
  ASSERT_EQ(a->GetChildCount(), b->GetChildCount());
  for (int i = 0; i < a->GetChildCount(); ++i) CompareContent(a->ChildAt(i), b->ChildAt(i), images, texts);
}

::testing::AssertionResult TilingsEqual(const TDW_KoltDocument& a, const TDW_KoltDocument& b) {
  // Stops at the shorter document to keep PageAt in range, so a difference in page count is not
  // reported here.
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

// The extension also becomes the suffix of the test's name, so it may hold only letters, digits
// and underscores.
struct RoundTripCase {
  const char* extension;
  bool version4;
};

class RandomDocumentRoundTrip : public ::testing::TestWithParam<RoundTripCase> {
 protected:
  void SetUp() override {
    TDW_ImageFileRegistry::Get().Clear();
    CDW_KoltObjectImage::SetAssetsFolder(CDW_FilePath((assets_.path() + "/").c_str()));
    // The services in place must be copied before the next line registers others, or TearDown
    // would have nothing to put back.
    saved_ = TextElementServices();
    RegisterTextElementServices();
    const std::string file = kolt::test::DejaVuSansFile();
    // Without the font file the tests still run, only without typed texts.
    haveFont_ = !file.empty() && font_.SetFileFont(CDW_FilePath(file.c_str()));
  }
  void TearDown() override {
    SetTextElementServices(saved_);
    CDW_KoltObjectImage::SetAssetsFolder(CDW_FilePath());
    TDW_ImageFileRegistry::Get().Clear();
  }

  // Members are destroyed after TearDown, so the assets folder setting is dropped while this
  // folder object still exists.
  TempDir assets_;
  TempDir sources_;
  TDW_TextElementServices saved_;
  CDW_KoltFont font_;
  bool haveFont_ = false;
};

TEST_P(RandomDocumentRoundTrip, ReopensEqual) {
  const RoundTripCase& which = GetParam();
  TempDir dir;
  int images = 0, texts = 0;
  for (unsigned seed = 1; seed <= 24; ++seed) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    TDW_KoltDocument original;
    RandomDocumentBuilder(seed, which.version4, haveFont_ ? &font_ : nullptr, sources_).Build(original);
    const std::string file = dir.File("random" + std::to_string(seed) + "." + which.extension);
    TDW_KoltDocument reopened;
    CDW_KoltVrunReader reader;
    // The assertions inside SaveAndReopen return only from that function; this wrapper ends the
    // test too, before a half-read document is compared.
    ASSERT_NO_FATAL_FAILURE(projecttest::SaveAndReopen(original, file, reader, reopened));
    EXPECT_TRUE(projecttest::DocumentsEqual(original, reopened));
    EXPECT_TRUE(TilingsEqual(original, reopened));
    for (int p = 0; p < original.PageCount() && p < reopened.PageCount(); ++p)
      CompareContent(original.PageAt(p)->GetRoot(), reopened.PageAt(p)->GetRoot(), images, texts);
  }
  // The seeds reach every kind the generator makes.
  EXPECT_GT(images, 0);
  if (haveFont_) {
    EXPECT_GT(texts, 0);
  }
}

// A project in the plain form this program writes is read by the flat tables; the same bytes behind
// an XML declaration go to the tree reader. Both must make the same document. (The bytes of two
// saves never match: every save masks its contours anew.)
TEST_P(RandomDocumentRoundTrip, EitherReaderMakesTheSameDocument) {
  const RoundTripCase& which = GetParam();
  TempDir dir;
  projecttest::CompareOptions everything;
  everything.fillsAndEffects = true;
  // Line fill and pierce are compared for version 4 only, and text layouts only when a font let
  // texts be typed.
  everything.lineFillAndPierce = which.version4;
  everything.textLayouts = haveFont_;
  for (unsigned seed = 1; seed <= 24; ++seed) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    TDW_KoltDocument original;
    RandomDocumentBuilder(seed, which.version4, haveFont_ ? &font_ : nullptr, sources_).Build(original);
    const std::string plain = dir.File("plain" + std::to_string(seed) + "." + which.extension);
    ASSERT_TRUE(CDW_KoltVrunWriter().Write(CDW_FilePath(plain.c_str()), &original, kVrunSaveNoPreview));
    const std::string declared = dir.File("declared" + std::to_string(seed) + "." + which.extension);
    // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
    // file before it is read below. Binary mode keeps the copied bytes as they are.
    std::ofstream(declared, std::ios::binary) << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                                              << kolt::test::ReadFileBytes(plain);
    TDW_KoltDocument fromFlat, fromTree;
    ASSERT_TRUE(CDW_KoltVrunReader().Read(CDW_FilePath(plain.c_str()), &fromFlat, 0));
    ASSERT_TRUE(CDW_KoltVrunReader().Read(CDW_FilePath(declared.c_str()), &fromTree, 0));
    EXPECT_TRUE(projecttest::DocumentsEqual(fromFlat, fromTree, everything));
    EXPECT_TRUE(TilingsEqual(fromFlat, fromTree));
    // CompareContent needs counters to add to; this test asserts nothing about them.
    int images = 0, texts = 0;
    for (int p = 0; p < fromFlat.PageCount() && p < fromTree.PageCount(); ++p)
      CompareContent(fromFlat.PageAt(p)->GetRoot(), fromTree.PageAt(p)->GetRoot(), images, texts);
  }
}

// Every test of the suite runs once per generation, under names such as
// Generations/RandomDocumentRoundTrip.ReopensEqual/vrun4.
INSTANTIATE_TEST_SUITE_P(Generations, RandomDocumentRoundTrip,
                         ::testing::Values(RoundTripCase{"vrun4", true}, RoundTripCase{"vrun3", false}),
                         [](const auto& info) { return std::string(info.param.extension); });

}  // namespace
