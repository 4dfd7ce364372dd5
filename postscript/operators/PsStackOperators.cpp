/*
 * Rearranges the operand stack and reads or writes elements of composite values, with all data
 * passing through context.operandStack. Operands come off topmost first, so the last one written
 * in PostScript is the first one popped, and those already popped when an operator fails are not
 * put back. Held owns a popped object until Take hands its reference on. Operators that can grow
 * the stack finish with PushedAll, and forall runs its procedure through ForAllPass, which tells
 * an exit and a run limit apart from an ordinary pass.
 */
#include "postscript/operators/PsStackOperators.h"

#include <string>
#include <utility>
#include <vector>

#include "postscript/CDW_PostscriptVM_Object_Array.h"
#include "postscript/CDW_PostscriptVM_Object_Dict.h"
#include "postscript/CDW_PostscriptVM_Object_String.h"
#include "postscript/operators/PostscriptOperatorRows.h"

using ps_data::Held;

namespace ps_stack_ops {

// A push the stack refused for its limit ends the operator with a range error.
bool PushedAll(CDW_PostscriptVM_Context& context) {
  // Push returns nothing to test, so the stack is asked afterwards; call this after the pushes it
  // is meant to cover.
  if (!context.operandStack.Overflowed()) return true;
  context.SetError(kPsErrorRange);
  return false;
}

bool IsInt(const CDW_PostscriptVM_Object* object) { return ps_data::IsType(object, kPsTypeInt); }

// Pops an index or count; code 3 when missing, 2 when not an integer.
bool PopInt(CDW_PostscriptVM_Context& context, std::int32_t& value) {
  // The slot is read in place, which spares making an object for an integer held by value. Type
  // and number are taken before Drop, because the pointer leads into the entry being dropped. An
  // operand of the wrong type is dropped too, and value then stays as the caller set it.
  const TDW_PostscriptVM_Slot* operand = context.operandStack.PeekSlot(0);
  if (operand == nullptr) {
    context.SetError(kPsErrorMissing);
    return false;
  }
  const bool integer = operand->ValueType() == kPsTypeInt;
  if (integer) value = operand->IntOf();
  context.operandStack.Drop();
  if (!integer) {
    context.SetError(kPsErrorType);
    return false;
  }
  return true;
}

}  // namespace ps_stack_ops

bool CDW_PostscriptVM_Object_Operator_Clear::Execute(CDW_PostscriptVM_Context& context) {
  context.operandStack.Clear();
  return true;
}

bool CDW_PostscriptVM_Object_Operator_ClearToMark::Execute(CDW_PostscriptVM_Context& context) {
  context.operandStack.ClearToMark();
  return true;
}

bool CDW_PostscriptVM_Object_Operator_Count::Execute(CDW_PostscriptVM_Context& context) {
  // The argument is worked out before the push, so the number does not count itself: three entries
  // give 3 and leave four.
  context.operandStack.Push(new CDW_PostscriptVM_Object_Int(context.operandStack.Count()));
  return ps_stack_ops::PushedAll(context);
}

bool CDW_PostscriptVM_Object_Operator_CountToMark::Execute(CDW_PostscriptVM_Context& context) {
  context.operandStack.Push(new CDW_PostscriptVM_Object_Int(context.operandStack.CountToMark()));
  return ps_stack_ops::PushedAll(context);
}

bool CDW_PostscriptVM_Object_Operator_Dup::Execute(CDW_PostscriptVM_Context& context) {
  // A slot of type 0 holds an object; other slots carry their value themselves, which is why the
  // object is looked at only after that test. The copy is finished before PushSlot, since top
  // points into the stack being changed.
  const TDW_PostscriptVM_Slot* top = context.operandStack.PeekSlot(0);
  if (top == nullptr) return Fail(context, kPsErrorMissing);
  // An operator keeps its name: the same object, not a new one.
  const TDW_PostscriptVM_Slot copy = top->type == 0 && top->object->type == kPsTypeOperator
                                         ? TDW_PostscriptVM_Slot::Held(top->object->Retain())
                                         : top->Copy();
  context.operandStack.PushSlot(copy);
  return ps_stack_ops::PushedAll(context);
}

