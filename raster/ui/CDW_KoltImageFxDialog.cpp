/*
 * Runs the modal dialogs for the black and white, brightness, grayscale and halftone effects.
 * Controls write into the effect's settings; the effect is then updated and the preview repainted,
 * at once with live updating, otherwise on the update button. OnInitDialog binds the controls,
 * then initialises them, which creates the effect, and then writes its settings into them, so this
 * order must stay. The undo action spans the dialog's life: the constructor starts its snapshot,
 * Apply commits into it, and Close hands it to the host or takes it back.
 */
#include "raster/ui/CDW_KoltImageFxDialog.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <string>
#include <vector>

#include "document/ChangeCounter.h"
#include "document/TDW_ObjectSelection.h"
#include "document/undo/CDW_UndoAction_Kolt.h"
#include "framework/InterfaceBundle.h"
#include "framework/TDW_AppSettings.h"
#include "raster/ui/CDW_KoltRasterUIHost.h"

namespace {

// Indexed by kind - 1, so the order must follow the kind constants.
constexpr const char* kImageFxDialogNibs[] = {"IDD_IMAGE_FX_BLACKWHITE", "IDD_IMAGE_FX_BRIGHTNESS",
                                              "IDD_IMAGE_FX_GRAYSCALE", "IDD_IMAGE_FX_HALFTONE"};
// Must match the names below item by item; the two lookups between item and size also rely on
// there being three.
constexpr int kImageFxMatrixSizes[] = {2, 4, 8};
// The matrix and pattern lists of the dithering and halftone dialogs.
constexpr const char* kImageFxMatrixNames[] = {"2x2", "4x4", "8x8"};
// The list position itself is stored as orderedPattern, so reordering the names would change what
// a stored value means.
constexpr const char* kImageFxPatternNames[] = {"Dot", "Bayer", "Corner", "45 Degree"};

template <std::size_t N>
void ImageFxFillList(CDW_ControlDropList& list, const char* const (&texts)[N]) {
  list.RemoveAll();
  for (const char* text : texts) list.AddItem(text);
  list.EndUpdate();
}

}  // namespace

const char* CDW_KoltImageFxDialog::NibNameOfKind(std::int32_t kind) {
  return kind >= kKindBlackWhite && kind <= kKindHalftone ? kImageFxDialogNibs[kind - 1] : nullptr;
}

// The preview receives this while the dialog is still being built, which works because its
// constructor only stores the pointer.
CDW_KoltImageFxDialog::CDW_KoltImageFxDialog(CDW_KoltRasterUIHost* host, TDW_ObjectSelection* selection)
    : preview_(this), selection_(selection), host_(host) {
  preview_.SetScrollView(&previewScroll_);
  ResetChangeCounter();
  // Without a host there is no undo action, so later uses test the pointer. The snapshot begins
  // here, before the effect or the controls can change anything.
  if (host_ != nullptr) undoAction_ = host_->CreateUndoActionText("FX", 0);
  if (undoAction_ != nullptr) undoAction_->BeginPageSnapshot(CDW_UndoAction_Kolt::kModeSnapshot);
}

// Close leaves undoAction_ null, so this deletes only an action that never went through Close.
CDW_KoltImageFxDialog::~CDW_KoltImageFxDialog() {
  effect_.reset();
  delete undoAction_;
  undoAction_ = nullptr;
}

std::int32_t CDW_KoltImageFxDialog::RunByKind(WindowRef parent) {
  const char* nib = NibNameOfKind(kind_);
  if (nib == nullptr) return -1;
  return DoModal(GetMainNibRef(), nib, parent, kDialogId);
}

// Read from the application settings at each call, so the choice is shared by all the effect
// dialogs and outlasts each of them.
bool CDW_KoltImageFxDialog::IsLive() { return GetAppSettings().fxAutoUpdate; }

bool CDW_KoltImageFxDialog::BindControls() {
  BindControl(FourCC("uPrs"), previewScroll_);
  BindControl(FourCC("uPrv"), preview_);
  preview_.SetScrollView(&previewScroll_);
  BindControl(FourCC("bZmi"), zoomInButton_);
  BindControl(FourCC("bZmo"), zoomOutButton_);
  BindControl(FourCC("bZmf"), zoomFitButton_);
  BindControl(FourCC("cUpd"), liveBox_);
  BindControl(FourCC("bUpd"), updateButton_);
  BindControl(FourCC("ok  "), okButton_);
  BindControl(FourCC("not!"), cancelButton_);
  return true;
}

