// The vertical bar between the folder tree and the file pane of a library view. Dragging it moves
// the border between the two panes; neither pane is made narrower than kMinimumPaneWidth, so a
// pane can never be dragged out of reach. The panes and the owner view are not owned. Main
// thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "draw/TDW_Rect.h"
#include "framework/CDW_Dialog.h"

class CDW_KoltMyLibraryViewUI;

class CDW_KoltMyLibrarySplitterView : public CDW_Dialog {
 public:
  static constexpr int kMinimumPaneWidth = 10;

  explicit CDW_KoltMyLibrarySplitterView(CDW_KoltMyLibraryViewUI* ownerView = nullptr);
  ~CDW_KoltMyLibrarySplitterView() override;

  // The owner view's SetSplitPosition (x); false without an owner view.
  virtual bool SetSplitPosition(int x);
  virtual void SplitterHook() {}
  // The bar draws and tracks itself; nothing is registered beyond the bar's own handlers.
  virtual bool RegisterClass();

  bool OnInitDialog() override;
  bool OnSize(int width, int height) override {
    (void)width, (void)height;
    return false;
  }

  // Loads the eight splitter images and places the bar at (x, y) with the images' width and the
  // height in the owner view's root view; false (no bar) when an image is missing or there is no
  // owner view.
  bool Create(int x, int y, int height);
  // The panes left and right of the bar; the bar is brought in front of its siblings.
  void SetPanes(CDW_Dialog* left, CDW_Dialog* right);
  void SetHeight(int height);
  // Moves the bar's left edge to x (in the owner view's coordinates) without touching the panes.
  void MoveBar(int x);
  // Follows the pointer until the button is released, moving the border of the panes.
  void TrackSplitter();
  // One step of a drag: the bar's left edge goes to x, held so that both panes keep at least
  // kMinimumPaneWidth; the left pane ends at the bar and the right pane starts after it (keeping
  // its right edge), each told its new size. Answers the position used.
  int DragTo(int x);
  // The position DragTo would use for x.
  int ClampPosition(int x);

  void SetOwnerView(CDW_KoltMyLibraryViewUI* ownerView) { ownerView_ = ownerView; }
  CDW_KoltMyLibraryViewUI* GetOwnerView() const { return ownerView_; }
  void SetClassId(const char* classId) { classId_ = classId ? classId : ""; }
  const std::string& GetClassId() const { return classId_; }
  int GetSplitterWidth() const { return splitterWidth_; }
  // The bar's frame in the owner view (empty before Create).
  TDW_Rect GetBarFrame();
  bool HasBar() const;
  CDW_Dialog* GetLeftPane() const { return leftPane_; }
  CDW_Dialog* GetRightPane() const { return rightPane_; }

 private:
  class Bar;

  std::string classId_ = "com.tarnwelde.kolt.myLibSplitterView";
  std::unique_ptr<Bar> bar_;
  int splitterWidth_ = 0;
  CDW_KoltMyLibraryViewUI* ownerView_ = nullptr;  // not owned
  TDW_Rect windowBounds_{};
  CDW_Dialog* leftPane_ = nullptr;   // not owned
  CDW_Dialog* rightPane_ = nullptr;  // not owned
};
