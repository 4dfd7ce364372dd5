/*
 * Runs the settings dialog of one cutter: it shows the rows the capability bits allow, loads them
 * from the cutter's settings and registration mark set, and writes them back on OK. Opening binds
 * the controls, then fills lists and shows or hides rows, then loads values; each step needs the
 * one before. Saving runs its checks before it stores, and a refusal keeps the dialog open. List
 * rows are tied to stored values by position, through shownTypes_, layoutCodes_ and fixed tables.
 * Restoring defaults changes the live settings, so a snapshot is taken first and put back unless
 * the dialog ends with OK.
 */
#include "printcut/ui/CDW_KoltCutterSettingsDialog.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "base/xml/CDW_XmlNode.h"
#include "base/xml/CDW_XmlReader.h"
#include "base/xml/CDW_XmlWriterMemory.h"
#include "cutting/ui/CDW_KoltCutUI.h"
#include "devices/dialogs/CDW_KoltHpglFirmwareUpdateDialog.h"
#include "devices/drivers/CDW_KoltCutterSettings.h"
#include "devices/drivers/CDW_KoltRegMarksBase.h"
#include "devices/drivers/PresetFiles.h"
#include "devices/transports/CDW_KoltCutter.h"
#include "framework/Alerts.h"
#include "framework/ControlCreation.h"
#include "framework/InterfaceBundle.h"

namespace {

// Counted in the unit of the box it is attached to: 0.05 cm for margin and size, 0.05 mm for
// thickness.
constexpr double kCutterSettingsMarkStep = 0.05;
// "No port": the first item of the port list.
constexpr int kCutterSettingsNoPortText = 1106;
// The port list's label, and the address box's for TCP/IP.
constexpr int kCutterSettingsPortLabelText = 1358;
constexpr const char* kCutterSettingsAddressLabel = "IP:";
// Tab out of a mark box reports it to the dialog before the focus moves on.
constexpr std::uint32_t kCutterSettingsReportTab = 1;
// SaveControls clamps the surface height to these bounds instead of refusing it.
constexpr int kCutterSettingsMinSurface = 1;
constexpr int kCutterSettingsMaxSurface = 670;

// A number typed into the box, converted from a unit typed after it into the box's unit (measure
// boxes) and never held to the box's range: out-of-range values are to be refused, not bent.
bool CutterSettingsReadBox(CDW_ControlEditBox& box, double& value) {
  // The number is parsed first and whatever follows it is taken as the unit, so "5mm" in a
  // centimetre box gives 0.5. When the read fails, value is left untouched; callers rely on that
  // to keep a default they set beforehand.
  const std::string text = box.GetWholeText();
  const char* begin = text.c_str();
  const char* end = nullptr;
  double x = ParseClassicDouble(begin, &end);
  if (end == begin || !std::isfinite(x)) return false;
  if (auto* measure = dynamic_cast<CDW_ControlEditBoxMeasure*>(&box)) {
    double converted = 0;
    if (!CDW_ControlEditBoxMeasure::Convert(x, CDW_ControlEditBoxMeasure::ParseUnit(end), measure->GetUnit(), 0,
                                            converted))
      return false;
    x = converted;
  }
  value = x;
  return std::isfinite(value);
}

// +0.5 and truncated, as device values have always been rounded; false beyond the int range.
bool CutterSettingsRound(double value, int& out) {
  // With 1019.6 the sum is 1020.1 and the result 1020. The range test must come before the cast,
  // because converting a double that does not fit into an int is undefined; out is not written in
  // that case.
  const double r = std::trunc(value + 0.5);
  if (!std::isfinite(r) || r > 2147483647.0 || r < -2147483648.0) return false;
  out = static_cast<int>(r);
  return true;
}

// A rate that is not in the table selects row 1, which is 9600.
int CutterSettingsBaudRow(std::int32_t baud) {
  const auto& rows = CDW_KoltCutterSettingsDialog::BaudRows();
  for (std::size_t i = 0; i < rows.size(); ++i)
    if (rows[i] == baud) return static_cast<int>(i);
  return 1;
}

}  // namespace

// Each row ties a text to a bit of the settings' extraOptions (code) and to a printCutMarkMode
// (value). A value of -1 means that the row has no mode: it is not matched when loading, and
// choosing it leaves the stored mode alone. The order here is the order of the list on screen.
const std::vector<CDW_KoltCutterSettingsDialog::LayoutRow>& CDW_KoltCutterSettingsDialog::LayoutRows() {
  static const std::vector<LayoutRow> rows = {
      {"2 (TL,BR)", 0x1, 0},       {"2 (TL,TR)", 0x400, 9},   {"2 (BL,BR)", 0x800, 10},
      {"3 (TL,TR,BR)", 0x2, 1},    {"3 (TL,BL,BR)", 0x4, 2},  {"3 (TL,BL,TR)", 0x200, -1},
      {"4 (TL,TR,BL,BR)", 0x8, 3}, {"1 (TL)", 0x10, 4},       {"1 (TR)", 0x20, 5},
      {"1 (BL)", 0x40, 6},         {"1 (BR)", 0x80, 7},       {"Paper Edge", 0x100, 8},
  };
  return rows;
}

// The list box is filled in this order and its selection is used as an index here, so both
// directions depend on the same table. Moving 9600 away from position 1 would change the fallback
// in CutterSettingsBaudRow.
const std::vector<std::int32_t>& CDW_KoltCutterSettingsDialog::BaudRows() {
  static const std::vector<std::int32_t> rows = {4800, 9600, 14400, 19200, 28800, 38400, 57600, 115200};
  return rows;
}

// The settings pointer is taken once from the cutter; a null cutter gives null settings, which the
// load, save and snapshot methods test for before they do anything.
CDW_KoltCutterSettingsDialog::CDW_KoltCutterSettingsDialog(CDW_Dialog* mainWindow, CDW_KoltCutter* cutter,
                                                           std::uint32_t capabilities, CDW_KoltCutUI* owner)
    : cutter_(cutter),
      settings_(cutter != nullptr ? cutter->GetSettings() : nullptr),
      capabilities_(capabilities),
      mainWindow_(mainWindow),
      owner_(owner) {}

CDW_KoltCutterSettingsDialog::~CDW_KoltCutterSettingsDialog() = default;

// Null without settings, and also when the settings hold no mark set, so callers have to test the
// result.
CDW_KoltRegMarksBase* CDW_KoltCutterSettingsDialog::Marks() const {
  return settings_ != nullptr ? settings_->GetRegMarkSettings() : nullptr;
}

