// The cut order of a job: every contour of every object becomes an entry, entries are nested by
// containment (a contour inside another is its child, an object inside another object's bounds is
// that object's child), every level is put in order by a sweep strategy, and the entries are
// emitted depth first, so that whatever lies inside a contour is cut before the contour and drawn
// objects come before cut ones.
//
// Units: bounds are document units (1/96 inch); the emission maps points to device units through
// the cutter model. Ownership: a list owns its entries, an entry owns its children; contours and
// objects are borrowed from the document, which must not change while a sorter lives (only the
// containment test writes, setting the role of contours found inside others). One thread at a
// time (the send worker).
#pragma once

#include <cstdint>
#include <vector>

class CDW_KoltCommandBuilderBase;
class CDW_KoltCutObjectSorterEntry;
class CDW_KoltCutter;
class CDW_KoltObject;
class CDW_KoltPath;
class TDW_CutObjectSorter;

class TDW_CutEntryList {
 public:
  std::vector<CDW_KoltCutObjectSorterEntry*> entries;  // owned
  CDW_KoltCutObjectSorterEntry* owner = nullptr;       // whose children these are; none at the top
  double band = 96;                                    // row band of the row sweeps

  explicit TDW_CutEntryList(CDW_KoltCutObjectSorterEntry* ownerEntry = nullptr) : owner(ownerEntry) {}
  ~TDW_CutEntryList();
  TDW_CutEntryList(const TDW_CutEntryList&) = delete;
  TDW_CutEntryList& operator=(const TDW_CutEntryList&) = delete;

  // Deletes every entry.
  void Clear();
  // Appends without any test; the entry's parent list becomes this list.
  void Append(CDW_KoltCutObjectSorterEntry* entry);
  // Takes the entry out of the list without deleting it; false when it is not here.
  bool Remove(CDW_KoltCutObjectSorterEntry* entry);

  // Places a plain entry (taking ownership): inside the first entry that takes it, else appended,
  // adopting the entries it contains. grow, when given, has its bounds widened by the entry's.
  void AddEntry(CDW_KoltCutObjectSorterEntry* entry, CDW_KoltCutObjectSorterEntry* grow);
  // The same for compounds, considering only compounds.
  void AddCompound(CDW_KoltCutObjectSorterEntry* entry);

  void EmitAll(CDW_KoltCutter* cutter, CDW_KoltCommandBuilderBase& builder) const;

  // Orders every list below this one, then this one, by the sorter's strategy; at depth 0 the
  // visited marks of the whole tree are cleared first.
  void Order(const TDW_CutObjectSorter& sorter, int depth);
  void OrderByMinY(const TDW_CutObjectSorter& sorter);
  void OrderByMaxY(const TDW_CutObjectSorter& sorter);
  void OrderByMinX(const TDW_CutObjectSorter& sorter);
  void OrderByMaxX(const TDW_CutObjectSorter& sorter);
};

class CDW_KoltCutObjectSorterEntry {
 public:
  // action
  static constexpr std::int32_t kActionCut = 0;
  static constexpr std::int32_t kActionDraw = 1;
  static constexpr std::int32_t kActionScore = 2;

  CDW_KoltPath* contour = nullptr;  // borrowed; none for a collector or a compound
  TDW_CutEntryList children{this};
  TDW_CutEntryList* parentList = nullptr;
  double minX = 999999999, minY = 999999999, maxX = -999999999, maxY = -99999999999;
  std::int32_t action = kActionCut;
  std::int32_t tool = 0;
  std::uint8_t visited = 0;

  CDW_KoltCutObjectSorterEntry() = default;
  virtual ~CDW_KoltCutObjectSorterEntry() = default;
  CDW_KoltCutObjectSorterEntry(const CDW_KoltCutObjectSorterEntry&) = delete;
  CDW_KoltCutObjectSorterEntry& operator=(const CDW_KoltCutObjectSorterEntry&) = delete;

  virtual int IsCompound() const { return 0; }
  // Whether other lies inside this entry's contour (the slack contour test, which gives other's
  // contour the inner role); false when either has no contour.
  virtual bool Contains(CDW_KoltCutObjectSorterEntry* other);
  // Places other (which may sit in a list) somewhere below this entry when this contains it.
  virtual bool Insert(CDW_KoltCutObjectSorterEntry* other);
  // Action and tool, the children, then the own contour.
  virtual void Emit(CDW_KoltCutter* cutter, CDW_KoltCommandBuilderBase& builder);

