/*
 * Compares the selected objects with simplified clones of them and, on OK, runs the same
 * simplification on the objects themselves. The clones are throwaway: each preview deletes the
 * last set, makes a new one and simplifies that, while OK starts again from the originals. What is
 * typed reaches threshold_ through ReadControls alone, and both the preview and the final step
 * work from threshold_, never from the box. The previews only refer to objects, so they are
 * emptied before clones are deleted and before the dialog ends.
 */
#include "designtools/ui/CDW_KoltSimplifyDialog.h"

#include <algorithm>
#include <string>

#include "designtools/ui/CDW_KoltDesignToolsUIHost.h"
#include "designtools/ui/CDW_KoltToolDialogSupport.h"
#include "document/CDW_KoltObject.h"
#include "document/undo/CDW_UndoAction_Kolt.h"
#include "framework/Alerts.h"
#include "framework/InterfaceBundle.h"
#include "framework/TDW_AppSettings.h"

namespace {

constexpr int kSimplifyAllAttributes = 0xFFFF;
// The upper limit for the stored setting, the arrows and the typed value alike.
constexpr int kSimplifyMaxThreshold = 100;

// The threshold box: empty reads 0; otherwise only digits (one leading minus allowed), the value
// saturating far past the range; false for anything else.
bool SimplifyReadThreshold(CDW_ControlEditBox& box, long& value) {
  // Blanks are trimmed by index, not by copying: " 25 " reads 25, while "2 5" is refused because
  // the inner blank is no digit.
  const std::string text = box.GetWholeText();
  const auto first = text.find_first_not_of(" \t");
  if (first == std::string::npos) {
    value = 0;
    return true;
  }
  const auto last = text.find_last_not_of(" \t");
  const bool negative = text[first] == '-';
  if (negative && first == last) return false;
  long number = 0;
  for (std::size_t i = first + (negative ? 1 : 0); i <= last; ++i) {
    const char c = text[i];
    if (c < '0' || c > '9') return false;
    // Once the number is past 1000000 further digits are checked but no longer added, so it cannot
    // overflow: twenty nines stop at 9999999, still far above 100 and therefore refused by
    // ReadControls.
    if (number <= 1000000) number = number * 10 + (c - '0');
  }
  // A negative number is a successful read; it is ReadControls that turns it down by range. "-0"
  // comes out as 0 and is accepted.
  value = negative ? -number : number;
  return true;
}

}  // namespace

CDW_KoltSimplifyDialog::CDW_KoltSimplifyDialog(CDW_KoltDesignToolsUIHost* host,
                                               const std::vector<CDW_KoltObject*>* objects)
    : objects_(objects), host_(host) {
  // A setting outside 0 to 100 is replaced by the default of 10, so the dialog never opens with a
  // threshold that ReadControls would refuse.
  const std::int32_t stored = GetAppSettings().simplifyThresh;
  threshold_ = stored >= 0 && stored <= kSimplifyMaxThreshold ? stored : kDefaultThreshold;
}

CDW_KoltSimplifyDialog::~CDW_KoltSimplifyDialog() { FreeCopies(); }

std::int32_t CDW_KoltSimplifyDialog::Run(WindowRef parent) {
  return DoModal(GetMainNibRef(), kNibName, parent, kDialogId);
}

// Answers a copy of the list, with a null list read as an empty one, so callers need no null test.
// The pointers in it are still the page's own objects.
std::vector<CDW_KoltObject*> CDW_KoltSimplifyDialog::Objects() const {
  return objects_ != nullptr ? *objects_ : std::vector<CDW_KoltObject*>();
}

bool CDW_KoltSimplifyDialog::BindControls() {
  BindControl(FourCC("eSth"), thresholdBox);
  BindControl(FourCC("cSnd"), showNodesBox);
  BindControl(FourCC("sSin"), inputCountText);
  BindControl(FourCC("sSon"), outputCountText);
  BindControl(FourCC("uSin"), inputPreview);
  BindControl(FourCC("uSon"), outputPreview);
  BindControl(FourCC("xSet"), settingsGroup);
  BindControl(FourCC("xSin"), inputGroup);
  BindControl(FourCC("xSon"), outputGroup);
  BindControl(FourCC("ok  "), okButton);
  BindControl(FourCC("not!"), cancelButton);
  BindControl(FourCC("bSpr"), previewButton);
  thresholdBox.InstallKeyFilter(this, 0xFFFF);
  return true;
}

bool CDW_KoltSimplifyDialog::InitControls() {
  // The filter concerns typing only; ReadControls checks the text again before it is used.
  thresholdBox.SetInputFilter(CDW_ControlEditBox::kFilterDigits);
  thresholdBox.AttachArrows(0, kSimplifyMaxThreshold, 1);
  ToolDialogStartLayout(*this, layout_, initialBounds_);
  // The settings stretch across; before and after share the growth, each preview inside its box.
  layout_.AddControl(&settingsGroup, false, false, true, false);
  layout_.AddControlProportional(&inputGroup, false, false, true, true, 0.5, 1.0);
  layout_.AddControlProportional(&outputGroup, true, false, true, true, 0.5, 1.0);
  layout_.AddControlProportional(&inputPreview, false, false, true, true, 0.5, 1.0);
  layout_.AddControlProportional(&outputPreview, false, false, true, true, 0.5, 1.0);
  for (CDW_ControlButton* button : {&okButton, &cancelButton, &previewButton})
    layout_.AddControl(button, true, true, false, false);
  return true;
}

