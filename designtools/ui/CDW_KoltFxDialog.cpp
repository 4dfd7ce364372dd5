#include "designtools/ui/CDW_KoltFxDialog.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>

#include "designtools/ui/CDW_KoltDesignToolsUIHost.h"
#include "designtools/ui/CDW_KoltToolDialogSupport.h"
#include "document/CDW_KoltObjectGroup.h"
#include "document/ChangeCounter.h"
#include "document/TDW_KoltDocument.h"
#include "document/TDW_ObjectSelection.h"
#include "document/undo/CDW_UndoAction_Kolt.h"
#include "framework/CDW_KoltProgressDialog.h"
#include "framework/ControlCreation.h"
#include "framework/InterfaceBundle.h"
#include "framework/TDW_AppSettings.h"

namespace {

struct FxDialogNib {
  std::int32_t kind;
  const char* nib;
};

constexpr FxDialogNib kFxDialogNibs[] = {
    {CDW_KoltFxDialog::kKind3DRotate, "IDD_TOOLS_FX_3DROTATE"},
    {CDW_KoltFxDialog::kKindArch, "IDD_TOOLS_FX_ARCH"},
    {CDW_KoltFxDialog::kKindBarrelDistortion, "IDD_TOOLS_FX_BARREL_DISTORTION"},
    {CDW_KoltFxDialog::kKindBulge, "IDD_TOOLS_FX_BULGE"},
    {CDW_KoltFxDialog::kKindPerspective, "IDD_TOOLS_FX_PERSPECTIVE"},
    {CDW_KoltFxDialog::kKindRandomEdge, "IDD_TOOLS_FX_RANDOMEDGE"},
    {CDW_KoltFxDialog::kKindSphericalMap, "IDD_TOOLS_FX_SPHERICALMAP"},
    {CDW_KoltFxDialog::kKindTitleCrawl, "IDD_TOOLS_FX_TITLECRAWL"},
    {CDW_KoltFxDialog::kKindTunaCan, "IDD_TOOLS_FX_TUNACAN"},
    {CDW_KoltFxDialog::kKindWave, "IDD_TOOLS_FX_WAVE"},
    {CDW_KoltFxDialog::kKindWrapper, "IDD_TOOLS_FX_WRAPPER"},
};

std::atomic<double> gQuietComputeSeconds{0.5};
std::mutex gStageEndGateLock;
CDW_KoltFxDialog::StageEndGate gStageEndGate;

CDW_KoltFxDialog::StageEndGate CurrentStageEndGate() {
  std::lock_guard<std::mutex> guard(gStageEndGateLock);
  return gStageEndGate;
}

// OK's computation on a thread of its own: the effect's update, then its smoothing. A progress
// window that opens while it runs is attached to it (StartWorker): it shows the stage under way and
// how far it got at once, then hears of each later stage and of each percent done; its Cancel
// stops the work at the next unit (a source, a contour).
class FxComputation : public CDW_KoltProgressThread {
 public:
  explicit FxComputation(CDW_KoltFx& effect) : effect_(effect), stageEnded_(CurrentStageEndGate()) {}
  ~FxComputation() override { Join(); }

  void Begin() {
    effect_.SetStepObserver([this](std::size_t done, std::size_t total) { return Step(done, total); });
    CDW_KoltProgressThread::Begin([this] {
      RunStage(kApplying, [this] { effect_.Update(); });
      if (!stopped_) RunStage(kSmoothing, [this] { effect_.SmoothResults(); });
    });
  }
  // Waits for the thread; the progress window (if any) is not used after this.
  void Join() {
    CDW_KoltProgressThread::Join();
    effect_.SetStepObserver(nullptr);
  }
  bool Stopped() const { return stopped_; }

 private:
  enum Stage { kNone, kApplying, kSmoothing };

  // A window that comes after its stage began would otherwise show nothing of it until the work
  // moves on: it is told the stage under way and its percent done at once (on the main thread the
  // window acts on it straight away).
  void OnAttached(CDW_KoltProgress& progress) override {
    if (stage_ != kNone) ShowStage(progress, stage_, percent_);
  }

