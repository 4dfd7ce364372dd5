/*
 * Shows the settings record on a general and an editing pane of one tab control, and writes it
 * back when the user confirms. The dialog attaches both panes, binds them to tabs and then calls
 * their Fill; OK calls their Store before the dialog ends, while Cancel ends it without storing.
 * Between Fill and Store the edited values live in the controls, and the two folders in the
 * general pane. Lengths are multiplied by factor_ on the way in and divided by it on the way out,
 * so SetUnits has to run before any length is shown.
 */
#include "framework/CDW_KoltOptionsDialog.h"

#include <cmath>

#include "framework/Alerts.h"
#include "framework/CDW_FileDialog.h"
#include "framework/ControlCreation.h"
#include "framework/TDW_AppSettings.h"

namespace {
constexpr std::uint32_t kTab = FourCC("tbPf"), kDefaults = FourCC("bDef"), kLibrary = FourCC("bLib"),
                        kArtwork = FourCC("bArt");
constexpr int kStringGeneralTab = 1192, kStringEditTab = 1193, kStringDefaultsHeadline = 1019,
              kStringDefaultsMessage = 1020, kStringLibraryFolder = 1029, kStringArtworkFolder = 1030;
// The svgDpi setting holds the selection in this list and not the DPI number itself, so reordering
// or inserting items changes what an already stored setting means.
constexpr const char* kDpiItems[] = {"72 (Adobe Illustrator)", "90 (Inkscape)", "96 (Corel Draw)", "100",
                                     "300 (Corel Draw)"};
constexpr int kMeasureDecimals = 3;
}  // namespace

bool CDW_KoltOptionsGeneralPane::OnInitDialog() {
  const bool bound = BindControl(FourCC("cMsz"), rememberMatSize) && BindControl(FourCC("cAft"), autoScaleMat) &&
                     BindControl(FourCC("cAsw"), autoPropTabs) && BindControl(FourCC("cMvs"), keepMatVisible) &&
                     BindControl(FourCC("cFnt"), warnFonts) && BindControl(FourCC("mDpi"), svgDpi);
  if (!bound) return false;
  svgDpi.RemoveAll();
  for (const char* item : kDpiItems) svgDpi.AddItem(item);
  svgDpi.EndUpdate();
  return true;
}

bool CDW_KoltOptionsGeneralPane::OnCommand(std::uint32_t id, EventRef*) {
  if (id == kLibrary) ChooseFolder(libraryFolder_, kStringLibraryFolder);
  else if (id == kArtwork) ChooseFolder(artworkFolder_, kStringArtworkFolder);
  else return false;
  return true;
}

// Works on the pane's own copy of the path, so a choice reaches the settings record only through
// Store. The picker's start is found by climbing: if /A exists but /A/B does not, /A/B/C is tried,
// then /A/B, then /A.
void CDW_KoltOptionsGeneralPane::ChooseFolder(CDW_FilePath& folder, int titleStringId) {
  TDW_FileDialogSettings settings;
  settings.flags = kFileDialogTitle | kFileDialogStartFolder;
  settings.title = CDW_String(titleStringId);
  // Nobody makes the default folders beforehand: start at the nearest one that exists.
  std::string start = folder.GetPosixText();
  while (!start.empty() && !CDW_FilePath(start.c_str()).IsFolder()) {
    const std::string parent = CDW_FilePath(start.c_str()).GetParentPathText(false);
    // A path that is its own parent is the top, so the text is emptied there; otherwise the loop
    // would repeat the same path for ever.
    start = parent == start ? std::string() : parent;
  }
  settings.startFolder = CDW_FilePath(start.c_str());
  TDW_FileDialogResult result;
  // The folder changes only when the picker succeeded and returned a path; in the other cases the
  // earlier choice stays.
  if (CDW_FileDialog::InitChooseFolder().Run(settings, result, GetWindow()) && result.hasPaths)
    folder = result.first;
}