// The order matters: controls are bound before they are set up, and LoadControls comes last
// because it fills them and builds the first preview.
bool CDW_KoltSimplifyDialog::OnInitDialog() {
  BindControls();
  InitControls();
  LoadControls();
  return true;
}

bool CDW_KoltSimplifyDialog::OnSize(int width, int height) {
  ToolDialogGrowLayout(layout_, initialBounds_, width, height);
  ShowNodesChanged();
  return true;
}

int CDW_KoltSimplifyDialog::CountNodes(const std::vector<CDW_KoltObject*>& objects) {
  int count = 0;
  for (const CDW_KoltObject* object : objects)
    if (object != nullptr) count += object->CountOutlineAnchors();
  return count;
}

void CDW_KoltSimplifyDialog::LoadControls() {
  thresholdBox.SetInt(threshold_, true);
  showNodesBox.SetChecked(GetAppSettings().simplifyShowNodes, true);
  // The input count is set just once, since the selected objects stay unchanged until OK.
  inputCountText.SetInt(CountNodes(Objects()), true);
  inputPreview.SetObjects(Objects(), showNodesBox.IsChecked());
  UpdatePreview();
}

// The output preview lets go of the copies before they are deleted, as it would otherwise refer to
// dead objects. The emptied list makes a second call harmless, which matters because both every
// new preview and the destructor come here.
void CDW_KoltSimplifyDialog::FreeCopies() {
  outputPreview.Clear();
  for (CDW_KoltObject* copy : copies_) copy->DeleteSelf();
  copies_.clear();
}

// Starting from the originals each time keeps previews from piling up: after 50, a preview at 10
// shows the result of 10 alone. Null entries are skipped, so positions in copies_ need not match
// those in the object list.
void CDW_KoltSimplifyDialog::MakeCopies() {
  FreeCopies();
  for (const CDW_KoltObject* object : Objects()) {
    if (object == nullptr) continue;
    CDW_KoltObject* copy = object->Clone(kCloneGeometry, kSimplifyAllAttributes);
    copy->ReapplyMatrix(0);
    copies_.push_back(copy);
  }
}

void CDW_KoltSimplifyDialog::UpdatePreview() {
  outputPreview.Clear();
  MakeCopies();
  // Dividing by 100.0 keeps the fraction: a threshold of 10 gives a tolerance of 0.1, where
  // integer division would give 0. No undo step is passed because only the copies change.
  record_.Build(copies_, threshold_ / 100.0, true, nullptr);
  ++previewCount_;
  outputPreview.SetObjects(copies_, showNodesBox.IsChecked());
  outputCountText.SetInt(CountNodes(record_.GetCopies()), true);
}

// Nothing is stored until the value has passed, so a refusal leaves threshold_ and both settings
// as they were. Preview comes through here as well as OK, so a previewed threshold stays in the
// settings even after Cancel.
bool CDW_KoltSimplifyDialog::ReadControls() {
  long value = 0;
  if (!SimplifyReadThreshold(thresholdBox, value) || value < 0 || value > kSimplifyMaxThreshold) {
    MessageBoxByIdMain(GetWindow(), kAlertTitle, kThresholdRefusedText);
    return false;
  }
  threshold_ = static_cast<std::int32_t>(value);
  TDW_AppSettings& settings = GetAppSettings();
  settings.simplifyShowNodes = showNodesBox.IsChecked();
  settings.simplifyThresh = threshold_;
  return true;
}

// Switches the marks only, without simplifying again; the choice reaches the settings at the next
// accepted ReadControls.
void CDW_KoltSimplifyDialog::ShowNodesChanged() {
  const bool show = showNodesBox.IsChecked();
  inputPreview.ShowNodes(show);
  outputPreview.ShowNodes(show);
}

bool CDW_KoltSimplifyDialog::Apply() {
  const std::vector<CDW_KoltObject*> objects = Objects();
  // Leaving before the step is created keeps an empty entry out of the undo history.
  if (objects.empty() || host_ == nullptr) return true;
  CDW_UndoAction_Kolt* step = host_->CreateUndoActionText(kStepLabel, 0);
  // The simplified outlines go in inside the step's page snapshot.
  TDW_KoltSimplifyPreview simplified;
  simplified.Build(objects, threshold_ / 100.0, true, step);
  if (step != nullptr) host_->CommitUndoAction(step);
  ToolDialogRefreshHost(host_);
  return true;
}

void CDW_KoltSimplifyDialog::EmptyPreviews() {
  inputPreview.Clear();
  outputPreview.Clear();
}

void CDW_KoltSimplifyDialog::EndModal(std::int32_t code) { EndDialog(code); }

bool CDW_KoltSimplifyDialog::OnCommand(std::uint32_t id, EventRef* /*event*/) {
  switch (id) {
    case FourCC("bSpr"):
      if (ReadControls()) UpdatePreview();
      return true;
    case FourCC("cSnd"):
      ShowNodesChanged();
      return true;
    case FourCC("ok  "):
      // After the alert the dialog stays open with the refused text still in the box, ready to be
      // corrected.
      if (!ReadControls()) return true;
      Apply();
      EmptyPreviews();
      EndModal(kDialogResultOk);
      return true;
    case FourCC("not!"):
      EmptyPreviews();
      EndModal(kDialogResultCancel);
      return true;
    default:
      return false;
  }
}

bool CDW_KoltSimplifyDialog::OnFocusChange(ControlRef /*newControl*/, ControlRef /*previousControl*/) {
  // Edits of the threshold wait for 'bSpr' or OK.
  return false;
}
