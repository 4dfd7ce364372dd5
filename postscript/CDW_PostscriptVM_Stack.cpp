/*
 * Implements the operand stack of the PostScript virtual machine and the dictionary stack built on
 * it. Plain numbers and booleans sit directly in their slots, while everything else is an object
 * whose reference the slot owns, so moving a slot costs no reference counting and copying one may.
 * Pushes compare against a cached room, the smaller of capacity and limit, and take the slow path
 * only when that is used up. The dictionary stack resolves names from the top down and lets name
 * objects remember the entry found, valid while the global entries serial stays the same.
 */
#include "postscript/CDW_PostscriptVM_Stack.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <limits>
#include <utility>

#include "postscript/CDW_PostscriptVM_Context.h"
#include "postscript/CDW_PostscriptVM_Object_Array.h"
#include "postscript/CDW_PostscriptVM_Object_Dict.h"
#include "postscript/CDW_PostscriptVM_Object_DictSystem.h"

namespace {

// A slot keeps only a type and a number, so an executable or access-restricted value must stay an
// object or it would lose those attributes.
bool StackIsPlainValue(const CDW_PostscriptVM_Object* object) {
  return (object->type == kPsTypeInt || object->type == kPsTypeReal || object->type == kPsTypeBoolean) &&
         object->executable == 0 && object->access == 0;
}

// Call only after StackIsPlainValue: any type that is neither integer nor real is taken as a
// boolean.
TDW_PostscriptVM_Slot StackValueOf(const CDW_PostscriptVM_Object* object) {
  if (object->type == kPsTypeInt)
    return TDW_PostscriptVM_Slot::Int(static_cast<const CDW_PostscriptVM_Object_Int*>(object)->value);
  if (object->type == kPsTypeReal)
    return TDW_PostscriptVM_Slot::Real(static_cast<const CDW_PostscriptVM_Object_Real*>(object)->value);
  return TDW_PostscriptVM_Slot::Boolean(object->IntValue() != 0);
}

// Turns a window of N entries by 0 < shift < N places: entry k moves to (k + shift) modulo N.
template <std::int32_t N>
void StackRollSmall(TDW_PostscriptVM_Slot* window, std::int32_t shift) {
  // The window is copied out first because source and target places overlap. With N = 3 and shift
  // = 1, a b c becomes c a b.
  TDW_PostscriptVM_Slot turned[N];
  for (std::int32_t k = 0; k < N; ++k) turned[k] = window[k];
  for (std::int32_t k = 0; k < N; ++k) {
    std::int32_t to = k + shift;
    // One subtraction is enough, since k and shift are both below N and their sum stays below 2N.
    if (to >= N) to -= N;
    window[to] = turned[k];
  }
}

// The sequence starts at 0, hence N + 1; the leading null fills index 0, so a window size indexes
// the table directly.
template <std::int32_t... N>
constexpr std::array<void (*)(TDW_PostscriptVM_Slot*, std::int32_t), sizeof...(N) + 1> StackSmallRolls(
    std::integer_sequence<std::int32_t, N...>) {
  return {nullptr, &StackRollSmall<N + 1>...};
}

// Entry n rolls a window of n entries.
constexpr auto kStackSmallRolls = StackSmallRolls(std::make_integer_sequence<std::int32_t, 16>());

// A window of N entries turned by Shift places, each move fixed.
template <std::int32_t N, std::int32_t Shift>
void StackTurnFixed(TDW_PostscriptVM_Slot* window) {
  TDW_PostscriptVM_Slot turned[N];
  for (std::int32_t k = 0; k < N; ++k) turned[k] = window[k];
  for (std::int32_t k = 0; k < N; ++k) window[(k + Shift) % N] = turned[k];
}

template <std::int32_t N, std::int32_t... Shift>
constexpr std::array<CDW_PostscriptVM_Stack::TurnFunction, 16> StackTurnsOf(
    std::integer_sequence<std::int32_t, Shift...>) {
  // Shift 0 moves nothing; shifts of N and beyond do not occur.
  return {(Shift == 0 || Shift >= N ? nullptr : &StackTurnFixed<N, (Shift < N ? Shift : 0)>)...};
}

template <std::int32_t... N>
constexpr std::array<std::array<CDW_PostscriptVM_Stack::TurnFunction, 16>, 17> StackTurnTable(
    std::integer_sequence<std::int32_t, N...>) {
  // Row 0 is all null, so that n needs no adjustment as an index.
  return {std::array<CDW_PostscriptVM_Stack::TurnFunction, 16>{},
          StackTurnsOf<N + 1>(std::make_integer_sequence<std::int32_t, 16>())...};
}

// Entry [n][shift] turns a window of n entries by shift places.
constexpr auto kStackTurns = StackTurnTable(std::make_integer_sequence<std::int32_t, 16>());

// j modulo n in 0..n-1 (n > 0), without a division for the shifts rolls usually take.
std::int32_t RollShift(std::int32_t n, std::int32_t j) {
  // For n = 5, j = -2 gives 3 by the second test. j = -7 reaches the division, whose remainder -2
  // keeps the sign of j and is lifted to 3.
  if (j >= 0 && j < n) return j;
  if (j < 0 && j >= -n) return j + n;
  const auto shift = static_cast<std::int32_t>(static_cast<std::int64_t>(j) % n);
  return shift < 0 ? shift + n : shift;
}

// The type must be tested first: only a slot of type 0 holds an object to look into.
bool StackIsMark(const TDW_PostscriptVM_Slot& slot) {
  return slot.type == 0 && slot.object->type == kPsTypeMark;
}

}  // namespace

