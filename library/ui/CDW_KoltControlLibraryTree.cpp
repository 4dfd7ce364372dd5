/*
 * Shows a view's folders as tree items and keeps disk, entries and items in step when folders are
 * added, moved or deleted. An item holds an integer key instead of a pointer; GetItemEntry looks
 * the key up, and OnFileEntryRemoved blanks it when its entry goes, so a stale item yields null.
 * Menu choices pass from OnContextMenu to the pane, which owns the entries in kept_. Drops pass
 * through GetDragRecord to MoveFolder or to the pane's DropEntries. When a folder is moved or
 * deleted, the disk changes first and the tree follows on success.
 */
#include "library/ui/CDW_KoltControlLibraryTree.h"

#include <cairo.h>

#include <algorithm>
#include <cstdio>
#include <string>

#include "base/FilePathList.h"
#include "draw/IconServices.h"
#include "framework/Alerts.h"
#include "framework/InterfaceBundle.h"
#include "library/entries/CDW_KoltFileEntryFolder.h"
#include "library/entries/CDW_KoltSvgFolderDialogs.h"
#include "library/managers/CDW_KoltFileEntrySelection.h"
#include "library/views/CDW_KoltMyLibraryHost.h"
#include "library/views/CDW_KoltMyLibraryViewUI.h"
#include "platform/Pasteboard.h"
#include "windowing/Drag.h"
#include "windowing/HIView.h"

namespace {

constexpr std::uint32_t kLibraryTreeMaskFolderItem = kTreeItemText | kTreeItemImage | kTreeItemUserValue |
                                                     kTreeItemSelectedImage;  // 39
constexpr int kLibraryTreeMaxQuestion = 511;

// Cuts at most max bytes without splitting a UTF-8 sequence.
void LibraryTreeCut(std::string& text, std::size_t max) {
  if (text.size() <= max) return;
  // The byte at end is the first one dropped. While it is a continuation byte (10xxxxxx) the cut
  // moves back to the lead byte, which is dropped too. With max 63 and a three-byte character at
  // bytes 62 to 64, the cut ends at 62.
  std::size_t end = max;
  while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
  text.resize(end);
}

int LibraryTreeCompareNoCase(const char* a, const char* b) {
  for (;; ++a, ++b) {
    // Bytes are compared unsigned, so UTF-8 bytes above 127 sort after ASCII letters instead of
    // before them. The loop stops at the first difference or at the shared end: "Font" against
    // "fonts" ends at 0 against 's' and gives a negative result.
    unsigned char ca = static_cast<unsigned char>(*a), cb = static_cast<unsigned char>(*b);
    if (ca >= 'A' && ca <= 'Z') ca = static_cast<unsigned char>(ca - 'A' + 'a');
    if (cb >= 'A' && cb <= 'Z') cb = static_cast<unsigned char>(cb - 'A' + 'a');
    if (ca != cb || ca == 0) return int(ca) - int(cb);
  }
}

// A small folder picture (open: the flap lifted), drawn rather than taken from the system.
IconRef LibraryTreeFolderIcon(bool open) {
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 16, 16);
  cairo_t* cr = cairo_create(surface);
  cairo_set_source_rgb(cr, 0.36, 0.62, 0.87);
  cairo_rectangle(cr, 1, 3, 6, 2);
  cairo_fill(cr);
  cairo_set_source_rgb(cr, open ? 0.55 : 0.45, open ? 0.75 : 0.68, 0.93);
  if (open) {
    cairo_move_to(cr, 3, 6);
    cairo_line_to(cr, 15, 6);
    cairo_line_to(cr, 13, 14);
    cairo_line_to(cr, 1, 14);
    cairo_close_path(cr);
  } else {
    // The closed front starts at y 5, where the tab ends; the open one starts at y 6 and slants to
    // the left towards the bottom.
    cairo_rectangle(cr, 1, 5, 14, 9);
  }
  cairo_fill(cr);
  cairo_destroy(cr);
  IconRef icon = CreateIconRefFromImage(surface);
  cairo_surface_destroy(surface);
  return icon;
}

}  // namespace

std::size_t TDW_KoltFileEntryDragList::GetCount() const {
  return selection_ != nullptr ? static_cast<std::size_t>(selection_->GetCount()) : 0;
}

