/*
 * Implements PostScript's comparisons, its logical and bitwise operators and bitshift. The
 * operator classes are thin: most pass a flag or an enum value to one of three helpers, which pop
 * two operands, check their types and push one result. Ordering and equality follow different
 * rules: Compare accepts two numbers or two strings and rejects other pairs, while
 * PostscriptObjectsEqual gives an answer for any pair. The right-hand operand is on top of the
 * stack and so is popped first. Popped objects sit in Held, and no exit calls Release itself.
 */
#include "postscript/operators/PsRelationalOperators.h"

#include <typeinfo>

#include "postscript/operators/PostscriptOperatorRows.h"

using ps_data::Held;

namespace ps_relational_ops {

// Strings and names count as the same kind for equality only; Compare does not use this test.
bool IsText(const CDW_PostscriptVM_Object* object) {
  return object->type == kPsTypeString || object->type == kPsTypeName;
}

enum class Order { kLess, kGreater, kLessOrEqual, kGreaterOrEqual };

// Turns a three-way result into the answer for one operator. The sign describes left against
// right: for 3 5 lt it is -1, so less and less-or-equal hold.
bool Ordered(int sign, Order order) {
  switch (order) {
    case Order::kLess:
      return sign < 0;
    case Order::kGreater:
      return sign > 0;
    case Order::kLessOrEqual:
      return sign <= 0;
    case Order::kGreaterOrEqual:
      return sign >= 0;
  }
  return false;
}

// Two numbers are compared directly in their stack slots without creating or popping objects.
// Other cases, including too few operands, fall through to the popping route below, which sets the
// errors.
bool Compare(CDW_PostscriptVM_Context& context, Order order) {
  const TDW_PostscriptVM_Slot* right = context.operandStack.PeekSlot(0);
  const TDW_PostscriptVM_Slot* left = context.operandStack.PeekSlot(1);
  if (right != nullptr && left != nullptr && left->IsNumber() && right->IsNumber()) {
    // Two numbers, the usual case, read in place.
    bool result;
    // Two integers are compared as integers; a mixed pair such as 2 and 2.5 goes through doubles.
    if (left->ValueType() == kPsTypeInt && right->ValueType() == kPsTypeInt) {
      const std::int32_t x = left->IntOf(), y = right->IntOf();
      result = Ordered(x < y ? -1 : (x > y ? 1 : 0), order);
    } else {
      const double x = left->RealOf(), y = right->RealOf();
      // True only when a NaN is involved. Without it the sign would come out as 0, and le and ge
      // would wrongly answer true.
      const bool unordered = !(x < y) && !(x > y) && !(x == y);
      result = !unordered && Ordered(x < y ? -1 : (x > y ? 1 : 0), order);
    }
    // Both values were read before this, since left and right point into the stack.
    context.operandStack.Drop(2);
    context.operandStack.PushBoolean(result);
    return true;
  }
  Held b(context.operandStack.Pop());
  if (!b) {
    context.SetError(kPsErrorMissing);
    return false;
  }
  Held a(context.operandStack.Pop());
  if (!a) {
    context.SetError(kPsErrorMissing);
    return false;
  }
  int sign = 0;  // a against b
  bool unordered = false;
  if (IsPostscriptNumber(a.get()) && IsPostscriptNumber(b.get())) {
    if (a->type == kPsTypeInt && b->type == kPsTypeInt) {
      const std::int32_t x = PostscriptIntOf(a.get()), y = PostscriptIntOf(b.get());
      sign = x < y ? -1 : (x > y ? 1 : 0);
    } else {
      const double x = PostscriptRealOf(a.get());
      const double y = PostscriptRealOf(b.get());
      unordered = !(x < y) && !(x > y) && !(x == y);
      sign = x < y ? -1 : (x > y ? 1 : 0);
    }
  } else if (a->type == kPsTypeString && b->type == kPsTypeString) {
    // Byte by byte as unsigned bytes, a prefix first.
    const int result = a->NameText().compare(b->NameText());
    sign = result < 0 ? -1 : (result > 0 ? 1 : 0);
  } else {
    // A string against a name ends here too, although eq would compare their text.
    context.SetError(kPsErrorType);
    return false;
  }
  bool result = false;
  if (!unordered) {
    switch (order) {
      case Order::kLess:
        result = sign < 0;
        break;
      case Order::kGreater:
        result = sign > 0;
        break;
      case Order::kLessOrEqual:
        result = sign <= 0;
        break;
      case Order::kGreaterOrEqual:
        result = sign >= 0;
        break;
    }
  }
  context.operandStack.Push(new CDW_PostscriptVM_Object_Boolean(result));
  return true;
}

enum class Bitwise { kAnd, kOr, kXor };

// One routine serves both logical and bitwise use: two booleans give a boolean, two integers an
// integer. A mixed pair is a type error.
bool Combine(CDW_PostscriptVM_Context& context, Bitwise operation) {
  Held b(context.operandStack.Pop());
  if (!b) {
    context.SetError(kPsErrorMissing);
    return false;
  }
  Held a(context.operandStack.Pop());
  if (!a) {
    context.SetError(kPsErrorMissing);
    return false;
  }
  const bool booleans = a->type == kPsTypeBoolean && b->type == kPsTypeBoolean;
  if (!booleans && !(a->type == kPsTypeInt && b->type == kPsTypeInt)) {
    context.SetError(kPsErrorType);
    return false;
  }
  // Booleans go through the same bit operations as integers, which matches the logical result as
  // long as true has one fixed nonzero IntValue and false has 0. For integers, 12 and 10 give 8
  // with and, 14 with or, 6 with xor.
  const std::uint32_t x = static_cast<std::uint32_t>(a->IntValue());
  const std::uint32_t y = static_cast<std::uint32_t>(b->IntValue());
  std::uint32_t value = 0;
  switch (operation) {
    case Bitwise::kAnd:
      value = x & y;
      break;
    case Bitwise::kOr:
      value = x | y;
      break;
    case Bitwise::kXor:
      value = x ^ y;
      break;
  }
  if (booleans) {
    context.operandStack.Push(new CDW_PostscriptVM_Object_Boolean(value != 0));
  } else {
    context.operandStack.Push(new CDW_PostscriptVM_Object_Int(static_cast<std::int32_t>(value)));
  }
  return true;
}

// There is no type error: operands of unrelated types are simply unequal, so only a missing
// operand fails.
bool PushEquality(CDW_PostscriptVM_Context& context, bool negate) {
  Held b(context.operandStack.Pop());
  if (!b) {
    context.SetError(kPsErrorMissing);
    return false;
  }
  Held a(context.operandStack.Pop());
  if (!a) {
    context.SetError(kPsErrorMissing);
    return false;
  }
  const bool equal = PostscriptObjectsEqual(a.get(), b.get());
  // Comparing with negate flips the answer for ne and leaves it as it is for eq.
  context.operandStack.Push(new CDW_PostscriptVM_Object_Boolean(equal != negate));
  return true;
}

}  // namespace ps_relational_ops

