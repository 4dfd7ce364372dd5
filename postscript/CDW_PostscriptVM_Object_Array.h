// Arrays and procedures. Elements live in storage that sub-arrays share: putting an element into a
// sub-array shows in the array it was taken from. Each element slot holds one reference of its
// object (or nothing); storage whose arrays have run more than once also keeps a code slot beside
// each element, which every change to the elements keeps in step.
#pragma once

#include <memory>

#include "postscript/CDW_PostscriptVM_Memory.h"
#include "postscript/CDW_PostscriptVM_Object.h"

struct TDW_PostscriptVM_Slot;

// One element as a procedure's run reads it: what the step does and what it needs, in the slot
// itself, so that a step reads one contiguous slot instead of following the element pointer to
// its object and then to its type. The element object stays the owner; the slot borrows it.
struct TDW_PostscriptVM_CodeSlot {
  enum Kind : std::int32_t {
    kEmpty,     // no element
    kInt,       // a literal integer of unlimited access: pushed by value
    // kInt followed by a name, or by kInt and a name: when the name calls copy (roll), with the
    // integers as its operands, the run does the steps as one.
    kIntThenName,
    kIntIntThenName,
    kReal,      // the same for a real
    kName,      // an executable name: looked up through the slot's own memory of its lookup
    kOperator,  // an executable operator
    kOther,     // anything else: the general execution step of `object`
    // Executable operators whose usual case (operands held by value, procedures as operands of
    // if and ifelse) the run does in place; their own Execute does the rest.
    kAdd,
    kSub,
    kMul,
    kDiv,
    kAbs,
    kNeg,
    kLt,
    kLe,
    kGt,
    kGe,
    kExch,
    kPop,
    kDup,
    kCopy,
    kRoll,
    kIf,
    kIfElse,
    kCvx,
  };
  Kind kind;
  // Integers: the value. Names: what the run remembers of the value its lookup found.
  std::int32_t integer;
  union {
    double real;
    CDW_PostscriptVM_Object* object;  // the element (operators, others)
    // Names (whose element stays in the storage's items): the
    // CDW_PostscriptVM_Object_Dict::EntriesSerial at which `entry` was found (0 never matches).
    std::uint64_t serial;
  };
  // Names: the dictionary entry found then and the value it held. The value is used only while
  // the entry still holds it, so a redefinition under the same key is seen.
  union {
    const void* entry;
    // kIntIntThenName: what roll does to the top entries with this integer and the next as its
    // operands (none: nothing moves, or they are no operands of a small roll).
    void (*turn)(TDW_PostscriptVM_Slot* window);
  };
  CDW_PostscriptVM_Object* found;

  static TDW_PostscriptVM_CodeSlot Of(CDW_PostscriptVM_Object* element);
};

// Two to a cache line: a procedure's hot steps stay in few lines.
static_assert(sizeof(TDW_PostscriptVM_CodeSlot) == 32);

// The storage and its elements' slots come from the value lists: procedure sets make and drop
// small arrays all the time (a pair of numbers defined as a procedure).
struct TDW_PostscriptVM_ArrayStore final : TDW_PostscriptVM_Block {
  std::int32_t shares = 1;
  // Set at the first run of an array on this storage; the second builds `code`, so that an
  // array run once (a pair of numbers made into a procedure) costs no copy.
  bool ranOnce = false;
  // Set once `code` mirrors `items` (then kept in step by every change to `items`).
  bool coded = false;
  std::vector<CDW_PostscriptVM_Object*, ps_object_pool::Allocator<CDW_PostscriptVM_Object*>> items;
  std::vector<TDW_PostscriptVM_CodeSlot, ps_object_pool::Allocator<TDW_PostscriptVM_CodeSlot>> code;
  static void* operator new(std::size_t size) { return ps_object_pool::Allocate(size); }
  static void operator delete(void* block, std::size_t size) { ps_object_pool::Free(block, size); }
  ~TDW_PostscriptVM_ArrayStore() override;
  void HandOverContents(std::vector<CDW_PostscriptVM_Object*>& orphans) override;
  // Makes `code` from `items`; false (nothing made) when the run's memory refuses it.
  bool BuildCode();
  // Drops `code` and its charge.
  void DropCode();
  // Gives the integer slots from `from` to before `to` (clamped to the code) the kind their
  // followers make them.
  void MarkIntegers(std::size_t from, std::size_t to);
};

class CDW_PostscriptVM_Object_Array : public CDW_PostscriptVM_Object {
 public:
  // Bytes charged to the run for one element slot (the slot and a typical element).
  static constexpr std::size_t kSlotBytes = 64;

  // `count` elements, each a new null; an empty array when the run's memory refuses them.
  explicit CDW_PostscriptVM_Object_Array(std::int32_t count = 0);

  // A new empty literal array.
  CDW_PostscriptVM_Object* Clone() override;
  bool CopyFrom(CDW_PostscriptVM_Object* other) override;
  // Copies into the first elements of another array; the result shares those elements.
  CDW_PostscriptVM_Object* CopyInto(CDW_PostscriptVM_Object* other) override;
  std::int32_t Length() const override;
  // Literal: pushes itself. Executable: runs each element in turn, whatever each step answers.
  bool Execute(CDW_PostscriptVM_Context& context) override;
  // Lets go of every element.
  virtual void Clear();

