#include "postscript/CDW_PostscriptVM_Object_Array.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <typeinfo>
#include <utility>

#include "postscript/CDW_PostscriptVM_Context.h"
#include "postscript/CDW_PostscriptVM_Object_Dict.h"
#include "postscript/operators/PsArithmeticOperators.h"
#include "postscript/operators/PsControlOperators.h"
#include "postscript/operators/PsRelationalOperators.h"
#include "postscript/operators/PsStackOperators.h"
#include "postscript/operators/PsTypeOperators.h"

namespace {

[[gnu::noinline]] TDW_PostscriptVM_CodeSlot::Kind ArrayOperatorKindOfClass(const CDW_PostscriptVM_Object& element) {
  const std::type_info& type = typeid(element);
  if (type == typeid(CDW_PostscriptVM_Object_Operator_Add)) return TDW_PostscriptVM_CodeSlot::kAdd;
  if (type == typeid(CDW_PostscriptVM_Object_Operator_Sub)) return TDW_PostscriptVM_CodeSlot::kSub;
  if (type == typeid(CDW_PostscriptVM_Object_Operator_Mul)) return TDW_PostscriptVM_CodeSlot::kMul;
  if (type == typeid(CDW_PostscriptVM_Object_Operator_Div)) return TDW_PostscriptVM_CodeSlot::kDiv;
  if (type == typeid(CDW_PostscriptVM_Object_Operator_Abs)) return TDW_PostscriptVM_CodeSlot::kAbs;
  if (type == typeid(CDW_PostscriptVM_Object_Operator_Neg)) return TDW_PostscriptVM_CodeSlot::kNeg;
  if (type == typeid(CDW_PostscriptVM_Object_Operator_Lt)) return TDW_PostscriptVM_CodeSlot::kLt;
  if (type == typeid(CDW_PostscriptVM_Object_Operator_Le)) return TDW_PostscriptVM_CodeSlot::kLe;
  if (type == typeid(CDW_PostscriptVM_Object_Operator_Gt)) return TDW_PostscriptVM_CodeSlot::kGt;
  if (type == typeid(CDW_PostscriptVM_Object_Operator_Ge)) return TDW_PostscriptVM_CodeSlot::kGe;
  if (type == typeid(CDW_PostscriptVM_Object_Operator_Dup)) return TDW_PostscriptVM_CodeSlot::kDup;
  if (type == typeid(CDW_PostscriptVM_Object_Operator_Copy)) return TDW_PostscriptVM_CodeSlot::kCopy;
  if (type == typeid(CDW_PostscriptVM_Object_Operator_Exch)) return TDW_PostscriptVM_CodeSlot::kExch;
  if (type == typeid(CDW_PostscriptVM_Object_Operator_Pop)) return TDW_PostscriptVM_CodeSlot::kPop;
  if (type == typeid(CDW_PostscriptVM_Object_Operator_Roll)) return TDW_PostscriptVM_CodeSlot::kRoll;
  if (type == typeid(CDW_PostscriptVM_Object_Operator_If)) return TDW_PostscriptVM_CodeSlot::kIf;
  if (type == typeid(CDW_PostscriptVM_Object_Operator_IfElse)) return TDW_PostscriptVM_CodeSlot::kIfElse;
  if (type == typeid(CDW_PostscriptVM_Object_Operator_Cvx)) return TDW_PostscriptVM_CodeSlot::kCvx;
  return TDW_PostscriptVM_CodeSlot::kOperator;
}

// The kind of an operator (a value of type kPsTypeOperator), kept on the operator.
inline TDW_PostscriptVM_CodeSlot::Kind ArrayOperatorKind(CDW_PostscriptVM_Object* element) {
  auto* op = static_cast<CDW_PostscriptVM_Object_Operator*>(element);
  if (op->runKind < 0) op->runKind = ArrayOperatorKindOfClass(*op);
  return static_cast<TDW_PostscriptVM_CodeSlot::Kind>(op->runKind);
}

// add, sub or mul of the top two entries when both are numbers held by value, as the operators
// do it (an integer result past the 32-bit range becomes a real); false, with nothing changed,
// otherwise.
bool ArrayArithmeticInPlace(CDW_PostscriptVM_Stack& stack, TDW_PostscriptVM_CodeSlot::Kind kind) {
  TDW_PostscriptVM_Slot* b = stack.PeekSlot(0);
  TDW_PostscriptVM_Slot* a = stack.PeekSlot(1);
  if (a == nullptr || b == nullptr) return false;
  if (a->type == kPsTypeInt && b->type == kPsTypeInt) {
    const std::int64_t x = a->integer, y = b->integer;
    const std::int64_t r = kind == TDW_PostscriptVM_CodeSlot::kAdd   ? x + y
                           : kind == TDW_PostscriptVM_CodeSlot::kSub ? x - y
                                                                     : x * y;
    *a = r < std::numeric_limits<std::int32_t>::min() || r > std::numeric_limits<std::int32_t>::max()
             ? TDW_PostscriptVM_Slot::Real(static_cast<double>(r))
             : TDW_PostscriptVM_Slot::Int(static_cast<std::int32_t>(r));
  } else if ((a->type == kPsTypeInt || a->type == kPsTypeReal) && (b->type == kPsTypeInt || b->type == kPsTypeReal)) {
    const double x = a->RealOf(), y = b->RealOf();
    *a = TDW_PostscriptVM_Slot::Real(kind == TDW_PostscriptVM_CodeSlot::kAdd   ? x + y
                                     : kind == TDW_PostscriptVM_CodeSlot::kSub ? x - y
                                                                               : x * y);
  } else {
    return false;
  }
  stack.DropValues(1);
  return true;
}

bool ArrayIsNumberValue(const TDW_PostscriptVM_Slot* slot) {
  return slot != nullptr && (slot->type == kPsTypeInt || slot->type == kPsTypeReal);
}

// div, abs, neg and the order comparisons of numbers held by value, as the operators do them (a
// zero divisor gives an infinity; abs and neg of the least integer give a real); false, with
// nothing changed, otherwise.
bool ArrayNumericInPlace(CDW_PostscriptVM_Stack& stack, TDW_PostscriptVM_CodeSlot::Kind kind) {
  TDW_PostscriptVM_Slot* b = stack.PeekSlot(0);
  if (!ArrayIsNumberValue(b)) return false;
  if (kind == TDW_PostscriptVM_CodeSlot::kAbs || kind == TDW_PostscriptVM_CodeSlot::kNeg) {
    if (b->type == kPsTypeReal) {
      b->real = kind == TDW_PostscriptVM_CodeSlot::kAbs ? std::fabs(b->real) : -b->real;
    } else if (b->integer == std::numeric_limits<std::int32_t>::min()) {
      *b = TDW_PostscriptVM_Slot::Real(2147483648.0);
    } else {
      b->integer = kind == TDW_PostscriptVM_CodeSlot::kAbs ? std::abs(b->integer) : -b->integer;
    }
    return true;
  }
  TDW_PostscriptVM_Slot* a = stack.PeekSlot(1);
  if (!ArrayIsNumberValue(a)) return false;
  if (kind == TDW_PostscriptVM_CodeSlot::kDiv) {
    *a = TDW_PostscriptVM_Slot::Real(a->RealOf() / b->RealOf());
  } else {
    // Both integers compare exactly; a real unordered with the other (NaN) answers false.
    const bool integers = a->type == kPsTypeInt && b->type == kPsTypeInt;
    const double x = integers ? 0.0 : a->RealOf(), y = integers ? 0.0 : b->RealOf();
    bool result;
    switch (kind) {
      case TDW_PostscriptVM_CodeSlot::kLt:
        result = integers ? a->integer < b->integer : x < y;
        break;
      case TDW_PostscriptVM_CodeSlot::kLe:
        result = integers ? a->integer <= b->integer : x <= y;
        break;
      case TDW_PostscriptVM_CodeSlot::kGt:
        result = integers ? a->integer > b->integer : x > y;
        break;
      default:
        result = integers ? a->integer >= b->integer : x >= y;
        break;
    }
    *a = TDW_PostscriptVM_Slot::Boolean(result);
  }
  stack.DropValues(1);
  return true;
}

// A name slot's memory of the value it found (TDW_PostscriptVM_CodeSlot::integer): an operator's
// kind, or the kind of the one operator a procedure runs in place and whether it is a procedure;
// 0 when unknown.
constexpr std::int32_t kSoleKindMask = 0xff;
constexpr std::int32_t kSoleStops = 0x100;
constexpr std::int32_t kKnownOperator = 0x200;  // the value itself is the operator
// Procedures run on a frame: one whose lookup also checks its entry, and one not remembered.
constexpr std::int32_t kKnownFrame = -1;
constexpr std::int32_t kKnownFrameOnce = -2;

// Values that hold no other value: freeing one cannot recurse.
bool ArrayElementHoldsNothing(const CDW_PostscriptVM_Object* item) {
  switch (item->type) {
    case kPsTypeInt:
    case kPsTypeReal:
    case kPsTypeBoolean:
    case kPsTypeName:
    case kPsTypeMark:
    case kPsTypeOperator:
      return true;
    default:
      return false;
  }
}

// The execution step of an operator element.
bool ArrayRunOperator(CDW_PostscriptVM_Context& context, CDW_PostscriptVM_Object* element) {
  element->Retain();  // the operator may replace itself in its procedure
  const bool result = element->Execute(context);
  element->Release();
  return result;
}

}  // namespace

