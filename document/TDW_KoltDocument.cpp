/*
 * Keeps the open design's state: the page list with its current page, the mat and material sizes,
 * the cut area derived from the mat, and the counters that number new pages. Sizes are held in
 * integer thousandths and converted at the edges, and a change of mat size or orientation
 * recomputes the cut area from the registered cutter margins. Pages are raw owned pointers, so
 * code that empties the list clears currentPage before the pages are destroyed. A deleted page
 * goes to the undo step if that accepts it, and is destroyed otherwise.
 */
#include "document/TDW_KoltDocument.h"

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <limits>
#include <system_error>

#include "document/CDW_KoltObject.h"
#include "document/CDW_KoltObjectRoot.h"
#include "document/ChangeCounter.h"
#include "document/TDW_KoltDocumentSharedNameList.h"
#include "document/TDW_KoltDocumentUndoHooks.h"
#include "document/TDW_KoltPage.h"
#include "document/TDW_KoltPageOrder.h"

namespace {

// Red, green, blue, magenta, cyan, yellow; red in the lowest byte, 255 in the highest.
constexpr std::uint32_t kPageColors[6] = {0xFF0000FFu, 0xFF00FF00u, 0xFFFF0000u,
                                          0xFFFF00FFu, 0xFFFFFF00u, 0xFF00FFFFu};

// Starts at 1 and is advanced by the document constructor alone, so each document of a run gets
// its own id.
std::int32_t& NextDocumentId() {
  static std::int32_t next = 1;
  return next;
}

TDW_CutterMarginsProvider& MarginsProvider() {
  static TDW_CutterMarginsProvider provider = nullptr;
  return provider;
}

// Left, right, top, bottom margins of the current cutter; zeros without one.
void CurrentCutterMargins(double margins[4]) {
  for (int i = 0; i < 4; ++i) margins[i] = 0;
  // A provider that answers false may already have written some of the four values, so they are
  // zeroed again.
  if (MarginsProvider() != nullptr && !MarginsProvider()(margins))
    for (int i = 0; i < 4; ++i) margins[i] = 0;
}

}  // namespace

void SetCutterMarginsProvider(TDW_CutterMarginsProvider provider) { MarginsProvider() = provider; }

double ThousandthsToUnits(std::int32_t thousandths) {
  return static_cast<double>(thousandths % 1000) / 1000.0 + static_cast<double>(thousandths / 1000);
}

std::int32_t UnitsToThousandths(double units) {
  const double value = units * 1000.0;
  // NaN fails both comparisons below and would reach the cast, whose result is undefined for it.
  if (std::isnan(value)) return std::numeric_limits<std::int32_t>::min();
  // The clamp comes before the cast, since converting a double outside the 32-bit range is
  // undefined. For example, 3,000,000 units would be 3,000,000,000 thousandths and becomes
  // 2,147,483,647.
  if (value >= static_cast<double>(std::numeric_limits<std::int32_t>::max()))
    return std::numeric_limits<std::int32_t>::max();
  if (value <= static_cast<double>(std::numeric_limits<std::int32_t>::min()))
    return std::numeric_limits<std::int32_t>::min();
  return static_cast<std::int32_t>(value);
}

// ---- lifetime -----------------------------------------------------------------------------------

TDW_KoltDocument::TDW_KoltDocument() : documentId(NextDocumentId()++) {
  sharedList = FindSharedNameList(0);
  const TDW_UndoItemFactory& undo = GetUndoItemFactory();
  if (undo.newManager != nullptr) undoManager = undo.newManager(this);
  zoom = 1.0;
  ResetSettings();
  std::error_code error;
  const std::filesystem::path folder = std::filesystem::temp_directory_path(error);
  SetAutosaveName(error ? "/tmp" : folder.c_str());
  title.SetText("Untitled");
}

TDW_KoltDocument::~TDW_KoltDocument() {
  currentPage = nullptr;
  DestroyPages();
  DeleteAutosaveFile();
  const TDW_UndoItemFactory& undo = GetUndoItemFactory();
  // The manager is released through the hooks that made it, and after the pages, so it still
  // exists while page destructors run.
  if (undoManager != nullptr && undo.deleteManager != nullptr) undo.deleteManager(undoManager);
  undoManager = nullptr;
}

