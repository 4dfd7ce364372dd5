#include "document/undo/CDW_UndoAction_Kolt.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <thread>
#include <typeinfo>
#include <unordered_map>

#include "base/RunInParts.h"
#include "base/xml/CDW_XmlAttributes.h"
#include "base/xml/CDW_XmlNode.h"
#include "base/xml/CDW_XmlWriter.h"
#include "base/xml/CDW_XmlWriterMemory.h"
#include "document/CDW_KoltObject.h"
#include "document/CDW_KoltObjectPath.h"
#include "document/CDW_KoltObjectRoot.h"
#include "document/CDW_KoltObjectShape.h"
#include "document/TDW_KoltDocument.h"
#include "document/TDW_KoltPage.h"
#include "document/TDW_ObjectSelection.h"
#include "document/undo/CDW_UndoActionItem_Kolt.h"
#include "document/undo/CDW_UndoManager_Kolt.h"
#include "document/undo/StepFile.h"
#include "document/undo/UndoXml.h"
#include "platform/ProcessList.h"
#include "project/CDW_KoltVrunV4.h"

namespace {

// Below this many objects a read of each is made on the calling thread alone.
constexpr std::size_t kUndoParallelReadMin = 4096;
constexpr unsigned kUndoParallelReadThreads = 8;
constexpr std::int32_t kUndoNoObjectId = -1;

// read(from, to) over [0, count) in parts on up to kUndoParallelReadThreads threads; read must only
// read the objects and write its own part of the results.
template <typename Read>
void UndoReadInParallel(std::size_t count, const Read& read) {
  const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
  const std::size_t parts = count < kUndoParallelReadMin
                                ? 1
                                : std::min<std::size_t>({cores, kUndoParallelReadThreads, count / (kUndoParallelReadMin / 2)});
  RunInParts(parts, [&](std::size_t part) { read(count * part / parts, count * (part + 1) / parts); });
}

std::uint32_t& LastSnapshotTick() {
  static std::uint32_t last = 0;
  return last;
}

// Empty when there is no folder: the files of a step never land in the current directory.
CDW_FilePath FileInFolder(const CDW_FilePath& folder, const char* name) {
  CDW_FilePath path;
  if (!folder.GetPosixText().empty()) path.SetToFolderItem(name, folder);
  return path;
}

CDW_FilePath SnapshotFile(const CDW_FilePath& folder, const char* prefix) {
  char name[32];
  std::snprintf(name, sizeof name, "%s%u", prefix, NextSnapshotTick());
  return FileInFolder(folder, name);
}

}  // namespace

std::uint32_t NextSnapshotTick() {
  std::uint32_t tick = TickCount();
  std::uint32_t& last = LastSnapshotTick();
  // Unsigned distance, so that the tick count wrapping around keeps the names increasing.
  if (last != 0 && static_cast<std::int32_t>(tick - last) <= 0) tick = last + 1;
  if (tick == 0) tick = 1;
  last = tick;
  return tick;
}

CDW_UndoAction_Kolt::CDW_UndoAction_Kolt(TDW_KoltDocument* owner, const char* text,
                                         const CDW_FilePath& folder, std::int32_t creatorFlags,
                                         std::int32_t itemNumber)
    : flags(creatorFlags), document(owner) {
  label.SetText(text != nullptr ? text : "");
  undoFile = SnapshotFile(folder, "_undo");
  redoFile = SnapshotFile(folder, "_redo");
  char name[32];
  std::snprintf(name, sizeof name, "cp_%d", itemNumber);
  itemFile = FileInFolder(folder, name);
}

CDW_UndoAction_Kolt::~CDW_UndoAction_Kolt() {
  parked.reset();
  copyFile.reset();
  itemFile.DeleteFile(false);
  undoFile.DeleteFile(false);
  redoFile.DeleteFile(false);
  DeleteItems();
}

void CDW_UndoAction_Kolt::DeleteItems() {
  std::vector<CDW_UndoActionItem_Kolt*> doomed;
  doomed.swap(items);
  for (CDW_UndoActionItem_Kolt* item : doomed) delete item;
}

void CDW_UndoAction_Kolt::AddItem(CDW_UndoActionItem_Kolt* item) {
  if (item == nullptr) return;
  items.push_back(item);
  if (item->GetType() == CDW_UndoActionItem_Kolt::kTypeAddGlyph) typingStep = true;
}

