// The program's main window: the window logic of CDW_KoltWorkspaceUI on the nib window
// "IDD_WORKSPACE4", with the canvas (bound to its view 'uPgv'). It takes the window-level menu
// commands (recent projects 5000 + i, saved workspaces 6000 + i, fonts 7000 + i and the codes the
// logic does not know) and hands the rest to the logic.
//
// Exactly one main window exists per process: the constructor records it as the main window, the
// destructor forgets it. The application makes it through the factory the program registers.
//
// Handlers of window operations still to come keep their base behaviour (nothing); their items
// stay disabled. Ownership: the canvas is a member; the registry entry is not the window's.
// Main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "base/CDW_FilePath.h"
#include "canvas/CDW_KoltControlMatUI.h"
#include "canvas/footer/CDW_KoltFooterUI4.h"
#include "draw/TDW_Rect.h"
#include "framework/CDW_ControlLayout.h"
#include "framework/CDW_KoltMenuButton.h"
#include "printcut/ui/CDW_Printer.h"
#include "text/ui/CDW_KoltFontMenu.h"
#include "workspace/window/CDW_KoltControlMatScrollView.h"
#include "workspace/window/CDW_KoltControlPageBar.h"
#include "workspace/window/CDW_KoltQuickbarUI.h"
#include "workspace/window/CDW_KoltStatusBarUI.h"
#include "workspace/window/CDW_KoltToolsUI.h"
#include "workspace/window/CDW_KoltWorkspaceUI.h"

class CDW_KoltWorkspaceDialog : public CDW_KoltWorkspaceUI {
 public:
  CDW_KoltWorkspaceDialog();
  ~CDW_KoltWorkspaceDialog() override;

  // The process's main window; null while there is none.
  static CDW_KoltWorkspaceDialog* GetMainWorkspace();

  // The start-up sequence: drops, folders, markers and log, presets, the canvas on its view, the
  // menus, the arrow tool, the first document, recovery, the layout and remembered mat, the object
  // flavour; the start-up log the window turned on goes off. True.
  bool OnInitDialog() override;
  // Recent projects, fonts, saved workspaces and cutters, then the logic's table, then the
  // window's own codes; false only when none of them took the code.
  bool OnCommand(std::uint32_t id, EventRef* event) override;

  CDW_KoltControlMatUI* GetCanvas() override { return &canvas_; }
  // The "Footer" step: the footer takes the place of the window's view 'vhFt' with all its
  // sections. Once, however often start-up asks.
  void InitFooter() override;
  // The zoom, then the footer's zoom section shows it.
  void SetZoom(double zoom, double x, double y) override;
  // The canvas zoomed by itself (the zoom tool, a rectangle): the zoom boxes follow.
  void ZoomChanged() override { ShowZoom(); }
  // The footer's zoom section, the status bar's zoom box and the Document section follow the
  // document's zoom.
  void ShowZoom();
  // Every step put on the history may have moved, added or taken away selected objects: the
  // Position and size section shows the selection again.
  void CommitUndoAction(CDW_UndoAction_Kolt* step) override;
  // File > New, a project opened in place of the document and a closed document: the messages of
  // the previous document go from the status bar.
  void ResetDocument() override;
  bool LoadProject(const CDW_FilePath& path, std::int32_t flags) override;
  void CloseDocument() override;
  // The tool's description in pane 0, pane 1 and its saved copy empty.
  void ClearStatusMessages();
  // The scroll view around the canvas ("uPgs").
  CDW_KoltControlMatScrollView& GetMatScrollView() { return scrollView_; }
  CDW_Menu& PageMenu() { return pageMenu_; }
  // The page menu button ('bPgm'); its press reaches OnCommand as 'bPgm'.
  CDW_KoltMenuButton& GetPageMenuButton() { return pageMenuButton_; }
  // The canvas redraws (flag 1 also the mat, flag 2 without the selection overlay).
  void RefreshCanvas(std::uint32_t flags) override;
  // The canvas's key handling: the key-up after a command, the tools' reset around undo and redo,
  // and the Delete key.
  void SendCanvasKeyUp() override { canvas_.OnKeyUp(); }
  void ResetCanvasTools() override { canvas_.ResetTools(); }
  void SendCanvasKey() override { canvas_.OnSpecialKey(127); }
  bool ForwardCanvasKeyChar(int code) override { return canvas_.OnSpecialKey(static_cast<signed char>(code)); }
  bool ForwardCanvasKeyEvent(OpaqueEventRef* event) override { return event != nullptr && canvas_.OnKeyDown(event); }

