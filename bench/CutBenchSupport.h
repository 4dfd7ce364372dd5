// Shared pieces of the cut benches: a cutter of no kind, the Qel dialect with its bytes counted
// instead of written, and a page of "D"-like letters.
#pragma once

#include <cstddef>

#include "devices/drivers/CDW_KoltDeviceQel.h"
#include "document/CDW_KoltObjectRoot.h"
#include "document/CDW_KoltObjectShape.h"
#include "document/TDW_KoltPage.h"
#include "geometry/CDW_KoltPath.h"
#include "geometry/CDW_KoltPathList.h"

// The line the job's bytes are measured against (bytes * 10 / baud seconds).
constexpr double kCutBenchBaud = 115200.0;

class CutBenchCutter : public CDW_KoltCutter {
 public:
  CDW_KoltCutterSettings settings;
  int GetKind() const override { return 0; }
  CDW_KoltDevice* CreateDevice() override { return nullptr; }
  CDW_KoltCutterSettings* GetSettings() override { return &settings; }
};

class CutBenchDriver : public CDW_KoltDeviceQel {
 public:
  std::size_t bytes = 0;
  void Flush() override {
    bytes += text.size();
    text.clear();
  }

 protected:
  void Settle(int) override {}
};

// A "D"-like letter at (x, y) (design units): a straight back and a curved bowl.
inline CDW_KoltPath* CutBenchLetterContour(double x, double y, double w, double h, bool inner) {
  auto* contour = new CDW_KoltPath(inner ? CDW_KoltPath::kRoleInner : CDW_KoltPath::kRoleOrdinary);
  contour->MoveTo(x, y);
  contour->LineTo(x + w * 0.5, y);
  contour->CurveTo(x + w * 1.1, y, x + w * 1.1, y + h, x + w * 0.5, y + h);
  contour->LineTo(x, y + h);
  contour->LineTo(x, y);
  contour->closed = 1;
  return contour;
}

// Letters of two contours each (a counter of the same form inside), 100 to a line 0.115 inch
// apart, lines 0.23 inch apart.
inline void CutBenchLetters(TDW_KoltPage& page, int count) {
  for (int i = 0; i < count; ++i) {
    const double x = 24 + (i % 100) * 11.0, y = 24 + (i / 100) * 22.0;
    auto* object = new CDW_KoltObjectShape();
    object->GetPathList()->AppendPath(CutBenchLetterContour(x, y, 8, 16, false));
    object->GetPathList()->AppendPath(CutBenchLetterContour(x + 2, y + 3, 4, 10, true));
    object->UpdateBoundsFromPaths();
    page.GetRoot()->AddChild(object);
  }
}