TDW_PostscriptVM_ArrayStore::~TDW_PostscriptVM_ArrayStore() {
  for (CDW_PostscriptVM_Object* item : items)
    if (item != nullptr) item->Release();
}

void TDW_PostscriptVM_ArrayStore::HandOverContents(std::vector<CDW_PostscriptVM_Object*>& orphans) {
  // The usual case, an array freed on its own: its list is made once at its size.
  if (orphans.empty()) orphans.reserve(items.size());
  for (CDW_PostscriptVM_Object* item : items) {
    if (item == nullptr) continue;
    // Values that hold nothing (the numbers and names of a pair made into a procedure) are let
    // go of here: freeing them cannot recurse, so they need no turn on the work list.
    if (ArrayElementHoldsNothing(item))
      item->Release();
    else
      orphans.push_back(item);
  }
  items.clear();
  DropCode();
}

TDW_PostscriptVM_CodeSlot TDW_PostscriptVM_CodeSlot::Of(CDW_PostscriptVM_Object* element) {
  TDW_PostscriptVM_CodeSlot slot{};
  slot.object = element;
  if (element == nullptr) {
    slot.kind = kEmpty;
  } else if (element->executable == 0 && element->access == 0 && element->type == kPsTypeInt) {
    slot.kind = kInt;
    slot.integer = static_cast<CDW_PostscriptVM_Object_Int*>(element)->value;
  } else if (element->executable == 0 && element->access == 0 && element->type == kPsTypeReal) {
    slot.kind = kReal;
    slot.real = static_cast<CDW_PostscriptVM_Object_Real*>(element)->value;
  } else if (element->executable == 1 && element->type == kPsTypeName) {
    slot.kind = kName;
    slot.serial = 0;
  } else if (element->executable == 1 && element->type == kPsTypeOperator) {
    slot.kind = ArrayOperatorKind(element);
  } else {
    slot.kind = kOther;
  }
  return slot;
}

bool TDW_PostscriptVM_ArrayStore::BuildCode() {
  // Charged beside the elements' own slots; given back with the storage. A run short of memory
  // goes on without it.
  if (!TryGrow(items.size() * sizeof(TDW_PostscriptVM_CodeSlot))) return false;
  code.clear();
  code.reserve(items.capacity());
  for (CDW_PostscriptVM_Object* item : items) code.push_back(TDW_PostscriptVM_CodeSlot::Of(item));
  MarkIntegers(0, code.size());
  coded = true;
  return true;
}

