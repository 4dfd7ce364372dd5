/*
 * Runs the PostScript operators that name an object's type, set or test its executable flag and
 * access level, and convert between numbers, names and strings. Each Execute takes its operands
 * from the context's operand stack and pushes its result there; failures are reported through the
 * context's error code. The helpers in ps_type do the shared work: RunFlag serves cvlit and cvx,
 * RunSetAccess the three access operators, RunCheck the three tests, and WriteInto both cvs and
 * cvrs. Operands already popped when an error is found are not put back. The table at the end ties
 * each PostScript name to the class that carries it out.
 */
#include "postscript/operators/PsTypeOperators.h"

#include <cmath>
#include <cstdio>
#include <limits>
#include <typeinfo>

#include "postscript/CDW_PostscriptVM_Object_Array.h"
#include "postscript/CDW_PostscriptVM_Object_String.h"
#include "postscript/operators/PostscriptOperatorRows.h"

using ps_data::Held;

namespace ps_type {

namespace {

// The "%f" form gives six decimals, so 0.5 becomes "0.500000", and it never switches to an
// exponent: 1e300 needs more than 300 characters, which is why no fixed buffer is used.
std::string FormatReal(double value) {
  // Sized by a first pass, so that no value can run past the text.
  const int length = std::snprintf(nullptr, 0, "%f", value);
  // snprintf reports an encoding failure as a negative number, which would turn into a huge size
  // in the cast below.
  if (length <= 0) return std::string();
  // The extra byte is for the terminating zero that snprintf writes; the resize afterwards drops
  // it from the text again.
  std::string text(static_cast<std::size_t>(length) + 1, '\0');
  std::snprintf(text.data(), text.size(), "%f", value);
  text.resize(static_cast<std::size_t>(length));
  return text;
}

// The result points at a string literal, so it stays valid and needs no freeing.
const char* TypeName(std::int32_t type) {
  switch (type) {
    case kPsTypeBoolean:
      return "booleantype";
    case 2:
      return "fonttype";
    case kPsTypeInt:
      return "integertype";
    case kPsTypeMark:
      return "marktype";
    case kPsTypeName:
      return "nametype";
    case kPsTypeNull:
      return "nulltype";
    case kPsTypeOperator:
      return "operatortype";
    case kPsTypeReal:
      return "realtype";
    case kPsTypeArray:
      return "arraytype";
    case kPsTypeDict:
      return "dicttype";
    case kPsTypeFile:
      return "filetype";
    case kPsTypeGState:
      return "gstatetype";
    case 13:
      return "packedarraytype";
    case kPsTypeSave:
      return "savetype";
    case kPsTypeString:
      return "stringtype";
    default:
      return "";
  }
}

// The same value with the executable flag `flag`: names, simple values and the shared elements
// of arrays and strings are new objects, so the original (a procedure stored in a dictionary, an
// operator of systemdict) keeps its own flag; other composites change in place.
CDW_PostscriptVM_Object* WithExecutable(CDW_PostscriptVM_Object* object, std::int32_t flag) {
  // Nothing to change, so the same object goes back with one more reference. On this path as on
  // the others the caller gets a reference of its own, which RunFlag hands to the stack.
  if (object->executable == flag) return object->Retain();
  CDW_PostscriptVM_Object* result = nullptr;
  switch (object->type) {
    case kPsTypeName:
      return new CDW_PostscriptVM_Object_Name(object->text, flag == 1);
    case kPsTypeArray: {
      auto* array = static_cast<CDW_PostscriptVM_Object_Array*>(object);
      result = array->SubArray(0, array->Length());
      break;
    }
    case kPsTypeString: {
      auto* string = static_cast<CDW_PostscriptVM_Object_String*>(object);
      result = string->SubString(0, string->Length());
      break;
    }
    case kPsTypeBoolean:
    case kPsTypeInt:
    case kPsTypeReal:
    case kPsTypeNull:
    case kPsTypeMark:
    case kPsTypeOperator:
      result = object->Share();
      if (result != nullptr) result->text = object->text;
      break;
    default:
      break;
  }
  // Reached by the types without a case above, such as dictionaries and files, and when Share
  // yields nothing. The flag is then set on the shared object itself, so every other holder sees
  // the change too.
  if (result == nullptr) {
    result = object->Retain();
  } else {
    result->access = object->access;  // a read-only array stays read-only when made executable
  }
  result->executable = flag;
  return result;
}

// `emptyIsError` decides what an empty stack means: cvx passes true and fails with the
// missing-operand code, cvlit passes false and succeeds without pushing anything.
bool RunFlag(CDW_PostscriptVM_Context& context, std::int32_t flag, bool emptyIsError) {
  TDW_PostscriptVM_Slot* top = context.operandStack.PeekSlot(0);
  // The slot's own type is tested before `top->object` is followed. A second reference, a
  // restricted access level or a class derived from the array class (the typeid test compares the
  // exact class) sends the object down the copying path below.
  if (top != nullptr && top->type == 0 && top->object->type == kPsTypeArray && top->object->references == 1 &&
      top->object->access == 0 && typeid(*top->object) == typeid(CDW_PostscriptVM_Object_Array)) {
    // A plain array that only the stack holds (as "[ ... ] cvx" makes): nobody can tell the copy
    // that shares its elements from the array itself, so the flag changes in place.
    top->object->executable = flag;
    return true;
  }
  // The popped original has to live on in `object` while WithExecutable builds the new one from
  // it.
  Held object(context.operandStack.Pop());
  if (!object) return emptyIsError ? (context.SetError(kPsErrorMissing), false) : true;
  context.operandStack.Push(WithExecutable(object.get(), flag));
  return true;
}

// Apart from the shared numbers and names handled below, the object on the stack is changed in
// place: `readonly` on an array that a dictionary also holds makes it read-only there as well.
bool RunSetAccess(CDW_PostscriptVM_Context& context, std::int32_t access) {
  CDW_PostscriptVM_Object* top = context.operandStack.Peek(0);
  if (top == nullptr) {
    context.SetError(kPsErrorMissing);
    return false;
  }
  if ((top->type == kPsTypeInt || top->type == kPsTypeReal || top->type == kPsTypeName) && top->references > 1) {
    // A number or name the operand stack shares (with the procedure that pushed it) changes as
    // a copy.
    CDW_PostscriptVM_Object* copy = top->Share();
    copy->executable = top->executable;
    copy->access = access;
    // Pop hands over the stack's reference, which is dropped here so that the copy replaces it.
    // All that is needed from `top` has been read by now.
    context.operandStack.Pop()->Release();
    context.operandStack.Push(copy);
    return true;
  }
  top->access = access;
  return true;
}

// Consumes the operand and pushes a boolean in its place. `test` is a plain function pointer, so
// the lambdas given to it cannot capture anything.
bool RunCheck(CDW_PostscriptVM_Context& context, bool (*test)(const CDW_PostscriptVM_Object*)) {
  Held object(context.operandStack.Pop());
  if (!object) {
    context.SetError(kPsErrorMissing);
    return false;
  }
  context.operandStack.Push(new CDW_PostscriptVM_Object_Boolean(test(object.get())));
  return true;
}

// Writes the text into the first bytes of the string and pushes that part of it; a string too
// short for the text is out of range and stays as it was.
bool WriteInto(CDW_PostscriptVM_Context& context, CDW_PostscriptVM_Object* string, const std::string& text) {
  // The cast is unchecked: callers must pass a string object, which cvs and cvrs ensure by getting
  // theirs from PopString.
  auto* target = static_cast<CDW_PostscriptVM_Object_String*>(string);
  // A text of exactly the string's length still fits: "false" goes into five bytes but gives a
  // range error with four.
  if (text.size() > static_cast<std::size_t>(target->Length())) {
    context.SetError(kPsErrorRange);
    return false;
  }
  target->SetNameText(text);
  // The length of the result tells the program how much was written: 42 converted into a ten-byte
  // string pushes a two-byte string.
  context.operandStack.Push(target->SubString(0, static_cast<std::int32_t>(text.size())));
  return true;
}

// Pops the string operand of cvs and cvrs; none, with the code set, otherwise.
CDW_PostscriptVM_Object* PopString(CDW_PostscriptVM_Context& context) {
  // On success the reference taken from the stack passes to the caller, who must release it; both
  // callers put it in a Held.
  CDW_PostscriptVM_Object* object = context.operandStack.Pop();
  if (object == nullptr) {
    context.SetError(kPsErrorMissing);
    return nullptr;
  }
  if (object->type != kPsTypeString) {
    // No Held owns the object here, so a rejected operand must be released by hand.
    object->Release();
    context.SetError(kPsErrorType);
    return nullptr;
  }
  return object;
}

// A real as an integer, or false when it leaves the 32-bit range.
bool RealToInteger(double value, std::int32_t& result) {
  // Truncation goes towards zero and comes before the range test, so -3.7 gives -3 and
  // 2147483647.9 still fits as 2147483647.
  const double truncated = std::trunc(value);
  // Written as a negated "inside the range" so that NaN, for which both comparisons are false, is
  // refused too. Casting such a value, or one out of range, would be undefined behaviour.
  if (!(truncated >= std::numeric_limits<std::int32_t>::min() &&
        truncated <= std::numeric_limits<std::int32_t>::max()))
    return false;
  result = static_cast<std::int32_t>(truncated);
  return true;
}

}  // namespace

// Used by cvs for any object and by cvrs for radix 10.
std::string TextOf(const CDW_PostscriptVM_Object* object) {
  switch (object->type) {
    case kPsTypeBoolean:
      return object->IntValue() != 0 ? "true" : "false";
    case kPsTypeInt:
      return std::to_string(object->IntValue());
    case kPsTypeReal:
      return FormatReal(object->RealValue());
    case kPsTypeName:
    case kPsTypeOperator:
      return object->text;
    case kPsTypeString:
      return object->NameText();
    default:
      return "--nostringval--";
  }
}

// The radix must already be checked: 0 would divide by zero, and with 1 the value would never
// shrink and the loop would not end. cvrs refuses anything outside 2 to 36 first.
std::string DigitsInRadix(std::int32_t number, std::int32_t radix) {
  static constexpr char kDigits[] = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ";
  // Working unsigned is what gives negative numbers their two's complement digits: -1 in radix 16
  // becomes "FFFFFFFF".
  std::uint32_t value = static_cast<std::uint32_t>(number);
  std::string text;
  // Digits come out lowest first and are therefore inserted at the front: 255 in radix 16 gives F,
  // then 15 gives the second F. Testing at the end of the loop lets zero produce "0" rather than
  // an empty text.
  do {
    text.insert(text.begin(), kDigits[value % static_cast<std::uint32_t>(radix)]);
    value /= static_cast<std::uint32_t>(radix);
  } while (value != 0);
  return text;
}

}  // namespace ps_type