// Guards the divisions below against a zero or negative base: without a usable value from the
// settings, 1016 units to the inch are assumed.
double CDW_KoltCutterSettingsDialog::BaseUnits() const {
  return settings_ != nullptr && settings_->unitsPerInch > 0 ? settings_->unitsPerInch : 1016.0;
}

// The units index follows the order of the units list: 0 inch, 1 mm, 2 HP-GL. The result is the
// shown length that stands for one real inch. With a base of 1016, a resolution of 1020 shows as
// 1.0039 inch or 25.5 mm, and in HP-GL as 1020 itself.
double CDW_KoltCutterSettingsDialog::ToUnitsX(double unitsPerInch, int units) const {
  if (units == 0) return unitsPerInch / BaseUnits();
  if (units == 1) return unitsPerInch / BaseUnits() * 25.4;
  return unitsPerInch;
}
double CDW_KoltCutterSettingsDialog::ToUnitsY(double unitsPerInch, int units) const {
  return ToUnitsX(unitsPerInch, units);
}
// Inverse of ToUnitsX and must be changed together with it: 25.5 mm / 25.4 * 1016 gives 1020
// again.
double CDW_KoltCutterSettingsDialog::FromUnitsX(double shown, int units) const {
  if (units == 0) return shown * BaseUnits();
  if (units == 1) return shown / 25.4 * BaseUnits();
  return shown;
}
double CDW_KoltCutterSettingsDialog::FromUnitsY(double shown, int units) const { return FromUnitsX(shown, units); }

// Ties each member control to its four-character id in the window. This has to run before
// InitControls, which shows, hides and fills the same controls.
bool CDW_KoltCutterSettingsDialog::BindControls() {
  const struct {
    const char code[5];
    CDW_Control* control;
  } bindings[] = {
      {"sCnT", &connectionLabel_},   {"mCnT", &connectionList_},     {"sPrt", &portLabel_},
      {"mPrt", &portList_},          {"ePrt", &addressBox_},         {"bRfh", &refreshButton_},
      {"sUni", &unitsLabel_},        {"sRsx", &resolutionXLabel_},   {"sRsy", &resolutionYLabel_},
      {"sBlO", &originLabel_},
      {"mUni", &unitsList_},         {"eRsx", &resolutionX_},        {"eRsy", &resolutionY_},
      {"eMko", &markMargin_},        {"eMks", &markSize_},           {"eMkt", &markThickness_},
      {"sMko", &markMarginLabel_},   {"sMks", &markSizeLabel_},      {"sMkt", &markThicknessLabel_},
      {"mP2m", &layoutList_},        {"cSgs", &segmentMarks_},       {"eSgx", &segmentX_},
      {"eSgy", &segmentY_},          {"sBrt", &baudLabel_},          {"mBrt", &baudList_},
      {"sLng", &languageLabel_},     {"mLng", &languageList_},       {"sStp", &stepLabel_},
      {"mStp", &stepList_},          {"sBlW", &bladeOffsetLabel_},   {"eBlW", &bladeOffset_},
      {"sOvr", &overcutLabel_},      {"eOvr", &overcut_},            {"eBlX", &originX_},
      {"eBlY", &originY_},           {"sCrv", &curveLabel_},         {"mCrv", &curveList_},
      {"mSpd", &commSpeedList_},     {"sJog", &jogGroup_},           {"sJg1", &jogNormalLabel_},
      {"sJg2", &jogFastLabel_},      {"eJg1", &jogNormal_},          {"eJg2", &jogFast_},
      {"lScr", &scoringSlider_},     {"sScr", &scoringText_},        {"lLzs", &previewSpeedSlider_},
      {"sLzs", &previewSpeedText_},  {"cMVs", &useMoveSpeed_},       {"lMVs", &moveSpeedSlider_},
      {"sMVs", &moveSpeedText_},     {"cSPs", &simpleSpeed_},        {"bFrw", &firmwareButton_},
      {"sTox", &toolOffsetXLabel_},  {"sToy", &toolOffsetYLabel_},   {"sSfh", &surfaceHeightLabel_},
      {"eTox", &toolOffsetX_},       {"eToy", &toolOffsetY_},        {"eSfh", &surfaceHeight_},
      {"bDef", &defaultsButton_},    {"ok  ", &okButton_},           {"not!", &cancelButton_},
  };
  for (const auto& b : bindings) BindControl(FourCC(b.code), *b.control);
  // The conversions in ShowMarkValue, CheckMarkBox and InitControls are written for these units:
  // margin and size in centimetres, thickness in millimetres. Changing a unit here means changing
  // the factors there as well.
  markMargin_.SetUnit(CDW_ControlEditBoxMeasure::kUnitCm, false);
  markSize_.SetUnit(CDW_ControlEditBoxMeasure::kUnitCm, false);
  markThickness_.SetUnit(CDW_ControlEditBoxMeasure::kUnitMm, false);
  for (CDW_ControlEditBoxMeasure* box : {&bladeOffset_, &overcut_, &originX_, &originY_})
    box->SetUnit(CDW_ControlEditBoxMeasure::kUnitMm, false);
  // Inches, because the stored tool offsets are divided by the units per inch when they are shown.
  toolOffsetX_.SetUnit(CDW_ControlEditBoxMeasure::kUnitInch, false);
  toolOffsetY_.SetUnit(CDW_ControlEditBoxMeasure::kUnitInch, false);
  return true;
}

