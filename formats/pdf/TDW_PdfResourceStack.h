// The resource dictionaries through which names in PDF content are looked up: the page's at the
// bottom, each running Form XObject's above it. The dictionaries belong to the document.
#pragma once

#include <vector>

namespace PoDoFo {
class PdfMemDocument;
class PdfObject;
}  // namespace PoDoFo

class TDW_PdfResourceStack {
 public:
  // The document that references in the dictionaries resolve through (not owned).
  void SetDocument(const PoDoFo::PdfMemDocument* document) { document_ = document; }
  // Appends the dictionary (a reference is resolved). False, and nothing appended, for none, a
  // non-dictionary or a dictionary already on the stack.
  bool Push(PoDoFo::PdfObject* dictionary);
  // Removes the top entry when at least two are on the stack (the page's resources stay).
  void Pop();
  void Clear() { entries_.clear(); }
  int Size() const { return static_cast<int>(entries_.size()); }

  // The value named in a category, from the top of the stack down, resolved; null when no
  // dictionary holds it. Category dictionaries may be direct or by reference.
  PoDoFo::PdfObject* FindShading(const char* name) const { return Find("Shading", name); }
  PoDoFo::PdfObject* FindXObject(const char* name) const { return Find("XObject", name); }
  PoDoFo::PdfObject* FindColorSpace(const char* name) const { return Find("ColorSpace", name); }
  PoDoFo::PdfObject* FindPattern(const char* name) const { return Find("Pattern", name); }
  PoDoFo::PdfObject* Find(const char* category, const char* name) const;

 private:
  std::vector<PoDoFo::PdfObject*> entries_;
  const PoDoFo::PdfMemDocument* document_ = nullptr;
};
