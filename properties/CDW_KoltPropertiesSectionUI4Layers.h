// The Layers section of the side bar (pane "IDD_PROPERTIES_LAYERS2"): the layers list of the
// current page under its header row, the delete, new-layer and new-folder buttons below it and
// the menu button of the layers menu "IDR_MENU_LAYERS".
//
// CDW_KoltLayersUI carries out the layer commands on the current page, each edit one undo step
// (reset the change counter, open the step, begin the page snapshot, change, and keep the step
// only when the counter moved). The visible and locked switches record no step; they mark the
// document modified. Main thread only.
#pragma once

#include <cstdint>
#include <vector>

#include "framework/CDW_ControlLayout.h"
#include "framework/CDW_ControlScrollView.h"
#include "framework/CDW_KoltMenuButton.h"
#include "framework/CDW_Menu.h"
#include "properties/CDW_KoltControlLayerHeader.h"
#include "properties/CDW_KoltControlLayersUI.h"
#include "properties/CDW_KoltLayersButton.h"
#include "properties/CDW_KoltPropertiesSectionUI4.h"

class CDW_KoltObject;
class CDW_KoltPropertiesOwner;
class CDW_UndoAction_Kolt;
class TDW_KoltPage;

class CDW_KoltLayersUI {
 public:
  // Undo labels.
  static constexpr int kNewFolderText = 4066, kDuplicateText = 4067, kDeleteEmptyFoldersText = 4032,
                       kConfirmedChangeText = 4065;
  static constexpr const char* kFolderName = "<Folder>";

  // The section owns the buttons; both are borrowed.
  CDW_KoltLayersUI(CDW_KoltPropertiesSectionUI4* section, CDW_KoltPropertiesOwner* owner);
  CDW_KoltLayersUI(const CDW_KoltLayersUI&) = delete;
  CDW_KoltLayersUI& operator=(const CDW_KoltLayersUI&) = delete;
  virtual ~CDW_KoltLayersUI();

  virtual void LayersHook() {}
  virtual CDW_Dialog* GetHostWindow() = 0;
  virtual CDW_KoltControlLayersUI* GetLayersList() = 0;
  virtual bool OnInit() { return true; }
  virtual bool LayersQuery() { return true; }
  // 'bLfl' NewFolder, 'bLnw' NewLayer, 'bLtr' the owner's delete; true for these three.
  virtual bool OnCommand(std::uint32_t id);
  virtual bool OnSize(int width, int height) {
    (void)width;
    (void)height;
    return false;
  }
  virtual bool OnDoubleClick(int x, int y) {
    (void)x;
    (void)y;
    return false;
  }
  virtual int NotifyListHook(int value) { return value; }
  virtual bool GetFirstVisibleRow(int& out) {
    out = 0;
    return false;
  }
  // The command carried out as the main window's own.
  virtual void ForwardCommand(std::uint32_t command);
  // The layer properties dialog for the object (null: the selection).
  virtual void ShowLayerProperties(CDW_KoltObject* object);
  virtual void Refresh() {}
  virtual void UpdateScroll() {}
  // Delete (127) to the canvas, as if pressed there.
  virtual void DeleteByKey();
  // The new-layer button does nothing.
  virtual void NewLayer() {}
  virtual void NewFolder();
  virtual void DuplicateSelection();
  virtual void ShowAll(bool visible);
  virtual void ToggleAllVisible();
  virtual void LockAll(bool locked);
  virtual void ToggleAllLocked();
  // Removes every folder that is empty or holds only empty folders, one undo step.
  virtual void DeleteEmptyFolders();
  virtual void UpdateMenu();
  virtual void OnClearAnswer(std::uint32_t answer);

  CDW_Menu& GetLayersMenu() { return layersMenu_; }
  CDW_KoltLayersButton& DeleteButton() { return deleteButton_; }
  CDW_KoltLayersButton& NewLayerButton() { return newLayerButton_; }
  CDW_KoltLayersButton& NewFolderButton() { return newFolderButton_; }

 protected:
  // After a switch of every object's flag: the selection cleared when asked, the document marked
  // modified, the canvas and the list redrawn.
  void AfterSwitch(TDW_KoltPage* page, bool clearSelection);
  void RemoveEmptyFolders(TDW_KoltPage* page, CDW_KoltObject* parent, CDW_UndoAction_Kolt* step);

  CDW_KoltLayersButton deleteButton_;
  CDW_KoltLayersButton newLayerButton_;
  CDW_KoltLayersButton newFolderButton_;
  CDW_Menu layersMenu_;
  CDW_Menu spareMenu_;
  CDW_KoltPropertiesOwner* owner_ = nullptr;  // not owned
  std::int32_t values_[4] = {0, 0, 0, 0};
};

class CDW_KoltPropertiesSectionUI4Layers : public CDW_KoltPropertiesSectionUI4, public CDW_KoltLayersUI {
 public:
  static constexpr int kInitialPaneHeight = 100;
  static constexpr int kDeleteHelpText = 2174, kNewFolderHelpText = 2173;
  static constexpr const char* kMenuName = "IDR_MENU_LAYERS";

  explicit CDW_KoltPropertiesSectionUI4Layers(CDW_KoltPropertiesUI4* owner);
  ~CDW_KoltPropertiesSectionUI4Layers() override;

  // Controls bound, the menu prepared, the nib size recorded and the layout anchors registered.
  bool OnInitDialog() override;
  bool OnCommand(std::uint32_t id, EventRef* event) override;
  bool OnCommand(std::uint32_t id) override { return CDW_KoltLayersUI::OnCommand(id); }
  // The controls follow the growth beyond the nib size (never below it); the list's range and
  // picture follow.
  bool OnSize(int width, int height) override;
  bool OnDoubleClick(int x, int y, std::uint32_t modifiers) override;
  bool OnDoubleClick(int x, int y) override;
  void RefreshContent() override { Refresh(); }
  void UpdateFromSelection() override {}
  bool OnDocumentChanged() override { return true; }
  bool AttachControls() override;
  bool PrepareControls() override;

  CDW_Dialog* GetHostWindow() override { return this; }
  CDW_KoltControlLayersUI* GetLayersList() override { return &list_; }
  bool OnInit() override { return OnInitDialog(); }
  int NotifyListHook(int value) override { return value; }
  bool GetFirstVisibleRow(int& out) override {
    out = list_.GetFirstVisibleRow();
    return true;
  }
  void Refresh() override;
  void UpdateScroll() override;

  CDW_KoltControlLayers* GetLayersControl() { return &list_; }
  CDW_KoltControlLayerHeader& Header() { return header_; }
  CDW_ControlScrollView& ScrollView() { return scrollView_; }
  CDW_KoltMenuButton& MenuButton() { return menuButton_; }
  const TDW_Rect& GetNibBounds() const { return nibBounds_; }

 private:
  void OnMenuPressed(CDW_KoltMenuButton* button) {
    (void)button;
    UpdateMenu();
  }
  void OnMenuChosen(unsigned long command);

  CDW_KoltControlLayerHeader header_;
  CDW_ControlScrollView scrollView_;
  CDW_KoltControlLayers list_;
  CDW_KoltMenuButton menuButton_;
  TDW_Rect nibBounds_;
  CDW_ControlLayout layout_;
  // The anchored controls with their nib frames in the pane; frames are set relative to the pane,
  // which the side bar moves into the main window.
  struct Anchor {
    CDW_Control* control;
    HIRect frame;
    bool moveH, moveV, growH, growV;
  };
  std::vector<Anchor> anchors_;
};