// Decides which rows exist for this model and prepares lists, input filters and slider ranges. The
// stored values come later, in LoadControls.
bool CDW_KoltCutterSettingsDialog::InitControls() {
  const std::uint32_t caps = capabilities_;
  const auto has = [caps](std::uint32_t bits) { return (caps & bits) != 0; };
  CDW_KoltRegMarksBase* marks = Marks();

  // The connection types the model offers, in the list's fixed order.
  connectionList_.RemoveAll();
  // Filled in step with connectionList_, so that item i always stands for shownTypes_[i].
  shownTypes_.clear();
  for (const TDW_PortChoices::ConnectionKind& kind :
       TDW_PortChoices::KindsOffered(settings_ != nullptr ? settings_->portTypeMask : 0)) {
    connectionList_.AddItem(kind.text);
    shownTypes_.push_back(kind.portType);
  }
  connectionList_.EndUpdate();
  // A model that offers no connection type gets no connection rows; LoadConnection and
  // StoreConnection then return at once and leave the stored port alone.
  const bool connection = !shownTypes_.empty();
  for (CDW_Control* c : std::initializer_list<CDW_Control*>{&connectionLabel_, &connectionList_, &portLabel_,
                                                            &portList_, &refreshButton_})
    c->Show(connection);
  // Hidden until ShowPortRow finds a type that takes an address.
  addressBox_.Show(false);

  for (CDW_Control* c : std::initializer_list<CDW_Control*>{&unitsLabel_, &unitsList_, &resolutionXLabel_,
                                                            &resolutionX_, &resolutionYLabel_, &resolutionY_})
    c->Show(has(kCapResolution));
  if (has(kCapResolution)) {
    unitsList_.RemoveAll();
    for (const char* text : {"inch", "mm", "HP-GL"}) unitsList_.AddItem(text);
    unitsList_.SetSelection(units_);
    resolutionX_.SetInputFilter(CDW_ControlEditBox::kFilterDecimal);
    resolutionY_.SetInputFilter(CDW_ControlEditBox::kFilterDecimal);
  }

  layoutList_.RemoveAll();
  // Kept parallel to the items of layoutList_. Skipped rows make list positions differ from table
  // positions, so a selection must go through this vector.
  layoutCodes_.clear();
  const bool markRows = has(kCapMarks);
  for (CDW_Control* c : std::initializer_list<CDW_Control*>{&markMargin_, &markSize_, &markThickness_,
                                                            &markMarginLabel_, &markSizeLabel_, &markThicknessLabel_})
    c->Show(markRows);
  if (markRows) {
    // Each table row owns one bit: a mask of 0x9 offers "2 (TL,BR)" and "4 (TL,TR,BL,BR)", and
    // layoutCodes_ becomes 0x1, 0x8.
    const std::uint32_t mask = settings_ != nullptr ? settings_->extraOptions : 0;
    for (const LayoutRow& row : LayoutRows()) {
      if ((mask & row.code) == 0) continue;
      layoutList_.AddItem(row.text);
      layoutCodes_.push_back(row.code);
    }
    for (CDW_ControlEditBoxMeasure* box : {&markMargin_, &markSize_, &markThickness_})
      box->SetInputFilter(CDW_ControlEditBox::kFilterDecimal);
    // The arrow ranges come from the mark set, so without one the boxes get neither arrows nor key
    // filter.
    if (marks != nullptr) {
      markMargin_.InstallKeyFilter(this, kCutterSettingsReportTab);
      markSize_.InstallKeyFilter(this, kCutterSettingsReportTab);
      markThickness_.InstallKeyFilter(this, kCutterSettingsReportTab);
      // The ranges are converted into the unit of the box with the same factors ShowMarkValue
      // uses: a size range ending at 20 mm becomes 2 cm.
      markMargin_.AttachArrows(marks->marginRange[0] * 2.54, marks->marginRange[1] * 2.54, kCutterSettingsMarkStep);
      markSize_.AttachArrows(marks->sizeRange[0] / 10, marks->sizeRange[1] / 10, kCutterSettingsMarkStep);
      markThickness_.AttachArrows(marks->thicknessRange[0], marks->thicknessRange[1], kCutterSettingsMarkStep);
      for (CDW_ControlEditBoxMeasure* box : {&markMargin_, &markSize_, &markThickness_})
        box->Stepped.Add(this, &CDW_KoltCutterSettingsDialog::OnMarkBoxStepped);
    }
  }
  // The list is never left blank. The placeholder has no entry in layoutCodes_, so SaveControls
  // finds no code for its row and stores no layout.
  if (layoutCodes_.empty()) {
    layoutList_.AddItemById(kNoLayoutText);
    layoutList_.SetSelection(0);
  }

  segmentMarks_.Show(has(kCapSegments));
  segmentX_.Show(has(kCapSegments));
  segmentY_.Show(has(kCapSegments));
  segmentX_.SetInputFilter(CDW_ControlEditBox::kFilterDecimal);
  segmentY_.SetInputFilter(CDW_ControlEditBox::kFilterDecimal);

  baudLabel_.Show(has(kCapBaud));
  baudList_.Show(has(kCapBaud));
  if (has(kCapBaud)) {
    // One item per table row, in table order, so the selected position is also the index into
    // BaudRows.
    baudList_.RemoveAll();
    for (std::int32_t baud : BaudRows()) baudList_.AddItem(std::to_string(baud).c_str());
  }
  // The model settings have no rows of their own for these two lists.
  languageLabel_.Show(has(kCapLanguage));
  languageList_.Show(has(kCapLanguage));
  stepLabel_.Show(has(kCapStep));
  stepList_.Show(has(kCapStep));

  bladeOffsetLabel_.Show(has(kCapBladeOffset));
  bladeOffset_.Show(has(kCapBladeOffset));
  bladeOffset_.SetInputFilter(CDW_ControlEditBox::kFilterDecimal);
  overcutLabel_.Show(has(kCapOvercut));
  overcut_.Show(has(kCapOvercut));
  overcut_.SetInputFilter(CDW_ControlEditBox::kFilterDecimal);
  originLabel_.Show(has(kCapOriginOffset));
  originX_.Show(has(kCapOriginOffset));
  originY_.Show(has(kCapOriginOffset));
  // The origin may lie on either side of zero, so these boxes accept a minus sign, unlike the
  // blade offset and overcut boxes.
  originX_.SetInputFilter(CDW_ControlEditBox::kFilterSignedDecimal);
  originY_.SetInputFilter(CDW_ControlEditBox::kFilterSignedDecimal);
  for (CDW_Control* c : std::initializer_list<CDW_Control*>{&jogGroup_, &jogNormalLabel_, &jogFastLabel_, &jogNormal_,
                                                            &jogFast_})
    c->Show(has(kCapJog));
  jogNormal_.SetInputFilter(CDW_ControlEditBox::kFilterDecimal);
  jogFast_.SetInputFilter(CDW_ControlEditBox::kFilterDecimal);

  curveLabel_.Show(has(kCapCurve));
  curveList_.Show(has(kCapCurve));
  curveList_.RemoveAll();
  // The position of an item is stored as curveResolution itself, so reordering these texts would
  // change the meaning of saved settings. The same holds for the communication speed list and
  // commSpeed.
  for (int id : {1017, 1009, 1015}) curveList_.AddItemById(id);
  commSpeedList_.Show(has(kCapCommSpeed));
  commSpeedList_.RemoveAll();
  for (int id : {1197, 1009, 1198}) commSpeedList_.AddItemById(id);

  scoringSlider_.Show(has(kCapScoring));
  scoringText_.Show(has(kCapScoring));
  previewSpeedSlider_.Show(has(kCapPreviewSpeed));
  previewSpeedText_.Show(has(kCapPreviewSpeed));
  useMoveSpeed_.Show(has(kCapMoveSpeed));
  moveSpeedSlider_.Show(has(kCapMoveSpeed));
  moveSpeedText_.Show(has(kCapMoveSpeed));
  simpleSpeed_.Show(has(kCapSimpleSpeed));
  if (cutter_ != nullptr && settings_ != nullptr) {
    // The ranges are those of the plain speed and force scales.
    const bool simple = settings_->useSimpleSpeedForce;
    // The flag is switched off in the live settings just for the range calls and put back below. A
    // return added in between would leave the user's choice lost.
    settings_->useSimpleSpeedForce = false;
    int low = 0, high = 0;
    cutter_->GetForceRange(&low, &high);
    scoringSlider_.SetRange(low, high, false);
    cutter_->GetSpeedRange(&low, &high);
    // Preview speed and move speed share the range of the cutting speed.
    previewSpeedSlider_.SetRange(low, high, false);
    moveSpeedSlider_.SetRange(low, high, false);
    settings_->useSimpleSpeedForce = simple;
  }

  firmwareButton_.Show(has(kCapFirmware));
  for (CDW_Control* c : std::initializer_list<CDW_Control*>{&toolOffsetXLabel_, &toolOffsetYLabel_,
                                                            &surfaceHeightLabel_, &toolOffsetX_, &toolOffsetY_,
                                                            &surfaceHeight_})
    c->Show(has(kCapToolOffset));
  toolOffsetX_.SetInputFilter(CDW_ControlEditBox::kFilterSignedDecimal);
  toolOffsetY_.SetInputFilter(CDW_ControlEditBox::kFilterSignedDecimal);
  surfaceHeight_.SetInputFilter(CDW_ControlEditBox::kFilterDigits);
  return true;
}