bool ReadKoltLibraryDragRecord(DragRef drag, TDW_KoltDragRecord& record) {
  DragAttributes attributes = 0;
  if (GetDragAttributes(drag, &attributes) != noErr || (attributes & kDragInsideSenderApplication) == 0) return false;
  kolt::platform::Pasteboard* pasteboard = nullptr;
  if (GetDragPasteboard(drag, &pasteboard) != noErr || pasteboard == nullptr) return false;
  // Pasteboard items are counted from 1.
  for (std::size_t item = 1; item <= pasteboard->GetItemCount(); ++item)
    for (const std::string& type : pasteboard->CopyItemFlavors(item)) {
      if (!kolt::platform::UTTypeConformsTo(type, kKoltDragFlavor)) continue;
      std::vector<std::uint8_t> data;
      // The first conforming flavour settles the result: when its data cannot be read or parsed,
      // later flavours are not tried.
      return pasteboard->CopyItemFlavorData(item, type, data) &&
             TDW_KoltDragRecord::FromBytes(data.data(), data.size(), record);
    }
  return false;
}

// ---- the tree control ----

CDW_KoltControlMyLibraryTree::CDW_KoltControlMyLibraryTree(CDW_KoltMyLibraryTreeView* pane) : pane_(pane) {
  // Entries can be deleted elsewhere while items still show them. The registration lets
  // OnFileEntryRemoved blank their keys, and it must be undone in the destructor because the
  // listener is this object.
  CDW_KoltFileEntry::AddRemovalListener(this);
}

CDW_KoltControlMyLibraryTree::~CDW_KoltControlMyLibraryTree() {
  // The drag registry holds the address of dragList_, a member of this control, so the
  // registration has to go before the member does.
  ForgetDragList();
  CDW_KoltFileEntry::RemoveRemovalListener(this);
  FolderChosen.Enable(false);
}

// Ends the registration of the last folder drag. The flag makes repeated calls harmless, and an
// item id of 0 makes the list count as empty.
void CDW_KoltControlMyLibraryTree::ForgetDragList() {
  if (dragRegistered_) TDW_KoltDragRegistry::Shared().Unregister(dragRecord_);
  dragRegistered_ = false;
  dragList_.itemId = 0;
}

bool CDW_KoltControlMyLibraryTree::OnAttached() {
  if (closedIcon_.iconRef == nullptr) closedIcon_.SetIconRef(LibraryTreeFolderIcon(false));
  if (openIcon_.iconRef == nullptr) openIcon_.SetIconRef(LibraryTreeFolderIcon(true));
  // The icon list is emptied and filled again at each attachment, so closed stays image 0 and open
  // image 1 however often the control is attached. The pictures and the menu themselves are made
  // once and reused.
  icons_.clear();
  AddIcon(closedIcon_.iconRef);
  AddIcon(openIcon_.iconRef);
  if (menu_.GetMenuRef() == nullptr) menu_.LoadFromNib(GetMainNibRef(), "IDR_CMENU_SVG_TREE");
  return CDW_ControlTree::OnAttached();
}

// Returns the key an entry already has, or gives it the next unused one, so a folder inserted
// again after a move keeps its key. Keys are not reused: if the entry with key 7 is deleted and a
// new one lands at the same address, the new one gets a fresh key and old items stay blank. The
// entry must not be null, since null would match a blanked key.
std::int32_t CDW_KoltControlMyLibraryTree::KeyOf(CDW_KoltFileEntry* entry) {
  for (const auto& [key, value] : entries_)
    if (value == entry) return key;
  const std::int32_t key = nextKey_++;
  entries_[key] = entry;
  return key;
}

CDW_KoltFileEntry* CDW_KoltControlMyLibraryTree::GetItemEntry(DW_TVITEM* item) {
  if (item == nullptr) return nullptr;
  DW_TVITEM record;
  record.item = item;
  record.mask = kTreeItemUserValue;
  if (!GetItem(record)) return nullptr;
  // A lookup with find leaves the map unchanged for an unknown key, where the index operator would
  // add one.
  const auto found = entries_.find(record.userValue);
  return found == entries_.end() ? nullptr : found->second;
}

void CDW_KoltControlMyLibraryTree::OnFileEntryRemoved(CDW_KoltFileEntry* entry) {
  // The key stays in the map with a null value, because items still on display may hold it;
  // GetItemEntry then returns null for them.
  for (auto& [key, value] : entries_)
    if (value == entry) value = nullptr;
}