bool PostscriptObjectsEqual(const CDW_PostscriptVM_Object* a, const CDW_PostscriptVM_Object* b) {
  // A null pointer equals only another null pointer; past this line both can be dereferenced.
  if (a == nullptr || b == nullptr) return a == b;
  // The same instance is always equal. For types that reach the default case below, this is the
  // only way to be equal.
  if (a == b) return true;
  if (IsPostscriptNumber(a) && IsPostscriptNumber(b)) {
    if (a->type == kPsTypeInt && b->type == kPsTypeInt) return a->IntValue() == b->IntValue();
    // A mixed pair is compared by real value, so 1 and 1.0 are equal.
    return a->RealValue() == b->RealValue();
  }
  // The string (abc) equals the name /abc. This has to come before the type check below, which
  // would call them different.
  if (ps_relational_ops::IsText(a) && ps_relational_ops::IsText(b)) return a->NameText() == b->NameText();
  if (a->type != b->type) return false;
  switch (a->type) {
    case kPsTypeBoolean:
      return a->IntValue() == b->IntValue();
    case kPsTypeNull:
    case kPsTypeMark:
      // Copied whenever they are shared, so equal by value.
      return true;
    case kPsTypeOperator:
      // dup makes a new instance of the same operator.
      return typeid(*a) == typeid(*b);
    // Two separate instances of any other type are unequal, even if their contents match.
    default:
      return false;
  }
}

bool CDW_PostscriptVM_Object_Operator_Eq::Execute(CDW_PostscriptVM_Context& context) {
  return ps_relational_ops::PushEquality(context, false);
}

bool CDW_PostscriptVM_Object_Operator_Ne::Execute(CDW_PostscriptVM_Context& context) {
  return ps_relational_ops::PushEquality(context, true);
}

bool CDW_PostscriptVM_Object_Operator_Ge::Execute(CDW_PostscriptVM_Context& context) {
  return ps_relational_ops::Compare(context, ps_relational_ops::Order::kGreaterOrEqual);
}

bool CDW_PostscriptVM_Object_Operator_Gt::Execute(CDW_PostscriptVM_Context& context) {
  return ps_relational_ops::Compare(context, ps_relational_ops::Order::kGreater);
}

bool CDW_PostscriptVM_Object_Operator_Le::Execute(CDW_PostscriptVM_Context& context) {
  return ps_relational_ops::Compare(context, ps_relational_ops::Order::kLessOrEqual);
}

bool CDW_PostscriptVM_Object_Operator_Lt::Execute(CDW_PostscriptVM_Context& context) {
  return ps_relational_ops::Compare(context, ps_relational_ops::Order::kLess);
}

bool CDW_PostscriptVM_Object_Operator_True::Execute(CDW_PostscriptVM_Context& context) {
  context.operandStack.Push(new CDW_PostscriptVM_Object_Boolean(true));
  return true;
}

