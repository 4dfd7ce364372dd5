/*
 * Walks the user through the printed marks by hand: the head is jogged to each corner and the
 * confirmed position is stored, until the alignment for the cut can be computed. ShowPosition
 * passes a position to OnMarkPicked, which asks the flow what follows, has a Record method store
 * the corner and then shows the next page or ends the wizard. Points go through one conversion,
 * from head to mark when stored and back when the head is sent out. record_->found keeps the
 * corners as top left, top right, bottom left, bottom right.
 */
#include "printcut/ui/CDW_KoltHpglPrint2CutDialog.h"

#include <string>

#include "base/CDW_String.h"
#include "devices/drivers/CDW_KoltCutMaterialPreset.h"
#include "devices/drivers/CDW_KoltCutterModel.h"
#include "devices/drivers/CDW_KoltCutterSettings.h"
#include "devices/drivers/CDW_KoltDevice.h"
#include "devices/drivers/CDW_KoltRegMarks.h"
#include "devices/drivers/TDW_CutColorJob.h"
#include "devices/transports/CDW_KoltCutter.h"
#include "document/TDW_KoltDocument.h"
#include "document/TDW_KoltPage.h"
#include "framework/Alerts.h"
#include "printcut/ui/CDW_KoltPrintCutWizardHost.h"
#include "printcut/ui/Print2CutWizardSteps.h"

namespace {

using Print2CutFlow = TDW_PrintCutWizardFlow;

// The order matters to ShowReadout: index 0 is for the top-left corner, 1 for the top-right or
// bottom-left one, 2 for the bottom-right one.
constexpr std::uint32_t kPrint2CutIds[3] = {FourCC("sRg1"), FourCC("sRg2"), FourCC("sRg3")};
constexpr double kPrint2CutDesignUnitsPerInch = 96;

}  // namespace

CDW_KoltHpglPrint2CutDialog::CDW_KoltHpglPrint2CutDialog(CDW_KoltControllerOwner* mainWindow,
                                                         TDW_KoltDocument* document, TDW_CutJobList* jobs,
                                                         CDW_KoltDevice* driver, TDW_RegMarkRecord* record)
    : CDW_KoltHpglControllerDialogBase(mainWindow, driver),
      CDW_KoltCutSettingsMaterialControls4(this, document, driver != nullptr ? driver->cutter : nullptr),
      record_(record),
      jobs_(jobs) {
  flags &= ~kCapHolder;
  // Only blade presets: the wizard cuts what was printed.
  TakeCutterRanges(CDW_KoltCutMaterialPresetManager::kFilterBlade);
  marks_ = cutter != nullptr ? cutter->GetRegMarks() : nullptr;
}

CDW_KoltHpglPrint2CutDialog::~CDW_KoltHpglPrint2CutDialog() = default;

// ---- helpers -----------------------------------------------------------------------------------

bool CDW_KoltHpglPrint2CutDialog::IsAbsolutePage() const {
  // A missing document or page counts as not absolute, so the alignment is then left to the
  // bottom-right page.
  const TDW_KoltPage* page = document != nullptr ? document->GetCurrentPage() : nullptr;
  return page != nullptr && page->regMarkType == Print2CutFlow::kAbsolutePage;
}

int CDW_KoltHpglPrint2CutDialog::LayoutMode() const {
  return marks_ != nullptr ? marks_->layoutMode : CDW_KoltRegMarksBase::kLayoutFourMarks;
}

int CDW_KoltHpglPrint2CutDialog::MatOrientation() const { return document != nullptr ? document->orientation : 1; }

// Null when there is no mark set or when it is of another kind; AlignFrom then reports failure.
CDW_KoltRegMarks* CDW_KoltHpglPrint2CutDialog::MarkPositions() const { return dynamic_cast<CDW_KoltRegMarks*>(marks_); }