void CDW_KoltControlMyLibraryTree::FormatFolderLabel(const CDW_KoltFileEntry* folder, bool withName,
                                                     std::string& out) {
  out.clear();
  if (folder == nullptr) return;
  const CDW_String& text = withName ? folder->GetName() : folder->GetTitle();
  out = text.c_str();
  const std::size_t count = folder->GetFiles().size();
  // A folder named "Flowers" with 12 files of its own reads "Flowers (12)"; without files it is
  // just "Flowers". Files in subfolders do not count.
  if (count > 0) out += " (" + std::to_string(count) + ")";
  // The cut comes after the count is added, so the limit covers both, and it is measured in bytes.
  LibraryTreeCut(out, kMaxLabelLength);
}

DW_TVITEM* CDW_KoltControlMyLibraryTree::InsertFolderItem(CDW_KoltFileEntry* folder, DW_TVITEM* parent) {
  if (folder == nullptr) return nullptr;
  std::string label;
  FormatFolderLabel(folder, false, label);
  DW_TVINSERTSTRUCT insert;
  insert.parent = parent;
  insert.item.mask = kLibraryTreeMaskFolderItem;
  insert.item.text = label.data();
  insert.item.image = 0;
  insert.item.selectedImage = 0;
  // The item stores the key, not the pointer, so that an entry's removal can be recorded in one
  // place without visiting the items.
  insert.item.userValue = KeyOf(folder);
  DW_TVITEM* item = AddItem(insert);
  insert.item.text = nullptr;  // the record must not free the label
  return item;
}

// Rewrites a folder's label from its name and present file count. Either the item or the folder
// may be null and is then found from the other; when that fails, nothing happens.
void CDW_KoltControlMyLibraryTree::UpdateItemText(DW_TVITEM* item, CDW_KoltFileEntry* folder, bool recurse) {
  if (item != nullptr && folder == nullptr) folder = GetItemEntry(item);
  if (item == nullptr && folder != nullptr) item = FindItem(folder, nullptr);
  if (item == nullptr || folder == nullptr) return;
  std::string label;
  FormatFolderLabel(folder, true, label);
  DW_TVITEM record;
  record.item = item;
  record.mask = kTreeItemText;
  record.text = label.data();
  SetItem(record);
  record.text = nullptr;
  if (!recurse) return;
  // A subfolder without an item is skipped together with everything below it.
  for (CDW_KoltFileEntry* child : folder->GetFolders())
    if (DW_TVITEM* childItem = FindItem(child, nullptr)) UpdateItemText(childItem, child, true);
}

int CDW_KoltControlMyLibraryTree::CompareItems(DW_TVITEM* a, DW_TVITEM* b) {
  CDW_KoltFileEntry* x = GetItemEntry(a);
  CDW_KoltFileEntry* y = GetItemEntry(b);
  // An item whose entry is gone compares as an empty name.
  return LibraryTreeCompareNoCase(x ? x->GetName().c_str() : "", y ? y->GetName().c_str() : "");
}

// Searches depth first below start and returns the first item showing the entry; null start means
// the whole tree. The start item itself is not tested.
DW_TVITEM* CDW_KoltControlMyLibraryTree::FindItem(CDW_KoltFileEntry* entry, DW_TVITEM* start) {
  if (entry == nullptr) return nullptr;
  for (DW_TVITEM* item = GetFirstChild(start); item != nullptr; item = GetNextSibling(item)) {
    if (GetItemEntry(item) == entry) return item;
    if (DW_TVITEM* found = FindItem(entry, item)) return found;
  }
  return nullptr;
}

DW_TVITEM* CDW_KoltControlMyLibraryTree::FindItemByPath(const CDW_FilePath& path, DW_TVITEM* start,
                                                        CDW_KoltFileEntry** outEntry) {
  for (DW_TVITEM* item = GetFirstChild(start); item != nullptr; item = GetNextSibling(item)) {
    CDW_KoltFileEntry* entry = GetItemEntry(item);
    if (entry != nullptr && entry->GetPath().IsSame(path)) {
      // The output is written on a match and otherwise left alone, so the caller must set it
      // beforehand, as ReloadTree does.
      if (outEntry != nullptr) *outEntry = entry;
      return item;
    }
    if (DW_TVITEM* found = FindItemByPath(path, item, outEntry)) return found;
  }
  return nullptr;
}

