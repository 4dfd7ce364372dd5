/*
 * Implements the operators that create arrays and strings, spread an array over the operand stack
 * and gather it again, search strings and hold the packing flag. An Execute takes its operands
 * from the context's operand stack and checks them, then either pushes its results and returns
 * true or reports an error code and returns false. Popped objects sit in Held owners, so an early
 * return needs no cleanup, and Take passes ownership on when an object goes back to the stack. The
 * two tables at the end pair operator names with the makers of these objects.
 */
#include "postscript/operators/PsArrayStringOperators.h"

#include <string_view>
#include <vector>

#include "postscript/CDW_PostscriptVM_Object_Array.h"
#include "postscript/CDW_PostscriptVM_Object_String.h"
#include "postscript/operators/PostscriptOperatorRows.h"
#include "postscript/operators/PsStackOperators.h"

using ps_data::Held;

namespace ps_array_string_ops {

// Pops the element count of array or string: an integer from 0 to the most a run accepts.
bool PopCount(CDW_PostscriptVM_Context& context, std::int32_t& count) {
  // The operand is gone from the stack whatever the outcome; a failure sets the code here, so
  // callers just return false.
  Held operand(context.operandStack.Pop());
  if (!operand) {
    context.SetError(kPsErrorMissing);
    return false;
  }
  // Numbers are not converted: a real such as 3.0 is a type error, even though its value is whole.
  if (operand->type != kPsTypeInt) {
    context.SetError(kPsErrorType);
    return false;
  }
  count = operand->IntValue();
  // Both ends are accepted, so 0 makes an empty object. Checking here keeps negative and oversized
  // counts away from the constructors.
  if (count < 0 || count > ps_data::kMaxCount) {
    context.SetError(kPsErrorRange);
    return false;
  }
  return true;
}

// Pops the seek string, then the string searched; both must be strings.
bool PopSearchOperands(CDW_PostscriptVM_Context& context, Held& string, Held& seek) {
  // Both operands are popped before either type is looked at, so a lone operand of the wrong type
  // reports a missing operand, not a type error.
  Held top(context.operandStack.Pop());
  if (!top) {
    context.SetError(kPsErrorMissing);
    return false;
  }
  Held below(context.operandStack.Pop());
  if (!below) {
    context.SetError(kPsErrorMissing);
    return false;
  }
  if (top->type != kPsTypeString || below->type != kPsTypeString) {
    context.SetError(kPsErrorType);
    return false;
  }
  // The caller's holders are filled only once both checks have passed; on failure they stay as
  // they were.
  seek.Reset(top.Take());
  string.Reset(below.Take());
  return true;
}

}  // namespace ps_array_string_ops

bool CDW_PostscriptVM_Object_Operator_Array::Execute(CDW_PostscriptVM_Context& context) {
  std::int32_t count = 0;
  if (!ps_array_string_ops::PopCount(context, count)) return false;
  Held array(new CDW_PostscriptVM_Object_Array(count));
  // The run's memory refused the elements.
  if (array->Length() != count) return Fail(context, kPsErrorRange);
  context.operandStack.Push(array.Take());
  return true;
}

bool CDW_PostscriptVM_Object_Operator_String::Execute(CDW_PostscriptVM_Context& context) {
  std::int32_t count = 0;
  if (!ps_array_string_ops::PopCount(context, count)) return false;
  Held string(new CDW_PostscriptVM_Object_String(count));
  if (string->Length() != count) return Fail(context, kPsErrorRange);
  context.operandStack.Push(string.Take());
  return true;
}

bool CDW_PostscriptVM_Object_Operator_Aload::Execute(CDW_PostscriptVM_Context& context) {
  Held operand(context.operandStack.Pop());
  if (!operand) return Fail(context, kPsErrorMissing);
  if (operand->type != kPsTypeArray) return Fail(context, kPsErrorType);
  auto* array = static_cast<CDW_PostscriptVM_Object_Array*>(operand.get());
  for (std::int32_t i = 0; i < array->Length(); ++i) {
    CDW_PostscriptVM_Object* element = array->ElementAt(i);
    // An element that was never set has no object, so a null object stands in for it and the
    // number of pushed values still equals the array's length.
    context.operandStack.Push(element != nullptr ? ps_data::Handed(element)
                                                 : new CDW_PostscriptVM_Object_Null());
    // Tested after each push, so a long array stops at the first element that does not fit.
    if (context.operandStack.Overflowed()) return Fail(context, kPsErrorRange);
  }
  // The array itself goes on top, above its last element, which is the layout astore takes apart.
  context.operandStack.Push(operand.Take());
  return true;
}

bool CDW_PostscriptVM_Object_Operator_Astore::Execute(CDW_PostscriptVM_Context& context) {
  Held operand(context.operandStack.Pop());
  if (!operand) return Fail(context, kPsErrorMissing);
  if (operand->type != kPsTypeArray) return Fail(context, kPsErrorType);
  auto* array = static_cast<CDW_PostscriptVM_Object_Array*>(operand.get());
  const std::int32_t n = array->Length();
  // Nothing is stored unless every element is there.
  if (context.operandStack.Count() < n) return Fail(context, kPsErrorMissing);
  // The top of the stack is the last element, so filling runs downwards: with 1 2 3 under a
  // three-element array, index 2 gets 3, index 1 gets 2 and index 0 gets 1. The array was popped
  // before the count was checked, so it is not counted as one of its own elements.
  for (std::int32_t i = n - 1; i >= 0; --i) array->SetElement(i, context.operandStack.Pop());
  context.operandStack.Push(operand.Take());
  return true;
}

bool CDW_PostscriptVM_Object_Operator_CurrentPacking::Execute(CDW_PostscriptVM_Context& context) {
  context.operandStack.Push(new CDW_PostscriptVM_Object_Boolean(context.packing));
  return true;
}