// Puts the counters, mat, material, orientation, units, tool state and insert point back to their
// defaults and destroys the pages. The notes, shared list, zoom, view origin and file path are
// left alone. The insert point becomes the top left corner of the area the cutter can reach.
void TDW_KoltDocument::ResetSettings() {
  nextPageId = 1;
  pageColorIndex = 0;
  pageNameCounter = 1;
  DeleteAutosaveFile();
  matWidth = matHeight = 12000;
  materialX = materialY = 0;
  materialWidth = materialHeight = 12000;
  orientation = 1;
  units = 0;
  toolData.ResetDrawingState();
  toolData.SetCurrentTool(0);
  double margins[4];
  CurrentCutterMargins(margins);
  insertPointX = margins[0];
  insertPointY = margins[2];
  // Has to follow the mat size reset, because the right and bottom edges are computed from it.
  UpdateCutterOffsets();
  currentPage = nullptr;
  DestroyPages();
}

void TDW_KoltDocument::Clear() {
  nextPageId = 1;
  pageColorIndex = 0;
  pageNameCounter = 1;
  if (sharedList != nullptr) sharedList->third.clear();
  currentPage = nullptr;
  DestroyPages();
  projectNotes.Clear();
}

void TDW_KoltDocument::DeleteAllPages() {
  currentPage = nullptr;
  DestroyPages();
}

// Callers set currentPage to null first, as it would otherwise point at a deleted page while the
// destructors run and afterwards.
void TDW_KoltDocument::DestroyPages() {
  // Taken out of the list first so that nothing reached from a dying page finds it listed.
  std::vector<TDW_KoltPage*> doomed;
  doomed.swap(pages);
  for (TDW_KoltPage* page : doomed) delete page;
}

void TDW_KoltDocument::DeleteAutosaveFile() {
  const std::string& path = autosavePath.GetPosixText();
  if (path.empty()) return;
  std::error_code error;
  // The check limits removal to a regular file, since remove would also take an empty directory.
  // The error code overloads keep a file system failure from throwing; it is ignored.
  if (std::filesystem::is_regular_file(path, error)) std::filesystem::remove(path, error);
}

void TDW_KoltDocument::SetAutosaveName(const char* folder) {
  autosaveProcessId = static_cast<std::int32_t>(getppid());
  char name[64];
  std::snprintf(name, sizeof name, "_koltauto_%d", autosaveProcessId);
  std::string path = folder != nullptr ? folder : "";
  // A separator is added just when the folder lacks one, so "/tmp" and "/tmp/" give the same path.
  // A null or empty folder leaves the bare name, relative to the working directory.
  if (!path.empty() && path.back() != '/') path += '/';
  path += name;
  autosavePath.SetPath(path.c_str());
}

void TDW_KoltDocument::SetAutosaveFolder(const CDW_FilePath& folder) {
  SetAutosaveName(folder.GetPosixText().c_str());
}

// ---- mat and material ---------------------------------------------------------------------------

bool TDW_KoltDocument::SetMatSize(double width, double height) {
  return SetMatSizeThousandths(UnitsToThousandths(width), UnitsToThousandths(height));
}

bool TDW_KoltDocument::SetMatSizeThousandths(std::int32_t width, std::int32_t height) {
  auto inRange = [](std::int32_t v) { return v >= kMinMatThousandths && v <= kMaxMatThousandths; };
  // Both sides are checked before anything is stored, so a refusal leaves the design unchanged.
  // The limits are inclusive: a width of 0.9995 units arrives as 999 and is refused, 1.0 arrives
  // as 1000 and passes.
  if (!inRange(width) || !inRange(height)) return false;
  matWidth = width;
  matHeight = height;
  UpdateCutterOffsets();
  // The material grows or shrinks to cover the new mat, which keeps it within the limits of
  // SetMaterialSize. A smaller material must therefore be set after the mat size, not before.
  materialWidth = width;
  materialHeight = height;
  return true;
}

// Height comes first here. Both arguments have the same type, so a call with the two mixed up
// still compiles.
bool TDW_KoltDocument::SetMatSizeHeightFirst(std::int32_t height, std::int32_t width) {
  return SetMatSizeThousandths(width, height);
}

