// The fixture the design renderer tests start from: a square mat, a page on it, an initialised
// renderer and options, and filled rectangles placed in inches.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>

#include "document/CDW_KoltObject.h"
#include "document/CDW_KoltObjectRoot.h"
#include "document/CDW_KoltObjectShape.h"
#include "document/TDW_KoltDocument.h"
#include "document/TDW_KoltPage.h"
#include "printcut/TDW_DesignRenderer.h"
#include "tests/document/ObjectTestSupport.h"

namespace kolt::test {

struct RenderInches {
  double left, top, right, bottom;
};

class DesignRendererFixture : public ::testing::Test {
 protected:
  explicit DesignRendererFixture(std::int32_t matSize) : matSize_(matSize) {}

  void SetUp() override {
    document.matWidth = matSize_;
    document.matHeight = matSize_;
    renderer.Init();
    options.Init();
  }
  void TearDown() override { renderer.Release(); }

  // A filled rectangle without a stroke on the page; fill is 0x00BBGGRR (red unless told).
  CDW_KoltObject* Add(const RenderInches& r, std::uint32_t fill = 0x000000FFu) {
    auto* object = new CDW_KoltObjectShape();
    AddInchRectContour(object, r);
    object->SetFillType(kFillColor);
    object->SetFillColor(fill);
    object->SetStrokeType(kStrokeNone);
    page.GetRoot()->AddChild(object);
    return object;
  }
  bool Render() { return renderer.Setup(&document, &page, options) && renderer.Render(); }

  TDW_KoltDocument document;
  TDW_KoltPage page{&document};
  TDW_DesignRenderer renderer;
  TDW_RenderOptions options;

 private:
  std::int32_t matSize_;
};

}  // namespace kolt::test
