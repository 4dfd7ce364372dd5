/*
 * Fills the two image export dialogs from an export options record and carries the user's choices
 * back to the record and the application settings. In both dialogs OnInitDialog binds, sets up and
 * then writes the controls, and OnCommand drives the rest. The picture dialog commits a stepped or
 * left number box to its working record at once, while check boxes, lists and colours stay in
 * their controls until ReadInto collects them at OK. UpdatePreview runs the same ReadInto on a
 * temporary copy. The SVG dialog has no working record and changes the caller's record when OK
 * calls ReadControls.
 */
#include "engrave/ui/CDW_KoltExportImageOptionsDialog4.h"

#include <cmath>
#include <iterator>
#include <string>
#include <utility>

#include "document/TDW_KoltDocument.h"
#include "framework/ControlCreation.h"
#include "framework/TDW_AppSettings.h"
#include "printcut/TDW_DesignRenderer.h"

namespace {

// The position here is the item number in the 'mDpi' list, so this table and the name table below
// must keep the same order and length. Both dialogs also rely on this order when they select item
// 0 (72) directly or as a fallback.
constexpr std::int32_t kExportResolutions[] = {72, 90, 96, 150, 172, 300, 600};
constexpr const char* kExportResolutionNames[] = {"72 DPI",  "90 DPI",  "96 DPI", "150 DPI",
                                                  "172 DPI", "300 DPI", "600 DPI"};

// Empties the list first, so filling it a second time does not double the items.
void ExportOptionsFillResolutions(CDW_ControlDropList& list) {
  list.RemoveAll();
  for (const char* name : kExportResolutionNames) list.AddItem(name);
}

// The number typed into the box (a length in another unit converted into the box's unit), or
// false when it holds none. Read as typed, not held to the arrows' range, so the record's setter
// decides and a refused value shows the stored one again.
bool ExportOptionsNumber(CDW_ControlEditBox& box, double& value) {
  const std::string text = box.GetWholeText();
  if (text.empty()) return false;
  const char* end = nullptr;
  const double typed = ParseClassicDouble(text.c_str(), &end);
  // No characters taken means the text does not start with a number; infinities and NaN are
  // refused too, so the setters get finite input.
  if (end == text.c_str() || !std::isfinite(typed)) return false;
  // In a measure box the text after the number is read as its unit. The opacity box takes this
  // path too, with percent as its unit.
  if (auto* measure = dynamic_cast<CDW_ControlEditBoxMeasure*>(&box))
    return CDW_ControlEditBoxMeasure::Convert(typed, CDW_ControlEditBoxMeasure::ParseUnit(end),
                                              measure->GetUnit(), measure->GetLastValue(), value);
  // The blur box is a plain edit box: its number has no unit, and text after the number is
  // ignored.
  value = typed;
  return true;
}

}  // namespace

// Looks the resolution up by exact match: 150 gives item 3. A value not in the table, such as 200,
// gives item 0, so a dialog opened on it shows 72 DPI and stores 72 on OK.
int ExportResolutionItem(std::int32_t resolution) {
  for (int i = 0; i < int(std::size(kExportResolutions)); ++i)
    if (kExportResolutions[i] == resolution) return i;
  return 0;
}

// The reverse lookup, with the same fallback: item 5 gives 300, while -1 or 7 gives 72. The
// callers test for a negative item first, so that an empty selection keeps the record's
// resolution.
std::int32_t ExportResolutionOfItem(int item) {
  return item >= 0 && item < int(std::size(kExportResolutions)) ? kExportResolutions[item]
                                                                : kExportResolutions[0];
}

// Borders, shadow offsets, opacity and blur go through the record's setters, so stored settings
// meet the same checks as typed values. The other fields are assigned directly.
void LoadExportImageOptions(const TDW_AppSettings& settings, TDW_ExportImageOptions& options) {
  options.resolution = settings.exportDpi;
  options.regMarks = settings.exportRegMarks;
  options.selectionOnly = settings.exportSelection;
  options.transparentBackground = settings.exportBgTransparent;
  options.svgDs = settings.exportSvgDs;
  options.crop = settings.exportCrop;
  options.SetCropBorderX(settings.exportCropBx);
  options.SetCropBorderY(settings.exportCropBy);
  options.backgroundColor = settings.exportBgColor;
  options.shadowColor = settings.exportDropShadowColor;
  options.dropShadow = settings.exportDropShadow;
  options.shadowPerLayer = settings.exportDropShadowLayers;
  options.SetShadowOffsetX(settings.exportDropShadowX);
  options.SetShadowOffsetY(settings.exportDropShadowY);
  options.SetShadowOpacity(settings.exportDropShadowOpacity);
  options.SetShadowBlur(settings.exportDropShadowBlur);
}

