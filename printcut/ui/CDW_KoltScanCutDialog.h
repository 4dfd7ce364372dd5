// Scan-and-cut: the user loads a scanned or photographed picture of a mat, drags four handles onto
// the mat's corners, chooses the mat size, and the picture is straightened to the mat's size at 72
// pixels per inch. Optionally four markers are then dragged onto registration marks seen in the
// straightened picture. Finishing places the straightened picture on the page and gives the page
// its four reference points (registration kind 2) and their bounding rectangle.
//
// Page 0 holds the corners (picture pixels), page 1 the marks (straightened-picture pixels); each
// list runs top-left, top-right, bottom-left, bottom-right. A step that cannot be taken (a mat
// size outside 1 to 72 inches, corners that do not outline a mat, a picture that cannot be
// straightened or read back) says why in an alert and leaves the dialog on its page. Going back
// from the marks keeps the corners the user placed. Main thread only; the host and the page must
// outlive the dialog.
#pragma once

#include <array>
#include <cstdint>

#include "base/CDW_FilePath.h"
#include "base/CDW_Point.h"
#include "base/image/CDW_Image.h"
#include "framework/CDW_ControlButton.h"
#include "framework/CDW_ControlColorButton.h"
#include "framework/CDW_ControlDropList.h"
#include "framework/CDW_ControlEditBoxMeasure.h"
#include "framework/CDW_ControlLayout.h"
#include "framework/CDW_ControlStaticText.h"
#include "framework/CDW_Dialog.h"
#include "printcut/TDW_ScanCutWarp.h"
#include "printcut/ui/CDW_KoltControlScanCutPreview.h"
#include "windowing/CDW_WebBrowserControl.h"

class CDW_KoltScanCutHost;
class TDW_KoltPage;

class CDW_KoltScanCutDialog : public CDW_Dialog {
 public:
  static constexpr std::int32_t kDialogId = 2245;
  static constexpr const char* kNibName = "IDD_SCANCUT";
  static constexpr double kResolution = 72.0;
  static constexpr double kZoomStep = 0.1;
  enum : int { kPageCorners = 0, kPageMarks = 1 };
  enum : int { kTopLeft = 0, kTopRight = 1, kBottomLeft = 2, kBottomRight = 3 };
  // Texts.
  static constexpr int kNextText = 1050;
  static constexpr int kFinishText = 10026;
  static constexpr int kCustomSizeText = 3300;
  static constexpr int kChooseImageText = 2172;
  static constexpr int kErrorTitleText = 10000;
  static constexpr int kMatSizeText = 3301;
  static constexpr int kCornersText = 3302;
  static constexpr int kStraightenText = 3303;
  static constexpr int kReadBackText = 3304;
  static constexpr int kNoPictureText = 3305;
  // The mat-size list's items; the last is the custom size.
  static constexpr int kCustomSizeItem = 5;

  CDW_KoltScanCutDialog(CDW_KoltScanCutHost* host, TDW_KoltPage* page);
  ~CDW_KoltScanCutDialog() override;

  // Runs "IDD_SCANCUT" modally over the parent: 'ok  ' when the picture was placed, else 'not!'.
  std::int32_t Run(WindowRef parent);

  bool BindControls() override;
  bool InitControls() override;
  bool OnInitDialog() override;
  bool OnCommand(std::uint32_t id, EventRef* event) override;
  bool OnFocusChange(ControlRef newControl, ControlRef previousControl) override;
  bool OnSize(int width, int height) override;

  // Reads the picture (at 32 bits) into the dialog; the current page's points go to the 25 %
  // inset of it and the preview shows it fitted. A missing file blacks the preview out and a
  // picture that cannot be read changes nothing; both answer false.
  bool LoadScanImage(const CDW_FilePath& path);
  void ShowPage(int index);
  // The 'ok  ' step: page 0 straightens (and goes on to the marks when they are asked for),
  // the last step places the picture. False when the dialog stays on its page.
  bool Finish();
  // Straightens the loaded picture from the corners and the mat size into the straightened file;
  // false after telling the user why.
  bool Rectify();
  // The size boxes into the mat size (inches); false, with an alert, when a box holds no number
  // or a size outside 1 to 72 inches (the mat size then stays as it was).
  bool ReadMatSize();

