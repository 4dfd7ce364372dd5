// The batch converter window "IDD_BATCH_FCM": the user picks an output folder and drops SVG files,
// folders or "svgcuts" zip archives on the window; every SVG file found becomes an FCM file in the
// output folder, with a progress bar and a status line during the run and, at its end, how many
// files were converted and which were not. Nothing is added to the open document. The two check
// boxes live in the settings record for the rest of the program's run. Main thread only.
#pragma once

#include <cstdint>

#include "base/CDW_FilePath.h"
#include "formats/fcm/TDW_BatchFcmConverter.h"
#include "framework/CDW_ControlButton.h"
#include "framework/CDW_ControlSmallControls.h"
#include "framework/CDW_ControlStaticText.h"
#include "framework/CDW_Dialog.h"

class CDW_KoltBatchFcmDialog : public CDW_Dialog {
 public:
  static constexpr std::int32_t kDialogId = 2174;
  // Completion texts: the count, and the names of the files not converted.
  enum : int { kTextConverted = 1052, kTextNotConverted = 1053 };

  CDW_KoltBatchFcmDialog() = default;
  ~CDW_KoltBatchFcmDialog() override = default;

  bool BindControls() override;
  bool InitControls() override;
  bool OnInitDialog() override;
  bool OnCommand(std::uint32_t id, EventRef* event) override;
  void OnDropFile(const CDW_FilePath& path, Point* mouse) override;
  // True when the output folder exists, after asking for one when it does not.
  virtual bool EnsureOutputFolder();
  void ChooseOutputFolder();

  const CDW_FilePath& GetOutputFolder() const { return outputFolder_; }
  void SetOutputFolder(const CDW_FilePath& folder);
  // The completion text of the last run.
  const std::string& GetCompletionText() const { return completion_; }

 private:
  static void OnBegin(int count, void* context);
  static void OnEnd(void* context);
  static void OnFile(int index, const CDW_FilePath& path, void* context);

  CDW_ControlCheckBox subfolders_;
  CDW_ControlButton chooseOutput_;
  CDW_ControlStaticText outputText_;
  CDW_ControlCheckBox keepStructure_;
  CDW_ControlStaticText numberText_;
  CDW_ControlStaticText statusText_;
  CDW_ControlProgressBar progress_;
  CDW_FilePath outputFolder_;
  TDW_BatchFcmConverter converter_;
  std::string completion_;
};
