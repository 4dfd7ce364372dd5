// The floating window of the output preview, "IDD_PREVIEW_OPTIONS4" (2991): eight check boxes that
// choose what the preview shows, four colour samples and a close button. Every change goes at
// once into the settings record and the canvas redraws with the new preview flags.
//
// The main window opens it when it enters preview mode and deletes it when it leaves. Closing the
// window (its button or its close box) asks the owner to leave preview mode once the window's event
// handler has returned, so the owner may delete the dialog then. Main thread only.
#pragma once

#include <cstdint>

#include "framework/CDW_ControlButton.h"
#include "framework/CDW_ControlImage.h"
#include "framework/CDW_Dialog.h"

class TDW_AppSettings;

// Preview flag bits of the canvas.
enum : std::uint32_t {
  kPreviewFlagNodes = 0x01,
  kPreviewFlagRegMarks = 0x02,
  kPreviewFlagCut = 0x04,
  kPreviewFlagDraw = 0x08,
  kPreviewFlagScore = 0x10,
  kPreviewFlagPrint = 0x20,
  kPreviewFlagPrintMargins = 0x40,
};

// The preview flags of the settings' preview options; the registration marks count only when the
// current cutter has a device record. The pen-colour option has no bit.
std::uint32_t PreviewFlagsFromSettings(const TDW_AppSettings& settings, bool cutterHasDevice);

// What the window needs of the main window, which lies above this library.
class CDW_KoltPreviewOptionsOwner {
 public:
  virtual ~CDW_KoltPreviewOptionsOwner() = default;
  // The canvas's preview flags as the settings give them now.
  virtual std::uint32_t GetPreviewFlags() = 0;
  // The canvas takes the flags and redraws.
  virtual void ApplyPreviewFlags(std::uint32_t flags) = 0;
  virtual void OnDialogClosed(std::uint32_t code) { (void)code; }
  // Deletes the preview options window (destroying its window first when asked) and ends the preview.
  virtual void LeavePreviewMode(bool destroyWindowFirst) = 0;
};

class CDW_KoltPreviewOptionsDialog4 : public CDW_Dialog {
 public:
  static constexpr std::int32_t kDialogId = 2991;
  static constexpr const char* kWindowName = "IDD_PREVIEW_OPTIONS4";

  // The owner is not owned and must outlive the window's handlers.
  explicit CDW_KoltPreviewOptionsDialog4(CDW_KoltPreviewOptionsOwner* owner) : owner_(owner) {}
  // Cancels a leave request still waiting.
  ~CDW_KoltPreviewOptionsDialog4() override;

  // Creates the window on the parent, moves it where it was last closed when both stored
  // coordinates are set, and shows it without a modal loop; false when it cannot be made.
  bool Open(WindowRef parent);

  bool BindControls() override;
  // The four colour samples; the score sample and box stay hidden.
  bool InitControls() override;
  bool OnInitDialog() override;
  bool OnCommand(std::uint32_t id, EventRef* event) override;
  // The close box ends the window as its button does.
  bool OnClose() override;

  // True while the request to leave preview mode waits for the event handler to return.
  bool IsLeavePending() const { return leaveTimer_ != nullptr; }

  CDW_ControlCheckBox& CutBox() { return boxes_[0]; }
  CDW_ControlCheckBox& NodesBox() { return boxes_[7]; }
  CDW_ControlImage& Sample(int index) { return samples_[index]; }

 private:
  void Finish();
  static void LeaveTimerFired(EventLoopTimerRef timer, void* dialog);

  // cut, draw, score, print, registration marks, print margins, pen colours, nodes
  CDW_ControlCheckBox boxes_[8];
  CDW_ControlImage samples_[4];  // cut, draw, score, print
  CDW_KoltPreviewOptionsOwner* owner_ = nullptr;
  EventLoopTimerRef leaveTimer_ = nullptr;
  bool finishing_ = false;
};