  // The element without a new reference; none for a bad index or an empty slot.
  CDW_PostscriptVM_Object* ElementAt(std::int32_t index) const;
  // Stores `object` (its reference moves to the slot) and releases the old element; false for a
  // bad index, and then `object` stays the caller's.
  bool SetElement(std::int32_t index, CDW_PostscriptVM_Object* object);
  std::int32_t IntAt(std::int32_t index) const;
  double RealAt(std::int32_t index) const;
  // Adds a slot at the end holding `object` (its reference moves); false for none or when the
  // run's memory refuses the slot (then `object` stays the caller's).
  bool Append(CDW_PostscriptVM_Object* object);
  // Inserts before `index`, or at the end when `index` is past it; as Append otherwise.
  bool InsertAt(CDW_PostscriptVM_Object* object, std::int32_t index);
  // Makes room for `count` more elements, so that appending them moves nothing.
  void Reserve(std::int32_t count);
  // For an array whose storage is its own and has no code (one just made): makes room for
  // `count` more elements and charges the run's memory for them at once, as that many Appends
  // would one by one; false, with nothing charged, when the storage is shared or coded or the
  // memory refuses them. The elements then go in by AppendCharged.
  bool ChargeForAppends(std::int32_t count);
  // Appends one of the elements ChargeForAppends made room for (its reference moves here).
  void AppendCharged(CDW_PostscriptVM_Object* object) {
    store_->items.push_back(object);
    ++length_;
  }
  // A new empty literal array, as the constructor makes it: the last small plain array freed
  // on this thread, when one is kept, with its storage (procedure sets make and drop a pair
  // of numbers as a procedure for every curve).
  static CDW_PostscriptVM_Object_Array* MakeEmpty();
  // True when the array's storage charges `memory` (none: it charges nothing).
  bool ChargesRun(const CDW_PostscriptVM_Memory* memory) const;
  // A new literal array sharing elements index .. index + count - 1 (empty for count <= 0);
  // none unless 0 <= index and index + count <= Length().
  CDW_PostscriptVM_Object_Array* SubArray(std::int32_t index, std::int32_t count);

 protected:
  CDW_PostscriptVM_Object_Array(std::int32_t executable, std::nullptr_t);
  ~CDW_PostscriptVM_Object_Array() override;
  void HandOverContents(std::vector<CDW_PostscriptVM_Object*>& orphans) override;
  // Runs the elements; stops at the first failing step when `stopOnFailure`. False when nesting
  // is refused (code set) or a step failed and `stopOnFailure`.
  bool RunElements(CDW_PostscriptVM_Context& context, bool stopOnFailure);
  // The operator that is a coded procedure's only element, directly or through a name whose
  // remembered lookup still holds, when it is one RunElements does in place (add to roll); none
  // otherwise.
  CDW_PostscriptVM_Object* SoleInPlaceOperator() const;

 private:
  // The operator's own execution step, for the cases RunElements does not do in place: `op`, or
  // the operator of the one-operator procedure `soleCallee`.
  static bool RunOperatorStep(CDW_PostscriptVM_Context& context, CDW_PostscriptVM_Object* op,
                              CDW_PostscriptVM_Object_Array* soleCallee);
  // True, with the steps of its run counted, when running this array would only exchange the
  // top two entries (`{ exch }`, the usual body of a comparison).
  bool ExchangesInPlace(CDW_PostscriptVM_Context& context) const;
  friend class CDW_PostscriptVM_Object;
  // For Destroy: keeps `object`, its last reference gone, for MakeEmpty when it is a plain
  // array alone on its small storage of values that hold nothing (those are let go of), and
  // none is kept yet; false, with nothing changed, otherwise.
  static bool KeepForReuse(CDW_PostscriptVM_Object* object);
  // A literal array on storage whose share the caller has counted.
  explicit CDW_PostscriptVM_Object_Array(TDW_PostscriptVM_ArrayStore* shared);
  // Gives this array storage of its own holding its elements; false when memory refuses it.
  bool Detach();
  void LetGoOfStore();

  TDW_PostscriptVM_ArrayStore* store_;
  std::int32_t offset_ = 0;
  std::int32_t length_ = 0;

 protected:
  // As Execute runs it when executable: a procedure's run ends at its first failing step.
  bool stopsOnFailure_ = false;
};

// A procedure: an executable array whose run ends at the first failing step. Final: a procedure
// called by name runs in its caller's RunElements (by stopsOnFailure_), not through Execute.
class CDW_PostscriptVM_Object_Proc final : public CDW_PostscriptVM_Object_Array {
 public:
  CDW_PostscriptVM_Object_Proc();
  bool Execute(CDW_PostscriptVM_Context& context) override;
  // Called by the scanner once the closing brace has been read.
  virtual void Closed();
};