bool CDW_PostscriptVM_Object_Operator_Exch::Execute(CDW_PostscriptVM_Context& context) {
  CDW_PostscriptVM_Stack& stack = context.operandStack;
  if (stack.Count() >= 2) {
    // Swapping the slots moves both entries without touching a reference count or making an object
    // for a plain value.
    std::swap(*stack.PeekSlot(0), *stack.PeekSlot(1));
    return true;
  }
  Held top(context.operandStack.Pop());
  if (!top) return Fail(context, kPsErrorMissing);
  Held below(context.operandStack.Pop());
  if (!below) return Fail(context, kPsErrorMissing);
  context.operandStack.Push(top.Take());
  context.operandStack.Push(below.Take());
  return true;
}

bool CDW_PostscriptVM_Object_Operator_Index::Execute(CDW_PostscriptVM_Context& context) {
  std::int32_t n = 0;
  // The index goes first, so that 0 means the entry that was beneath it. With `a b c 2 index`, n
  // is 2 and a is pushed again. A negative n is a range error, while one reaching below the bottom
  // counts as a missing operand.
  if (!ps_stack_ops::PopInt(context, n)) return false;
  if (n < 0) return Fail(context, kPsErrorRange);
  if (!context.operandStack.Index(n)) return Fail(context, kPsErrorMissing);
  return ps_stack_ops::PushedAll(context);
}

bool CDW_PostscriptVM_Object_Operator_Mark::Execute(CDW_PostscriptVM_Context& context) {
  // The mark is run as a token and not pushed directly, so the outcome of ExecuteToken is the
  // outcome of the operator.
  return context.ExecuteToken(new CDW_PostscriptVM_Object_Mark("["));
}

bool CDW_PostscriptVM_Object_Operator_Pop::Execute(CDW_PostscriptVM_Context& context) {
  // Drop gives no result to test, so an empty stack has to be caught beforehand.
  if (context.operandStack.Count() == 0) return Fail(context, kPsErrorMissing);
  context.operandStack.Drop();
  return true;
}

bool CDW_PostscriptVM_Object_Operator_Roll::Execute(CDW_PostscriptVM_Context& context) {
  std::int32_t j = 0;
  std::int32_t n = 0;
  CDW_PostscriptVM_Stack& stack = context.operandStack;
  // A true result means the roll is complete, operands included. After false the code below reads
  // both operands again, so RollSmallOnTop must leave them in place whenever it declines.
  if (stack.RollSmallOnTop()) return true;
  const TDW_PostscriptVM_Slot* top = stack.PeekSlot(0);
  const TDW_PostscriptVM_Slot* below = stack.PeekSlot(1);
  // Comparing type, not ValueType, admits only integers stored in the slot itself. An integer held
  // as an object has slot type 0 and goes through PopInt, as does a missing or wrongly typed
  // operand, so that the right error is set.
  if (top != nullptr && below != nullptr && top->type == kPsTypeInt && below->type == kPsTypeInt) {
    // The usual case, read in place: two integers held by value.
    j = top->integer;
    n = below->integer;
    stack.DropValues(2);
  } else if (!ps_stack_ops::PopInt(context, j) || !ps_stack_ops::PopInt(context, n)) {
    return false;
  }
  if (n < 0) return Fail(context, kPsErrorRange);
  // For `a b c 3 1 roll`, j is 1 and n is 3, and the three entries become c a b. Both numbers must
  // be off the stack by now, or they would be counted among the n entries. Too few entries for n
  // is reported as a missing operand.
  if (!context.operandStack.Roll(n, j)) return Fail(context, kPsErrorMissing);
  return true;
}

