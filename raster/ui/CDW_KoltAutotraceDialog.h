// The older trace dialog: an image from a file or the selected placed image, traced in black and
// white or in colour layers with the older tracers, previewed over the image; the trace can be
// saved as an SVG file or placed on the current page in one undo step. The settings are the host's
// trace settings, which stay changed after the dialog closes; the host's backup copy holds what the
// dialog opened with. Working files ("trace.bmp", "trace.svg") live in the tracers' private folder.
// Main thread only.
#pragma once

#include <cstdint>

#include "base/CDW_FilePath.h"
#include "base/image/CDW_Image.h"
#include "framework/CDW_ControlButton.h"
#include "framework/CDW_ControlDropList.h"
#include "framework/CDW_ControlEditBox.h"
#include "framework/CDW_ControlImage.h"
#include "framework/CDW_ControlLayout.h"
#include "framework/CDW_ControlStaticLink.h"
#include "framework/CDW_ControlStaticText.h"
#include "framework/CDW_Dialog.h"
#include "raster/ui/CDW_KoltControlAutotracePreview.h"

class CDW_KoltObject;
class CDW_KoltObjectImage;
class CDW_KoltRasterUIHost;
struct TDW_TraceParams;

class CDW_KoltAutotraceDialog : public CDW_Dialog {
 public:
  static constexpr const char* kNibName = "IDD_AUTOTRACE";
  static constexpr std::int32_t kDialogId = 2963;
  enum : std::int32_t { kSourceNone = 0, kSourceFile = 1, kSourceObject = 2 };
  // String ids.
  enum : int {
    kStringThresholdLabel = 1033,
    kStringColorCountLabel = 1034,
    kStringCutLine = 1060,
    kStringModeBlackWhite = 1146,
    kStringModeColour = 1147,
    kStringImage = 1148,
    kStringBrowseTitle = 2172,
    kStringBadThreshold = 3016,
    kStringBadCorner = 3017,
    kStringBadDetail = 3018,
    kStringBadTolerance = 3019,
    kStringTraceFailed = 3020,
    kStringNothingTraced = 3021,
    kStringImageTitle = 3022,
    kStringImageUnreadable = 3023,
    kStringBadColorCount = 3030,
    kStringSvgNotSaved = 3027,
    kStringError = 10000,
    kStringValueError = 10001,
  };

  explicit CDW_KoltAutotraceDialog(CDW_KoltRasterUIHost* host);
  ~CDW_KoltAutotraceDialog() override;

  // Runs the dialog modally on its own window over parent.
  std::int32_t Run(WindowRef parent);

  void ShowPane() override {}
  bool BindControls() override;
  bool InitControls() override;
  bool OnInitDialog() override;
  bool OnCommand(std::uint32_t id, EventRef* event) override;
  bool OnSize(int width, int height) override;
  bool OnFocusChange(ControlRef newControl, ControlRef previousControl) override;

  virtual CDW_KoltControlAutotracePreview& GetPreview() { return preview_; }
  virtual CDW_ControlImage& GetImageControl() { return imageView_; }
  // Reads the picture through the media importers at 32 bits; false (load-failed set) when no
  // importer opens it.
  virtual bool LoadImage(const CDW_FilePath& path, bool fromSourceObject);
  virtual void ShowImage(const CDW_Image& image);

  void FillControls();
  void ImageChanged();
  void UpdatePreview();
  // The mode and the boxes into the settings; false (with an alert) at the first refused value.
  bool ReadControls();
  void ModeChanged();
  void Browse();
  void RestoreValues();
  void SaveSvg();
  // Traces into the file; false (the file not written completely) on failure.
  bool TraceToFile(const CDW_FilePath& path);
  bool Apply();

