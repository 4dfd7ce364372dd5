/*
 * Keeps a global list of workspaces, each owning its documents and pointing at the current one.
 * CreateWorkspace adds an entry with a fresh document, FindWorkspace looks entries up by id, and
 * the insert point calls pass through to the current document. Adding, selecting and removing
 * documents can all move the current pointer.
 */
#include "document/TDW_KoltWorkspace.h"

#include <memory>

#include "document/TDW_KoltDocument.h"
#include "document/TDW_KoltPageOrder.h"

namespace {

// Entries are held by pointer, so addresses handed out stay good when the vector grows.
std::vector<std::unique_ptr<TDW_KoltWorkspace>>& Registry() {
  static std::vector<std::unique_ptr<TDW_KoltWorkspace>> registry;
  return registry;
}

}  // namespace

TDW_KoltWorkspace::~TDW_KoltWorkspace() {
  currentDocument = nullptr;
  for (TDW_KoltDocument* document : documents) delete document;
}

bool TDW_KoltWorkspace::AddDocument(TDW_KoltDocument* document) {
  if (document == nullptr) return false;
  documents.push_back(document);
  currentDocument = document;
  return true;
}

// x and y keep the caller's values when no document is current.
void TDW_KoltWorkspace::GetInsertPoint(double& x, double& y) const {
  if (currentDocument != nullptr) currentDocument->GetInsertPoint(x, y);
}

void TDW_KoltWorkspace::SetInsertPoint(double x, double y) {
  if (currentDocument != nullptr) currentDocument->SetInsertPoint(x, y);
}

// The current document can change even if another one is removed: with A, B and C open and A
// current, removing C makes B current.
bool TDW_KoltWorkspace::RemoveDocument(std::int32_t documentId) {
  for (std::size_t i = 0; i < documents.size(); ++i) {
    if (documents[i]->GetDocumentId() != documentId) continue;
    TDW_KoltDocument* doomed = documents[i];
    documents.erase(documents.begin() + static_cast<std::ptrdiff_t>(i));
    // The document leaves the list and currentDocument before the delete, so neither refers to
    // freed memory.
    if (currentDocument == doomed) currentDocument = nullptr;
    delete doomed;
    if (i > 0)
      currentDocument = documents[i - 1];
    else
      currentDocument = documents.empty() ? nullptr : documents.front();
    return true;
  }
  return false;
}

TDW_KoltDocument* TDW_KoltWorkspace::SelectDocumentAt(int index) {
  TDW_KoltDocument* document = DocumentAt(index);
  if (document != nullptr) currentDocument = document;
  return document;
}

TDW_KoltDocument* TDW_KoltWorkspace::DocumentAt(int index) const {
  if (index < 0 || index >= DocumentCount()) return nullptr;
  return documents[static_cast<std::size_t>(index)];
}

bool TDW_KoltWorkspace::MoveDocument(int from, int to) { return kolt_order::MoveEntry(documents, from, to); }

TDW_KoltWorkspace* CreateWorkspace(std::int32_t id) {
  if (FindWorkspace(id) != nullptr) return nullptr;
  auto entry = std::make_unique<TDW_KoltWorkspace>(id);
  entry->AddDocument(new TDW_KoltDocument());
  Registry().push_back(std::move(entry));
  return Registry().back().get();
}

TDW_KoltWorkspace* FindWorkspace(std::int32_t id) {
  for (const auto& entry : Registry())
    if (entry->id == id) return entry.get();
  return nullptr;
}