bool CDW_PostscriptVM_Object_Operator_Copy::Execute(CDW_PostscriptVM_Context& context) {
  const TDW_PostscriptVM_Slot* count = context.operandStack.PeekSlot(0);
  // An integer on top selects the stack form of copy; anything else on top is taken as the
  // destination of a composite copy. ValueType sees an integer whether it sits in the slot or in
  // an object.
  if (count != nullptr && count->ValueType() == kPsTypeInt) {
    // The usual case, read in place: copy of the top n entries.
    const std::int32_t n = count->IntOf();
    context.operandStack.Drop();
    if (n < 0) return Fail(context, kPsErrorRange);
    // With `a b 2 copy` the stack ends as a b a b. The two failures stay apart: fewer than n
    // entries is a missing operand, and growing past the stack's limit is a range error from
    // PushedAll.
    if (!context.operandStack.CopyTop(n)) return Fail(context, kPsErrorMissing);
    return ps_stack_ops::PushedAll(context);
  }
  Held top(context.operandStack.Pop());
  if (!top) return Fail(context, kPsErrorMissing);
  if (top->type == kPsTypeInt) {
    const std::int32_t n = top->IntValue();
    if (n < 0) return Fail(context, kPsErrorRange);
    if (!context.operandStack.CopyTop(n)) return Fail(context, kPsErrorMissing);
    return ps_stack_ops::PushedAll(context);
  }
  Held source(context.operandStack.Pop());
  if (!source) return Fail(context, kPsErrorMissing);
  const std::int32_t kind = top->type;
  const bool composite = kind == kPsTypeArray || kind == kPsTypeString || kind == kPsTypeDict;
  // For `source destination copy` both operands must be of one kind, so an array cannot be copied
  // into a string. This test comes before CopyInto, which leaves length as the one cause of a null
  // result.
  if (!composite || source->type != kind) return Fail(context, kPsErrorType);
  CDW_PostscriptVM_Object* result = source->CopyInto(top.get());
  // Only a destination too short for the source is refused here.
  if (result == nullptr) return Fail(context, kPsErrorRange);
  // The result is pushed without a Retain: the stack takes over the reference that CopyInto
  // returned.
  context.operandStack.Push(result);
  return true;
}

bool CDW_PostscriptVM_Object_Operator_Get::Execute(CDW_PostscriptVM_Context& context) {
  Held key(context.operandStack.Pop());
  if (!key) return Fail(context, kPsErrorMissing);
  Held container(context.operandStack.Pop());
  if (!container) return Fail(context, kPsErrorMissing);
  // Filled in by the dictionary and name cases, which break out to the shared lookup after the
  // switch. The other cases push their answer, or fail, and return from inside it.
  CDW_PostscriptVM_Object_Dict* dict = nullptr;
  switch (container->type) {
    case kPsTypeArray: {
      if (!ps_stack_ops::IsInt(key.get())) return Fail(context, kPsErrorType);
      auto* array = static_cast<CDW_PostscriptVM_Object_Array*>(container.get());
      // ElementAt does the range test itself and answers null for an index outside the array, so
      // the index is not compared with the length here.
      CDW_PostscriptVM_Object* element = array->ElementAt(key->IntValue());
      if (element == nullptr) return Fail(context, kPsErrorRange);
      context.operandStack.Push(ps_data::Handed(element));
      return true;
    }
    case kPsTypeString: {
      if (!ps_stack_ops::IsInt(key.get())) return Fail(context, kPsErrorType);
      auto* string = static_cast<CDW_PostscriptVM_Object_String*>(container.get());
      const std::int32_t index = key->IntValue();
      // IntAt returns a plain number that could not signal a bad index, so the range is tested
      // first. For `(abc) 1 get`, index 1 is below the length 3 and the result is 98, the code of
      // b.
      if (index < 0 || index >= string->Length()) return Fail(context, kPsErrorRange);
      context.operandStack.Push(new CDW_PostscriptVM_Object_Int(string->IntAt(index)));
      return true;
    }
    case kPsTypeDict:
      dict = static_cast<CDW_PostscriptVM_Object_Dict*>(container.get());
      break;
    case kPsTypeNull:
      // Prologs read entries of dictionaries that were never made.
      context.operandStack.Push(new CDW_PostscriptVM_Object_Null());
      return true;
    case kPsTypeName:
      // A standing dictionary named by its name, such as /userdict.
      dict = context.dictStack.FindByName(container->text);
      if (dict == nullptr) return Fail(context, kPsErrorType);
      break;
    default:
      return Fail(context, kPsErrorType);
  }
  CDW_PostscriptVM_Object* value = dict->GetObject(key.get());
  // A missing key reads as null rather than stopping the prologs that probe for it.
  context.operandStack.Push(value != nullptr ? ps_data::Handed(value) : new CDW_PostscriptVM_Object_Null());
  return true;
}

