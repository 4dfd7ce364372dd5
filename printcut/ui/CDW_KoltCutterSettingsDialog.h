// The cutter settings window ("IDD_CUTTER_SETTINGS4_QEL" for Qel cutters, else
// "IDD_CUTTER_SETTINGS_MARK"): the connection the cutter is reached by (one of the model's
// connection types, with a port listed from what the machine has, or an address), the current
// cutter model's resolution, print-and-cut layout and registration-mark size, and, where the
// model's capability word has them, serial speed, blade and origin offsets, jog steps, speeds,
// pressures, tool offsets and the firmware update. Rows the capability word leaves out are hidden
// with their labels.
//
// What is stored: a mark box that is left (Tab, Return, its arrows) gives its value to the mark set
// at once, shown with two decimals, or refuses it with its message; Cancel does not take it back.
// Everything else waits for 'ok  ': every value is checked first (resolution, mark margin, size and
// thickness against the mark set's own limits, origin offsets); one refused value shows its
// message, keeps the dialog open and stores nothing. Only when all pass are the model settings,
// the connection and the mark set written. 'not!' leaves the rest as it was, also after the
// defaults button (which shows the defaults by resetting them, and is taken back on 'not!').
//
// Units: B is the model settings' base units per inch; the resolution is shown per the units
// choice (inch: u / B, mm: u / B x 25.4, HP-GL: u). Ownership: the cutter, the front end and the
// main window are borrowed. Main thread only.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "devices/transports/TDW_PortChoices.h"
#include "framework/CDW_ControlButton.h"
#include "framework/CDW_ControlDropList.h"
#include "framework/CDW_ControlEditBox.h"
#include "framework/CDW_ControlEditBoxMeasure.h"
#include "framework/CDW_ControlSmallControls.h"
#include "framework/CDW_ControlStaticText.h"
#include "framework/CDW_Dialog.h"

class CDW_KoltCutter;
class CDW_KoltCutterSettings;
class CDW_KoltCutUI;
class CDW_KoltRegMarksBase;

class CDW_KoltCutterSettingsDialog : public CDW_Dialog {
 public:
  static constexpr std::int32_t kDialogId = 2948;
  // Capability bits and the rows they switch on.
  enum : std::uint32_t {
    kCapResolution = 0x1,
    kCapBaud = 0x2,
    kCapMarks = 0x4 | 0x8,
    kCapLanguage = 0x10,
    kCapBladeOffset = 0x40,
    kCapOvercut = 0x80,
    kCapOriginOffset = 0x100,
    kCapCurve = 0x200,
    kCapCommSpeed = 0x400,
    kCapScoring = 0x1000,
    kCapPreviewSpeed = 0x2000,
    kCapSimpleSpeed = 0x4000,
    kCapJog = 0x8000,
    kCapMoveSpeed = 0x10000,
    kCapSegments = 0x80000,
    kCapStep = 0x200000,
    kCapToolOffset = 0x400000,
    kCapFirmware = 0x1000000,
  };
  static constexpr std::uint32_t kDefaultsGroups = 0x3486F;
  static constexpr int kErrorTitleText = 10000;
  static constexpr int kInvalidValueTitleText = 10001;
  static constexpr int kResolutionXText = 3116;
  static constexpr int kResolutionYText = 3117;
  static constexpr int kOriginXText = 3125;
  static constexpr int kOriginYText = 3126;
  static constexpr int kMarkMarginText = 3134;
  static constexpr int kMarkSizeText = 3135;
  static constexpr int kMarkThicknessText = 3136;
  static constexpr int kNoLayoutText = 10021;
  static constexpr int kMinResolution = 10;
  static constexpr int kMaxResolution = 3000;
  static constexpr double kOriginLimitMm = 40.0;

  // One row of the layout list: its text, its bit of the layout mask (the row's code) and the
  // print-and-cut layout value it stands for (-1: none, saving keeps the stored value).
  struct LayoutRow {
    const char* text;
    std::uint32_t code;
    std::int32_t value;
  };
  static const std::vector<LayoutRow>& LayoutRows();
  static const std::vector<std::int32_t>& BaudRows();

  // owner: the cut front end whose driver and document the firmware update uses (may be null).
  CDW_KoltCutterSettingsDialog(CDW_Dialog* mainWindow, CDW_KoltCutter* cutter, std::uint32_t capabilities,
                               CDW_KoltCutUI* owner = nullptr);
  ~CDW_KoltCutterSettingsDialog() override;

  bool BindControls() override;
  bool InitControls() override;
  bool OnInitDialog() override;
  bool OnCommand(std::uint32_t id, EventRef* event) override;
  // A mark box that loses the focus is checked and its value given to the mark set.
  bool OnFocusChange(ControlRef newControl, ControlRef previousControl) override;

