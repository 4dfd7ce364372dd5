// The operand stack and the dictionary stack. Each entry holds one reference of its object, or
// holds a literal number or boolean by value: procedure sets push, roll, copy and add numbers by
// the million, and a value in the entry costs no allocation and no reference count. The object
// interface sees every entry as an object: an entry held by value is given one (in place) when it
// is looked at as an object.
#pragma once

#include <cstdint>
#include <iterator>
#include <new>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "postscript/CDW_PostscriptVM_Object.h"

class CDW_PostscriptVM_Context;
class CDW_PostscriptVM_Object_Array;
class CDW_PostscriptVM_Object_Dict;

// One entry: a literal integer, real or boolean held here (`type` says which), or an object with
// one reference (`type` 0).
// Left uninitialised by default (the stack moves them through scratch arrays); made by the
// functions below.
struct TDW_PostscriptVM_Slot {
  std::int32_t type;
  union {
    std::int32_t integer;
    double real;
    CDW_PostscriptVM_Object* object;
  };

  static TDW_PostscriptVM_Slot Int(std::int32_t value) {
    TDW_PostscriptVM_Slot slot;
    slot.type = kPsTypeInt;
    slot.integer = value;
    return slot;
  }
  static TDW_PostscriptVM_Slot Real(double value) {
    TDW_PostscriptVM_Slot slot;
    slot.type = kPsTypeReal;
    slot.real = value;
    return slot;
  }
  static TDW_PostscriptVM_Slot Boolean(bool value) {
    TDW_PostscriptVM_Slot slot;
    slot.type = kPsTypeBoolean;
    slot.integer = value ? 1 : 0;
    return slot;
  }
  static TDW_PostscriptVM_Slot Held(CDW_PostscriptVM_Object* object) {
    TDW_PostscriptVM_Slot slot;
    slot.type = 0;
    slot.object = object;
    return slot;
  }

  bool ByValue() const { return type != 0; }
  // The value's type, whichever way it is held.
  std::int32_t ValueType() const { return type != 0 ? type : object->type; }
  bool IsNumber() const {
    const std::int32_t t = ValueType();
    return t == kPsTypeInt || t == kPsTypeReal;
  }
  // Integers, reals and booleans as PostscriptIntOf and PostscriptRealOf read them.
  [[gnu::always_inline]] std::int32_t IntOf() const {
    if (type == kPsTypeInt || type == kPsTypeBoolean) return integer;
    if (type == kPsTypeReal) return Truncated(real);
    return PostscriptIntOf(object);
  }
  [[gnu::always_inline]] double RealOf() const {
    if (type == kPsTypeInt) return integer;
    if (type == kPsTypeReal) return real;
    if (type == kPsTypeBoolean) return integer;
    return PostscriptRealOf(object);
  }
  // As CDW_PostscriptVM_Object_Real::IntValue.
  static std::int32_t Truncated(double value);
  // A new object of the value (one reference); an object held is handed over as it is.
  CDW_PostscriptVM_Object* Boxed() const;
  // A copy for a second entry: a value as it stands, an object through ps_data::Handed's rule
  // (simple values copied, literal numbers and booleans taken by value).
  TDW_PostscriptVM_Slot Copy() const { return type != 0 ? *this : CopyHeld(); }
  TDW_PostscriptVM_Slot CopyHeld() const;
  // Lets go of the object held, if any.
  void Drop() {
    if (type == 0) object->Release();
  }
};

static_assert(sizeof(TDW_PostscriptVM_Slot) == 16 && std::is_trivially_copyable_v<TDW_PostscriptVM_Slot>);

// The entries of a stack: a growable array of slots, whose push needs no call while it has room
// (a standard vector keeps its growth in line with every push, and its push is then not inlined).
class TDW_PostscriptVM_SlotArray {
 public:
  TDW_PostscriptVM_SlotArray() = default;
  TDW_PostscriptVM_SlotArray(const TDW_PostscriptVM_SlotArray&) = delete;
  TDW_PostscriptVM_SlotArray& operator=(const TDW_PostscriptVM_SlotArray&) = delete;
  ~TDW_PostscriptVM_SlotArray() { ::operator delete(begin_); }

