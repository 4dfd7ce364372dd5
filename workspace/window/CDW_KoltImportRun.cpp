#include "workspace/window/CDW_KoltImportRun.h"

#include <algorithm>
#include <atomic>
#include <cstdint>

#include "document/CDW_KoltObject.h"
#include "formats/CDW_KoltObjectImporter.h"
#include "framework/CDW_KoltProgressDialog.h"

namespace {

std::atomic<double> gImportQuietSeconds{0.5};

// The reader on its thread. A progress window that opens while it runs is attached to it and
// ends once the reader has finished; the reader's own cancel flag is the one the window's Cancel
// sets, so that a reader that began before the window hears of it.
class ImportReading : public CDW_KoltProgressThread {
 public:
  explicit ImportReading(const CDW_KoltImportRun::Reader& reader) : reader_(reader) {}
  ~ImportReading() override { Join(); }

  void Begin() {
    CDW_KoltProgressThread::Begin([this] {
      TDW_ImportNoticeScope notices;
      result_ = reader_(cancel_);
      notices_ = notices.GetNotices();
    });
  }
  void Cancel() { cancel_.store(true, std::memory_order_release); }
  bool Cancelled() const { return cancel_.load(std::memory_order_acquire); }
  CDW_KoltObject* TakeResult() {
    CDW_KoltObject* result = result_;
    result_ = nullptr;
    return result;
  }
  std::uint32_t Notices() const { return notices_; }

 private:
  void OnAttached(CDW_KoltProgress& progress) override {
    progress.SetStatusTextById(CDW_KoltImportRun::kReadingText);
  }

  const CDW_KoltImportRun::Reader& reader_;
  std::atomic<bool> cancel_{false};
  CDW_KoltObject* result_ = nullptr;  // the reader's thread until it has finished
  std::uint32_t notices_ = 0;
};

// The progress window whose Cancel, and whose closing before the end, stop the reader.
class ImportProgressDialog : public CDW_KoltProgressDialog {
 public:
  explicit ImportProgressDialog(ImportReading& reading)
      : CDW_KoltProgressDialog(nullptr, static_cast<CDW_KoltProgressWorker*>(&reading)), reading_(reading) {}
  bool OnCommand(std::uint32_t id, EventRef* event) override {
    if (id == FourCC("not!")) reading_.Cancel();
    return CDW_KoltProgressDialog::OnCommand(id, event);
  }
  bool OnClose() override {
    if (!IsFinished()) reading_.Cancel();
    return CDW_KoltProgressDialog::OnClose();
  }

 private:
  ImportReading& reading_;
};

}  // namespace

void CDW_KoltImportRun::SetQuietSeconds(double seconds) { gImportQuietSeconds = std::max(0.0, seconds); }

double CDW_KoltImportRun::GetQuietSeconds() { return gImportQuietSeconds.load(); }

CDW_KoltObject* CDW_KoltImportRun::Read(const Reader& reader, bool* cancelled) {
  ImportReading reading(reader);
  reading.Begin();
  if (!reading.WaitFinished(gImportQuietSeconds.load())) {
    ImportProgressDialog progress(reading);
    progress.EnableCancel(true);
    progress.HidePause();
    progress.Run();
    // Before the window goes: a window closed early leaves a reader that still reports to it.
    reading.Join();
  }
  reading.Join();
  TDW_ImportNoticeScope::Pass(reading.Notices());
  CDW_KoltObject* result = reading.TakeResult();
  const bool stopped = reading.Cancelled();
  if (cancelled != nullptr) *cancelled = stopped;
  if (stopped && result != nullptr) {
    result->DeleteSelf();
    result = nullptr;
  }
  return result;
}
