/*
 * Shows one colour job with its swatch and a zoomable cut preview, and returns the user's answer
 * to the cut front end. InstallCutColorJobDialog registers a function that builds the dialog on
 * the stack and runs it modally. On opening, the job's prepared objects, cut mode, job list and
 * device go into data_ before the preview is pointed at it. After that the zoom commands act on
 * the preview alone, and other commands fall through to the prompt class.
 */
#include "printcut/ui/CDW_KoltCutColorJobDialog.h"

#include <algorithm>
#include <cstring>

#include "base/image/CDW_Image.h"
#include "devices/drivers/CDW_KoltCutterSettings.h"
#include "devices/drivers/TDW_CutColorJob.h"
#include "framework/InterfaceBundle.h"
#include "windowing/MacWindows.h"

namespace {
constexpr std::uint32_t kColorJobZoomIds[] = {FourCC("bZmi"), FourCC("bZmo"), FourCC("bZms"), FourCC("bZmf")};
// Parallel to kColorJobZoomIds: the icon at a position belongs to the button id at the same
// position.
constexpr const char* kColorJobZoomIcons[] = {"zoomin.icns", "zoomout.icns", "zoomselect.icns", "zoomfit.icns"};

std::int32_t ColorJobDialogAsk(TDW_KoltDocument* document, CDW_KoltDevice* driver, TDW_CutJobList* jobs,
                               std::int32_t index, CDW_KoltCutterSettings* settings) {
  CDW_KoltCutColorJobDialog dialog(document, driver, jobs, index, settings);
  return dialog.DoModal(GetMainNibRef(), "IDD_CUT_COLOR_JOB", nullptr, CDW_KoltCutColorJobDialog::kDialogId);
}
}  // namespace

void InstallCutColorJobDialog() { SetCutColorJobAsker(ColorJobDialogAsk); }

CDW_KoltCutColorJobDialog::CDW_KoltCutColorJobDialog(TDW_KoltDocument* document, CDW_KoltDevice* driver,
                                                     TDW_CutJobList* jobs, std::int32_t index,
                                                     CDW_KoltCutterSettings* settings)
    : CDW_KoltCutColorJobPrompt(document, driver, jobs, index, settings), preview_(document) {
  preview_.SetScrollView(&scrollView_);
}

CDW_KoltCutColorJobDialog::~CDW_KoltCutColorJobDialog() {
  // The layout refers to the member controls; let it go first.
  layout_.Clear();
}

// Without a job at index_ the swatch and the object list stay unfilled, but the rest of the dialog
// is still set up.
bool CDW_KoltCutColorJobDialog::OnInitDialog() {
  BindControl(FourCC("uCol"), swatch_);
  TDW_CutColorJob* job = jobs_ ? jobs_->At(index_) : nullptr;
  if (job) {
    std::vector<CDW_KoltObject*> prepared;
    job->CollectPreparedObjects(prepared, 0);
    data_.AddObjects(prepared);
    TDW_Rect client;
    swatch_.GetClientRect(client);
    CDW_Image image;
    // A client area with no width or height would ask for an empty image, so each side is at least
    // 1 pixel.
    if (image.Create(std::max(1, client.Width()), std::max(1, client.Height()), 24, nullptr, false)) {
      // A swatch kind DrawSwatch leaves alone shows white, never stale memory.
      std::memset(image.GetPixels(), 0xff, std::size_t(image.GetRowBytes()) * std::size_t(image.GetHeight()));
      job->DrawSwatch(image);
      swatch_.SetImage(image, 0);
    }
    if (settings_) data_.SetCutMode(settings_->cutMode);
  }
  data_.SetJobList(jobs_);
  data_.SetDevice(driver_);
  CDW_KoltCutColorJobPrompt::OnInitDialog();
  for (std::size_t i = 0; i < std::size(kColorJobZoomIds); ++i) {
    // buttons_[0] stays unbound, so id i goes to button 1 + i.
    BindControl(kColorJobZoomIds[i], buttons_[1 + i]);
    buttons_[1 + i].SetIconFile(kColorJobZoomIcons[i], 0);
  }
  BindControl(FourCC("uPrs"), scrollView_);
  BindControl(FourCC("uPrv"), preview_);
  preview_.SetScrollView(&scrollView_);
  preview_.SetData(&data_, true);
  Rect bounds{};
  GetWindowBounds(GetWindow(), kWindowContentRgn, &bounds);
  // The content size at opening is the reference OnSize measures from.
  initialBounds_ = {bounds.left, bounds.top, bounds.right, bounds.bottom};
  layout_.AddControl(&preview_, false, false, true, true);
  layout_.AddControl(&scrollView_, false, false, true, true);
  for (std::size_t i = 0; i < std::size(kColorJobZoomIds); ++i) layout_.AddControl(&buttons_[1 + i], true, true, false, false);
  return true;
}

bool CDW_KoltCutColorJobDialog::OnCommand(std::uint32_t id, EventRef* event) {
  switch (id) {
    case FourCC("bZmf"):
      preview_.Zoom(CDW_KoltControlCutPreview::kZoomFitMat, kZoomStep);
      return true;
    case FourCC("bZmi"):
      preview_.Zoom(CDW_KoltControlCutPreview::kZoomIn, kZoomStep);
      return true;
    case FourCC("bZmo"):
      preview_.Zoom(CDW_KoltControlCutPreview::kZoomOut, kZoomStep);
      return true;
    case FourCC("bZms"):
      preview_.Zoom(CDW_KoltControlCutPreview::kZoomFitDesign, kZoomStep);
      return true;
    default:
      return CDW_KoltCutColorJobPrompt::OnCommand(id, event);
  }
}

bool CDW_KoltCutColorJobDialog::OnSize(int width, int height) {
  // Growth is counted from the opening size, not from the last one: opened 600 wide, a width of
  // 650 gives dx 50 and a width of 580 gives 0.
  const int dx = std::max(0, width - initialBounds_.Width());
  const int dy = std::max(0, height - initialBounds_.Height());
  layout_.ResizeFromOrigin(dx, dy);
  // Comes after the layout pass so that the preview is redrawn at its new size, with the user's
  // zoom kept.
  preview_.Refresh(CDW_KoltControlCutPreview::kKeepZoom);
  return true;
}