// Copies the fields as they stand, in the record's own units: lengths in inches, opacity as a
// fraction. A new option has to be added both here and in LoadExportImageOptions, or it will not
// survive to the next export.
void StoreExportImageOptions(const TDW_ExportImageOptions& options, TDW_AppSettings& settings,
                             bool withTransparent) {
  settings.exportDpi = options.resolution;
  settings.exportRegMarks = options.regMarks;
  settings.exportSelection = options.selectionOnly;
  // When not asked for, the setting keeps the value it had from an earlier export.
  if (withTransparent) settings.exportBgTransparent = options.transparentBackground;
  settings.exportSvgDs = options.svgDs;
  settings.exportCrop = options.crop;
  settings.exportCropBx = options.cropBorderX;
  settings.exportCropBy = options.cropBorderY;
  settings.exportBgColor = options.backgroundColor;
  settings.exportDropShadowColor = options.shadowColor;
  settings.exportDropShadow = options.dropShadow;
  settings.exportDropShadowLayers = options.shadowPerLayer;
  settings.exportDropShadowX = options.shadowOffsetX;
  settings.exportDropShadowY = options.shadowOffsetY;
  settings.exportDropShadowOpacity = options.shadowOpacity;
  settings.exportDropShadowBlur = options.shadowBlur;
}

// ---- the picture dialog ----

CDW_KoltExportImageOptionsDialog4::CDW_KoltExportImageOptionsDialog4(TDW_ExportImageOptions* options,
                                                                     TDW_KoltDocument* document,
                                                                     TDW_AppSettings* settings)
    : options_(options),
      working_(options != nullptr ? *options : TDW_ExportImageOptions()),
      document_(document),
      settings_(settings) {}

// Ties the members to the nib's controls by their four-character codes. It has to run before
// InitControls and WriteControls, which work through these members.
bool CDW_KoltExportImageOptionsDialog4::BindControls() {
  BindControl(FourCC("cPrv"), livePreviewBox);
  BindControl(FourCC("cRgm"), regMarksBox);
  BindControl(FourCC("mDpi"), resolutionList);
  // The same flag guards each later use of this box in InitControls, WriteControls and ReadInto,
  // so the unbound member is not read or written.
  if ((working_.flags & TDW_ExportImageOptions::kFlagSelection) != 0)
    BindControl(FourCC("cSel"), selectionBox);
  BindControl(FourCC("cCrp"), cropBox);
  BindControl(FourCC("eBrx"), borderXBox);
  BindControl(FourCC("eBry"), borderYBox);
  BindControl(FourCC("mBgt"), backgroundList);
  BindControl(FourCC("bBgc"), backgroundButton);
  BindControl(FourCC("cShd"), shadowBox);
  BindControl(FourCC("cLay"), perLayerBox);
  BindControl(FourCC("eShx"), offsetXBox);
  BindControl(FourCC("eShy"), offsetYBox);
  BindControl(FourCC("eSha"), opacityBox);
  BindControl(FourCC("eShb"), blurBox);
  BindControl(FourCC("bShc"), shadowButton);
  BindControl(FourCC("uPrv"), preview);
  return true;
}