bool CDW_KoltImageFxDialog::InitControls() {
  liveBox_.SetChecked(IsLive(), false);
  // The buttons keep their titles when the icons are not installed.
  zoomInButton_.SetIconFile("zoomin.icns", 0);
  zoomOutButton_.SetIconFile("zoomout.icns", 0);
  zoomFitButton_.SetIconFile("zoomfit.icns", 0);
  return true;
}

// The effect must not be null. A missing selection gives it an empty list of sources.
void CDW_KoltImageFxDialog::TakeEffect(std::unique_ptr<CDW_KoltImageFx> effect) {
  effect_ = std::move(effect);
  // A page's selection lists top-level objects only, so it is handed over as it stands.
  effect_->SetSources(selection_ != nullptr ? selection_->objects : std::vector<CDW_KoltObject*>());
}

bool CDW_KoltImageFxDialog::OnInitDialog() {
  BindControls();
  InitControls();
  TDW_Rect bounds;
  GetContentBounds(bounds);
  // The opening size is the baseline from which OnSize measures growth.
  initialBounds_[0] = bounds.left;
  initialBounds_[1] = bounds.top;
  initialBounds_[2] = bounds.right;
  initialBounds_[3] = bounds.bottom;
  layout_.SetSize(bounds.Width(), bounds.Height());
  // The scroll view sizes the preview to its visible area, so the layout moves the scroll view only.
  layout_.AddControl(&previewScroll_, false, false, true, true);
  WriteControls();
  return true;
}

// The arrows change the number while the focus stays in the box, so Stepped is routed to the same
// commit as leaving the box. The limits here bind the arrows; typed numbers are checked by the
// setter given to TakeBox.
void CDW_KoltImageFxDialog::SetUpBox(CDW_ControlEditBox& box, std::uint32_t filter, int minimum, int maximum) {
  box.SetInputFilter(filter);
  box.AttachArrows(minimum, maximum, 1);
  box.InstallKeyFilter(this, 0xFFFF);
  box.Stepped.Add(this, &CDW_KoltImageFxDialog::OnBoxStepped);
}

void CDW_KoltImageFxDialog::OnBoxStepped(CDW_ControlEditBox* box) { CommitEdit(box); }

// Names the box as the control losing the focus, so the derived OnFocusChange reads and stores it
// although the focus has not moved.
void CDW_KoltImageFxDialog::CommitEdit(CDW_ControlEditBox* box) {
  if (box != nullptr) OnFocusChange(nullptr, box->GetControl());
}

void CDW_KoltImageFxDialog::WriteControls() { preview_.SetContent(true); }

// The factors convert inches to millimetres for 1 and to centimetres for 2: 2 inches are 50.8 or
// 5.08. Any other kind counts as inches.
void CDW_KoltImageFxDialog::SetUnits(std::int32_t unitKind) {
  int decimals = 1;
  switch (unitKind) {
    case 1:
      unitFactor_ = 25.4;
      decimals = 2;
      break;
    case 2:
      unitFactor_ = 2.54;
      decimals = 3;
      break;
    default:
      unitFactor_ = 1.0;
      decimals = 1;
      break;
  }
  UpdateControlStates(decimals);
}

void CDW_KoltImageFxDialog::StorePreviewFlag() { GetAppSettings().fxAutoUpdate = liveBox_.IsChecked(); }

// Validation comes before any change, so on false nothing is committed and OnCommand keeps the
// dialog open.
bool CDW_KoltImageFxDialog::Apply() {
  if (!ValidateControls()) return false;
  if (selection_ != nullptr) selection_->Clear();
  if (effect_ != nullptr) {
    // Updated once more because, with live updating off, settings may have changed since the last
    // preview.
    effect_->Update();
    effect_->Commit(undoAction_);
    // From here on a cancel has something to undo; Close tests this.
    committed_ = true;
  }
  // Ended after the commit, so that the changes lie between the two snapshot calls.
  if (undoAction_ != nullptr) undoAction_->EndPageSnapshot(CDW_UndoAction_Kolt::kModeSnapshot);
  if (host_ != nullptr) {
    host_->ClearPreviewObjects(true);
    host_->RefreshCanvas(0);
    host_->RefreshLayersList(false);
  }
  return true;
}

bool CDW_KoltImageFxDialog::RestoreCanvas() {
  if (host_ != nullptr) {
    host_->ClearPreviewObjects(true);
    host_->RefreshCanvas(0);
  }
  return true;
}