bool TDW_KoltDocument::SetMatSizeHeightFirstUnits(double height, double width) {
  return SetMatSize(width, height);
}

bool TDW_KoltDocument::SetMaterialSize(std::int32_t width, std::int32_t height) {
  // The upper limit is the current mat, not the general maximum, and a material exactly as large
  // as the mat is accepted.
  if (width < kMinMatThousandths || width > matWidth || height < kMinMatThousandths || height > matHeight)
    return false;
  materialWidth = width;
  materialHeight = height;
  return true;
}

// Right and bottom are positions measured from the mat's origin, not margins: a 12000 wide mat
// with a right margin of 0.25 gives 12 - 0.25 = 11.75. Without a cutter the area is the whole mat.
// The values are stored, so this must run again whenever the mat or the cutter changes.
void TDW_KoltDocument::UpdateCutterOffsets() {
  double margins[4];
  CurrentCutterMargins(margins);
  cutAreaLeft = margins[0];
  cutAreaRight = ThousandthsToUnits(matWidth) - margins[1];
  cutAreaTop = margins[2];
  cutAreaBottom = ThousandthsToUnits(matHeight) - margins[3];
}

void TDW_KoltDocument::SetMatOrientation(std::int32_t value, bool applyToPages) {
  double angle = 0;
  // The angle stays 0 when the orientation is unchanged, so setting the same value twice does not
  // turn the objects twice.
  if (value != orientation) angle = value == 0 ? 90.0 : -90.0;
  orientation = value;
  UpdateCutterOffsets();
  if (angle != 0 && applyToPages) RotatePageObjects(angle);
}

// Turns each top-level object by a quarter and moves it to the matching place on the turned mat.
// With a stored width of 12, an object at (2, 3) sized 4 by 1 goes to (3, 12 - 2 - 4) = (3, 6) for
// +90. It is then 1 by 4, and -90 takes it to (12 - 6 - 4, 3) = (2, 3), back where it began.
void TDW_KoltDocument::RotatePageObjects(double angle) {
  // A vertical mat lies with its stored width across, a horizontal one with it down: the width is
  // the extent that a quarter turn counts back from.
  const double matW = ThousandthsToUnits(matWidth);
  for (TDW_KoltPage* page : pages) {
    if (page->GetRoot() == nullptr) continue;
    // The child list is copied, so the loop does not depend on the root's own list staying
    // unchanged while objects are transformed.
    const std::vector<CDW_KoltObject*> layers = page->GetRoot()->GetChildren();
    for (CDW_KoltObject* object : layers) {
      double x, y, w, h;
      object->GetPosition(x, y);
      // Position and size are read before the turn, because the formulas below need the extents
      // from before it.
      object->GetSize(w, h);
      object->Rotate(angle, angle, 0, 0, kTransformStore);
      if (angle > 0)
        object->SetPosition(y, matW - x - w);
      else
        object->SetPosition(matW - y - h, x);
    }
  }
}

void TDW_KoltDocument::GetMatSize(double& width, double& height) const {
  width = ThousandthsToUnits(matWidth);
  height = ThousandthsToUnits(matHeight);
}

void TDW_KoltDocument::GetMatSizeOriented(double& width, double& height) const {
  GetMatSize(width, height);
  if (orientation == 1) std::swap(width, height);
}

void TDW_KoltDocument::GetMatSizeHeightFirst(double& height, double& width) const { GetMatSize(width, height); }

void TDW_KoltDocument::GetMatSizeRaw(std::int32_t& width, std::int32_t& height) const {
  width = matWidth;
  height = matHeight;
}

// Gives the height first, while GetMaterialSizeThousandths gives the width first. Check the order
// at each call, since the compiler cannot tell the two integers apart.
void TDW_KoltDocument::GetMatSizeThousandths(std::int32_t& height, std::int32_t& width) const {
  height = matHeight;
  width = matWidth;
}

void TDW_KoltDocument::GetMatCenter(double& x, double& y) const {
  x = ThousandthsToUnits(matWidth) / 2.0;
  y = ThousandthsToUnits(matHeight) / 2.0;
}