bool CDW_KoltExportImageOptionsDialog4::InitControls() {
  ExportOptionsFillResolutions(resolutionList);
  backgroundList.RemoveAll();
  // The item order matters: 0 is a colour and 1 is transparent in WriteControls, ReadInto and
  // OnCommand. A format without transparency gets a list of one item.
  backgroundList.AddItem("Color");
  if ((working_.flags & TDW_ExportImageOptions::kFlagTransparent) != 0) backgroundList.AddItem("Transparent");
  // Without the flag the nib's box stays unbound; hide it so it cannot be ticked in vain.
  if ((working_.flags & TDW_ExportImageOptions::kFlagSelection) != 0) {
    selectionBox.Show(true);
  } else {
    CDW_ControlCheckBox unused;
    if (BindControl(FourCC("cSel"), unused)) unused.Show(false);
  }
  for (CDW_ControlEditBoxMeasure* box : {&borderXBox, &borderYBox}) {
    box->SetInputFilter(CDW_ControlEditBox::kFilterDecimal);
    box->AttachArrows(0, 100, 0.5);
  }
  for (CDW_ControlEditBoxMeasure* box : {&offsetXBox, &offsetYBox}) {
    // Shadow offsets may be negative, so these boxes accept a sign and their arrows run below
    // zero; the crop borders above do neither.
    box->SetInputFilter(CDW_ControlEditBox::kFilterSignedDecimal);
    box->AttachArrows(-100, 100, 0.1);
  }
  opacityBox.SetInputFilter(CDW_ControlEditBox::kFilterDecimal);
  opacityBox.AttachArrows(0, 100, 1);
  opacityBox.SetUnit(CDW_ControlEditBoxMeasure::kUnitPercent, false);
  blurBox.SetInputFilter(CDW_ControlEditBox::kFilterDecimal);
  blurBox.AttachArrows(0, 100, 1);
  // The casts bring the measure boxes and the plain blur box to one pointer type for the loop. A
  // new number box must be added here and in OnFocusChange, and needs a branch in CommitEdit.
  for (CDW_ControlEditBox* box :
       {static_cast<CDW_ControlEditBox*>(&borderXBox), static_cast<CDW_ControlEditBox*>(&borderYBox),
        static_cast<CDW_ControlEditBox*>(&offsetXBox), static_cast<CDW_ControlEditBox*>(&offsetYBox),
        static_cast<CDW_ControlEditBox*>(&opacityBox), &blurBox}) {
    box->InstallKeyFilter(this, 0xFFFF);
    // An arrow step is committed at once through CommitEdit, without waiting for the box to lose
    // the focus.
    box->Stepped.Add(this, &CDW_KoltExportImageOptionsDialog4::OnBoxStepped);
  }
  return true;
}

// The order is fixed: InitControls fills the bound lists, and WriteControls then selects items in
// them and may draw the first preview.
bool CDW_KoltExportImageOptionsDialog4::OnInitDialog() {
  BindControls();
  InitControls();
  WriteControls();
  return true;
}

// Sets unitFactor_, the number of box units in one inch, together with the unit the length boxes
// show. Inches are multiplied by it for display and typed lengths divided by it: in a millimetre
// document 0.5 inch shows as 12.7, and a typed 25.4 is stored as 1. The two must change together,
// or lengths would be scaled wrongly.
void CDW_KoltExportImageOptionsDialog4::SetUnits(std::int32_t unit) {
  std::int32_t boxUnit = CDW_ControlEditBoxMeasure::kUnitInch;
  unitFactor_ = 1.0;
  if (unit == kUnitMillimetres) {
    unitFactor_ = 25.4;
    boxUnit = CDW_ControlEditBoxMeasure::kUnitMm;
  } else if (unit == kUnitCentimetres) {
    unitFactor_ = 2.54;
    boxUnit = CDW_ControlEditBoxMeasure::kUnitCm;
  }
  // The opacity box is left out because InitControls gave it percent as its unit.
  for (CDW_ControlEditBoxMeasure* box : {&borderXBox, &borderYBox, &offsetXBox, &offsetYBox})
    box->SetUnit(boxUnit, box->GetTextLength() > 0);
}

void CDW_KoltExportImageOptionsDialog4::EnableCrop(bool on) {
  borderXBox.Enable(on);
  borderYBox.Enable(on);
}

// Greys the shadow controls without clearing them, so their values are there again when the shadow
// is switched back on.
void CDW_KoltExportImageOptionsDialog4::EnableShadow(bool on) {
  perLayerBox.Enable(on);
  offsetXBox.Enable(on);
  offsetYBox.Enable(on);
  opacityBox.Enable(on);
  blurBox.Enable(on);
  shadowButton.Enable(on);
}