void TDW_PostscriptVM_ArrayStore::MarkIntegers(std::size_t from, std::size_t to) {
  using Slot = TDW_PostscriptVM_CodeSlot;
  const auto isInt = [](Slot::Kind kind) {
    return kind == Slot::kInt || kind == Slot::kIntThenName || kind == Slot::kIntIntThenName;
  };
  to = std::min(to, code.size());
  for (std::size_t k = from; k < to; ++k) {
    if (!isInt(code[k].kind)) continue;
    const std::size_t size = code.size();
    if (k + 2 < size && isInt(code[k + 1].kind) && code[k + 2].kind == Slot::kName) {
      code[k].kind = Slot::kIntIntThenName;
      code[k].turn = CDW_PostscriptVM_Stack::TurnFor(code[k].integer, code[k + 1].integer);
    } else if (k + 1 < size && code[k + 1].kind == Slot::kName) {
      code[k].kind = Slot::kIntThenName;
    } else {
      code[k].kind = Slot::kInt;
    }
  }
}

void TDW_PostscriptVM_ArrayStore::DropCode() {
  if (!coded) return;
  Shrink(code.size() * sizeof(TDW_PostscriptVM_CodeSlot));
  decltype(code)().swap(code);
  coded = false;
}

CDW_PostscriptVM_Object_Array::CDW_PostscriptVM_Object_Array(std::int32_t count)
    : CDW_PostscriptVM_Object(kPsTypeArray, 0), store_(new TDW_PostscriptVM_ArrayStore()) {
  if (count > 0 && store_->Grow(static_cast<std::size_t>(count) * kSlotBytes)) {
    store_->items.reserve(count);
    for (std::int32_t i = 0; i < count; ++i) store_->items.push_back(new CDW_PostscriptVM_Object_Null());
    length_ = count;
  }
}

CDW_PostscriptVM_Object_Array::CDW_PostscriptVM_Object_Array(std::int32_t executable, std::nullptr_t)
    : CDW_PostscriptVM_Object(kPsTypeArray, executable), store_(new TDW_PostscriptVM_ArrayStore()) {}

CDW_PostscriptVM_Object_Array::CDW_PostscriptVM_Object_Array(TDW_PostscriptVM_ArrayStore* shared)
    : CDW_PostscriptVM_Object(kPsTypeArray, 0), store_(shared) {}

void CDW_PostscriptVM_Object_Array::Reserve(std::int32_t count) {
  if (count > 0 && store_->shares == 1) store_->items.reserve(store_->items.size() + count);
}

bool CDW_PostscriptVM_Object_Array::ChargeForAppends(std::int32_t count) {
  if (count < 0 || store_->shares != 1 || store_->coded ||
      offset_ + length_ != static_cast<std::int32_t>(store_->items.size()))
    return false;
  if (count == 0) return true;
  if (!store_->Grow(static_cast<std::size_t>(count) * kSlotBytes)) return false;
  store_->items.reserve(store_->items.size() + static_cast<std::size_t>(count));
  return true;
}

namespace {

// The array kept for MakeEmpty (plain data, so that reaching it costs no initialisation check),
// and whether the thread is ending.
thread_local CDW_PostscriptVM_Object_Array* arraySpare = nullptr;
thread_local bool arraySpareClosed = false;
// Storage of more elements is not kept: a run that once made a large array keeps nothing big.
constexpr std::size_t kSpareElements = 16;

// Frees the kept array when the thread ends.
struct ArraySpareCloser {
  ~ArraySpareCloser() {
    arraySpareClosed = true;
    if (CDW_PostscriptVM_Object* spare = std::exchange(arraySpare, nullptr)) spare->Release();
  }
};
thread_local ArraySpareCloser arraySpareCloser;
// Set once the closer is made (reaching it costs a call).
thread_local bool arraySpareCloserMade = false;

// Frees the kept array when its storage charges another run than `active` (one that ended, or
// an outer one), so that this run can keep one of its own; true when none is kept.
bool ArraySpareFreedWhenStale(const CDW_PostscriptVM_Memory* active) {
  CDW_PostscriptVM_Object_Array* spare = arraySpare;
  if (spare == nullptr) return true;
  if (spare->ChargesRun(active)) return false;
  arraySpare = nullptr;
  // Its storage charges another run, so Destroy frees it instead of keeping it again.
  spare->references = 1;
  spare->Release();
  return true;
}

}  // namespace

bool CDW_PostscriptVM_Object_Array::ChargesRun(const CDW_PostscriptVM_Memory* memory) const {
  return store_->ChargesTo(memory);
}

CDW_PostscriptVM_Object_Array* CDW_PostscriptVM_Object_Array::MakeEmpty() {
  if (ArraySpareFreedWhenStale(CDW_PostscriptVM_Memory::Active())) return new CDW_PostscriptVM_Object_Array();
  CDW_PostscriptVM_Object_Array* spare = std::exchange(arraySpare, nullptr);
  spare->references = 1;
  return spare;
}

bool CDW_PostscriptVM_Object_Array::KeepForReuse(CDW_PostscriptVM_Object* object) {
  // Under the address sanitizer a freed array is freed, so that a use after its release is
  // caught, as the value lists do.
  if (!ps_object_pool::kPooled || arraySpareClosed) return false;
  if (typeid(*object) != typeid(CDW_PostscriptVM_Object_Array)) return false;
  auto* array = static_cast<CDW_PostscriptVM_Object_Array*>(object);
  TDW_PostscriptVM_ArrayStore* store = array->store_;
  if (store == nullptr || store->shares != 1 || store->items.capacity() > kSpareElements) return false;
  const CDW_PostscriptVM_Memory* active = CDW_PostscriptVM_Memory::Active();
  if (!store->ChargesTo(active) || !ArraySpareFreedWhenStale(active)) return false;
  for (const CDW_PostscriptVM_Object* item : store->items)
    if (item != nullptr && !ArrayElementHoldsNothing(item)) return false;
  for (CDW_PostscriptVM_Object* item : store->items) {
    if (item == nullptr) continue;
    // The numbers of a pair, the usual elements, freed here without the general step.
    if (item->references == 1 && item->type == kPsTypeInt)
      delete static_cast<CDW_PostscriptVM_Object_Int*>(item);
    else if (item->references == 1 && item->type == kPsTypeReal)
      delete static_cast<CDW_PostscriptVM_Object_Real*>(item);
    else
      item->Release();
  }
  store->items.clear();
  if (store->coded) store->DropCode();
  store->ranOnce = false;
  store->Shrink(std::numeric_limits<std::size_t>::max());
  array->executable = 0;
  array->access = 0;
  array->text.clear();
  array->offset_ = 0;
  array->length_ = 0;
  array->stopsOnFailure_ = false;
  // The closer must exist once an array is kept, so that it runs at the thread's end.
  if (!arraySpareCloserMade) {
    static_cast<void>(&arraySpareCloser);
    arraySpareCloserMade = true;
  }
  arraySpare = array;
  return true;
}

