// The modal window "IDD_CUTTER_MANAGER" (dialog ID 2941) that builds the configured cutter list:
// pick a maker among the families of the defaults list, pick one of its models, add it; remove one
// or every configured cutter. Each row names a configured family with its model. Changes to the
// list take effect at once; the preferences are written and the main window told only when the
// window closes (OK, Escape or its close box) after a change. Main thread only.
#pragma once

#include <cstdint>
#include <vector>

#include "framework/CDW_ControlButton.h"
#include "framework/CDW_ControlDropList.h"
#include "framework/CDW_ControlListView.h"
#include "framework/CDW_Dialog.h"

class CDW_KoltCutter;

// What the manager needs of the main window that runs it (the main window lies above this
// library).
class CDW_KoltCutterManagerOwner {
 public:
  virtual ~CDW_KoltCutterManagerOwner() = default;
  // After OK with a change: the cutter menu lists the configured cutters again, and the current
  // cutter is applied (its prefs file, the document's output margins).
  virtual void RebuildCutterMenu() {}
  virtual void CurrentCutterChanged() {}
  // Called after the dialog has ended.
  virtual void OnDialogClosed(std::uint32_t code) { (void)code; }
};

class CDW_KoltCutterManagerDialog : public CDW_Dialog {
 public:
  static constexpr std::int32_t kDialogId = 2941;

  // The owner may be null (nothing is told then).
  explicit CDW_KoltCutterManagerDialog(CDW_KoltCutterManagerOwner* owner);
  ~CDW_KoltCutterManagerDialog() override;

  bool BindControls() override;
  bool InitControls() override;
  bool OnInitDialog() override;
  bool OnCommand(std::uint32_t id, EventRef* event) override;
  // Escape and the window's close box leave as OK does.
  bool OnKeyDown(EventRef* event) override;
  bool OnClose() override;
  // Ends the modal loop with the code, then tells the owner.
  virtual bool EndWithResult(std::int32_t code);

  bool IsModified() const { return modified_; }
  CDW_ControlListView& CutterList() { return cutters_; }
  CDW_ControlButton& AddButton() { return add_; }
  CDW_ControlButton& RemoveButton() { return remove_; }
  CDW_ControlButton& RemoveAllButton() { return removeAll_; }
  CDW_ControlDropList& MakerList() { return makers_; }
  CDW_ControlDropList& ModelList() { return models_; }

 private:
  void Refresh();
  void OnMakerChosen();
  void OnAdd();
  void OnRemove();
  void OnRemoveAll();
  void OnCutterSelected();
  void OnOk();
  void OnListSelectionChanged(CDW_ControlListView* list);
  // The family of the chosen maker, or null for the placeholder or an item without one.
  CDW_KoltCutter* ChosenMaker();
  // The configured cutter of the selected row, or null.
  CDW_KoltCutter* SelectedCutter();

  CDW_ControlListView cutters_;
  CDW_ControlButton add_;
  CDW_ControlButton remove_;
  CDW_ControlButton removeAll_;
  CDW_ControlDropList makers_;
  CDW_ControlDropList models_;
  CDW_KoltCutterManagerOwner* owner_;
  bool modified_ = false;
  bool selectionWatched_ = false;
  bool ending_ = false;
  std::vector<CDW_KoltCutter*> rows_;  // the cutter of each row of the list
};
