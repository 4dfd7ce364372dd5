// The open design: its pages with the current one, the mat and the material on it, the display
// settings that belong to the design, the cut area the current cutter reaches, the insert point of
// new text, the tool state, the project notes, its file and its undo history.
//
// Ownership: the document owns its pages (a deleted page is destroyed unless an undo item takes
// it), its embedded records and its undo manager. Mat and material lengths are stored as integers
// in thousandths of the user unit (12000 is 12.000); the unit forms take and give user units.
// Main thread only; nothing throws.
#pragma once

#include <cstdint>
#include <vector>

#include "base/CDW_FilePath.h"
#include "base/CDW_String.h"
#include "document/TDW_KoltDocumentProjectNotes.h"
#include "document/TDW_KoltDocumentToolData.h"

class CDW_UndoAction_Kolt;
class CDW_UndoManager_Kolt;
class TDW_KoltPage;
class TDW_SharedNameList;

// Unreachable margins of the current cutter, in user units: left, right, top, bottom. The cutter
// library registers a provider; without one (or when it answers false) every margin is 0.
using TDW_CutterMarginsProvider = bool (*)(double margins[4]);
void SetCutterMarginsProvider(TDW_CutterMarginsProvider provider);

// (t mod 1000) / 1000 + t div 1000, truncating toward zero: 12345 gives 12.345, -1500 gives -1.5.
double ThousandthsToUnits(std::int32_t thousandths);
// u * 1000 truncated toward zero; values outside the 32-bit range (or not finite) are clamped so
// that range checks refuse them.
std::int32_t UnitsToThousandths(double units);

class TDW_KoltDocument {
 public:
  static constexpr std::int32_t kMinMatThousandths = 1000;
  static constexpr std::int32_t kMaxMatThousandths = 72000;

  TDW_KoltDocument();
  ~TDW_KoltDocument();
  TDW_KoltDocument(const TDW_KoltDocument&) = delete;
  TDW_KoltDocument& operator=(const TDW_KoltDocument&) = delete;

  // ---- lifetime ----
  void ResetSettings();
  // Empties the document for refilling: counters, shared list, pages and notes; mat, material,
  // units, zoom and file path stay.
  void Clear();
  // Destroys the pages, keeping the counters.
  void DeleteAllPages();

  // ---- mat and material ----
  bool SetMatSize(double width, double height);
  bool SetMatSizeThousandths(std::int32_t width, std::int32_t height);
  bool SetMatSizeHeightFirst(std::int32_t height, std::int32_t width);
  bool SetMatSizeHeightFirstUnits(double height, double width);
  bool SetMaterialSize(std::int32_t width, std::int32_t height);
  // Turns the top-level objects of every page when asked and the orientation changes.
  void SetMatOrientation(std::int32_t orientation, bool applyToPages);
  void SetMatUnits(std::int32_t value) { units = value; }
  void SetMatStyleId(std::int32_t id) { matStyleId = id; }
  void UpdateCutterOffsets();

  void GetMatSize(double& width, double& height) const;
  void GetMatSizeOriented(double& width, double& height) const;
  void GetMatSizeHeightFirst(double& height, double& width) const;
  void GetMatSizeRaw(std::int32_t& width, std::int32_t& height) const;
  void GetMatSizeThousandths(std::int32_t& height, std::int32_t& width) const;
  void GetMatCenter(double& x, double& y) const;
  void GetMaterialSize(double& width, double& height) const;
  void GetMaterialSizeOriented(double& width, double& height) const;
  void GetMaterialSizeThousandths(std::int32_t& width, std::int32_t& height) const;
  void GetMaterialSizeHeightFirst(std::int32_t& height, std::int32_t& width) const;
  double GetCutAreaLeft() const { return cutAreaLeft; }
  double GetCutAreaRight() const { return cutAreaRight; }
  double GetCutAreaTop() const { return cutAreaTop; }
  double GetCutAreaBottom() const { return cutAreaBottom; }