void CDW_UndoAction_Kolt::Compact() { DeleteItems(); }

// ---- recording ----------------------------------------------------------------------------------

void CDW_UndoAction_Kolt::BeginPageSnapshot(std::int32_t newMode) {
  mode = newMode;
  if (IsSnapshot()) {
    TDW_KoltPage* page = document != nullptr ? document->GetCurrentPage() : nullptr;
    snapshotPageId = page != nullptr ? page->GetId() : -1;
    recorded = WriteSnapshot(undoFile, page, undoBytes);
  }
  if (document == nullptr) return;
  for (TDW_KoltPage* page : document->pages) page->GetSelection().RememberSelection(0);
}

bool IsPlainMovedShape(const CDW_KoltObject& object) {
  const std::type_info& type = typeid(object);
  if (type != typeid(CDW_KoltObjectShape) && type != typeid(CDW_KoltObjectPath)) return false;
  // On the page or in a layer: a group keeps more of its members' geometry than their bounds.
  const CDW_KoltObject* parent = object.GetParent();
  if (parent == nullptr || (parent->GetKind() != kKindRoot && parent->GetKind() != kKindFolder)) return false;
  if (object.GetChildCount() != 0 || object.GetShadowObject() != nullptr || object.GetGradientPtr() != nullptr ||
      object.HasEffects() || object.HasCustomStroke())
    return false;
  return object.GetRhinestoneSettingsPtr() == nullptr && object.GetLatticeSettingsPtr() == nullptr &&
         object.GetLineFillSettingsPtr() == nullptr && object.GetPierceSettingsPtr() == nullptr &&
         object.GetRhinestoneObject() == nullptr && object.GetLatticeObject() == nullptr &&
         object.GetLineFillObject() == nullptr && object.GetPierceObject() == nullptr &&
         object.GetDashObject() == nullptr && object.GetPatternFillObject() == nullptr &&
         object.GetPathGuide() == nullptr && object.GetFollowedGuide() == nullptr &&
         object.GetLinkedObject() == nullptr && object.GetWeldLink() == nullptr && object.GetCropResult() == nullptr;
}

void CDW_UndoAction_Kolt::BeginSelectionDrag(TDW_ObjectSelection& selection, bool move) {
  TDW_KoltPage* page = document != nullptr ? document->GetCurrentPage() : nullptr;
  bool plain = move && page != nullptr && &page->GetSelection() == &selection && !selection.objects.empty();
  for (std::size_t i = 0; plain && i < selection.objects.size(); ++i)
    plain = selection.objects[i] != nullptr && IsPlainMovedShape(*selection.objects[i]);
  if (!plain) {
    BeginPageSnapshot(kModeSnapshot);
    return;
  }
  mode = kModeMove;
  snapshotPageId = page->GetId();
  moved.clear();
  moved.reserve(selection.objects.size());
  movedLive = selection.objects;
  startSelection.clear();
  for (CDW_KoltObject* object : selection.objects) {
    MovedShape shape;
    shape.id = object->GetId();
    object->GetMatrix(shape.before);
    moved.push_back(shape);
    startSelection.push_back(shape.id);
  }
  startTextCaret = selection.textCaret;
  recorded = true;
  for (TDW_KoltPage* each : document->pages) each->GetSelection().RememberSelection(0);
}

void CDW_UndoAction_Kolt::EndPageSnapshot(std::int32_t newMode) {
  TDW_KoltPage* page = (IsSnapshot() || IsMoveStep()) && document != nullptr ? document->FindPageById(snapshotPageId)
                                                                             : nullptr;
  const std::vector<CDW_KoltObject*>* selected = page != nullptr ? &page->GetSelection().objects : nullptr;
  hasEndSelection = false;
  endSelection.clear();
  if (selected != nullptr) endSelection.resize(selected->size());
  // The drag moved the shapes it found at its first motion; they are still those shapes. Their
  // matrices and the selection's ids are only read: a large page reads them on a few threads.
  const std::size_t shapes = IsMoveStep() ? std::min(moved.size(), movedLive.size()) : 0;
  UndoReadInParallel(std::max(shapes, endSelection.size()), [&](std::size_t from, std::size_t to) {
    for (std::size_t i = from; i < std::min(to, shapes); ++i) movedLive[i]->GetMatrix(moved[i].after);
    for (std::size_t i = from; i < std::min(to, endSelection.size()); ++i) {
      const CDW_KoltObject* object = (*selected)[i];
      endSelection[i] = object != nullptr ? object->GetId() : kUndoNoObjectId;
    }
  });
  if (IsMoveStep())
    std::vector<CDW_KoltObject*>().swap(movedLive);
  else
    mode = newMode;
  if (page == nullptr) return;
  // Ids of null entries (never selected, but skipped all the same) are left out.
  std::size_t kept = 0;
  for (std::size_t i = 0; i < endSelection.size(); ++i)
    if ((*selected)[i] != nullptr) endSelection[kept++] = endSelection[i];
  endSelection.resize(kept);
  endTextCaret = page->GetSelection().textCaret;
  hasEndSelection = true;
}