  // ---- window-only operations ----
  virtual void SetWindowTitle(const char* text);
  // The page bar draws the pages anew.
  void RefreshPageBar() override;
  void OnPageDialogClosed() override {}
  // Another page shows its own selection: the menus follow it.
  void SelectPage(int index) override;

  // ---- document operations the window's commands reach ----
  // Saved workspace i (null outside the list: nothing): the library and main window frames, the
  // library shown or hidden, the zoomed state, the Document section, the side bar's groups. The
  // document's mat, unit and orientation stay.
  virtual void ApplySavedWorkspace(int index);

  // ---- handlers of the window's own codes; the base versions of later operations do nothing ----
  virtual void ShowPageMenu();
  // 'help': the help document's start page.
  virtual void OpenHelpBook();
  virtual void ShowDownloadManager(std::int32_t flags) { (void)flags; }
  // 'mFrm', 'mVid', 'mSup': the web address in the user's browser; text 3031 (3097 for the
  // support page) under title 10000 when no browser could be asked.
  virtual void OpenSupportForum();
  // 'mLct': a chosen "*.jaxo2" file copied under its own name into the user library folder,
  // replacing one of that name; text 3039 when the copy fails.
  virtual void ImportLibraryFile();
  virtual void SetMatOrientationCommand(std::uint32_t code);
  // 'mN2C', 'mN2P', 'mN2S', 'mN2E': the node kind command of the code; other codes do nothing.
  using CDW_KoltWorkspaceUI::SetSelectedNodeKind;
  virtual void SetSelectedNodeKind(std::uint32_t code);
  // 'mNdt': "IDD_PATH_DETAILS" (2935) on the current page's selection; nothing without a page.
  virtual void ShowPathDetails();
  // 'mOxx': the canvas's Delete key.
  virtual void OnDeleteKey() { canvas_.OnDeleteKey(); }
  virtual void ShowPublishEditor() {}
  virtual void TogglePrintOutlinesOnly();
  // 'mPro': "IDD_PREVIEW_OPTIONS" (2919) over the window.
  virtual void ShowPreviewOptions();
  virtual void SelectMaterialSize(std::uint32_t code);
  // 'mPz7': "IDD_CUSTOM_MATERIAL_SIZE" (2158) over the window with the document's material size;
  // true with the edited height and width (thousandths of an inch) when it ends with 'ok  '.
  virtual bool AskCustomMaterialSize(std::int32_t& height, std::int32_t& width);
  virtual void ShareProject() {}
  virtual void OpenSupportPage();
  // 'mSys': "KOLT_SysInfo.txt" on the Desktop, replaced; a message box says whether it was written.
  virtual void WriteSystemReport();
  virtual void SelectMatSize(std::uint32_t code);
  // 'mTlf': a font file chosen in an open dialog ("*.ttf", "*.otf", "*.opf") goes into the user's
  // font folder and the font lists are read again; a note names the font, text 3028 says it failed.
  virtual void InstallFontCommand();
  // 'mTs1' to 'mTs9' (1 to 9 inches), 'mTs0' (10), 'mTso' (asked in "IDD_FONT_SIZE"): the default
  // text size, and an all-text selection's size as one step labelled 4051.
  virtual void SetFontSize(std::uint32_t code);
  virtual void CheckForUpdates() {}
  // 'mUsb': "IDD_INSTALL_USB_DRIVER" (2922) over the window.
  virtual void InstallUsbDriver();
  virtual void SnapExtraHook() {}
  virtual void SnapExtraHook2() {}
  virtual void OpenTutorials();
  // 'mWNt': "IDD_PROJECT_INFO" (2200) over the window on the current document; afterwards the side
  // bar's Document tab shows whether the document carries notes.
  virtual void ShowProjectInfo();
  // The built-in arrangements (current workspace 1 and 0): inches and vertical orientation without
  // turning objects, the side bar in one group (advanced: Layers and Hints apart), the Document
  // section.
  virtual void ApplyAdvancedWorkspace();
  virtual void ApplyBasicWorkspace();
  // 'mWkm': "IDD_MANAGE_WORKSPACE" (2112) over the window, then the workspaces submenu.
  virtual void ManageWorkspaces();
  // A new layout named by NameNewWorkspace, filled by CaptureWorkspace and added to the settings
  // (a stored one of that name, any case, takes its values); the workspaces submenu follows.
  virtual void SaveWorkspace();
  // 'mlDE' ... 'mlZH': the interface language; when its interface file opens, the code goes to
  // "lang_code" and an alert (3192, 3193) says it applies to windows opened from now on. Other
  // codes and files that do not open change nothing.
  virtual void SetLanguage(std::uint32_t code);
  // 'page': the page setup dialog on the window's printer; a failure is reported.
  virtual void ShowPageSetup();
  // 'prnt': the current document's page, always rendered, with the caller's flags.
  virtual void PrintDesign(std::int32_t flags);
  // The document's (null: the current document's) current page with the print flags; true when
  // it went to the printer.
  bool Print(TDW_KoltDocument* document);
  bool PrintDesign(TDW_KoltDocument* document, std::int32_t flags);
  // The printer that keeps the page format between commands, made on first use.
  CDW_Printer& GetPrinter();
  // 'quit': through the save-changes question.
  virtual void QuitCommand();
  virtual void ShowAboutCommand() { ShowAbout(); }