CDW_KoltFileEntry* CDW_KoltControlMyLibraryTree::GetSelectedEntry() { return GetItemEntry(GetSelectedItem()); }

bool CDW_KoltControlMyLibraryTree::SelectEntry(CDW_KoltFileEntry* entry) {
  DW_TVITEM* item = FindItem(entry, nullptr);
  return item != nullptr && SelectItem(item);
}

bool CDW_KoltControlMyLibraryTree::GetFolderMenuEnabling(std::int32_t folderType, bool& addEnabled,
                                                         bool& editEnabled) {
  switch (folderType) {
    case kKoltFolderPlain:
    case 3:
      addEnabled = editEnabled = true;
      return true;
    case kKoltFolderMyLibrary:
    case kKoltFolderMyPatterns:
      // New content may go into these library roots, but the roots themselves cannot be renamed or
      // deleted.
      addEnabled = true;
      editEnabled = false;
      return true;
    case kKoltFolderKoltLibrary:
    case kKoltFolderFavorites:
    case kKoltFolderSearchResults:
    case kKoltFolderDownloads:
    case kKoltFolderDownloadsChild:
    case kKoltFolderRecentDownloads:
    case kKoltFolderKoltBundle:
      addEnabled = editEnabled = false;
      return true;
    default:
      // Both outputs are left untouched here; PrepareFolderMenu makes its own choice when it gets
      // false.
      return false;
  }
}

// Every item is set for every folder type: a type of its own (outside-site, test, linked and font
// folders and any other) may add into the folder only where a folder of files is on disk, and is
// never renamed or deleted from here.
void CDW_KoltControlMyLibraryTree::PrepareFolderMenu(CDW_KoltFileEntry* folder) {
  if (folder == nullptr) return;
  bool add = false, edit = false;
  if (!GetFolderMenuEnabling(folder->GetFolderType(), add, edit)) {
    const std::int32_t type = folder->GetFolderType();
    add = type == kKoltFolderSvgCuts || type == kKoltFolderShortcut;
    edit = false;
  }
  // One menu object serves every folder, so an item skipped here would keep the state set for the
  // folder clicked before.
  menu_.EnableItem(kCommandAddFolder, false, add);
  menu_.EnableItem(kCommandAddFiles, false, add);
  menu_.EnableItem(kCommandRename, false, edit);
  menu_.EnableItem(kCommandDelete, false, edit);
}

void CDW_KoltControlMyLibraryTree::OnContextMenu(DW_TVITEM* node) {
  CDW_KoltFileEntry* folder = GetItemEntry(node);
  if (folder == nullptr || !folder->IsFolder()) return;
  PrepareFolderMenu(folder);
  Point where;
  GetGlobalMouse(&where);
  const std::int32_t command = menu_.PopUp(where.h, where.v);
  // Zero or less means that no command was chosen.
  if (pane_ == nullptr || command <= 0) return;
  switch (static_cast<std::uint32_t>(command)) {
    case kCommandAddFolder:
      pane_->AddFolder(folder);
      break;
    case kCommandDelete:
      // The entry may be freed by this call, so neither folder nor node may be used after the
      // switch.
      pane_->DeleteFolder(folder);
      break;
    case kCommandRename:
      pane_->RenameFolder(folder);
      break;
    case kCommandAddFiles:
      pane_->AddFiles(folder);
      break;
    default:
      break;
  }
}

// Listeners must accept null, which is what an item without a live entry gives.
void CDW_KoltControlMyLibraryTree::OnSelect(DW_TVITEM* node) { FolderChosen.Fire(GetItemEntry(node)); }

