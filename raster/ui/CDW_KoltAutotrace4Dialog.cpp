/*
 * Runs the autotrace dialog: it binds the window's controls by four-character codes, shows the
 * trace settings in them and takes edits back. After OnInitDialog, edits arrive through OnCommand,
 * OnFocusChange and OnBoxStepped, which either go on to PrepareBitmap or UpdatePreview, or mark
 * the trace as out of date through InvalidateTrace. The settings belong to the main window, and
 * FillControls saves a copy there that RestoreValues shows again. One slider and one box serve all
 * three modes: threshold (0), colour count (1) and colour tolerance (2), each with its own limits.
 */
#include "raster/ui/CDW_KoltAutotrace4Dialog.h"

#include <algorithm>
#include <climits>
#include <cstdlib>

#include "document/CDW_KoltObject.h"
#include "document/CDW_KoltObjectImage.h"
#include "document/TDW_KoltPage.h"
#include "document/TDW_ObjectSelection.h"
#include "framework/Alerts.h"
#include "framework/CDW_FileDialog.h"
#include "raster/trace/TDW_TraceParams.h"
#include "raster/trace/TraceWorkFolder.h"
#include "windowing/HIView.h"

namespace {

// The array of 5 is four characters and the terminator, so a code of any other length does not
// compile; shorter ones are padded with blanks, as in "ok  ". Being constexpr, the result can
// serve as a case label.
constexpr std::uint32_t Trace4Code(const char (&text)[5]) { return FourCC(text); }

// Help tags of the controls that have one.
struct Trace4HelpTag {
  std::uint32_t code;
  int stringId;
};
constexpr Trace4HelpTag kTrace4HelpTags[] = {
    {Trace4Code("bAui"), 2148}, {Trace4Code("mMod"), 2149}, {Trace4Code("eAub"), 2150},
    {Trace4Code("eAuc"), 2151}, {Trace4Code("eAud"), 2152}, {Trace4Code("eRdb"), 2228},
    {Trace4Code("cNod"), 2156}, {Trace4Code("lAlp"), 2230}, {Trace4Code("cAub"), 2154},
    {Trace4Code("cImg"), 2155}, {Trace4Code("bZmi"), 2225}, {Trace4Code("bZmo"), 2226},
    {Trace4Code("bZmf"), 2227}, {Trace4Code("bAup"), 2229},
};

// The brightness threshold runs 0 to 255, not in percent: its label says no percent.
constexpr int kStringLabelBrightness = 5280;

// Mode 2, like any value other than 0 and 1, gets the threshold label.
int ModeLabelString(int mode) {
  if (mode == 1) return CDW_KoltAutotrace4Dialog::kStringLabelColors;
  return mode == 0 ? kStringLabelBrightness : CDW_KoltAutotrace4Dialog::kStringLabelThreshold;
}

}  // namespace

CDW_KoltAutotrace4Dialog::CDW_KoltAutotrace4Dialog(CDW_KoltRasterUIHost* mainWindow)
    : preview_(this), palette_(this), mainWindow_(mainWindow) {
  preview_.SetScrollView(&previewScroll_);
  palette_.SetScrollView(&paletteScroll_);
}

CDW_KoltAutotrace4Dialog::~CDW_KoltAutotrace4Dialog() {
  // The layout refers to the controls; it goes first.
  layout_.Clear();
  // The dialog owns result_. Deleting null does nothing, so a dialog without a result needs no
  // test here.
  delete result_;
}

// Hands out a reference, so a write through it changes the main window's settings at once. Without
// a main window the callers share one static object, which keeps its values from one dialog to the
// next.
TDW_TraceParams& CDW_KoltAutotrace4Dialog::GetTraceParams() {
  static TDW_TraceParams detached;
  return mainWindow_ ? mainWindow_->GetTraceParams() : detached;
}

