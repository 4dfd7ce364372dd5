// The data element of the version-4 and version-3 layouts (kolt4_data, kolt3_data): the mat
// settings, the current tool, the pages element and the placement of the pages read. The layouts
// differ in what a TDW_VrunDataForm says; pages are written and read through the form's page
// operations.
//
// Reading never changes the document unless the whole element was read: pages are read into
// detached pages and moved into the document at the end.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CDW_KoltProjectNotes;
class CDW_KoltVrun;
class CDW_XmlAttributes;
class CDW_XmlNode;
class CDW_XmlWriter;
class TDW_KoltDocument;
class TDW_KoltPage;
class TDW_VrunLoadContext;

struct TDW_VrunDataForm {
  const char* elementName = "kolt4_data";
  // tool_type names by tool code; null entries have no name.
  const char* const* toolNames = nullptr;
  int toolCount = 0;
  // An import without kVrunReadReplaceEmpty merges the first page's objects into the current
  // page (version 4). Without it every imported page becomes a page of its own, replacing a
  // single empty page.
  bool mergeImport = true;
  void (*writePage)(CDW_KoltVrun& format, TDW_KoltPage* page, CDW_XmlWriter& writer) = nullptr;
  bool (*readPage)(CDW_KoltVrun& format, TDW_KoltPage* page, const CDW_XmlNode& element) = nullptr;
};

// Largest object id honoured from a file; larger ones (and ids of 0 or less) get fresh ids.
inline constexpr std::int32_t kVrunMaxFileObjectId = 1 << 22;

using TDW_VrunPageList = std::vector<std::unique_ptr<TDW_KoltPage>>;

// An optional kolt_undo element (write flag kVrunWriteUndoState), the data start tag, pages and
// the end tag; only the current page with kVrunWriteCurrentPage.
void WriteVrunData(CDW_KoltVrun& format, TDW_KoltDocument* document, CDW_XmlWriter& writer,
                   const TDW_VrunDataForm& form);
// The kolt_undo element when the write flags ask for it (kVrunWriteUndoState): the page name
// counter and, with kVrunWriteCurrentPage, the current page's id.
void WriteVrunUndoState(TDW_KoltDocument* document, std::uint32_t writeFlags, CDW_XmlWriter& writer);
// Reads the element into the document. notes (may be null) replace the document's notes on a
// plain open; importSuffix is appended to the names of imported pages. False when the read was
// refused (the document is untouched then). A document left without pages gets a new empty one.
bool ReadVrunData(CDW_KoltVrun& format, TDW_KoltDocument* document, const CDW_XmlNode& element,
                  const TDW_VrunDataForm& form, const CDW_KoltProjectNotes* notes, const std::string& importSuffix);
// A pages element read and placed by itself.
bool ReadVrunPages(CDW_KoltVrun& format, TDW_KoltDocument* document, const CDW_XmlNode& element,
                   const TDW_VrunDataForm& form, const std::string& importSuffix);

// The pieces of ReadVrunPages.
void StageVrunPages(CDW_KoltVrun& format, const CDW_XmlNode& element, const TDW_VrunDataForm& form,
                    TDW_VrunPageList& pages, std::int32_t& current);
void MakeVrunIdsUnique(CDW_KoltVrun& format, TDW_KoltDocument* document, TDW_VrunPageList& pages);
void PlaceVrunPages(CDW_KoltVrun& format, TDW_KoltDocument* document, TDW_VrunPageList& pages, std::int32_t current,
                    const TDW_VrunDataForm& form, const std::string& importSuffix);

// The pieces of a page element that every layout shares.
// id (raising the highest page id read), name and colour.
void ReadVrunPageHeader(TDW_VrunLoadContext& context, TDW_KoltPage* page, const CDW_XmlAttributes& attributes);
// After the page's children were read: its effect objects are built again from their settings
// (they are not stored) and, with restoreSelection, the selection read is applied. False when the
// read was refused.
bool FinishVrunPage(TDW_VrunLoadContext& context, TDW_KoltPage* page, bool restoreSelection);
// The selection element: a select element with the id of every selected object.
void WriteVrunSelection(TDW_KoltPage* page, CDW_XmlWriter& writer);
// The ids of a selection element's select elements become the pending selection.
void ReadVrunSelection(TDW_VrunLoadContext& context, const CDW_XmlNode& element);