void CDW_UndoAction_Kolt::ForgetEndSelectionIfShared(TDW_KoltPage* page) {
  if (!hasEndSelection || sharedRedo.GetPosixText().empty() || page == nullptr) return;
  const TDW_ObjectSelection& selection = page->GetSelection();
  if (selection.beforeIds != endSelection || selection.beforeTextCaret != endTextCaret) return;
  hasEndSelection = false;
  std::vector<std::int32_t>().swap(endSelection);
}

bool CDW_UndoAction_Kolt::StoreItems() {
  copyFile.reset();
  if (DropsItems()) {
    // Undo and redo of a snapshot step read page files only: a record of the items would be a
    // second copy of the change that nothing reads.
    DeleteItems();
    return true;
  }
  const bool written = WriteItemRecord(itemFile, itemBytes);
  recorded = written;
  DeleteItems();
  return written;
}

bool CDW_UndoAction_Kolt::StoreItemsAsCopy() {
  CDW_FilePath folder;
  itemFile.GetParentFolder(folder);
  copyFile = std::make_unique<CDW_FilePath>(FileInFolder(folder, "tmp_cp"));
  std::uint64_t bytes = 0;
  return WriteItemRecord(*copyFile, bytes);
}

void CDW_UndoAction_Kolt::ShareRedoWith(const CDW_UndoAction_Kolt* next) {
  sharedRedo = CDW_FilePath();
  if (next == nullptr || !next->IsSnapshot() || !next->recorded || next->snapshotPageId != snapshotPageId ||
      snapshotPageId < 0)
    return;
  sharedRedo = next->undoFile;
  parked.reset();
  if (redoBytes != 0) {
    redoFile.DeleteFile(false);
    redoBytes = 0;
  }
}

bool CDW_UndoAction_Kolt::WriteRecordBytes(const CDW_FilePath& path, const CDW_XmlWriterMemory& text,
                                           std::uint64_t& bytes) {
  bytes = 0;
  const std::string target = path.GetPosixText();
  if (target.empty()) return false;
  for (;;) {
    const kolt_step_file::WriteResult result =
        kolt_step_file::WriteBytes(target, text.GetBuffer(), static_cast<std::size_t>(text.GetLength()));
    if (result.written) {
      bytes = result.fileBytes;
      return true;
    }
    if (!kolt_step_file::IsDiskFull(result.error)) return false;
    if (manager == nullptr || !manager->MakeRoom(this)) {
      diskFull = true;
      return false;
    }
  }
}

namespace {

// A step's record is made whole in memory first, its objects by the project's writer; body writes
// the record between the opening and the close.
template <typename Body>
bool MakeUndoRecord(const CDW_FilePath& path, TDW_KoltDocument* document, CDW_XmlWriterMemory& writer, Body body) {
  if (path.GetPosixText().empty()) return false;
  TDW_XmlFileOptions options;
  InitXmlFileOptions(options);
  if (!writer.OpenMemory(options)) return false;
  CDW_KoltVrunV4 vrun(-1);
  vrun.document = document;
  vrun.WriteOptions() = 3;
  body(vrun);
  return writer.Close();
}

}  // namespace

bool CDW_UndoAction_Kolt::WriteSnapshot(const CDW_FilePath& path, TDW_KoltPage* page, std::uint64_t& bytes) {
  bytes = 0;
  CDW_XmlWriterMemory writer;
  return MakeUndoRecord(path, document, writer,
                        [&](CDW_KoltVrunV4& vrun) {
                          if (page == nullptr) return;
                          writer.WriteRaw("<kolt_undo_page pg=\"");
                          writer << page->GetId();
                          writer.WriteRaw("\">\n");
                          vrun.WritePage(page, writer);
                          writer.WriteRaw("\n</kolt_undo_page>\n");
                        }) &&
         WriteRecordBytes(path, writer, bytes);
}