std::int32_t TDW_PostscriptVM_Slot::Truncated(double value) {
  // A plain cast of a value out of range is undefined; saturate instead.
  if (std::isnan(value)) return 0;
  if (value >= 2147483647.0) return std::numeric_limits<std::int32_t>::max();
  if (value <= -2147483648.0) return std::numeric_limits<std::int32_t>::min();
  return static_cast<std::int32_t>(value);
}

// A value gets a new object that the caller must release or hand on. A held object comes back as
// it is, without another reference, so the slot's own reference is the one passed along.
CDW_PostscriptVM_Object* TDW_PostscriptVM_Slot::Boxed() const {
  switch (type) {
    case kPsTypeInt:
      return new CDW_PostscriptVM_Object_Int(integer);
    case kPsTypeReal:
      return new CDW_PostscriptVM_Object_Real(real);
    case kPsTypeBoolean:
      return new CDW_PostscriptVM_Object_Boolean(integer != 0);
    default:
      return object;
  }
}

// A held object that qualifies as a plain value is copied as a bare number and its reference count
// stays as it was; any other object is shared by both slots.
TDW_PostscriptVM_Slot TDW_PostscriptVM_Slot::CopyHeld() const {
  if (StackIsPlainValue(object)) return StackValueOf(object);
  return Held(object->Share());
}

// The caller must have made sure that n entries exist and that n more fit. The source pointer
// stays valid only because unchecked pushes never move the storage.
void CDW_PostscriptVM_Stack::CopyTopHeldInRoom(std::int32_t n) {
  const TDW_PostscriptVM_Slot* from = entries_.end() - n;
  for (std::int32_t i = 0; i < n; ++i) entries_.PushUnchecked(from[i].Copy());
}

// Takes over the caller's reference: a held slot keeps it, a plain value gives it up, but only
// after the number has been read out of the object.
TDW_PostscriptVM_Slot PostscriptSlotOf(CDW_PostscriptVM_Object* object) {
  if (!StackIsPlainValue(object)) return TDW_PostscriptVM_Slot::Held(object);
  const TDW_PostscriptVM_Slot slot = StackValueOf(object);
  object->Release();
  return slot;
}