  static int TextOf(int stage) {
    return stage == kApplying ? CDW_KoltFxDialog::kApplyingText : CDW_KoltFxDialog::kSmoothingText;
  }
  // The bar first, so that the stage's name never shows with another stage's bar.
  static void ShowStage(CDW_KoltProgress& progress, int stage, int percent) {
    progress.SetRange(0, 100);
    progress.SetPosition(percent);
    progress.SetStatusTextById(TextOf(stage));
  }

  template <typename Task>
  void RunStage(Stage stage, Task work) {
    CDW_KoltProgress* progress = nullptr;
    {
      // Together with StartWorker's look at the stage: a window attached now or later hears of
      // the stage exactly once.
      std::lock_guard<std::mutex> guard(Lock());
      stage_ = stage;
      percent_ = 0;
      progress = AttachedLocked();
    }
    shownPercent_ = -1;
    if (progress != nullptr) {
      ShowStage(*progress, stage, 0);
      shownPercent_ = 0;
    }
    work();
    if (stageEnded_) stageEnded_(TextOf(stage));
  }
  // Worker thread: the observer of the effect's units of work.
  bool Step(std::size_t done, std::size_t total) {
    const int percent = total > 0 ? int(std::min<std::size_t>(done, total) * 100 / total) : 100;
    CDW_KoltProgress* progress = nullptr;
    {
      std::lock_guard<std::mutex> guard(Lock());
      percent_ = percent;
      progress = AttachedLocked();
    }
    if (progress == nullptr) return true;
    if (progress->IsCancelled()) {
      stopped_ = true;
      return false;
    }
    // One update per percent: each waits for the main thread.
    if (percent != shownPercent_) {
      shownPercent_ = percent;
      progress->SetPosition(percent);
    }
    return true;
  }

  CDW_KoltFx& effect_;
  const CDW_KoltFxDialog::StageEndGate stageEnded_;
  std::atomic<bool> stopped_{false};
  // Under Lock(): the stage under way and how far it got.
  int stage_ = kNone;
  int percent_ = 0;
  int shownPercent_ = -1;  // worker thread only
};

}  // namespace

void CDW_KoltFxDialog::SetQuietComputeSeconds(double seconds) { gQuietComputeSeconds = std::max(0.0, seconds); }

void CDW_KoltFxDialog::SetTestStageEndGate(StageEndGate gate) {
  std::lock_guard<std::mutex> guard(gStageEndGateLock);
  gStageEndGate = std::move(gate);
}

bool CDW_KoltFxDialog::ComputeResult() {
  FxComputation computation(*effect_);
  computation.Begin();
  if (!computation.WaitFinished(gQuietComputeSeconds.load())) {
    CDW_KoltProgressDialog progress(nullptr, static_cast<CDW_KoltProgressWorker*>(&computation));
    progress.EnableCancel(true);
    progress.HidePause();
    progress.Run();
    // Before the window goes: a window closed early leaves a worker that still reports to it.
    computation.Join();
  }
  computation.Join();
  return !computation.Stopped();
}

const char* CDW_KoltFxDialog::NibNameOfKind(std::int32_t kind) {
  for (const FxDialogNib& entry : kFxDialogNibs)
    if (entry.kind == kind) return entry.nib;
  return nullptr;
}

CDW_KoltFxDialog::CDW_KoltFxDialog(CDW_KoltDesignToolsUIHost* host, TDW_ObjectSelection* selection)
    : selection_(selection), host_(host) {
  ResetChangeCounter();
  if (host_ != nullptr) undoAction_ = host_->CreateUndoActionText("FX", 0);
  if (undoAction_ != nullptr) undoAction_->BeginPageSnapshot(CDW_UndoAction_Kolt::kModeSnapshot);
}

CDW_KoltFxDialog::~CDW_KoltFxDialog() {
  effect_.reset();
  delete undoAction_;
  undoAction_ = nullptr;
}

std::int32_t CDW_KoltFxDialog::RunByKind(WindowRef parent) {
  const char* nib = NibNameOfKind(kind_);
  if (nib == nullptr) return -1;
  return DoModal(GetMainNibRef(), nib, parent, kDialogId);
}

bool CDW_KoltFxDialog::IsLive() { return GetAppSettings().fxAutoUpdate; }