void TDW_KoltDocument::GetMaterialSize(double& width, double& height) const {
  width = ThousandthsToUnits(materialWidth);
  height = ThousandthsToUnits(materialHeight);
}

void TDW_KoltDocument::GetMaterialSizeOriented(double& width, double& height) const {
  GetMaterialSize(width, height);
  if (orientation == 1) std::swap(width, height);
}

void TDW_KoltDocument::GetMaterialSizeThousandths(std::int32_t& width, std::int32_t& height) const {
  width = materialWidth;
  height = materialHeight;
}

void TDW_KoltDocument::GetMaterialSizeHeightFirst(std::int32_t& height, std::int32_t& width) const {
  height = materialHeight;
  width = materialWidth;
}

// ---- view and file ------------------------------------------------------------------------------

bool TDW_KoltDocument::SetZoom(double value) {
  // Written as a negated range test so that NaN, which fails every comparison, is refused as well.
  if (!(value > 0.01 && value < 100.0)) return false;
  zoom = value;
  // This call is static, so the canvas zoom is shared by the objects of every document.
  CDW_KoltObject::SetCanvasZoom(value);
  return true;
}

void TDW_KoltDocument::GetViewOrigin(double& x, double& y) const {
  x = viewOriginX;
  y = viewOriginY;
}

void TDW_KoltDocument::SetViewOrigin(double x, double y) {
  viewOriginX = x;
  viewOriginY = y;
}

void TDW_KoltDocument::GetInsertPoint(double& x, double& y) const {
  x = insertPointX;
  y = insertPointY;
}

void TDW_KoltDocument::SetInsertPoint(double x, double y) {
  insertPointX = x;
  insertPointY = y;
}

void TDW_KoltDocument::ResetFilePath() {
  filePath.SetPath("");
  title.SetText("Untitled");
}

void TDW_KoltDocument::SetFilePath(const CDW_FilePath& path) {
  filePath.SetPath(path.GetPosixText().c_str());
  title.SetText(filePath.GetFileNameText(true).c_str());
}

// ---- pages --------------------------------------------------------------------------------------

TDW_KoltPage* TDW_KoltDocument::PageAt(int index) const {
  if (index < 0 || index >= PageCount()) return nullptr;
  return pages[static_cast<std::size_t>(index)];
}

int TDW_KoltDocument::IndexOfPage(const TDW_KoltPage* page) const {
  const auto it = std::find(pages.begin(), pages.end(), page);
  return it == pages.end() ? -1 : static_cast<int>(it - pages.begin());
}

// Gives 0 when no listed page is current, even with an empty list, so the result alone does not
// prove that a page exists; PageAt does.
int TDW_KoltDocument::CurrentPageIndex() const {
  const int index = IndexOfPage(currentPage);
  return index < 0 ? 0 : index;
}

TDW_KoltPage* TDW_KoltDocument::FindPageById(std::int32_t id) const {
  for (TDW_KoltPage* page : pages)
    if (page->GetId() == id) return page;
  return nullptr;
}

void TDW_KoltDocument::SelectPage(int index) {
  if (TDW_KoltPage* page = PageAt(index)) currentPage = page;
}

// The page must not be listed already: DestroyPages deletes every entry, and a page listed twice
// would be deleted twice. On false nothing was taken over.
bool TDW_KoltDocument::AddPage(TDW_KoltPage* page) {
  if (page == nullptr) return false;
  pages.push_back(page);
  currentPage = page;
  ++GlobalChangeCounter;
  return true;
}

// When no page has the id the result is false and newPage still belongs to the caller. On success
// the old page is destroyed at once, so pointers to it must not be kept.
bool TDW_KoltDocument::ReplacePage(TDW_KoltPage* newPage, std::int32_t id) {
  for (TDW_KoltPage*& slot : pages) {
    if (slot->GetId() != id) continue;
    TDW_KoltPage* old = slot;
    // Replacing a page by itself must stop here, or the delete below would destroy the page that
    // stays listed.
    if (old == newPage) return true;
    slot = newPage;
    if (currentPage == old) currentPage = newPage;
    delete old;
    return true;
  }
  return false;
}

