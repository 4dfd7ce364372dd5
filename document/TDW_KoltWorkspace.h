// The process-wide registry of workspace entries. The main window keeps its open documents (one
// per tab) in the entry with id 0; code without a link to the main window finds the current
// document through it. Entries are never removed; an entry owns its documents. The registry is
// freed at exit. Main thread only.
#pragma once

#include <cstdint>
#include <vector>

class TDW_KoltDocument;

class TDW_KoltWorkspace {
 public:
  explicit TDW_KoltWorkspace(std::int32_t workspaceId) : id(workspaceId) {}
  ~TDW_KoltWorkspace();
  TDW_KoltWorkspace(const TDW_KoltWorkspace&) = delete;
  TDW_KoltWorkspace& operator=(const TDW_KoltWorkspace&) = delete;

  // Takes the document; it becomes current. False for null.
  bool AddDocument(TDW_KoltDocument* document);
  // The insert point of the current document (user units); nothing without a current document.
  void GetInsertPoint(double& x, double& y) const;
  void SetInsertPoint(double x, double y);
  // Destroys the first document with that id; the one before it (or the new first) becomes current.
  bool RemoveDocument(std::int32_t documentId);
  TDW_KoltDocument* SelectDocumentAt(int index);
  TDW_KoltDocument* DocumentAt(int index) const;
  int DocumentCount() const { return static_cast<int>(documents.size()); }
  // Reorders like TDW_KoltDocument::MovePage; the current document stays.
  bool MoveDocument(int from, int to);
  TDW_KoltDocument* GetCurrentDocument() const { return currentDocument; }

  TDW_KoltDocument* currentDocument = nullptr;
  std::vector<TDW_KoltDocument*> documents;  // owned
  std::int32_t id;
};

// A new entry with one new document (current), or null when an entry with the id exists.
TDW_KoltWorkspace* CreateWorkspace(std::int32_t id);
TDW_KoltWorkspace* FindWorkspace(std::int32_t id);