bool CDW_UndoAction_Kolt::WriteItemRecord(const CDW_FilePath& path, std::uint64_t& bytes) {
  bytes = 0;
  CDW_XmlWriterMemory writer;
  return MakeUndoRecord(path, document, writer,
                        [&](CDW_KoltVrunV4& vrun) {
                          writer.WriteRaw("<kolt_undo>\n");
                          WriteSelectionRecords(writer);
                          for (auto it = items.rbegin(); it != items.rend(); ++it) (*it)->WriteXml(writer, vrun);
                          writer.WriteRaw("</kolt_undo>\n");
                        }) &&
         WriteRecordBytes(path, writer, bytes);
}

void CDW_UndoAction_Kolt::WriteSelectionRecords(CDW_XmlWriter& writer) {
  if (document == nullptr) return;
  std::vector<std::int32_t> pageIds;
  for (auto it = items.rbegin(); it != items.rend(); ++it) {
    const std::int32_t id = (*it)->GetPageId();
    if (std::find(pageIds.begin(), pageIds.end(), id) == pageIds.end()) pageIds.push_back(id);
  }
  for (std::int32_t id : pageIds) {
    TDW_KoltPage* page = document->FindPageById(id);
    if (page == nullptr) continue;
    TDW_ObjectSelection& selection = page->GetSelection();
    selection.RememberSelection(1);
    for (int which = 0; which < 2; ++which) {
      writer.WriteRaw(which == 0 ? "<select0 pg=\"" : "<select1 pg=\"");
      writer << id;
      writer.WriteRaw("\" txt_cursor=\"");
      writer << (which == 0 ? selection.beforeTextCaret : selection.afterTextCaret);
      writer.WriteRaw("\">\n");
      for (std::int32_t objectId : which == 0 ? selection.beforeIds : selection.afterIds) {
        writer.WriteRaw("<select id=\"");
        writer << objectId;
        writer.WriteRaw("\"/>\n");
      }
      writer.WriteRaw(which == 0 ? "</select0>\n" : "</select1>\n");
    }
  }
}

// ---- replay -------------------------------------------------------------------------------------

bool CDW_UndoAction_Kolt::Undo() {
  if (IsMoveStep()) return ReplayMove(false);
  if (!IsSnapshot()) return ReplayItems(0);
  if (sharedRedo.GetPosixText().empty() && redoBytes == 0 && parked == nullptr) {
    // The page as it stands is what a redo gives back. Without it the undo would lose the edit
    // for good, so it is refused.
    TDW_KoltPage* page = document != nullptr ? document->FindPageById(snapshotPageId) : nullptr;
    if (page == nullptr || !undoFile.Exists()) return false;
    // The tree the undo takes out of the page serves the redo as it is; the history keeps one
    // such tree, the others go to a file.
    if (manager != nullptr && manager->MayParkPage(this)) return ReplaySnapshot(undoFile, &parked);
    if (!WriteSnapshot(redoFile, page, redoBytes)) return false;
  }
  return ReplaySnapshot(undoFile);
}

namespace {

void CollectById(CDW_KoltObject* object, std::unordered_map<std::int32_t, CDW_KoltObject*>& found) {
  for (CDW_KoltObject* child : object->GetChildren()) {
    if (child == nullptr) continue;
    const auto entry = found.find(child->GetId());
    if (entry != found.end() && entry->second == nullptr) entry->second = child;
    CollectById(child, found);
  }
}

}  // namespace

void CDW_UndoAction_Kolt::RestoreEndSelection() {
  if (!hasEndSelection || document == nullptr) return;
  TDW_KoltPage* page = document->FindPageById(snapshotPageId);
  if (page == nullptr) return;
  TDW_ObjectSelection& selection = page->GetSelection();
  selection.Clear();
  // One walk of the page for the whole selection: a page selected whole is found in one pass.
  std::unordered_map<std::int32_t, CDW_KoltObject*> found;
  found.reserve(endSelection.size());
  for (std::int32_t id : endSelection) found.emplace(id, nullptr);
  if (page->GetRoot() != nullptr) {
    const auto root = found.find(page->GetRoot()->GetId());
    if (root != found.end()) root->second = page->GetRoot();
    CollectById(page->GetRoot(), found);
  }
  std::vector<CDW_KoltObject*> selected;
  selected.reserve(endSelection.size());
  for (std::int32_t id : endSelection) selected.push_back(found[id]);
  selection.AddInOrder(selected);
  selection.textCaret = endTextCaret;
}