// Binding comes first because the other steps work on bound controls; InitControls must precede
// the loading, which selects rows in the lists it filled and reads shownTypes_ and layoutCodes_.
bool CDW_KoltCutterSettingsDialog::OnInitDialog() {
  BindControls();
  InitControls();
  units_ = 0;
  LoadControls();
  LoadConnection();
  return true;
}

// ---- the connection ----

void CDW_KoltCutterSettingsDialog::LoadConnection() {
  // Without offered types there is no row to select, and the index into shownTypes_ further down
  // would be out of range.
  if (settings_ == nullptr || shownTypes_.empty()) return;
  // If the stored port type is not among those offered, the first one is shown, and OK then stores
  // that type.
  int item = 0;
  for (std::size_t i = 0; i < shownTypes_.size(); ++i)
    if (shownTypes_[i] == settings_->currentPortType) item = static_cast<int>(i);
  connectionList_.SetSelection(item);
  // Filled even when another type is shown, so that switching to the address type later finds the
  // saved address in the box.
  addressBox_.SetTextString(settings_->ports[kPortTcp].path, true);
  ShowPortRow(shownTypes_[static_cast<std::size_t>(item)]);
}

// Switches the row between an address box and a port list with its refresh button, and fills the
// list for the type.
void CDW_KoltCutterSettingsDialog::ShowPortRow(std::int32_t portType) {
  // Set before anything else, because FillPortList, RefreshPorts and StoreConnection work on
  // shownType_ and not on the list's selection.
  shownType_ = portType;
  const bool address = TDW_PortChoices::TakesAddress(portType);
  if (address) {
    portLabel_.SetText(kCutterSettingsAddressLabel, true);
  } else {
    portLabel_.SetTextById(kCutterSettingsPortLabelText, true);
  }
  addressBox_.Show(address);
  portList_.Show(!address);
  refreshButton_.Show(!address);
  // An address is typed, so there are no ports to enumerate.
  if (address) return;
  ports_.Enumerate(portType, false, GetWindow());
  // The type is used as an index into the settings' port array, hence the range test; outside it
  // no port is preselected.
  const TDW_DevicePort* saved =
      settings_ != nullptr && portType >= 0 && portType < CDW_KoltCutterSettings::kPortTypeCount
          ? &settings_->ports[portType]
          : nullptr;
  FillPortList(saved);
}

// Item 0 is "No port" and the ports follow from item 1, which matches PositionOf, where 0 means
// that the port is not in the list.
void CDW_KoltCutterSettingsDialog::FillPortList(const TDW_DevicePort* keep) {
  // A port that is not plugged in now is still the one the settings hold: it stays offered, so
  // that OK does not lose it.
  if (keep != nullptr && keep->HasPath() && ports_.PositionOf(shownType_, keep) == 0) {
    // The list takes ownership of what it is given, while keep still belongs to the caller, so a
    // copy goes in. Its type is set to the shown one to match the list it joins.
    auto record = std::make_unique<TDW_DevicePort>(*keep);
    record->type = shownType_;
    ports_.List(shownType_).AddUnique(std::move(record));
  }
  portList_.RemoveAll();
  portList_.AddItemById(kCutterSettingsNoPortText);
  for (const std::string& label : ports_.Labels(shownType_)) portList_.AddItem(label.c_str());
  portList_.EndUpdate();
  // Looked up again after the possible addition above, so a port that is currently absent is
  // selected too.
  portList_.SetSelection(ports_.PositionOf(shownType_, keep));
}

// Each type starts from its own saved port, so a choice made under the previous type is not
// carried along. The settings stay unchanged until OK.
void CDW_KoltCutterSettingsDialog::OnConnectionChanged() {
  const int item = connectionList_.GetSelection();
  if (item < 0 || item >= static_cast<int>(shownTypes_.size())) return;
  ShowPortRow(shownTypes_[static_cast<std::size_t>(item)]);
}

void CDW_KoltCutterSettingsDialog::RefreshPorts() {
  if (TDW_PortChoices::TakesAddress(shownType_)) return;
  // The choice on screen survives the new listing when its port is still there (or kept).
  std::unique_ptr<TDW_DevicePort> chosen;
  // Copied before the enumeration, because the record belongs to ports_ and the new listing may
  // replace it. With "No port" selected there is no record, and chosen stays null.
  if (const TDW_DevicePort* record = ports_.At(shownType_, portList_.GetSelection()))
    chosen = std::make_unique<TDW_DevicePort>(*record);
  ports_.Enumerate(shownType_, true, GetWindow());
  FillPortList(chosen.get());
}