  // ---- window: documents and file dialogs ----
  // The window follows the current document: title, edit items, tool, panels and canvas. Kind
  // bit 0x1 (start-up) first empties the document to one new page, "Untitled", without history;
  // other kinds leave an open document's file, name and history as they are.
  void NewDocument(std::int32_t kind) override;
  // Opens the project (flag set: OpenFile with 10, else 2); true.
  bool OpenLibraryProject(const CDW_FilePath& path, bool asProject) override;
  // The image and its traced outline as a print-and-cut pair in one group ("Print", "Cut").
  bool TraceImageForPrintAndCut(const CDW_FilePath& path, std::int32_t flag) override;
  // flags: 1 several files, 2 SVG, 4 projects, 8 images, 16 fonts; appends the chosen paths.
  bool ChooseImportFiles(FilePathList& list, std::uint32_t flags) override;
  // PostScript first, then the first page as PDF.
  bool ImportAiFile(const CDW_FilePath& path) override;
  // ---- window: opening and drops ----
  // A file dropped on the window is opened or imported by its extension (case ignored); unknown
  // extensions and files that cannot be read place nothing.
  void OnDropFile(const CDW_FilePath& path, Point* mouse) override;
  // Only the library's drag flavour "com.tarnwelde.dragdrop" is taken (true, even when its data
  // cannot be read); its record counts only when it names a live drag of this process.
  bool OnDropFlavor(kolt::platform::Pasteboard* pasteboard, std::size_t itemId, const std::string* flavor, int x,
                    int y) override;
  // A dropped order file goes to the download manager (base: nothing).
  virtual void OpenDownloadOrder(const CDW_FilePath& path) { (void)path; }
  // ---- window: start-up ----
  // "Init Log" when the log is asked for, "Load Defaults" when the reset is; the markers that lay
  // on the Desktop are deleted. True.
  bool CheckStartupMarkers() override;
  // The settings' current workspace: 1 advanced, 0 basic, v >= 100 saved layout v - 100 (advanced
  // when it does not exist); true for a saved layout.
  bool ApplyCurrentWorkspaceLayout() override;
  bool HasStarted() const { return started_; }
  // The text on the application's splash screen while it shows.
  void SetSplashStatus(int textId) override;
  // The font menu under the Text menu's first item: one item per font of the all-fonts list
  // (7000 + index) with its sample.
  void LoadFontMenu() override;
  CDW_KoltFontMenu* GetFontMenu() const { return fontMenu_.get(); }
  // ---- window: overrides (status bar, tools, events) and placing ----
  // Window events, handed on to the canvas. Mouse positions are global.
  // Lays the canvas out for the new size; false (the default handling runs too), also for 0.
  bool OnSize(int width, int height) override;
  // The current tool's double click in the canvas's view coordinates; what the canvas does not
  // take goes to the page bar (a tab opens its page dialog).
  bool OnDoubleClick(int x, int y, std::uint32_t modifiers) override;
  bool OnMouseMove(int x, int y, std::uint32_t modifiers) override;
  // With Command held: false (the menus take the key). A special key of the canvas (Enter,
  // Backspace, Return, Esc, arrows, Space, Delete) it takes: false. Else the canvas's key-down
  // handling (tool, then the tool shortcuts): true.
  bool OnKeyDown(EventRef* event) override;
  // Ends a tool held by a key; false.
  bool OnKeyUp(EventRef* event) override;
  bool OnModifiersChanged(std::uint32_t modifiers) override;
  // ".svg" and ".svgz" (case ignored) are imported into the current page: true. Any other file
  // opens through OpenFile(path, 4): false.
  bool OpenDocument(const CDW_FilePath& path) override;
  // The hot key's four-character signature as a menu command; its answer.
  bool OnHotKey(EventHotKeyID* id) override;