bool CDW_UndoAction_Kolt::Redo() {
  if (IsMoveStep()) return ReplayMove(true);
  if (!IsSnapshot()) return ReplayItems(1);
  if (parked != nullptr) {
    TDW_KoltPage* page = document != nullptr ? document->FindPageById(snapshotPageId) : nullptr;
    if (page == nullptr) return false;
    kolt_undo_xml::PutBackParkedPage(page, parked);
    RestoreEndSelection();
    return true;
  }
  const bool shared = !sharedRedo.GetPosixText().empty();
  if (!ReplaySnapshot(shared ? sharedRedo : redoFile)) return false;
  RestoreEndSelection();
  // The next step may be gone by the next undo; the manager says again which file to read. An own
  // redo file stays for the next undo of this step, until a next step of the same page takes its
  // place.
  sharedRedo = CDW_FilePath();
  return true;
}


bool CDW_UndoAction_Kolt::ReplayMove(bool useAfter) {
  TDW_KoltPage* page = document != nullptr ? document->FindPageById(snapshotPageId) : nullptr;
  if (page == nullptr || page->GetRoot() == nullptr) return false;
  // One walk of the page finds every moved shape (and the selection's objects among them).
  std::unordered_map<std::int32_t, CDW_KoltObject*> found;
  found.reserve(moved.size() + endSelection.size());
  for (const MovedShape& shape : moved) found.emplace(shape.id, nullptr);
  for (std::int32_t id : useAfter ? endSelection : startSelection) found.emplace(id, nullptr);
  CollectById(page->GetRoot(), found);
  std::vector<CDW_KoltObject*> shapes;
  shapes.reserve(moved.size());
  for (const MovedShape& shape : moved) {
    CDW_KoltObject* object = found[shape.id];
    if (object == nullptr || !IsPlainMovedShape(*object)) return false;
    shapes.push_back(object);
  }
  TDW_ObjectSelection& selection = page->GetSelection();
  selection.Clear();
  {
    // What RestoreTransformState does with a shape's saved matrix, with the matrix of the other
    // side of the move.
    TDW_ParentBoundsBatch batch;
    for (std::size_t i = 0; i < shapes.size(); ++i) {
      CDW_KoltObject* object = shapes[i];
      object->MarkModified();
      object->SetMatrix(useAfter ? moved[i].after : moved[i].before, kTransformStore);
      object->UpdateBounds();
    }
  }
  for (CDW_KoltObject* object : shapes) object->RebuildEffects();
  if (!useAfter || hasEndSelection) {
    std::vector<CDW_KoltObject*> selected;
    for (std::int32_t id : useAfter ? endSelection : startSelection) selected.push_back(found[id]);
    selection.AddInOrder(selected);
    selection.textCaret = useAfter ? endTextCaret : startTextCaret;
  }
  return true;
}

bool CDW_UndoAction_Kolt::ReplaySnapshot(const CDW_FilePath& path,
                                         kolt_undo_xml::ParkedPagePtr* keep) {
  if (document == nullptr) return false;
  kolt_undo_xml::WorkingFileReader reader;
  CDW_XmlNode record;
  if (!reader.LoadRecord(path, "kolt_undo_page", record)) return false;
  CDW_XmlAttributes attributes;
  CDW_XmlNode value;
  if (!record.GetAttributes(attributes) || !attributes.Get("pg", value)) return false;
  TDW_KoltPage* page = document->FindPageById(value.GetInt(0));
  if (page == nullptr) return false;
  CDW_XmlNode pageElement;
  if (!kolt_undo_xml::FirstChildNamed(record, "page", pageElement)) return false;
  CDW_KoltVrunV4 vrun(-1);
  vrun.document = document;
  // A step gives back exactly what it recorded, empty texts included.
  vrun.ReadOptions() |= kVrunReadKeepEmptyText;
  return kolt_undo_xml::ReplacePageContent(page, vrun, pageElement, keep);
}

