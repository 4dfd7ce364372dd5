// Fixtures of the text element tests: the text element services with DejaVu Sans, and on top of
// any such fixture the text layouts with typing and an empty text of each layout.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "document/CDW_KoltObjectGroupPath.h"
#include "document/CDW_KoltObjectShape.h"
#include "document/TDW_KoltDocument.h"
#include "document/TDW_KoltPage.h"
#include "document/TDW_KoltPageTextServices.h"
#include "geometry/CDW_KoltPath.h"
#include "geometry/CDW_KoltPathList.h"
#include "tests/support/TempDir.h"
#include "tests/text/TextTestSupport.h"
#include "tests/undo/UndoTestSupport.h"
#include "text/CDW_KoltObjectGroupTextArch.h"
#include "text/TextLayouts.h"
#include "text/TextProjectElements.h"
#include "text/TextServices.h"

namespace texttest {

// The text element services registered and DejaVu Sans loaded; without the font a test is skipped.
class TextElementFixture : public kolt::test::UndoEnvironmentTest {
 protected:
  void SetUp() override {
    UndoEnvironmentTest::SetUp();
    savedElements_ = TextElementServices();
    RegisterTextElementServices();
    const std::string file = kolt::test::DejaVuSansFile();
    if (file.empty() || !font_.SetFileFont(CDW_FilePath(file.c_str()))) GTEST_SKIP() << "DejaVu Sans is not installed";
  }
  void TearDown() override {
    SetTextElementServices(savedElements_);
    UndoEnvironmentTest::TearDown();
  }

  CDW_KoltFont font_;
  kolt::test::TempDir folder_;
  TDW_TextElementServices savedElements_;
};

// Base (a TextElementFixture) with every text layout registered as the text tools have them.
template <typename Base>
class WithTextLayouts : public Base {
 protected:
  void SetUp() override {
    Base::SetUp();
    if (::testing::Test::IsSkipped()) return;
    savedServices_ = TextServices();
    RegisterTextServices();
    RegisterTextLayouts();
  }
  void TearDown() override {
    for (int layout = 1; layout <= 3; ++layout) SetTextLayoutMaker(layout, nullptr);
    SetTextServices(savedServices_);
    Base::TearDown();
  }

  // Types characters as glyphs of glyphType, size 0.4, one after another.
  void Type(CDW_KoltObjectGroupText* text, const std::u32string& characters, std::int32_t glyphType) {
    for (char32_t c : characters) {
      ASSERT_TRUE(text->InsertCharacter(kolt::test::LoadedGlyph(this->font_, c, 0.4, glyphType), nullptr));
    }
  }

  // A text of the layout on a new page of document with characters typed; a text on a path then
  // follows its guide.
  void AddTypedText(TDW_KoltDocument& document, std::int32_t layout, const std::u32string& characters,
                    CDW_KoltObjectGroupText*& text) {
    auto* page = new TDW_KoltPage(&document);
    document.AddPage(page);
    text = AddLayoutText(page, layout);
    ASSERT_NE(text, nullptr);
    Type(text, characters, layout);
    if (layout == 2) text->RebuildGuide();
  }

  // An empty text of the layout on the page: a text on a path inside a group path with its
  // guide, an arched text with its own type, radius and angle.
  static CDW_KoltObjectGroupText* AddLayoutText(TDW_KoltPage* page, std::int32_t layout) {
    if (layout == 2) {
      auto* group = new CDW_KoltObjectGroupPath;
      auto* shape = new CDW_KoltObjectShape;
      auto* contour = new CDW_KoltPath;
      contour->MoveTo(0, 200);
      contour->LineTo(300, 120);
      contour->LineTo(600, 220);
      shape->GetPathList()->AppendPath(contour);
      shape->SetMatrix(TDW_Matrix3x3(), 0);
      CDW_KoltObjectGroupText* text = NewLayoutText(2, shape);
      if (text == nullptr) {
        delete shape;
        delete group;
        return nullptr;
      }
      group->AddChild(shape);
      group->AddChild(text);
      EXPECT_TRUE(text->SetPathStart(40));
      page->AddObject(group, 1, nullptr);
      return text;
    }
    CDW_KoltObjectGroupText* text = layout == 0 ? new CDW_KoltObjectGroupText : NewLayoutText(layout, nullptr);
    if (text == nullptr) return nullptr;
    if (auto* arch = dynamic_cast<CDW_KoltObjectGroupTextArch*>(text)) {
      arch->SetArchType(1, false);
      arch->SetArchRadius(2.5, false);
      arch->SetArchAngle(30, false);
    }
    page->AddObject(text, 1, nullptr);
    return text;
  }

  TDW_TextServices savedServices_;
};

// The text object itself, or the first one among its descendants; null without one.
inline CDW_KoltObject* FindText(CDW_KoltObject* object) {
  if (object == nullptr || object->GetKind() == kKindText) return object;
  for (CDW_KoltObject* child : object->GetChildren())
    if (CDW_KoltObject* text = FindText(child)) return text;
  return nullptr;
}

}  // namespace texttest