// Called at the end of SaveControls, when no check can refuse any more.
void CDW_KoltCutterSettingsDialog::StoreConnection() {
  if (settings_ == nullptr || shownTypes_.empty()) return;
  settings_->currentPortType = shownType_;
  if (TDW_PortChoices::TakesAddress(shownType_)) {
    // Starts from the saved TCP record and replaces its type and path, so its other fields keep
    // their values.
    TDW_DevicePort record = settings_->ports[kPortTcp];
    record.type = kPortTcp;
    record.path.Set(addressBox_.GetWholeText().c_str());
    settings_->SetCurrentPort(&record);
    return;
  }
  if (const TDW_DevicePort* chosen = ports_.At(shownType_, portList_.GetSelection())) {
    TDW_DevicePort record = *chosen;
    record.type = shownType_;
    settings_->SetCurrentPort(&record);
  } else {
    // "No port" is a valid choice and is stored as no current port.
    settings_->SetCurrentPort(nullptr);
  }
}

// Takes both values in units per real inch, whatever unit is shown. HP-GL counts appear as whole
// numbers and lengths with three decimals: 1020 shows as 1020, 1.004 inch or 25.500 mm with the
// usual base of 1016.
void CDW_KoltCutterSettingsDialog::ShowResolution(double x, double y) {
  if (units_ == 2) {
    resolutionX_.SetInt(static_cast<int>(std::lround(x)), true);
    resolutionY_.SetInt(static_cast<int>(std::lround(y)), true);
  } else {
    resolutionX_.SetDouble(ToUnitsX(x, units_), 0, 3, true);
    resolutionY_.SetDouble(ToUnitsY(y, units_), 0, 3, true);
  }
}

void CDW_KoltCutterSettingsDialog::ShowMarkValue(CDW_ControlEditBox* box) {
  CDW_KoltRegMarksBase* marks = Marks();
  if (marks == nullptr) return;
  if (box == &markMargin_) markMargin_.SetDouble(marks->markOffset * 2.54, 0, 2, true);
  if (box == &markSize_) markSize_.SetDouble(marks->markSize / 10, 0, 2, true);
  if (box == &markThickness_) markThickness_.SetDouble(marks->thickness, 0, 2, true);
}

// Runs at opening and again after the defaults were restored, so it sets enabled states as well as
// values. It leaves the connection rows to LoadConnection.
void CDW_KoltCutterSettingsDialog::LoadControls() {
  if (settings_ == nullptr) return;
  const std::uint32_t caps = capabilities_;
  const auto has = [caps](std::uint32_t bits) { return (caps & bits) != 0; };
  CDW_KoltCutterSettings& s = *settings_;
  const double base = BaseUnits();

  if (has(kCapResolution)) {
    unitsList_.SetSelection(units_);
    ShowResolution(s.unitsPerInchX, s.unitsPerInchY);
  }
  if (has(kCapToolOffset)) {
    // Stored in device units and shown in inches: 508 with a base of 1016 shows as 0.5.
    toolOffsetX_.SetDouble(s.rotaryToolOffsetX / base, 0, 4, true);
    toolOffsetY_.SetDouble(s.rotaryToolOffsetY / base, 0, 4, true);
    surfaceHeight_.SetInt(s.toolSurfaceHeight, true);
  }
  CDW_KoltRegMarksBase* marks = Marks();
  if (has(kCapMarks) && marks != nullptr) {
    // Goes from the stored mode back to a list position by way of the row's code. If no offered
    // layout has that mode, the first row is selected.
    int row = 0;
    for (std::size_t i = 0; i < layoutCodes_.size(); ++i)
      for (const LayoutRow& r : LayoutRows())
        if (r.code == layoutCodes_[i] && r.value >= 0 && r.value == s.printCutMarkMode) row = static_cast<int>(i);
    layoutList_.SetSelection(row);
    ShowMarkValue(&markMargin_);
    ShowMarkValue(&markSize_);
    ShowMarkValue(&markThickness_);
  } else {
    // Also reached when the model has the marks capability but no mark set. InitControls may have
    // offered layouts by then, so the list goes back to the placeholder and layoutCodes_ is
    // emptied with it; otherwise a row could be stored for marks that do not exist.
    layoutList_.RemoveAll();
    layoutCodes_.clear();
    layoutList_.AddItemById(kNoLayoutText);
    layoutList_.SetSelection(0);
    for (CDW_Control* c : std::initializer_list<CDW_Control*>{&markMargin_, &markSize_, &markThickness_,
                                                              &markMarginLabel_, &markSizeLabel_,
                                                              &markThicknessLabel_})
      c->Show(false);
  }
  if (has(kCapSegments)) {
    if (marks != nullptr) {
      segmentMarks_.Enable(true);
      segmentMarks_.SetChecked(marks->segmentedMarks, true);
      segmentX_.SetDouble(marks->segX, 0, 2, true);
      segmentY_.SetDouble(marks->segY, 0, 2, true);
      // The step boxes can be edited just while segment marks are on; the 'cSgs' command keeps
      // this up to date when the user clicks the box.
      segmentX_.Enable(marks->segmentedMarks);
      segmentY_.Enable(marks->segmentedMarks);
    } else {
      segmentX_.Clear(true);
      segmentY_.Clear(true);
      segmentX_.Enable(false);
      segmentY_.Enable(false);
      segmentMarks_.Enable(false);
    }
  }
  if (has(kCapBaud)) baudList_.SetSelection(CutterSettingsBaudRow(s.connection.baudRate));
  if (has(kCapBladeOffset)) bladeOffset_.SetDouble(s.GetBladeOffsetMm(0), 0, 2, true);
  if (has(kCapOvercut)) overcut_.SetDouble(s.GetOvercutMm(0), 0, 2, true);
  if (has(kCapJog)) {
    // Entries 2 and 3 of jogSteps are the normal and the fast step, held in device units and shown
    // in inches.
    jogNormal_.SetDouble(s.jogSteps[2] / base, 0, 2, true);
    jogFast_.SetDouble(s.jogSteps[3] / base, 0, 2, true);
  }
  if (has(kCapOriginOffset)) {
    double x = 0, y = 0;
    s.GetOriginOffset(&x, &y, 1);
    originX_.SetDouble(x, 0, 2, true);
    originY_.SetDouble(y, 0, 2, true);
  }
  if (has(kCapCurve)) curveList_.SetSelection(s.curveResolution);
  if (has(kCapCommSpeed)) commSpeedList_.SetSelection(s.commSpeed);
  CDW_String text;
  if (has(kCapScoring)) {
    scoringSlider_.SetValue(s.scoringPressure, true);
    if (cutter_ != nullptr) cutter_->FormatForce(s.scoringPressure, text);
    scoringText_.SetTextString(text, true);
  }
  if (has(kCapPreviewSpeed)) {
    previewSpeedSlider_.SetValue(s.previewSpeed, true);
    if (cutter_ != nullptr) cutter_->FormatSpeed(s.previewSpeed, text);
    previewSpeedText_.SetTextString(text, true);
  }
  if (has(kCapMoveSpeed)) {
    useMoveSpeed_.SetChecked(s.useMoveSpeed, true);
    moveSpeedSlider_.SetValue(s.moveSpeed, true);
    if (cutter_ != nullptr) cutter_->FormatSpeed(s.moveSpeed, text);
    moveSpeedText_.SetTextString(text, true);
    // Matches what the 'cMVs' command does when the user toggles the check box.
    moveSpeedSlider_.Enable(s.useMoveSpeed);
  }
  if (has(kCapSimpleSpeed)) simpleSpeed_.SetChecked(s.useSimpleSpeedForce, true);
}