// Shows the working record in the controls. SetUnits has to come first, since the length boxes
// below are scaled by unitFactor_.
void CDW_KoltExportImageOptionsDialog4::WriteControls() {
  SetUnits(document_ != nullptr ? document_->units : kUnitInches);
  resolutionList.SetSelection(ExportResolutionItem(working_.resolution));
  regMarksBox.SetChecked(working_.regMarks, true);
  if ((working_.flags & TDW_ExportImageOptions::kFlagSelection) != 0)
    selectionBox.SetChecked(working_.selectionOnly, true);
  // A record may ask for transparency while the list lacks that item. The dialog then shows the
  // colour choice, and reading the controls back turns transparency off.
  const bool transparent = working_.transparentBackground && backgroundList.GetCount() > 1;
  backgroundList.SetSelection(transparent ? 1 : 0);
  backgroundButton.Show(!transparent);
  backgroundButton.SetColor(working_.backgroundColor, true);
  cropBox.SetChecked(working_.crop, true);
  EnableCrop(working_.crop);
  borderXBox.SetDouble(working_.cropBorderX * unitFactor_, 0, 3, true);
  borderYBox.SetDouble(working_.cropBorderY * unitFactor_, 0, 3, true);
  shadowBox.SetChecked(working_.dropShadow, true);
  perLayerBox.SetChecked(working_.shadowPerLayer, true);
  offsetXBox.SetDouble(working_.shadowOffsetX * unitFactor_, 0, 3, true);
  offsetYBox.SetDouble(working_.shadowOffsetY * unitFactor_, 0, 3, true);
  // The record holds opacity as a fraction and the box shows percent: 0.35 appears as 35.
  opacityBox.SetDouble(working_.shadowOpacity * 100, 0, 1, true);
  blurBox.SetDouble(working_.shadowBlur, 0, 2, true);
  shadowButton.SetColor(working_.shadowColor, true);
  EnableShadow(working_.dropShadow);
  livePreviewBox.SetChecked(livePreview_, true);
  // This must stay last, because the preview reads its values back from the controls written
  // above. Live preview starts switched on, so opening the dialog draws once.
  if (livePreview_) UpdatePreview();
}

// Overwrites the given record with what the controls show. A control that yields nothing usable
// (no list selection, an empty or unreadable box) leaves its field alone, so callers pass a record
// that already holds sensible values.
void CDW_KoltExportImageOptionsDialog4::ReadInto(TDW_ExportImageOptions& options) {
  const int item = resolutionList.GetSelection();
  if (item >= 0) options.resolution = ExportResolutionOfItem(item);
  options.regMarks = regMarksBox.IsChecked();
  if ((options.flags & TDW_ExportImageOptions::kFlagSelection) != 0)
    options.selectionOnly = selectionBox.IsChecked();
  const int background = backgroundList.GetSelection();
  // Choosing transparent keeps the record's background colour, so it is still there if the user
  // goes back to a colour. With no item selected neither field changes.
  if (background == 1) {
    options.transparentBackground = true;
  } else if (background == 0) {
    options.transparentBackground = false;
    options.backgroundColor = backgroundButton.GetColor();
  }
  options.crop = cropBox.IsChecked();
  double value = 0;
  // With crop off, the borders keep their earlier values instead of being read from the disabled
  // boxes.
  if (options.crop) {
    if (ExportOptionsNumber(borderXBox, value)) options.SetCropBorderX(value / unitFactor_);
    if (ExportOptionsNumber(borderYBox, value)) options.SetCropBorderY(value / unitFactor_);
  }
  options.dropShadow = shadowBox.IsChecked();
  // With the shadow off, its remaining settings are kept as they were; anything added below this
  // line is skipped in that case.
  if (!options.dropShadow) return;
  options.shadowPerLayer = perLayerBox.IsChecked();
  if (ExportOptionsNumber(offsetXBox, value)) options.SetShadowOffsetX(value / unitFactor_);
  if (ExportOptionsNumber(offsetYBox, value)) options.SetShadowOffsetY(value / unitFactor_);
  // Percent back to a fraction: 35 becomes 0.35.
  if (ExportOptionsNumber(opacityBox, value)) options.SetShadowOpacity(value / 100);
  if (ExportOptionsNumber(blurBox, value)) options.SetShadowBlur(value);
  options.shadowColor = shadowButton.GetColor();
}