// The order matters: the later steps work on bound controls, and FillControls selects list entries
// and sets slider values whose items and ranges InitControls has put in place.
bool CDW_KoltAutotrace4Dialog::OnInitDialog() {
  BindControls();
  InitControls();
  GetContentBounds(initialBounds_);
  layout_.SetSize(initialBounds_.Width(), initialBounds_.Height());
  layout_.AddControl(&settingsFrame_, false, false, false, true);
  for (CDW_Control* control : std::initializer_list<CDW_Control*>{&outputFrame_, &previewScroll_, &preview_})
    layout_.AddControl(control, false, false, true, true);
  for (CDW_Control* control :
       std::initializer_list<CDW_Control*>{&defaultsButton_, &saveButton_, &updateButton_, &staleText_})
    layout_.AddControl(control, false, true, false, false);
  layout_.AddControl(&okButton_, true, true, false, false);
  layout_.AddControl(&cancelButton_, true, true, false, false);
  FillControls();
  for (const Trace4HelpTag& tag : kTrace4HelpTags) {
    ControlRef control = nullptr;
    const ControlID id{tag.code, kDialogId};
    // A code that finds no control is passed over, and the dialog still opens.
    if (GetControlByID(GetWindow(), &id, &control) == noErr) SetControlHelpTag(this, control, tag.stringId);
  }
  return true;
}

// A code used here can also appear in kTrace4HelpTags and as a case in OnCommand, so changing one
// means changing it in those places too.
bool CDW_KoltAutotrace4Dialog::BindControls() {
  BindControl(Trace4Code("bAui"), browseButton_);
  BindControl(Trace4Code("sAui"), nameText_);
  BindControl(Trace4Code("uAui"), thumbnail_);
  BindControl(Trace4Code("sSiz"), sizeText_);
  BindControl(Trace4Code("mMod"), modeList_);
  BindControl(Trace4Code("sAub"), modeLabel_);
  BindControl(Trace4Code("lAub"), modeSlider_);
  BindControl(Trace4Code("eAub"), modeValueBox_);
  BindControl(Trace4Code("eAuc"), cornerBox_);
  BindControl(Trace4Code("eAud"), detailBox_);
  BindControl(Trace4Code("mSmp"), sampleList_);
  BindControl(Trace4Code("eSmp"), sampleBox_);
  BindControl(Trace4Code("eRdb"), doubleLineBox_);
  BindControl(Trace4Code("cNod"), nodesCheck_);
  BindControl(Trace4Code("sNod"), nodeCountText_);
  BindControl(Trace4Code("lAlp"), opacitySlider_);
  BindControl(Trace4Code("cAlc"), alphaCheck_);
  BindControl(Trace4Code("bCol"), colorButton_);
  BindControl(Trace4Code("bClp"), pickSwatch_);
  BindControl(Trace4Code("sRgb"), rgbText_);
  BindControl(Trace4Code("sChc"), pickHint_);
  BindControl(Trace4Code("uPls"), paletteScroll_);
  BindControl(Trace4Code("uPlv"), palette_);
  palette_.SetScrollView(&paletteScroll_);
  BindControl(Trace4Code("uPrs"), previewScroll_);
  BindControl(Trace4Code("uPrv"), preview_);
  preview_.SetScrollView(&previewScroll_);
  BindControl(Trace4Code("bCrp"), cropButton_);
  BindControl(Trace4Code("bZmi"), zoomInButton_);
  BindControl(Trace4Code("bZmo"), zoomOutButton_);
  BindControl(Trace4Code("bZmf"), zoomFitButton_);
  BindControl(Trace4Code("cAub"), breakApartCheck_);
  BindControl(Trace4Code("cImg"), keepImageCheck_);
  BindControl(Trace4Code("cBlk"), outerOnlyCheck_);
  BindControl(Trace4Code("sAup"), staleText_);
  BindControl(Trace4Code("xOut"), outputFrame_);
  BindControl(Trace4Code("xSet"), settingsFrame_);
  BindControl(Trace4Code("bDef"), defaultsButton_);
  BindControl(Trace4Code("bAup"), updateButton_);
  BindControl(Trace4Code("bAus"), saveButton_);
  BindControl(Trace4Code("ok  "), okButton_);
  BindControl(Trace4Code("not!"), cancelButton_);
  cropButton_.SetIconFile("tool_crop.icns", 0);
  cropButton_.Show(true);
  return true;
}