bool CDW_PostscriptVM_Object_Operator_Type::Execute(CDW_PostscriptVM_Context& context) {
  Held object(context.operandStack.Pop());
  if (!object) return Fail(context, kPsErrorMissing);
  // Executable, as PostScript gives them, so that `type exec` dispatches on a dictionary of
  // per-type procedures.
  context.operandStack.Push(new CDW_PostscriptVM_Object_Name(ps_type::TypeName(object->type), true));
  return true;
}

bool CDW_PostscriptVM_Object_Operator_Cvlit::Execute(CDW_PostscriptVM_Context& context) {
  return ps_type::RunFlag(context, 0, false);
}

bool CDW_PostscriptVM_Object_Operator_Cvx::Execute(CDW_PostscriptVM_Context& context) {
  return ps_type::RunFlag(context, 1, true);
}

bool CDW_PostscriptVM_Object_Operator_XCheck::Execute(CDW_PostscriptVM_Context& context) {
  return ps_type::RunCheck(context,
                           [](const CDW_PostscriptVM_Object* object) { return object->executable == 1; });
}

bool CDW_PostscriptVM_Object_Operator_RCheck::Execute(CDW_PostscriptVM_Context& context) {
  // Unlimited and read-only objects can be read.
  return ps_type::RunCheck(context,
                           [](const CDW_PostscriptVM_Object* object) { return object->access <= 1; });
}

