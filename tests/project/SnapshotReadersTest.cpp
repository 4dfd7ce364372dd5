// Undo snapshots of real pages (layers, groups, shapes with curves and holes, guides, texts,
// pictures, pattern fills, kept elements, names with markup characters, plain objects in a group, a
// pattern whose picture lies outside the working folders) read through the flat reader and
// through libxml2's tree: both give objects that write the same bytes, with the same points bit
// for bit, and the first undo gives back the page as it was before the first edit: the same
// kinds, the same snapshot and the same project file bytes. Damaged snapshot
// files fail whole and leave the page as it is; well-formed files in a form the flat reader does
// not take are read by the tree reader.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "ImageElementTestSupport.h"
#include "base/CDW_FilePath.h"
#include "base/TDW_Matrix3x3.h"
#include "base/image/CDW_Image.h"
#include "base/image/CDW_ImagePng.h"
#include "base/xml/CDW_XmlFlatReader.h"
#include "base/xml/CDW_XmlNode.h"
#include "base/xml/CDW_XmlReader.h"
#include "base/xml/CDW_XmlWriter.h"
#include "document/CDW_KoltObjectGroup.h"
#include "document/CDW_KoltObjectImage.h"
#include "document/CDW_KoltObjectPattern.h"
#include "document/CDW_KoltObjectRoot.h"
#include "document/CDW_KoltObjectShape.h"
#include "document/ChangeCounter.h"
#include "document/ObjectServices.h"
#include "document/TDW_KoltDocument.h"
#include "document/TDW_KoltLayerAttributes.h"
#include "document/TDW_KoltPage.h"
#include "document/TDW_PatternFill.h"
#include "document/TDW_TextElements.h"
#include "document/undo/UndoXml.h"
#include "project/CDW_KoltVrunKeptElement.h"
#include "project/CDW_KoltVrunV4.h"
#include "tests/project/ProjectTestSupport.h"
#include "tests/support/TempDir.h"
#include "tests/text/TextTestSupport.h"
#include "tests/undo/UndoTestSupport.h"
#include "text/CDW_KoltObjectGroupText.h"
#include "text/TextProjectElements.h"

using kolt::test::ReadFileBytes;
using kolt::test::WriteFileBytes;