// Built afresh for each call, so it follows the document's present orientation and mat size. One
// inch of design units, 96, is converted to get the device units per inch: without a cutter that
// is 96 / 96 * 1016 = 1016. The rotation comes along with the mat size and is not used.
TDW_PrintCutConversion CDW_KoltHpglPrint2CutDialog::MakeConversion() const {
  TDW_PrintCutConversion conversion;
  conversion.orientation = MatOrientation();
  int rotation = 0;
  GetOutputRotation(&rotation, &conversion.matWidth, &conversion.matHeight);
  // DesignToDeviceX and DesignToDeviceY are not const, hence the cast; they change no member of
  // the dialog.
  auto* self = const_cast<CDW_KoltHpglPrint2CutDialog*>(this);
  conversion.unitsX = self->DesignToDeviceX(kPrint2CutDesignUnitsPerInch);
  conversion.unitsY = self->DesignToDeviceY(kPrint2CutDesignUnitsPerInch);
  conversion.laserX = GetDeviceLaserOffsetX();
  conversion.laserY = GetDeviceLaserOffsetY();
  return conversion;
}

void CDW_KoltHpglPrint2CutDialog::ShowReadout(int index, const TDW_RegMarkPoint& point) {
  // The fallback is the same 1016 as in DesignToDeviceX, so the text and the positions keep one
  // scale when neither driver nor cutter is there.
  const double unitsPerInch = driver_ != nullptr ? driver_->UnitsPerInch() : 1016.0;
  readouts_[index].SetText(Print2CutFlow::FormatReadout(point, unitsPerInch).c_str(), true);
}

void CDW_KoltHpglPrint2CutDialog::ShowHelp(const char* page) {
  helpPage_ = page;
  ShowHelpPage(page);
}

void CDW_KoltHpglPrint2CutDialog::MoveHeadToMark(const TDW_RegMarkPoint& point) {
  double x = 0, y = 0;
  ConvertMarkPoint(point.x, point.y, &x, &y, false);
  MoveHead(x, y);
}

// The laser offset comes off first, while the position is still in head units; only then is the
// point turned into mark coordinates. SlotOf chooses the place by page and orientation, so callers
// must not assume a fixed index. The slot is returned even when there is no record, so they have
// to test both record_ and a negative slot before reading found.
int CDW_KoltHpglPrint2CutDialog::StoreCorner(int page, int headX, int headY) {
  double x = 0, y = 0;
  RemoveLaserOffset(headX, headY, &x, &y);
  double a = 0, b = 0;
  ConvertMarkPoint(x, y, &a, &b, true);
  const int slot = Print2CutFlow::SlotOf(page, MatOrientation());
  if (record_ != nullptr && slot >= 0) record_->found[slot] = {a, b};
  return slot;
}

// Hands over only the corners whose flag is set, then computes. With (true, true, false, true)
// slots 1, 0 and 3 are passed on and the bottom-left mark is not touched. Without mark positions
// or a record the result is false, which OnMarkPicked turns into the alignment alert on the
// finishing step.
bool CDW_KoltHpglPrint2CutDialog::AlignFrom(bool topLeft, bool topRight, bool bottomLeft, bool bottomRight) {
  CDW_KoltRegMarks* positions = MarkPositions();
  if (positions == nullptr || record_ == nullptr) return false;
  const TDW_RegMarkPoint* slot = record_->found;
  if (topRight) positions->SetFoundTopRight(slot[1].x, slot[1].y);
  if (topLeft) positions->SetFoundTopLeft(slot[0].x, slot[0].y);
  if (bottomRight) positions->SetFoundBottomRight(slot[3].x, slot[3].y);
  if (bottomLeft) positions->SetFoundBottomLeft(slot[2].x, slot[2].y);
  return positions->ComputeAlignment(document);
}