bool CDW_KoltControlMyLibraryTree::OnAddDragItem(DragRef drag, DataBrowserItemID item, ItemReference* itemRef) {
  kolt::platform::Pasteboard* pasteboard = nullptr;
  if (GetDragPasteboard(drag, &pasteboard) != noErr || pasteboard == nullptr) return false;
  // The previous registration has to be dropped first: dragRecord_ can name just one, and this
  // call also sets the item id back to 0, so the new id must be stored after it.
  ForgetDragList();
  dragList_.itemId = static_cast<std::uint32_t>(item);
  dragRecord_ = TDW_KoltDragRegistry::Shared().Register(TDW_KoltDragRecord::kKindLibraryTree, &dragList_);
  dragRegistered_ = true;
  pasteboard->Clear();
  // The pasteboard gets the bytes of the registration record. The receiver finds the list through
  // the registry, and the flavour is marked for the sending program alone.
  const auto bytes = dragRecord_.ToBytes();
  pasteboard->PutItemFlavor(1, kKoltDragFlavor, bytes.data(), bytes.size(), kolt::platform::kPasteboardFlavorSenderOnly);
  return CDW_ControlTree::OnAddDragItem(drag, item, itemRef);
}

bool CDW_KoltControlMyLibraryTree::OnAcceptDrag(DragRef drag, DataBrowserItemID item) {
  (void)drag;
  (void)item;
  // Every drag is accepted at this stage; OnReceiveDrag reads the record and decides what is
  // taken.
  return true;
}

TDW_KoltDragList* CDW_KoltControlMyLibraryTree::GetDragRecord(DragRef drag, TDW_KoltDragRecord* out) {
  TDW_KoltDragRecord record;
  if (!ReadKoltLibraryDragRecord(drag, record)) return nullptr;
  TDW_KoltDragList* list = TDW_KoltDragRegistry::Shared().Find(record);
  if (list == nullptr) return nullptr;
  // A folder drag is only meaningful in the tree it came from.
  if (record.kind == TDW_KoltDragRecord::kKindLibraryTree && list != &dragList_) return nullptr;
  // The caller's record is filled in after the checks have passed, so a refused drag leaves it as
  // it was.
  if (out != nullptr) *out = record;
  return list;
}

bool CDW_KoltControlMyLibraryTree::OnReceiveDrag(DragRef drag, DataBrowserItemID target) {
  TDW_KoltDragRecord record;
  TDW_KoltDragList* list = GetDragRecord(drag, &record);
  if (list == nullptr) return false;
  if (record.kind == TDW_KoltDragRecord::kKindLibraryTree) {
    // The id is copied before ForgetDragList, which sets it to 0. The registration ends before the
    // move starts, so the same drag cannot be dropped twice.
    const std::uint32_t dragged = dragList_.itemId;
    ForgetDragList();
    MoveItem(dragged, static_cast<std::uint32_t>(target));
    // The drop counts as handled even when the move is refused; MoveFolder shows the alert itself.
    return true;
  }
  if (record.kind != TDW_KoltDragRecord::kKindLibraryEntries) return false;
  // The cast relies on the kind test above: a list registered as library entries must be a
  // TDW_KoltFileEntryDragList.
  CDW_KoltFileEntrySelection* selection = static_cast<TDW_KoltFileEntryDragList*>(list)->GetSelection();
  if (selection == nullptr) return true;
  DW_TVITEM* item = FindNode(static_cast<std::uint32_t>(target));
  CDW_KoltFileEntry* folder = GetItemEntry(item);
  if (item != nullptr && folder != nullptr) {
    if (pane_ != nullptr) pane_->DropEntries(selection, folder);
    SelectItem(item);
  }
  return true;
}

void CDW_KoltControlMyLibraryTree::MoveItem(std::uint32_t draggedId, std::uint32_t targetId) {
  DW_TVITEM* dragged = FindNode(draggedId);
  DW_TVITEM* target = FindNode(targetId);
  // An id that no longer names an item ends the move without an alert.
  if (dragged == nullptr || target == nullptr) return;
  MoveFolder(dragged, GetItemEntry(dragged), target, GetItemEntry(target));
}

bool CDW_KoltControlMyLibraryTree::CanMoveFolder(std::int32_t draggedType, std::int32_t targetType) {
  // Special folders stay where they are, and a target must be a plain folder, the user's library
  // root or the downloads folder. A plain folder dropped on Favorites is therefore refused.
  return draggedType == kKoltFolderPlain &&
         (targetType == kKoltFolderPlain || targetType == kKoltFolderMyLibrary || targetType == kKoltFolderDownloads);
}

