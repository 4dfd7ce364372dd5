/*
 * Drives the preview options window from two tables that tie control codes to settings members,
 * preview bits and sample colours. Ticking a box writes its setting and then has the owner work
 * out and apply the flags, so the settings record is the one source of what the preview shows.
 * Closing by button or close box runs through Finish, which stores the window's place, ends the
 * dialog and leaves the rest to a timer, because the owner may delete the dialog when that timer
 * fires.
 */
#include "printcut/ui/CDW_KoltPreviewOptionsDialog4.h"

#include "framework/TDW_AppSettings.h"

namespace {

// One check box with the setting it edits and the preview bit that setting turns on. The position
// in the table is also the index into boxes_.
struct PreviewOption {
  std::uint32_t box;
  bool TDW_AppSettings::*field;
  std::uint32_t flag;  // 0: no preview bit
};

// In the order of the dialog's boxes.
constexpr PreviewOption kPreviewOptions[8] = {
    {FourCC("cShc"), &TDW_AppSettings::showPreviewCut, kPreviewFlagCut},
    {FourCC("cShd"), &TDW_AppSettings::showPreviewDraw, kPreviewFlagDraw},
    {FourCC("cShs"), &TDW_AppSettings::showPreviewScore, kPreviewFlagScore},
    {FourCC("cShp"), &TDW_AppSettings::showPreviewPrint, kPreviewFlagPrint},
    {FourCC("cRgm"), &TDW_AppSettings::showPreviewRegMarks, kPreviewFlagRegMarks},
    {FourCC("cPma"), &TDW_AppSettings::showPreviewPrintMargins, kPreviewFlagPrintMargins},
    {FourCC("cPco"), &TDW_AppSettings::showPreviewPenColors, 0},
    {FourCC("cNod"), &TDW_AppSettings::showPreviewNodes, kPreviewFlagNodes},
};
// Index of score in both tables, so it must be changed if either is reordered.
constexpr int kPreviewScoreIndex = 2;

struct PreviewSample {
  std::uint32_t code;
  std::uint32_t colour;  // 0x00BBGGRR
};
constexpr PreviewSample kPreviewSamples[4] = {
    {FourCC("bShc"), 0x000000FFu},  // cut: red
    {FourCC("bShd"), 0x00FF0000u},  // draw: blue
    {FourCC("bShs"), 0x0000FF00u},  // score: green
    {FourCC("bShp"), 0x00000000u},  // print: black
};

}  // namespace

// With only cut and registration marks set, the loop gives 0x04 | 0x02 = 0x06; without a device
// record the marks bit is cleared and 0x04 remains.
std::uint32_t PreviewFlagsFromSettings(const TDW_AppSettings& settings, bool cutterHasDevice) {
  std::uint32_t flags = 0;
  for (const PreviewOption& option : kPreviewOptions)
    if (settings.*option.field) flags |= option.flag;
  if (!cutterHasDevice) flags &= ~std::uint32_t(kPreviewFlagRegMarks);
  return flags;
}

// A timer left installed would fire with a pointer to the deleted dialog.
CDW_KoltPreviewOptionsDialog4::~CDW_KoltPreviewOptionsDialog4() {
  if (leaveTimer_ != nullptr) RemoveEventLoopTimer(leaveTimer_);
  leaveTimer_ = nullptr;
}

bool CDW_KoltPreviewOptionsDialog4::Open(WindowRef parent) {
  if (!CreateFromNib(nullptr, kWindowName, parent, kDialogId)) {
    Destroy();
    return false;
  }
  if (!Show(true)) return false;
  // Moved once shown: the frame is only known then, and the stored place is the content's.
  const TDW_AppSettings& settings = GetAppSettings();
  // A -1 in either coordinate means no stored place, and the window stays where it was created.
  if (settings.previewWindowX != -1 && settings.previewWindowY != -1)
    Move(settings.previewWindowX, settings.previewWindowY);
  return true;
}

bool CDW_KoltPreviewOptionsDialog4::BindControls() {
  bool bound = true;
  // BindControl stands before the && so that one missing control does not keep the later ones from
  // being bound.
  for (int i = 0; i < 8; ++i) bound = BindControl(kPreviewOptions[i].box, boxes_[i]) && bound;
  for (int i = 0; i < 4; ++i) bound = BindControl(kPreviewSamples[i].code, samples_[i]) && bound;
  return bound;
}

bool CDW_KoltPreviewOptionsDialog4::InitControls() {
  for (int i = 0; i < 4; ++i) samples_[i].FillColor(kPreviewSamples[i].colour);
  samples_[kPreviewScoreIndex].Show(false);
  boxes_[kPreviewScoreIndex].Show(false);
  return true;
}

bool CDW_KoltPreviewOptionsDialog4::OnInitDialog() {
  BindControls();
  InitControls();
  const TDW_AppSettings& settings = GetAppSettings();
  for (int i = 0; i < 8; ++i)
    if (i != kPreviewScoreIndex) boxes_[i].SetChecked(settings.*kPreviewOptions[i].field, true);
  return true;
}

bool CDW_KoltPreviewOptionsDialog4::OnCommand(std::uint32_t id, EventRef*) {
  if (id == std::uint32_t(kDialogResultOk)) {
    Finish();
    return true;
  }
  for (int i = 0; i < 8; ++i) {
    if (kPreviewOptions[i].box != id) continue;
    // The setting is written first because the owner derives its flags from the settings.
    GetAppSettings().*kPreviewOptions[i].field = boxes_[i].IsChecked();
    if (owner_ != nullptr) owner_->ApplyPreviewFlags(owner_->GetPreviewFlags());
    return true;
  }
  return false;
}

bool CDW_KoltPreviewOptionsDialog4::OnClose() {
  // EndDialog comes back here; only a close box that nothing has ended yet finishes the window.
  if (!ended_ && !finishing_ && GetWindow() != nullptr) {
    Finish();
    return true;
  }
  return CDW_Dialog::OnClose();
}

void CDW_KoltPreviewOptionsDialog4::Finish() {
  if (finishing_) return;
  // Set before EndDialog, which re-enters OnClose; the flag sends that call to the base class
  // instead of back here.
  finishing_ = true;
  int x = 0, y = 0;
  if (GetPosition(x, y)) {
    TDW_AppSettings& settings = GetAppSettings();
    settings.previewWindowX = x;
    settings.previewWindowY = y;
  }
  EndDialog(kDialogResultOk);
  if (owner_ != nullptr) owner_->OnDialogClosed(std::uint32_t(kDialogResultOk));
  // Leaving preview mode deletes this dialog: not while its own event handler is still running.
  if (owner_ != nullptr && leaveTimer_ == nullptr)
    InstallEventLoopTimer(GetMainEventLoop(), 0, 0, LeaveTimerFired, this, &leaveTimer_);
}

void CDW_KoltPreviewOptionsDialog4::LeaveTimerFired(EventLoopTimerRef timer, void* data) {
  auto* dialog = static_cast<CDW_KoltPreviewOptionsDialog4*>(data);
  RemoveEventLoopTimer(timer);
  dialog->leaveTimer_ = nullptr;
  // May delete the dialog: nothing of it is touched afterwards.
  dialog->owner_->LeavePreviewMode(false);
}