// The ticks are counted before Clear, so a refusal leaves the old jobs in the list. Clearing
// before Add keeps repeated calls from piling up jobs: three ticked groups give one job with the
// objects of all three, however often the settings are applied. Having no job list counts as
// success.
bool CDW_KoltHpglPrint2CutDialog::CollectTickedGroups(TDW_CutJobList* jobs) {
  if (jobs == nullptr) return true;
  if (jobs->colorGroups.CountChecked() == 0) return false;
  jobs->Clear();
  auto* job = new TDW_CutColorJob(TDW_CutColorJob::kKindColorGroups);
  // The ticks are read after Clear, so Clear has to leave colorGroups alone.
  jobs->colorGroups.CollectCheckedObjects(job->objects);
  jobs->Add(job);
  return true;
}

bool CDW_KoltHpglPrint2CutDialog::RebuildColorJob() {
  if (CollectTickedGroups(jobs_)) return true;
  ShowErrorAlert(kAlertHeading, kAlertNothingTicked);
  return false;
}

void CDW_KoltHpglPrint2CutDialog::ShowErrorAlert(int headingId, int messageId) {
  ErrorAlertById(GetWindow(), headingId, messageId);
}

// ---- conversions -------------------------------------------------------------------------------

void CDW_KoltHpglPrint2CutDialog::ConvertMarkPoint(double x, double y, double* a, double* b, bool toMark) {
  const TDW_PrintCutConversion conversion = MakeConversion();
  // Storing a picked corner goes from head to mark; sending the head out goes the other way.
  // Either output pointer may be null.
  const TDW_RegMarkPoint p = toMark ? conversion.HeadToMark(x, y) : conversion.MarkToHead(x, y);
  if (a) *a = p.x;
  if (b) *b = p.y;
}

void CDW_KoltHpglPrint2CutDialog::RemoveLaserOffset(int headX, int headY, double* x, double* y) {
  const TDW_RegMarkPoint p = MakeConversion().RemoveLaserOffset(headX, headY);
  if (x) *x = p.x;
  if (y) *y = p.y;
}

double CDW_KoltHpglPrint2CutDialog::DesignToDeviceX(double v) {
  // Without a cutter, 48 design units give 48 / 96 * 1016 = 508 device units.
  return cutter != nullptr ? cutter->DesignToDeviceX(v) : v / kPrint2CutDesignUnitsPerInch * 1016.0;
}

double CDW_KoltHpglPrint2CutDialog::DesignToDeviceY(double v) {
  return cutter != nullptr ? cutter->DesignToDeviceY(v) : v / kPrint2CutDesignUnitsPerInch * 1016.0;
}

// ---- opening -----------------------------------------------------------------------------------

void CDW_KoltHpglPrint2CutDialog::SetHelpFolder() { helpFolder_ = HintFolderFor("PrintCut"); }

bool CDW_KoltHpglPrint2CutDialog::InitAll() {
  CDW_KoltCutSettingsMaterialControls4::BindControls();
  CDW_KoltCutSettingsMaterialControls4::InitControls();
  if (Has(kCapSpeedForceSwitch)) {
    BindControl(FourCC("cFSp"), speedForceSwitch_);
    speedForceSwitch_.Show(true);
  }
  Print2CutBindOptionRows(*this);
  ShowSlidersByCapability();
  if (marks_ != nullptr) marks_->SetShow(true);
  SetHelpFolder();
  BindHelpView();
  Print2CutTakeExpectedMarks(marks_, record_);
  for (int i = 0; i < 3; ++i) BindControl(kPrint2CutIds[i], readouts_[i]);
  BindControl(FourCC("bPrv"), previousButton_);
  BindControl(FourCC("bNxt"), nextButton_);
  LoadSettings();
  // With no record, or one whose marks were not found, there is no position to show yet, so the
  // read-outs get a fixed text and the walk starts at the intro.
  if (record_ == nullptr || !record_->marksFound) {
    for (CDW_ControlStaticText& text : readouts_) text.SetTextById(kTextNoPosition, true);
    ShowPage(Print2CutFlow::kIntro);
    return true;
  }
  // A repeated job knows its marks: straight to the last page, ready to cut.
  const int mode = LayoutMode();
  ShowReadout(0, record_->found[0]);
  // The second read-out shows what a walk of the layout would have left in it last.
  ShowReadout(1, record_->found[mode == Print2CutFlow::kLayoutWithTopRight ? 1 : 2]);
  ShowReadout(2, record_->found[3]);
  // The page is set up here and not through ShowPage, which would send the head to the target
  // worked out by PageTarget; here it goes to the recorded corner. With page_ set, Next and
  // Previous act as on the last page of a normal walk.
  page_ = Print2CutFlow::kBottomRight;
  ShowHelp("regmarkBR");
  previousButton_.Enable(true);
  nextButton_.Enable(true);
  MoveHeadToMark(record_->found[3]);
  if (jogPad_) jogPad_->SetPadMode(CDW_KoltControlBladeMoverHpgl::kModeCut);
  nextButton_.SetTitleById(kTextCut, true);
  return true;
}

