// The colour-job dialog "IDD_CUT_COLOR_JOB": the prompt of the cut front end (Job 2 of 5; cut,
// skip or stop) with the job's colour swatch and the cut preview of its objects, which the zoom
// buttons fit and zoom and which grows with the window. The document, driver, job list and
// settings belong to the caller. Built on the caller's stack for one job; main thread only.
#pragma once

#include <cstdint>

#include "cutting/ui/CDW_KoltCutColorJobDialog.h"
#include "framework/CDW_ControlButton.h"
#include "framework/CDW_ControlImage.h"
#include "framework/CDW_ControlLayout.h"
#include "printcut/ui/CDW_KoltControlCutPreview.h"
#include "printcut/ui/CDW_KoltControlCutPreviewData.h"

class CDW_KoltCutColorJobDialog : public CDW_KoltCutColorJobPrompt {
 public:
  static constexpr double kZoomStep = 0.1;

  // Builds the member controls and places the preview into its scroll view.
  CDW_KoltCutColorJobDialog(TDW_KoltDocument* document, CDW_KoltDevice* driver, TDW_CutJobList* jobs,
                            std::int32_t index, CDW_KoltCutterSettings* settings);
  ~CDW_KoltCutColorJobDialog() override;

  bool OnInitDialog() override;
  bool OnCommand(std::uint32_t id, EventRef* event) override;
  // Grows the preview with the window and moves the zoom buttons; never below the first layout.
  bool OnSize(int width, int height) override;

  CDW_ControlImage& Swatch() { return swatch_; }
  CDW_KoltControlCutPreview& Preview() { return preview_; }
  CDW_KoltControlCutPreviewScrollView& PreviewScroll() { return scrollView_; }
  CDW_KoltControlCutPreviewData& PreviewData() { return data_; }
  CDW_ControlButton& ZoomButton(int index) { return buttons_[1 + index]; }

 private:
  CDW_ControlImage swatch_;
  CDW_KoltControlCutPreview preview_;
  CDW_KoltControlCutPreviewScrollView scrollView_;
  CDW_KoltControlCutPreviewData data_;
  CDW_ControlButton buttons_[5];  // the first is not bound; then 'bZmi', 'bZmo', 'bZms', 'bZmf'
  CDW_ControlLayout layout_;
  TDW_Rect initialBounds_;
};

// Makes the cut front end ask with this dialog (AskCutColorJob).
void InstallCutColorJobDialog();