namespace {

// The page as a snapshot writes it (or, with writeOptions 0, as a project file does), without the
// outline masks, which every write draws anew (the points they hide are compared apart).
std::string PageText(TDW_KoltDocument& document, TDW_KoltPage* page, std::uint32_t writeOptions = 3) {
  CDW_KoltVrunV4 vrun(-1);
  vrun.document = &document;
  vrun.WriteOptions() = writeOptions;
  const std::string text =
      projecttest::WrittenXml([&](CDW_XmlWriter& writer) { vrun.WritePage(page, writer); });
  static const std::regex masks(" (emx|s|pts)=\"[^\"]*\"");
  return std::regex_replace(text, masks, "");
}

void CollectPoints(const CDW_KoltObject* object, std::vector<double>& out) {
  if (const CDW_KoltPathList* list = object->GetPathList()) {
    for (const CDW_KoltPath* contour : list->paths) {
      for (const CDW_KoltPathNode* node : contour->nodes) {
        out.push_back(node->localX);
        out.push_back(node->localY);
      }
    }
  }
  for (const CDW_KoltObject* child : object->GetChildren()) CollectPoints(child, out);
}

std::vector<double> Points(TDW_KoltPage* page) {
  std::vector<double> points;
  CollectPoints(page->GetRoot(), points);
  return points;
}

::testing::AssertionResult PointsNear(const std::vector<double>& a, const std::vector<double>& b) {
  if (a.size() != b.size())
    return ::testing::AssertionFailure() << a.size() << " against " << b.size() << " values";
  for (std::size_t i = 0; i < a.size(); ++i)
    if (!imagetest::Near(a[i], b[i]))
      return ::testing::AssertionFailure() << "value " << i << ": " << a[i] << " != " << b[i];
  return ::testing::AssertionSuccess();
}

enum class Source { kTree, kFlat };

// The page element of a snapshot file put into a new page of document, as undo puts a page back;
// null when the source does not read the file.
TDW_KoltPage* ReadSnapshot(const std::string& file, Source source, TDW_KoltDocument& document) {
  CDW_XmlReader tree;
  CDW_XmlFlatReader flat;
  CDW_XmlNode root;
  const CDW_FilePath path(file.c_str());
  const bool loaded = source == Source::kTree ? tree.LoadFile(path) && tree.GetRoot(root)
                                              : flat.LoadFile(path) && flat.GetRoot(root);
  CDW_XmlNode record, element;
  if (!loaded || !kolt_undo_xml::FirstChildNamed(root, "kolt_undo_page", record) ||
      !kolt_undo_xml::FirstChildNamed(record, "page", element))
    return nullptr;
  auto* page = new TDW_KoltPage(&document);
  document.AddPage(page);
  CDW_KoltVrunV4 vrun(-1);
  vrun.document = &document;
  vrun.ReadOptions() |= kVrunReadKeepEmptyText;
  return kolt_undo_xml::ReplacePageContent(page, vrun, element) ? page : nullptr;
}

void Kinds(const CDW_KoltObject* object, std::set<std::int32_t>& out) {
  out.insert(object->GetKind());
  for (const CDW_KoltObject* child : object->GetChildren()) Kinds(child, out);
}

// The kind of every object of the tree in depth-first order, as "kind(kind kind)".
std::string KindTree(const CDW_KoltObject* object) {
  std::string out = std::to_string(object->GetKind());
  if (object->GetChildCount() == 0) return out;
  out += "(";
  for (const CDW_KoltObject* child : object->GetChildren()) out += KindTree(child) + " ";
  out.back() = ')';
  return out;
}

// The source and import paths of every pattern fill of the tree, in depth-first order.
std::string PatternSources(const CDW_KoltObject* object) {
  std::string out;
  const TDW_ObjectRecord* record = nullptr;
  if (!object->IsGroup() && object->GetPatternFillPtr(record) == 0) {
    if (const auto* fill = dynamic_cast<const TDW_PatternFill*>(record))
      out += fill->GetSourcePath().GetPosixText() + " <- " + fill->GetImportPath().GetPosixText() + "\n";
  }
  for (const CDW_KoltObject* child : object->GetChildren()) out += PatternSources(child);
  return out;
}

// The main window's move of every top-level object of the current page, as one snapshot step.
bool MoveEverything(TDW_KoltDocument& document) {
  return kolt::test::RunSnapshotEdit(document, "Move", [&](CDW_UndoAction_Kolt*) {
    for (CDW_KoltObject* object : document.GetCurrentPage()->GetRoot()->GetChildren())
      object->Translate(7, -3, kTransformStore);
    AddToChangeCounter(1);
  });
}

class SnapshotReaders : public kolt::test::UndoEnvironmentTest {
 protected:
  void SetUp() override {
    UndoEnvironmentTest::SetUp();
    TDW_ImageFileRegistry::Get().Clear();
    PatternImageRegistry().Clear();
    CDW_KoltObjectImage::SetAssetsFolder(CDW_FilePath((assets_.path() + "/").c_str()));
    savedObjects_ = ObjectServices();
    savedTexts_ = TextElementServices();
    RegisterPatternFillServices();
    RegisterTextElementServices();
    const std::string file = kolt::test::DejaVuSansFile();
    haveFont_ = !file.empty() && font_.SetFileFont(CDW_FilePath(file.c_str()));
  }
  void TearDown() override {
    SetTextElementServices(savedTexts_);
    ObjectServices() = savedObjects_;
    CDW_KoltObjectImage::SetAssetsFolder(CDW_FilePath());
    PatternImageRegistry().Clear();
    TDW_ImageFileRegistry::Get().Clear();
    UndoEnvironmentTest::TearDown();
  }