// ---- pages -------------------------------------------------------------------------------------

void CDW_KoltHpglPrint2CutDialog::ShowPage(int page) {
  page_ = page;
  static const char* const kHelp[5] = {"intro", "regmarkTL", "regmarkTR", "regmarkBL", "regmarkBR"};
  // Has to come before kHelp is indexed; its five entries follow the order of the page values.
  if (page < Print2CutFlow::kIntro || page > Print2CutFlow::kBottomRight) return;
  ShowHelp(kHelp[page]);
  previousButton_.Enable(page != Print2CutFlow::kIntro);
  nextButton_.Enable(true);
  CDW_KoltControlBladeMoverHpgl* pad = jogPad_.get();
  if (page == Print2CutFlow::kIntro) {
    if (pad) {
      pad->SetPadMode(CDW_KoltControlBladeMoverHpgl::kModeArrows);
      pad->SetActive(false);
    }
    return;
  }
  if (pad) {
    // The pad is switched on at the first corner and stays on for the later ones; the intro
    // switches it off again.
    if (page == Print2CutFlow::kTopLeft) pad->SetActive(true);
    pad->SetPadMode(page == Print2CutFlow::kBottomRight ? CDW_KoltControlBladeMoverHpgl::kModeCut
                                                         : CDW_KoltControlBladeMoverHpgl::kModeOk);
  }
  // The target depends on the record, the mat size and the device units in one inch. If the record
  // or the document is missing, the head stays where it is.
  if (record_ != nullptr && document != nullptr) {
    double width = 0, height = 0;
    document->GetMatSize(width, height);
    MoveHeadToMark(Print2CutFlow::PageTarget(page, *record_, MatOrientation(), width, height,
                                             DesignToDeviceX(kPrint2CutDesignUnitsPerInch),
                                             DesignToDeviceY(kPrint2CutDesignUnitsPerInch)));
  }
  nextButton_.SetTitleById(page == Print2CutFlow::kBottomRight ? kTextCut : kTextNext, true);
}

void CDW_KoltHpglPrint2CutDialog::OnMarkPicked(int headX, int headY) {
  if (page_ == Print2CutFlow::kIntro) return;
  const bool absolute = IsAbsolutePage();
  // The flow is asked while page_ still names the page being confirmed. Where the step wants the
  // settings first, a refusal returns before the corner is stored, so the record keeps its old
  // position.
  const Print2CutFlow::Step step = Print2CutFlow::AfterMark(page_, LayoutMode(), absolute);
  if (step.applyFirst && !ApplySettings()) return;
  bool aligned = true;
  switch (page_) {
    case Print2CutFlow::kTopLeft:
      aligned = RecordTopLeft(headX, headY);
      break;
    case Print2CutFlow::kTopRight:
      aligned = RecordTopRight(headX, headY);
      break;
    case Print2CutFlow::kBottomLeft:
      aligned = RecordBottomLeft(headX, headY);
      break;
    case Print2CutFlow::kBottomRight:
      aligned = RecordBottomRight(headX, headY);
      break;
    default:
      return;
  }
  if (step.finish) {
    // Cutting with an alignment that was never computed would cut beside the print.
    if (!aligned) {
      ShowErrorAlert(kAlertHeading, kAlertNoAlignment);
      return;
    }
    EndWizard(kDialogResultOk);
    return;
  }
  // A negative page means there is nowhere to go, and the current page stays.
  if (step.nextPage >= 0) ShowPage(step.nextPage);
}