CDW_PostscriptVM_Object_Array::~CDW_PostscriptVM_Object_Array() {
  if (store_ != nullptr) LetGoOfStore();
}

void CDW_PostscriptVM_Object_Array::LetGoOfStore() {
  if (--store_->shares <= 0) delete store_;
  store_ = nullptr;
}

void CDW_PostscriptVM_Object_Array::HandOverContents(std::vector<CDW_PostscriptVM_Object*>& orphans) {
  if (store_ == nullptr) return;
  if (store_->shares == 1) store_->HandOverContents(orphans);
  LetGoOfStore();
}

CDW_PostscriptVM_Object* CDW_PostscriptVM_Object_Array::Clone() {
  return new CDW_PostscriptVM_Object_Array();
}

std::int32_t CDW_PostscriptVM_Object_Array::Length() const { return length_; }

CDW_PostscriptVM_Object* CDW_PostscriptVM_Object_Array::ElementAt(std::int32_t index) const {
  if (index < 0 || index >= length_) return nullptr;
  return store_->items[offset_ + index];
}

bool CDW_PostscriptVM_Object_Array::SetElement(std::int32_t index, CDW_PostscriptVM_Object* object) {
  if (index < 0 || index >= length_) return false;
  CDW_PostscriptVM_Object*& slot = store_->items[offset_ + index];
  CDW_PostscriptVM_Object* old = slot;
  slot = object;
  if (store_->coded) {
    const std::size_t at = static_cast<std::size_t>(offset_ + index);
    store_->code[at] = TDW_PostscriptVM_CodeSlot::Of(object);
    store_->MarkIntegers(at >= 2 ? at - 2 : 0, at + 1);
    CDW_PostscriptVM_Object_Dict::EntriesChanged();
  }
  if (old != nullptr) old->Release();
  return true;
}

std::int32_t CDW_PostscriptVM_Object_Array::IntAt(std::int32_t index) const {
  const CDW_PostscriptVM_Object* element = ElementAt(index);
  return element != nullptr ? element->IntValue() : 0;
}

double CDW_PostscriptVM_Object_Array::RealAt(std::int32_t index) const {
  const CDW_PostscriptVM_Object* element = ElementAt(index);
  return element != nullptr ? element->RealValue() : 0.0;
}

bool CDW_PostscriptVM_Object_Array::Detach() {
  if (store_->coded) CDW_PostscriptVM_Object_Dict::EntriesChanged();
  auto* own = new TDW_PostscriptVM_ArrayStore();
  if (!own->Grow(static_cast<std::size_t>(length_) * kSlotBytes)) {
    delete own;
    return false;
  }
  own->items.reserve(length_ + 1);
  for (std::int32_t i = 0; i < length_; ++i) {
    CDW_PostscriptVM_Object* item = store_->items[offset_ + i];
    own->items.push_back(item != nullptr ? item->Retain() : nullptr);
  }
  LetGoOfStore();
  store_ = own;
  offset_ = 0;
  return true;
}

bool CDW_PostscriptVM_Object_Array::Append(CDW_PostscriptVM_Object* object) {
  return InsertAt(object, length_);
}

bool CDW_PostscriptVM_Object_Array::InsertAt(CDW_PostscriptVM_Object* object, std::int32_t index) {
  if (object == nullptr) return false;
  if (index < 0) index = 0;
  if (index > length_) index = length_;
  if (store_->coded) CDW_PostscriptVM_Object_Dict::EntriesChanged();
  // Other holders of the storage must not see elements shift or appear: growing anywhere but at
  // the storage's end takes a copy first.
  const bool atEnd = offset_ + length_ == static_cast<std::int32_t>(store_->items.size());
  if (store_->shares > 1 && (index < length_ || !atEnd) && !Detach()) return false;
  if (!store_->Grow(kSlotBytes)) return false;
  if (store_->coded && !store_->TryGrow(sizeof(TDW_PostscriptVM_CodeSlot))) store_->DropCode();
  store_->items.insert(store_->items.begin() + offset_ + index, object);
  if (store_->coded) {
    const std::size_t at = static_cast<std::size_t>(offset_ + index);
    store_->code.insert(store_->code.begin() + static_cast<std::ptrdiff_t>(at), TDW_PostscriptVM_CodeSlot::Of(object));
    store_->MarkIntegers(at >= 2 ? at - 2 : 0, at + 1);
  }
  ++length_;
  return true;
}

CDW_PostscriptVM_Object_Array* CDW_PostscriptVM_Object_Array::SubArray(std::int32_t index,
                                                                       std::int32_t count) {
  if (index < 0 || index > length_ || (count > 0 && count > length_ - index)) return nullptr;
  if (count <= 0) return new CDW_PostscriptVM_Object_Array();
  auto* sub = new CDW_PostscriptVM_Object_Array(store_);
  ++store_->shares;
  sub->offset_ = offset_ + index;
  sub->length_ = count;
  return sub;
}

void CDW_PostscriptVM_Object_Array::Clear() {
  if (store_->coded) CDW_PostscriptVM_Object_Dict::EntriesChanged();
  std::vector<CDW_PostscriptVM_Object*> orphans;
  if (store_->shares == 1) {
    store_->HandOverContents(orphans);
  }
  LetGoOfStore();
  store_ = new TDW_PostscriptVM_ArrayStore();
  offset_ = length_ = 0;
  for (CDW_PostscriptVM_Object* orphan : orphans) orphan->Release();
}