bool CDW_KoltImageFxDialog::UpdatePreviewIfValid() {
  if (!ValidateControls()) return false;
  UpdatePreview();
  return true;
}

// The field is a reference into the effect's settings, so the assignment is the whole store. The
// value is not checked here: callers pass one already clamped or tested. An unchanged value
// returns early and saves an update.
void CDW_KoltImageFxDialog::TakeSetting(std::int32_t& field, int value) {
  if (field == value) return;
  field = value;
  if (IsLive()) UpdatePreview();
}

void CDW_KoltImageFxDialog::UpdatePreview() {
  if (effect_ != nullptr) effect_->Update();
  ++previewUpdates_;
  // With 0 the preview keeps its zoom and scroll position, so the same spot can be compared before
  // and after a change.
  preview_.Refresh(0);
}

// Whichever way the dialog ends, undoAction_ is null before EndDialog, so the destructor cannot
// delete it a second time. On OK the host takes the action over; without a host it is deleted,
// which does no harm if it is null.
void CDW_KoltImageFxDialog::Close(std::int32_t code) {
  if (code == kDialogResultOk) {
    if (host_ != nullptr && undoAction_ != nullptr) host_->CommitUndoAction(undoAction_);
    else delete undoAction_;
    undoAction_ = nullptr;
  } else {
    // Previews never touch the document: only pictures already given to the images are taken
    // back, so a plain cancel leaves every object (and whoever points at it) as it was.
    if (committed_ && undoAction_ != nullptr) undoAction_->Undo();
    delete undoAction_;
    undoAction_ = nullptr;
    if (host_ != nullptr) host_->RefreshCanvas(0);
  }
  EndDialog(code);
}

// Derived dialogs call this first and try their own ids only when it returns false.
bool CDW_KoltImageFxDialog::OnCommand(std::uint32_t id, EventRef*) {
  switch (id) {
    case FourCC("bUpd"):
      UpdatePreviewIfValid();
      return true;
    case FourCC("bZmf"):
      preview_.Zoom(CDW_KoltControlImageFxPreview::kZoomFit, kZoomStep, true);
      return true;
    case FourCC("bZmi"):
      preview_.Zoom(CDW_KoltControlImageFxPreview::kZoomIn, kZoomStep, true);
      return true;
    case FourCC("bZmo"):
      preview_.Zoom(CDW_KoltControlImageFxPreview::kZoomOut, kZoomStep, true);
      return true;
    case FourCC("cUpd"):
      // Only stores the choice. Settings changed while live updating was off show at the next
      // change or with the update button.
      StorePreviewFlag();
      return true;
    case FourCC("not!"):
      if (RestoreCanvas()) Close(kDialogResultCancel);
      return true;
    case FourCC("ok  "):
      if (Apply()) Close(kDialogResultOk);
      return true;
    default:
      return false;
  }
}

// Only growth beyond the opening size reaches the layout: a dialog opened at 600x400 and now
// 700x380 passes 100 and 0, so the controls never move closer together than they were at the
// start. The preview notices its own new size while it repaints.
bool CDW_KoltImageFxDialog::OnSize(int width, int height) {
  const int growX = std::max(0, width - (initialBounds_[2] - initialBounds_[0]));
  const int growY = std::max(0, height - (initialBounds_[3] - initialBounds_[1]));
  layout_.ResizeFromOrigin(growX, growY);
  preview_.Refresh(0);
  return true;
}

// Copies the slider's number into the box so that both agree. Storing it in the settings is left
// to the caller.
int CDW_KoltImageFxDialog::TakeSlider(CDW_ControlSlider& slider, CDW_ControlEditBox& box, int minimum, int maximum) {
  const int value = std::clamp(slider.GetValue(), minimum, maximum);
  box.SetInt(value, true);
  return value;
}

// There are three outcomes. A number such as " 42 " returns true; an empty or blank box returns
// false with valid still true; text such as "12a" or "-" returns false with valid false. The value
// is written only in the first case.
bool CDW_KoltImageFxDialog::ReadBox(CDW_ControlEditBox& box, int& value, bool& valid) {
  const std::string text = box.GetWholeText();
  const auto first = text.find_first_not_of(" \t");
  valid = true;
  if (first == std::string::npos) return false;
  // strtol reports overflow through errno and does not clear it on success, so an old error would
  // otherwise refuse a good number. The limits below matter where long is wider than int.
  errno = 0;
  char* end = nullptr;
  const long number = std::strtol(text.c_str() + first, &end, 10);
  while (end != nullptr && (*end == ' ' || *end == '\t')) ++end;
  if (end == text.c_str() + first || (end != nullptr && *end != '\0') || errno == ERANGE || number < INT_MIN ||
      number > INT_MAX) {
    valid = false;
    return false;
  }
  value = int(number);
  return true;
}