bool CDW_KoltHpglPrint2CutDialog::RecordTopLeft(int headX, int headY) {
  const int slot = StoreCorner(Print2CutFlow::kTopLeft, headX, headY);
  if (record_ != nullptr && slot >= 0) ShowReadout(0, record_->found[slot]);
  // No alignment is tried at this corner, so there is nothing to report; OnMarkPicked looks at the
  // result only on the finishing step.
  return true;
}

bool CDW_KoltHpglPrint2CutDialog::RecordTopRight(int headX, int headY) {
  const int slot = StoreCorner(Print2CutFlow::kTopRight, headX, headY);
  if (record_ != nullptr && slot >= 0) ShowReadout(1, record_->found[slot]);
  return true;
}

bool CDW_KoltHpglPrint2CutDialog::RecordBottomLeft(int headX, int headY) {
  const int slot = StoreCorner(Print2CutFlow::kBottomLeft, headX, headY);
  // The read-out is shared with the top-right corner, so in a walk through both, the corner
  // confirmed later stays visible.
  if (record_ != nullptr && slot >= 0) ShowReadout(1, record_->found[slot]);
  // Absolute pages hand over all four corners at this point; RecordBottomRight computes nothing
  // for them.
  if (IsAbsolutePage()) return AlignFrom(true, true, true, true);
  return true;
}

bool CDW_KoltHpglPrint2CutDialog::RecordBottomRight(int headX, int headY) {
  const int slot = StoreCorner(Print2CutFlow::kBottomRight, headX, headY);
  if (IsAbsolutePage() || record_ == nullptr) return true;
  const int mode = LayoutMode();
  // Must run after StoreCorner, since it fills in corners from those already recorded, and before
  // AlignFrom, which reads them.
  Print2CutFlow::CompleteCorners(*record_, MatOrientation(), mode);
  if (slot >= 0) ShowReadout(2, record_->found[slot]);
  // The top-right slot is confirmed or derived in every layout; the bottom-left one is handed over
  // only when it was confirmed.
  return AlignFrom(true, true, mode != Print2CutFlow::kLayoutWithTopRight, true);
}

// ---- navigation --------------------------------------------------------------------------------

void CDW_KoltHpglPrint2CutDialog::Next() {
  if (page_ == Print2CutFlow::kIntro) {
    Navigate(1);
    return;
  }
  // Applying the settings before the click means that an empty selection is reported and no click
  // is sent. On the earlier corners only the click goes out; the page changes in OnMarkPicked.
  if (page_ == Print2CutFlow::kBottomRight && !ApplySettings()) return;
  if (jogPad_) jogPad_->ClickCentre();
}

void CDW_KoltHpglPrint2CutDialog::Previous() {
  // From the intro or the first corner a plain step back is enough. Later pages ask the flow,
  // because the page before depends on the layout and need not be page_ - 1.
  if (page_ <= Print2CutFlow::kTopLeft) {
    Navigate(-1);
    return;
  }
  const int previous = Print2CutFlow::PreviousPage(page_, LayoutMode(), IsAbsolutePage());
  if (previous >= 0) ShowPage(previous);
}

void CDW_KoltHpglPrint2CutDialog::Navigate(int step) {
  int page = page_;
  if (page == Print2CutFlow::kIntro && step > 0) {
    // The run has to be open before jog mode begins; if opening fails, the intro stays and nothing
    // is sent.
    if (!Print2CutOpenForRun(*this, *this, host_)) return;
    StartJog();
  }
  page += step;
  // Keeps the page in range: a step back from the intro shows the intro again.
  if (page < Print2CutFlow::kIntro) page = Print2CutFlow::kIntro;
  if (page > Print2CutFlow::kBottomRight) page = Print2CutFlow::kBottomRight;
  ShowPage(page);
}