  // Hands contour, action, tool, bounds, visited mark and children over to target.
  void MoveInto(CDW_KoltCutObjectSorterEntry& target);
  // An entry with a contour keeps its contour's bounds; any other takes the union of its children
  // (all zero without children).
  void RecomputeBounds();
  void GrowBounds(const CDW_KoltCutObjectSorterEntry& other);
  void CopyBounds(const CDW_KoltCutObjectSorterEntry& other);
  void ResetVisited();
  void OrderChildren(const TDW_CutObjectSorter& sorter, int depth);

 protected:
  // Moves the children of this entry (other than other) that other contains into other's children;
  // whether any moved.
  bool HandOverContained(CDW_KoltCutObjectSorterEntry* other, bool compoundsOnly);
};

// All the contours of one object, nested; contained by bounds.
class CDW_KoltCutObjectSorterEntryCompound : public CDW_KoltCutObjectSorterEntry {
 public:
  int IsCompound() const override { return 1; }
  bool Contains(CDW_KoltCutObjectSorterEntry* other) override;
  void Emit(CDW_KoltCutter* cutter, CDW_KoltCommandBuilderBase& builder) override;
  // Insert for compounds: refuses anything that is not a compound and descends only into compounds.
  bool InsertCompound(CDW_KoltCutObjectSorterEntry* other);
};

class TDW_CutObjectSorter {
 public:
  // strategy
  static constexpr std::int32_t kOrderByMinY = 0;
  static constexpr std::int32_t kOrderByMaxY = 1;
  static constexpr std::int32_t kOrderByMinX = 2;
  static constexpr std::int32_t kOrderByMaxX = 3;
  // flags
  static constexpr std::int32_t kFlagCompoundsFirst = 2;  // compounds before plain entries
  static constexpr std::int32_t kFlagDrawList = 32;       // drawn objects into the draw list

  std::vector<CDW_KoltObject*> objects;  // borrowed, in the order given
  std::int32_t strategy = 0;
  std::int32_t flags = 0;
  TDW_CutEntryList cutList;
  TDW_CutEntryList drawList;
  double horizontalJumpLimit = 296;
  double verticalJumpLimit = 296;

  TDW_CutObjectSorter() = default;
  TDW_CutObjectSorter(const TDW_CutObjectSorter&) = delete;
  TDW_CutObjectSorter& operator=(const TDW_CutObjectSorter&) = delete;

  void Init();
  // replace empties the object vector first; the objects are appended in order.
  void SetObjects(const std::vector<CDW_KoltObject*>& list, bool replace);
  // Rebuilds the entry trees from the objects and orders both lists.
  void Sort(std::int32_t strategyCode, std::int32_t flagBits);
  // The draw list, then the cut list. 0 without a cutter (nothing emitted), else 1.
  int Emit(CDW_KoltCutter* cutter, CDW_KoltCommandBuilderBase& builder);
  void Destroy();

  void AddObject(CDW_KoltObject* object);
  void AddContours(const std::vector<CDW_KoltPath*>& contours, std::int32_t action, std::int32_t tool,
                   TDW_CutEntryList& target);

 private:
  // The object's own containment tree as one compound; none without contours.
  CDW_KoltCutObjectSorterEntry* MakeCompound(const std::vector<CDW_KoltPath*>& contours, std::int32_t action,
                                             std::int32_t tool);

  // While Sort runs, the compounds of each list wait here to be placed together.
  std::vector<CDW_KoltCutObjectSorterEntry*>* pendingCut_ = nullptr;
  std::vector<CDW_KoltCutObjectSorterEntry*>* pendingDraw_ = nullptr;
};

// Distance between two entries' boxes (c the candidate, r the reference) with the horizontal and
// vertical gaps it was measured over (absolute values of the truncated signed differences).
double BoxDistance(const CDW_KoltCutObjectSorterEntry& c, const CDW_KoltCutObjectSorterEntry& r,
                   double* horizontalGap, double* verticalGap);

// The strategy the job preparation uses for a cutter kind and a mat orientation (0 or other).
std::int32_t CutOrderStrategyFor(int cutterKind, std::int32_t orientation);