bool CDW_PostscriptVM_Object_Operator_False::Execute(CDW_PostscriptVM_Context& context) {
  context.operandStack.Push(new CDW_PostscriptVM_Object_Boolean(false));
  return true;
}

bool CDW_PostscriptVM_Object_Operator_And::Execute(CDW_PostscriptVM_Context& context) {
  return ps_relational_ops::Combine(context, ps_relational_ops::Bitwise::kAnd);
}

bool CDW_PostscriptVM_Object_Operator_Or::Execute(CDW_PostscriptVM_Context& context) {
  return ps_relational_ops::Combine(context, ps_relational_ops::Bitwise::kOr);
}

bool CDW_PostscriptVM_Object_Operator_Xor::Execute(CDW_PostscriptVM_Context& context) {
  return ps_relational_ops::Combine(context, ps_relational_ops::Bitwise::kXor);
}

// Logical for a boolean, bitwise for an integer: 5 becomes -6 and 0 becomes -1.
bool CDW_PostscriptVM_Object_Operator_Not::Execute(CDW_PostscriptVM_Context& context) {
  Held operand(context.operandStack.Pop());
  if (!operand) return Fail(context, kPsErrorMissing);
  if (operand->type == kPsTypeBoolean) {
    context.operandStack.Push(new CDW_PostscriptVM_Object_Boolean(operand->IntValue() == 0));
  } else if (operand->type == kPsTypeInt) {
    context.operandStack.Push(new CDW_PostscriptVM_Object_Int(~operand->IntValue()));
  } else {
    return Fail(context, kPsErrorType);
  }
  return true;
}

// A positive shift moves left, a negative one right. The range is split up first because C++
// leaves shifts of a 32-bit value by 32 or more, or by a negative amount, undefined.
bool CDW_PostscriptVM_Object_Operator_BitShift::Execute(CDW_PostscriptVM_Context& context) {
  Held shift(context.operandStack.Pop());
  if (!shift) return Fail(context, kPsErrorMissing);
  Held value(context.operandStack.Pop());
  if (!value) return Fail(context, kPsErrorMissing);
  if (shift->type != kPsTypeInt || value->type != kPsTypeInt) return Fail(context, kPsErrorType);
  const std::int32_t bits = shift->IntValue();
  const std::int32_t x = value->IntValue();
  std::int32_t result = 0;
  if (bits >= 32) {
    result = 0;  // every bit shifted out
  } else if (bits >= 0) {
    // Shifted as unsigned so that bits may run into or past the sign position: 1 shifted by 31
    // gives the most negative integer.
    result = static_cast<std::int32_t>(static_cast<std::uint32_t>(x) << bits);
  } else if (bits > -32) {
    // -8 shifted by -1 gives -4. The bound also keeps the negation of bits within 1 to 31, so it
    // cannot overflow.
    result = x >> -bits;  // arithmetic: the sign is copied in
  } else {
    // What an arithmetic shift tends to once all value bits are gone: copies of the sign, so -8
    // shifted by -40 gives -1 and 8 gives 0.
    result = x < 0 ? -1 : 0;
  }
  context.operandStack.Push(new CDW_PostscriptVM_Object_Int(result));
  return true;
}

namespace {

// Names as programs write them, each with the factory for its class. The array lives at namespace
// scope, so it stays valid after PostscriptOperators_Relational returns.
constexpr TDW_PostscriptVM_OperatorEntry kRelationalRow[] = {
    {"and", MakePostscriptOperator<CDW_PostscriptVM_Object_Operator_And>},
    {"bitshift", MakePostscriptOperator<CDW_PostscriptVM_Object_Operator_BitShift>},
    {"eq", MakePostscriptOperator<CDW_PostscriptVM_Object_Operator_Eq>},
    {"false", MakePostscriptOperator<CDW_PostscriptVM_Object_Operator_False>},
    {"ge", MakePostscriptOperator<CDW_PostscriptVM_Object_Operator_Ge>},
    {"gt", MakePostscriptOperator<CDW_PostscriptVM_Object_Operator_Gt>},
    {"le", MakePostscriptOperator<CDW_PostscriptVM_Object_Operator_Le>},
    {"lt", MakePostscriptOperator<CDW_PostscriptVM_Object_Operator_Lt>},
    {"ne", MakePostscriptOperator<CDW_PostscriptVM_Object_Operator_Ne>},
    {"not", MakePostscriptOperator<CDW_PostscriptVM_Object_Operator_Not>},
    {"or", MakePostscriptOperator<CDW_PostscriptVM_Object_Operator_Or>},
    {"true", MakePostscriptOperator<CDW_PostscriptVM_Object_Operator_True>},
    {"xor", MakePostscriptOperator<CDW_PostscriptVM_Object_Operator_Xor>},
};

}  // namespace

TDW_PostscriptVM_OperatorRow PostscriptOperators_Relational() { return kRelationalRow; }
