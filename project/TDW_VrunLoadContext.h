// The state that one read or write of a project file shares between the element readers and
// writers of a format object: flag words, the file's version and project id, the highest ids
// read, the selection a page names before its objects are read, font names that could not be
// resolved, and containers waiting for an object named by id.
//
// Ownership: the pending selection records are owned; the objects and fonts the maps and records
// point to are not. Embedded in every CDW_KoltVrun and living exactly as long; one thread.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

class CDW_KoltObject;
class TDW_ObjectSelection;
class CDW_KoltFont;

// Bits of the write-flag word.
enum VrunWriteFlags : std::uint32_t {
  kVrunWriteUndoState = 1,     // write the kolt_undo element
  kVrunWriteSnapshot = 2,      // internal copy: working-file attributes of images and patterns
  kVrunWriteCurrentPage = 4,   // only the current page
  kVrunWriteGroupMembers = 0x20,
};

// Bits of the read-flag word.
enum VrunReadFlags : std::uint32_t {
  kVrunReadState = 1,          // pages replace the document's pages of the same id
  kVrunReadImport = 4,         // merge into the open document
  kVrunReadAppendPages = 8,    // every page is appended as a page of its own
  kVrunReadKeepEmptyText = 0x10,
  kVrunReadReplaceEmpty = 0x20,  // an import may replace a single empty page
};

// Read status values: 0 clean; 1 content was skipped or could not be used (the rest was read);
// 2 the file is refused (too deep, too large, not of this format): the read fails.
enum VrunReadStatus : std::int32_t { kVrunReadClean = 0, kVrunReadDamaged = 1, kVrunReadRefused = 2 };

struct TDW_VrunPendingSelection {
  std::int32_t objectId = 0;
  CDW_KoltObject* object = nullptr;  // not owned; null until matched
};

class TDW_VrunLoadContext {
 public:
  TDW_VrunLoadContext() = default;
  ~TDW_VrunLoadContext();
  TDW_VrunLoadContext(const TDW_VrunLoadContext&) = delete;
  TDW_VrunLoadContext& operator=(const TDW_VrunLoadContext&) = delete;

  // False for an empty name or one already registered.
  bool RegisterMissingFont(const char* name);
  // Hands a just-read object to the container waiting for its id (or a folder's first child to
  // the container waiting for that child). False when none waits: the caller adds the object.
  bool AttachToWaitingParent(CDW_KoltObject* object);
  void AddPendingSelection(std::int32_t objectId);
  // Called for every object read: settles the first pending record with the object's id.
  void ResolvePendingSelection(CDW_KoltObject* object);
  // Clears the selection, adds the matched objects in record order (locked and hidden ones are
  // skipped by the selection) and empties the records.
  void ApplyPendingSelection(TDW_ObjectSelection& selection);

  // Marks content that could not be used (status 1) unless a refusal is already recorded.
  void MarkDamaged(const char* why);
  // Marks the file as refused (status 2); the read that is under way fails.
  void Refuse(const char* why);
  bool IsRefused() const { return readStatus == kVrunReadRefused; }

  std::int32_t versionMajor = 0;
  std::int32_t versionMinor = 0;
  std::uint32_t writeFlags = 0;
  std::uint32_t readFlags = 0;
  std::int32_t currentLayerIndex = 0;
  std::uint32_t projectId = 0;
  std::map<std::int32_t, CDW_KoltObject*> waitingParents;
  // Byte order of std::string is the order the missing-font dialog lists them in.
  std::map<std::string, CDW_KoltFont*> missingFonts;
  std::int32_t highestPageId = 0;
  std::int32_t highestObjectId = 0;
  std::int32_t readStatus = kVrunReadClean;
  // Set by a format's Read: the elements come from a project file, whose paths name files on
  // someone else's machine. Clear for this program's own snapshots (undo, autosave).
  bool projectFileRead = false;
  // Set by a writer that met embedded data over the readers' cap; the format's Write refuses.
  bool embeddedDataTooLarge = false;
  // Images whose picture could not be read and stand in as blank pictures (the user is told).
  std::int32_t blankPictures = 0;
  // The zoom a project was saved at (mat_zoom of a plain read), 0 when it names none; the reader
  // leaves the document's zoom alone, the window opening the project applies it.
  double savedZoom = 0;
  // First reason given with MarkDamaged or Refuse (for logs and error messages).
  std::string readProblem;
  // Elements of kinds this build does not read yet (text, rhinestone objects, effects),
  // skipped with the rest of the file kept.
  std::int32_t skippedElements = 0;
  // Elements of kinds this build has no class for, kept whole as markup for the same
  // generation to write back (not counted as skipped).
  std::int32_t keptElements = 0;
  // Depth of object elements being read (guards against hostile nesting).
  std::int32_t objectDepth = 0;
  std::vector<TDW_VrunPendingSelection> pendingRecords;
  std::vector<std::int32_t> pendingIds;
};