// Slots move as raw bytes, so their references move along uncounted and the old block is freed
// without dropping any entry. Capacity goes 16, 32, 64 and so on.
void TDW_PostscriptVM_SlotArray::Grow() {
  const std::size_t count = size();
  const std::size_t room = count == 0 ? 16 : 2 * capacity();
  auto* grown = static_cast<TDW_PostscriptVM_Slot*>(::operator new(room * sizeof(TDW_PostscriptVM_Slot)));
  if (count > 0) std::memcpy(grown, begin_, count * sizeof(TDW_PostscriptVM_Slot));
  ::operator delete(begin_);
  begin_ = grown;
  end_ = grown + count;
  last_ = grown + room;
}

CDW_PostscriptVM_Stack::~CDW_PostscriptVM_Stack() { CDW_PostscriptVM_Stack::Clear(); }

// Slow path of a push. It takes over the slot's reference even when the limit refuses it.
void CDW_PostscriptVM_Stack::PushBeyondRoom(TDW_PostscriptVM_Slot slot) {
  if (static_cast<std::int32_t>(entries_.size()) >= limit_) {
    Refuse(slot);
    return;
  }
  entries_.push_back(slot);
  // Capping the room by the limit lets one comparison cover both storage and limit: with a limit
  // of 500 and a capacity of 512 the room is 500. The end pointer is recomputed because growing
  // moves the storage.
  room_ = std::min(entries_.capacity(), static_cast<std::size_t>(std::max(limit_, 0)));
  roomEnd_ = entries_.begin() + room_;
}

// The overflow mark stays until Clear. The slot is copied only because Drop needs a non-const one;
// the reference released is the caller's.
void CDW_PostscriptVM_Stack::Refuse(const TDW_PostscriptVM_Slot& slot) {
  overflowed_ = true;
  if (watch_ != nullptr) *watch_ = 0;
  TDW_PostscriptVM_Slot refused = slot;
  refused.Drop();
}

CDW_PostscriptVM_Object* CDW_PostscriptVM_Stack::At(std::int32_t i) const {
  if (i < 0 || i >= Count()) return nullptr;
  return ObjectIn(entries_[i]);
}

// Only a mark whose text is "[" ends the search; other marks on the way become elements. Without
// one the whole stack is cleared and null is returned.
CDW_PostscriptVM_Object_Array* CDW_PostscriptVM_Stack::CollectToMark() {
  std::int32_t mark = Size() - 1;
  while (mark >= 0 && !(StackIsMark(entries_[mark]) && entries_[mark].object->text.size() == 1 &&
                        entries_[mark].object->text[0] == '['))
    --mark;
  if (mark < 0) {
    Clear();
    return nullptr;
  }
  CDW_PostscriptVM_Object_Array* array = CDW_PostscriptVM_Object_Array::MakeEmpty();
  std::int32_t i = mark + 1;
  // Charging memory for all elements at once avoids a check per element. References pass from the
  // slots to the array, so appended entries must not be dropped afterwards.
  if (array->ChargeForAppends(Size() - mark - 1)) {
    for (; i < Size(); ++i) array->AppendCharged(ObjectIn(entries_[i]));
  } else {
    // Element by element, so that the array holds what the memory took.
    array->Reserve(Size() - mark - 1);
    for (; i < Size(); ++i) {
      CDW_PostscriptVM_Object* element = ObjectIn(entries_[i]);
      // Leaves i at the refused element, whose reference still belongs to the stack, so the
      // release loop below starts with it.
      if (!array->Append(element)) break;
    }
  }
  // Whatever the run's memory refused is released with the rest.
  for (std::int32_t j = i; j < Size(); ++j) entries_[j].Drop();
  entries_[mark].Drop();
  // Cuts the slots off without releasing them; by now each reference was either moved to the array
  // or dropped.
  entries_.resize(mark);
  return array;
}

// Counts down to a mark of any kind, not just "[". Without a mark the result is the full size, so
// the count alone does not tell whether one was found.
std::int32_t CDW_PostscriptVM_Stack::CountToMark() const {
  for (std::int32_t i = Size() - 1; i >= 0; --i)
    if (StackIsMark(entries_[i])) return Size() - 1 - i;
  return Size();
}