bool CDW_KoltAutotrace4Dialog::InitControls() {
  // The working files live in the tracers' private folder; leftovers of an earlier run go.
  if (SetToTraceWorkingFile("trace.svg", svgPath_)) ClearTraceOutputFile(svgPath_);
  // When the folder cannot be had, the path stays unchanged and nothing is deleted.
  if (SetToTraceWorkingFile("trace.bmp", bmpPath_)) ClearTraceOutputFile(bmpPath_);
  struct BoxRange {
    CDW_ControlEditBox* box;
    int minimum, maximum;
  };
  // These are starting ranges. UpdateModeControls replaces that of modeValueBox_ with the range of
  // the current mode.
  const BoxRange boxes[] = {{&sampleBox_, 0, 20},
                            {&modeValueBox_, 0, 255},
                            {&cornerBox_, 0, 100},
                            {&detailBox_, 0, 100},
                            {&doubleLineBox_, 0, 100}};
  for (const BoxRange& b : boxes) {
    b.box->SetInputFilter(CDW_ControlEditBox::kFilterDigits);
    b.box->InstallKeyFilter(this, 1);
    b.box->AttachArrows(b.minimum, b.maximum, 1);
    b.box->Stepped.Add(this, &CDW_KoltAutotrace4Dialog::OnBoxStepped);
  }
  // InvalidateTrace shows the first of these texts, and StartColorPick shows the other two.
  staleText_.Show(false);
  pickHint_.Show(false);
  rgbText_.Show(false);
  opacitySlider_.SetRange(0, 100, false);
  modeSlider_.SetRange(0, 255, false);
  modeList_.RemoveAll();
  // The entries must stay in mode order, because CurrentMode takes the selected index as the mode.
  for (int id : {kStringModeBrightness, kStringModeColors, kStringModePickedColor}) modeList_.AddItemById(id);
  modeList_.EndUpdate();
  sampleList_.RemoveAll();
  // The index plus 1 is the sampleFactor, so these entries must run from 1 upwards.
  for (const char* item : {"x 1", "x 2", "x 3"}) sampleList_.AddItem(item);
  sampleList_.EndUpdate();
  // Colours are picked from the preview image through StartColorPick, so the button's own picker
  // is turned off.
  colorButton_.SetPickerDisabled(true);
  zoomInButton_.SetIconFile("zoomin.icns", 0);
  zoomOutButton_.SetIconFile("zoomout.icns", 0);
  zoomFitButton_.SetIconFile("zoomfit.icns", 0);
  cropOn_ = false;
  cropButton_.SetPressed(false, true);
  preview_.Refresh(0);
  return true;
}

