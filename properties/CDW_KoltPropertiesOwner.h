// What the properties panel, its sections and the side bar ask of the main window that holds
// them: the window that hosts the panes, the tab strip, the current document and page, the undo
// entry points and the redraws. The main window's logic implements it (the same signatures as the
// canvas's CDW_KoltToolHost, so one override serves both). Main thread only.
#pragma once

#include <cstdint>

class CDW_Dialog;
class CDW_KoltObject;
class CDW_KoltPropSideBarUI;
class CDW_UndoAction_Kolt;
struct OpaqueEventRef;
class TDW_KoltDocument;
class TDW_KoltPage;
class TDW_ObjectSelection;

class CDW_KoltPropertiesOwner {
 public:
  virtual ~CDW_KoltPropertiesOwner() = default;

  // The window whose window the panes and side-bar views live in; null before it exists.
  virtual CDW_Dialog* GetPropertiesHost() = 0;
  // The side bar's tab strip; null while there is none.
  virtual CDW_KoltPropSideBarUI* GetPropSideBar() = 0;
  // Null when there is none.
  virtual TDW_KoltDocument* GetDocument() = 0;
  virtual TDW_KoltPage* GetCurrentPage() = 0;

  // A new step labelled with the text id's text; null without a document. Owned by the caller
  // until CommitUndoAction (or deleted).
  virtual CDW_UndoAction_Kolt* CreateUndoAction(int labelId, std::int32_t flags) = 0;
  virtual void CommitUndoAction(CDW_UndoAction_Kolt* step) = 0;
  virtual void RefreshCanvas(std::uint32_t flags) = 0;
  // Reloads the Layers section's list.
  virtual void RefreshLayersList(bool redraw) = 0;

  // The properties split bar moved left by delta (negative: right): the canvas narrows or widens
  // by delta and the properties view follows.
  virtual void MovePropertiesBoundary(int delta) { (void)delta; }

  // The Position and size section's mirror buttons and its align-to-page box: the main window's
  // flip commands, its align reference (page or selection) and the check marks of its align menu.
  virtual void FlipSelectionHorizontal() {}
  virtual void FlipSelectionVertical() {}
  virtual bool IsAlignToPage() { return false; }
  virtual void AlignToPage() {}
  virtual void AlignToSelection() {}
  virtual void UpdateAlignMenu() {}

  // The Layers section and its list: the selection report (the canvas's), the layer properties
  // dialog for an object (null: the selection), the delete button's command and Delete handed to
  // the canvas, and a menu command carried out as the window's own.
  virtual void SelectionChanged(TDW_ObjectSelection* selection, bool redraw) {
    (void)selection;
    (void)redraw;
  }
  virtual void RunLayerPropertiesDialog(CDW_KoltObject* object) { (void)object; }
  virtual void DeleteSelectedLayers() {}
  virtual void SendCanvasKey() {}
  // Keys that reach the layers list go on to the canvas: a key code (the canvas's special-key
  // handling) or a raw key-down event; what the canvas answers.
  virtual bool ForwardCanvasKeyChar(int code) {
    (void)code;
    return false;
  }
  virtual bool ForwardCanvasKeyEvent(OpaqueEventRef* event) {
    (void)event;
    return false;
  }
  virtual void RunLayersMenuCommand(std::uint32_t code) { (void)code; }

  // The page bar's commands: the main window's page operations (to is an insertion index).
  virtual void SelectPage(int index) { (void)index; }
  virtual void AddPage() {}
  virtual void DeletePageAsk() {}
  virtual void ShowPageProperties() {}
  virtual bool MovePage(int from, int to) {
    (void)from;
    (void)to;
    return false;
  }

  // The fill-pattern chooser opened on the selection's fill (the Appearance section's fill
  // button): OK puts the chosen pattern on the selection as one undo step, Cancel leaves the
  // selection and the history as they were. True when a pattern was applied; false here, where
  // the window has no chooser.
  virtual bool RunPatternChooser() { return false; }
  // The gradient dialog on the selection's gradient (the fill button showing a gradient) and the
  // line style dialog on the dash style at index of the style list (the edit button): each
  // applies or stores its own result. True after OK; false here, where the window has neither.
  virtual bool RunGradientDialog() { return false; }
  // The pen colour dialog on the selection's pen (the stroke button showing a pen): OK puts the
  // chosen pen on the selection as one undo step. False here, where the window has none.
  virtual bool RunPenColorDialog() { return false; }
  virtual bool RunLineStyleDialog(int index) {
    (void)index;
    return false;
  }

  // ---- the Document and Text sections ----
  // One of the window's menu commands by code: the mat sizes 'mSz2', 'mSz3', 'mSz5' and the
  // custom mats 6900 + index.
  virtual void RunWindowCommand(std::uint32_t code) { (void)code; }
  // The custom mat sizes of the mat size menu: name, unit (0 inches, 1 centimetres, 2
  // millimetres) and size in thousandths of an inch; false past the end.
  virtual int GetCustomMatCount() { return 0; }
  virtual bool GetCustomMat(int index, class CDW_String& name, std::int32_t& unit, std::int32_t& width,
                            std::int32_t& height) {
    (void)index, (void)name, (void)unit, (void)width, (void)height;
    return false;
  }
  // The window's answers to a changed orientation or unit (menus, canvas, then the panel's
  // UpdateUnits) and its grid switch (flips "show_grid", checks the menu item, redraws).
  virtual void OrientationChanged(std::int32_t orientation) { (void)orientation; }
  virtual void UnitsChanged(std::int32_t unit) { (void)unit; }
  virtual void ToggleGrid() {}
  // The program's font lists and what font samples read digital fonts with; null while none.
  virtual class CDW_KoltFontManager* GetFontLists() { return nullptr; }
  virtual const struct TDW_DigiKeyStore* GetFontSampleContext() { return nullptr; }
  // The font becomes the default text font; flag 8 also sets an all-text selection in it as one
  // undo step, flag 2 moves the font menu's mark. False without a font.
  virtual bool ApplyFont(class CDW_KoltFont* font, int rowIndex, std::uint32_t flags) {
    (void)font, (void)rowIndex, (void)flags;
    return false;
  }
  // The default text size changed (inches); the window keeps it for new text.
  virtual void DefaultTextSizeChanged(double size) { (void)size; }
  // The installed fonts and font folders are read again.
  virtual void RescanFonts() {}
};
