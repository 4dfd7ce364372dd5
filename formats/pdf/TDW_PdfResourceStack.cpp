/*
 * Keeps the resource dictionaries of the running content and looks names up from the newest to the
 * oldest, so a form's entry hides the page's.
 */
#include "formats/pdf/TDW_PdfResourceStack.h"

#include <podofo/podofo.h>

#include <algorithm>

#include "formats/pdf/PdfObjectAccess.h"

bool TDW_PdfResourceStack::Push(PoDoFo::PdfObject* dictionary) {
  dictionary = ResolvePdfObject(dictionary, document_);
  if (dictionary == nullptr || !dictionary->IsDictionary()) return false;
  // The same object is refused a second time. A caller should Pop only after a Push that returned
  // true, or it removes another content's entry.
  if (std::find(entries_.begin(), entries_.end(), dictionary) != entries_.end()) return false;
  entries_.push_back(dictionary);
  return true;
}

void TDW_PdfResourceStack::Pop() {
  if (entries_.size() >= 2) entries_.pop_back();
}

PoDoFo::PdfObject* TDW_PdfResourceStack::Find(const char* category, const char* name) const {
  const PoDoFo::PdfName key(name);
  for (auto it = entries_.rbegin(); it != entries_.rend(); ++it) {
    // A damaged entry only hides its own names.
    try {
      PoDoFo::PdfObject* group = GetPdfEntry(*it, category, document_);
      if (group == nullptr || !group->IsDictionary()) continue;
      PoDoFo::PdfObject* value = group->GetDictionary().GetKey(key);
      if (value == nullptr) continue;
      // The first match ends the search, even if its reference resolves to nothing.
      return ResolvePdfObject(value, document_);
    } catch (const PoDoFo::PdfError&) {
      continue;
    }
  }
  return nullptr;
}