// Copies the settings into the controls, then looks for an image in the page's selection to start
// with. The settings are not changed here; they are limited only for display, so a mode outside 0
// to 2 shows as the nearest one.
void CDW_KoltAutotrace4Dialog::FillControls() {
  TDW_TraceParams& settings = GetTraceParams();
  nodeCountText_.Clear(false);
  sizeText_.Clear(false);
  nameText_.SetTextById(kStringNoImage, false);
  nodesCheck_.SetChecked(settings.showNodes != 0, false);
  // A sampleFactor of 2 selects index 1; values outside 1 to 3 show as the nearest entry.
  sampleList_.SetSelection(std::clamp(settings.sampleFactor, 1, 3) - 1);
  sampleBox_.SetInt(settings.sampleAmount, false);
  opacitySlider_.SetValue(settings.previewOpacity, false);
  preview_.SetImageOpacity(settings.previewOpacity / 100.0);
  cornerBox_.SetInt(settings.GetCornerThresholdPercent(), false);
  // Detail is the reverse of the speckle size: a speckleSize of 10 shows as 90. OnFocusChange and
  // RestoreValues use the same conversion.
  detailBox_.SetInt(100 - settings.speckleSize, false);
  doubleLineBox_.SetInt(settings.doubleLineTolerance, false);
  keepImageCheck_.SetChecked(settings.keepImage != 0, false);
  outerOnlyCheck_.SetChecked(settings.removeInnerPaths != 0, false);
  alphaCheck_.SetChecked(settings.useAlpha != 0, false);
  modeList_.SetSelection(std::clamp(settings.mode, 0, 2));
  colorButton_.SetColor(std::uint32_t(settings.pickedColor), false);
  UpdateModeControls(settings.mode);
  // The copy is taken at opening, before the user can edit anything, so RestoreValues can go back
  // to it.
  if (mainWindow_) mainWindow_->GetBackupTraceParams() = settings;
  // Switched off before the search for an image, so a dialog opened without one starts with these
  // controls disabled.
  EnableControls(false);

  // The page stays null without a main window or a document, and the search is then skipped.
  TDW_KoltPage* page = mainWindow_ && mainWindow_->GetDocument() ? mainWindow_->GetCurrentPage() : nullptr;
  CDW_KoltObjectImage* image = nullptr;
  if (page) {
    for (CDW_KoltObject* object : page->GetSelection().objects) {
      // The first object of the image kind ends the search, even if further images are selected.
      if (object && object->GetKind() == kKindImage) {
        image = dynamic_cast<CDW_KoltObjectImage*>(object);
        break;
      }
    }
  }
  if (image) {
    const bool loaded = LoadImage(image->GetImagePath(), true);
    ImageChanged();
    // Set only after a successful load, so a selected image whose file cannot be read is not taken
    // as the source.
    if (loaded) selectedImage_ = image;
  }
}

void CDW_KoltAutotrace4Dialog::EnableControls(bool on) {
  // The browse and cancel buttons are left out on purpose of this list's effect: with everything
  // here off, the user can still choose an image or leave.
  CDW_Control* const controls[] = {&updateButton_,   &saveButton_,   &modeList_,        &alphaCheck_,
                                   &modeValueBox_,   &cornerBox_,    &detailBox_,       &doubleLineBox_,
                                   &sampleList_,     &sampleBox_,    &breakApartCheck_, &keepImageCheck_,
                                   &outerOnlyCheck_, &zoomInButton_, &zoomOutButton_,   &zoomFitButton_,
                                   &cropButton_,     &okButton_};
  for (CDW_Control* control : controls) control->Enable(on);
}

// A selection outside 0 to 2, such as none at all, becomes the nearest mode, so the result can
// index kModeValueMinimum and kModeValueMaximum.
int CDW_KoltAutotrace4Dialog::CurrentMode() { return std::clamp(modeList_.GetSelection(), 0, 2); }

int CDW_KoltAutotrace4Dialog::ClampModeValue(int value) {
  const int mode = CurrentMode();
  return std::clamp(value, kModeValueMinimum[mode], kModeValueMaximum[mode]);
}

// The slider and the box show the same value, so both are set together.
void CDW_KoltAutotrace4Dialog::SetModeValueControls(int value) {
  modeSlider_.SetValue(value, true);
  modeValueBox_.SetInt(value, true);
}

// Refills the shared value controls from the setting that belongs to the mode, then shows the
// controls that mode uses. A threshold of 0.5 becomes int(127.5) = 127 on the 0 to 255 scale. The
// value is limited for display, and the setting stays as it is.
void CDW_KoltAutotrace4Dialog::UpdateModeControls(std::int32_t mode) {
  mode = std::clamp(mode, 0, 2);
  const TDW_TraceParams& settings = GetTraceParams();
  int value = 0;
  if (mode == 0) value = int(settings.threshold * 255);
  if (mode == 1) value = settings.colorCount;
  if (mode == 2) value = int(settings.colorTolerance);
  value = std::clamp(value, kModeValueMinimum[mode], kModeValueMaximum[mode]);
  modeLabel_.SetTextById(ModeLabelString(mode), true);
  // The new range goes in before the value, so that the value meets its own mode's limits and not
  // those of the mode before.
  modeValueBox_.SetRange(kModeValueMinimum[mode], kModeValueMaximum[mode], 1);
  SetModeValueControls(value);
  // The alpha option appears in brightness mode alone, and there only for an image that has
  // transparent pixels.
  alphaCheck_.Show(mode == 0 && HasTransparentPixels());
  colorButton_.Show(mode == 2);
  palette_.Show(mode == 1);
  paletteScroll_.Show(mode == 1);
  pickSwatch_.Show(false);
}