bool CDW_KoltFxDialog::BindControls() {
  BindControl(FourCC("cUpd"), previewBox_);
  return true;
}

bool CDW_KoltFxDialog::InitControls() {
  previewBox_.SetChecked(IsLive(), true);
  return true;
}

bool CDW_KoltFxDialog::OnInitDialog() {
  BindControls();
  InitControls();
  WriteControls();
  ToolDialogStartLayout(*this, layout_, initialBounds_);
  WriteControls();
  return true;
}

bool CDW_KoltFxDialog::OnCommand(std::uint32_t id, EventRef* /*event*/) {
  switch (id) {
    case FourCC("bUpd"):
      UpdatePreviewIfValid();
      return true;
    case FourCC("cUpd"):
      StorePreviewFlag();
      return true;
    case FourCC("not!"):
      RestoreCanvas();
      EndWithResult(kDialogResultCancel);
      return true;
    case FourCC("ok  "):
      if (Apply()) EndWithResult(kDialogResultOk);
      return true;
    default:
      return false;
  }
}

bool CDW_KoltFxDialog::OnSize(int width, int height) {
  ToolDialogGrowLayout(layout_, initialBounds_, width, height);
  return false;
}

bool CDW_KoltFxDialog::OnFocusChange(ControlRef, ControlRef) { return false; }

void CDW_KoltFxDialog::EndWithResult(std::int32_t code) {
  if (code == kDialogResultOk) {
    if (host_ != nullptr && undoAction_ != nullptr)
      host_->CommitUndoAction(undoAction_);
    else
      delete undoAction_;
    undoAction_ = nullptr;
  } else {
    // Previews never touch the page, so before a commit there is nothing to take back: the page
    // keeps its very objects (and everything that points at them).
    if (committed_ && undoAction_ != nullptr) undoAction_->Undo();
    delete undoAction_;
    undoAction_ = nullptr;
    if (host_ != nullptr) host_->RefreshCanvas(0);
  }
  EndDialog(code);
}

void CDW_KoltFxDialog::OnEditBoxChanged(CDW_ControlEditBox* box) {
  if (box != nullptr) OnFocusChange(nullptr, box->GetControl());
}

void CDW_KoltFxDialog::SetUnits(std::int32_t unitKind) {
  // The unit codes are the measure boxes' own.
  std::int32_t code = CDW_ControlEditBoxMeasure::kUnitInch;
  ToolDialogUnitOf(unitKind, code, unitFactor_);
  ApplyUnitCode(code);
}

void CDW_KoltFxDialog::StorePreviewFlag() { GetAppSettings().fxAutoUpdate = previewBox_.IsChecked(); }

bool CDW_KoltFxDialog::Apply() {
  if (!ValidateControls()) return false;
  // A cancelled computation leaves the page, the selection and the dialog as they were.
  if (effect_ != nullptr && !ComputeResult()) return false;
  if (selection_ != nullptr) selection_->Clear();
  if (effect_ != nullptr) {
    effect_->Commit(undoAction_);
    committed_ = true;
  }
  if (undoAction_ != nullptr) undoAction_->EndPageSnapshot(CDW_UndoAction_Kolt::kModeSnapshot);
  if (host_ != nullptr) {
    host_->ClearPreviewObjects(true);
    host_->RefreshCanvas(0);
    host_->RefreshLayersList(false);
  }
  return true;
}

bool CDW_KoltFxDialog::RestoreCanvas() {
  if (host_ != nullptr) {
    host_->ClearPreviewObjects(true);
    host_->RefreshCanvas(0);
  }
  return true;
}

bool CDW_KoltFxDialog::UpdatePreviewIfValid() {
  if (!ValidateControls()) return false;
  UpdatePreview();
  return true;
}

void CDW_KoltFxDialog::UpdatePreview() {
  // After a commit the sources are gone: there is nothing left to preview.
  if (effect_ == nullptr || committed_) return;
  effect_->Update();
  CDW_KoltObjectGroup* group = effect_->BuildResult();
  ++previewCount_;
  if (host_ == nullptr) {
    delete group;
    return;
  }
  host_->ClearPreviewObjects(true);
  host_->AddPreviewObject(group, kPreviewList);
  host_->RefreshCanvas(2);
}