bool CDW_UndoAction_Kolt::ReplayItems(std::int32_t newDirection) {
  DeleteItems();
  direction = newDirection;
  kolt_undo_xml::WorkingFileReader reader;
  CDW_XmlNode record;
  if (!reader.LoadRecord(copyFile != nullptr ? *copyFile : itemFile, "kolt_undo", record)) return false;
  CDW_KoltVrunV4 vrun(-1);
  vrun.document = document;
  vrun.undoStep = this;
  touchedPages.clear();
  bool complete = true;
  int recordCount = 0;  // items and selection records of this direction
  kolt_undo_xml::ForEachChildElement(record, [&](const CDW_XmlNode& child, const char* text) {
    if (std::strcmp(text, "item") == 0) {
      CDW_UndoActionItem_Kolt* item = nullptr;
      complete = ReadItem(child, vrun, item);
      if (item == nullptr) return complete;
      ++recordCount;
      if (direction == 1) {
        items.push_back(item);
      } else {
        item->Undo(document, vrun);
        delete item;
      }
    } else if (std::strcmp(text, direction == 0 ? "select0" : "select1") == 0) {
      ReadSelectionRecord(child, direction);
      ++recordCount;
    }
    return complete;
  });
  if (complete && direction == 1) {
    // The record lists the items newest first; redo applies them in recording order.
    std::vector<CDW_UndoActionItem_Kolt*> collected;
    collected.swap(items);
    for (auto it = collected.rbegin(); it != collected.rend(); ++it) {
      (*it)->Redo(document, vrun);
      delete *it;
    }
  }
  DeleteItems();
  // Only a damaged record takes out the last page for good (a step that deletes the only page adds
  // a fresh one); a document shown in a window always has a current page, so an empty one stands in.
  if (document != nullptr && document->PageCount() == 0) {
    auto* fresh = new TDW_KoltPage(document);
    document->AddPage(fresh);
    document->SetCurrentPage(fresh);
  }
  // Items may have taken pages out of the document: only pages still there get their selection.
  if (complete && document != nullptr)
    for (TDW_KoltPage* page : touchedPages)
      if (document->IndexOfPage(page) >= 0) page->GetSelection().RestoreSelection(direction);
  touchedPages.clear();
  // A record with neither an item nor a selection puts nothing back: the edit it stands for was
  // not recorded, and the step must not pass for undone (or redone).
  return complete && recordCount > 0;
}

bool CDW_UndoAction_Kolt::ReadItem(const CDW_XmlNode& element, CDW_KoltVrunV4& reader,
                                   CDW_UndoActionItem_Kolt*& item) {
  item = nullptr;
  CDW_XmlAttributes attributes;
  CDW_XmlNode typeValue;
  if (!element.GetAttributes(attributes) || !attributes.Get("t", typeValue)) return true;
  CDW_UndoActionItem_Kolt* made = CDW_UndoActionItem_Kolt::CreateItem(typeValue.GetInt(0));
  if (made == nullptr) return false;
  if (!made->ReadXml(element, attributes, reader)) {
    delete made;
    return false;
  }
  item = made;
  return true;
}

void CDW_UndoAction_Kolt::ReadSelectionRecord(const CDW_XmlNode& element, int which) {
  CDW_XmlAttributes attributes;
  CDW_XmlNode value;
  if (document == nullptr || !element.GetAttributes(attributes) || !attributes.Get("pg", value)) return;
  TDW_KoltPage* page = document->FindPageById(value.GetInt(0));
  if (page == nullptr) return;
  document->SetCurrentPage(page);
  if (std::find(touchedPages.begin(), touchedPages.end(), page) == touchedPages.end())
    touchedPages.push_back(page);
  TDW_ObjectSelection& selection = page->GetSelection();
  selection.Clear();
  std::vector<std::int32_t>& ids = which == 0 ? selection.beforeIds : selection.afterIds;
  ids.clear();
  kolt_undo_xml::ForEachChildElement(element, [&](const CDW_XmlNode& child, const char* name) {
    CDW_XmlAttributes childAttributes;
    CDW_XmlNode id;
    if (std::strcmp(name, "select") == 0 && child.GetAttributes(childAttributes) &&
        childAttributes.Get("id", id))
      ids.push_back(id.GetInt(0));
    return true;
  });
}