void CDW_KoltOptionsGeneralPane::Fill(const TDW_AppSettings& s) {
  rememberMatSize.SetChecked(s.rememberLastMatSize, true);
  autoScaleMat.SetChecked(s.autoScaleMatToFitWindow, true);
  autoPropTabs.SetChecked(s.autoPropTabs, true);
  keepMatVisible.SetChecked(s.keepMatVisible, true);
  warnFonts.SetChecked(s.warnTooManyFonts, true);
  svgDpi.SetSelection(s.svgDpi);
  libraryFolder_ = s.libraryFolder;
  artworkFolder_ = s.artworkFolder;
}

void CDW_KoltOptionsGeneralPane::Store(TDW_AppSettings& s) {
  s.rememberLastMatSize = rememberMatSize.IsChecked();
  s.autoScaleMatToFitWindow = autoScaleMat.IsChecked();
  s.autoPropTabs = autoPropTabs.IsChecked();
  s.keepMatVisible = keepMatVisible.IsChecked();
  s.warnTooManyFonts = warnFonts.IsChecked();
  s.svgDpi = svgDpi.GetSelection();
  s.libraryFolder = libraryFolder_;
  s.artworkFolder = artworkFolder_;
}

bool CDW_KoltOptionsEditPane::OnInitDialog() {
  const bool bound = BindControl(FourCC("cDrg"), dragOnMat) && BindControl(FourCC("cKpr"), keepProportions) &&
                     BindControl(FourCC("cFpr"), freeTransform) && BindControl(FourCC("cFsh"), hiddenFlag) &&
                     BindControl(FourCC("eAng"), angle) && BindControl(FourCC("eNud"), nudge) &&
                     BindControl(FourCC("eArr"), arrowStep) && BindControl(FourCC("eShz"), shadowSize) &&
                     BindControl(FourCC("cSmp"), simplify) && BindControl(FourCC("eSmp"), simplifyThreshold) &&
                     BindControl(FourCC("cFop"), fillClosed);
  if (!bound) return false;
  // The control is bound and filled like the others but stays out of sight; Store writes false for
  // its flag whatever the box holds.
  hiddenFlag.Show(false);
  angle.SetInputFilter(CDW_ControlEditBox::kFilterDecimal);
  angle.AttachArrows(0, 360, 5);
  for (CDW_ControlEditBoxMeasure* box : {&nudge, &arrowStep, &shadowSize}) {
    box->SetInputFilter(CDW_ControlEditBox::kFilterDecimal);
    // These are inch values. SetUnits replaces them for a known document unit, and the same
    // numbers stay right when it falls back to inches.
    box->AttachArrows(0, 20, 0.1);
  }
  for (CDW_ControlEditBox* box : {static_cast<CDW_ControlEditBox*>(&angle), static_cast<CDW_ControlEditBox*>(&nudge),
                                  static_cast<CDW_ControlEditBox*>(&arrowStep),
                                  static_cast<CDW_ControlEditBox*>(&shadowSize)}) {
    box->SetDecimals(kMeasureDecimals);
    box->InstallKeyFilter(this, 0xFFFF);
    // A step by the arrows leaves the focus where it is, so OnFocusChange would not run by itself;
    // Normalise stands in for it.
    box->Stepped.Add(this, &CDW_KoltOptionsEditPane::Normalise);
  }
  simplifyThreshold.SetInputFilter(CDW_ControlEditBox::kFilterDigits);
  return true;
}