bool CDW_KoltFxDialog::IsBlank(CDW_ControlEditBox& box) {
  return box.GetWholeText().find_first_not_of(" \t") == std::string::npos;
}

bool CDW_KoltFxDialog::ToInches(CDW_ControlEditBoxMeasure& box, double& inches) const {
  return ToolDialogReadInches(box, unitFactor_, inches);
}

void CDW_KoltFxDialog::ApplyDocumentUnits() {
  const TDW_KoltDocument* document = host_ != nullptr ? host_->GetDocument() : nullptr;
  SetUnits(document != nullptr ? document->units : 0);
}

void CDW_KoltFxDialog::PreviewIfLive() {
  if (IsLive()) UpdatePreview();
}

bool CDW_KoltFxDialog::ReadNumber(CDW_ControlEditBox& box, double& value, bool& valid) {
  // An empty box is no number but nothing to refuse either.
  valid = true;
  if (IsBlank(box)) return false;
  valid = ToolDialogReadNumber(box, value);
  return valid;
}

void CDW_KoltFxDialog::SetUpBox(CDW_ControlEditBox& box, std::uint32_t filter, double minimum, double maximum,
                                double step) {
  box.SetInputFilter(filter);
  box.InstallKeyFilter(this, 0xFFFF);
  box.AttachArrows(minimum, maximum, step);
  box.Stepped.Add(this, &CDW_KoltFxDialog::OnEditBoxChanged);
}

void CDW_KoltFxDialog::TakeEffect(std::unique_ptr<CDW_KoltFx> effect) {
  effect_ = std::move(effect);
  if (selection_ != nullptr) effect_->SetSources(*selection_, CDW_KoltFx::kFlattenSources);
}

CDW_KoltFxDialog_Wave::CDW_KoltFxDialog_Wave(CDW_KoltDesignToolsUIHost* host, TDW_ObjectSelection* selection)
    : CDW_KoltFxDialog(host, selection) {
  kind_ = kKindWave;
}

bool CDW_KoltFxDialog_Wave::BindControls() {
  CDW_KoltFxDialog::BindControls();
  BindControl(FourCC("eCyc"), cyclesBox_);
  BindControl(FourCC("eAmp"), amplitudeBox_);
  return true;
}

bool CDW_KoltFxDialog_Wave::InitControls() {
  CDW_KoltFxDialog::InitControls();
  TakeEffect(std::make_unique<CDW_KoltFxWave>());
  SetUpBox(cyclesBox_, CDW_ControlEditBox::kFilterDecimal, 0.01, 100, 0.1);
  SetUpBox(amplitudeBox_, CDW_ControlEditBox::kFilterSignedDecimal, -100, 100, 0.1);
  return true;
}

void CDW_KoltFxDialog_Wave::WriteControls() {
  if (Wave() == nullptr) return;
  cyclesBox_.SetDouble(Wave()->settings.GetFrequency(), 0, 1, true);
  amplitudeBox_.SetDouble(Wave()->settings.GetAmplitude(), 0, 1, true);
  PreviewIfLive();
}

bool CDW_KoltFxDialog_Wave::TakeCycles() {
  return TakeNumber(cyclesBox_, [this](double value) { return Wave()->settings.SetFrequency(value); });
}

bool CDW_KoltFxDialog_Wave::TakeAmplitude() {
  return TakeNumber(amplitudeBox_, [this](double value) { return Wave()->settings.SetAmplitude(value); });
}

bool CDW_KoltFxDialog_Wave::OnFocusChange(ControlRef /*newControl*/, ControlRef previousControl) {
  if (Wave() == nullptr || previousControl == nullptr) return false;
  bool accepted = false;
  if (previousControl == cyclesBox_.GetControl())
    accepted = TakeCycles();
  else if (previousControl == amplitudeBox_.GetControl())
    accepted = TakeAmplitude();
  else
    return false;
  if (!accepted) return false;
  if (IsLive()) UpdatePreview();
  return true;
}

bool CDW_KoltFxDialog_Wave::ValidateControls() {
  if (Wave() == nullptr) return true;
  const bool cycles = TakeCycles();
  const bool amplitude = TakeAmplitude();
  return cycles && amplitude;
}
