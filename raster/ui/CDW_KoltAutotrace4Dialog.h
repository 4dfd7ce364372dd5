// The trace dialog "IDD_AUTOTRACE4" (dialog ID 2964): loads the placed image selected on the page
// or an image file, prepares the black-and-white bitmap (brightness or picked colour) or the
// reduced-colour bitmap the tracer reads, previews the traced outlines over the image with an
// optional crop frame, and on OK traces and adds the result to the current page in one undo step;
// 'bAus' writes the trace to an SVG file instead.
//
// The settings are the main window's trace settings (written as the controls change, kept after
// Cancel); the dialog overwrites the window's backup copy when it opens and 'bDef' reads it back.
// The main window is not owned and must outlive the dialog. Main thread only; tracing runs
// synchronously inside the command handlers.
#pragma once

#include <cstdint>

#include "base/CDW_FilePath.h"
#include "base/image/CDW_Image.h"
#include "framework/CDW_Control.h"
#include "framework/CDW_ControlButton.h"
#include "framework/CDW_ControlColorButton.h"
#include "framework/CDW_ControlDropList.h"
#include "framework/CDW_ControlEditBox.h"
#include "framework/CDW_ControlImage.h"
#include "framework/CDW_ControlLayout.h"
#include "framework/CDW_ControlScrollView.h"
#include "framework/CDW_ControlSmallControls.h"
#include "framework/CDW_ControlStaticText.h"
#include "framework/CDW_Dialog.h"
#include "raster/ui/CDW_KoltControlAutotrace4Palette.h"
#include "raster/ui/CDW_KoltControlAutotrace4Preview.h"
#include "raster/ui/CDW_KoltRasterUIHost.h"

class CDW_KoltObject;
class CDW_KoltObjectImage;
struct TDW_TraceParams;

class CDW_KoltAutotrace4Dialog : public CDW_Dialog {
 public:
  static constexpr std::int32_t kDialogId = 2964;
  static constexpr const char* kNibName = "IDD_AUTOTRACE4";
  // Source kinds.
  enum : std::int32_t { kSourceNone = 0, kSourceFile = 1, kSourceSelection = 2 };
  // Strings: mode items and labels, texts, alerts, names, help tags.
  enum : int {
    kStringModeBrightness = 1146,
    kStringModeColors = 1232,
    kStringModePickedColor = 1231,
    kStringLabelThreshold = 1033,
    kStringLabelColors = 1034,
    kStringNoImage = 2172,
    kStringCornerRefused = 3017,
    kStringDetailRefused = 3018,
    kStringTraceFailed = 3020,
    kStringLoadFailed = 3022,
    kStringLoadFailedDetail = 3023,
    kStringColorCountRefused = 3030,
    kStringSvgNotWritten = 3027,
    kStringAlertTitle = 10000,
    kStringValueAlertTitle = 10001,
    kStringImageName = 1148,
    kStringTraceName = 1060,
  };
  // Mode value ranges of 'eAub' by mode.
  static constexpr int kModeValueMinimum[3] = {0, 2, 0};
  static constexpr int kModeValueMaximum[3] = {255, 255, 100};

  explicit CDW_KoltAutotrace4Dialog(CDW_KoltRasterUIHost* mainWindow);
  ~CDW_KoltAutotrace4Dialog() override;

  bool BindControls() override;
  bool InitControls() override;
  bool OnInitDialog() override;
  bool OnCommand(std::uint32_t id, EventRef* event) override;
  bool OnSize(int width, int height) override;
  bool OnMouseMove(int x, int y, std::uint32_t modifiers) override;
  bool OnFocusChange(ControlRef newControl, ControlRef previousControl) override;

  CDW_KoltControlAutotrace4Preview& GetPreview() { return preview_; }
  CDW_ControlImage& GetImageControl() { return thumbnail_; }
  // Reads the whole image at 32 bits through the importer registry; false (load failed) when no
  // importer takes the file or it cannot be read. fromSelection marks the selected image object.
  virtual bool LoadImage(const CDW_FilePath& path, bool fromSelection);
  virtual void ShowImage(const CDW_Image& image);

  // The steps the commands run.
  void FillControls();
  void ImageChanged();
  void Browse();
  void EnableControls(bool on);
  void UpdateModeControls(std::int32_t mode);
  void ModeChanged();
  void StoreModeValue();
  void PrepareBitmap(bool withPreview);
  void StartColorPick();
  // A colour from the preview while picking: hover only, a click (colour), or a click outside the
  // image (null), which ends picking and keeps the colour.
  void ColorPicked(const std::uint32_t* colour, bool hoverOnly);
  void UpdatePreview();
  bool ReadControls();
  bool Apply();
  void SaveSvg();
  // Traces the current bitmap into the file; false (after an error alert) when it is not written.
  bool TraceToFile(const CDW_FilePath& path);
  void RestoreValues();
  void InvalidateTrace();

  // What the preview and the palette read and change.
  TDW_TraceParams& GetTraceParams();
  bool IsCropOn() const { return cropOn_; }
  TDW_PixelRect& GetCropRect() { return crop_; }
  void SetCropChanged(bool changed) { cropChanged_ = changed; }
  bool IsCropChanged() const { return cropChanged_; }
  const CDW_Image& GetSourceImage() const { return source_; }
  const CDW_Image& GetPreparedBitmap() const { return prepared_; }
  std::int32_t GetSourceKind() const { return sourceKind_; }
  bool HasLoadFailed() const { return loadFailed_; }
  // Whether the source has pixels that are not fully opaque.
  bool HasTransparentPixels() const;
  CDW_KoltObjectImage* GetSelectedImageObject() const { return selectedImage_; }
  const CDW_FilePath& GetSourcePath() const { return sourcePath_; }
  double GetResolutionFactorX() const { return factorX_; }
  double GetResolutionFactorY() const { return factorY_; }

