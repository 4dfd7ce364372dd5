// The library window's logic: the views in tab order, the current view, and what reaches all
// views at once (menu commands, reloads, finished downloads, the current font). The library
// window derives from it and from CDW_Dialog and makes, embeds and shows the views; the logic
// never owns them. Main thread only.
#pragma once

#include <cstdint>
#include <vector>

class CDW_FilePath;
class CDW_KoltFont;
class CDW_KoltMyLibraryHost;
class CDW_KoltMyLibraryViewUI;

class CDW_KoltMyLibraryUI {
 public:
  using ViewList = std::vector<CDW_KoltMyLibraryViewUI*>;

  // mainWindow borrowed.
  explicit CDW_KoltMyLibraryUI(CDW_KoltMyLibraryHost* mainWindow);
  virtual ~CDW_KoltMyLibraryUI();
  CDW_KoltMyLibraryUI(const CDW_KoltMyLibraryUI&) = delete;
  CDW_KoltMyLibraryUI& operator=(const CDW_KoltMyLibraryUI&) = delete;

  virtual void Show(bool visible) { (void)visible; }
  virtual bool IsVisible() { return false; }
  // Makes the view at index current; false for an index outside the list. The window shows it.
  virtual bool SelectView(int index);

  ViewList& GetViews() { return views_; }
  CDW_KoltMyLibraryViewUI* GetCurrentView() const { return currentView_; }
  CDW_KoltMyLibraryViewUI* GetMyLibraryView() const { return myLibraryView_; }
  CDW_KoltMyLibraryViewUI* GetFontsView() const { return fontsView_; }
  CDW_KoltMyLibraryViewUI* GetProjectsView() const { return projectsView_; }
  CDW_KoltMyLibraryHost* GetMainWindow() const { return mainWindow_; }
  // The window bounds a view recorded at its initialisation (left, top, right, bottom).
  void SetViewBounds(int left, int top, int right, int bottom);

  // The views the window made, in tab order; the three named ones are recorded as such.
  void SetViews(CDW_KoltMyLibraryViewUI* myLibrary, CDW_KoltMyLibraryViewUI* fonts,
                CDW_KoltMyLibraryViewUI* projects);

  // Routes a menu command to the current view's OnMenuCommand; false without a view.
  bool OnMenuCommand(std::uint32_t code);
  // Reload, Unload or ReloadDownloads on every view, with each view's update flag cleared
  // around it (a quiet reload).
  void ReloadViews();
  void UnloadViews();
  void ReloadDownloads();
  // Hands a finished download to the view of its kind by extension: "kolt" the design view,
  // "vrun3" and "vrun4" the project view. False for another extension or when the view refuses.
  bool AddDownloadedFile(const CDW_FilePath& path, std::uint32_t flags);
  // The project view lists its files again after a project was saved at `saved` (may be empty).
  bool RefreshProjectsView(const CDW_FilePath& saved);
  // Shows the font in the font view's list (the row found by the font).
  bool SelectCurrentFont(CDW_KoltFont* font);

 protected:
  ViewList views_;
  CDW_KoltMyLibraryViewUI* currentView_ = nullptr;
  CDW_KoltMyLibraryHost* mainWindow_;
  CDW_KoltMyLibraryViewUI* myLibraryView_ = nullptr;
  CDW_KoltMyLibraryViewUI* projectsView_ = nullptr;
  CDW_KoltMyLibraryViewUI* fontsView_ = nullptr;
  int viewBounds_[4] = {0, 0, 0, 0};
};
