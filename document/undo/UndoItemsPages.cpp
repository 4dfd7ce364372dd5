// The page items: added, deleted and renamed pages.
#include <memory>
#include <string>

#include "base/xml/CDW_XmlAttributes.h"
#include "base/xml/CDW_XmlNode.h"
#include "base/xml/CDW_XmlWriter.h"
#include "document/ChangeCounter.h"
#include "document/TDW_KoltDocument.h"
#include "document/TDW_KoltPage.h"
#include "document/undo/CDW_UndoActionItem_Kolt_Items.h"
#include "document/undo/UndoItemXml.h"
#include "project/CDW_KoltVrunV4.h"

// ---- AddPage / DeletePage -----------------------------------------------------------------------

template <>
void TDW_UndoHeld<TDW_KoltPage>::Free(TDW_KoltPage* held) {
  // A page held by an item is a plain heap object and ends with delete; this runs only for pages
  // the item owns.
  delete held;
}

CDW_UndoActionItem_Kolt_AddPage::CDW_UndoActionItem_Kolt_AddPage(TDW_KoltDocument* document, TDW_KoltPage* added)
    : CDW_UndoActionItem_Kolt(kType) {
  if (added == nullptr) return;
  // The new page belongs to the document, so the item borrows it just to write it out later.
  page.Borrow(added);
  // The position comes from the document's own list when there is one; without a document the
  // page's own index has to do.
  index = document != nullptr ? document->IndexOfPage(added) : added->GetPageIndex();
  pageId = added->GetId();
}

CDW_UndoActionItem_Kolt_DeletePage::CDW_UndoActionItem_Kolt_DeletePage(TDW_KoltDocument* document,
                                                                       TDW_KoltPage* doomed, std::int32_t at)
    : CDW_UndoActionItem_Kolt_AddPage(kType) {
  (void)document;
  // The item becomes the owner of the page taken from the document. The position comes from the
  // caller instead of a search, so the page need not be in the document's list any more.
  page.Take(doomed);
  index = at;
  if (doomed != nullptr) pageId = doomed->GetId();
}

void CDW_UndoActionItem_Kolt_AddPage::WriteXml(CDW_XmlWriter& writer, CDW_KoltVrunV4& projectWriter) {
  // Without a page there is nothing to put back or identify, so no record is written.
  if (page.get() == nullptr) return;
  kolt_undo_items::BeginItem(writer, type);
  kolt_undo_items::WriteInt(writer, "pg", pageId);
  kolt_undo_items::WriteInt(writer, "i", index);
  writer.WriteRaw(">\n");
  projectWriter.WritePage(page.get(), writer);
  writer.WriteRaw("\n</item>\n");
}

bool CDW_UndoActionItem_Kolt_AddPage::ReadXml(const CDW_XmlNode& element, const CDW_XmlAttributes& attributes,
                                              CDW_KoltVrunV4& projectReader) {
  // Absent attributes keep these values: an id of -1 names no page to look for, and an index of -1
  // makes PutBackPage append.
  pageId = index = -1;
  if (!kolt_undo_items::ReadInt(attributes, "pg", pageId) || !kolt_undo_items::ReadInt(attributes, "i", index))
    return false;
  return kolt_undo_items::VisitChildren(element, [&](const CDW_XmlNode& child, const char* name) {
    // Only an element named exactly "page" is read; others are passed over.
    if (!kolt_undo_items::NameIs(name, "page", false)) return true;
    auto made = std::make_unique<TDW_KoltPage>(projectReader.document);
    // The new page stays in a unique pointer until it has been read, so a failed read frees it and
    // leaves the item's page as it was.
    if (!projectReader.ReadPage(made.get(), child)) return false;
    page.Take(made.release());
    return true;
  });
}

void CDW_UndoActionItem_Kolt_AddPage::TakeOutPage(TDW_KoltDocument* document) {
  if (document == nullptr) return;
  // The recorded index and page id agree in a record this program wrote; where they do not, the
  // page of the id goes, never another one.
  TDW_KoltPage* atIndex = document->PageAt(index);
  // The index alone is not trusted. If it is 2 but the page there has id 7 while the record says
  // 5, this test fails and the page with id 5 is looked up below.
  if (atIndex != nullptr && atIndex->GetId() == pageId) {
    document->DeletePageAt(index);
    return;
  }
  if (TDW_KoltPage* byId = document->FindPageById(pageId)) document->DeletePage(byId, nullptr);
}

void CDW_UndoActionItem_Kolt_AddPage::PutBackPage(TDW_KoltDocument* document) {
  TDW_KoltPage* held = page.get();
  // Only a page the item owns can go back; a borrowed one is already in the document's care, and
  // inserting it would list it twice.
  if (document == nullptr || held == nullptr || !page.owned()) return;
  // A page of that id already in the document would make two pages answer to one id.
  if (document->FindPageById(held->GetId()) != nullptr) return;
  const int count = static_cast<int>(document->pages.size());
  // With 3 pages an index of 1 puts the page before the second one, while 3, 8 or -1 all append at
  // position 3.
  const int at = index >= 0 && index < count ? index : count;
  document->pages.insert(document->pages.begin() + at, held);
  // The page is made current only after it is in the list. Because it went straight into the list,
  // the change counter is raised here by hand.
  document->SetCurrentPage(held);
  ++GlobalChangeCounter;
  // The document owns the page from the insertion on; without this release the item would delete
  // it as well.
  page.Release();
}