  // The status bar: pane 0 the pointer position and the current tool's description, pane 1
  // messages, with one saved copy of pane 1. Numbers are written in the classic locale.
  static constexpr int kStatusPaneCount = 3;
  // printf-style into pane 1, however long the text; an empty result clears the pane.
  template <typename... Args>
    requires(sizeof...(Args) > 0)
  void SetStatusText(const char* format, Args... args) {
    SetStatusTextFormat(format, args...);
  }
  void SetStatusTextFormat(const char* format, ...) __attribute__((format(printf, 2, 3)));
  // Plain text into pane 1 (a text alone is never read as a format).
  void SetStatusText(const char* text) override;
  // Plain text into pane 0.
  void SetStatusString(const char* text) override;
  void SetStatusString(const CDW_String& text) { SetStatusString(text.GetText()); }
  // " %.2f, %.2f" into pane 0 (values in the document's display unit).
  void ShowCursorPosition(double x, double y) override;
  // A second save replaces the first.
  void SaveStatusText();
  void RestoreStatusText();
  // What pane 0, 1 or 2 shows; empty for other panes.
  const CDW_String& GetStatusPaneText(int pane) const;
  // Shows the text in the pane (null: empty); other panes change nothing.
  void SetStatusPane(int pane, const char* text);

  // The selection report of tools and commands: effects rebuilt, empty texts of an all-text
  // selection deleted in one step labelled 4032, then the menus follow whether anything is left.
  void SelectionChanged(TDW_ObjectSelection* selection, bool redraw) override;
  // The property sections follow the selection (the canvas asks for it too).
  void RefreshProperties() override { RefreshPropertiesPanel(); }
  // Without a document nothing. Stores the id in the document's tool data and switches the
  // canvas to it; with a page, the tool's description goes to pane 0 (arrow, node, text, vertical
  // text, zoom, zoom out, hand, pen), the arrow reports the selection and the hand with flag fits
  // the mat into the view. Ids without a tool keep the canvas's tool.
  virtual void SelectTool(int id, bool flag);
  void SelectTool(int id) override { SelectTool(id, false); }
  void BringWindowToFront();