void CDW_KoltAutotrace4Dialog::ModeChanged() {
  const int mode = CurrentMode();
  // The settings take the new mode before the controls are refilled from them.
  GetTraceParams().SetMode(mode);
  UpdateModeControls(mode);
  if (mode == 1)
    PrepareBitmap(true);
  else
    UpdatePreview();
}

// Returns the number in the box, or puts fallback into the box and returns that, so the box and
// the caller agree. The range is not checked here; callers do that or leave it to the setter.
int CDW_KoltAutotrace4Dialog::BoxValue(CDW_ControlEditBox& box, int fallback) {
  int value = 0;
  if (box.GetIntChecked(value)) return value;
  // An emptied box keeps the value it had.
  box.SetInt(fallback, true);
  return fallback;
}

// Parses the box's whole text, so that StoreModeValue sees an out-of-range number as it was typed.
// Typing 99999999999 gives INT_MAX instead of a wrapped number. A box without a number goes the
// way of BoxValue.
int CDW_KoltAutotrace4Dialog::TypedValue(CDW_ControlEditBox& box, int fallback) {
  int value = 0;
  if (!box.GetIntChecked(value)) return BoxValue(box, fallback);
  const long typed = std::strtol(box.GetWholeText().c_str(), nullptr, 10);
  return int(std::clamp<long>(typed, INT_MIN, INT_MAX));
}

void CDW_KoltAutotrace4Dialog::StoreModeValue() {
  TDW_TraceParams& settings = GetTraceParams();
  const int mode = CurrentMode();
  int current = modeSlider_.GetValue();
  // The stored setting is what an emptied box falls back to.
  if (mode == 0) current = int(settings.threshold * 255);
  if (mode == 1) current = settings.colorCount;
  if (mode == 2) current = int(settings.colorTolerance);
  // The fallback is brought into range first, so an emptied box in colour mode does not end in the
  // early return below.
  const int typed = TypedValue(modeValueBox_, ClampModeValue(current));
  // A colour count out of range stays in the box as typed, for the next trace to refuse in
  // words; put back in range here it would be traced without a word. The count and the
  // bitmap stay as they were.
  if (mode == 1 && ClampModeValue(typed) != typed) return;
  // Here a typed value can differ from value only in modes 0 and 2, where it is pulled to the
  // nearest limit.
  const int value = ClampModeValue(typed);
  if (mode == 1) settings.colorCount = value;
  if (mode == 2) settings.colorTolerance = value;
  // The reverse of the conversion above: 51 is stored as 51 / 255 = 0.2.
  if (mode == 0) settings.threshold = value / 255.0;
  SetModeValueControls(value);
  PrepareBitmap(true);
}

// For changes that do not start a new trace at once: the old traced object leaves the preview and
// the note stays up as a sign that the result no longer fits the settings. result_ itself is not
// touched here.
void CDW_KoltAutotrace4Dialog::InvalidateTrace() {
  staleText_.Show(true);
  preview_.SetTracedObject(nullptr, true);
}

// A step in the mode value is stored and applied at once; a step in another box just makes the
// trace out of date and is not written to the settings here.
void CDW_KoltAutotrace4Dialog::OnBoxStepped(CDW_ControlEditBox* box) {
  if (box == &modeValueBox_)
    StoreModeValue();
  else
    InvalidateTrace();
}