bool CDW_KoltExportImageOptionsDialog4::ReadControls() {
  ReadInto(working_);
  return true;
}

// Draws the page from a temporary copy of the working record, so half-typed values can be shown
// without being committed.
void CDW_KoltExportImageOptionsDialog4::UpdatePreview() {
  // Counts requests, including those that return below because there is no page or no preview
  // control.
  ++previewCount_;
  TDW_ExportImageOptions shown = working_;
  ReadInto(shown);
  TDW_KoltPage* page = document_ != nullptr ? document_->GetCurrentPage() : nullptr;
  if (page == nullptr || preview.GetControl() == nullptr) return;
  TDW_DesignRenderer renderer;
  TDW_RenderOptions options;
  renderer.Init();
  options.Init();
  shown.ToRenderOptions(options);
  // Set after ToRenderOptions so that 72 replaces whatever resolution the record asked for; the
  // preview does not grow with the chosen export resolution.
  options.horizontalResolution = options.verticalResolution = 72;
  if (renderer.Setup(document_, page, options) && renderer.Render())
    preview.ShowDrawing(renderer.GetContext());
  else
    preview.Clear();
  // Runs whether or not the drawing succeeded, and only after ShowDrawing has been handed the
  // renderer's context.
  renderer.Release();
}

// Stores one number box in the working record, then writes the record's value back into the box.
// The user thus sees what the setter made of the input, and unreadable text is replaced by the
// stored value. An empty box is left empty and the record keeps its value.
void CDW_KoltExportImageOptionsDialog4::CommitEdit(CDW_ControlEditBox* box) {
  if (box == nullptr || box->GetTextLength() == 0) return;
  double value = 0;
  const bool number = ExportOptionsNumber(*box, value);
  if (box == &borderXBox || box == &borderYBox || box == &offsetXBox || box == &offsetYBox) {
    // Picks the field that belongs to the box, so one line below can redisplay any of the four
    // lengths.
    double TDW_ExportImageOptions::*field = box == &borderXBox   ? &TDW_ExportImageOptions::cropBorderX
                                            : box == &borderYBox ? &TDW_ExportImageOptions::cropBorderY
                                            : box == &offsetXBox ? &TDW_ExportImageOptions::shadowOffsetX
                                                                 : &TDW_ExportImageOptions::shadowOffsetY;
    if (number) {
      if (box == &borderXBox) working_.SetCropBorderX(value / unitFactor_);
      if (box == &borderYBox) working_.SetCropBorderY(value / unitFactor_);
      if (box == &offsetXBox) working_.SetShadowOffsetX(value / unitFactor_);
      if (box == &offsetYBox) working_.SetShadowOffsetY(value / unitFactor_);
    }
    // In a centimetre document a typed 2.54 is stored as 1 inch and shown again as 2.54. The text
    // has three decimals at most, while the record keeps the full value.
    box->SetDouble(working_.*field * unitFactor_, 0, 3, true);
  } else if (box == &opacityBox) {
    if (number) working_.SetShadowOpacity(value / 100);
    box->SetDouble(working_.shadowOpacity * 100, 0, 1, true);
  } else if (box == &blurBox) {
    if (number) working_.SetShadowBlur(value);
    box->SetDouble(working_.shadowBlur, 0, 1, true);
  } else {
    // A box that is none of the six changes nothing and causes no redraw.
    return;
  }
  if (livePreview_) UpdatePreview();
}

void CDW_KoltExportImageOptionsDialog4::OnBoxStepped(CDW_ControlEditBox* box) { CommitEdit(box); }

