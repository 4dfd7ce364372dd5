// The simplify dialog: shows the selected objects and simplified copies of them side by side, each
// with its node count, lets the threshold (0 to 100, the tolerance in hundredths of a document
// unit) and the node marks be chosen, previews on 'bSpr', and on OK simplifies the selected
// objects themselves in one page-snapshot undo step "Simplify". Cancel leaves the page and its
// history as they were. Threshold and node marks are kept in the settings. Made with the main
// window and the current page's selected objects, run on its nib, deleted afterwards. Main thread
// only.
#pragma once

#include <cstdint>
#include <vector>

#include "designtools/ui/CDW_KoltControlNodePreview.h"
#include "framework/CDW_ControlButton.h"
#include "framework/CDW_ControlEditBox.h"
#include "framework/CDW_ControlLayout.h"
#include "framework/CDW_ControlSmallControls.h"
#include "framework/CDW_ControlStaticLink.h"
#include "framework/CDW_ControlStaticText.h"
#include "framework/CDW_Dialog.h"
#include "shapes/TDW_KoltSimplifyPreview.h"

class CDW_KoltDesignToolsUIHost;
class CDW_KoltObject;

class CDW_KoltSimplifyDialog : public CDW_Dialog {
 public:
  static constexpr std::int32_t kDialogId = 2131;
  static constexpr const char* kNibName = "IDD_SIMPLIFY";
  static constexpr const char* kStepLabel = "Simplify";
  static constexpr int kAlertTitle = 10001;
  static constexpr int kThresholdRefusedText = 3043;
  static constexpr std::int32_t kDefaultThreshold = 10;

  // objects: the selected objects of the current page (may be null: none); not owned, they and
  // the host must outlive the dialog. The threshold starts at the setting "simplify_thresh".
  CDW_KoltSimplifyDialog(CDW_KoltDesignToolsUIHost* host, const std::vector<CDW_KoltObject*>* objects);
  // Deletes the copies.
  ~CDW_KoltSimplifyDialog() override;

  std::int32_t Run(WindowRef parent);

  virtual void EndModal(std::int32_t code);
  CDW_KoltControlNodePreview& GetInputPreview() { return inputPreview; }
  CDW_KoltControlNodePreview& GetOutputPreview() { return outputPreview; }
  virtual void LoadControls();
  // Reads the threshold box (empty: 0): a whole number from 0 to 100 is taken and stored in the
  // settings with the node marks; anything else shows the alert and answers false.
  virtual bool ReadControls();
  // Fresh clones of the objects with their transforms applied, the old ones deleted.
  virtual void MakeCopies();
  virtual void FreeCopies();
  // The outline anchors of the objects added up.
  virtual int CountNodes(const std::vector<CDW_KoltObject*>& objects);
  virtual void ShowNodesChanged();
  // Simplifies the objects themselves inside one undo step (none without objects). True.
  virtual bool Apply();
  // The copies simplified at the threshold and shown with their node count.
  virtual void UpdatePreview();

  bool BindControls() override;
  bool InitControls() override;
  bool OnInitDialog() override;
  bool OnCommand(std::uint32_t id, EventRef* event) override;
  bool OnSize(int width, int height) override;
  bool OnFocusChange(ControlRef newControl, ControlRef previousControl) override;

  std::int32_t GetThreshold() const { return threshold_; }
  const std::vector<CDW_KoltObject*>& GetCopies() const { return copies_; }
  const TDW_KoltSimplifyPreview& GetRecord() const { return record_; }
  // Simplifications made for the output preview so far.
  int GetPreviewCount() const { return previewCount_; }

  CDW_ControlEditBox thresholdBox;
  CDW_ControlCheckBox showNodesBox;
  CDW_ControlStaticText inputCountText;
  CDW_ControlStaticText outputCountText;
  CDW_KoltControlNodePreview inputPreview;
  CDW_KoltControlNodePreview outputPreview;
  CDW_ControlGroupBox settingsGroup;
  CDW_ControlGroupBox inputGroup;
  CDW_ControlGroupBox outputGroup;
  CDW_ControlButton okButton;
  CDW_ControlButton cancelButton;
  CDW_ControlButton previewButton;

 private:
  std::vector<CDW_KoltObject*> Objects() const;
  void EmptyPreviews();

  std::int32_t initialBounds_[4] = {0, 0, 0, 0};
  const std::vector<CDW_KoltObject*>* objects_ = nullptr;
  std::vector<CDW_KoltObject*> copies_;
  CDW_ControlLayout layout_;
  CDW_KoltDesignToolsUIHost* host_ = nullptr;
  std::int32_t threshold_ = kDefaultThreshold;
  TDW_KoltSimplifyPreview record_;
  int previewCount_ = 0;
};