bool CDW_PostscriptVM_Object_Operator_Put::Execute(CDW_PostscriptVM_Context& context) {
  Held value(context.operandStack.Pop());
  if (!value) return Fail(context, kPsErrorMissing);
  Held key(context.operandStack.Pop());
  if (!key) return Fail(context, kPsErrorMissing);
  Held container(context.operandStack.Pop());
  if (!container) return Fail(context, kPsErrorMissing);
  switch (container->type) {
    case kPsTypeArray: {
      if (!ps_stack_ops::IsInt(key.get())) return Fail(context, kPsErrorType);
      auto* array = static_cast<CDW_PostscriptVM_Object_Array*>(container.get());
      const std::int32_t index = key->IntValue();
      if (index < 0 || index >= array->Length()) return Fail(context, kPsErrorRange);
      // The index was tested before Take, so on the error paths value still owns its object and
      // releases it. From here on the array owns that reference.
      array->SetElement(index, value.Take());
      return true;
    }
    case kPsTypeString: {
      if (!ps_stack_ops::IsInt(key.get()) || value->type != kPsTypeInt) return Fail(context, kPsErrorType);
      auto* string = static_cast<CDW_PostscriptVM_Object_String*>(container.get());
      const std::int32_t byte = value->IntValue();
      // A string element is one byte, so 256 and -1 are both refused. The position is left to
      // SetIntAt, whose false becomes the same range error. `(abc) 1 65 put` turns the string into
      // (aAc).
      if (byte < 0 || byte > 255 || !string->SetIntAt(key->IntValue(), byte))
        return Fail(context, kPsErrorRange);
      return true;
    }
    case kPsTypeDict: {
      auto* dict = static_cast<CDW_PostscriptVM_Object_Dict*>(container.get());
      // Null cannot serve as a key for storing; the test comes before Take, while value still owns
      // its object.
      if (key->type == kPsTypeNull) return Fail(context, kPsErrorType);
      if (!dict->PutObject(key.get(), value.Take())) return Fail(context, kPsErrorRange);
      return true;
    }
    case kPsTypeNull:
      // The counterpart of get on null: a store into a dictionary that was never made succeeds and
      // keeps nothing, so such a prolog runs on.
      return true;
    default:
      return Fail(context, kPsErrorType);
  }
}

bool CDW_PostscriptVM_Object_Operator_Length::Execute(CDW_PostscriptVM_Context& context) {
  Held operand(context.operandStack.Pop());
  if (!operand) return Fail(context, kPsErrorMissing);
  std::int32_t length = 0;
  switch (operand->type) {
    case kPsTypeArray:
    case kPsTypeString:
    case kPsTypeDict:
      length = operand->Length();
      break;
    case kPsTypeName:
      // A name is measured by the bytes of its text, so /abc gives 3.
      length = static_cast<std::int32_t>(operand->text.size());
      break;
    default:
      return Fail(context, kPsErrorType);
  }
  context.operandStack.Push(new CDW_PostscriptVM_Object_Int(length));
  return true;
}

bool CDW_PostscriptVM_Object_Operator_GetInterval::Execute(CDW_PostscriptVM_Context& context) {
  Held count(context.operandStack.Pop());
  if (!count) return Fail(context, kPsErrorMissing);
  Held index(context.operandStack.Pop());
  if (!index) return Fail(context, kPsErrorMissing);
  Held container(context.operandStack.Pop());
  if (!container) return Fail(context, kPsErrorMissing);
  if (!ps_stack_ops::IsInt(count.get()) || !ps_stack_ops::IsInt(index.get()))
    return Fail(context, kPsErrorType);
  const std::int32_t first = index->IntValue();
  const std::int32_t n = count->IntValue();
  // Only the sign of the count is tested here. Whether first and n fit the container is left to
  // SubString and SubArray, whose null turns into a range error further down. `[5 6 7 8] 1 2
  // getinterval` has first 1 and n 2, and gives [6 7].
  if (n < 0) return Fail(context, kPsErrorRange);
  CDW_PostscriptVM_Object* interval = nullptr;
  if (container->type == kPsTypeString) {
    interval = static_cast<CDW_PostscriptVM_Object_String*>(container.get())->SubString(first, n);
  } else if (container->type == kPsTypeArray) {
    interval = static_cast<CDW_PostscriptVM_Object_Array*>(container.get())->SubArray(first, n);
    // An interval of a procedure is a procedure.
    if (interval != nullptr) interval->executable = container->executable;
  } else {
    return Fail(context, kPsErrorType);
  }
  if (interval == nullptr) return Fail(context, kPsErrorRange);
  context.operandStack.Push(interval);
  return true;
}