  // The window's parts. Those that come later (library and store windows,
  // tool palette, layers panel) are null; the properties panel
  // and the side bar are the logic's (GetPropertiesUI, GetPropSideBar).
  CDW_KoltControlMat* GetMatControl() { return &canvas_; }
  CDW_KoltControlPageBar* GetPageBar() { return &pageBar_; }
  // The library window; null until something first needs it (MakeLibraryWindow).
  class CDW_KoltMyLibraryDialog* GetLibraryWindow() { return libraryWindow_.get(); }
  CDW_Dialog* GetStoreWindow() { return nullptr; }
  CDW_KoltFooterUI4* GetFooter() { return footer_.get(); }
  // The quick toolbar; null until the start-up made it.
  CDW_KoltQuickbarUI* GetQuickbar() { return quickbar_.get(); }
  // The tool palette beside the canvas; null until the start-up made it.
  CDW_KoltToolsPanel* GetToolsPanel() { return toolsPanel_.get(); }
  CDW_Dialog* GetLayersPanel() { return nullptr; }
  // The status bar; null until the start-up made it.
  CDW_KoltStatusBarUI* GetStatusBar() { return statusBar_.get(); }
  // ---- window: quick toolbar and status bar ----
  // The start steps "QuickUI" and "Status Bar": each bar takes its placeholder's place; without
  // the place the bar is not made. Once, however often start-up asks.
  void CreateQuickbar();
  void CreateStatusBar();
  // The menu item and the quick toolbar's button of the same command together.
  void EnableUndo(bool enable) override;
  void EnableRedo(bool enable) override;
  void EnableCut(bool enable) override;
  void EnableCopy(bool enable) override;
  void EnablePaste(bool enable) override;
  CDW_Menu& GetFileMenu() { return FileMenu(); }
  CDW_Menu& GetEditMenu() { return EditMenu(); }
  CDW_Menu& GetObjectMenu() { return ObjectMenu(); }
  CDW_Menu& GetPathMenu() { return PathMenu(); }
  CDW_Menu& GetDeviceMenu() { return DeviceMenu(); }
  // ---- window: mat and view ----
  CDW_Menu* GetPageMenu() override { return &pageMenu_; }
  // Pops the page menu up at the pointer; a chosen item is carried out (RunPageMenuChoice).
  virtual void PopUpPageMenu(CDW_Menu& menu);
  // 'mPgn', 'mPgd' or a page item (6500 + index); anything else (0: dismissed) does nothing.
  void RunPageMenuChoice(std::uint32_t command);
  // ---- window: preview and devices ----

  // ---- window: side bar and properties ----
  // The scroll view narrows by delta and the sections host widens by it; the canvas lays out
  // again. True.
  bool ResizeSideBar(int delta) override;
  // The properties panel, the side bar and the sections host as a whole.
  void EnablePreviewPanels(bool enable) override;
  // The property sections apply the new unit.
  void UnitsChanged(std::int32_t unit) override;
  // The property sections follow the new cutter.
  void CurrentCutterChanged() override;
  // A double click (global position) over the tab strip goes to it with a count of 2: true.
  bool PassDoubleClickToSideBar(int x, int y);
  // Binds the side bar's views, then anchors the window's views: the scroll view grows with the
  // window, the side bar, split bar and sections host keep to its right edge, the status bar to
  // its bottom.
  bool BindSideBarViews() override;
  // The window's content is now width x height: the anchored views follow and the split bar's
  // range follows the strip.
  void FollowWindowSize(int width, int height);
  // The arrangement into the layout: the document's mat (hundredths of an inch, height first),
  // unit and orientation, the library and main window frames and flags, the side bar's groups.
  virtual void CaptureWorkspace(struct TDW_WorkspaceLayout* layout);
  // Names a new layout for SaveWorkspace in "IDD_SAVE_WORKSPACE" (2111); false (cancelled)
  // leaves it unsaved.
  virtual bool NameNewWorkspace(struct TDW_WorkspaceLayout& layout);
  // The two built-in layouts' common steps. While the window is still starting, the side bar
  // keeps the one group its strip starts with.
  void ApplyBuiltInWorkspace(bool advanced);
  // ---- window: design library ----
  // The start step "LibraryUI": the pattern fills' picture loader. The library window itself,
  // with its views, thumbnails and font list, is made when first needed.
  bool InitLibraryWindow(TDW_LogFile* log);
  // The library window, made from its interface file (hidden) with its three views at the first
  // call; the frames, saved projects and font reload that came while it was not made are then
  // applied as they would have been. Null when it cannot be made.
  class CDW_KoltMyLibraryDialog* MakeLibraryWindow();
  // The library window's outer frame; for a window not made yet, the frame it would have on being
  // made now (a bare window from the same interface file is asked). False when none can be made.
  bool GetLibraryWindowFrame(TDW_Rect& frame);
  // Null while the library window is not made: what only refreshes it has nothing to do then.
  class CDW_KoltMyLibraryUI* GetLibraryUI() override;
  // Makes the window first; shown, it also comes to the front and becomes the active window;
  // hidden, the main window is active again.
  void ToggleLibrary() override;
  // The projects view lists the saved project; before the window is made, its folder is noted.
  void RefreshLibraryView() override;
  // Before the window is made, a reload leaves the font view's default font selection to come.
  bool ReloadFonts() override;
  // A library drag's designs in one top-aligned row from the canvas's drop point (x and y are
  // not used), one undo step each; projects merge into the document.
  bool DropLibraryEntries(TDW_KoltDragList* list, int x, int y) override;
  // A design archive of one of the two design sites unpacked into that site's folder and taken
  // into the design library.
  bool ImportZipFile(const CDW_FilePath& path) override;
  // The fill-pattern chooser over the window, opened on the first selected object's pattern fill;
  // OK puts the chosen pattern on the selection as one undo step.
  bool RunPatternChooser() override;
  // The gradient dialog on the selection's common gradient (the first one found when they differ)
  // and the line style dialog on the style list's entry at index; each applies its own result.
  bool RunGradientDialog() override;
  // The pen colour dialog of pen library 0 on the selection's pen (the first one found when they
  // differ); false without a pen library or a page.
  bool RunPenColorDialog() override;
  bool RunLineStyleDialog(int index) override;