  std::size_t size() const { return static_cast<std::size_t>(end_ - begin_); }
  bool empty() const { return end_ == begin_; }
  std::size_t capacity() const { return static_cast<std::size_t>(last_ - begin_); }
  TDW_PostscriptVM_Slot& operator[](std::size_t i) const { return begin_[i]; }
  TDW_PostscriptVM_Slot& back() const { return end_[-1]; }
  TDW_PostscriptVM_Slot* begin() const { return begin_; }
  TDW_PostscriptVM_Slot* end() const { return end_; }
  std::reverse_iterator<TDW_PostscriptVM_Slot*> rbegin() const { return std::reverse_iterator(end_); }
  std::reverse_iterator<TDW_PostscriptVM_Slot*> rend() const { return std::reverse_iterator(begin_); }
  // Only while size() < capacity().
  void PushUnchecked(TDW_PostscriptVM_Slot slot) { *end_++ = slot; }
  void push_back(TDW_PostscriptVM_Slot slot) {
    if (end_ == last_) Grow();
    *end_++ = slot;
  }
  void pop_back() { --end_; }
  // Keeps the first `count` entries (no more than there are).
  void resize(std::size_t count) { end_ = begin_ + count; }
  void swap(TDW_PostscriptVM_SlotArray& other) {
    std::swap(begin_, other.begin_);
    std::swap(end_, other.end_);
    std::swap(last_, other.last_);
  }

 private:
  // Doubles the storage (16 entries at first).
  void Grow();

  TDW_PostscriptVM_Slot* begin_ = nullptr;
  TDW_PostscriptVM_Slot* end_ = nullptr;
  TDW_PostscriptVM_Slot* last_ = nullptr;
};

// The entry for `object` (its reference moves in): a literal number or boolean of unlimited
// access is taken by value and the object released.
TDW_PostscriptVM_Slot PostscriptSlotOf(CDW_PostscriptVM_Object* object);

class CDW_PostscriptVM_Stack {
 public:
  // Entries a stack holds at most; a push beyond is dropped and marks the stack overflowed.
  static constexpr std::int32_t kDefaultLimit = 500000;

  CDW_PostscriptVM_Stack() = default;
  CDW_PostscriptVM_Stack(const CDW_PostscriptVM_Stack&) = delete;
  CDW_PostscriptVM_Stack& operator=(const CDW_PostscriptVM_Stack&) = delete;
  virtual ~CDW_PostscriptVM_Stack();