bool CDW_PostscriptVM_Object_Operator_WCheck::Execute(CDW_PostscriptVM_Context& context) {
  return ps_type::RunCheck(context,
                           [](const CDW_PostscriptVM_Object* object) { return object->access == 0; });
}

// Access levels get stricter as the number rises: 0 is unlimited, readonly sets 1, this sets 2 and
// noaccess sets 3. rcheck and wcheck compare against the same scale, so the order of the numbers
// matters.
bool CDW_PostscriptVM_Object_Operator_ExecuteOnly::Execute(CDW_PostscriptVM_Context& context) {
  return ps_type::RunSetAccess(context, 2);
}

bool CDW_PostscriptVM_Object_Operator_NoAccess::Execute(CDW_PostscriptVM_Context& context) {
  return ps_type::RunSetAccess(context, 3);
}

bool CDW_PostscriptVM_Object_Operator_ReadOnly::Execute(CDW_PostscriptVM_Context& context) {
  return ps_type::RunSetAccess(context, 1);
}

bool CDW_PostscriptVM_Object_Operator_Cvi::Execute(CDW_PostscriptVM_Context& context) {
  Held object(context.operandStack.Pop());
  if (!object) return Fail(context, kPsErrorMissing);
  if (object->type == kPsTypeInt) {
    // Take passes the held reference back to the stack, so an integer returns as the same object,
    // with its attributes unchanged.
    context.operandStack.Push(object.Take());
    return true;
  }
  if (object->type != kPsTypeReal && object->type != kPsTypeString) return Fail(context, kPsErrorType);
  std::int32_t value = 0;
  // Strings go through RealValue like reals, so truncation and the range test apply to both alike.
  if (!ps_type::RealToInteger(object->RealValue(), value)) return Fail(context, kPsErrorRange);
  context.operandStack.Push(new CDW_PostscriptVM_Object_Int(value));
  return true;
}