// Moves a folder in three stages: on disk, then in the entry tree, then in the visible items. Each
// stage depends on the one before, and refusal or failure of the disk move leaves entries and
// items unchanged.
void CDW_KoltControlMyLibraryTree::MoveFolder(DW_TVITEM* dragged, CDW_KoltFileEntry* folder, DW_TVITEM* target,
                                              CDW_KoltFileEntry* targetFolder) {
  if (folder == nullptr || targetFolder == nullptr) return;
  bool moved = false;
  // A folder never goes into itself or one of its own subfolders.
  bool inside = false;
  // The walk starts at the target itself, so a drop on the dragged folder is caught too. With A
  // containing B and B containing C, dropping A on C visits C, B and A, and the move is refused.
  for (CDW_KoltFileEntry* up = targetFolder; up != nullptr; up = up->GetParent())
    if (up == folder) inside = true;
  if (!inside && targetFolder->IsFolder() && CanMoveFolder(folder->GetFolderType(), targetFolder->GetFolderType())) {
    // Works on a copy, so the entry keeps its old path if the move fails. After success the copy
    // is taken as the new location and stored in the entry.
    CDW_FilePath path = folder->GetPath();
    CDW_FilePath destination = targetFolder->GetPath();
    if (path.MoveTo(destination, false)) {
      moved = true;
      path.EnsureTrailingSeparator();
      folder->SetPath(path);
      // The old parent must let go before the new one takes the entry, or two parents would list
      // it.
      folder->Detach();
      // The target owns it from now on, also when it was one of the pane's top-level folders.
      if (pane_ != nullptr) pane_->ReleaseKeptEntry(folder);
      targetFolder->AddChild(folder, 0);
      // The old item goes before the new one is made, so FindItem cannot meet two items for the
      // same entry.
      RemoveItem(dragged);
      if (DW_TVITEM* item = InsertFolderItem(folder, target)) {
        UpdateItemText(item, folder, true);
        for (CDW_KoltFileEntry* child : folder->GetFolders()) {
          // The subfolders' items went with the old item: show them again under the new one.
          std::vector<std::pair<CDW_KoltFileEntry*, DW_TVITEM*>> pending{{child, item}};
          while (!pending.empty()) {
            auto [entry, parent] = pending.back();
            // Each pair holds an entry and the item to put it under, so parents are inserted
            // before their children. The last pair added is taken first: for B with subfolders C
            // and D the order is B, D, C.
            pending.pop_back();
            DW_TVITEM* childItem = InsertFolderItem(entry, parent);
            for (CDW_KoltFileEntry* grandChild : entry->GetFolders()) pending.push_back({grandChild, childItem});
          }
        }
        SelectItem(item);
      }
    }
  }
  // Shared by every refusal: dropping a folder into itself, a folder type that may not move or
  // receive, and a failed move on disk.
  if (!moved) ErrorAlertById(GetWindow(), kAlertTitle, kAlertCannotMove);
}

// ---- the pane ----

CDW_KoltMyLibraryTreeView::CDW_KoltMyLibraryTreeView(CDW_KoltMyLibraryViewUI* owner) : owner_(owner) {}

CDW_KoltMyLibraryTreeView::~CDW_KoltMyLibraryTreeView() { DeleteFolderEntries(); }

bool CDW_KoltMyLibraryTreeView::OnInitDialog() {
  TDW_Rect size;
  GetSize(size);
  frame_[0] = 0;
  frame_[1] = 0;
  // The starting size is the baseline from which OnSize measures growth.
  frame_[2] = size.Width();
  frame_[3] = size.Height();
  return true;
}

bool CDW_KoltMyLibraryTreeView::OnCommand(std::uint32_t id, EventRef* event) {
  (void)id;
  (void)event;
  return false;
}

bool CDW_KoltMyLibraryTreeView::OnSize(int width, int height) {
  // The layout is given the growth since OnInitDialog, never a negative amount. A pane 240 wide at
  // the start and 300 now passes 60; at 200 it passes 0.
  layout_.ResizeFromOrigin(std::max(0, width - frame_[2]), std::max(0, height - frame_[3]));
  return false;
}

bool CDW_KoltMyLibraryTreeView::OnMouseUp(int, int, std::uint32_t) { return false; }
bool CDW_KoltMyLibraryTreeView::OnMouseMove(int, int, std::uint32_t) { return false; }

void CDW_KoltMyLibraryTreeView::SetPaneWidth(int width) {
  TDW_Rect size;
  GetSize(size);
  SetSize(width, size.Height());
  // The layout is brought up to date here directly, with the height left as it was.
  OnSize(width, size.Height());
}