// Takes over a box's value when the focus leaves it. True means that one of the boxes handled here
// lost the focus; with no previous control, or another one, nothing is done.
bool CDW_KoltAutotrace4Dialog::OnFocusChange(ControlRef, ControlRef previous) {
  if (previous == nullptr) return false;
  TDW_TraceParams& settings = GetTraceParams();
  if (previous == modeValueBox_.GetControl()) {
    StoreModeValue();
  } else if (previous == cornerBox_.GetControl()) {
    // The setter checks the range itself, and its refusal is what brings up the alert.
    if (!settings.SetCornerThresholdPercent(
            unsigned(BoxValue(cornerBox_, settings.GetCornerThresholdPercent()))))
      ErrorAlertById(GetWindow(), kStringValueAlertTitle, kStringCornerRefused);
  } else if (previous == detailBox_.GetControl()) {
    const int value = BoxValue(detailBox_, 100 - settings.speckleSize);
    // The test for more than 100 has to come before the subtraction: 101 would give -1, which
    // turns into a huge number as unsigned.
    if (value > 100 || !settings.SetSpeckleSize(unsigned(100 - value)))
      ErrorAlertById(GetWindow(), kStringValueAlertTitle, kStringDetailRefused);
  } else if (previous == doubleLineBox_.GetControl()) {
    // Called for its effect on an emptied box, which gets the setting back; the number is not
    // stored here.
    BoxValue(doubleLineBox_, settings.doubleLineTolerance);
    InvalidateTrace();
  } else if (previous == sampleBox_.GetControl()) {
    BoxValue(sampleBox_, settings.sampleAmount);
  } else {
    return false;
  }
  return true;
}

bool CDW_KoltAutotrace4Dialog::OnMouseMove(int x, int y, std::uint32_t) {
  if (!preview_.GetControl()) return false;
  HIPoint point{double(x), double(y)};
  HIViewConvertGlobalPoint(&point, preview_.GetControl(), false);
  // No bounds are checked here, so the preview can receive points outside its own area, negative
  // ones included.
  preview_.OnMouseMoved(int(point.x), int(point.y));
  return false;
}

bool CDW_KoltAutotrace4Dialog::OnSize(int width, int height) {
  // The layout moves the controls first, so that the preview is refreshed at its new size.
  layout_.Resize(width, height);
  if (preview_.GetControl()) preview_.Refresh(CDW_KoltControlAutotrace4Preview::kRefreshNewSurface);
  return true;
}

// Handles the commands of the controls and passes unknown ones to CDW_Dialog. Check boxes and the
// sample list write their setting at once, while Update, Save and OK call ReadControls first and
// do nothing more when it returns false.
bool CDW_KoltAutotrace4Dialog::OnCommand(std::uint32_t id, EventRef* event) {
  TDW_TraceParams& settings = GetTraceParams();
  switch (id) {
    case Trace4Code("bAui"):
      Browse();
      return true;
    case Trace4Code("mMod"):
      ModeChanged();
      return true;
    case Trace4Code("lAub"): {
      // The slider's range is the same in every mode; the mode's own range holds its value.
      const int value = ClampModeValue(modeSlider_.GetValue());
      SetModeValueControls(value);
      PrepareBitmap(true);
      return true;
    }
    case Trace4Code("cAlc"):
      settings.useAlpha = alphaCheck_.IsChecked() ? 1 : 0;
      PrepareBitmap(true);
      return true;
    case Trace4Code("cNod"):
      settings.showNodes = nodesCheck_.IsChecked() ? 1 : 0;
      preview_.Refresh(0);
      return true;
    case Trace4Code("lAlp"):
      preview_.SetImageOpacity(opacitySlider_.GetValue() / 100.0);
      preview_.Refresh(0);
      return true;
    case Trace4Code("mSmp"):
      // The list index 0 to 2 becomes the factor 1 to 3, the reverse of the step in FillControls.
      settings.sampleFactor = std::clamp(sampleList_.GetSelection(), 0, 2) + 1;
      InvalidateTrace();
      return true;
    case Trace4Code("bCol"):
      StartColorPick();
      return true;
    case Trace4Code("bCrp"):
      cropOn_ = !cropOn_;
      cropChanged_ = true;
      cropButton_.SetPressed(cropOn_, true);
      preview_.Refresh(0);
      return true;
    case Trace4Code("bZmi"):
      preview_.SetZoom(CDW_KoltControlAutotrace4Preview::kZoomIn, 0.1, true);
      return true;
    case Trace4Code("bZmo"):
      preview_.SetZoom(CDW_KoltControlAutotrace4Preview::kZoomOut, 0.1, true);
      return true;
    case Trace4Code("bZmf"):
      preview_.SetZoom(CDW_KoltControlAutotrace4Preview::kZoomFit, 0.0, true);
      return true;
    case Trace4Code("bDef"):
      RestoreValues();
      return true;
    case Trace4Code("bAup"):
      if (ReadControls()) UpdatePreview();
      return true;
    case Trace4Code("bAus"):
      if (ReadControls()) SaveSvg();
      return true;
    case static_cast<std::uint32_t>(kDialogResultOk):
      // The dialog closes only if both calls succeed; otherwise it stays open with the user's
      // input.
      if (ReadControls() && Apply()) {
        EndDialog(kDialogResultOk);
        if (mainWindow_) mainWindow_->OnToolDialogClosed(std::uint32_t(kDialogResultOk));
      }
      return true;
    case static_cast<std::uint32_t>(kDialogResultCancel):
      EndDialog(kDialogResultCancel);
      if (mainWindow_) mainWindow_->OnToolDialogClosed(std::uint32_t(kDialogResultCancel));
      return true;
    default:
      return CDW_Dialog::OnCommand(id, event);
  }
}

