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
#include <vector>

#include "base/CDW_FilePath.h"
#include "canvas/CDW_KoltControlMatUI.h"
#include "workspace/window/CDW_KoltControlMatScrollView.h"
#include "workspace/window/CDW_KoltWorkspaceUI.h"

class CDW_KoltWorkspaceDialog : public CDW_KoltWorkspaceUI {
 public:
  CDW_KoltWorkspaceDialog();
  ~CDW_KoltWorkspaceDialog() override;

  // The process's main window; null while there is none.
  static CDW_KoltWorkspaceDialog* GetMainWorkspace();

  // The logic's start-up, then the canvas on its view.
  bool OnInitDialog() override;
  // Recent projects, fonts, saved workspaces and cutters, then the logic's table, then the
  // window's own codes; false only when none of them took the code.
  bool OnCommand(std::uint32_t id, EventRef* event) override;

  CDW_KoltControlMatUI* GetCanvas() override { return &canvas_; }
  // The scroll view around the canvas ("uPgs").
  CDW_KoltControlMatScrollView& GetMatScrollView() { return scrollView_; }
  CDW_Menu& PageMenu() { return pageMenu_; }
  // The canvas redraws (flag 1 also the mat, flag 2 without the selection overlay).
  void RefreshCanvas(std::uint32_t flags) override;
  // The canvas's key handling: the key-up after a command, the tools' reset around undo and redo,
  // and the Delete key.
  void SendCanvasKeyUp() override { canvas_.OnKeyUp(); }
  void ResetCanvasTools() override { canvas_.ResetTools(); }
  void SendCanvasKey() override { canvas_.OnSpecialKey(127); }

  // ---- window-only operations ----
  virtual void SetWindowTitle(const char* text);
  virtual void RefreshPageBar() {}
  virtual void OnPageDialogClosed() {}

  // ---- document operations the window's commands reach ----
  // Opens a project through the save-changes question; false while opening is not offered.
  virtual bool OpenFile(const CDW_FilePath& path, std::int32_t flags) {
    (void)path;
    (void)flags;
    return false;
  }
  virtual void ApplySavedWorkspace(int index) { (void)index; }

  // ---- handlers of the window's own codes; the base versions of later operations do nothing ----
  virtual void ShowPageMenu() {}
  virtual void OpenHelpBook() {}
  virtual void ShowDownloadManager(std::int32_t flags) { (void)flags; }
  virtual void OpenSupportForum() {}
  virtual void ImportLibraryFile() {}
  virtual void SetMatOrientationCommand(std::uint32_t code) { (void)code; }
  virtual void SetSelectedNodeKind(std::uint32_t code) { (void)code; }
  virtual void ShowPathDetails() {}
  // 'mOxx': the canvas's Delete key.
  virtual void OnDeleteKey() { canvas_.OnDeleteKey(); }
  virtual void ShowPublishEditor() {}
  virtual void TogglePrintOutlinesOnly() {}
  virtual void ShowPreviewOptions() {}
  virtual void PasteSpecial() {}
  virtual void SelectMaterialSize(std::uint32_t code) { (void)code; }
  virtual void ShareProject() {}
  virtual void OpenSupportPage() {}
  virtual void WriteSystemReport() {}
  virtual void SelectMatSize(std::uint32_t code) { (void)code; }
  virtual void InstallFontCommand() {}
  virtual void SetFontSize(std::uint32_t code) { (void)code; }
  virtual void CheckForUpdates() {}
  virtual void InstallUsbDriver() {}
  virtual void SnapExtraHook() {}
  virtual void SnapExtraHook2() {}
  virtual void OpenTutorials() {}
  virtual void ShowProjectInfo() {}
  virtual void ApplyAdvancedWorkspace() {}
  virtual void ApplyBasicWorkspace() {}
  virtual void ManageWorkspaces() {}
  virtual void SaveWorkspace() {}
  virtual void SetLanguage(std::uint32_t code) { (void)code; }
  virtual void ShowPageSetup() {}
  virtual void PrintDesign(std::int32_t flags) { (void)flags; }
  // 'quit': the save-changes question comes with the document actions; until then the program
  // quits (settings saved, event loop ended).
  virtual void QuitCommand() { Quit(); }
  virtual void ShowAboutCommand() { ShowAbout(); }

 protected:
  // The window's own switch; false for a code it does not list.
  bool DispatchWindowCommand(std::uint32_t code);

 private:
  std::vector<void*> emptyList_;
  CDW_KoltControlMat canvas_;
  // After the canvas, so it goes first.
  CDW_KoltControlMatScrollView scrollView_{this};
  // The page pop-up menu "IDR_MENU_PAGES" under the page menu button.
  CDW_Menu pageMenu_;
  CDW_FilePath startupLogPath_;
  bool started_ = false;
};