bool CDW_KoltHpglPrint2CutDialog::StartJog() {
  if (!ApplySettings()) return false;
  // jogging_ stays set when the user returns to the intro, so coming forward again does not begin
  // jog mode a second time.
  if (!jogging_ && driver_ != nullptr) {
    driver_->BeginJog();
    jogging_ = true;
  }
  // The timer makes OnTimer poll the driver, so it runs only where the capability asks for it;
  // EndWizard stops it.
  if (Has(kCapPollTimer)) StartTimer();
  return true;
}

void CDW_KoltHpglPrint2CutDialog::MoveHead(double x, double y) {
  // The fraction is cut off towards zero, so 507.8 goes out as 507.
  if (driver_ != nullptr) driver_->MoveHeadTo(static_cast<int>(x), static_cast<int>(y));
}

void CDW_KoltHpglPrint2CutDialog::OnCal() {
  // The result is not tested: 'bCal' is answered whether or not the settings were taken.
  ApplySettings();
  EndWizard(FourCC("bCal"));
}

void CDW_KoltHpglPrint2CutDialog::EndWizard(std::int32_t answer) {
  // An OK answer leaves jog mode and the connection as they are. For other answers jog mode is
  // left before Cleanup, and only if it was begun here.
  if (answer != kDialogResultOk && driver_ != nullptr) {
    if (jogging_) {
      driver_->EndJog(1);
      jogging_ = false;
    }
    driver_->Cleanup();
  }
  StopTimer();
  EndDialog(answer);
}

void CDW_KoltHpglPrint2CutDialog::PrintWithMarks() {
  if (host_ != nullptr) host_->PrintWithMarks(document);
}

void CDW_KoltHpglPrint2CutDialog::OnTimer() {
  if (driver_ != nullptr) driver_->Poll();
}

bool CDW_KoltHpglPrint2CutDialog::OnOk() {
  Next();
  return true;
}

void CDW_KoltHpglPrint2CutDialog::ShowPosition(int* x, int* y) {
  if (x == nullptr || y == nullptr) return;
  OnMarkPicked(*x, *y);
}

// ---- settings ----------------------------------------------------------------------------------

void CDW_KoltHpglPrint2CutDialog::LoadSettings() {
  // Without the settings rows there is nothing to fill; OnCommand passes over the rows in the same
  // case.
  if (!Has(kCapSettingsRows)) return;
  SyncTools();
  Print2CutLoadSpeedForceSwitch(*this, speedForceSwitch_);
}

bool CDW_KoltHpglPrint2CutDialog::ApplySettings() {
  // The tool and the switch are stored before the ticks are tested, so both keep their new values
  // even when RebuildColorJob refuses.
  if (!StoreToTool()) return false;
  Print2CutStoreSpeedForceSwitch(*this, speedForceSwitch_);
  return RebuildColorJob();
}

void CDW_KoltHpglPrint2CutDialog::OnSpeedForceSwitch() { EnableSliders(speedForceSwitch_.IsChecked()); }

void CDW_KoltHpglPrint2CutDialog::UpdateSpeedText() {
  if (cutter == nullptr) return;
  CDW_String text;
  // Reads the slider as it stands, so this has to be called after the slider has been moved.
  cutter->FormatSpeed(speedSlider.GetValue(), text);
  speedText.SetText(text.GetText(), true);
}

void CDW_KoltHpglPrint2CutDialog::OnPresetApplied(const CDW_KoltCutMaterialPreset* preset) {
  if (preset == nullptr || cutter == nullptr) return;
  CDW_String text;
  // The texts are made from the preset's own values and not from the sliders, so they do not
  // depend on the sliders being set last.
  cutter->FormatSpeed(preset->speed, text);
  speedText.SetText(text.GetText(), true);
  cutter->FormatForce(preset->pressure, text);
  pressureText.SetText(text.GetText(), true);
  speedSlider.SetValue(preset->speed, true);
  pressureSlider.SetValue(preset->pressure, true);
}