void CDW_PostscriptVM_Stack::Clear() {
  // The entries are moved out before they are released, so the stack is already empty and
  // consistent while objects are being destroyed. A room of 0 sends the next push through
  // PushBeyondRoom, which sets it up again.
  TDW_PostscriptVM_SlotArray entries;
  entries.swap(entries_);
  room_ = 0;
  roomEnd_ = entries_.begin();
  for (TDW_PostscriptVM_Slot& entry : entries) entry.Drop();
  overflowed_ = false;
}

void CDW_PostscriptVM_Stack::ClearToMark() {
  Changed();
  while (!entries_.empty()) {
    // Must be read before Drop, which may destroy the object. The mark goes too, and without any
    // mark the stack ends up empty.
    const bool isMark = StackIsMark(entries_.back());
    Drop();
    if (isMark) break;
  }
  Changed();
}

// A bad n returns false and changes nothing. With 5 entries and n = 2, entries 3 and 4 are copied
// in that order.
bool CDW_PostscriptVM_Stack::CopyTop(std::int32_t n) {
  const auto count = static_cast<std::int32_t>(entries_.size());
  if (n < 0 || n > count) return false;
  const std::int32_t first = count - n;
  if (entries_.size() + static_cast<std::size_t>(n) <= room_) {
    // Room for all of them: no look at the limit per entry, and the storage does not move.
    const TDW_PostscriptVM_Slot* from = entries_.begin() + first;
    for (std::int32_t i = 0; i < n; ++i) entries_.PushUnchecked(from[i].Copy());
    return true;
  }
  // Indexes afresh each time instead of keeping a pointer, because a push may move the storage.
  for (std::int32_t i = 0; i < n; ++i) PushSlot(entries_[first + i].Copy());
  return true;
}

bool CDW_PostscriptVM_Stack::Index(std::int32_t n) {
  const TDW_PostscriptVM_Slot* entry = PeekSlot(n);
  if (entry == nullptr) return false;
  // The copy is complete before the push begins, so entry is not read once the storage may have
  // moved.
  PushSlot(entry->Copy());
  return true;
}

// The bottom entry goes to offset. The stack keeps its entries and the array gets references of
// its own; one that SetElement turns down is released here.
void CDW_PostscriptVM_Stack::StoreInto(CDW_PostscriptVM_Object_Array* array, std::int32_t offset) {
  if (array == nullptr) return;
  for (std::int32_t i = 0; i < Count(); ++i) {
    const TDW_PostscriptVM_Slot& entry = entries_[i];
    CDW_PostscriptVM_Object* copy = entry.type != 0 ? entry.Boxed() : entry.object->Share();
    if (!array->SetElement(offset + i, copy)) copy->Release();
  }
}

bool CDW_PostscriptVM_Stack::Roll(std::int32_t n, std::int32_t j) {
  if (n < 0 || n > static_cast<std::int32_t>(entries_.size())) return false;
  if (n == 0) return true;
  // Turning by j places equals turning by j modulo n; done at once rather than place by place.
  const std::int32_t shift = RollShift(n, j);
  if (shift == 0) return true;
  const auto first = entries_.end() - n;
  // Procedure sets roll a handful of entries all the time: a window of up to 16 entries turns in
  // code made for its size, without a loop or a call.
  if (n <= 16) {
    kStackSmallRolls[n](&*first, shift);
    return true;
  }
  // The top shift entries go to the bottom of the window. With n = 20 and j = -1 the shift is 19,
  // so the lowest entry ends on top.
  std::rotate(first, entries_.end() - shift, entries_.end());
  return true;
}

// Null means either a window size outside 1 to 16 or a turn that moves nothing; callers that must
// tell them apart have to check n themselves.
CDW_PostscriptVM_Stack::TurnFunction CDW_PostscriptVM_Stack::TurnFor(std::int32_t n, std::int32_t j) {
  if (n < 1 || n > 16) return nullptr;
  return kStackTurns[n][RollShift(n, j)];
}