// Puts the values saved at opening back into the mode value, corner and detail controls, for the
// mode now selected. The settings are not written here. Without a main window the current settings
// stand in for the saved ones.
void CDW_KoltAutotrace4Dialog::RestoreValues() {
  const TDW_TraceParams& backup = mainWindow_ ? mainWindow_->GetBackupTraceParams() : GetTraceParams();
  const int mode = CurrentMode();
  int value = 0;
  if (mode == 0) value = int(backup.threshold * 255);
  if (mode == 1) value = backup.colorCount;
  if (mode == 2) value = int(backup.colorTolerance);
  modeLabel_.SetTextById(ModeLabelString(mode), true);
  modeValueBox_.SetRange(kModeValueMinimum[mode], kModeValueMaximum[mode], 1);
  SetModeValueControls(std::clamp(value, kModeValueMinimum[mode], kModeValueMaximum[mode]));
  cornerBox_.SetInt(backup.GetCornerThresholdPercent(), true);
  detailBox_.SetInt(100 - backup.speckleSize, true);
}

// ---- colour picking -----------------------------------------------------------------------------

void CDW_KoltAutotrace4Dialog::StartColorPick() {
  // Enters colour picking: the preview shows the source image, and the swatch and RGB text appear
  // while the mode value controls are hidden. The state lasts until ColorPicked is called with
  // hoverOnly false, which undoes these changes to the controls.
  const std::uint32_t colour = std::uint32_t(GetTraceParams().pickedColor);
  preview_.SetImage(source_);
  preview_.Refresh(0);
  preview_.SetPickMode(1);
  pickHint_.Show(true);
  // Red is in the lowest byte: 0x00336699 reads as R 153, G 102, B 51.
  rgbText_.Format(true, "R: %d; G: %d; B: %d", int(colour & 0xFF), int((colour >> 8) & 0xFF),
                  int((colour >> 16) & 0xFF));
  pickSwatch_.FillColor(colour);
  // With the browse button off, the source image cannot be exchanged through it during a pick.
  browseButton_.Enable(false);
  modeSlider_.Enable(false);
  modeValueBox_.Enable(false);
  pickSwatch_.Show(true);
  rgbText_.Show(true);
  modeLabel_.Show(false);
  modeSlider_.Show(false);
  modeValueBox_.Show(false);
}