  // Ends with the answer; 'not!' first takes back what the defaults button changed.
  virtual void Close(std::int32_t answer);
  // Gives the mark box's value to the mark set, which checks it against its limits: shown again
  // with two decimals, or refused with its message and the mark set's value shown again. A box
  // that holds no number is left as it is.
  virtual void OnMarkBoxChanged(CDW_ControlEditBox* box);
  virtual void LoadControls();
  // Checks everything, then stores everything; false (nothing stored) when a value is refused.
  virtual bool SaveControls();
  virtual void OnUnitsChanged();
  virtual void OnLayoutChanged() {}
  // The connection rows: the chosen type's port list (or the address box for TCP/IP), listed
  // anew on refresh; the saved port stays offered while it is not among what the machine lists.
  void OnConnectionChanged();
  void RefreshPorts();
  // The connection type shown (OK makes it the model's current one).
  std::int32_t GetShownPortType() const { return shownType_; }
  virtual double FromUnitsX(double shown, int units) const;
  virtual double FromUnitsY(double shown, int units) const;
  virtual double ToUnitsX(double unitsPerInch, int units) const;
  virtual double ToUnitsY(double unitsPerInch, int units) const;

  int GetUnitsChoice() const { return units_; }
  const std::vector<std::uint32_t>& GetLayoutCodes() const { return layoutCodes_; }
  CDW_KoltCutterSettings* GetSettings() const { return settings_; }

  // The controls, for the window's users and tests.
  CDW_ControlDropList& ConnectionList() { return connectionList_; }
  CDW_ControlDropList& PortMenu() { return portList_; }
  CDW_ControlEditBox& AddressBox() { return addressBox_; }
  TDW_PortChoices& Ports() { return ports_; }
  CDW_ControlStaticText& UnitsLabel() { return unitsLabel_; }
  CDW_ControlStaticText& ResolutionXLabel() { return resolutionXLabel_; }
  CDW_ControlStaticText& ResolutionYLabel() { return resolutionYLabel_; }
  CDW_ControlStaticText& OriginLabel() { return originLabel_; }
  CDW_ControlDropList& UnitsList() { return unitsList_; }
  CDW_ControlEditBox& ResolutionX() { return resolutionX_; }
  CDW_ControlEditBox& ResolutionY() { return resolutionY_; }
  CDW_ControlDropList& LayoutList() { return layoutList_; }
  CDW_ControlEditBoxMeasure& MarkMargin() { return markMargin_; }
  CDW_ControlEditBoxMeasure& MarkSize() { return markSize_; }
  CDW_ControlEditBoxMeasure& MarkThickness() { return markThickness_; }
  CDW_ControlCheckBox& SegmentMarks() { return segmentMarks_; }
  CDW_ControlEditBox& SegmentX() { return segmentX_; }
  CDW_ControlEditBox& SegmentY() { return segmentY_; }
  CDW_ControlDropList& BaudList() { return baudList_; }
  CDW_ControlEditBoxMeasure& BladeOffset() { return bladeOffset_; }
  CDW_ControlEditBoxMeasure& Overcut() { return overcut_; }
  CDW_ControlEditBoxMeasure& OriginX() { return originX_; }
  CDW_ControlEditBoxMeasure& OriginY() { return originY_; }
  CDW_ControlDropList& CurveList() { return curveList_; }
  CDW_ControlDropList& CommSpeedList() { return commSpeedList_; }
  CDW_ControlEditBox& JogNormal() { return jogNormal_; }
  CDW_ControlEditBox& JogFast() { return jogFast_; }
  CDW_ControlSlider& ScoringSlider() { return scoringSlider_; }
  CDW_ControlStaticText& ScoringText() { return scoringText_; }
  CDW_ControlSlider& PreviewSpeedSlider() { return previewSpeedSlider_; }
  CDW_ControlStaticText& PreviewSpeedText() { return previewSpeedText_; }
  CDW_ControlCheckBox& UseMoveSpeed() { return useMoveSpeed_; }
  CDW_ControlSlider& MoveSpeedSlider() { return moveSpeedSlider_; }
  CDW_ControlStaticText& MoveSpeedText() { return moveSpeedText_; }
  CDW_ControlCheckBox& SimpleSpeed() { return simpleSpeed_; }
  CDW_ControlButton& FirmwareButton() { return firmwareButton_; }
  CDW_ControlEditBoxMeasure& ToolOffsetX() { return toolOffsetX_; }
  CDW_ControlEditBoxMeasure& ToolOffsetY() { return toolOffsetY_; }
  CDW_ControlEditBox& SurfaceHeight() { return surfaceHeight_; }

 private:
  struct MarkSnapshot {
    int layoutMode = 0;
    double thickness = 0, markSize = 0, markOffset = 0;
    bool segmentedMarks = false;
    double segX = 0, segY = 0;
  };