  // The project tests' rich two pages, and on the first a text, an empty text, a picture, a
  // pattern-filled shape, a kept element and a name with markup characters and line breaks.
  void BuildPages(TDW_KoltDocument& document) {
    projecttest::BuildRichDocument(document);
    TDW_KoltPage* page = document.PageAt(0);
    CDW_KoltObjectRoot* root = page->GetRoot();
    if (haveFont_) {
      CDW_KoltObjectGroupText* text = kolt::test::TypeText(font_, U"Ab\nc\u00E9", 0.5);
      text->Translate(40, 10, kTransformStore);
      root->AddChild(text);
    }
    root->AddChild(new CDW_KoltObjectGroupText);

    auto image = std::make_unique<CDW_KoltObjectImage>();
    CDW_Image picture;
    imagetest::FillPicture(picture, 9, 7, 3, true);
    ASSERT_TRUE(image->SetImage(picture, CDW_KoltObjectImage::kSetImageStore));
    image->Transform(imagetest::Turn(30, 12, -4), kTransformStore);
    root->AddChild(image.release());

    CDW_Image tile;
    ASSERT_TRUE(tile.Create(6, 5, 32, nullptr, false));
    for (std::int32_t i = 0; i < tile.GetByteLength(); ++i)
      tile.GetPixels()[i] = static_cast<unsigned char>(i * 13);
    const std::string tileFile = sources_.File("tile.png");
    ASSERT_TRUE(WritePngFile(6, 5, 32, tile.GetPixels(), CDW_FilePath(tileFile.c_str())));
    TDW_PatternFill fill;
    ASSERT_TRUE(fill.SetSource(tileFile.c_str(), nullptr));
    fill.SetRotate(15);
    CDW_KoltObjectShape* filled = kolt::test::MakeRectShape(0, 0, 96, 96);
    filled->SetFillType(kFillPattern);
    ASSERT_TRUE(filled->SetPatternFill(&fill));
    filled->SetName("A & <B> \"q\" \xC3\xA9\xE2\x98\xBA\ttab\nline");
    root->AddChild(filled);

    root->AddChild(new CDW_KoltVrunKeptElement(kVrunKeptVersion4, "shape_rhinestone",
                                               "<shape_rhinestone id=\"90\" name=\"stones &amp; "
                                               "more\"><stone x=\"1\" y=\"2\"><note>keep &lt;me&gt;</note>"
                                               "</stone></shape_rhinestone>"));

    std::set<std::int32_t> kinds;
    Kinds(root, kinds);
    ASSERT_GE(kinds.size(), haveFont_ ? 10u : 8u);

    // Pages of one case each, so that a failure names its case.
    struct Case {
      const char* name;
      std::function<void(CDW_KoltObjectRoot*)> build;
    };
    const Case cases[] = {
        {"a plain object in a group",
         [](CDW_KoltObjectRoot* at) {
           auto* group = new CDW_KoltObjectGroup;
           auto* plain = new CDW_KoltObject;
           const double rect[4] = {10, 10, 40, 30};
           plain->GetPathList()->AddRect(rect);
           plain->SetMatrix(TDW_Matrix3x3(), kTransformStore);
           plain->SetName("plain");
           group->AddChild(plain);
           group->AddChild(kolt::test::MakeRectShape(50, 0, 70, 20));
           at->AddChild(group);
         }},
        {"a pattern-filled shape whose picture is in a temporary folder outside the working folders",
         [this](CDW_KoltObjectRoot* at) {
           CDW_Image tile;
           ASSERT_TRUE(tile.Create(4, 3, 32, nullptr, false));
           for (std::int32_t i = 0; i < tile.GetByteLength(); ++i)
             tile.GetPixels()[i] = static_cast<unsigned char>(255 - i * 7);
           const std::string file = outside_.File("outside.png");
           ASSERT_TRUE(WritePngFile(4, 3, 32, tile.GetPixels(), CDW_FilePath(file.c_str())));
           TDW_PatternFill fill;
           ASSERT_TRUE(fill.SetSource(file.c_str(), nullptr));
           ASSERT_EQ(fill.GetImportPath().GetPosixText(), file);
           CDW_KoltObjectShape* filled = kolt::test::MakeRectShape(0, 0, 48, 48);
           filled->SetFillType(kFillPattern);
           ASSERT_TRUE(filled->SetPatternFill(&fill));
           at->AddChild(filled);
         }},
    };
    for (const Case& c : cases) {
      auto* casePage = new TDW_KoltPage(&document);
      document.AddPage(casePage);
      casePage->SetName(c.name);
      ASSERT_NO_FATAL_FAILURE(c.build(casePage->GetRoot()));
    }
    document.SelectPage(0);
  }