bool TDW_KoltDocument::DeletePage(TDW_KoltPage* page, CDW_UndoAction_Kolt* undoStep) {
  const TDW_UndoItemFactory& undo = GetUndoItemFactory();
  // The item is made while the page still stands in the list, so that it takes the page's index.
  auto makeItem = [&](TDW_KoltPage* doomed) -> CDW_UndoActionItem_Kolt* {
    if (kolt_undo::CanRecord(undoStep) && undo.newDeletePage != nullptr) return undo.newDeletePage(this, doomed);
    return nullptr;
  };
  auto giveToUndo = [&](TDW_KoltPage* doomed, CDW_UndoActionItem_Kolt* item) {
    // Ownership passes to the undo step when Append accepts the item; otherwise the page is
    // destroyed here, after it has left the list.
    if (!kolt_undo::Append(undoStep, item)) delete doomed;
  };
  if (pages.empty()) return false;
  if (pages.size() >= 2) {
    const int index = IndexOfPage(page);
    if (index < 0) return false;
    currentPage = nullptr;
    CDW_UndoActionItem_Kolt* item = makeItem(page);
    pages.erase(pages.begin() + index);
    giveToUndo(page, item);
    // The page before the deleted one becomes current, whichever was current until now. Deleting
    // index 2 selects index 1; deleting index 0 selects the page that has just moved up to 0.
    currentPage = pages[static_cast<std::size_t>(index > 0 ? index - 1 : 0)];
  } else {
    TDW_KoltPage* only = pages.front();
    currentPage = nullptr;
    CDW_UndoActionItem_Kolt* item = makeItem(only);
    pages.clear();
    // With a recording undo step the last page is replaced by a fresh one, and the addition is
    // appended after the deletion so that the step holds both in the order they happened. Without
    // one the document is left with no pages and a null current page.
    if (kolt_undo::CanRecord(undoStep)) {
      giveToUndo(only, item);
      TDW_KoltPage* fresh = new TDW_KoltPage(this);
      pages.push_back(fresh);
      currentPage = fresh;
      ++GlobalChangeCounter;
      if (undo.newAddPage != nullptr) kolt_undo::Append(undoStep, undo.newAddPage(this, fresh));
    } else {
      delete only;
    }
  }
  ++GlobalChangeCounter;
  return true;
}

bool TDW_KoltDocument::DeletePageAt(int index) {
  TDW_KoltPage* page = PageAt(index);
  // No undo step is passed, so the page is destroyed at once, and deleting the last one leaves the
  // document empty.
  return page != nullptr && DeletePage(page, nullptr);
}

// currentPage is a pointer and not an index, so the same page stays current after a move.
bool TDW_KoltDocument::MovePage(int from, int to) { return kolt_order::MoveEntry(pages, from, to); }

void TDW_KoltDocument::CollectTags(std::vector<std::int32_t>& tags, int flags) const {
  tags.clear();
  for (TDW_KoltPage* page : pages) {
    // With flag value 2 and no current page every page is skipped, and the result is empty.
    if ((flags & 2) != 0 && page != currentPage) continue;
    std::vector<std::int32_t> pageTags;
    page->CollectTags(pageTags);
    tags.insert(tags.end(), pageTags.begin(), pageTags.end());
  }
  kolt_order::SortUniqueUnsigned(tags);
}

std::int32_t TDW_KoltDocument::NextPageId(bool advance) {
  const std::int32_t value = nextPageId;
  if (advance) ++nextPageId;
  return value;
}

std::uint32_t TDW_KoltDocument::NextPageColor(bool advance) {
  // The index is a public field that can be set from outside, so it is brought back into the table
  // before use. Advancing wraps round: after index 5 comes (5 + 1) % 6 = 0.
  if (pageColorIndex < 0 || pageColorIndex >= 6) pageColorIndex = 0;
  const std::uint32_t value = kPageColors[pageColorIndex];
  if (advance) pageColorIndex = (pageColorIndex + 1) % 6;
  return value;
}

// The number comes from a running counter, not from the page count, so deleting "Page 2" does not
// make its name free again. Without advance the next call gives the same name.
void TDW_KoltDocument::FormatPageName(CDW_String& name, bool advance) {
  char text[64];
  std::snprintf(text, sizeof text, "Page %d", pageNameCounter);
  name.SetText(text);
  if (advance) ++pageNameCounter;
}