  // Takes over the reference; none is ignored. The object is kept as it is.
  virtual void Push(CDW_PostscriptVM_Object* object) {
    if (object == nullptr) return;
    PushSlot(TDW_PostscriptVM_Slot::Held(object));
  }
  // Takes over the entry (a value, or an object's reference). By value: in two registers, so
  // that it is stored into place directly rather than through a copy on the machine stack.
  [[gnu::always_inline]] void PushSlot(TDW_PostscriptVM_Slot slot) {
    if (entries_.end() < roomEnd_) [[likely]] {
      entries_.PushUnchecked(slot);
      return;
    }
    PushBeyondRoom(slot);
  }
  void PushInt(std::int32_t value) { PushSlot(TDW_PostscriptVM_Slot::Int(value)); }
  void PushReal(double value) { PushSlot(TDW_PostscriptVM_Slot::Real(value)); }
  void PushBoolean(bool value) { PushSlot(TDW_PostscriptVM_Slot::Boolean(value)); }
  // The top entry with its reference (a value held here as a new object), or none.
  virtual CDW_PostscriptVM_Object* Pop() {
    if (entries_.empty()) return nullptr;
    const TDW_PostscriptVM_Slot top = entries_.back();
    entries_.pop_back();
    return top.Boxed();
  }
  // Removes the top n entries, all held by value (PeekSlot showed them).
  void DropValues(std::int32_t n) { entries_.resize(entries_.size() - static_cast<std::size_t>(n)); }
  // Removes the top n entries (at most all of them), letting go of what they hold.
  void Drop(std::int32_t n = 1) {
    for (; n > 0 && !entries_.empty(); --n) {
      entries_.back().Drop();
      entries_.pop_back();
    }
  }
  // The entry i places below the top (0 the top), without a reference; none out of range. A value
  // held here becomes an object, which stays valid while the entry is on the stack.
  virtual CDW_PostscriptVM_Object* Peek(std::int32_t i) const {
    if (i < 0 || i >= Count()) return nullptr;
    return ObjectIn(entries_[entries_.size() - 1 - i]);
  }
  // The entry i places below the top as it is held; none out of range.
  TDW_PostscriptVM_Slot* PeekSlot(std::int32_t i) {
    const std::size_t count = entries_.size();
    if (i < 0 || static_cast<std::size_t>(i) >= count) return nullptr;
    return &entries_[count - 1 - static_cast<std::size_t>(i)];
  }
  // The entry at index i from the bottom, without a reference; none out of range.
  virtual CDW_PostscriptVM_Object* At(std::int32_t i) const;
  // Pops down to the topmost "[" mark into a new literal array (deepest first), the mark
  // released; without such a mark everything is popped and released and the result is none.
  virtual CDW_PostscriptVM_Object_Array* CollectToMark();
  virtual std::int32_t Count() const { return static_cast<std::int32_t>(entries_.size()); }
  // Entries above the topmost mark of any kind; all entries without a mark.
  virtual std::int32_t CountToMark() const;
  virtual void Clear();
  // Releases entries down to and including the topmost mark (everything without a mark).
  virtual void ClearToMark();
  // Pushes Share of the top n entries, deepest first; false when n is negative or too large.
  virtual bool CopyTop(std::int32_t n);
  // Pushes Share of the entry n places below the top; false without one.
  virtual bool Index(std::int32_t n);
  // Element offset + i of `array` receives Share of entry i (bottom first); missing elements are
  // skipped.
  virtual void StoreInto(CDW_PostscriptVM_Object_Array* array, std::int32_t offset);
  // Turns the top n entries by j places (positive: toward the top); false when n is negative or
  // too large.
  virtual bool Roll(std::int32_t n, std::int32_t j);
  // roll's usual case done in place: n and j are integers on top, 1 <= n <= 16 and the n entries
  // are there below them. Pops both and turns the window; false, with nothing changed, otherwise.
  bool RollSmallOnTop();
  // The window of the top n entries (n <= Size()), as roll turns it.
  TDW_PostscriptVM_Slot* TopWindow(std::int32_t n) { return entries_.end() - n; }
  // What roll with operands n and j does to the window of the top n entries, for 1 <= n <= 16;
  // none when nothing moves (or n is out of that range).
  using TurnFunction = void (*)(TDW_PostscriptVM_Slot* window);
  static TurnFunction TurnFor(std::int32_t n, std::int32_t j);
  // Count without the call, for the run's own steps.
  std::int32_t Size() const { return static_cast<std::int32_t>(entries_.size()); }
  // True when n more entries fit without growing the storage or reaching the limit.
  bool HasRoom(std::int32_t n) const { return roomEnd_ - entries_.end() >= n; }
  // CopyTop without the call, for 0 <= n <= Size() when HasRoom(n).
  void CopyTopInRoom(std::int32_t n) {
    // The entries are values nearly always: copied as they stand past the end and counted
    // once, with no call on the way (an object among them takes the general copy instead).
    TDW_PostscriptVM_Slot* const end = entries_.end();
    const TDW_PostscriptVM_Slot* const from = end - n;
    for (std::int32_t i = 0; i < n; ++i) {
      if (from[i].type == 0) [[unlikely]]
        return CopyTopHeldInRoom(n);
      end[i] = from[i];
    }
    entries_.resize(entries_.size() + static_cast<std::size_t>(n));
  }
  virtual void Changed() {}

  // True once a push was dropped for the limit; cleared by Clear.
  bool Overflowed() const { return overflowed_; }
  void SetLimit(std::int32_t limit) {
    limit_ = limit;
    room_ = 0;
    roomEnd_ = entries_.begin();
  }
  // A dropped push also sets *watch to 0 (a run's step ceiling, so that its next step looks).
  void Watch(std::int64_t* watch) { watch_ = watch; }