// Rolls with n and j taken from the stack itself. On false nothing has changed, so the operands
// are still there for a general roll.
bool CDW_PostscriptVM_Stack::RollSmallOnTop() {
  TDW_PostscriptVM_Slot* const end = entries_.end();
  const std::size_t count = entries_.size();
  if (count < 2 || end[-1].type != kPsTypeInt || end[-2].type != kPsTypeInt) return false;
  const std::int32_t j = end[-1].integer;
  const std::int32_t n = end[-2].integer;
  if (n < 1 || n > 16 || static_cast<std::size_t>(n) > count - 2) return false;
  const std::int32_t shift = RollShift(n, j);
  // The operands are in-slot integers and own no reference, so cutting them off is enough. The old
  // end pointer stays usable: for a b c 3 1 the window starts at end - 5 and becomes c a b.
  entries_.resize(count - 2);
  if (shift != 0) kStackSmallRolls[n](end - 2 - n, shift);
  return true;
}

namespace {

// Tried only after every dictionary has failed, so a program's own definition of such a short name
// wins.
constexpr const char* kDictStackAliases[][2] = {
    {"mo", "moveto"},   {"li", "lineto"},       {"cv", "curveto"},        {"cp", "closepath"},
    {"f", "fill"},      {"ef", "eofill"},       {"s", "stroke"},          {"colr", "setcolor"},
    {"gry", "setgray"}, {"rgb", "setrgbcolor"}, {"cmyk", "setcmykcolor"},
};

}  // namespace

// Runs before the base destructor, which then finds an empty stack; the side dictionaries are
// released only by this Clear.
CDW_PostscriptVM_DictStack::~CDW_PostscriptVM_DictStack() { CDW_PostscriptVM_DictStack::Clear(); }

void CDW_PostscriptVM_DictStack::Push(CDW_PostscriptVM_Object* object) {
  // Changing the stack can change what a name resolves to, so entries remembered by LookupName
  // must be given up.
  CDW_PostscriptVM_Object_Dict::EntriesChanged();
  CDW_PostscriptVM_Stack::Push(object);
}

CDW_PostscriptVM_Object* CDW_PostscriptVM_DictStack::Pop() {
  // The three dictionaries pushed by CreateStandardDicts cannot be popped.
  if (Count() <= 3) return nullptr;
  CDW_PostscriptVM_Object_Dict::EntriesChanged();
  return CDW_PostscriptVM_Stack::Pop();
}

void CDW_PostscriptVM_DictStack::Clear() {
  CDW_PostscriptVM_Object_Dict::EntriesChanged();
  CDW_PostscriptVM_Stack::Clear();
  // These four never lie on the stack and hold their own references. The other three pointers only
  // borrow from stack entries, which are gone by now, so they are just nulled.
  for (CDW_PostscriptVM_Object_Dict** side :
       {&errordict, &internaldict, &pagedevicedict, &GlobalFontDirectory}) {
    if (*side != nullptr) (*side)->Release();
    *side = nullptr;
  }
  systemdict = userdict = globaldict = nullptr;
}

// Push order decides precedence: userdict on top is searched before globaldict, and systemdict
// last. The dictionaries made after it stay off the stack, so name lookup does not search them.
void CDW_PostscriptVM_DictStack::CreateStandardDicts(CDW_PostscriptVM_Context& context) {
  Clear();
  auto* system = new CDW_PostscriptVM_Object_DictSystem(context.NextDictSerial());
  system->Populate();
  systemdict = system;
  Push(system);
  globaldict = context.NewDict("globaldict");
  Push(globaldict);
  userdict = context.NewDict("userdict");
  Push(userdict);
  errordict = context.NewDict("errordict");
  internaldict = context.NewDict("internaldict");
  internaldict->Populate();
  pagedevicedict = context.NewDict("pagedevicedict");
  GlobalFontDirectory = context.NewDict("GlobalFontDirectory");
}