// Commits the number box that has just lost the focus. Returns true when it was one of the six,
// and false for other controls or when nothing had the focus before.
bool CDW_KoltExportImageOptionsDialog4::OnFocusChange(ControlRef /*newControl*/, ControlRef previousControl) {
  if (previousControl == nullptr) return false;
  for (CDW_ControlEditBox* box :
       {static_cast<CDW_ControlEditBox*>(&borderXBox), static_cast<CDW_ControlEditBox*>(&borderYBox),
        static_cast<CDW_ControlEditBox*>(&offsetXBox), static_cast<CDW_ControlEditBox*>(&offsetYBox),
        static_cast<CDW_ControlEditBox*>(&opacityBox), &blurBox}) {
    if (box->GetControl() == previousControl) {
      CommitEdit(box);
      return true;
    }
  }
  return false;
}

void CDW_KoltExportImageOptionsDialog4::Close(std::int32_t code) { EndDialog(code); }

bool CDW_KoltExportImageOptionsDialog4::OnCommand(std::uint32_t id, EventRef* /*event*/) {
  switch (id) {
    // These controls need no handling of their own: leaving the switch leads to the redraw at the
    // end, which reads their new state from the controls.
    case FourCC("bBgc"):
    case FourCC("bShc"):
    case FourCC("cSel"):
    case FourCC("cLay"):
      break;
    case FourCC("cCrp"):
      EnableCrop(cropBox.IsChecked());
      break;
    case FourCC("cShd"):
      EnableShadow(shadowBox.IsChecked());
      break;
    case FourCC("mBgt"): {
      const int item = backgroundList.GetSelection();
      // The colour button is shown only while a colour is the chosen background, matching
      // WriteControls.
      if (item == 0) backgroundButton.Show(true);
      if (item == 1) backgroundButton.Show(false);
      break;
    }
    case FourCC("cPrv"):
      // Returns without the redraw at the end; the tick decides whether later edits redraw by
      // themselves.
      livePreview_ = livePreviewBox.IsChecked();
      return true;
    // Draws on request, even with live preview off.
    case FourCC("bPrv"):
      UpdatePreview();
      return true;
    // Only the working record has taken edits so far, and it goes unused after this.
    case FourCC("not!"):
      Close(kDialogResultCancel);
      return true;
    case FourCC("ok  "):
      // Reads the controls once more, since check boxes, lists, colours and a box still being
      // typed in have not reached the working record yet. The copies to the caller's record and
      // the settings must follow it; either target may be null and is then skipped.
      ReadControls();
      if (options_ != nullptr) *options_ = working_;
      if (settings_ != nullptr) StoreExportImageOptions(working_, *settings_, true);
      Close(kDialogResultOk);
      return true;
    default:
      return false;
  }
  if (livePreview_) UpdatePreview();
  return true;
}

// ---- the SVG dialog ----

CDW_KoltExportImageOptionsDialog::CDW_KoltExportImageOptionsDialog(TDW_ExportImageOptions* options,
                                                                   TDW_AppSettings* settings)
    : options_(options), settings_(settings) {}

bool CDW_KoltExportImageOptionsDialog::BindControls() {
  BindControl(FourCC("cRgm"), regMarksBox);
  BindControl(FourCC("mDpi"), resolutionList);
  // A null record counts as no flags, so none of the three optional boxes is bound.
  const std::int32_t flags = options_ != nullptr ? options_->flags : 0;
  if ((flags & TDW_ExportImageOptions::kFlagSelection) != 0) BindControl(FourCC("cSel"), selectionBox);
  if ((flags & TDW_ExportImageOptions::kFlagTransparent) != 0) BindControl(FourCC("cAbg"), transparentBox);
  if ((flags & TDW_ExportImageOptions::kFlagSvgDs) != 0) BindControl(FourCC("cDsp"), fixedDpiBox);
  return true;
}

bool CDW_KoltExportImageOptionsDialog::InitControls() {
  ExportOptionsFillResolutions(resolutionList);
  const std::int32_t flags = options_ != nullptr ? options_->flags : 0;
  // Boxes the flags do not offer stay unbound and hidden.
  const std::pair<std::int32_t, std::uint32_t> optional[] = {
      {TDW_ExportImageOptions::kFlagSelection, FourCC("cSel")},
      {TDW_ExportImageOptions::kFlagTransparent, FourCC("cAbg")},
      {TDW_ExportImageOptions::kFlagSvgDs, FourCC("cDsp")},
  };
  // Hides each box whose flag is missing. With the selection flag alone, 'cAbg' and 'cDsp' are
  // hidden and 'cSel' stays.
  for (const auto& [flag, code] : optional) {
    if ((flags & flag) != 0) continue;
    CDW_ControlCheckBox unused;
    if (BindControl(code, unused)) unused.Show(false);
  }
  return true;
}