  // Controls, for the window's users.
  CDW_ControlDropList& ModeList() { return modeList_; }
  CDW_ControlSlider& ModeSlider() { return modeSlider_; }
  CDW_ControlEditBox& ModeValueBox() { return modeValueBox_; }
  CDW_ControlEditBox& CornerBox() { return cornerBox_; }
  CDW_ControlEditBox& DetailBox() { return detailBox_; }
  CDW_ControlEditBox& SampleBox() { return sampleBox_; }
  CDW_ControlEditBox& DoubleLineBox() { return doubleLineBox_; }
  CDW_ControlDropList& SampleList() { return sampleList_; }
  CDW_ControlSlider& OpacitySlider() { return opacitySlider_; }
  CDW_ControlStaticText& NodeCountText() { return nodeCountText_; }
  CDW_ControlStaticText& NameText() { return nameText_; }
  CDW_ControlStaticText& SizeText() { return sizeText_; }
  CDW_ControlStaticText& StaleText() { return staleText_; }
  CDW_ControlStaticText& RgbText() { return rgbText_; }
  CDW_ControlColorButton& ColorButton() { return colorButton_; }
  CDW_KoltControlAutotrace4Palette& Palette() { return palette_; }

 protected:
  // The file dialogs; null or false when the user cancels.
  virtual bool ChooseImageFile(CDW_FilePath& path);
  virtual bool ChooseSvgFile(CDW_FilePath& path);

 private:
  void OnBoxStepped(CDW_ControlEditBox* box);
  // The mode value of the slider or the box held to the mode's range.
  int ClampModeValue(int value);
  int CurrentMode();
  // The crop rectangle when the crop is on, else the whole source; clipped to the source and at
  // least one pixel wide and high.
  TDW_PixelRect TraceArea() const;
  // Traces the prepared bitmap (with the file when asked); the result is the caller's. 0 on
  // success, else the tracer's code (no result).
  std::int32_t TracePrepared(const CDW_FilePath& svgPath, CDW_KoltObject*& result);
  // Moves the object over the crop rectangle of the whole source (one unit per pixel).
  void MoveByCropOrigin(CDW_KoltObject& object) const;
  // The value of the box, or the fallback written back into an empty box.
  int BoxValue(CDW_ControlEditBox& box, int fallback);
  // BoxValue without the box's arrow range: a value typed outside it as it stands.
  int TypedValue(CDW_ControlEditBox& box, int fallback);
  void SetModeValueControls(int value);

  TDW_PixelRect crop_;
  bool cropOn_ = false;
  bool cropChanged_ = false;
  CDW_ControlScrollView previewScroll_;
  CDW_KoltControlAutotrace4Preview preview_;
  CDW_ControlButton browseButton_;
  CDW_ControlStaticText nameText_;
  CDW_ControlImage thumbnail_;
  CDW_ControlStaticText sizeText_;
  CDW_ControlDropList modeList_;
  CDW_ControlStaticText modeLabel_;
  CDW_ControlSlider modeSlider_;
  CDW_ControlEditBox modeValueBox_;
  CDW_ControlEditBox cornerBox_;
  CDW_ControlEditBox detailBox_;
  CDW_ControlDropList sampleList_;
  CDW_ControlEditBox sampleBox_;
  CDW_ControlEditBox doubleLineBox_;
  CDW_ControlCheckBox nodesCheck_;
  CDW_ControlStaticText nodeCountText_;
  CDW_ControlSlider opacitySlider_;
  CDW_ControlCheckBox alphaCheck_;
  CDW_ControlColorButton colorButton_;
  CDW_ControlImage pickSwatch_;
  CDW_ControlStaticText rgbText_;
  CDW_ControlStaticText pickHint_;
  CDW_ControlScrollView paletteScroll_;
  CDW_ControlButtonSticky cropButton_;
  CDW_ControlButton zoomInButton_;
  CDW_ControlButton zoomOutButton_;
  CDW_ControlButton zoomFitButton_;
  CDW_ControlCheckBox breakApartCheck_;
  CDW_ControlCheckBox keepImageCheck_;
  CDW_ControlCheckBox outerOnlyCheck_;
  CDW_ControlStaticText staleText_;
  CDW_Control outputFrame_;
  CDW_Control settingsFrame_;
  CDW_ControlButton defaultsButton_;
  CDW_ControlButton updateButton_;
  CDW_ControlButton saveButton_;
  CDW_ControlButton okButton_;
  CDW_ControlButton cancelButton_;
  CDW_KoltControlAutotrace4Palette palette_;
  CDW_ControlLayout layout_;
  TDW_Rect initialBounds_;
  CDW_KoltObjectImage* selectedImage_ = nullptr;
  CDW_FilePath sourcePath_;
  CDW_FilePath bmpPath_;
  CDW_FilePath svgPath_;
  std::int32_t resolutionX_ = 72, resolutionY_ = 72;
  std::int32_t imageWidth_ = 0, imageHeight_ = 0;
  double factorX_ = 1.0, factorY_ = 1.0;
  CDW_Image source_;
  CDW_Image prepared_;
  CDW_KoltObject* result_ = nullptr;
  CDW_KoltRasterUIHost* mainWindow_;
  std::int32_t sourceKind_ = kSourceNone;
  bool loadFailed_ = false;
};
