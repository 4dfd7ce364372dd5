// The image export options dialogs: "IDD_EXPORT_IMAGE_OPTIONS4" for pictures (BMP, JPEG, PNG,
// TIFF, EPS) with resolution, background, crop, drop shadow and a preview of the page as the
// renderer draws it, and the smaller "IDD_EXPORT_IMAGE_OPTIONS" for SVG. Both run modally on an
// export options record made for one export (not owned).
//
// Edits go into a working copy of the record; only OK stores them into the record and into the
// application settings, so a cancelled dialog changes nothing. A preview reads the controls into a
// copy of its own. Lengths are held in inches and shown in the document's unit. Main thread only.
#pragma once

#include <cstdint>

#include "engrave/ui/CDW_KoltControlPreview.h"
#include "framework/CDW_ControlButton.h"
#include "framework/CDW_ControlColorButton.h"
#include "framework/CDW_ControlDropList.h"
#include "framework/CDW_ControlEditBoxMeasure.h"
#include "framework/CDW_Dialog.h"
#include "printcut/TDW_ExportImageOptions.h"

class TDW_AppSettings;
class TDW_KoltDocument;
class TDW_KoltPage;

// The record from the settings (flags and format type untouched), and back; the transparent flag
// is stored only when asked, as the SVG dialog keeps it out of the settings.
void LoadExportImageOptions(const TDW_AppSettings& settings, TDW_ExportImageOptions& options);
void StoreExportImageOptions(const TDW_ExportImageOptions& options, TDW_AppSettings& settings,
                             bool withTransparent);

// The resolutions of the 'mDpi' list, in item order; a value not listed shows item 0.
int ExportResolutionItem(std::int32_t resolution);
std::int32_t ExportResolutionOfItem(int item);

class CDW_KoltExportImageOptionsDialog4 : public CDW_Dialog {
 public:
  static constexpr std::int32_t kDialogId = 2921;
  static constexpr const char* kWindowName = "IDD_EXPORT_IMAGE_OPTIONS4";
  enum : std::int32_t { kUnitInches = 0, kUnitMillimetres = 1, kUnitCentimetres = 2 };

  // The page previewed is the document's current one (either may be null: no preview).
  CDW_KoltExportImageOptionsDialog4(TDW_ExportImageOptions* options, TDW_KoltDocument* document,
                                    TDW_AppSettings* settings);

  bool BindControls() override;
  bool InitControls() override;
  bool OnInitDialog() override;
  bool OnCommand(std::uint32_t id, EventRef* event) override;
  bool OnFocusChange(ControlRef newControl, ControlRef previousControl) override;

  // Ends the dialog with the code.
  void Close(std::int32_t code);
  // Takes the box in as if it had lost the focus.
  void CommitEdit(CDW_ControlEditBox* box);
  // Unit of the length boxes: 0 inches, 1 millimetres, 2 centimetres (others read inches).
  void SetUnits(std::int32_t unit);
  void WriteControls();
  // Reads the controls into the working copy; OK then stores it.
  bool ReadControls();
  // Renders the current page at 72 dpi with the values the controls show now, into the preview.
  void UpdatePreview();

  const TDW_ExportImageOptions& GetWorking() const { return working_; }
  double GetUnitFactor() const { return unitFactor_; }
  int GetPreviewCount() const { return previewCount_; }

  CDW_ControlCheckBox livePreviewBox, regMarksBox;
  CDW_ControlDropList resolutionList;
  CDW_ControlCheckBox selectionBox, cropBox;
  CDW_ControlEditBoxMeasure borderXBox, borderYBox;
  CDW_ControlDropList backgroundList;
  CDW_ControlColorButton backgroundButton;
  CDW_ControlCheckBox shadowBox, perLayerBox;
  CDW_ControlEditBoxMeasure offsetXBox, offsetYBox, opacityBox;
  CDW_ControlEditBox blurBox;
  CDW_ControlColorButton shadowButton;
  CDW_KoltControlPreview preview;

 private:
  void ReadInto(TDW_ExportImageOptions& options);
  void EnableCrop(bool on);
  void EnableShadow(bool on);
  void OnBoxStepped(CDW_ControlEditBox* box);

  bool livePreview_ = true;
  TDW_ExportImageOptions* options_;  // not owned
  TDW_ExportImageOptions working_;
  TDW_KoltDocument* document_;  // not owned
  TDW_AppSettings* settings_;   // not owned
  double unitFactor_ = 1.0;
  int previewCount_ = 0;
};

class CDW_KoltExportImageOptionsDialog : public CDW_Dialog {
 public:
  static constexpr std::int32_t kDialogId = 2921;
  static constexpr const char* kWindowName = "IDD_EXPORT_IMAGE_OPTIONS";

  CDW_KoltExportImageOptionsDialog(TDW_ExportImageOptions* options, TDW_AppSettings* settings);

  bool BindControls() override;
  bool InitControls() override;
  bool OnInitDialog() override;
  bool OnCommand(std::uint32_t id, EventRef* event) override;

  void Close(std::int32_t code);
  void WriteControls();
  // Into the record and (all but the transparent flag) the settings.
  bool ReadControls();

  CDW_ControlCheckBox regMarksBox;
  CDW_ControlDropList resolutionList;
  CDW_ControlCheckBox selectionBox, transparentBox, fixedDpiBox;

 private:
  TDW_ExportImageOptions* options_;  // not owned
  TDW_AppSettings* settings_;        // not owned
};