// Returns false just when the mark set refuses the number. A box that cannot be read, or a missing
// mark set, counts as accepted and leaves value unchanged. On success value holds the number in
// the mark set's own unit, ready to be passed to the setter again.
bool CDW_KoltCutterSettingsDialog::CheckMarkBox(CDW_ControlEditBox* box, double& value, bool apply) {
  CDW_KoltRegMarksBase* marks = Marks();
  double shown = 0;
  if (marks == nullptr || !CutterSettingsReadBox(*box, shown)) return true;
  // The mark set's own setter decides; unless the value is to be applied now, what it stored is
  // put back.
  const MarkSnapshot before{marks->layoutMode, marks->thickness, marks->markSize, marks->markOffset,
                            marks->segmentedMarks, marks->segX, marks->segY};
  bool accepted = false;
  int textId = 0;
  double low = 0, high = 0;
  if (box == &markMargin_) {
    // Centimetres to inches: 1.27 becomes 0.5. The range for the message is converted the other
    // way, so the user reads limits in the unit of the box.
    value = shown / 2.54;
    accepted = marks->SetMargin(value);
    textId = kMarkMarginText;
    low = marks->marginRange[0] * 2.54, high = marks->marginRange[1] * 2.54;
  } else if (box == &markSize_) {
    // Centimetres to millimetres: 1.2 becomes 12.
    value = shown * 10;
    accepted = marks->SetSize(value);
    textId = kMarkSizeText;
    low = marks->sizeRange[0] / 10, high = marks->sizeRange[1] / 10;
  } else {
    value = shown;
    accepted = marks->SetThickness(value);
    textId = kMarkThicknessText;
    low = marks->thicknessRange[0], high = marks->thicknessRange[1];
  }
  // SaveControls checks this way, because a later value may still be refused and the marks must
  // not be half changed by then.
  if (!apply) {
    marks->markOffset = before.markOffset;
    marks->markSize = before.markSize;
    marks->thickness = before.thickness;
  }
  if (accepted) return true;
  MessageBoxByIdMain(GetWindow(), kInvalidValueTitleText, textId, low, high);
  // The refused number is replaced by the one the mark set holds.
  ShowMarkValue(box);
  return false;
}

// Applies an edited mark value at once, not on OK. The box must be a measure box, since the cast
// below is unchecked.
void CDW_KoltCutterSettingsDialog::OnMarkBoxChanged(CDW_ControlEditBox* box) {
  double value = 0, shown = 0;
  if (Marks() == nullptr || !CutterSettingsReadBox(*box, shown)) return;
  // Rewriting the box turns a typed unit into the box's own: "5mm" in the margin box becomes 0.50.
  // After a refusal CheckMarkBox has already rewritten it.
  if (CheckMarkBox(box, value, true)) static_cast<CDW_ControlEditBoxMeasure*>(box)->SetDouble(shown, 0, 2, true);
}

// The control that loses the focus is the one that was edited, so that one is compared. True means
// that it was a mark box, whether or not its value was accepted.
bool CDW_KoltCutterSettingsDialog::OnFocusChange(ControlRef newControl, ControlRef previousControl) {
  (void)newControl;
  if (previousControl == nullptr) return false;
  for (CDW_ControlEditBoxMeasure* box : {&markMargin_, &markSize_, &markThickness_}) {
    if (box->GetControl() == previousControl) {
      OnMarkBoxChanged(box);
      return true;
    }
  }
  return false;
}

