// Small builders shared by the preview tests: a cutter of a chosen maker, rectangles in inches, a
// host window for a preview and its scroll view.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "devices/drivers/CDW_KoltCutterModel.h"
#include "devices/drivers/CDW_KoltCutterSettings.h"
#include "devices/transports/CDW_KoltCutter.h"
#include "document/CDW_KoltObjectShape.h"
#include "document/TDW_KoltDocument.h"
#include "framework/CDW_Dialog.h"
#include "framework/InterfaceBundle.h"
#include "geometry/CDW_KoltPathList.h"
#include "printcut/ui/CDW_KoltControlCutPreview.h"
#include "printcut/ui/CDW_KoltControlCutPreviewData.h"
#include "windowing/QtTestHooks.h"

namespace kolt::test {

class MakerCutter : public CDW_KoltCutter {
 public:
  explicit MakerCutter(std::int32_t maker, std::int32_t model = 0, double workWidth = 12, double workHeight = 12)
      : workWidth_(workWidth), workHeight_(workHeight) {
    makerCode = maker;
    modelIndex = model;
  }
  int GetKind() const override { return 0; }
  CDW_KoltDevice* CreateDevice() override { return nullptr; }
  CDW_KoltCutterSettings* GetSettings() override { return &settings; }
  void GetWorkArea(double* width, double* height) override {
    *width = workWidth_;
    *height = workHeight_;
  }
  CDW_KoltCutterSettings settings{this, "Test"};

 private:
  double workWidth_, workHeight_;
};

// Makes the cutter current for the scope.
class CurrentCutterScope {
 public:
  explicit CurrentCutterScope(CDW_KoltCutter* cutter) { SetCurrentCutter(cutter); }
  ~CurrentCutterScope() { SetCurrentCutter(nullptr); }
};

// A rectangle in inches.
inline std::unique_ptr<CDW_KoltObject> InchRect(double x, double y, double width, double height) {
  auto shape = std::make_unique<CDW_KoltObjectShape>();
  const double rect[4] = {x * 96, y * 96, (x + width) * 96, (y + height) * 96};
  shape->GetPathList()->AddRect(rect);
  shape->UpdateBounds();
  return shape;
}

// Records the transform the design is drawn with.
class RecordingPreview : public CDW_KoltControlCutPreview {
 public:
  using CDW_KoltControlCutPreview::CDW_KoltControlCutPreview;
  void DrawDesign(CDW_DrawContext& context) override {
    cairo_get_matrix(context.GetContext(), &designMatrix);
    ++designDraws;
  }
  // A press that starts panning without the tracking loop.
  void Press(int x, int y) {
    panState_ = kPanPressed;
    lastX_ = x;
    lastY_ = y;
  }
  cairo_matrix_t designMatrix{};
  int designDraws = 0;
};

// The colour-job window used as a plain host of a preview and its scroll view.
class PreviewHost : public CDW_Dialog {
 public:
  explicit PreviewHost(TDW_KoltDocument* document) : preview(document) {}
  bool OnInitDialog() override {
    BindControl(FourCC("uPrs"), scroll);
    BindControl(FourCC("uPrv"), preview);
    preview.SetScrollView(&scroll);
    preview.SetData(&data, true);
    return true;
  }
  // Runs the window and calls body while it is up.
  void Run(const std::function<void(WindowRef)>& body) {
    TestQueueModalAnswer([this, body](WindowRef window) {
      body(window);
      EndDialog(kDialogResultOk);
    });
    DoModal(GetMainNibRef(), "IDD_CUT_COLOR_JOB", nullptr, 2918);
  }
  RecordingPreview preview;
  CDW_KoltControlCutPreviewScrollView scroll;
  CDW_KoltControlCutPreviewData data;
};

// A document with the mat given as stored width and height (inches) and the orientation.
inline void SetMat(TDW_KoltDocument& document, double width, double height, std::int32_t orientation) {
  document.SetMatSizeThousandths(std::int32_t(width * 1000), std::int32_t(height * 1000));
  document.orientation = orientation;
}

}  // namespace kolt::test