// Same order as in the picture dialog: the list must be bound and filled before WriteControls
// selects an item.
bool CDW_KoltExportImageOptionsDialog::OnInitDialog() {
  BindControls();
  InitControls();
  WriteControls();
  return true;
}

void CDW_KoltExportImageOptionsDialog::WriteControls() {
  if (options_ == nullptr) return;
  resolutionList.SetSelection(ExportResolutionItem(options_->resolution));
  // Enabled first, so the list is locked only when the fixed-resolution box is both offered and
  // ticked.
  resolutionList.Enable(true);
  if ((options_->flags & TDW_ExportImageOptions::kFlagSvgDs) != 0) {
    fixedDpiBox.SetChecked(options_->svgDs, true);
    if (options_->svgDs) {
      resolutionList.Enable(false);
      // While the box is ticked the list shows item 0, 72 DPI, whatever resolution the record
      // holds.
      resolutionList.SetSelection(0);
    }
  }
  regMarksBox.SetChecked(options_->regMarks, true);
  if ((options_->flags & TDW_ExportImageOptions::kFlagSelection) != 0)
    selectionBox.SetChecked(options_->selectionOnly, true);
  if ((options_->flags & TDW_ExportImageOptions::kFlagTransparent) != 0)
    transparentBox.SetChecked(options_->transparentBackground, true);
}

// Writes straight into the caller's record, so it must not run before the user confirms: Cancel
// has nothing to restore from. Without a record there is nothing to store, and the settings stay
// unchanged too.
bool CDW_KoltExportImageOptionsDialog::ReadControls() {
  if (options_ == nullptr) return true;
  const int item = resolutionList.GetSelection();
  // A locked list still has item 0 selected, so an export with the fixed-resolution box ticked
  // stores 72.
  if (item >= 0) options_->resolution = ExportResolutionOfItem(item);
  options_->regMarks = regMarksBox.IsChecked();
  const std::int32_t flags = options_->flags;
  if ((flags & TDW_ExportImageOptions::kFlagSelection) != 0)
    options_->selectionOnly = selectionBox.IsChecked();
  if ((flags & TDW_ExportImageOptions::kFlagTransparent) != 0)
    options_->transparentBackground = transparentBox.IsChecked();
  if ((flags & TDW_ExportImageOptions::kFlagSvgDs) != 0) options_->svgDs = fixedDpiBox.IsChecked();
  if (settings_ != nullptr) {
    settings_->exportDpi = options_->resolution;
    settings_->exportRegMarks = options_->regMarks;
    // An option that was not offered leaves its setting alone, so this export does not overwrite a
    // choice made for another format.
    if ((flags & TDW_ExportImageOptions::kFlagSelection) != 0)
      settings_->exportSelection = options_->selectionOnly;
    if ((flags & TDW_ExportImageOptions::kFlagSvgDs) != 0) settings_->exportSvgDs = options_->svgDs;
  }
  return true;
}

void CDW_KoltExportImageOptionsDialog::Close(std::int32_t code) { EndDialog(code); }

bool CDW_KoltExportImageOptionsDialog::OnCommand(std::uint32_t id, EventRef* /*event*/) {
  switch (id) {
    case FourCC("cDsp"):
      // Keeps the list in the state WriteControls would give it. Unticking unlocks the list but
      // leaves it on 72 DPI; the earlier choice is not brought back.
      if (fixedDpiBox.IsChecked()) {
        resolutionList.SetSelection(0);
        resolutionList.Enable(false);
      } else {
        resolutionList.Enable(true);
      }
      return true;
    case FourCC("ok  "):
      // The controls are read while the dialog is still open; closing follows.
      ReadControls();
      Close(kDialogResultOk);
      return true;
    case FourCC("not!"):
      Close(kDialogResultCancel);
      return true;
    default:
      return false;
  }
}