  std::int32_t GetSourceKind() const { return sourceKind_; }
  CDW_KoltObjectImage* GetSourceObject() const { return sourceObject_; }
  const CDW_Image& GetImage() const { return image_; }
  const CDW_FilePath& GetImageFile() const { return imageFile_; }
  const CDW_FilePath& GetTraceFile() const { return traceFile_; }
  const CDW_FilePath& GetBitmapCopy() const { return bitmapCopy_; }
  bool HasLoadFailed() const { return loadFailed_; }
  std::int32_t GetResolutionX() const { return resolutionX_; }
  std::int32_t GetResolutionY() const { return resolutionY_; }
  bool IsColourMode() { return modeList_.GetSelection() == 1; }
  CDW_ControlDropList& ModeList() { return modeList_; }
  CDW_ControlEditBox& FirstBox() { return firstBox_; }
  CDW_ControlEditBox& CornerBox() { return cornerBox_; }
  CDW_ControlEditBox& DetailBox() { return detailBox_; }
  CDW_ControlEditBox& ToleranceBox() { return toleranceBox_; }
  CDW_ControlStaticText& FirstLabel() { return firstLabel_; }
  CDW_ControlStaticText& ImageLine() { return imageLine_; }
  CDW_ControlStaticText& NodeCount() { return nodeCount_; }
  CDW_ControlCheckBox& OptimizeBox() { return optimizeBox_; }
  CDW_ControlCheckBox& BreakApartBox() { return breakApartBox_; }
  CDW_ControlCheckBox& KeepImageBox() { return keepImageBox_; }
  CDW_ControlCheckBox& InnerPathsBox() { return innerPathsBox_; }
  CDW_ControlCheckBox& NodesBox() { return nodesBox_; }
  CDW_ControlCheckBox& ShowImageBox() { return showImageBox_; }

 private:
  TDW_TraceParams& Params();
  std::uint32_t DisplayFlags();
  // Shows the first box for the mode (label, value and range).
  void ShowFirstBox(bool colour, int threshold, int colours);
  void EnableTraceControls(bool enable);
  // One box into the settings: an empty box keeps the stored value and shows it again; a refused
  // value shows the alert and answers false.
  bool TakeFirstBox();
  bool TakeCornerBox();
  bool TakeDetailBox();
  bool TakeToleranceBox();
  // Imports a traced SVG file with or without keeping its position.
  static CDW_KoltObject* ImportTrace(const CDW_FilePath& path, bool keepPosition);
  // The layers of a colour trace, brightest first, in a new group; traced false when the trace
  // failed. For the result (not the preview) null when no layer came back.
  CDW_KoltObject* BuildColourResult(bool forPreview, bool& traced);

  CDW_ControlButton browseButton_;
  CDW_ControlStaticText imageLine_;
  CDW_ControlImage imageView_;
  CDW_ControlDropList modeList_;
  CDW_ControlStaticText firstLabel_;
  CDW_ControlEditBox firstBox_;
  CDW_ControlEditBox cornerBox_;
  CDW_ControlEditBox detailBox_;
  CDW_ControlCheckBox optimizeBox_;
  CDW_ControlEditBox toleranceBox_;
  CDW_ControlCheckBox breakApartBox_;
  CDW_ControlCheckBox keepImageBox_;
  CDW_ControlCheckBox innerPathsBox_;
  CDW_ControlCheckBox nodesBox_;
  CDW_ControlStaticText nodeCount_;
  CDW_ControlCheckBox showImageBox_;
  CDW_ControlGroupBox settingsGroup_;
  CDW_ControlGroupBox outputGroup_;
  CDW_KoltControlAutotracePreview preview_;
  CDW_ControlButton defaultsButton_;
  CDW_ControlButton updateButton_;
  CDW_ControlButton saveButton_;
  CDW_ControlButton okButton_;
  CDW_ControlButton cancelButton_;

  CDW_ControlLayout layout_;
  std::int32_t openingBounds_[4] = {0, 0, 0, 0};
  CDW_KoltObjectImage* sourceObject_ = nullptr;  // not owned
  CDW_FilePath imageFile_;
  CDW_FilePath bitmapCopy_;
  CDW_FilePath traceFile_;
  std::int32_t resolutionX_ = 72;
  std::int32_t resolutionY_ = 72;
  CDW_Image image_;
  CDW_KoltObject* result_ = nullptr;  // owned until placed
  CDW_KoltRasterUIHost* host_ = nullptr;
  std::int32_t sourceKind_ = kSourceNone;
  int shownThreshold_ = 50;
  int shownColorCount_ = 5;
  int enteredThreshold_ = 50;
  int enteredColorCount_ = 5;
  bool loadFailed_ = false;
};