bool CDW_PostscriptVM_Object_Operator_SetPacking::Execute(CDW_PostscriptVM_Context& context) {
  Held flag(context.operandStack.Pop());
  if (!flag) return Fail(context, kPsErrorMissing);
  if (flag->type != kPsTypeBoolean) return Fail(context, kPsErrorType);
  // The flag lives in the context, where currentpacking reads it back; the array operator here
  // does not consult it.
  context.packing = flag->IntValue() != 0;
  return true;
}

bool CDW_PostscriptVM_Object_Operator_Search::Execute(CDW_PostscriptVM_Context& context) {
  Held string;
  Held seek;
  if (!ps_array_string_ops::PopSearchOperands(context, string, seek)) return false;
  auto* text = static_cast<CDW_PostscriptVM_Object_String*>(string.get());
  // This is a view of the seek string's bytes, valid only while seek holds that object, so seek
  // must stay alive until the last use of pattern.
  const std::string_view pattern = static_cast<CDW_PostscriptVM_Object_String*>(seek.get())->Bytes();
  // Finds the first occurrence. An empty pattern matches at 0, which leaves pre and match empty
  // and post the whole string.
  const std::size_t found = text->Bytes().find(pattern);
  if (found == std::string_view::npos) {
    // On a miss the searched string returns to the stack under false, and the seek string is
    // dropped.
    context.operandStack.Push(string.Take());
    context.operandStack.Push(new CDW_PostscriptVM_Object_Boolean(false));
    return true;
  }
  // post, match and pre share the searched string's bytes, as getinterval's results do.
  const auto at = static_cast<std::int32_t>(found);
  const auto length = static_cast<std::int32_t>(pattern.size());
  // Pushed in this order so that pre ends up just below the boolean. Searching abbc for bb gives
  // at 1 and length 2: post is 1 byte from 3 (c), match 2 bytes from 1 (bb), pre 1 byte from 0
  // (a).
  context.operandStack.Push(text->SubString(at + length, text->Length() - at - length));
  context.operandStack.Push(text->SubString(at, length));
  context.operandStack.Push(text->SubString(0, at));
  context.operandStack.Push(new CDW_PostscriptVM_Object_Boolean(true));
  return true;
}

bool CDW_PostscriptVM_Object_Operator_AnchorSearch::Execute(CDW_PostscriptVM_Context& context) {
  Held string;
  Held seek;
  if (!ps_array_string_ops::PopSearchOperands(context, string, seek)) return false;
  auto* text = static_cast<CDW_PostscriptVM_Object_String*>(string.get());
  const std::string_view pattern = static_cast<CDW_PostscriptVM_Object_String*>(seek.get())->Bytes();
  // substr clamps to the text's end, so a pattern longer than the text compares unequal and counts
  // as a miss.
  if (text->Bytes().substr(0, pattern.size()) != pattern) {
    context.operandStack.Push(string.Take());
    context.operandStack.Push(new CDW_PostscriptVM_Object_Boolean(false));
    return true;
  }
  const auto length = static_cast<std::int32_t>(pattern.size());
  // A match at the start has no pre, so two strings go under the boolean, not three: abbc with ab
  // gives post bc, then match ab.
  context.operandStack.Push(text->SubString(length, text->Length() - length));
  context.operandStack.Push(text->SubString(0, length));
  context.operandStack.Push(new CDW_PostscriptVM_Object_Boolean(true));
  return true;
}

bool CDW_PostscriptVM_Object_Operator_Token::Execute(CDW_PostscriptVM_Context& context) {
  // No token is read from a string or file: the operand is consumed and nothing is found.
  Held source(context.operandStack.Pop());
  if (!source) return Fail(context, kPsErrorMissing);
  context.operandStack.Push(new CDW_PostscriptVM_Object_Boolean(false));
  return true;
}

namespace {

// A name must be listed here or in the string table to be offered by this file's rows; getinterval
// and putinterval take their classes from an included header.
constexpr TDW_PostscriptVM_OperatorEntry kArrayRow[] = {
    {"array", MakePostscriptOperator<CDW_PostscriptVM_Object_Operator_Array>},
    {"getinterval", MakePostscriptOperator<CDW_PostscriptVM_Object_Operator_GetInterval>},
    {"putinterval", MakePostscriptOperator<CDW_PostscriptVM_Object_Operator_PutInterval>},
    {"aload", MakePostscriptOperator<CDW_PostscriptVM_Object_Operator_Aload>},
    {"astore", MakePostscriptOperator<CDW_PostscriptVM_Object_Operator_Astore>},
    {"setpacking", MakePostscriptOperator<CDW_PostscriptVM_Object_Operator_SetPacking>},
    {"currentpacking", MakePostscriptOperator<CDW_PostscriptVM_Object_Operator_CurrentPacking>},
};

constexpr TDW_PostscriptVM_OperatorEntry kStringRow[] = {
    {"string", MakePostscriptOperator<CDW_PostscriptVM_Object_Operator_String>},
    {"anchorsearch", MakePostscriptOperator<CDW_PostscriptVM_Object_Operator_AnchorSearch>},
    {"search", MakePostscriptOperator<CDW_PostscriptVM_Object_Operator_Search>},
    {"token", MakePostscriptOperator<CDW_PostscriptVM_Object_Operator_Token>},
};

}  // namespace

// The tables have static storage, so a returned row may refer to the entries for the whole run of
// the program.
TDW_PostscriptVM_OperatorRow PostscriptOperators_Array() { return kArrayRow; }
TDW_PostscriptVM_OperatorRow PostscriptOperators_String() { return kStringRow; }