bool CDW_PostscriptVM_Object_Operator_Cvr::Execute(CDW_PostscriptVM_Context& context) {
  Held object(context.operandStack.Pop());
  if (!object) return Fail(context, kPsErrorMissing);
  if (!IsPostscriptNumber(object.get()) && object->type != kPsTypeString) return Fail(context, kPsErrorType);
  context.operandStack.Push(new CDW_PostscriptVM_Object_Real(object->RealValue()));
  return true;
}

bool CDW_PostscriptVM_Object_Operator_Cvn::Execute(CDW_PostscriptVM_Context& context) {
  Held object(context.operandStack.Pop());
  if (!object) return Fail(context, kPsErrorMissing);
  if (object->type != kPsTypeString) return Fail(context, kPsErrorType);
  // The name inherits the string's executable flag: `(abc) cvn` gives a literal name, `(abc) cvx
  // cvn` an executable one.
  context.operandStack.Push(new CDW_PostscriptVM_Object_Name(object->NameText(), object->executable == 1));
  return true;
}

bool CDW_PostscriptVM_Object_Operator_Cvs::Execute(CDW_PostscriptVM_Context& context) {
  // The string is on top of the stack with the value beneath it, so it is popped and checked
  // first.
  Held string(ps_type::PopString(context));
  if (!string) return false;
  Held object(context.operandStack.Pop());
  if (!object) return Fail(context, kPsErrorMissing);
  return ps_type::WriteInto(context, string.get(), ps_type::TextOf(object.get()));
}

bool CDW_PostscriptVM_Object_Operator_Cvrs::Execute(CDW_PostscriptVM_Context& context) {
  // Operands are pushed as number, radix, string and so come off in the reverse order.
  Held string(ps_type::PopString(context));
  if (!string) return false;
  Held radix(context.operandStack.Pop());
  if (!radix) return Fail(context, kPsErrorMissing);
  if (!IsPostscriptNumber(radix.get())) return Fail(context, kPsErrorType);
  Held number(context.operandStack.Pop());
  if (!number) return Fail(context, kPsErrorMissing);
  if (!IsPostscriptNumber(number.get())) return Fail(context, kPsErrorType);
  const std::int32_t base = radix->IntValue();
  if (base < 2 || base > 36) return Fail(context, kPsErrorRange);
  // Radix 10 keeps sign and fraction, while the other radices work on the truncated integer: -3.5
  // gives "-3.500000" in radix 10 but "FFFFFFFD", the pattern of -3, in radix 16.
  if (base == 10) return ps_type::WriteInto(context, string.get(), ps_type::TextOf(number.get()));
  std::int32_t value = 0;
  if (!ps_type::RealToInteger(number->RealValue(), value)) return Fail(context, kPsErrorRange);
  return ps_type::WriteInto(context, string.get(), ps_type::DigitsInRadix(value, base));
}

namespace {

// Each entry pairs the name as PostScript programs write it with the function that makes the
// operator object. A new operator in this group needs its entry here as well as its class.
constexpr TDW_PostscriptVM_OperatorEntry kTypeRow[] = {
    {"type", MakePostscriptOperator<CDW_PostscriptVM_Object_Operator_Type>},
    {"cvlit", MakePostscriptOperator<CDW_PostscriptVM_Object_Operator_Cvlit>},
    {"cvx", MakePostscriptOperator<CDW_PostscriptVM_Object_Operator_Cvx>},
    {"xcheck", MakePostscriptOperator<CDW_PostscriptVM_Object_Operator_XCheck>},
    {"executeonly", MakePostscriptOperator<CDW_PostscriptVM_Object_Operator_ExecuteOnly>},
    {"noaccess", MakePostscriptOperator<CDW_PostscriptVM_Object_Operator_NoAccess>},
    {"readonly", MakePostscriptOperator<CDW_PostscriptVM_Object_Operator_ReadOnly>},
    {"rcheck", MakePostscriptOperator<CDW_PostscriptVM_Object_Operator_RCheck>},
    {"wcheck", MakePostscriptOperator<CDW_PostscriptVM_Object_Operator_WCheck>},
    {"cvi", MakePostscriptOperator<CDW_PostscriptVM_Object_Operator_Cvi>},
    {"cvn", MakePostscriptOperator<CDW_PostscriptVM_Object_Operator_Cvn>},
    {"cvr", MakePostscriptOperator<CDW_PostscriptVM_Object_Operator_Cvr>},
    {"cvrs", MakePostscriptOperator<CDW_PostscriptVM_Object_Operator_Cvrs>},
    {"cvs", MakePostscriptOperator<CDW_PostscriptVM_Object_Operator_Cvs>},
};

}  // namespace

// The table has static storage, so a row that refers to it stays valid for the whole run.
TDW_PostscriptVM_OperatorRow PostscriptOperators_Type() { return kTypeRow; }
