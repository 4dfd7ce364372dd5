// A send worker renders the laser's bands while the main thread repaints: both draw text (whose
// glyph outlines come from the shared font faces) and shapes, and read the process-wide drawing
// settings. Two threads lay out and render the same text and shapes at once, while the settings
// are written, and every picture must equal the one rendered alone.
#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "base/CDW_FilePath.h"
#include "document/CDW_KoltObject.h"
#include "document/CDW_KoltObjectShape.h"
#include "document/ObjectDrawing.h"
#include "draw/CDW_DrawContext.h"
#include "geometry/CDW_KoltPath.h"
#include "geometry/CDW_KoltPathList.h"
#include "tests/text/TextTestSupport.h"
#include "text/CDW_KoltFont.h"
#include "text/CDW_KoltObjectGroupText.h"

namespace {

constexpr int kRenderThreadsWidth = 320;
constexpr int kRenderThreadsHeight = 120;

// Lays out the text with its own font record and renders it and a filled square; the pixels.
std::vector<unsigned char> RenderThreadsPicture(const std::string& fontFile) {
  CDW_KoltFont font;
  EXPECT_TRUE(font.SetFileFont(CDW_FilePath(fontFile.c_str())));
  std::unique_ptr<CDW_KoltObject> text(kolt::test::TypeText(font, U"Engrave 42", 40));
  text->SetPosition(10, 20);
  auto square = std::make_unique<CDW_KoltObjectShape>();
  auto* contour = new CDW_KoltPath();
  contour->MoveTo(250, 20);
  contour->LineTo(300, 20);
  contour->LineTo(300, 100);
  contour->LineTo(250, 100);
  contour->LineTo(250, 20);
  contour->closed = 1;
  square->GetPathList()->AppendPath(contour);
  square->SetFillType(kFillColor);
  square->SetFillColor(0x00336699);
  square->UpdateBoundsFromPaths();

  CDW_DrawContext context;
  EXPECT_TRUE(context.Create(kRenderThreadsWidth, kRenderThreadsHeight, 1));
  context.FillAll(-1);
  DrawOutline(*text, context, kDrawFill | kDrawStroke, 0, 0);
  DrawOutline(*square, context, kDrawFill | kDrawStroke, 0, 0);
  bool flipped = false;
  const unsigned char* pixels = context.GetPixels(flipped);
  std::vector<unsigned char> copy(pixels, pixels + static_cast<std::size_t>(context.GetStride()) * kRenderThreadsHeight);
  // The picture goes before the text record it was laid out with.
  text.reset();
  return copy;
}

TEST(EngraveRunRenderThreads, TwoThreadsRenderTextAndShapesAsOneDoesAlone) {
  const std::string fontFile = kolt::test::DejaVuSansFile();
  if (fontFile.empty()) GTEST_SKIP() << "DejaVu Sans is not installed";
  const std::vector<unsigned char> alone = RenderThreadsPicture(fontFile);
  int inked = 0;
  for (std::size_t i = 0; i < alone.size(); i += 4) inked += alone[i] != 255;
  ASSERT_GT(inked, 100) << "nothing was drawn";

  std::atomic<bool> stop{false};
  std::atomic<int> mismatches{0};
  auto render = [&] {
    for (int i = 0; i < 12; ++i)
      if (RenderThreadsPicture(fontFile) != alone) ++mismatches;
  };
  // The main thread keeps writing the shared settings (with the values the pictures expect).
  std::thread settings([&] {
    double x = 0, y = 0;
    while (!stop) {
      CDW_KoltObject::SetOutputResolution(96, 96);
      CDW_KoltObject::GetOutputResolution(x, y);
      CDW_KoltObject::SetDefaultFillAlpha(CDW_KoltObject::GetDefaultFillAlpha());
      CDW_KoltObject::SetCanvasZoom(CDW_KoltObject::GetCanvasZoom());
      SetFillClosedOnly(GetFillClosedOnly());
    }
  });
  std::thread worker(render);
  render();
  worker.join();
  stop = true;
  settings.join();
  EXPECT_EQ(mismatches.load(), 0);
}

}  // namespace
