// Builders shared by the canvas tests: an owner with a document and a page, a canvas of a chosen
// view size without a window, pixel reads, and the drawing preferences put back after each test.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "canvas/CDW_KoltControlMatUI.h"
#include "document/CDW_KoltObjectShape.h"
#include "document/TDW_KoltDocument.h"
#include "document/TDW_KoltPage.h"
#include "framework/TDW_AppSettings.h"
#include "geometry/CDW_KoltPathList.h"

namespace kolt::test {

class MatOwner : public CDW_KoltMatOwner {
 public:
  explicit MatOwner(bool withDocument = true) {
    if (!withDocument) return;
    document = std::make_unique<TDW_KoltDocument>();
    document->orientation = 0;
    document->AddPage(new TDW_KoltPage(document.get()));
  }
  TDW_KoltDocument* GetDocument() override { return document.get(); }
  TDW_KoltPage* GetCurrentPage() override { return document ? document->GetCurrentPage() : nullptr; }
  bool GetPrinterPage(TDW_MatPrinterPage& page) override {
    if (!hasPrinter) return false;
    page = printer;
    return true;
  }

  std::unique_ptr<TDW_KoltDocument> document;
  bool hasPrinter = false;
  TDW_MatPrinterPage printer;
};

// A canvas whose view size is set by the test; the pointer position is the test's too.
class TestMat : public CDW_KoltControlMatUI {
 public:
  explicit TestMat(CDW_KoltMatOwner* owner, int width = 400, int height = 300) : CDW_KoltControlMatUI(owner) {
    viewWidth_ = width;
    viewHeight_ = height;
  }
  void SetViewSize(int width, int height) {
    viewWidth_ = width;
    viewHeight_ = height;
  }
  void GetMouseInView(int& x, int& y) override {
    x = mouseX;
    y = mouseY;
  }
  void SetScroll(int x, int y) {
    scrollX_ = x;
    scrollY_ = y;
  }
  int mouseX = 200, mouseY = 200;
};

struct Rgb {
  int r = 0, g = 0, b = 0;
  bool operator==(const Rgb& o) const { return r == o.r && g == o.g && b == o.b; }
};

inline std::ostream& operator<<(std::ostream& out, const Rgb& c) {
  return out << "rgb(" << c.r << ", " << c.g << ", " << c.b << ")";
}

// The pixel at (x, y) of a 24- or 32-bit layer (alpha not undone; the tests read opaque pixels).
inline Rgb PixelAt(const CDW_DrawContext& layer, int x, int y) {
  bool flipped = false;
  unsigned char* pixels = layer.GetPixels(flipped);
  if (pixels == nullptr || x < 0 || y < 0 || x >= layer.GetWidth() || y >= layer.GetHeight())
    return {-1, -1, -1};
  cairo_surface_flush(layer.GetSurface());
  const std::uint32_t word = *reinterpret_cast<const std::uint32_t*>(pixels + y * layer.GetStride() + x * 4);
  return {int((word >> 16) & 0xff), int((word >> 8) & 0xff), int(word & 0xff)};
}

inline bool IsDark(const Rgb& c) { return c.r < 128 && c.g < 128 && c.b < 128; }

// A filled rectangle in inches.
inline CDW_KoltObject* FilledRect(double x, double y, double width, double height, std::uint32_t colour) {
  auto* shape = new CDW_KoltObjectShape();
  const double rect[4] = {x * 96, y * 96, (x + width) * 96, (y + height) * 96};
  shape->GetPathList()->AddRect(rect);
  shape->UpdateBounds();
  shape->SetFillType(kFillColor);
  shape->SetFillColor(colour);
  shape->SetStrokeType(kStrokeNone);
  return shape;
}

// Puts the drawing preferences the canvas reads back as they were.
class MatPreferences : public ::testing::Test {
 protected:
  void SetUp() override {
    TDW_AppSettings& s = GetAppSettings();
    grid_ = s.showGrid;
    cake_ = s.showMatCakeCircles;
    outlines_ = s.outlinesOnly;
    distance_ = s.userGridHDistance;
    subdivisions_ = s.userGridHSubdivisions;
    margins_ = s.showPreviewPrintMargins;
  }
  void TearDown() override {
    TDW_AppSettings& s = GetAppSettings();
    s.showGrid = grid_;
    s.showMatCakeCircles = cake_;
    s.outlinesOnly = outlines_;
    s.userGridHDistance = distance_;
    s.userGridHSubdivisions = subdivisions_;
    s.showPreviewPrintMargins = margins_;
  }

 private:
  bool grid_ = true, cake_ = false, outlines_ = false, margins_ = false;
  double distance_ = 6.0;
  std::int32_t subdivisions_ = 6;
};

}  // namespace kolt::test