// With a stored value of 20, typing 35 hands 35 to the setter and, if accepted, moves the slider
// there. An empty box shows 20 again and still returns true, while "12a" puts 20 back into both
// controls and returns false. The range check is the setter's, and stored is a reference, so the
// controls get back what the setting holds after a refusal.
template <class Setter>
bool CDW_KoltImageFxDialog::TakeBox(CDW_ControlEditBox& box, CDW_ControlSlider& slider, Setter setter,
                                    const std::int32_t& stored) {
  int value = 0;
  bool valid = true;
  if (!ReadBox(box, value, valid)) {
    // An empty box is no value: the stored one is shown again, never taken as 0.
    box.SetInt(stored, true);
    if (!valid) {
      slider.SetValue(stored, true);
      return false;
    }
  } else if (setter(value)) {
    slider.SetValue(value, true);
  } else {
    box.SetInt(stored, true);
    slider.SetValue(stored, true);
    return false;
  }
  // An empty box gets here too, so with live updating it also refreshes the preview.
  if (IsLive()) UpdatePreview();
  return true;
}

// ---- the dithering controls ----

int CDW_KoltImageFxDialog_DitherBase::MatrixItemOfSize(std::int32_t size) {
  // Size 4 gives item 1. An unlisted size gives -1, which the callers raise to 0, so the list then
  // shows 2x2 while the setting keeps its value.
  for (int item = 0; item < 3; ++item)
    if (kImageFxMatrixSizes[item] == size) return item;
  return -1;
}

// The reverse lookup: item 2 gives 8, and an item outside the list gives -1, which the command
// handlers ignore.
std::int32_t CDW_KoltImageFxDialog_DitherBase::MatrixSizeOfItem(int item) {
  return item >= 0 && item < 3 ? kImageFxMatrixSizes[item] : -1;
}

// Null before the effect has been created, and also when its settings are not of the dithering
// kind, so callers test the result.
CDW_KoltImageFxDitherBaseSettings* CDW_KoltImageFxDialog_DitherBase::Settings() const {
  CDW_KoltImageFx* effect = owner_ != nullptr ? owner_->GetEffect() : nullptr;
  return effect != nullptr ? dynamic_cast<CDW_KoltImageFxDitherBaseSettings*>(&effect->GetSettings()) : nullptr;
}

// Uses owner_ untested, so this part needs a dialog; the black and white and grayscale dialogs
// pass themselves.
void CDW_KoltImageFxDialog_DitherBase::BindDitherControls() {
  owner_->BindControl(FourCC("mDit"), methodList_);
  owner_->BindControl(FourCC("mMat"), matrixList_);
  owner_->BindControl(FourCC("mPat"), patternList_);
  owner_->BindControl(FourCC("sMat"), matrixLabel_);
  owner_->BindControl(FourCC("sPat"), patternLabel_);
}

void CDW_KoltImageFxDialog_DitherBase::InitDitherControls() {
  // The positions are the ditherMethod values, and ShowForMethod relies on Ordered being 1.
  static const char* const kMethods[] = {"None", "Ordered", "Floyd", "Jarvis", "Stucki"};
  ImageFxFillList(methodList_, kMethods);
  ImageFxFillList(matrixList_, kImageFxMatrixNames);
  ImageFxFillList(patternList_, kImageFxPatternNames);
}

// The matrix and the pattern are shown for ordered dithering only. A method outside 0 to 4 leaves
// the visibility as it is.
void CDW_KoltImageFxDialog_DitherBase::ShowForMethod(std::int32_t method) {
  if (method < 0 || method > 4) return;
  const bool ordered = method == 1;
  matrixLabel_.Show(ordered);
  matrixList_.Show(ordered);
  patternLabel_.Show(ordered);
  patternList_.Show(ordered);
}

void CDW_KoltImageFxDialog_DitherBase::WriteDitherControls() {
  CDW_KoltImageFxDitherBaseSettings* settings = Settings();
  if (settings == nullptr) return;
  methodList_.SetSelection(settings->ditherMethod);
  matrixList_.SetSelection(std::max(0, MatrixItemOfSize(settings->matrixSize)));
  patternList_.SetSelection(settings->orderedPattern);
  ShowForMethod(settings->ditherMethod);
}