bool CDW_PostscriptVM_Object_Array::CopyFrom(CDW_PostscriptVM_Object* other) {
  if (other == nullptr || other->type != kPsTypeArray || Length() < other->Length()) return false;
  auto* source = static_cast<CDW_PostscriptVM_Object_Array*>(other);
  for (std::int32_t i = 0; i < source->Length(); ++i) {
    CDW_PostscriptVM_Object* element = source->ElementAt(i);
    CDW_PostscriptVM_Object* copy = element != nullptr ? element->Share() : nullptr;
    if (!SetElement(i, copy) && copy != nullptr) copy->Release();
  }
  return true;
}

CDW_PostscriptVM_Object* CDW_PostscriptVM_Object_Array::CopyInto(CDW_PostscriptVM_Object* other) {
  if (other == nullptr || other->type != kPsTypeArray || other->Length() < Length()) return nullptr;
  auto* target = static_cast<CDW_PostscriptVM_Object_Array*>(other);
  if (!target->CopyFrom(this)) return nullptr;
  return target->SubArray(0, Length());
}

namespace {

// True while a name slot's remembered lookup still holds: no dictionary changed since, and its
// entry still holds the value it found.
inline bool RememberedLookupHolds(const TDW_PostscriptVM_CodeSlot& slot) {
  return slot.serial == CDW_PostscriptVM_Object_Dict::EntriesSerial() && slot.found != nullptr &&
         static_cast<const TDW_PostscriptVM_DictStore::Entry*>(slot.entry)->second == slot.found;
}

// True while a name slot that remembers what its value runs (an operator, or a procedure of one
// operator) still finds that value: replacing such a value under its key changes the serial too
// (CDW_PostscriptVM_Object_Dict::Put), so the serial alone tells.
inline bool KnownLookupHolds(const TDW_PostscriptVM_CodeSlot& slot) {
  return slot.integer > 0 && slot.serial == CDW_PostscriptVM_Object_Dict::EntriesSerial();
}

}  // namespace

// Inline: it is asked at every call of a procedure by name.
inline CDW_PostscriptVM_Object* CDW_PostscriptVM_Object_Array::SoleInPlaceOperator() const {
  if (length_ != 1 || !store_->coded) return nullptr;
  const TDW_PostscriptVM_CodeSlot& slot = store_->code[offset_];
  CDW_PostscriptVM_Object* op = nullptr;
  if (slot.kind == TDW_PostscriptVM_CodeSlot::kName) {
    // The name's lookup as the procedure's own run would use it; a stale one is left to that run.
    if (!RememberedLookupHolds(slot) || slot.found->type != kPsTypeOperator) return nullptr;
    op = slot.found;
  } else if (slot.kind >= TDW_PostscriptVM_CodeSlot::kOperator && slot.kind != TDW_PostscriptVM_CodeSlot::kOther) {
    op = slot.object;
  } else {
    return nullptr;
  }
  const TDW_PostscriptVM_CodeSlot::Kind kind = ArrayOperatorKind(op);
  return kind >= TDW_PostscriptVM_CodeSlot::kAdd && kind <= TDW_PostscriptVM_CodeSlot::kRoll ? op : nullptr;
}

// A procedure whose one element is exch by a name that remembers it, where its run would take
// a level of nesting and a step and swap the top two entries: the caller may do that instead of
// running it. The step is counted here when it answers true.
inline bool CDW_PostscriptVM_Object_Array::ExchangesInPlace(CDW_PostscriptVM_Context& context) const {
  if (length_ != 1 || !store_->coded) return false;
  const TDW_PostscriptVM_CodeSlot& slot = store_->code[offset_];
  if (slot.kind != TDW_PostscriptVM_CodeSlot::kName || !KnownLookupHolds(slot) ||
      slot.integer != (TDW_PostscriptVM_CodeSlot::kExch | kKnownOperator))
    return false;
  // The call's step is the if's own; the procedure's run counts its exch.
  if (!context.CanNest() || context.operandStack.Size() < 2 || !context.StepsPass(1)) return false;
  context.PassSteps(1);
  return true;
}

namespace {

// An integer slot's steps and those of the name after it (kIntThenName: `n K`) or of the integer
// and name after it (kIntIntThenName: `n j R`) done as one, when the name calls copy (roll), as
// an operator or as the one operator of a procedure, and every step would succeed in place:
// the integers are that operator's operands and are never pushed. `rest` is the count of slots
// after this one in the running array. The slots passed over besides this one; 0 (nothing done)
// when the steps are to be done one by one.
inline std::int32_t ArrayFusedSteps(CDW_PostscriptVM_Context& context, const TDW_PostscriptVM_CodeSlot* slot,
                                    std::int32_t rest) {
  const bool two = slot->kind == TDW_PostscriptVM_CodeSlot::kIntIntThenName;
  const std::int32_t skipped = two ? 2 : 1;
  if (rest < skipped) return 0;
  const TDW_PostscriptVM_CodeSlot& call = slot[skipped];
  if (!KnownLookupHolds(call)) return 0;
  const std::int32_t known = call.integer;
  const std::int32_t kind = known & kSoleKindMask;
  std::int32_t steps = skipped + 1;  // the integers and the operator
  if ((known & kKnownOperator) == 0) {
    // A one-operator procedure: its call is a step too, and takes a level of nesting.
    ++steps;
    if (!context.CanNest()) return 0;
  }
  if (!context.StepsPass(steps)) return 0;
  CDW_PostscriptVM_Stack& stack = context.operandStack;
  if (two) {
    // The pushes of n and j would have fitted.
    const std::int32_t n = slot->integer;
    if (kind != TDW_PostscriptVM_CodeSlot::kRoll || !stack.HasRoom(2) || n < 1 || n > 16 || n > stack.Size())
      return 0;
    if (slot->turn != nullptr) slot->turn(stack.TopWindow(n));
  } else {
    const std::int32_t n = slot->integer;
    // The push of n and the copies fit: none is refused.
    if (kind != TDW_PostscriptVM_CodeSlot::kCopy || n < 0 || n > stack.Size() || !stack.HasRoom(std::max(n, 1)))
      return 0;
    stack.CopyTopInRoom(n);
  }
  context.PassSteps(steps);
  return skipped;
}

}  // namespace