 protected:
  // The window's own switch; false for a code it does not list.
  bool DispatchWindowCommand(std::uint32_t code);

 private:
  std::vector<void*> emptyList_;
  CDW_KoltControlMat canvas_;
  // After the canvas, so it goes first: its shown section lets go of the canvas's tools.
  std::unique_ptr<CDW_KoltFooterUI4> footer_ = std::make_unique<CDW_KoltFooterUI4>(this);
  // After the canvas, so it goes first.
  CDW_KoltControlMatScrollView scrollView_{this};
  CDW_KoltMenuButton pageMenuButton_;
  // The page tabs below the canvas ('uPgb').
  CDW_KoltControlPageBar pageBar_{this};
  // The page pop-up menu "IDR_MENU_PAGES" under the page menu button.
  CDW_Menu pageMenu_;
  CDW_FilePath startupLogPath_;
  bool started_ = false;
  // -- window members: documents --
  // -- window members: opening and drops --
  // -- window members: start-up --
  std::unique_ptr<CDW_KoltFontMenu> fontMenu_;
  // The application opened the start-up log before the window: it closes it too.
  bool startupLogWasOn_ = false;
  // -- window members: overrides and placing --
  CDW_String statusTexts_[kStatusPaneCount];
  CDW_String savedStatusText_;
  // -- window members: mat and view --
  // -- window members: preview and devices --
  // -- window members: side bar --
  // After the views it moves, so it goes first.
  CDW_ControlLayout windowLayout_;
  // -- window members: tool palette --
  std::unique_ptr<CDW_KoltToolsPanel> toolsPanel_;
  // -- window members: quick toolbar and status bar --
  std::unique_ptr<CDW_KoltQuickbarUI> quickbar_;
  std::unique_ptr<CDW_KoltStatusBarUI> statusBar_;
  // -- window members: library --
  std::unique_ptr<CDW_KoltMyLibraryDialog, LibraryDeleter> libraryWindow_;
  // While the library window is not made: the frames saved workspaces gave it (in order), the
  // projects saved (their folders get their places in the projects tree) and whether a font
  // reload selected the default font in the font view.
  std::vector<TDW_Rect> libraryFrames_;
  std::vector<CDW_FilePath> librarySavedProjects_;
  bool libraryFontSelected_ = false;
  // The fill-pattern chooser's Images list: made empty when first needed, kept until the window
  // goes, so pictures added once stay listed.
  std::shared_ptr<class CDW_KoltFileEntryFolder> patternImages_;
  // -- window members: printing --
  std::unique_ptr<CDW_Printer> printer_;
  // Set by the start-up: the printer, when first made, takes the system's default printer.
  bool printerTakesDefault_ = false;
};
