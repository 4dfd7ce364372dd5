// XML helpers shared by the undo steps and the autosave: opening a working file, finding elements,
// walking child elements, and putting a page back from a "page" element.
//
// Main thread only; nothing throws.
#pragma once

#include <functional>
#include <memory>

#include "base/xml/CDW_XmlFlatReader.h"
#include "base/xml/CDW_XmlReader.h"

class CDW_FilePath;
class CDW_KoltVrunV4;
class CDW_XmlNode;
class CDW_XmlWriter;
class TDW_KoltPage;

namespace kolt_undo_xml {

// A working file read back whole: by the flat reader when it has the plain form this program
// writes (no tree built or freed node by node), by the tree reader otherwise (a file changed
// outside the program); the element readers take either. Handles are valid while it lives.
class WorkingFileReader {
 public:
  // The first child element of the root with exactly that name; false when the file is missing,
  // not well formed or has none.
  bool LoadRecord(const CDW_FilePath& path, const char* name, CDW_XmlNode& out);

 private:
  CDW_XmlFlatReader flat_;
  CDW_XmlReader tree_;
};

// Opens the file with the default options, replacing an existing file.
bool OpenForWriting(CDW_XmlWriter& writer, const CDW_FilePath& path);
// The first child element of the root with exactly that name.
bool FirstChildOfRoot(const CDW_XmlReader& reader, const char* name, CDW_XmlNode& out);
// The first child element of parent with exactly that name.
bool FirstChildNamed(const CDW_XmlNode& parent, const char* name, CDW_XmlNode& out);
// Calls visit for every child element in document order (linear in the number of children) until
// visit answers false.
void ForEachChildElement(const CDW_XmlNode& parent,
                         const std::function<bool(const CDW_XmlNode& child, const char* name)>& visit);

// A page's tree and settings as an undo took them out of the page, for its redo to put back
// without writing and reading a file. Owns the tree.
class ParkedPage;
struct ParkedPageDeleter {
  void operator()(ParkedPage* parked) const;
};
using ParkedPagePtr = std::unique_ptr<ParkedPage, ParkedPageDeleter>;

// Replaces the page's objects, selection and page settings with those of a "page" element read by
// the format object. The page is rebuilt on a fresh root; only when the read succeeds is the old
// tree destroyed (or, with parked, handed over in it), otherwise the page is left exactly as it
// was (objects, selection, settings).
bool ReplacePageContent(TDW_KoltPage* page, CDW_KoltVrunV4& reader, const CDW_XmlNode& pageElement,
                        ParkedPagePtr* parked = nullptr);
// Puts a parked tree and its settings back into the page (whose tree goes); the selection is left
// empty. The parked page is used up.
void PutBackParkedPage(TDW_KoltPage* page, ParkedPagePtr& parked);


}  // namespace kolt_undo_xml
