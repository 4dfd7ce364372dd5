// The fixture of the text undo tests: the text library's services, layouts and element readers
// registered (the services put back after the test) and DejaVu Sans loaded for typing.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "document/TDW_KoltPageTextServices.h"
#include "tests/text/TextTestSupport.h"
#include "tests/undo/UndoTestSupport.h"
#include "text/TextLayouts.h"
#include "text/TextProjectElements.h"
#include "text/TextServices.h"

namespace kolt::test {

class TextUndoTest : public UndoEnvironmentTest {
 protected:
  void SetUp() override {
    UndoEnvironmentTest::SetUp();
    saved_ = TextServices();
    RegisterTextServices();
    RegisterTextLayouts();
    RegisterTextElementServices();
    const std::string path = DejaVuSansFile();
    ASSERT_FALSE(path.empty()) << "DejaVu Sans is not installed";
    ASSERT_TRUE(font_.SetFileFont(CDW_FilePath(path.c_str())));
  }
  void TearDown() override {
    SetTextServices(saved_);
    UndoEnvironmentTest::TearDown();
  }

  CDW_KoltObjectGlyph* Glyph(char32_t c, int layout = 0) { return LoadedGlyph(font_, c, 0.5, layout); }

  // The page's first text object, top-level or a member of a top-level object (a text along a
  // path stands in its group path).
  static CDW_KoltObjectGroupText* TextOf(TDW_KoltPage* page) {
    for (CDW_KoltObject* child : page->GetRoot()->GetChildren()) {
      if (auto* text = dynamic_cast<CDW_KoltObjectGroupText*>(child)) return text;
      for (CDW_KoltObject* member : child->GetChildren())
        if (auto* text = dynamic_cast<CDW_KoltObjectGroupText*>(member)) return text;
    }
    return nullptr;
  }

  CDW_KoltFont font_;
  TDW_TextServices saved_;
};

}  // namespace kolt::test