// True means that the id belongs to one of these lists, even if the selection was ignored, so the
// dialog looks no further.
bool CDW_KoltImageFxDialog_DitherBase::OnDitherCommand(std::uint32_t id) {
  switch (id) {
    case FourCC("mDit"):
      OnMethodChanged();
      return true;
    case FourCC("mMat"):
      OnMatrixChanged();
      return true;
    case FourCC("mPat"):
      OnPatternChanged();
      return true;
    default:
      return false;
  }
}

void CDW_KoltImageFxDialog_DitherBase::OnMethodChanged() {
  CDW_KoltImageFxDitherBaseSettings* settings = Settings();
  const int method = methodList_.GetSelection();
  if (settings == nullptr || method < 0 || method > 4 || method == settings->ditherMethod) return;
  // Done before the setting is taken, because with live updating that call runs the whole preview
  // update.
  ShowForMethod(method);
  owner_->TakeSetting(settings->ditherMethod, method);
}

void CDW_KoltImageFxDialog_DitherBase::OnMatrixChanged() {
  CDW_KoltImageFxDitherBaseSettings* settings = Settings();
  const std::int32_t size = MatrixSizeOfItem(matrixList_.GetSelection());
  if (settings == nullptr || size < 0) return;
  // Stores the size and not the list position: choosing 8x8 stores 8, whereas the pattern list
  // stores its position.
  owner_->TakeSetting(settings->matrixSize, size);
}

void CDW_KoltImageFxDialog_DitherBase::OnPatternChanged() {
  CDW_KoltImageFxDitherBaseSettings* settings = Settings();
  const int pattern = patternList_.GetSelection();
  if (settings == nullptr || pattern < 0 || pattern > 3) return;
  owner_->TakeSetting(settings->orderedPattern, pattern);
}

// ---- brightness and contrast ----

CDW_KoltImageFxDialog_Brightness::CDW_KoltImageFxDialog_Brightness(CDW_KoltRasterUIHost* host,
                                                                   TDW_ObjectSelection* selection)
    : CDW_KoltImageFxDialog(host, selection) {
  // RunByKind chooses the dialog's layout by this value, so each derived constructor sets its own.
  kind_ = kKindBrightness;
}

// The cast is unchecked: it relies on InitControls having installed an effect of this very class,
// and there is nothing to refer to before that.
CDW_KoltImageFxBrightnessSettings& CDW_KoltImageFxDialog_Brightness::Settings() {
  return static_cast<CDW_KoltImageFxBrightness&>(*effect_).GetBrightnessSettings();
}

bool CDW_KoltImageFxDialog_Brightness::BindControls() {
  CDW_KoltImageFxDialog::BindControls();
  BindControl(FourCC("eBri"), brightnessBox_);
  BindControl(FourCC("eCon"), contrastBox_);
  BindControl(FourCC("slBr"), brightnessSlider_);
  BindControl(FourCC("slCn"), contrastSlider_);
  return true;
}

bool CDW_KoltImageFxDialog_Brightness::InitControls() {
  CDW_KoltImageFxDialog::InitControls();
  TakeEffect(std::make_unique<CDW_KoltImageFxBrightness>());
  // The same limits recur in the slider ranges and in the TakeSlider calls of OnCommand, and have
  // to change with them.
  SetUpBox(brightnessBox_, CDW_ControlEditBox::kFilterSignedInteger, -100, 100);
  SetUpBox(contrastBox_, CDW_ControlEditBox::kFilterSignedInteger, -100, 100);
  brightnessSlider_.SetRange(-100, 100, false);
  contrastSlider_.SetRange(-100, 100, false);
  return true;
}

void CDW_KoltImageFxDialog_Brightness::WriteControls() {
  CDW_KoltImageFxDialog::WriteControls();
  brightnessSlider_.SetValue(Settings().brightness, true);
  brightnessBox_.SetInt(Settings().brightness, true);
  contrastSlider_.SetValue(Settings().contrast, true);
  contrastBox_.SetInt(Settings().contrast, true);
  // The base call has already painted the content; with live updating the effect now runs on its
  // initial settings, so the dialog opens with its result.
  if (IsLive()) UpdatePreview();
}