void CDW_KoltMyLibraryTreeView::SetPaneHeight(int height) {
  TDW_Rect size;
  GetSize(size);
  SetSize(size.Width(), height);
  OnSize(size.Width(), height);
}

void CDW_KoltMyLibraryTreeView::OnSelectionChanged(CDW_KoltFileEntry* folder) {
  if (owner_ != nullptr) owner_->ShowFolder(folder);
}

CDW_KoltFileEntry* CDW_KoltMyLibraryTreeView::CommandFolder(CDW_KoltFileEntry* folder) {
  if (folder == nullptr && GetTree() != nullptr) folder = GetTree()->GetSelectedEntry();
  // The user is told here, so callers simply return when they get null.
  if (folder == nullptr) ErrorAlertById(nullptr, kAlertTitle, kAlertNoFolder);
  return folder;
}

void CDW_KoltMyLibraryTreeView::AddFolder(CDW_KoltFileEntry* folder) {
  folder = CommandFolder(folder);
  CDW_KoltControlMyLibraryTree* tree = GetTree();
  if (folder == nullptr || tree == nullptr) return;
  CDW_KoltSvgAddFolderDialog dialog(folder, false);
  if (dialog.DoModal(GetMainNibRef(), kKoltSvgAddFolderWindow, GetWindow(), kKoltSvgAddFolderDialogId) !=
      static_cast<std::int32_t>(kHICommandOK))
    return;
  auto* added = new CDW_KoltFileEntryFolder();
  added->SetFromPath(dialog.GetNewPath(), 255);
  // The parent owns the new folder, so it is freed with the tree it belongs to.
  if (!folder->AddChild(added, 0)) {
    // A refused child has no owner, so it must be freed here.
    delete added;
    return;
  }
  tree->InsertFolderItem(added, tree->FindItem(folder, nullptr));
  // Sorting moves the new item to its place by name, through CompareItems.
  tree->SortItems();
}

void CDW_KoltMyLibraryTreeView::DeleteFolder(CDW_KoltFileEntry* folder) {
  folder = CommandFolder(folder);
  CDW_KoltControlMyLibraryTree* tree = GetTree();
  if (folder == nullptr || tree == nullptr) return;
  CDW_FilePath path = folder->GetPath();
  // A folder that is already gone from disk ends the command before the question is asked.
  if (!path.Exists()) return;
  std::string name = folder->GetName().c_str();
  if (name.size() > static_cast<std::size_t>(kLibraryTreeMaxQuestion)) name.resize(kLibraryTreeMaxQuestion);
  if (StandardAlertFormat(GetWindow(), 0x208, "Delete Folder", "Are you sure you want to delete the folder \"%s\"",
                          name.c_str()) != static_cast<std::int32_t>(kHICommandOK))
    return;
  // The disk comes first: if the deletion fails, item and entry remain and still match what is
  // there.
  if (!path.DeleteFolder(false)) {
    ErrorAlertById(GetWindow(), kAlertTitle, kAlertCannotDelete);
    return;
  }
  // The item is looked up through its entry, so this has to happen while the entry still exists.
  if (DW_TVITEM* item = tree->FindItem(folder, nullptr)) tree->RemoveItem(item);
  // The entry must leave kept_ and its parent before it is deleted; otherwise the pane or the
  // parent would be left with a dangling pointer and could free it again.
  ReleaseKeptEntry(folder);
  folder->Detach();
  delete folder;
}

void CDW_KoltMyLibraryTreeView::RenameFolder(CDW_KoltFileEntry* folder) {
  folder = CommandFolder(folder);
  CDW_KoltControlMyLibraryTree* tree = GetTree();
  if (folder == nullptr || tree == nullptr) return;
  CDW_KoltSvgAddFolderDialog dialog(folder, true);
  if (dialog.DoModal(GetMainNibRef(), kKoltSvgAddFolderWindow, GetWindow(), kKoltSvgAddFolderDialogId) !=
      static_cast<std::int32_t>(kHICommandOK))
    return;
  // The name is read from the entry after the dialog closes, so the label depends on the dialog
  // having updated the entry.
  std::string text = folder->GetName().c_str();
  if (text.size() > static_cast<std::size_t>(kLibraryTreeMaxQuestion)) text.resize(kLibraryTreeMaxQuestion);
  SetItemText(tree->FindItem(folder, nullptr), text.c_str());
}

