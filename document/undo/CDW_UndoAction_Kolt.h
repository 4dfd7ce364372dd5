// One undoable edit of a document. Three kinds:
// - a snapshot step (mode bit 0) writes the whole current page before the change into its undo
//   file; undo puts the page back from it. The page after the change is the page before the next
//   step, so a redo reads the undo file of the step that followed when that is a snapshot of the
//   same page; otherwise the undo keeps the tree it takes out of the page for the redo (one such
//   tree per history) or writes the page as it stands into the step's redo file first. One big
//   page thus costs one file per step, not two;
// - a move step (mode bit 1) keeps the matrices of the moved shapes before and after the move in
//   memory; undo and redo put them back, so the move neither writes nor reads a page. Only a move
//   of plain shapes (IsPlainMovedShape: their whole geometry is their matrix over their own
//   points) is recorded so; any other drag is a snapshot step;
// - an item step collects undo items while the edit runs and writes them, with the selection of
//   the pages they touch, into its item file; undo and redo replay that record.
// A committed step keeps nothing of the document in memory but the names of its files, the ids of
// the selection its edit left when the next step's page file holds another one, a move step's
// matrices, and, while it is undone, the tree its undo took out of the page (for one step of the
// history at a time).
//
// Protocol: NewStep, BeginPageSnapshot(mode), the edit (items arrive through AddItem), then when
// something changed StoreItems (item steps), EndPageSnapshot(mode) and the manager's AddStep;
// otherwise the step is deleted.
//
// Ownership: items are owned; the document, the manager and the pages in touchedPages are not.
// Files are named by this process's own counters and live in the folder given at construction;
// only those files are ever read back. They are written whole from memory and compressed when
// big (StepFile.h); a write that finds the disk full asks the manager to drop its oldest steps
// and tries again. Main thread only; nothing throws.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "base/CDW_FilePath.h"
#include "base/TDW_Matrix3x3.h"
#include "document/undo/CDW_UndoAction.h"
#include "document/undo/UndoXml.h"

class CDW_KoltObject;
class CDW_KoltVrunV4;
class CDW_UndoActionItem_Kolt;
class CDW_UndoManager_Kolt;
class CDW_XmlNode;
class CDW_XmlWriter;
class CDW_XmlWriterMemory;
class TDW_KoltDocument;
class TDW_KoltPage;
class TDW_ObjectSelection;

class CDW_UndoAction_Kolt : public CDW_UndoAction {
 public:
  static constexpr std::int32_t kModeSnapshot = 1;
  static constexpr std::int32_t kModeMove = 2;

  // folder: where the step's files go (its manager's folder); itemNumber names the item file
  // ("cp_<itemNumber>").
  CDW_UndoAction_Kolt(TDW_KoltDocument* document, const char* label, const CDW_FilePath& folder,
                      std::int32_t flags, std::int32_t itemNumber);
  // Deletes the step's item file and snapshot files (their names are this step's alone) and the
  // items still held; the provisional copy "tmp_cp" stays.
  ~CDW_UndoAction_Kolt() override;

  bool Redo() override;
  bool Undo() override;
  void Compact() override;

  // Takes the item; a typed character marks the step as a typing step.
  void AddItem(CDW_UndoActionItem_Kolt* item);
  // Snapshot mode writes the current page into the undo file; every page remembers its selection.
  void BeginPageSnapshot(std::int32_t mode);
  // At a drag's first motion, before anything moved: a move (move true) of a selection of plain
  // shapes records their matrices (a move step); anything else is BeginPageSnapshot(kModeSnapshot).
  void BeginSelectionDrag(TDW_ObjectSelection& selection, bool move);
  // Keeps the mode; writes nothing (the page after the change is written when it is needed). A
  // move step takes the moved shapes' matrices after the move instead.
  void EndPageSnapshot(std::int32_t mode);
  // Writes the item record into the item file and frees the items. A snapshot step frees them
  // only: its page file holds the change. False when the file could not be written completely.
  bool StoreItems();
  // Writes a provisional record into "tmp_cp" (live dialogs); the items stay in memory with their
  // objects, so a later StoreItems records them again.
  bool StoreItemsAsCopy();

  // The manager whose oldest steps make room when the disk is full; none: no room is made.
  void SetManager(CDW_UndoManager_Kolt* owner) { manager = owner; }
  // Before an undo: the redo of a snapshot step reads next's undo file when next (the step that
  // followed) is a snapshot of the same page; otherwise the undo keeps the page it replaces (in
  // memory or in the step's own redo file).
  void ShareRedoWith(const CDW_UndoAction_Kolt* next);
  // At the next step's commit: the selection the edit left is kept in memory only when the page
  // file a redo reads (the next step's) holds another one; page: the step's page.
  void ForgetEndSelectionIfShared(TDW_KoltPage* page);
  // True while an undo's tree waits in memory for the redo.
  bool HasParkedPage() const { return parked != nullptr; }
  // The bytes the step's own files take on disk.
  std::uint64_t GetDiskBytes() const { return undoBytes + redoBytes + itemBytes; }
  // The bytes a move step keeps in memory for its undo and redo.
  std::uint64_t GetMemoryBytes() const { return moved.capacity() * sizeof(MovedShape); }
  // The step's record could not be written because the disk is full, even with no older step left:
  // the edit stands but cannot be undone.
  bool IsLostToFullDisk() const { return diskFull && !recorded; }

