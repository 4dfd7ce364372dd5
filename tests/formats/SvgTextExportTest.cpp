// Texts in the SVG export write themselves (their ExportPaths, with the exporter making the group
// and the glyph paths): the file must be the very file a plain group of the same glyphs gives, in
// every mode, at the top of the page and inside a group.
#include <gtest/gtest.h>

#include <memory>
#include <regex>
#include <string>
#include <vector>

#include "base/CDW_FilePath.h"
#include "designtools/GradientFactory.h"
#include "document/CDW_KoltGradient.h"
#include "document/CDW_KoltObjectGroup.h"
#include "document/CDW_KoltObjectRoot.h"
#include "document/CDW_KoltObjectShape.h"
#include "document/TDW_KoltDocument.h"
#include "document/TDW_KoltPage.h"
#include "formats/CDW_KoltObjectExporter.h"
#include "formats/svg/CDW_KoltObjectExporterSvg.h"
#include "tests/document/ObjectTestSupport.h"
#include "tests/support/TempDir.h"
#include "tests/text/TextTestSupport.h"

namespace {

struct SvgTextInches {
  double left, top, right, bottom;
};

struct SvgTextCase {
  const char* name;
  bool plain, selectedOnly;
  std::int32_t unit;
};

// A page with a shape, a text at the top and a second text inside a group. One glyph of the
// first text has a gradient fill and one is hidden; with selectedOnly two glyphs are selected.
struct SvgTextPage {
  SvgTextPage(CDW_KoltFont& font, bool selectSome) {
    page = new TDW_KoltPage(&document);
    document.AddPage(page);
    document.SetMatSizeThousandths(12000, 12000);
    document.orientation = 0;
    auto* shape = new CDW_KoltObjectShape();
    kolt::test::AddInchRectContour(shape, SvgTextInches{0.5, 0.5, 1.5, 1.5});
    shape->SetName(CDW_String("box"));
    page->GetRoot()->AddChild(shape);

    CDW_KoltObjectGroupText* first = kolt::test::TypeText(font, U"Kit\nOK", 0.8);
    first->Translate(1, 2, kTransformStore);
    first->UpdateTextName();
    const std::vector<CDW_KoltObjectGlyph*> glyphs = first->Glyphs();
    std::unique_ptr<CDW_KoltGradient> gradient(CDW_KoltGradient::Create(CDW_KoltGradient::kLinear));
    EXPECT_NE(gradient, nullptr);
    glyphs[1]->SetGradient(gradient.get(), nullptr);
    glyphs[1]->SetFillType(kFillGradient);
    glyphs[2]->SetVisible(false);
    if (selectSome) {
      glyphs[0]->SetSelected(true, false);
      glyphs[5]->SetSelected(true, false);
    }
    page->GetRoot()->AddChild(first);

    auto* group = new CDW_KoltObjectGroup();
    group->SetName(CDW_String("held"));
    CDW_KoltObjectGroupText* second = kolt::test::TypeText(font, U"in", 0.5);
    second->Translate(4, 4, kTransformStore);
    second->UpdateTextName();
    group->AddChild(second);
    page->GetRoot()->AddChild(group);
    texts = {first, second};
  }

  // Every text gives way to a plain group of the same name holding its glyphs where they are.
  void TextsToGroups() {
    for (CDW_KoltObjectGroupText* text : texts) {
      CDW_KoltObject* parent = text->GetParent();
      const std::vector<CDW_KoltObjectGlyph*> glyphs = text->Glyphs();
      text->RemoveAllChildren(false);
      auto* group = new CDW_KoltObjectGroup();
      group->SetName(text->GetName());
      for (CDW_KoltObjectGlyph* glyph : glyphs) group->AddChild(glyph);
      ASSERT_TRUE(parent->ReplaceChild(text, group));
      text->DeleteSelf();
    }
    texts.clear();
  }

  TDW_KoltDocument document;
  TDW_KoltPage* page = nullptr;
  std::vector<CDW_KoltObjectGroupText*> texts;
};

std::string SvgTextExport(SvgTextPage& page, const SvgTextCase& c, const std::string& path) {
  TDW_ExportOptions options;
  options.plainSvg = c.plain;
  options.selectedOnly = c.selectedOnly;
  options.unit = c.unit;
  CDW_KoltObjectExporterSvg exporter;
  EXPECT_TRUE(exporter.Export(&page.document, page.page, CDW_FilePath(path.c_str()), &options));
  return kolt::test::ReadFileBytes(path);
}

TEST(SvgTextExportTest, ATextIsWrittenAsTheGroupOfItsGlyphPaths) {
  const std::string file = kolt::test::DejaVuSansFile();
  ASSERT_FALSE(file.empty()) << "DejaVu Sans is not installed";
  CDW_KoltFont font;
  ASSERT_TRUE(font.SetFileFont(CDW_FilePath(file.c_str())));
  RegisterGradientFactory();
  kolt::test::TempDir temp;
  const SvgTextCase cases[] = {
      {"normal", false, false, TDW_ExportOptions::kUnitInches},
      {"plain", true, false, 0},
      {"selected", false, true, TDW_ExportOptions::kUnitMillimetres},
  };
  for (const SvgTextCase& c : cases) {
    SvgTextPage page(font, c.selectedOnly);
    const std::string asText = SvgTextExport(page, c, temp.File(std::string(c.name) + "-text.svg"));
    page.TextsToGroups();
    const std::string asGroup = SvgTextExport(page, c, temp.File(std::string(c.name) + "-group.svg"));
    EXPECT_EQ(asText, asGroup) << c.name;

    // The first text is one g element holding a path per drawn glyph (the line break has no
    // outline, the hidden glyph is left out, with selectedOnly only the selected ones remain).
    const std::string open = c.plain ? "<g>" : "<g id=\"Kit_OK\">";
    const std::size_t start = asText.find(open);
    ASSERT_NE(start, std::string::npos) << c.name << "\n" << asText;
    const std::size_t end = asText.find("</g>", start);
    const std::string inside = asText.substr(start, end - start);
    const std::regex path("<path ");
    const auto paths = std::distance(std::sregex_iterator(inside.begin(), inside.end(), path), std::sregex_iterator());
    EXPECT_EQ(paths, c.selectedOnly ? 2 : 4) << c.name << "\n" << inside;
    if (!c.plain) {
      EXPECT_NE(asText.find("<g id=\"in\">"), std::string::npos) << c.name;
    }
  }
}

}  // namespace