void CDW_KoltMyLibraryTreeView::AddFiles(CDW_KoltFileEntry* folder) {
  folder = CommandFolder(folder);
  if (folder == nullptr || owner_ == nullptr || owner_->GetWorkspace() == nullptr) return;
  FilePathList paths;
  if (!owner_->GetWorkspace()->ChooseFiles(paths, 0) || paths.GetCount() == 0) return;
  const CDW_FilePath* chosen = GetFilePathListItem(paths, 0);
  if (chosen == nullptr) return;
  const std::string name = chosen->GetFileNameText();
  // The copied file has no entry yet, so the library is read again from disk; a failed copy leaves
  // the tree alone.
  if (chosen->CopyTo(folder->GetPath(), name.c_str(), false, nullptr)) ReloadTree();
}

// Reloads the owner view and restores the selection by path, because the entry pointers from
// before may not survive the reload.
void CDW_KoltMyLibraryTreeView::ReloadTree() {
  CDW_KoltControlMyLibraryTree* tree = GetTree();
  CDW_FilePath remembered;
  bool hasPath = false;
  if (tree != nullptr)
    if (CDW_KoltFileEntry* selected = tree->GetSelectedEntry()) {
      remembered = selected->GetPath();
      hasPath = true;
    }
  if (owner_ != nullptr) owner_->Reload();
  CDW_KoltFileEntry* found = nullptr;
  if (hasPath && tree != nullptr)
    if (DW_TVITEM* item = tree->FindItemByPath(remembered, nullptr, &found)) tree->SelectItem(item);
  // When nothing was selected or the path is gone, found is still null and the owner view is told
  // to show no folder.
  OnSelectionChanged(found);
}

DW_TVITEM* CDW_KoltMyLibraryTreeView::AddItem(CDW_KoltFileEntry* entry, DW_TVITEM* parent) {
  if (entry == nullptr) return nullptr;
  // The pane takes ownership before it looks for a tree. A null result for a non-null entry
  // therefore does not hand the entry back, and the caller must not delete it.
  kept_.push_back(entry);
  return GetTree() != nullptr ? GetTree()->InsertFolderItem(entry, parent) : nullptr;
}

// Deletes an entry the pane owns, along with its item. Null counts as success; an entry not in
// kept_ belongs to someone else, so it and its item are left alone and the result is false.
bool CDW_KoltMyLibraryTreeView::RemoveItem(CDW_KoltFileEntry* entry, DW_TVITEM* item) {
  if (entry == nullptr) return true;
  auto it = std::find(kept_.begin(), kept_.end(), entry);
  if (it == kept_.end()) return false;
  kept_.erase(it);
  if (item != nullptr && GetTree() != nullptr) GetTree()->RemoveItem(item);
  delete entry;
  return true;
}

// After true the pane no longer frees the entry, so the caller must give it another owner or
// delete it.
bool CDW_KoltMyLibraryTreeView::ReleaseKeptEntry(CDW_KoltFileEntry* entry) {
  auto it = std::find(kept_.begin(), kept_.end(), entry);
  if (it == kept_.end()) return false;
  kept_.erase(it);
  return true;
}

void CDW_KoltMyLibraryTreeView::DeleteFolderEntries() {
  std::vector<CDW_KoltFileEntry*> entries;
  // The list is emptied before the first deletion, so code that runs while entries are being
  // destroyed finds nothing in kept_ to release or delete again.
  entries.swap(kept_);
  for (CDW_KoltFileEntry* entry : entries) delete entry;
}

void CDW_KoltMyLibraryTreeView::Clear() {
  // Items go before the entries they show, so no item outlasts its entry.
  if (GetTree() != nullptr) GetTree()->RemoveAllItems();
  DeleteFolderEntries();
}

void CDW_KoltMyLibraryTreeView::SetItemText(DW_TVITEM* item, const char* text) {
  CDW_KoltControlMyLibraryTree* tree = GetTree();
  if (tree == nullptr || item == nullptr) return;
  DW_TVITEM record;
  record.item = item;
  record.mask = kTreeItemText;
  record.text = const_cast<char*>(text != nullptr ? text : "");
  tree->SetItem(record);
  // The text belongs to the caller, so the pointer is cleared before the record is destroyed.
  record.text = nullptr;
}