  int GetPageIndex() const { return pageIndex_; }
  // The points of the current page, and of either page.
  std::array<CDW_PointD, 4>& CurrentPoints() { return pageIndex_ == kPageMarks ? marks_ : corners_; }
  std::array<CDW_PointD, 4>& Corners() { return corners_; }
  std::array<CDW_PointD, 4>& Marks() { return marks_; }
  const CDW_Image& GetPicture() const { return picture_; }
  const CDW_FilePath& GetPicturePath() const { return picturePath_; }
  void SetPicturePath(const CDW_FilePath& path) { picturePath_ = path; }
  const CDW_FilePath& GetRectifiedPath() const { return rectifiedPath_; }
  void SetRectifiedPath(const CDW_FilePath& path) { rectifiedPath_ = path; }
  double GetMatWidth() const { return matWidth_; }
  double GetMatHeight() const { return matHeight_; }
  double GetUnitFactor() const { return unitFactor_; }

  CDW_KoltControlScanCutPreview& Preview() { return preview_; }
  CDW_ControlEditBoxMeasure& WidthBox() { return widthBox_; }
  CDW_ControlEditBoxMeasure& HeightBox() { return heightBox_; }
  CDW_ControlDropList& SizeList() { return sizeList_; }
  CDW_ControlCheckBox& MarksBox() { return marksBox_; }
  CDW_ControlButton& NextButton() { return okButton_; }
  CDW_ControlButton& BackButton() { return backButton_; }
  CDW_WebBrowserControl& HintView() { return hintView_; }

 private:
  void ShowSize(CDW_ControlEditBoxMeasure& box, double inches);
  void ChooseSize(int item);
  void ShowHint(const char* pageName);
  void SetNextTitle();
  void Alert(int textId);
  void LoadPicture();

  CDW_KoltScanCutHost* host_ = nullptr;
  TDW_KoltPage* page_ = nullptr;
  int pageIndex_ = kPageCorners;
  std::array<CDW_PointD, 4> corners_{};
  std::array<CDW_PointD, 4> marks_{};
  // The size of the picture the corners were placed on.
  int cornersPictureWidth_ = 0;
  int cornersPictureHeight_ = 0;
  CDW_Image picture_;
  CDW_FilePath picturePath_;
  CDW_FilePath rectifiedPath_;
  CDW_FilePath hintFolder_;
  double matWidth_ = 12.0;
  double matHeight_ = 12.0;
  double unitFactor_ = 1.0;
  std::int32_t initialBounds_[4] = {0, 0, 0, 0};

  CDW_ControlButton loadButton_;
  CDW_ControlStaticText nameText_;
  CDW_ControlStaticText sizeText_;
  CDW_ControlButton cancelButton_;
  CDW_ControlButton backButton_;
  CDW_ControlButton okButton_;
  CDW_ControlButton zoomInButton_;
  CDW_ControlButton zoomOutButton_;
  CDW_ControlButton zoomFitButton_;
  CDW_Control sizeGroup_;
  CDW_ControlDropList sizeList_;
  CDW_ControlEditBoxMeasure widthBox_;
  CDW_ControlEditBoxMeasure heightBox_;
  CDW_ControlCheckBox marksBox_;
  CDW_ControlColorButton topLeftSwatch_;
  CDW_ControlColorButton topRightSwatch_;
  CDW_ControlColorButton bottomLeftSwatch_;
  CDW_ControlColorButton bottomRightSwatch_;
  CDW_KoltControlScanCutPreview preview_;
  CDW_KoltControlScanCutPreviewScrollView previewScroll_;
  CDW_KoltControlScanCutZoomPreview zoomView_;
  CDW_Control hintArea_;
  CDW_WebBrowserControl hintView_;
  CDW_ControlLayout layout_;
};