bool CDW_KoltImageFxDialog_Brightness::OnCommand(std::uint32_t id, EventRef* event) {
  if (CDW_KoltImageFxDialog::OnCommand(id, event)) return true;
  // A pointer to member lets both sliders share the store below: the contrast slider at 30 puts 30
  // into its box and then into contrast.
  std::int32_t CDW_KoltImageFxBrightnessSettings::*field = nullptr;
  int value = 0;
  switch (id) {
    case FourCC("slBr"):
      field = &CDW_KoltImageFxBrightnessSettings::brightness;
      value = TakeSlider(brightnessSlider_, brightnessBox_, -100, 100);
      break;
    case FourCC("slCn"):
      field = &CDW_KoltImageFxBrightnessSettings::contrast;
      value = TakeSlider(contrastSlider_, contrastBox_, -100, 100);
      break;
    default:
      return false;
  }
  TakeSetting(Settings().*field, value);
  return true;
}

// Here previous is the control being left. False is returned both for a control that is not
// handled here and for text that was refused.
bool CDW_KoltImageFxDialog_Brightness::OnFocusChange(ControlRef, ControlRef previous) {
  if (previous == nullptr || effect_ == nullptr) return false;
  CDW_KoltImageFxBrightnessSettings& settings = Settings();
  if (previous == brightnessBox_.GetControl())
    return TakeBox(brightnessBox_, brightnessSlider_, [&](int v) { return settings.SetBrightness(v); },
                   settings.brightness);
  if (previous == contrastBox_.GetControl())
    return TakeBox(contrastBox_, contrastSlider_, [&](int v) { return settings.SetContrast(v); },
                   settings.contrast);
  return false;
}

// ---- black and white ----

CDW_KoltImageFxDialog_BlackWhite::CDW_KoltImageFxDialog_BlackWhite(CDW_KoltRasterUIHost* host,
                                                                   TDW_ObjectSelection* selection)
    : CDW_KoltImageFxDialog(host, selection), CDW_KoltImageFxDialog_DitherBase(this) {
  kind_ = kKindBlackWhite;
}

// Hides the function of the same name in the dithering part, whose own methods go on using their
// pointer version, which can be null.
CDW_KoltImageFxBlackWhiteSettings& CDW_KoltImageFxDialog_BlackWhite::Settings() {
  return static_cast<CDW_KoltImageFxBlackWhite&>(*effect_).GetBlackWhiteSettings();
}

bool CDW_KoltImageFxDialog_BlackWhite::BindControls() {
  CDW_KoltImageFxDialog::BindControls();
  BindDitherControls();
  BindControl(FourCC("eThr"), thresholdBox_);
  BindControl(FourCC("slTh"), thresholdSlider_);
  return true;
}

bool CDW_KoltImageFxDialog_BlackWhite::InitControls() {
  CDW_KoltImageFxDialog::InitControls();
  // Only fills the lists, so it can run before the effect exists; WriteControls selects the items
  // later.
  InitDitherControls();
  TakeEffect(std::make_unique<CDW_KoltImageFxBlackWhite>());
  // The threshold has no negative values, so the box takes digits only, unlike the signed
  // brightness boxes.
  SetUpBox(thresholdBox_, CDW_ControlEditBox::kFilterDigits, 0, 255);
  thresholdSlider_.SetRange(0, 255, false);
  return true;
}

void CDW_KoltImageFxDialog_BlackWhite::WriteControls() {
  CDW_KoltImageFxDialog::WriteControls();
  WriteDitherControls();
  thresholdSlider_.SetValue(Settings().threshold, true);
  thresholdBox_.SetInt(Settings().threshold, true);
  if (IsLive()) UpdatePreview();
}

bool CDW_KoltImageFxDialog_BlackWhite::OnCommand(std::uint32_t id, EventRef* event) {
  // The common buttons are asked first, then the dithering lists, then the slider; the first that
  // knows the id ends the search.
  if (CDW_KoltImageFxDialog::OnCommand(id, event)) return true;
  if (OnDitherCommand(id)) return true;
  if (id != FourCC("slTh")) return false;
  TakeSetting(Settings().threshold, TakeSlider(thresholdSlider_, thresholdBox_, 0, 255));
  return true;
}

// Only the threshold box commits when it is left. The slider and the lists store their values
// through OnCommand.
bool CDW_KoltImageFxDialog_BlackWhite::OnFocusChange(ControlRef, ControlRef previous) {
  if (previous == nullptr || effect_ == nullptr || previous != thresholdBox_.GetControl()) return false;
  CDW_KoltImageFxBlackWhiteSettings& settings = Settings();
  return TakeBox(thresholdBox_, thresholdSlider_, [&](int v) { return settings.SetThreshold(v); },
                 settings.threshold);
}

// ---- grayscale ----