  CDW_KoltRegMarksBase* Marks() const;
  double BaseUnits() const;
  void ShowResolution(double x, double y);
  void ShowMarkValue(CDW_ControlEditBox* box);
  // The box's value in the mark set's unit (inches, mm, mm) when it checks out, given to the mark
  // set when apply is set; false when refused (after the message).
  bool CheckMarkBox(CDW_ControlEditBox* box, double& value, bool apply);
  void RunFirmwareUpdate();
  void SnapshotBeforeDefaults();
  void RestoreSnapshot();
  void OnMarkBoxStepped(CDW_ControlEditBox* box) { OnMarkBoxChanged(box); }
  void LoadConnection();
  void ShowPortRow(std::int32_t portType);
  void FillPortList(const TDW_DevicePort* keep);
  void StoreConnection();

  CDW_ControlStaticText connectionLabel_;
  CDW_ControlDropList connectionList_;
  CDW_ControlStaticText portLabel_;
  CDW_ControlDropList portList_;
  CDW_ControlEditBox addressBox_;
  CDW_ControlButton refreshButton_;
  CDW_ControlStaticText unitsLabel_;
  CDW_ControlStaticText resolutionXLabel_;
  CDW_ControlStaticText resolutionYLabel_;
  CDW_ControlStaticText originLabel_;
  CDW_ControlDropList unitsList_;
  CDW_ControlEditBox resolutionX_;
  CDW_ControlEditBox resolutionY_;
  CDW_ControlEditBoxMeasure markMargin_;
  CDW_ControlEditBoxMeasure markSize_;
  CDW_ControlEditBoxMeasure markThickness_;
  CDW_ControlStaticText markMarginLabel_;
  CDW_ControlStaticText markSizeLabel_;
  CDW_ControlStaticText markThicknessLabel_;
  CDW_ControlDropList layoutList_;
  CDW_ControlCheckBox segmentMarks_;
  CDW_ControlEditBox segmentX_;
  CDW_ControlEditBox segmentY_;
  CDW_ControlStaticText baudLabel_;
  CDW_ControlDropList baudList_;
  CDW_ControlStaticText languageLabel_;
  CDW_ControlDropList languageList_;
  CDW_ControlStaticText stepLabel_;
  CDW_ControlDropList stepList_;
  CDW_ControlStaticText bladeOffsetLabel_;
  CDW_ControlEditBoxMeasure bladeOffset_;
  CDW_ControlStaticText overcutLabel_;
  CDW_ControlEditBoxMeasure overcut_;
  CDW_ControlEditBoxMeasure originX_;
  CDW_ControlEditBoxMeasure originY_;
  CDW_ControlStaticText curveLabel_;
  CDW_ControlDropList curveList_;
  CDW_ControlDropList commSpeedList_;
  CDW_Control jogGroup_;
  CDW_ControlStaticText jogNormalLabel_;
  CDW_ControlStaticText jogFastLabel_;
  CDW_ControlEditBox jogNormal_;
  CDW_ControlEditBox jogFast_;
  CDW_ControlSlider scoringSlider_;
  CDW_ControlStaticText scoringText_;
  CDW_ControlSlider previewSpeedSlider_;
  CDW_ControlStaticText previewSpeedText_;
  CDW_ControlCheckBox useMoveSpeed_;
  CDW_ControlSlider moveSpeedSlider_;
  CDW_ControlStaticText moveSpeedText_;
  CDW_ControlCheckBox simpleSpeed_;
  CDW_ControlButton firmwareButton_;
  CDW_ControlStaticText toolOffsetXLabel_;
  CDW_ControlStaticText toolOffsetYLabel_;
  CDW_ControlStaticText surfaceHeightLabel_;
  CDW_ControlEditBoxMeasure toolOffsetX_;
  CDW_ControlEditBoxMeasure toolOffsetY_;
  CDW_ControlEditBox surfaceHeight_;
  CDW_ControlButton defaultsButton_;
  CDW_ControlButton okButton_;
  CDW_ControlButton cancelButton_;

  CDW_KoltCutter* cutter_ = nullptr;
  CDW_KoltCutterSettings* settings_ = nullptr;
  std::uint32_t capabilities_ = 0;
  std::vector<std::uint32_t> layoutCodes_;
  int units_ = 0;
  CDW_Dialog* mainWindow_ = nullptr;
  CDW_KoltCutUI* owner_ = nullptr;
  // The connection types offered (list order) and the one shown; the ports listed per type.
  std::vector<std::int32_t> shownTypes_;
  std::int32_t shownType_ = kPortUsb;
  TDW_PortChoices ports_;
  // What the defaults button replaced, taken back on 'not!'.
  bool defaultsApplied_ = false;
  std::string settingsBeforeDefaults_;
  MarkSnapshot marksBeforeDefaults_;
};