// Works in two passes, checks and then storing, and returns false without settings or after a
// refusal. A new check that can refuse belongs in the first pass.
bool CDW_KoltCutterSettingsDialog::SaveControls() {
  if (settings_ == nullptr) return false;
  const std::uint32_t caps = capabilities_;
  const auto has = [caps](std::uint32_t bits) { return (caps & bits) != 0; };
  CDW_KoltCutterSettings& s = *settings_;
  const double base = BaseUnits();
  CDW_KoltRegMarksBase* marks = Marks();

  // ---- every check first: a refused value stores nothing ----
  int resX = s.unitsPerInchX, resY = s.unitsPerInchY;
  if (has(kCapResolution)) {
    double x = 0, y = 0;
    // The order matters: read, convert to units per inch, round, then compare. The limits apply to
    // the rounded device value, so 25.5 mm is tested as 1020 when the base is 1016.
    if (!CutterSettingsReadBox(resolutionX_, x) || !CutterSettingsRound(FromUnitsX(x, units_), resX) ||
        resX < kMinResolution || resX > kMaxResolution) {
      MessageBoxByIdMain(GetWindow(), kInvalidValueTitleText, kResolutionXText);
      return false;
    }
    if (!CutterSettingsReadBox(resolutionY_, y) || !CutterSettingsRound(FromUnitsY(y, units_), resY) ||
        resY < kMinResolution || resY > kMaxResolution) {
      MessageBoxByIdMain(GetWindow(), kInvalidValueTitleText, kResolutionYText);
      return false;
    }
  }
  // Zero stands for "nothing to store": the second pass skips each value that was not read and
  // converted here.
  double margin = 0, size = 0, thickness = 0;
  const bool markValues = has(kCapMarks) && marks != nullptr;
  if (markValues) {
    // Each only when the box holds a value above 0.
    double shown = 0;
    // An empty, unreadable or zero box is passed over without a message, and the mark set keeps
    // its value. The number in shown is in the box's unit; margin receives the converted one.
    if (CutterSettingsReadBox(markMargin_, shown) && shown > 0 && !CheckMarkBox(&markMargin_, margin, false))
      return false;
    if (CutterSettingsReadBox(markSize_, shown) && shown > 0 && !CheckMarkBox(&markSize_, size, false))
      return false;
    if (CutterSettingsReadBox(markThickness_, shown) && shown > 0 &&
        !CheckMarkBox(&markThickness_, thickness, false))
      return false;
  }
  double originX = 0, originY = 0;
  if (has(kCapOriginOffset)) {
    const struct {
      CDW_ControlEditBoxMeasure* box;
      double* value;
      int textId;
    } origins[] = {{&originX_, &originX, kOriginXText}, {&originY_, &originY, kOriginYText}};
    for (const auto& o : origins) {
      // Unlike the mark boxes, an unreadable origin is refused just as one beyond the limit is.
      if (!CutterSettingsReadBox(*o.box, *o.value) || *o.value < -kOriginLimitMm || *o.value > kOriginLimitMm) {
        MessageBoxByIdMain(GetWindow(), kErrorTitleText, o.textId, -static_cast<int>(kOriginLimitMm),
                           static_cast<int>(kOriginLimitMm));
        double x = 0, y = 0;
        s.GetOriginOffset(&x, &y, 1);
        // The refused box returns to its stored offset; the other box keeps what the user typed.
        o.box->SetDouble(o.box == &originX_ ? x : y, 0, 2, true);
        return false;
      }
    }
  }
  // Preset with the stored offsets, which survive if a box cannot be read or its number does not
  // fit an int. Otherwise 0.5 inch becomes 508 with a base of 1016.
  int toolX = s.rotaryToolOffsetX, toolY = s.rotaryToolOffsetY;
  if (has(kCapToolOffset)) {
    double x = 0, y = 0;
    if (CutterSettingsReadBox(toolOffsetX_, x)) CutterSettingsRound(x * base, toolX);
    if (CutterSettingsReadBox(toolOffsetY_, y)) CutterSettingsRound(y * base, toolY);
  }

  // ---- then everything is stored ----
  if (has(kCapResolution)) {
    s.unitsPerInchX = resX;
    s.unitsPerInchY = resY;
  }
  if (has(kCapToolOffset)) {
    s.rotaryToolOffsetX = toolX;
    s.rotaryToolOffsetY = toolY;
    // An unreadable box leaves h at the minimum. Fractions are cut off and the rest is clamped:
    // 12.9 gives 12, 0 gives 1 and 700 gives 670.
    double h = kCutterSettingsMinSurface;
    CutterSettingsReadBox(surfaceHeight_, h);
    s.toolSurfaceHeight = static_cast<int>(
        std::clamp(std::trunc(h), double(kCutterSettingsMinSurface), double(kCutterSettingsMaxSurface)));
  }
  if (markValues) {
    const int row = layoutList_.GetSelection();
    // The selection is translated through layoutCodes_ to the table row and its mode. The bounds
    // test also covers the placeholder, for which layoutCodes_ is empty.
    if (row >= 0 && row < static_cast<int>(layoutCodes_.size()))
      for (const LayoutRow& r : LayoutRows())
        if (r.code == layoutCodes_[row] && r.value >= 0) s.SetPrintCutMarkMode(r.value);
    // The check put the old values back, so the setters are called again here, this time for good.
    if (margin > 0) marks->SetMargin(margin);
    if (size > 0) marks->SetSize(size);
    if (thickness > 0) marks->SetThickness(thickness);
  }
  if (has(kCapSegments) && marks != nullptr) {
    marks->SetSegmentMarks(segmentMarks_.IsChecked());
    double step = 0;
    // Asks the mark set, not the check box, whether segments are on after the setter ran. While
    // they are off, the stored steps are left alone.
    if (marks->segmentedMarks) {
      if (CutterSettingsReadBox(segmentX_, step)) marks->SetSegmentStepX(step);
      if (CutterSettingsReadBox(segmentY_, step)) marks->SetSegmentStepY(step);
    }
  }
  if (has(kCapBaud)) {
    const int row = baudList_.GetSelection();
    if (row >= 0 && row < static_cast<int>(BaudRows().size())) s.connection.baudRate = BaudRows()[row];
  }
  double mm = 0;
  // An unreadable box keeps the stored value; the read comes before the setter in the condition
  // for that reason.
  if (has(kCapBladeOffset) && CutterSettingsReadBox(bladeOffset_, mm)) s.SetBladeOffsetMm(mm, 0);
  if (has(kCapOvercut) && CutterSettingsReadBox(overcut_, mm)) s.SetOvercutMm(mm, 0);
  if (has(kCapOriginOffset)) s.SetOriginOffset(originX, originY, 1);
  if (has(kCapJog)) {
    double step = 0;
    // The size test protects the cast to int. The product is truncated, not rounded: 0.1 inch *
    // 1016 is 101.6 and is stored as 101.
    if (CutterSettingsReadBox(jogNormal_, step) && std::fabs(step * base) < 2147483647.0)
      s.jogSteps[2] = static_cast<int>(step * base);
    if (CutterSettingsReadBox(jogFast_, step) && std::fabs(step * base) < 2147483647.0)
      s.jogSteps[3] = static_cast<int>(step * base);
  }
  // A selection below 0 means that no row is chosen, and the stored value stays.
  if (has(kCapCurve) && curveList_.GetSelection() >= 0) s.curveResolution = curveList_.GetSelection();
  if (has(kCapCommSpeed) && commSpeedList_.GetSelection() >= 0) s.commSpeed = commSpeedList_.GetSelection();
  if (has(kCapScoring)) s.scoringPressure = scoringSlider_.GetValue();
  if (has(kCapPreviewSpeed)) s.previewSpeed = previewSpeedSlider_.GetValue();
  if (has(kCapMoveSpeed)) {
    s.useMoveSpeed = useMoveSpeed_.IsChecked();
    s.moveSpeed = moveSpeedSlider_.GetValue();
  }
  if (has(kCapSimpleSpeed)) s.useSimpleSpeedForce = simpleSpeed_.IsChecked();
  StoreConnection();
  return true;
}

// Converts what the boxes show, not what is stored, so unsaved edits survive the change of unit. A
// box that cannot be read counts as 0.
void CDW_KoltCutterSettingsDialog::OnUnitsChanged() {
  double x = 0, y = 0;
  CutterSettingsReadBox(resolutionX_, x);
  CutterSettingsReadBox(resolutionY_, y);
  // Has to use the old units_, in which the boxes were filled, before it is replaced below. With a
  // base of 1016, 1.004 inch becomes 1020.064 and then shows as 25.502 mm.
  const double ux = FromUnitsX(x, units_), uy = FromUnitsY(y, units_);
  const int row = unitsList_.GetSelection();
  units_ = row >= 0 && row <= 2 ? row : 0;
  ShowResolution(ux, uy);
}