// ---- EditPage -----------------------------------------------------------------------------------

CDW_UndoActionItem_Kolt_EditPage::CDW_UndoActionItem_Kolt_EditPage(TDW_KoltPage* edited)
    : CDW_UndoActionItem_Kolt(kType), page(edited) {
  // The name and colour are copied here, so the item has to be made before the page is edited. The
  // new values are not taken until WriteXml runs.
  if (edited == nullptr) return;
  index = edited->GetPageIndex();
  pageId = edited->GetId();
  beforeName = edited->GetName();
  beforeColor = edited->GetColor();
}

namespace {

void PageItemWriteSide(CDW_XmlWriter& writer, const char* name, const CDW_String& pageName, std::uint32_t color) {
  writer.WriteRaw("<");
  writer.WriteRaw(name);
  writer.WriteRaw(" name=\"");
  // The name is free text inside a quoted attribute, so it must be escaped; a quote in it would
  // otherwise end the value early.
  writer.WriteEscaped(pageName);
  writer.WriteRaw("\"");
  // The colour widens to 64 bits without a sign, so 0xFFFFFFFF is written as 4294967295 and not as
  // -1.
  kolt_undo_items::WriteInt(writer, "color", color);
  writer.WriteRaw("/>\n");
}

bool PageItemReadSide(const CDW_XmlNode& element, CDW_String& pageName, std::uint32_t& color) {
  CDW_XmlAttributes attributes;
  if (!element.GetAttributes(attributes)) return false;
  std::string text;
  // A side without a name leaves the text as it was and still counts as read.
  if (kolt_undo_items::ReadText(attributes, "name", text)) pageName.SetText(text.c_str());
  // Colours are written unsigned; a signed value of the same bits reads back as well.
  color = 0;
  CDW_XmlNode value;
  // ReadInt would refuse a colour above 2147483647, so the value is fetched directly as unsigned.
  // A missing attribute leaves 0.
  if (attributes.Get("color", value)) color = value.GetUInt(0);
  return true;
}

}  // namespace

void CDW_UndoActionItem_Kolt_EditPage::WriteXml(CDW_XmlWriter& writer, CDW_KoltVrunV4&) {
  if (page == nullptr) return;
  kolt_undo_items::BeginItem(writer, type);
  kolt_undo_items::WriteInt(writer, "pg", pageId);
  kolt_undo_items::WriteInt(writer, "i", index);
  writer.WriteRaw(">\n");
  PageItemWriteSide(writer, "attr0", beforeName, beforeColor);
  // The second side comes from the page as it is now, so this must run after the edit and while
  // the page exists.
  PageItemWriteSide(writer, "attr1", page->GetName(), page->GetColor());
  writer.WriteRaw("</item>\n");
}

bool CDW_UndoActionItem_Kolt_EditPage::ReadXml(const CDW_XmlNode& element, const CDW_XmlAttributes& attributes,
                                               CDW_KoltVrunV4&) {
  pageId = index = -1;
  if (!kolt_undo_items::ReadInt(attributes, "pg", pageId) || !kolt_undo_items::ReadInt(attributes, "i", index))
    return false;
  return kolt_undo_items::VisitChildren(element, [&](const CDW_XmlNode& child, const char* name) {
    // A side whose attributes cannot be listed refuses the item; unknown elements do not.
    if (kolt_undo_items::NameIs(name, "attr0", false)) return PageItemReadSide(child, beforeName, beforeColor);
    if (kolt_undo_items::NameIs(name, "attr1", false)) return PageItemReadSide(child, afterName, afterColor);
    return true;
  });
}

void CDW_UndoActionItem_Kolt_EditPage::Undo(TDW_KoltDocument* document, CDW_KoltVrunV4&) {
  // The page is found by id, not by the stored pointer or index, so the edit still reaches it
  // after pages were moved or recreated. With no such page nothing happens.
  if (TDW_KoltPage* target = kolt_undo_items::FindPage(document, pageId)) {
    target->SetName(beforeName.GetText());
    target->SetColor(beforeColor);
  }
}

void CDW_UndoActionItem_Kolt_EditPage::Redo(TDW_KoltDocument* document, CDW_KoltVrunV4&) {
  if (TDW_KoltPage* target = kolt_undo_items::FindPage(document, pageId)) {
    // These values come from the "attr1" side that ReadXml took in; the constructor does not fill
    // them.
    target->SetName(afterName.GetText());
    target->SetColor(afterColor);
  }
}