CDW_KoltImageFxDialog_Grayscale::CDW_KoltImageFxDialog_Grayscale(CDW_KoltRasterUIHost* host,
                                                                 TDW_ObjectSelection* selection)
    : CDW_KoltImageFxDialog(host, selection), CDW_KoltImageFxDialog_DitherBase(this) {
  kind_ = kKindGrayscale;
}

CDW_KoltImageFxGrayscaleSettings& CDW_KoltImageFxDialog_Grayscale::Settings() {
  return static_cast<CDW_KoltImageFxGrayscale&>(*effect_).GetGrayscaleSettings();
}

bool CDW_KoltImageFxDialog_Grayscale::BindControls() {
  CDW_KoltImageFxDialog::BindControls();
  BindDitherControls();
  BindControl(FourCC("mTyp"), typeList_);
  BindControl(FourCC("eMax"), levelsBox_);
  BindControl(FourCC("slMx"), levelsSlider_);
  return true;
}

bool CDW_KoltImageFxDialog_Grayscale::InitControls() {
  // The position is stored as conversionType, so the order is fixed, and the bound of 7 in
  // OnCommand must follow the number of names.
  static const char* const kTypes[] = {"Average",
                                       "Decomposition (Max)",
                                       "Decomposition (Min)",
                                       "Desaturation",
                                       "Luma",
                                       "Single Color - Red Channel",
                                       "Single Color - Green Channel",
                                       "Single Color - Blue Channel"};
  CDW_KoltImageFxDialog::InitControls();
  InitDitherControls();
  TakeEffect(std::make_unique<CDW_KoltImageFxGrayscale>());
  ImageFxFillList(typeList_, kTypes);
  SetUpBox(levelsBox_, CDW_ControlEditBox::kFilterDigits, 2, 255);
  levelsSlider_.SetRange(2, 255, false);
  return true;
}

void CDW_KoltImageFxDialog_Grayscale::WriteControls() {
  CDW_KoltImageFxDialog::WriteControls();
  WriteDitherControls();
  typeList_.SetSelection(Settings().conversionType);
  levelsSlider_.SetValue(Settings().levels, true);
  levelsBox_.SetInt(Settings().levels, true);
  if (IsLive()) UpdatePreview();
}

bool CDW_KoltImageFxDialog_Grayscale::OnCommand(std::uint32_t id, EventRef* event) {
  if (CDW_KoltImageFxDialog::OnCommand(id, event)) return true;
  if (OnDitherCommand(id)) return true;
  int value = 0;
  // Points into the effect's own settings, so TakeSetting below changes them directly.
  std::int32_t* field = nullptr;
  switch (id) {
    case FourCC("mTyp"):
      value = typeList_.GetSelection();
      // The command is still reported as handled; an item outside the list just stores nothing.
      if (value < 0 || value > 7) return true;
      field = &Settings().conversionType;
      break;
    case FourCC("slMx"):
      value = TakeSlider(levelsSlider_, levelsBox_, 2, 255);
      field = &Settings().levels;
      break;
    default:
      return false;
  }
  TakeSetting(*field, value);
  return true;
}

bool CDW_KoltImageFxDialog_Grayscale::OnFocusChange(ControlRef, ControlRef previous) {
  if (previous == nullptr || effect_ == nullptr || previous != levelsBox_.GetControl()) return false;
  CDW_KoltImageFxGrayscaleSettings& settings = Settings();
  return TakeBox(levelsBox_, levelsSlider_, [&](int v) { return settings.SetLevels(v); }, settings.levels);
}

// ---- halftone ----

CDW_KoltImageFxDialog_Halftone::CDW_KoltImageFxDialog_Halftone(CDW_KoltRasterUIHost* host,
                                                               TDW_ObjectSelection* selection)
    : CDW_KoltImageFxDialog(host, selection) {
  kind_ = kKindHalftone;
}

CDW_KoltImageFxHalftoneSettings& CDW_KoltImageFxDialog_Halftone::Settings() {
  return static_cast<CDW_KoltImageFxHalftone&>(*effect_).GetHalftoneSettings();
}

bool CDW_KoltImageFxDialog_Halftone::BindControls() {
  CDW_KoltImageFxDialog::BindControls();
  BindControl(FourCC("mTyp"), typeList_);
  BindControl(FourCC("sDif"), diffusionLabel_);
  BindControl(FourCC("mDif"), diffusionList_);
  // The matrix and pattern ids are those of the dithering part, but this dialog handles them in
  // its own OnCommand and borrows only the size lookups.
  BindControl(FourCC("sMat"), matrixLabel_);
  BindControl(FourCC("mMat"), matrixList_);
  BindControl(FourCC("sPat"), patternLabel_);
  BindControl(FourCC("mPat"), patternList_);
  return true;
}