// Hashes the key once for all dictionaries and returns the topmost match. The holder is written
// only on success.
CDW_PostscriptVM_Object* CDW_PostscriptVM_DictStack::Find(const std::string& key,
                                                          CDW_PostscriptVM_Object_Dict** holder) const {
  const std::size_t hash = TDW_PostscriptVM_DictStore::Hash(key);
  for (auto it = entries_.rbegin(); it != entries_.rend(); ++it) {
    if (it->type != 0 || it->object->type != kPsTypeDict) continue;
    auto* dict = static_cast<CDW_PostscriptVM_Object_Dict*>(it->object);
    if (CDW_PostscriptVM_Object* value = dict->GetHashed(key, hash)) {
      if (holder != nullptr) *holder = dict;
      return value;
    }
  }
  return nullptr;
}

CDW_PostscriptVM_Object* CDW_PostscriptVM_DictStack::Lookup(const std::string& name,
                                                            CDW_PostscriptVM_Object_Dict** holder) const {
  // An empty string also reads as a zero byte at index 0, so it is tested first to keep it from
  // going through NameKey.
  const bool plain = name.empty() || name[0] != '\0';
  if (CDW_PostscriptVM_Object* value =
          Find(plain ? name : CDW_PostscriptVM_Object_Dict::NameKey(name), holder))
    return value;
  for (const auto& alias : kDictStackAliases)
    if (name == alias[0]) return Find(alias[1], holder);
  return nullptr;
}

// Must search in the same order as Lookup, aliases included. It returns the entry rather than its
// value, so a value replaced within that entry is seen without a new search.
const void* CDW_PostscriptVM_DictStack::FindEntry(const std::string& name) const {
  auto find = [this](const std::string& key) -> const TDW_PostscriptVM_DictStore::Entry* {
    const std::size_t hash = TDW_PostscriptVM_DictStore::Hash(key);
    for (auto it = entries_.rbegin(); it != entries_.rend(); ++it) {
      if (it->type != 0 || it->object->type != kPsTypeDict) continue;
      if (const auto* entry = static_cast<CDW_PostscriptVM_Object_Dict*>(it->object)->EntryHashed(key, hash))
        return entry;
    }
    return nullptr;
  };
  const bool plain = name.empty() || name[0] != '\0';
  if (const auto* entry = find(plain ? name : CDW_PostscriptVM_Object_Dict::NameKey(name))) return entry;
  for (const auto& alias : kDictStackAliases)
    if (name == alias[0]) return find(alias[1]);
  return nullptr;
}

CDW_PostscriptVM_Object* CDW_PostscriptVM_DictStack::LookupName(CDW_PostscriptVM_Object* name) const {
  if (name->type != kPsTypeName) return Lookup(name->text);
  auto* cached = static_cast<CDW_PostscriptVM_Object_Name*>(name);
  const std::uint64_t serial = CDW_PostscriptVM_Object_Dict::EntriesSerial();
  // Misses are remembered too, as a null entry. The pointer may be followed only while the serial
  // matches, since a change of entries can make it stale.
  if (cached->lookupSerial != serial) {
    cached->lookupEntry = FindEntry(name->text);
    cached->lookupSerial = serial;
  }
  const auto* entry = static_cast<const TDW_PostscriptVM_DictStore::Entry*>(cached->lookupEntry);
  return entry != nullptr ? entry->second : nullptr;
}

// Searches from the bottom up by the dictionary's own name, so the lowest of several with the same
// name is found.
CDW_PostscriptVM_Object_Dict* CDW_PostscriptVM_DictStack::FindByName(const std::string& name) const {
  for (const TDW_PostscriptVM_Slot& entry : entries_)
    if (entry.type == 0 && entry.object->type == kPsTypeDict && entry.object->text == name)
      return static_cast<CDW_PostscriptVM_Object_Dict*>(entry.object);
  return nullptr;
}

// Replaces the value in the topmost dictionary that already has the key and never adds one. It
// uses Find, so aliases do not apply and the key is taken as given.
bool CDW_PostscriptVM_DictStack::Store(const std::string& key, CDW_PostscriptVM_Object* object) {
  CDW_PostscriptVM_Object_Dict* holder = nullptr;
  if (Find(key, &holder) == nullptr) return false;
  return holder->Replace(key, object);
}