void CDW_KoltHpglPrint2CutDialog::RefreshRanges() {
  if (cutter == nullptr) return;
  cutter->GetSpeedRange(&speedRange[0], &speedRange[1]);
  cutter->GetForceRange(&forceRange[0], &forceRange[1]);
  // The value is read before the range changes and lowered to the new top: 80 with a new range of
  // 10 to 60 becomes 60, while 40 stays 40.
  auto refresh = [](CDW_ControlSlider& slider, const int range[2]) {
    int value = slider.GetValue();
    if (value > range[1]) value = range[1];
    slider.SetRange(range[0], range[1], false);
    slider.SetValue(value, true);
  };
  refresh(speedSlider, speedRange);
  refresh(pressureSlider, forceRange);
  // Force is shown as the plain slider number, whereas speed goes through the cutter's formatting.
  // Both read the sliders after they have been fitted to the new ranges.
  pressureText.SetInt(pressureSlider.GetValue(), true);
  UpdateSpeedText();
}

void CDW_KoltHpglPrint2CutDialog::OnToolSelected() {
  // The base handler runs first so that the speed text picks up any slider change it makes. The
  // material and holder handlers keep the same order for the same reason.
  CDW_KoltCutSettingsMaterialControls4::OnToolSelected();
  UpdateSpeedText();
}

void CDW_KoltHpglPrint2CutDialog::OnMaterialSelected() {
  CDW_KoltCutSettingsMaterialControls4::OnMaterialSelected();
  UpdateSpeedText();
}

void CDW_KoltHpglPrint2CutDialog::OnHolderSelected() {
  CDW_KoltCutSettingsMaterialControls4::OnHolderSelected();
  UpdateSpeedText();
}

// ---- commands ----------------------------------------------------------------------------------

bool CDW_KoltHpglPrint2CutDialog::OnCommand(std::uint32_t id, EventRef* event) {
  // The settings rows get the command only when the cutter has them; otherwise it goes straight on
  // to the wizard's own commands and then to the base.
  if (Has(kCapSettingsRows) && CDW_KoltCutSettingsMaterialControls4::OnCommand(id)) return true;
  if (Print2CutAnswerCommand(*this, id)) return true;
  // 'ok  ' (the default button's key) is the OK action: Next.
  return CDW_KoltHpglControllerDialogBase::OnCommand(id, event);
}

bool CDW_KoltHpglPrint2CutDialog::OnFocusChange(ControlRef newControl, ControlRef previousControl) {
  return OnFocusChanged(newControl, previousControl);
}

// ---- the Qel form ------------------------------------------------------------------------------

CDW_KoltMarvidPrint2CutSpDialog::CDW_KoltMarvidPrint2CutSpDialog(CDW_KoltControllerOwner* mainWindow,
                                                                 TDW_KoltDocument* document, TDW_CutJobList* jobs,
                                                                 CDW_KoltDevice* driver, TDW_RegMarkRecord* record)
    : CDW_KoltHpglPrint2CutDialog(mainWindow, document, jobs, driver, record) {
  // Added after the base constructor has run, so its clearing of kCapHolder cannot take away any
  // of these bits.
  flags |= kExtraCapabilities;
}

void CDW_KoltMarvidPrint2CutSpDialog::RemoveLaserOffset(int headX, int headY, double* x, double* y) {
  TDW_PrintCutConversion conversion = MakeConversion();
  // The one difference from the general form. It has to be set before the offset is removed, which
  // is why the conversion is held in a local that can be changed.
  conversion.addLaserY = true;
  const TDW_RegMarkPoint p = conversion.RemoveLaserOffset(headX, headY);
  if (x) *x = p.x;
  if (y) *y = p.y;
}