bool CDW_KoltImageFxDialog_Halftone::InitControls() {
  static const char* const kTypes[] = {"Dithering", "Error Diffusion"};
  // This order differs from that of the dithering methods: here Stucki is 1 and Jarvis 2, there
  // Jarvis is 3 and Stucki 4. A value of one must not be stored as the other.
  static const char* const kDiffusions[] = {"Floyd", "Stucki", "Jarvis"};
  CDW_KoltImageFxDialog::InitControls();
  TakeEffect(std::make_unique<CDW_KoltImageFxHalftone>());
  ImageFxFillList(typeList_, kTypes);
  ImageFxFillList(diffusionList_, kDiffusions);
  ImageFxFillList(matrixList_, kImageFxMatrixNames);
  ImageFxFillList(patternList_, kImageFxPatternNames);
  return true;
}

// Type 0 shows the matrix and the pattern, type 1 the diffusion list. Other values change nothing,
// so OnCommand can pass the selection before checking it.
void CDW_KoltImageFxDialog_Halftone::ShowForType(std::int32_t type) {
  if (type != 0 && type != 1) return;
  const bool ordered = type == 0;
  diffusionLabel_.Show(!ordered);
  diffusionList_.Show(!ordered);
  matrixLabel_.Show(ordered);
  matrixList_.Show(ordered);
  patternLabel_.Show(ordered);
  patternList_.Show(ordered);
}

void CDW_KoltImageFxDialog_Halftone::WriteControls() {
  CDW_KoltImageFxDialog::WriteControls();
  CDW_KoltImageFxHalftoneSettings& settings = Settings();
  typeList_.SetSelection(settings.halftoneType);
  diffusionList_.SetSelection(settings.diffusionMethod);
  matrixList_.SetSelection(std::max(0, CDW_KoltImageFxDialog_DitherBase::MatrixItemOfSize(settings.matrixSize)));
  patternList_.SetSelection(settings.orderedPattern);
  ShowForType(settings.halftoneType);
  if (IsLive()) UpdatePreview();
}

bool CDW_KoltImageFxDialog_Halftone::OnCommand(std::uint32_t id, EventRef* event) {
  if (CDW_KoltImageFxDialog::OnCommand(id, event)) return true;
  CDW_KoltImageFxHalftoneSettings& settings = Settings();
  int value = 0;
  std::int32_t* field = nullptr;
  switch (id) {
    case FourCC("mTyp"):
      value = typeList_.GetSelection();
      ShowForType(value);
      if (value < 0 || value > 1) return true;
      field = &settings.halftoneType;
      break;
    case FourCC("mDif"):
      value = diffusionList_.GetSelection();
      if (value < 0 || value > 2) return true;
      field = &settings.diffusionMethod;
      break;
    case FourCC("mMat"):
      // The item becomes a size before it is stored: the second item stores 4.
      value = CDW_KoltImageFxDialog_DitherBase::MatrixSizeOfItem(matrixList_.GetSelection());
      if (value < 0) return true;
      field = &settings.matrixSize;
      break;
    case FourCC("mPat"):
      value = patternList_.GetSelection();
      if (value < 0 || value > 3) return true;
      field = &settings.orderedPattern;
      break;
    default:
      return false;
  }
  // The cases that get here have set field; the others have already returned.
  TakeSetting(*field, value);
  return true;
}

// The caller owns the new dialog and opens it with RunByKind; an unknown kind gives null. The host
// and the selection are kept as plain pointers, so they must outlive the dialog's use of them.
CDW_KoltImageFxDialog* NewImageFxDialog(std::int32_t kind, CDW_KoltRasterUIHost* host,
                                        TDW_ObjectSelection* selection) {
  switch (kind) {
    case CDW_KoltImageFxDialog::kKindBlackWhite:
      return new CDW_KoltImageFxDialog_BlackWhite(host, selection);
    case CDW_KoltImageFxDialog::kKindBrightness:
      return new CDW_KoltImageFxDialog_Brightness(host, selection);
    case CDW_KoltImageFxDialog::kKindGrayscale:
      return new CDW_KoltImageFxDialog_Grayscale(host, selection);
    case CDW_KoltImageFxDialog::kKindHalftone:
      return new CDW_KoltImageFxDialog_Halftone(host, selection);
    default:
      return nullptr;
  }
}