// Sets unit, range and step of the three length boxes together with factor_, the number of
// document units in one inch. It does not convert numbers already in the boxes, so the caller has
// to set them again afterwards, as Fill does.
void CDW_KoltOptionsEditPane::SetUnits(std::int32_t documentUnit) {
  struct Units {
    double factor;
    std::int32_t unit;
    double maximum;
    double step;
  };
  static const Units kUnits[] = {{1.0, CDW_ControlEditBoxMeasure::kUnitInch, 20, 0.1},
                                 {25.4, CDW_ControlEditBoxMeasure::kUnitMm, 200, 1.0},
                                 {2.54, CDW_ControlEditBoxMeasure::kUnitCm, 200, 0.1}};
  if (documentUnit < 0 || documentUnit > 2) {
    for (CDW_ControlEditBoxMeasure* box : {&nudge, &arrowStep, &shadowSize})
      box->SetUnit(CDW_ControlEditBoxMeasure::kUnitInch, false);
    // factor_ is left alone here: it is still 1.0, which suits inches, unless an earlier call
    // chose another unit.
    return;
  }
  const Units& u = kUnits[documentUnit];
  factor_ = u.factor;
  for (CDW_ControlEditBoxMeasure* box : {&nudge, &arrowStep, &shadowSize}) {
    box->SetUnit(u.unit, false);
    box->SetRange(0, u.maximum, u.step);
  }
}

void CDW_KoltOptionsEditPane::Fill(const TDW_AppSettings& s) {
  // This must come first, because the SetDouble calls below scale by factor_. With millimetres a
  // stored 0.5 inch appears as 0.5 * 25.4 = 12.7.
  SetUnits(owner_->GetDocumentUnit());
  dragOnMat.SetChecked(s.keepDragObjectsOnMat, true);
  keepProportions.SetChecked(s.keepProportionsByDefault, true);
  // The box means the opposite of the setting: it is checked when proportions are not kept. Store
  // inverts it again, and the two must change together.
  freeTransform.SetChecked(!s.keepProportionsFreeTransform, true);
  hiddenFlag.SetChecked(s.interfaceFlags[0], true);
  simplify.SetChecked(s.autoSimplify, true);
  fillClosed.SetChecked(s.fillClosedOnly, true);
  shadowSize.SetDouble(s.defaultShadowSize * factor_, 0, kMeasureDecimals, true);
  nudge.SetDouble(s.nudgeIncrement * factor_, 0, kMeasureDecimals, true);
  arrowStep.SetDouble(s.arrowKeyIncrement * factor_, 0, kMeasureDecimals, true);
  angle.SetDouble(s.angleConstrain, 0, kMeasureDecimals, true);
  simplifyThreshold.SetInt(s.autoSimplifyThresh, true);
}

// Reads the controls back into the record, undoing the scaling of Fill: 12.7 in a millimetre box
// becomes 12.7 / 25.4 = 0.5 inch. A length box whose text gives no number leaves its setting as it
// was, so one bad entry does not spoil the rest.
void CDW_KoltOptionsEditPane::Store(TDW_AppSettings& s) {
  s.keepDragObjectsOnMat = dragOnMat.IsChecked();
  s.keepProportionsByDefault = keepProportions.IsChecked();
  s.keepProportionsFreeTransform = !freeTransform.IsChecked();
  s.interfaceFlags[0] = false;
  s.autoSimplify = simplify.IsChecked();
  s.fillClosedOnly = fillClosed.IsChecked();
  double value = 0.0;
  if (shadowSize.GetDoubleChecked(value)) s.defaultShadowSize = value / factor_;
  if (nudge.GetDoubleChecked(value)) s.nudgeIncrement = value / factor_;
  if (arrowStep.GetDoubleChecked(value)) s.arrowKeyIncrement = value / factor_;
  // Only a readable number replaces the stored angle, held to the arrows' range.
  const std::string angleText = angle.GetWholeText();
  const char* end = nullptr;
  // The parse sets end before the test below reads it. Typing 400 stores 360, the top of the
  // range, while a text from which nothing could be parsed leaves end at its start and the old
  // angle in place.
  const double typed = angle.HoldToRange(ParseClassicDouble(angleText.c_str(), &end));
  if (end != angleText.c_str() && !std::isnan(typed)) s.angleConstrain = typed;
  int threshold = 0;
  // Unlike the lengths and the angle, an unreadable threshold does not keep the old value but
  // becomes 0.
  s.autoSimplifyThresh = simplifyThreshold.GetIntChecked(threshold) ? threshold : 0;
}

