// The path details dialog ("IDD_PATH_DETAILS"): every drawing command (move, line, cubic) of
// every contour of the given objects, one list row each with its coordinates in inches, beside a
// preview of the objects in which the command of the selected row is highlighted. The window is
// resizable: the preview grows with it, the list grows in height, OK and the text move along.
//
// Ownership: the objects are borrowed for the dialog's life; the command records are the
// dialog's. One modal run per dialog object. Main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "document/CDW_KoltPathCommand.h"
#include "draw/TDW_Rect.h"
#include "framework/CDW_ControlButton.h"
#include "framework/CDW_ControlLayout.h"
#include "framework/CDW_ControlListView.h"
#include "framework/CDW_ControlStaticText.h"
#include "framework/CDW_Dialog.h"
#include "geometry/ui/CDW_KoltControlObjectPathPreview.h"

class CDW_KoltObject;
class CDW_KoltPath;

class CDW_KoltPathDetailDialog : public CDW_Dialog {
 public:
  static constexpr const char* kWindowName = "IDD_PATH_DETAILS";
  static constexpr std::int32_t kDialogId = 2935;
  static constexpr int kColumnWidth = 600;

  explicit CDW_KoltPathDetailDialog(const std::vector<CDW_KoltObject*>& objects);
  ~CDW_KoltPathDetailDialog() override;

  bool OnInitDialog() override;
  bool OnCommand(std::uint32_t id, EventRef* event) override;
  bool OnSize(int width, int height) override;

  // An object with children lists each child's commands; a leaf lists its output outline's.
  void AddObjectPaths(CDW_KoltObject* object);
  // Appends the contour's commands and one row per command; the last row of a closed contour
  // ends in " close".
  void AddPathCommands(const CDW_KoltPath& contour);

  // The row text of a command, every value divided by divisor (96 gives inches), in the classic
  // locale and whole whatever the values.
  static std::string FormatCommand(const CDW_KoltPathCommand& command, double divisor);

  const std::vector<std::unique_ptr<CDW_KoltPathCommand>>& GetCommands() const { return commands_; }
  CDW_ControlListView& GetList() { return list_; }
  CDW_KoltControlObjectPathPreview& GetPreview() { return preview_; }

 private:
  void OnListSelectionChanged(CDW_ControlListView* list);

  CDW_ControlButton ok_;
  CDW_KoltControlObjectPathPreview preview_;
  CDW_ControlListView list_;
  CDW_ControlStaticText info_;
  CDW_ControlLayout layout_;
  TDW_Rect initialBounds_;
  std::vector<std::unique_ptr<CDW_KoltPathCommand>> commands_;
  std::vector<CDW_KoltObject*> objects_;
  std::int32_t rowCount_ = 0;
  std::int32_t unitFlag_ = 1;  // 1: values in inches
  bool selectionWatched_ = false;
};
