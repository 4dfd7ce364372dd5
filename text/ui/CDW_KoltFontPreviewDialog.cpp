// The font preview dialog.
#include "text/ui/CDW_KoltFontPreviewDialog.h"

#include <algorithm>
#include <initializer_list>
#include <utility>

// Connects the preview grid to the buttons, check box and slider around it, and hands the chosen
// font to the caller's callback. The grid holds the selection and the scale; this class passes
// control values to it and reads the selection back to decide whether applying is possible. The
// grid gets its sample object only at the end of OnInitDialog, once controls, slider range and
// layout are in place.
CDW_KoltFontPreviewDialog::CDW_KoltFontPreviewDialog(CDW_KoltFontManager* manager, const TDW_DigiKeyStore* context,
                                                     CDW_KoltObjectGroupText* sample, ApplyFont apply)
    : preview_(manager, context, this), sample_(sample), applyFont_(std::move(apply)) {
  preview_.SetScrollView(&scrollView_);
}

bool CDW_KoltFontPreviewDialog::BindControls() {
  BindControl(FourCC("slSz"), slider_);
  BindControl(FourCC("cSel"), selectedOnly_);
  BindControl(FourCC("bChn"), apply_);
  BindControl(FourCC("not!"), cancel_);
  BindControl(FourCC("bDes"), deselect_);
  BindControl(FourCC("uSts"), scrollView_);
  BindControl(FourCC("uStv"), preview_);
  preview_.SetScrollView(&scrollView_);
  return true;
}

bool CDW_KoltFontPreviewDialog::InitControls() {
  slider_.SetRange(25, 200, false);
  slider_.SetValue(100, false);
  return true;
}

bool CDW_KoltFontPreviewDialog::OnInitDialog() {
  BindControls();
  InitControls();
  // The opening size serves twice: as the layout's base size and as the lower limit in OnSize.
  GetContentBounds(openBounds_);
  layout_.SetSize(openBounds_.Width(), openBounds_.Height());
  layout_.AddControl(&slider_, false, true, true, false);
  layout_.AddControl(&selectedOnly_, false, true, false, false);
  layout_.AddControl(&apply_, true, true, false, false);
  layout_.AddControl(&cancel_, true, true, false, false);
  layout_.AddControl(&deselect_, false, true, false, false);
  layout_.AddControl(&preview_, false, false, true, true);
  layout_.AddControl(&scrollView_, false, false, true, true);
  // SetSampleObject starts with an empty selection, so there is nothing to apply yet.
  apply_.Enable(false);
  preview_.SetSampleObject(sample_);
  return true;
}

// Width and height are limited separately: opened at 600 by 400, a resize to 500 by 700 is laid
// out as 600 by 700. The grid is rendered after the layout has run because its own size may have
// changed.
bool CDW_KoltFontPreviewDialog::OnSize(int width, int height) {
  // The window never lays out smaller than it opened.
  layout_.Resize(std::max(width, openBounds_.Width()), std::max(height, openBounds_.Height()));
  preview_.Render(false);
  preview_.SendScrollEvent();
  return true;
}

void CDW_KoltFontPreviewDialog::UpdateApplyButton() { apply_.Enable(preview_.GetSelection().size() == 1); }

bool CDW_KoltFontPreviewDialog::OnCommand(std::uint32_t id, EventRef* /*event*/) {
  switch (id) {
    case FourCC("bChn"): {
      int index = -1;
      CDW_KoltFont* font = preview_.GetSingleSelection(index);
      // With no font or several selected there is no single record, so the command is consumed and
      // the dialog stays open.
      if (font == nullptr) return true;
      if (applyFont_) applyFont_(font, index);
      EndDialog(kDialogResultOk);
      return true;
    }
    case FourCC("bDes"):
      selectedOnly_.SetChecked(false, true);
      preview_.ClearSelection();
      apply_.Enable(false);
      return true;
    case FourCC("cSel"):
      preview_.SetSelectedOnly(selectedOnly_.IsChecked());
      return true;
    case FourCC("slSz"):
      // The slider counts in percent, so its range of 25 to 200 becomes a scale of 0.25 to 2.0.
      preview_.SetScale(slider_.GetValue() / 100.0);
      return true;
    case FourCC("not!"):
      EndDialog(kDialogResultCancel);
      return true;
    default:
      return false;
  }
}