// Acts on the first press of the defaults button. A second snapshot would record the defaults
// themselves and lose the values that cancelling has to bring back.
void CDW_KoltCutterSettingsDialog::SnapshotBeforeDefaults() {
  if (defaultsApplied_ || settings_ == nullptr) return;
  CDW_XmlWriterMemory writer;
  TDW_XmlFileOptions options;
  InitXmlFileOptions(options);
  if (!writer.OpenMemory(options)) return;
  settings_->WriteModelXml(writer);
  writer.Close();
  // Taken after Close, when the writer has finished the document, and copied by length because the
  // buffer goes away with the writer.
  settingsBeforeDefaults_.assign(writer.GetBuffer(), static_cast<std::size_t>(writer.GetLength()));
  // The mark set is kept beside the XML as plain fields, and RestoreSnapshot puts the same ones
  // back.
  if (CDW_KoltRegMarksBase* marks = Marks())
    marksBeforeDefaults_ = MarkSnapshot{marks->layoutMode, marks->thickness, marks->markSize, marks->markOffset,
                                        marks->segmentedMarks, marks->segX,  marks->segY};
  defaultsApplied_ = true;
}

// Does nothing unless a snapshot was taken, so cancelling without having pressed the defaults
// button does not touch the settings here.
void CDW_KoltCutterSettingsDialog::RestoreSnapshot() {
  if (!defaultsApplied_ || settings_ == nullptr) return;
  CDW_XmlReader reader;
  CDW_XmlNode root;
  if (reader.LoadMemory(settingsBeforeDefaults_.data(), static_cast<int>(settingsBeforeDefaults_.size())) &&
      reader.GetRoot(root)) {
    kolt_presets::ForEachChildNamed(root, "model", [this](const CDW_XmlNode& model) { settings_->ReadModelXml(model); });
  }
  if (CDW_KoltRegMarksBase* marks = Marks()) {
    // Assigned directly, not through the setters, so a former value returns exactly and no range
    // check can refuse it.
    marks->layoutMode = marksBeforeDefaults_.layoutMode;
    marks->thickness = marksBeforeDefaults_.thickness;
    marks->markSize = marksBeforeDefaults_.markSize;
    marks->markOffset = marksBeforeDefaults_.markOffset;
    marks->segmentedMarks = marksBeforeDefaults_.segmentedMarks;
    marks->segX = marksBeforeDefaults_.segX;
    marks->segY = marksBeforeDefaults_.segY;
  }
  // Marks the snapshot as used up; a later press of the defaults button would take a new one.
  defaultsApplied_ = false;
}

void CDW_KoltCutterSettingsDialog::Close(std::int32_t answer) {
  // Any answer but OK undoes the defaults. This comes before the dialog ends, while the settings
  // are still at hand.
  if (answer != kDialogResultOk) RestoreSnapshot();
  EndDialog(answer);
}

// Runs modally over this dialog. The driver and document come from the owner and are passed as
// null when there is none.
void CDW_KoltCutterSettingsDialog::RunFirmwareUpdate() {
  CDW_KoltHpglFirmwareUpdateDialog dialog(mainWindow_, cutter_, owner_ != nullptr ? owner_->GetDriver() : nullptr,
                                          owner_ != nullptr ? owner_->GetDocument() : nullptr);
  dialog.DoModal(GetMainNibRef(), CDW_KoltHpglFirmwareUpdateDialog::kNibName, GetWindow(),
                 CDW_KoltHpglFirmwareUpdateDialog::kDialogId);
}

bool CDW_KoltCutterSettingsDialog::OnCommand(std::uint32_t id, EventRef* event) {
  CDW_String text;
  switch (id) {
    // The snapshot must come before Init and Reset, which overwrite the live settings and marks.
    // The rows are then reloaded in inches; the connection rows are not, so OK stores the port
    // they show.
    case FourCC("bDef"):
      if (settings_ != nullptr) {
        SnapshotBeforeDefaults();
        settings_->Init(kDefaultsGroups);
        if (CDW_KoltRegMarksBase* marks = Marks()) marks->Reset();
      }
      units_ = 0;
      LoadControls();
      return true;
    case FourCC("bFrw"):
      RunFirmwareUpdate();
      return true;
    // Just the slider's enabled state follows the click; the setting itself is read from the check
    // box on OK.
    case FourCC("cMVs"):
      moveSpeedSlider_.Enable(useMoveSpeed_.IsChecked());
      return true;
    case FourCC("cSgs"):
      segmentX_.Enable(segmentMarks_.IsChecked());
      segmentY_.Enable(segmentMarks_.IsChecked());
      return true;
    // The slider commands refresh the text beside them through the cutter's own formatting; the
    // values are stored on OK.
    case FourCC("lLzs"):
      if (cutter_ != nullptr) cutter_->FormatSpeed(previewSpeedSlider_.GetValue(), text);
      previewSpeedText_.SetTextString(text, true);
      return true;
    case FourCC("lMVs"):
      if (cutter_ != nullptr) cutter_->FormatSpeed(moveSpeedSlider_.GetValue(), text);
      moveSpeedText_.SetTextString(text, true);
      return true;
    case FourCC("lScr"):
      if (cutter_ != nullptr) cutter_->FormatForce(scoringSlider_.GetValue(), text);
      scoringText_.SetTextString(text, true);
      return true;
    case FourCC("mP2m"):
      OnLayoutChanged();
      return true;
    case FourCC("mUni"):
      OnUnitsChanged();
      return true;
    case FourCC("mCnT"):
      OnConnectionChanged();
      return true;
    case FourCC("bRfh"):
      RefreshPorts();
      return true;
    case FourCC("mPrt"):
    case FourCC("ePrt"):
      // Stored with the rest on OK.
      return true;
    case FourCC("not!"):
      Close(kDialogResultCancel);
      return true;
    case FourCC("ok  "):
      // When a check refuses a value, the dialog stays open so that the user can correct it.
      if (SaveControls()) Close(kDialogResultOk);
      return true;
    // Reported as handled without further action; the state of the simple speed box is read in
    // SaveControls.
    case FourCC("cOvr"):
    case FourCC("cSPs"):
      return true;
    default:
      return CDW_Dialog::OnCommand(id, event);
  }
}