// Serves both the moves and the end of a pick. With hoverOnly it updates the swatch and text, and
// a null colour is ignored. Otherwise the pick is over: a colour is stored and applied, while null
// leaves the old colour, and in both cases the normal controls come back.
void CDW_KoltAutotrace4Dialog::ColorPicked(const std::uint32_t* colour, bool hoverOnly) {
  if (hoverOnly) {
    if (!colour) return;
    rgbText_.Format(true, "R: %d; G: %d; B: %d", int(*colour & 0xFF), int((*colour >> 8) & 0xFF),
                    int((*colour >> 16) & 0xFF));
    pickSwatch_.FillColor(*colour);
    return;
  }
  // Pick mode ends before PrepareBitmap runs for the new colour.
  preview_.SetPickMode(0);
  pickHint_.Show(false);
  if (colour) {
    GetTraceParams().pickedColor = std::int32_t(*colour);
    colorButton_.SetColor(*colour, true);
    PrepareBitmap(true);
  }
  browseButton_.Enable(true);
  modeSlider_.Enable(true);
  modeValueBox_.Enable(true);
  pickSwatch_.Show(false);
  rgbText_.Show(false);
  modeLabel_.Show(true);
  modeSlider_.Show(true);
  modeValueBox_.Show(true);
}

// ---- file dialogs -------------------------------------------------------------------------------

bool CDW_KoltAutotrace4Dialog::ChooseImageFile(CDW_FilePath& path) {
  // The patterns are offered together as the first filter, then one by one, then all files. A
  // format added here therefore appears in both places.
  static const char* const kPatterns[] = {"*.bmp", "*.gif", "*.jpg",  "*.pct",
                                          "*.png", "*.psd", "*.tiff", "*.tga"};
  TDW_FileDialogSettings settings;
  settings.flags = kFileDialogFilters | kFileDialogTitle;
  settings.title = CDW_String(kStringNoImage);
  settings.filters.AddFilter("All Images", int(std::size(kPatterns)), kPatterns, 65535);
  for (const char* pattern : kPatterns) settings.filters.AddKnownFilter(pattern, false, 0, 65535);
  settings.filters.AddAllFilesFilter(65535);
  TDW_FileDialogResult result;
  CDW_FileDialog chooser = CDW_FileDialog::InitOpen();
  // False covers a cancelled dialog as well as one that returned no path; path is then unchanged.
  if (!chooser.Run(settings, result, GetWindow()) || !result.hasPaths) return false;
  path = result.first;
  return true;
}

bool CDW_KoltAutotrace4Dialog::ChooseSvgFile(CDW_FilePath& path) {
  TDW_FileDialogSettings settings;
  settings.flags = kFileDialogFilters | kFileDialogDefaultName | kFileDialogDefaultExtension;
  // Without a source file the suggested name is trace.svg.
  const std::string stem = sourcePath_.GetPosixText().empty() ? "trace" : sourcePath_.GetFileNameText(true);
  settings.defaultName = CDW_String((stem + ".svg").c_str());
  settings.defaultExtension = CDW_String("svg");
  settings.filters.AddKnownFilter("*.svg", false, 0, 65535);
  settings.filters.AddAllFilesFilter(65535);
  TDW_FileDialogResult result;
  CDW_FileDialog chooser = CDW_FileDialog::InitSave();
  if (!chooser.Run(settings, result, GetWindow()) || !result.hasPaths) return false;
  path = result.first;
  return true;
}

void CDW_KoltAutotrace4Dialog::Browse() {
  CDW_FilePath path;
  // A cancelled choice leaves the image and its source as they were.
  if (!ChooseImageFile(path)) return;
  // The source is now the file, not the selected image object.
  if (LoadImage(path, false)) selectedImage_ = nullptr;
  // Called after a failed load too, so the dialog follows whatever state LoadImage has left.
  ImageChanged();
}

// OnCommand calls this only after ReadControls has returned true. Cancelling the file dialog ends
// it before TraceToFile, so nothing is written.
void CDW_KoltAutotrace4Dialog::SaveSvg() {
  CDW_FilePath path;
  if (!ChooseSvgFile(path)) return;
  TraceToFile(path);
}