  // ---- view and tool state ----
  // Accepted only strictly between 0.01 and 100; also sets the design objects' canvas zoom.
  bool SetZoom(double value);
  void GetViewOrigin(double& x, double& y) const;
  void SetViewOrigin(double x, double y);
  void GetInsertPoint(double& x, double& y) const;
  void SetInsertPoint(double x, double y);
  void SetToolData(std::int32_t toolKind) { toolData.SetCurrentTool(toolKind); }

  // ---- file identity ----
  void ResetFilePath();
  void SetFilePath(const CDW_FilePath& path);
  void SetSourceLabel(const char* text) { sourceLabel.SetText(text); }
  // The autosave index goes into this folder from now on.
  void SetAutosaveFolder(const CDW_FilePath& folder);

  // ---- pages ----
  int PageCount() const { return static_cast<int>(pages.size()); }
  TDW_KoltPage* PageAt(int index) const;
  int IndexOfPage(const TDW_KoltPage* page) const;
  int CurrentPageIndex() const;
  TDW_KoltPage* FindPageById(std::int32_t id) const;
  TDW_KoltPage* GetCurrentPage() const { return currentPage; }
  void SetCurrentPage(TDW_KoltPage* page) { currentPage = page; }
  void SelectPage(int index);
  // The document takes the page; it becomes current.
  bool AddPage(TDW_KoltPage* page);
  // The page with that id is destroyed and newPage (taken over) stands in its place.
  bool ReplacePage(TDW_KoltPage* newPage, std::int32_t id);
  bool DeletePage(TDW_KoltPage* page, CDW_UndoAction_Kolt* undoStep);
  bool DeletePageAt(int index);
  bool MovePage(int from, int to);
  // Tags of the current page (flags value 2) or of every page, sorted unsigned, without repeats.
  void CollectTags(std::vector<std::int32_t>& tags, int flags) const;

  // ---- services of the page constructor ----
  std::int32_t NextPageId(bool advance);
  std::uint32_t NextPageColor(bool advance);
  void FormatPageName(CDW_String& name, bool advance);

  std::int32_t GetDocumentId() const { return documentId; }
  // Null while no undo history is registered (see TDW_KoltDocumentUndoHooks.h).
  CDW_UndoManager_Kolt* GetUndoManager() const { return undoManager; }

  std::vector<TDW_KoltPage*> pages;  // owned
  TDW_KoltPage* currentPage = nullptr;
  std::int32_t documentId;
  TDW_SharedNameList* sharedList = nullptr;  // not owned
  std::int32_t matWidth = 12000;
  std::int32_t matHeight = 12000;
  std::int32_t materialX = 0;
  std::int32_t materialY = 0;
  std::int32_t materialWidth = 12000;
  std::int32_t materialHeight = 12000;
  std::int32_t orientation = 1;  // 0 horizontal, 1 vertical
  std::int32_t units = 0;        // 0 inch, 1 millimetre, 2 centimetre
  CDW_KoltToolData toolData;
  std::int32_t matStyleId = 0;
  CDW_FilePath autosavePath;
  std::int32_t autosaveProcessId = 0;
  CDW_KoltProjectNotes projectNotes;
  double insertPointX = 0;
  double insertPointY = 0;
  double cutAreaLeft = 0;
  double cutAreaRight = 0;
  double cutAreaTop = 0;
  double cutAreaBottom = 0;
  std::int32_t companyId = 0;  // maker id of the current cutter; 0 without one
  double viewOriginX = 0;
  double viewOriginY = 0;
  double zoom = 1.0;
  CDW_String sourceLabel;
  CDW_String title;
  CDW_FilePath filePath;
  CDW_UndoManager_Kolt* undoManager = nullptr;  // owned, through the registered undo hooks
  std::int32_t nextPageId = 1;
  std::int32_t pageNameCounter = 1;
  std::int32_t pageColorIndex = 0;

 private:
  void DestroyPages();
  void DeleteAutosaveFile();
  void SetAutosaveName(const char* folder);
  void RotatePageObjects(double angle);
};