[[gnu::noinline]] bool CDW_PostscriptVM_Object_Array::RunOperatorStep(CDW_PostscriptVM_Context& context,
                                                                     CDW_PostscriptVM_Object* op,
                                                                     CDW_PostscriptVM_Object_Array* soleCallee) {
  // The whole call if the procedure no longer runs one operator, which its remembered kind rules
  // out.
  if (op == nullptr) op = soleCallee->SoleInPlaceOperator();
  if (op == nullptr) return soleCallee->Execute(context);
  return ArrayRunOperator(context, op);
}

bool CDW_PostscriptVM_Object_Array::RunElements(CDW_PostscriptVM_Context& context, bool stopOnFailure) {
  if (!context.EnterNested()) return false;
  Retain();  // the body may drop the last other reference to it
  // A procedure that the running one calls by a name looked up before, the commonest step of
  // all, runs in this loop on a frame of its own instead of through a call: as its own run
  // would, it holds itself, takes a level of nesting, and ends at its first failing step when it
  // is a procedure, which then fails the step that called it. Deeper than kFrames, the call.
  struct Frame {
    CDW_PostscriptVM_Object_Array* array;
    std::int32_t index;  // of the calling element
    bool stopOnFailure;
  };
  constexpr std::int32_t kFrames = 16;
  Frame frames[kFrames];
  std::int32_t depth = 0;
  CDW_PostscriptVM_Object_Array* array = this;
  bool stop = stopOnFailure;
  // The body may change the array: its length and code are read again after every step that ran
  // anything but what this loop does in place (which changes no array), and on every change of
  // frame.
  std::int32_t length = 0;
  TDW_PostscriptVM_CodeSlot* code = nullptr;  // none: the elements are read one by one
  bool reread = true;
  for (std::int32_t i = 0;; ++i) {
    if (reread) {
      reread = false;
      length = array->length_;
      TDW_PostscriptVM_ArrayStore* store = array->store_;
      code = store->coded ? store->code.data() + array->offset_ : nullptr;
    }
    bool stepped = false;
    if (i >= length) {
      if (depth == 0) break;
      // The called procedure ran to its end: its step succeeded.
      array->Release();
      context.LeaveNested();
      --depth;
      array = frames[depth].array;
      i = frames[depth].index;
      stop = frames[depth].stopOnFailure;
      reread = true;
      continue;
    }
    TDW_PostscriptVM_CodeSlot read;
    TDW_PostscriptVM_CodeSlot* slot;
    if (code != nullptr) [[likely]] {
      slot = code + i;
    } else {
      // An array's first run reads its elements one by one (as does a run whose memory refused
      // the code); the second makes the code.
      TDW_PostscriptVM_ArrayStore* store = array->store_;
      if (i == 0 && std::exchange(store->ranOnce, true) && store->BuildCode()) {
        --i;
        reread = true;
        continue;
      }
      read = TDW_PostscriptVM_CodeSlot::Of(store->items[array->offset_ + i]);
      slot = &read;
    }
    // Tested by likelihood: names and operators are most steps of a procedure set.
    const TDW_PostscriptVM_CodeSlot::Kind kind = slot->kind;
    CDW_PostscriptVM_Object* op = nullptr;  // an operator to run as this step
    // Or the procedure of one operator whose operator (of kind opKind) is this step's; the
    // operator itself is looked at only when its call is needed.
    CDW_PostscriptVM_Object_Array* soleCallee = nullptr;
    TDW_PostscriptVM_CodeSlot::Kind opKind = TDW_PostscriptVM_CodeSlot::kOperator;
    // Set when the operator is the only element of a procedure called by name, run without a
    // frame: whether a failure of it fails this step (a procedure) or is passed over (an
    // executable array that goes on after a failing step, as its run would to its end).
    enum : std::uint8_t { kNoCall, kCallStops, kCallGoesOn } soleCall = kNoCall;
    if (kind == TDW_PostscriptVM_CodeSlot::kName) {
      // ExecuteHeldName's paths for a name whose lookup still holds, without the call. The
      // value remembered in the slot is the entry's value while the entry still holds it.
      CDW_PostscriptVM_Object* found = slot->found;
      if (!KnownLookupHolds(*slot) && !RememberedLookupHolds(*slot)) [[unlikely]] {
        CDW_PostscriptVM_Object* element = array->store_->items[array->offset_ + i];
        found = context.dictStack.LookupName(element);
        const auto* name = static_cast<const CDW_PostscriptVM_Object_Name*>(element);
        slot->entry = name->lookupEntry;
        slot->serial = name->lookupSerial;
        slot->found = found;
        slot->integer = 0;
      }
      // What the slot remembers of the value while its lookup holds (0: nothing yet): an
      // operator's kind, or the kind of the one operator of a procedure run in place (`/R { roll }
      // def`, the commonest call of procedure sets), whose operator is then this step's, inside
      // the call's level of nesting; whatever could change what either runs (the procedure's
      // elements, the operator's entry) changes the lookup serial. kKnownFrame: another
      // procedure, run on a frame.
      std::int32_t known = slot->integer;
      if (known == 0 && found != nullptr) {
        if (found->type == kPsTypeOperator) {
          known = ArrayOperatorKind(found) | kKnownOperator;
        } else if (found->type == kPsTypeArray && found->executable == 1) {
          auto* called = static_cast<CDW_PostscriptVM_Object_Array*>(found);
          known = kKnownFrame;
          if (called->length_ == 1) {
            if (CDW_PostscriptVM_Object* first = called->SoleInPlaceOperator())
              known = ArrayOperatorKind(first) | (called->stopsOnFailure_ ? kSoleStops : 0);
          }
          // A procedure of one element not run in place yet may be by its next call (once it
          // has its code): it is looked at again then.
          if (known == kKnownFrame && called->length_ == 1) {
            if (slot != &read) slot->integer = 0;
            known = kKnownFrameOnce;
          }
        }
        if (slot != &read && known != kKnownFrameOnce) slot->integer = known;
      }
      if (known > 0 && (known & kKnownOperator) != 0) {
        op = found;
        opKind = static_cast<TDW_PostscriptVM_CodeSlot::Kind>(known & kSoleKindMask);
      } else if (known > 0) {
        // The level of nesting the call takes is entered only if the operator's own step runs
        // (nothing done in place looks at it); a refusal is as the call's would be.
        if (!context.CountStep() || (!context.CanNest() && !context.EnterNested())) {
          stepped = false;
        } else {
          soleCallee = static_cast<CDW_PostscriptVM_Object_Array*>(found);
          opKind = static_cast<TDW_PostscriptVM_CodeSlot::Kind>(known & kSoleKindMask);
          soleCall = (known & kSoleStops) != 0 ? kCallStops : kCallGoesOn;
        }
      } else if (known < 0) {
        // An executable array (the entry still holds it, so its type and flag stand).
        auto* called = static_cast<CDW_PostscriptVM_Object_Array*>(found);
        if (!context.CountStep()) {
          stepped = false;
        } else if (depth == kFrames) {
          stepped = found->Execute(context);
          reread = true;
        } else if (!context.EnterNested()) {
          stepped = false;
        } else {
          called->Retain();
          frames[depth++] = Frame{array, i, stop};
          array = called;
          stop = called->stopsOnFailure_;
          i = -1;
          reread = true;
          continue;
        }
      } else if (found != nullptr && found->type == kPsTypeOperator) {
        op = found;
        opKind = ArrayOperatorKind(found);
      } else {
        stepped = context.ExecuteHeldName(array->store_->items[array->offset_ + i]);
        reread = true;
      }
    } else if (kind >= TDW_PostscriptVM_CodeSlot::kOperator && kind != TDW_PostscriptVM_CodeSlot::kOther) {
      // An operator element (as bind leaves them, or put there).
      op = slot->object;
      opKind = kind;
    } else if (kind >= TDW_PostscriptVM_CodeSlot::kInt && kind <= TDW_PostscriptVM_CodeSlot::kIntIntThenName) {
      if (kind != TDW_PostscriptVM_CodeSlot::kInt) {
        if (const std::int32_t fused = ArrayFusedSteps(context, slot, length - i - 1)) {
          i += fused;
          continue;
        }
      }
      // Literal numbers are pushed by value.
      stepped = context.CountStep();
      if (stepped) {
        context.operandStack.PushInt(slot->integer);
        context.operandStack.Changed();
      }
    } else if (kind == TDW_PostscriptVM_CodeSlot::kReal) {
      stepped = context.CountStep();
      if (stepped) {
        context.operandStack.PushReal(slot->real);
        context.operandStack.Changed();
      }
    } else if (kind == TDW_PostscriptVM_CodeSlot::kOther) {
      CDW_PostscriptVM_Object* object = slot->object;
      if (object->type == kPsTypeArray) {
        // ExecuteToken's step for an array (a procedure body before if, ifelse or def): it is
        // pushed as it is, sharing its elements, and runs nothing that could change this array.
        stepped = context.CountStep();
        if (stepped) {
          context.operandStack.Push(object->Retain());
          context.operandStack.Changed();
        }
      } else if (object->type == kPsTypeMark && object->text.size() == 1 && object->text[0] == '[') {
        // ExecuteToken's step for "[": the mark is pushed.
        stepped = context.CountStep();
        if (stepped) {
          context.operandStack.Push(object->Retain());
          context.operandStack.Changed();
        }
      } else if (object->type == kPsTypeMark && object->text.size() == 1 && object->text[0] == ']') {
        // And for "]": the entries down to the mark become an array.
        stepped = context.CountStep();
        if (stepped) {
          CDW_PostscriptVM_Object_Array* made = context.operandStack.CollectToMark();
          if (made == nullptr) {
            context.SetError(kPsErrorType);
            stepped = false;
          } else {
            context.operandStack.Push(made);
            context.operandStack.Changed();
          }
        }
      } else if (object->type == kPsTypeName && object->executable == 0) {
        // And for a literal name: the procedure's own name is pushed, shared (a name's text and
        // flags change only through a copy of it, see RunSetAccess and WithExecutable).
        stepped = context.CountStep();
        if (stepped) {
          context.operandStack.Push(object->Retain());
          context.operandStack.Changed();
        }
      } else {
        stepped = context.ExecuteToken(object->Retain());
        reread = true;
      }
    } else {
      continue;  // no element
    }
    if (op != nullptr || soleCallee != nullptr) {
      // The execution step of an operator, without its call where the usual case is done here.
      // `general` asks for the operator's own step.
      bool general = false;
      if (!context.CountStep()) {
        stepped = false;
      } else {
        CDW_PostscriptVM_Stack& stack = context.operandStack;
        switch (opKind) {
          case TDW_PostscriptVM_CodeSlot::kAdd:
          case TDW_PostscriptVM_CodeSlot::kSub:
          case TDW_PostscriptVM_CodeSlot::kMul:
            stepped = ArrayArithmeticInPlace(stack, opKind);
            general = !stepped;
            break;
          case TDW_PostscriptVM_CodeSlot::kDiv:
          case TDW_PostscriptVM_CodeSlot::kAbs:
          case TDW_PostscriptVM_CodeSlot::kNeg:
          case TDW_PostscriptVM_CodeSlot::kLt:
          case TDW_PostscriptVM_CodeSlot::kLe:
          case TDW_PostscriptVM_CodeSlot::kGt:
          case TDW_PostscriptVM_CodeSlot::kGe:
            stepped = ArrayNumericInPlace(stack, opKind);
            general = !stepped;
            break;
          case TDW_PostscriptVM_CodeSlot::kDup:
          case TDW_PostscriptVM_CodeSlot::kCopy: {
            // Values held by value are copied as they stand; a push past the stack's limit
            // fails as the operators' do.
            const TDW_PostscriptVM_Slot* top = stack.PeekSlot(0);
            if (opKind == TDW_PostscriptVM_CodeSlot::kDup && top != nullptr && top->type != 0) {
              stack.PushSlot(TDW_PostscriptVM_Slot(*top));
            } else if (opKind == TDW_PostscriptVM_CodeSlot::kCopy && top != nullptr && top->type == kPsTypeInt &&
                       top->integer >= 0 && top->integer < stack.Size()) {
              const std::int32_t n = top->integer;
              stack.DropValues(1);
              if (stack.HasRoom(n)) {
                stack.CopyTopInRoom(n);
              } else {
                stack.CopyTop(n);
              }
            } else {
              general = true;
              break;
            }
            stepped = !stack.Overflowed();
            if (!stepped) context.SetError(kPsErrorRange);
            break;
          }
          case TDW_PostscriptVM_CodeSlot::kExch:
            if (stack.Size() >= 2) {
              std::swap(*stack.PeekSlot(0), *stack.PeekSlot(1));
              stepped = true;
            } else {
              general = true;
            }
            break;
          case TDW_PostscriptVM_CodeSlot::kPop:
            if (stack.Size() >= 1) {
              stack.Drop();
              stepped = true;
            } else {
              general = true;
            }
            break;
          case TDW_PostscriptVM_CodeSlot::kRoll:
            stepped = stack.RollSmallOnTop();
            general = !stepped;
            break;
          case TDW_PostscriptVM_CodeSlot::kIf:
          case TDW_PostscriptVM_CodeSlot::kIfElse: {
            // A boolean held by value below procedures: the chosen one runs on a frame of this
            // loop, as a procedure called by name does.
            const std::int32_t procedures = opKind == TDW_PostscriptVM_CodeSlot::kIf ? 1 : 2;
            const TDW_PostscriptVM_Slot* below = stack.PeekSlot(procedures);
            const TDW_PostscriptVM_Slot* top = stack.PeekSlot(0);
            const TDW_PostscriptVM_Slot* second = stack.PeekSlot(1);
            if (below == nullptr || below->type != kPsTypeBoolean || top->type != 0 ||
                top->object->type != kPsTypeArray || top->object->executable != 1 ||
                (procedures == 2 && (second->type != 0 || second->object->type != kPsTypeArray ||
                                     second->object->executable != 1))) {
              general = true;
              break;
            }
            const bool condition = below->integer != 0;
            CDW_PostscriptVM_Object* chosen;
            if (procedures == 1) {
              chosen = condition ? top->object : nullptr;
              if (!condition) top->object->Release();
            } else {
              chosen = condition ? second->object : top->object;
              (condition ? top : second)->object->Release();
            }
            stack.DropValues(procedures + 1);
            if (chosen == nullptr) {
              stepped = true;
            } else if (static_cast<CDW_PostscriptVM_Object_Array*>(chosen)->ExchangesInPlace(context)) {
              // `{ exch }`, the usual body of a comparison: its run, without a frame.
              std::swap(*stack.PeekSlot(0), *stack.PeekSlot(1));
              chosen->Release();
              stepped = true;
            } else if (depth == kFrames) {
              stepped = chosen->Execute(context);
              chosen->Release();
              reread = true;
            } else if (!context.EnterNested()) {
              chosen->Release();
              stepped = false;
            } else {
              // The frame holds the reference the stack held.
              auto* called = static_cast<CDW_PostscriptVM_Object_Array*>(chosen);
              frames[depth++] = Frame{array, i, stop};
              array = called;
              stop = called->stopsOnFailure_;
              i = -1;
              reread = true;
              continue;
            }
            break;
          }
          case TDW_PostscriptVM_CodeSlot::kCvx: {
            // An array that only the stack holds (as "[ ... ] cvx" makes) changes its flag in
            // place, as the operator does it.
            TDW_PostscriptVM_Slot* top = stack.PeekSlot(0);
            if (top != nullptr && top->type == 0 && top->object->type == kPsTypeArray && top->object->references == 1 &&
                top->object->access == 0 && typeid(*top->object) == typeid(CDW_PostscriptVM_Object_Array)) {
              top->object->executable = 1;
              stepped = true;
            } else {
              general = true;
            }
            break;
          }
          default:
            general = true;
            break;
        }
      }
      if (general) {
        // CanNest held, and nothing done since changed the nesting.
        if (soleCall != kNoCall) context.EnterNested();
        stepped = RunOperatorStep(context, op, soleCallee);
        if (soleCall != kNoCall) context.LeaveNested();
        reread = true;
      }
      if (soleCall != kNoCall) {
        if (soleCall == kCallGoesOn) stepped = true;
      }
    }
    // A failed step ends a procedure's run, and that fails the step that called it, and so on.
    while (!stepped && stop) {
      if (depth == 0) {
        Release();
        context.LeaveNested();
        return false;
      }
      array->Release();
      context.LeaveNested();
      --depth;
      array = frames[depth].array;
      i = frames[depth].index;
      stop = frames[depth].stopOnFailure;
      reread = true;
    }
  }
  Release();
  context.LeaveNested();
  return true;
}

bool CDW_PostscriptVM_Object_Array::Execute(CDW_PostscriptVM_Context& context) {
  if (executable != 1) return CDW_PostscriptVM_Object::Execute(context);
  // Each step's answer is ignored; only a refused nesting ends it with false.
  return RunElements(context, false);
}

CDW_PostscriptVM_Object_Proc::CDW_PostscriptVM_Object_Proc() : CDW_PostscriptVM_Object_Array(1, nullptr) {
  stopsOnFailure_ = true;
}

bool CDW_PostscriptVM_Object_Proc::Execute(CDW_PostscriptVM_Context& context) {
  return RunElements(context, true);
}

void CDW_PostscriptVM_Object_Proc::Closed() {}