bool CDW_KoltOptionsEditPane::IsMeasure(ControlRef control) const {
  return control && (control == nudge.GetControl() || control == arrowStep.GetControl() ||
                     control == shadowSize.GetControl());
}

// Tidies the length box that has just lost the focus by reading its number and writing it back
// with three decimals. Text that is not a number stays as typed. The answer is false in every
// case, so the focus change is not claimed as handled.
bool CDW_KoltOptionsEditPane::OnFocusChange(ControlRef, ControlRef previous) {
  if (!IsMeasure(previous)) return false;
  CDW_ControlEditBoxMeasure* box = previous == nudge.GetControl()       ? &nudge
                                   : previous == arrowStep.GetControl() ? &arrowStep
                                                                        : &shadowSize;
  double value = 0.0;
  if (box->GetDoubleChecked(value)) box->SetDouble(value, 0, kMeasureDecimals, true);
  return false;
}

// Passes the box as the one losing the focus, so stepping and leaving a box share one path. The
// angle box reports here too, but IsMeasure turns it away and its text stays untouched.
void CDW_KoltOptionsEditPane::Normalise(CDW_ControlEditBox* box) {
  if (box) OnFocusChange(nullptr, box->GetControl());
}

// The panes receive this while the dialog is still being built, which works because their
// constructors just store the pointer. The settings are held by reference and must outlive the
// dialog.
CDW_KoltOptionsDialog::CDW_KoltOptionsDialog(CDW_Dialog* mainWindow, TDW_AppSettings& settings, int firstPane,
                                             std::int32_t documentUnit)
    : firstPane_(firstPane),
      general_(this),
      edit_(this),
      mainWindow_(mainWindow),
      settings_(settings),
      documentUnit_(documentUnit) {}

// The order matters: the panes are attached before the tabs refer to them, and filling comes last
// because it writes to the panes' controls. A failure to bind the tab or attach a pane stops the
// start-up.
bool CDW_KoltOptionsDialog::OnInitDialog() {
  if (!BindControl(kTab, tab_)) return false;
  if (!general_.AttachToPane(nullptr, kOptionsGeneralPaneId, GetWindow(), kOptionsGeneralPaneId) ||
      !edit_.AttachToPane(nullptr, kOptionsEditPaneId, GetWindow(), kOptionsEditPaneId))
    return false;
  tab_.BindPane(kOptionsGeneralPaneId, kStringGeneralTab);
  tab_.BindPane(kOptionsEditPaneId, kStringEditTab);
  tab_.ShowPane(firstPane_, true);
  FillPanes(settings_);
  return true;
}

void CDW_KoltOptionsDialog::FillPanes(const TDW_AppSettings& settings) {
  general_.Fill(settings);
  edit_.Fill(settings);
}

bool CDW_KoltOptionsDialog::OnCommand(std::uint32_t id, EventRef*) {
  if (id == kDefaults) {
    if (StandardAlertById(GetWindow(), kAlertFlagsQuestion, kStringDefaultsHeadline, kStringDefaultsMessage) ==
        kAlertResultOk) {
      TDW_AppSettings defaults;
      defaults.ResetFolderPaths();  // a fresh record has no folders yet
      // Only the controls and the panes' folders change here. settings_ keeps its values until OK,
      // so Cancel still undoes a confirmed return to the defaults.
      FillPanes(defaults);
    }
    return true;
  }
  if (id == kDialogResultCancel) return EndDialog(kDialogResultCancel);
  if (id == kDialogResultOk) {
    general_.Store(settings_);
    edit_.Store(settings_);
    return EndDialog(kDialogResultOk);
  }
  return false;
}