bool CDW_PostscriptVM_Object_Operator_PutInterval::Execute(CDW_PostscriptVM_Context& context) {
  Held source(context.operandStack.Pop());
  if (!source) return Fail(context, kPsErrorMissing);
  Held index(context.operandStack.Pop());
  if (!index) return Fail(context, kPsErrorMissing);
  Held destination(context.operandStack.Pop());
  if (!destination) return Fail(context, kPsErrorMissing);
  if (!ps_stack_ops::IsInt(index.get())) return Fail(context, kPsErrorType);
  const std::int32_t kind = destination->type;
  if ((kind != kPsTypeArray && kind != kPsTypeString) || source->type != kind)
    return Fail(context, kPsErrorType);
  const std::int32_t first = index->IntValue();
  const std::int32_t n = source->Length();
  // Written as a subtraction because first + n could overflow 32 bits. With a destination of 5 and
  // first at 3, a source of 2 fits and one of 3 is refused, since 3 > 5 - 3. An empty source at
  // first 5 passes and writes nothing.
  if (first < 0 || first > destination->Length() || n > destination->Length() - first)
    return Fail(context, kPsErrorRange);
  if (kind == kPsTypeString) {
    auto* target = static_cast<CDW_PostscriptVM_Object_String*>(destination.get());
    // Copied first: the two may share bytes.
    const std::string bytes(static_cast<CDW_PostscriptVM_Object_String*>(source.get())->Bytes());
    // Through unsigned char, a byte such as 200 arrives as 200; where char is signed it would
    // otherwise arrive as -56.
    for (std::int32_t k = 0; k < n; ++k) target->SetIntAt(first + k, static_cast<unsigned char>(bytes[k]));
    return true;
  }
  auto* target = static_cast<CDW_PostscriptVM_Object_Array*>(destination.get());
  auto* from = static_cast<CDW_PostscriptVM_Object_Array*>(source.get());
  // All source elements are gathered before the first write, because source and destination may
  // overlap. Writing the first three elements of [a b c d] at index 1 one by one would spread a
  // over the whole array; gathered first, they give [a a b c].
  std::vector<CDW_PostscriptVM_Object*> elements;
  elements.reserve(n);
  for (std::int32_t k = 0; k < n; ++k) {
    CDW_PostscriptVM_Object* element = from->ElementAt(k);
    // Each gathered entry is a reference that SetElement takes over below. An empty place is
    // filled with a null object, so elements keeps exactly n entries and its positions match those
    // of the source.
    elements.push_back(element != nullptr ? element->Share() : new CDW_PostscriptVM_Object_Null());
  }
  for (std::int32_t k = 0; k < n; ++k) target->SetElement(first + k, elements[k]);
  return true;
}

namespace ps_stack_ops {

// kGoOn also covers a pass that failed for an ordinary reason, kExited ends the loop as a success,
// and kLimit ends it as a failure of the whole operator.
enum class ForAllStep { kGoOn, kExited, kLimit };

// Runs one pass of forall's procedure.
ForAllStep ForAllPass(CDW_PostscriptVM_Context& context, CDW_PostscriptVM_Object* procedure) {
  // Counted before the procedure runs, so a pass over an empty procedure uses up the budget too.
  if (!context.CountStep()) return ForAllStep::kLimit;
  const bool ok = procedure->Execute(context);
  // An exit can show itself in two ways, as the exitRequested flag or as a failed call with the
  // exit code. Both traces are wiped below; either one left behind would end an enclosing loop as
  // well.
  if (context.exitRequested || (!ok && context.errorCode == kPsErrorExit)) {
    // The exit belongs to this forall; nothing outside it sees it.
    context.exitRequested = false;
    if (context.errorCode == kPsErrorExit) context.ClearError();
    return ForAllStep::kExited;
  }
  return ForAllStep::kGoOn;
}

}  // namespace ps_stack_ops