  kolt::test::TempDir assets_;
  kolt::test::TempDir sources_;
  kolt::test::TempDir outside_;
  TDW_ObjectServices savedObjects_;
  TDW_TextElementServices savedTexts_;
  CDW_KoltFont font_;
  bool haveFont_ = false;
};

std::string UndoFileOf(TDW_KoltDocument& document) {
  auto* step = static_cast<CDW_UndoAction_Kolt*>(document.GetUndoManager()->GetUndoStep());
  return step != nullptr ? step->GetUndoFile().GetPosixText() : std::string();
}

TEST_F(SnapshotReaders, RealPagesReadTheSameThroughBothReaders) {
  TDW_KoltDocument document;
  ASSERT_NO_FATAL_FAILURE(BuildPages(document));
  for (int p = 0; p < document.PageCount(); ++p) {
    SCOPED_TRACE("page " + std::to_string(p) + ": " + document.PageAt(p)->GetName().ToStdString());
    document.SelectPage(p);
    TDW_KoltPage* page = document.PageAt(p);
    const std::string before = PageText(document, page);
    const std::string projectBefore = PageText(document, page, 0);
    const std::string kindsBefore = KindTree(page->GetRoot());
    const std::string sourcesBefore = PatternSources(page->GetRoot());
    const std::vector<double> pointsBefore = Points(page);
    ASSERT_TRUE(MoveEverything(document));
    ASSERT_NE(PageText(document, page), before);
    const std::string file = UndoFileOf(document);

    // The program's own snapshots take the flat reader's path.
    CDW_XmlFlatReader probe;
    EXPECT_TRUE(probe.LoadFile(CDW_FilePath(file.c_str())));
    TDW_KoltDocument treeDocument, flatDocument;
    TDW_KoltPage* fromTree = ReadSnapshot(file, Source::kTree, treeDocument);
    TDW_KoltPage* fromFlat = ReadSnapshot(file, Source::kFlat, flatDocument);
    ASSERT_NE(fromTree, nullptr);
    ASSERT_NE(fromFlat, nullptr);
    EXPECT_EQ(PageText(flatDocument, fromFlat), PageText(treeDocument, fromTree));
    EXPECT_EQ(Points(fromFlat), Points(fromTree));
    EXPECT_EQ(PageText(flatDocument, fromFlat), before);

    EXPECT_EQ(KindTree(fromFlat->GetRoot()), kindsBefore);
    EXPECT_EQ(KindTree(fromTree->GetRoot()), kindsBefore);

    ASSERT_TRUE(document.GetUndoManager()->Undo());
    EXPECT_EQ(KindTree(page->GetRoot()), kindsBefore);
    EXPECT_EQ(PatternSources(page->GetRoot()), sourcesBefore);
    EXPECT_EQ(PageText(document, page), before);
    EXPECT_EQ(PageText(document, page, 0), projectBefore);
    EXPECT_EQ(Points(page), Points(fromFlat));
    EXPECT_TRUE(PointsNear(Points(page), pointsBefore));
  }
}

TEST_F(SnapshotReaders, DamagedSnapshotsFailWholeAndLeaveThePage) {
  TDW_KoltDocument document;
  ASSERT_NO_FATAL_FAILURE(BuildPages(document));
  TDW_KoltPage* page = document.PageAt(0);
  const std::string before = PageText(document, page);
  ASSERT_TRUE(MoveEverything(document));
  const std::string edited = PageText(document, page);
  const std::string file = UndoFileOf(document);
  const std::string good = ReadFileBytes(file);
  ASSERT_FALSE(good.empty());
  CDW_UndoManager_Kolt* manager = document.GetUndoManager();
  const int position = manager->GetPosition();

  const auto replaceFirst = [](std::string text, const std::string& what, const std::string& with) {
    const std::size_t at = text.find(what);
    if (at != std::string::npos) text.replace(at, what.size(), with);
    return text;
  };
  struct Damage {
    const char* name;
    std::string bytes;
  };
  std::vector<Damage> damages;
  for (int fifth = 1; fifth < 5; ++fifth)
    damages.push_back({"truncated", good.substr(0, good.size() * static_cast<std::size_t>(fifth) / 5)});
  damages.push_back({"last end tag missing", replaceFirst(good, "</xml>", "")});
  damages.push_back({"an end tag missing", replaceFirst(good, "</objects>", "")});
  damages.push_back({"repeated attribute", replaceFirst(good, "<shape ", "<shape id=\"1\" id=\"2\" ")});
  damages.push_back({"markup in a value", replaceFirst(good, "name=\"", "name=\"<")});
  damages.push_back({"control character", replaceFirst(good, "name=\"", std::string("name=\"\x01"))});
  damages.push_back({"broken UTF-8", replaceFirst(good, "name=\"", "name=\"\xC3")});
  damages.push_back({"undeclared entity", replaceFirst(good, "name=\"", "name=\"&nbsp;")});
  damages.push_back({"second root", good + "<xml/>"});
  for (const Damage& damage : damages) {
    SCOPED_TRACE(damage.name);
    ASSERT_NE(damage.bytes, good);
    ASSERT_TRUE(WriteFileBytes(file, damage.bytes));
    EXPECT_FALSE(manager->Undo());
    EXPECT_EQ(manager->GetPosition(), position);
    EXPECT_EQ(PageText(document, page), edited);
  }

  // Well formed, but not in the form the program writes: read by the tree reader, to the same page.
  struct Changed {
    const char* name;
    std::string bytes;
  };
  const Changed changed[] = {
      {"CR LF line ends", std::regex_replace(good, std::regex("\n"), "\r\n")},
      {"a comment", replaceFirst(good, "<page ", "<!-- written elsewhere --><page ")},
      {"an XML declaration", "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n" + good},
  };
  for (const Changed& c : changed) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(WriteFileBytes(file, c.bytes));
    CDW_XmlFlatReader flat;
    EXPECT_FALSE(flat.LoadFile(CDW_FilePath(file.c_str())));
    ASSERT_TRUE(manager->Undo());
    EXPECT_EQ(PageText(document, page), before);
    ASSERT_TRUE(manager->Redo());
    EXPECT_EQ(PageText(document, page), edited);
  }
  ASSERT_TRUE(WriteFileBytes(file, good));
  ASSERT_TRUE(manager->Undo());
  EXPECT_EQ(PageText(document, page), before);
}

}  // namespace