 protected:
  // The object of an entry, made in place for a value held by value.
  static CDW_PostscriptVM_Object* ObjectIn(TDW_PostscriptVM_Slot& slot) {
    if (slot.type != 0) slot = TDW_PostscriptVM_Slot::Held(slot.Boxed());
    return slot.object;
  }

  // Peek and At are read-only in what they show; giving a value its object changes nothing seen.
  mutable TDW_PostscriptVM_SlotArray entries_;

 private:
  // CopyTopInRoom of entries among which an object is held.
  void CopyTopHeldInRoom(std::int32_t n);
  // A push when the storage is full or the limit is reached: grows the storage (and room_) within
  // the limit, or drops the push beyond it.
  void PushBeyondRoom(TDW_PostscriptVM_Slot slot);
  void Refuse(const TDW_PostscriptVM_Slot& slot);

  std::int32_t limit_ = kDefaultLimit;
  // Entries a push may find without a look at the limit or a reallocation: the smaller of the
  // storage's capacity and the limit.
  std::size_t room_ = 0;
  // Where room_ ends in the storage, which a push compares with the end directly.
  TDW_PostscriptVM_Slot* roomEnd_ = nullptr;
  bool overflowed_ = false;
  std::int64_t* watch_ = nullptr;
};

// The dictionary stack: systemdict, globaldict and userdict at the bottom, which Pop never takes,
// and four dictionaries kept beside it.
class CDW_PostscriptVM_DictStack : public CDW_PostscriptVM_Stack {
 public:
  // Dictionaries the stack holds at most, as many as Ghostscript allows; real files use a few
  // dozen. The bound also keeps a name lookup, which walks the stack, short.
  static constexpr std::int32_t kMaxDepth = 500;

  CDW_PostscriptVM_DictStack() { SetLimit(kMaxDepth); }
  // True when one more dictionary would exceed kMaxDepth.
  bool Full() const { return Count() >= kMaxDepth; }
  CDW_PostscriptVM_Object_Dict* systemdict = nullptr;
  CDW_PostscriptVM_Object_Dict* userdict = nullptr;
  CDW_PostscriptVM_Object_Dict* globaldict = nullptr;
  CDW_PostscriptVM_Object_Dict* errordict = nullptr;  // these four owned
  CDW_PostscriptVM_Object_Dict* internaldict = nullptr;
  CDW_PostscriptVM_Object_Dict* pagedevicedict = nullptr;
  CDW_PostscriptVM_Object_Dict* GlobalFontDirectory = nullptr;

  ~CDW_PostscriptVM_DictStack() override;
  void Push(CDW_PostscriptVM_Object* object) override;
  // None while three dictionaries or fewer are on the stack.
  CDW_PostscriptVM_Object* Pop() override;
  // Releases the stack and the four side dictionaries.
  void Clear() override;

  // Makes and pushes systemdict (populated), globaldict and userdict; makes the side ones.
  void CreateStandardDicts(CDW_PostscriptVM_Context& context);
  // The first value under `name` from the top down (no reference taken) and, when asked, the
  // dictionary holding it; a short alias (mo, li, cv, cp, f, ef, s, colr, gry, rgb, cmyk) defined
  // nowhere is looked up as its long name.
  CDW_PostscriptVM_Object* Lookup(const std::string& name,
                                  CDW_PostscriptVM_Object_Dict** holder = nullptr) const;
  // Lookup of a name object's text, answered from the name's own memory of its last lookup while
  // no dictionary has changed since.
  CDW_PostscriptVM_Object* LookupName(CDW_PostscriptVM_Object* name) const;
  // The first dictionary from the bottom up of that name, or none.
  CDW_PostscriptVM_Object_Dict* FindByName(const std::string& name) const;
  // Replaces the value under the key text in the topmost dictionary holding it; false (object
  // stays the caller's) when none does.
  bool Store(const std::string& key, CDW_PostscriptVM_Object* object);

 private:
  CDW_PostscriptVM_Object* Find(const std::string& key, CDW_PostscriptVM_Object_Dict** holder) const;
  // The entry under `key` from the top down, the aliases included, or none.
  const void* FindEntry(const std::string& key) const;
};