  std::int32_t GetFlags() const { return flags; }
  std::int32_t GetMode() const { return mode; }
  std::int32_t GetDirection() const { return direction; }
  bool IsTypingStep() const { return typingStep; }
  bool IsSnapshot() const { return (mode & kModeSnapshot) != 0; }
  bool IsMoveStep() const { return (mode & kModeMove) != 0; }
  // StoreItems drops the items of such a step: its undo and redo read page files or matrices.
  bool DropsItems() const { return IsSnapshot() || IsMoveStep(); }
  std::int32_t GetSnapshotPageId() const { return snapshotPageId; }
  TDW_KoltDocument* GetDocument() const { return document; }
  const CDW_FilePath& GetUndoFile() const { return undoFile; }
  const CDW_FilePath& GetRedoFile() const { return redoFile; }
  // The file a redo reads: the next step's undo file when shared, else the step's own redo file.
  const CDW_FilePath& GetRedoSource() const { return sharedRedo.GetPosixText().empty() ? redoFile : sharedRedo; }
  const CDW_FilePath& GetItemFile() const { return itemFile; }
  int GetItemCount() const { return static_cast<int>(items.size()); }

  std::int32_t flags = 0;
  std::vector<CDW_UndoActionItem_Kolt*> items;  // owned, in the order added
  bool typingStep = false;
  std::int32_t direction = 0;  // 0 while a record is replayed for undo, 1 for redo
  TDW_KoltDocument* document = nullptr;
  CDW_FilePath undoFile;
  CDW_FilePath redoFile;
  CDW_FilePath itemFile;
  std::unique_ptr<CDW_FilePath> copyFile;   // set by StoreItemsAsCopy, cleared by StoreItems
  std::vector<TDW_KoltPage*> touchedPages;  // during a replay only
  std::int32_t mode = 0;

 private:
  void DeleteItems();
  bool WriteSnapshot(const CDW_FilePath& path, TDW_KoltPage* page, std::uint64_t& bytes);
  bool WriteItemRecord(const CDW_FilePath& path, std::uint64_t& bytes);
  // Writes the closed memory writer's text into path; a full disk makes room and tries again.
  bool WriteRecordBytes(const CDW_FilePath& path, const CDW_XmlWriterMemory& text, std::uint64_t& bytes);
  void WriteSelectionRecords(CDW_XmlWriter& writer);
  bool ReplaySnapshot(const CDW_FilePath& path, kolt_undo_xml::ParkedPagePtr* keep = nullptr);
  void RestoreEndSelection();
  // Puts the before (useAfter false) or after matrices of a move step back; false, with nothing
  // changed, when a moved shape is no longer on its page as a plain shape.
  bool ReplayMove(bool useAfter);
  bool ReplayItems(std::int32_t newDirection);
  // False stops the replay; item is null for an element that is skipped.
  bool ReadItem(const CDW_XmlNode& element, CDW_KoltVrunV4& reader, CDW_UndoActionItem_Kolt*& item);
  void ReadSelectionRecord(const CDW_XmlNode& element, int which);

  CDW_UndoManager_Kolt* manager = nullptr;
  CDW_FilePath sharedRedo;           // the next step's undo file, set by ShareRedoWith
  std::int32_t snapshotPageId = -1;  // the page the undo file holds
  bool recorded = false;             // the undo file (snapshot) or the item file was written
  bool diskFull = false;             // a write failed for a full disk with no room left to make
  std::uint64_t undoBytes = 0;
  std::uint64_t redoBytes = 0;
  std::uint64_t itemBytes = 0;
  // The selection the edit left (a redo gives it back; the page file it reads may hold a later one).
  std::vector<std::int32_t> endSelection;
  bool endTextCaret = false;
  bool hasEndSelection = false;
  kolt_undo_xml::ParkedPagePtr parked;  // the page after the change, after an undo

  // A move step: each moved shape by id, with its matrix before and after the move.
  struct MovedShape {
    std::int32_t id = 0;
    TDW_Matrix3x3 before;
    TDW_Matrix3x3 after;
  };
  std::vector<MovedShape> moved;
  std::vector<CDW_KoltObject*> movedLive;  // the shapes themselves, from the first motion to EndPageSnapshot
  std::vector<std::int32_t> startSelection;
  bool startTextCaret = false;
};

// True for a shape whose whole geometry is its matrix over its own points: a plain shape or path
// on the page or in a layer, without children, shadow, gradient, effects, custom stroke or links
// to other objects.
bool IsPlainMovedShape(const CDW_KoltObject& object);

// The next snapshot tick: the system tick count, but always above the last one this process
// handed out, so that no two snapshot files of one process share a name.
std::uint32_t NextSnapshotTick();