bool CDW_PostscriptVM_Object_Operator_ForAll::Execute(CDW_PostscriptVM_Context& context) {
  Held procedure(context.operandStack.Pop());
  if (!procedure) return Fail(context, kPsErrorMissing);
  Held container(context.operandStack.Pop());
  if (!container) return Fail(context, kPsErrorMissing);
  if (!ps_data::IsProcedure(procedure.get())) return Fail(context, kPsErrorType);
  auto step = ps_stack_ops::ForAllStep::kGoOn;
  // A failing pass does not end forall (prologs rely on it), an exit does, and a limit of the run
  // (its step budget or memory) ends it with that limit's code.
  switch (container->type) {
    case kPsTypeArray: {
      auto* array = static_cast<CDW_PostscriptVM_Object_Array*>(container.get());
      const std::int32_t length = array->Length();
      // The length is fixed before the first pass, and places without an element are skipped
      // without running the procedure.
      for (std::int32_t i = 0; i < length; ++i) {
        CDW_PostscriptVM_Object* element = array->ElementAt(i);
        if (element == nullptr) continue;
        context.operandStack.Push(ps_data::Handed(element));
        step = ps_stack_ops::ForAllPass(context, procedure.get());
        if (step != ps_stack_ops::ForAllStep::kGoOn) break;
      }
      break;
    }
    case kPsTypeString: {
      auto* string = static_cast<CDW_PostscriptVM_Object_String*>(container.get());
      const std::int32_t length = string->Length();
      // The current length is tested again for each pass, so a string that has become shorter
      // during the loop is not read beyond its end.
      for (std::int32_t i = 0; i < length && i < string->Length(); ++i) {
        context.operandStack.Push(new CDW_PostscriptVM_Object_Int(string->IntAt(i)));
        step = ps_stack_ops::ForAllPass(context, procedure.get());
        if (step != ps_stack_ops::ForAllStep::kGoOn) break;
      }
      break;
    }
    case kPsTypeDict: {
      // The entries as they stand now: the procedure may change the dictionary.
      auto* dict = static_cast<CDW_PostscriptVM_Object_Dict*>(container.get());
      std::vector<std::pair<std::string, CDW_PostscriptVM_Object*>> entries;
      entries.reserve(dict->Length());
      std::string key;
      for (std::int32_t i = 0; i < dict->Length(); ++i) {
        // Each listed value gets a reference of its own, which keeps it alive even if the
        // procedure removes or replaces its entry before its turn comes.
        if (CDW_PostscriptVM_Object* value = dict->EntryAt(i, &key))
          entries.emplace_back(key, value->Retain());
      }
      for (auto& entry : entries) {
        // The key goes in first, so the procedure finds the value on top and the key beneath it.
        context.operandStack.Push(CDW_PostscriptVM_Object_Dict::NewKeyObject(entry.first));
        context.operandStack.Push(ps_data::Handed(entry.second));
        step = ps_stack_ops::ForAllPass(context, procedure.get());
        if (step != ps_stack_ops::ForAllStep::kGoOn) break;
      }
      // Reached after a full run, an exit and a limit alike, because break leaves only the loop
      // above. The entries that were never visited are released here too.
      for (auto& entry : entries) entry.second->Release();
      break;
    }
    default:
      return Fail(context, kPsErrorType);
  }
  // An exit counts as success; a limit returns false and leaves its error code standing.
  return step != ps_stack_ops::ForAllStep::kLimit;
}

namespace {

// Only the operators that rearrange the stack are named in this row. copy is among them although
// it also serves composites, while get, put, length, getinterval, putinterval and forall are not.
constexpr TDW_PostscriptVM_OperatorEntry kStackRow[] = {
    {"clear", MakePostscriptOperator<CDW_PostscriptVM_Object_Operator_Clear>},
    {"cleartomark", MakePostscriptOperator<CDW_PostscriptVM_Object_Operator_ClearToMark>},
    {"copy", MakePostscriptOperator<CDW_PostscriptVM_Object_Operator_Copy>},
    {"count", MakePostscriptOperator<CDW_PostscriptVM_Object_Operator_Count>},
    {"counttomark", MakePostscriptOperator<CDW_PostscriptVM_Object_Operator_CountToMark>},
    {"dup", MakePostscriptOperator<CDW_PostscriptVM_Object_Operator_Dup>},
    {"exch", MakePostscriptOperator<CDW_PostscriptVM_Object_Operator_Exch>},
    {"index", MakePostscriptOperator<CDW_PostscriptVM_Object_Operator_Index>},
    {"mark", MakePostscriptOperator<CDW_PostscriptVM_Object_Operator_Mark>},
    {"pop", MakePostscriptOperator<CDW_PostscriptVM_Object_Operator_Pop>},
    {"roll", MakePostscriptOperator<CDW_PostscriptVM_Object_Operator_Roll>},
};

}  // namespace

TDW_PostscriptVM_OperatorRow PostscriptOperators_Stack() { return kStackRow; }
