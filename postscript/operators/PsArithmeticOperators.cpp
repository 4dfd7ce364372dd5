/*
 * Implements the PostScript arithmetic operators and the table that ties them to their names.
 * Operands come from the context's operand stack; add, sub, mul, div, abs and neg first read
 * number slots in place and fall back to popping objects, while the other operators that take
 * operands pop at once. Integer results of add, sub, mul, abs and neg turn into reals when they
 * leave 32 bits. A failing operator sets an error code and returns false, and the operands it
 * popped are not put back. rand, srand and rrand share context.randomState.
 */
#include "postscript/operators/PsArithmeticOperators.h"

#include <cmath>
#include <limits>

#include "postscript/operators/PostscriptOperatorRows.h"

using ps_data::Held;

namespace ps_arith {

namespace {

// The C library works in radians while sin, cos and atan use degrees here: 90 degrees times the
// first factor is about 1.5708.
constexpr double kRadiansPerDegree = 0.017453292519943295;
constexpr double kDegreesPerRadian = 57.29577951308232;

// An integer result, or a real where it leaves the 32-bit range.
CDW_PostscriptVM_Object* NewWideInteger(std::int64_t value) {
  // 2147483647 still fits and stays an integer; 2147483648 becomes a real.
  if (value < std::numeric_limits<std::int32_t>::min() || value > std::numeric_limits<std::int32_t>::max())
    return new CDW_PostscriptVM_Object_Real(static_cast<double>(value));
  return new CDW_PostscriptVM_Object_Int(static_cast<std::int32_t>(value));
}

// Pops one number; none, with the code set and nothing kept, otherwise.
CDW_PostscriptVM_Object* PopNumber(CDW_PostscriptVM_Context& context) {
  // The popped reference now belongs to this function, which releases it on a type error or passes
  // it on to the caller.
  CDW_PostscriptVM_Object* object = context.operandStack.Pop();
  if (object == nullptr) {
    context.SetError(kPsErrorMissing);
    return nullptr;
  }
  if (!IsPostscriptNumber(object)) {
    object->Release();
    context.SetError(kPsErrorType);
    return nullptr;
  }
  return object;
}

// Pops the right operand, then the left one.
bool PopTwoNumbers(CDW_PostscriptVM_Context& context, CDW_PostscriptVM_Object*& left,
                   CDW_PostscriptVM_Object*& right) {
  // The right operand was pushed last and so comes off first: for 7 2 sub, right is 2 and left is
  // 7.
  right = PopNumber(context);
  if (right == nullptr) return false;
  left = PopNumber(context);
  if (left != nullptr) return true;
  // PopNumber has already set the code for the left operand. The caller's right pointer is stale
  // after this and must not be used when false is returned.
  right->Release();
  return false;
}

bool BothIntegers(const Held& a, const Held& b) { return a->type == kPsTypeInt && b->type == kPsTypeInt; }

enum class Basic { kAdd, kSub, kMul };

// Whether a popped operand nobody else holds can carry the result instead of a new number.
bool Reusable(const Held& operand) {
  // Writing into a shared object would change the value for its other holders, and a reused one
  // would carry its executable and access settings into the result.
  return operand->references == 1 && operand->executable == 0 && operand->access == 0;
}

// The top two entries when both are numbers (a below b), read in place; false otherwise.
[[gnu::always_inline]] inline bool PeekTwoNumbers(CDW_PostscriptVM_Context& context,
                                                  const TDW_PostscriptVM_Slot*& a,
                                                  const TDW_PostscriptVM_Slot*& b) {
  // Slot 0 is the top, so b is the right operand. Both pointers lead into the stack, so callers
  // must read the values before they drop the entries.
  b = context.operandStack.PeekSlot(0);
  a = context.operandStack.PeekSlot(1);
  return a != nullptr && b != nullptr && a->IsNumber() && b->IsNumber();
}

// The result of an integer operation: an integer, or a real where it leaves the 32-bit range.
TDW_PostscriptVM_Slot WideIntegerSlot(std::int64_t value) {
  // Must keep the same limits as NewWideInteger, or the type of a result would depend on which
  // path computed it.
  if (value < std::numeric_limits<std::int32_t>::min() || value > std::numeric_limits<std::int32_t>::max())
    return TDW_PostscriptVM_Slot::Real(static_cast<double>(value));
  return TDW_PostscriptVM_Slot::Int(static_cast<std::int32_t>(value));
}

// Made for each operation, so that the operator's Execute is all of it.
template <Basic operation>
bool RunBasic(CDW_PostscriptVM_Context& context) {
  const TDW_PostscriptVM_Slot *aSlot, *bSlot;
  if (PeekTwoNumbers(context, aSlot, bSlot)) {
    // Numbers on the stack, the usual case: the result replaces them in place.
    TDW_PostscriptVM_Slot result;
    // Only two integers give an integer; one real operand makes the whole operation real, so 2 0.5
    // add gives 2.5.
    if (aSlot->ValueType() == kPsTypeInt && bSlot->ValueType() == kPsTypeInt) {
      // 64 bits hold any result of two 32-bit operands, the largest product being 2 to the power
      // 62. For example, 65536 65536 mul gives 4294967296, which WideIntegerSlot turns into a
      // real.
      const std::int64_t x = aSlot->IntOf(), y = bSlot->IntOf();
      result = WideIntegerSlot(operation == Basic::kAdd ? x + y : operation == Basic::kSub ? x - y : x * y);
    } else {
      const double x = aSlot->RealOf(), y = bSlot->RealOf();
      result = TDW_PostscriptVM_Slot::Real(operation == Basic::kAdd   ? x + y
                                           : operation == Basic::kSub ? x - y
                                                                      : x * y);
    }
    // The result is complete by now, since dropping the entries ends the use of aSlot and bSlot.
    context.operandStack.Drop(2);
    context.operandStack.PushSlot(result);
    return true;
  }
  // Reached when the two top slots are not both plain numbers. Popping sets the error for a
  // missing or wrong operand, and the sum is still done if the popped objects are numbers.
  CDW_PostscriptVM_Object *aPopped, *bPopped;
  if (!PopTwoNumbers(context, aPopped, bPopped)) return false;
  Held a(aPopped), b(bPopped);
  if (BothIntegers(a, b)) {
    const std::int64_t x = PostscriptIntOf(a.get()), y = PostscriptIntOf(b.get());
    const std::int64_t r = operation == Basic::kAdd ? x + y : operation == Basic::kSub ? x - y : x * y;
    // The range is tested before the left operand is reused, because an integer object cannot
    // carry a result that has to become a real.
    if (r >= std::numeric_limits<std::int32_t>::min() && r <= std::numeric_limits<std::int32_t>::max() &&
        Reusable(a)) {
      a->SetIntValue(static_cast<std::int32_t>(r));
      // Take gives the reference to the stack, so a no longer holds it when the function returns.
      context.operandStack.Push(a.Take());
      return true;
    }
    context.operandStack.Push(NewWideInteger(r));
    return true;
  }
  const double x = PostscriptRealOf(a.get()), y = PostscriptRealOf(b.get());
  const double r = operation == Basic::kAdd ? x + y : operation == Basic::kSub ? x - y : x * y;
  // The left operand must already be a real to carry a real result; an integer on the left gets a
  // new object instead.
  if (a->type == kPsTypeReal && Reusable(a)) {
    a->SetRealValue(r);
    context.operandStack.Push(a.Take());
    return true;
  }
  context.operandStack.Push(new CDW_PostscriptVM_Object_Real(r));
  return true;
}

// idiv and mod: reals are truncated; a zero divisor and the smallest integer divided by -1 are
// out of range.
bool RunIntegerDivision(CDW_PostscriptVM_Context& context, bool remainder) {
  CDW_PostscriptVM_Object *aPopped, *bPopped;
  if (!PopTwoNumbers(context, aPopped, bPopped)) return false;
  Held a(aPopped), b(bPopped);
  // Division goes toward zero and the remainder takes the sign of the left operand: -7 2 idiv
  // gives -3 and -7 2 mod gives -1.
  const std::int32_t x = a->IntValue(), y = b->IntValue();
  // C++ leaves both cases undefined, so they must be caught before the division. The second
  // quotient would be 2147483648, one more than fits, and mod is refused along with idiv although
  // its remainder would be 0.
  if (y == 0 || (x == std::numeric_limits<std::int32_t>::min() && y == -1)) {
    context.SetError(kPsErrorRange);
    return false;
  }
  context.operandStack.Push(new CDW_PostscriptVM_Object_Int(remainder ? x % y : x / y));
  return true;
}

// ceiling, floor, round and truncate: an integer stays as it is, a real keeps its size.
bool RunRounding(CDW_PostscriptVM_Context& context, double (*rounding)(double)) {
  Held n(PopNumber(context));
  if (!n) return false;
  // The popped object itself goes back, so no new number is made.
  if (n->type == kPsTypeInt) {
    context.operandStack.Push(n.Take());
    return true;
  }
  // The result stays a real even when it is whole: 2.7 floor pushes 2.0, not the integer 2.
  context.operandStack.Push(new CDW_PostscriptVM_Object_Real(rounding(n->RealValue())));
  return true;
}

// One-operand real functions; a result that is not a number is out of range.
bool RunFunction(CDW_PostscriptVM_Context& context, double (*function)(double)) {
  Held n(PopNumber(context));
  if (!n) return false;
  // Integer operands are read as reals too, so 4 sqrt pushes the real 2.0.
  const double result = function(n->RealValue());
  // The functions below return not-a-number to signal an operand outside their domain. An infinite
  // result is not caught here and is pushed.
  if (std::isnan(result)) {
    context.SetError(kPsErrorRange);
    return false;
  }
  context.operandStack.Push(new CDW_PostscriptVM_Object_Real(result));
  return true;
}

// Halves go up on both sides of zero: 2.5 gives 3 and -2.5 gives -2, where std::round would give
// -3.
double RoundHalfUp(double x) { return std::floor(x + 0.5); }
double TruncateReal(double x) { return std::trunc(x); }
double CeilingReal(double x) { return std::ceil(x); }
double FloorReal(double x) { return std::floor(x); }
// The not-a-number makes RunFunction report a range error, so -4 sqrt fails while 0 sqrt gives 0.
double SquareRoot(double x) { return x < 0 ? std::numeric_limits<double>::quiet_NaN() : std::sqrt(x); }
// The logarithms of 0 and below are out of range, as for negative square roots.
double NaturalLog(double x) { return x <= 0 ? std::numeric_limits<double>::quiet_NaN() : std::log(x); }
// 100 log gives 2; 0 log is refused here, where std::log10 would give minus infinity.
double CommonLog(double x) { return x <= 0 ? std::numeric_limits<double>::quiet_NaN() : std::log10(x); }
// Whole turns are taken off before the conversion, which keeps large angles precise: 3600030 is
// reduced to 30 and gives 0.5. fmod keeps the sign, so -90 stays -90 and gives -1. An infinite
// angle becomes not-a-number and ends as a range error.
double SineDegrees(double x) { return std::sin(std::fmod(x, 360.0) * kRadiansPerDegree); }
double CosineDegrees(double x) { return std::cos(std::fmod(x, 360.0) * kRadiansPerDegree); }

}  // namespace

// Steps the generator in place and returns the new state, so the state and the last number handed
// out are the same value.
std::int32_t NextRandom(std::int32_t& state) {
  // The product is formed in 64 bits because it soon passes 32: a state of 2000000 already gives
  // 33614000000 before the remainder is taken.
  state = static_cast<std::int32_t>((static_cast<std::int64_t>(state) * 16807) % kRandomModulus);
  if (state <= 0) state = 1;  // a state of 0 would stay 0
  return state;
}

// Maps any integer to a state from 1 to kRandomModulus - 1. Seeds already in that range are kept,
// which lets a state read by rrand be given back to srand.
std::int32_t SeedRandom(std::int32_t seed) {
  // The remainder of a negative number is zero or negative in C++, so negating it and adding 1
  // lands at 1 or above: 0 becomes 1 and -5 becomes 6. The 64-bit cast keeps the smallest integer
  // from overflowing.
  if (seed < 1)
    return static_cast<std::int32_t>(-(static_cast<std::int64_t>(seed) % (kRandomModulus - 1)) + 1);
  // A seed equal to the modulus would leave a remainder of 0 at the first step, so larger seeds
  // are capped just below it.
  if (seed > kRandomModulus - 1) return kRandomModulus - 1;
  return seed;
}

}  // namespace ps_arith

bool CDW_PostscriptVM_Object_Operator_Add::Execute(CDW_PostscriptVM_Context& context) {
  return ps_arith::RunBasic<ps_arith::Basic::kAdd>(context);
}

// The top entry is subtracted from the one below it: 7 2 sub pushes 5.
bool CDW_PostscriptVM_Object_Operator_Sub::Execute(CDW_PostscriptVM_Context& context) {
  return ps_arith::RunBasic<ps_arith::Basic::kSub>(context);
}

bool CDW_PostscriptVM_Object_Operator_Mul::Execute(CDW_PostscriptVM_Context& context) {
  return ps_arith::RunBasic<ps_arith::Basic::kMul>(context);
}

// The quotient is a real even for two integers: 6 3 div pushes 2.0, while idiv pushes the integer
// 2.
bool CDW_PostscriptVM_Object_Operator_Div::Execute(CDW_PostscriptVM_Context& context) {
  const TDW_PostscriptVM_Slot *aSlot, *bSlot;
  if (ps_arith::PeekTwoNumbers(context, aSlot, bSlot)) {
    // The divisor is not tested here either, so both paths treat zero alike. The division comes
    // before Drop because it reads the slots.
    const double quotient = aSlot->RealOf() / bSlot->RealOf();
    context.operandStack.Drop(2);
    context.operandStack.PushReal(quotient);
    return true;
  }
  CDW_PostscriptVM_Object *aPopped, *bPopped;
  if (!ps_arith::PopTwoNumbers(context, aPopped, bPopped)) return false;
  Held a(aPopped), b(bPopped);
  // A zero divisor gives an infinity, which files that divide by a zero extent rely on.
  context.operandStack.Push(new CDW_PostscriptVM_Object_Real(a->RealValue() / b->RealValue()));
  return true;
}

bool CDW_PostscriptVM_Object_Operator_IDiv::Execute(CDW_PostscriptVM_Context& context) {
  return ps_arith::RunIntegerDivision(context, false);
}

bool CDW_PostscriptVM_Object_Operator_Mod::Execute(CDW_PostscriptVM_Context& context) {
  return ps_arith::RunIntegerDivision(context, true);
}

bool CDW_PostscriptVM_Object_Operator_Abs::Execute(CDW_PostscriptVM_Context& context) {
  if (TDW_PostscriptVM_Slot* top = context.operandStack.PeekSlot(0); top != nullptr && top->IsNumber()) {
    // Widened before std::abs because the smallest integer has no 32-bit counterpart: -2147483648
    // abs gives the real 2147483648.
    const TDW_PostscriptVM_Slot result =
        top->ValueType() == kPsTypeInt
            ? ps_arith::WideIntegerSlot(std::abs(static_cast<std::int64_t>(top->IntOf())))
            : TDW_PostscriptVM_Slot::Real(std::fabs(top->RealOf()));
    context.operandStack.Drop();
    context.operandStack.PushSlot(result);
    return true;
  }
  // An empty stack or a top entry that is no plain number arrives here, and PopNumber sets the
  // matching error.
  Held n(ps_arith::PopNumber(context));
  if (!n) return false;
  if (n->type == kPsTypeInt) {
    context.operandStack.Push(ps_arith::NewWideInteger(std::abs(static_cast<std::int64_t>(n->IntValue()))));
  } else {
    context.operandStack.Push(new CDW_PostscriptVM_Object_Real(std::fabs(n->RealValue())));
  }
  return true;
}

bool CDW_PostscriptVM_Object_Operator_Neg::Execute(CDW_PostscriptVM_Context& context) {
  if (TDW_PostscriptVM_Slot* top = context.operandStack.PeekSlot(0); top != nullptr && top->IsNumber()) {
    // Negating in 64 bits covers the same edge as abs: -2147483648 neg becomes a real, and other
    // integers stay integers.
    const TDW_PostscriptVM_Slot result =
        top->ValueType() == kPsTypeInt ? ps_arith::WideIntegerSlot(-static_cast<std::int64_t>(top->IntOf()))
                                       : TDW_PostscriptVM_Slot::Real(-top->RealOf());
    context.operandStack.Drop();
    context.operandStack.PushSlot(result);
    return true;
  }
  Held n(ps_arith::PopNumber(context));
  if (!n) return false;
  if (n->type == kPsTypeInt) {
    context.operandStack.Push(ps_arith::NewWideInteger(-static_cast<std::int64_t>(n->IntValue())));
  } else {
    context.operandStack.Push(new CDW_PostscriptVM_Object_Real(-n->RealValue()));
  }
  return true;
}

bool CDW_PostscriptVM_Object_Operator_Ceiling::Execute(CDW_PostscriptVM_Context& context) {
  return ps_arith::RunRounding(context, ps_arith::CeilingReal);
}

bool CDW_PostscriptVM_Object_Operator_Floor::Execute(CDW_PostscriptVM_Context& context) {
  return ps_arith::RunRounding(context, ps_arith::FloorReal);
}

bool CDW_PostscriptVM_Object_Operator_Round::Execute(CDW_PostscriptVM_Context& context) {
  return ps_arith::RunRounding(context, ps_arith::RoundHalfUp);
}

bool CDW_PostscriptVM_Object_Operator_Truncate::Execute(CDW_PostscriptVM_Context& context) {
  return ps_arith::RunRounding(context, ps_arith::TruncateReal);
}

bool CDW_PostscriptVM_Object_Operator_Sqrt::Execute(CDW_PostscriptVM_Context& context) {
  return ps_arith::RunFunction(context, ps_arith::SquareRoot);
}

bool CDW_PostscriptVM_Object_Operator_Ln::Execute(CDW_PostscriptVM_Context& context) {
  return ps_arith::RunFunction(context, ps_arith::NaturalLog);
}

bool CDW_PostscriptVM_Object_Operator_Log::Execute(CDW_PostscriptVM_Context& context) {
  return ps_arith::RunFunction(context, ps_arith::CommonLog);
}

bool CDW_PostscriptVM_Object_Operator_Sin::Execute(CDW_PostscriptVM_Context& context) {
  return ps_arith::RunFunction(context, ps_arith::SineDegrees);
}

bool CDW_PostscriptVM_Object_Operator_Cos::Execute(CDW_PostscriptVM_Context& context) {
  return ps_arith::RunFunction(context, ps_arith::CosineDegrees);
}

bool CDW_PostscriptVM_Object_Operator_Exp::Execute(CDW_PostscriptVM_Context& context) {
  CDW_PostscriptVM_Object *basePopped, *exponentPopped;
  if (!ps_arith::PopTwoNumbers(context, basePopped, exponentPopped)) return false;
  Held base(basePopped), exponent(exponentPopped);
  // The exponent is on top of the base: 9 0.5 exp gives 3. The result is a real even for two
  // integers.
  const double result = std::pow(base->RealValue(), exponent->RealValue());
  // A negative base with a fractional exponent, as in -8 0.5 exp, has no real result and ends
  // here. An overflow to infinity is pushed instead.
  if (std::isnan(result)) return Fail(context, kPsErrorRange);
  context.operandStack.Push(new CDW_PostscriptVM_Object_Real(result));
  return true;
}

// Takes the numerator below the denominator and pushes the angle in degrees, at least 0 and below
// 360. Passing both to atan2 keeps the quadrant, which their quotient alone would lose: 1 1 atan
// gives 45 and -1 -1 atan gives 225.
bool CDW_PostscriptVM_Object_Operator_Atan::Execute(CDW_PostscriptVM_Context& context) {
  CDW_PostscriptVM_Object *numPopped, *denPopped;
  if (!ps_arith::PopTwoNumbers(context, numPopped, denPopped)) return false;
  Held num(numPopped), den(denPopped);
  const double y = num->RealValue(), x = den->RealValue();
  // Two zeros are handled apart because atan2 would answer by the signs of the zeros, giving 180
  // degrees for a negative zero denominator.
  double angle = (x == 0 && y == 0) ? 0.0 : std::atan2(y, x) * ps_arith::kDegreesPerRadian;
  // atan2 covers -180 to 180, so the lower half is moved up one turn: -1 0 atan starts as -90 and
  // becomes 270.
  if (angle < 0) angle += 360.0;
  // A tiny negative angle plus 360 can round to exactly 360, which has to come out as 0.
  if (angle >= 360.0) angle -= 360.0;
  context.operandStack.Push(new CDW_PostscriptVM_Object_Real(angle));
  return true;
}

bool CDW_PostscriptVM_Object_Operator_Rand::Execute(CDW_PostscriptVM_Context& context) {
  context.operandStack.Push(new CDW_PostscriptVM_Object_Int(ps_arith::NextRandom(context.randomState)));
  return true;
}

bool CDW_PostscriptVM_Object_Operator_Srand::Execute(CDW_PostscriptVM_Context& context) {
  Held seed(ps_arith::PopNumber(context));
  if (!seed) return false;
  // The seed is taken as an integer and nothing is pushed; the same seed starts the same sequence
  // again.
  context.randomState = ps_arith::SeedRandom(seed->IntValue());
  return true;
}

bool CDW_PostscriptVM_Object_Operator_Rrand::Execute(CDW_PostscriptVM_Context& context) {
  // Reads the state without stepping it, so calling rrand does not change what rand gives next.
  context.operandStack.Push(new CDW_PostscriptVM_Object_Int(context.randomState));
  return true;
}

namespace {

// An operator class is reached by its PostScript name only through its entry here, so a new
// operator needs both. The order of the entries is the order in which the row is registered.
constexpr TDW_PostscriptVM_OperatorEntry kArithmeticRow[] = {
    {"abs", MakePostscriptOperator<CDW_PostscriptVM_Object_Operator_Abs>},
    {"add", MakePostscriptOperator<CDW_PostscriptVM_Object_Operator_Add>},
    {"atan", MakePostscriptOperator<CDW_PostscriptVM_Object_Operator_Atan>},
    {"ceiling", MakePostscriptOperator<CDW_PostscriptVM_Object_Operator_Ceiling>},
    {"cos", MakePostscriptOperator<CDW_PostscriptVM_Object_Operator_Cos>},
    {"div", MakePostscriptOperator<CDW_PostscriptVM_Object_Operator_Div>},
    {"exp", MakePostscriptOperator<CDW_PostscriptVM_Object_Operator_Exp>},
    {"floor", MakePostscriptOperator<CDW_PostscriptVM_Object_Operator_Floor>},
    {"idiv", MakePostscriptOperator<CDW_PostscriptVM_Object_Operator_IDiv>},
    {"ln", MakePostscriptOperator<CDW_PostscriptVM_Object_Operator_Ln>},
    {"log", MakePostscriptOperator<CDW_PostscriptVM_Object_Operator_Log>},
    {"mod", MakePostscriptOperator<CDW_PostscriptVM_Object_Operator_Mod>},
    {"mul", MakePostscriptOperator<CDW_PostscriptVM_Object_Operator_Mul>},
    {"neg", MakePostscriptOperator<CDW_PostscriptVM_Object_Operator_Neg>},
    {"rand", MakePostscriptOperator<CDW_PostscriptVM_Object_Operator_Rand>},
    {"round", MakePostscriptOperator<CDW_PostscriptVM_Object_Operator_Round>},
    {"rrand", MakePostscriptOperator<CDW_PostscriptVM_Object_Operator_Rrand>},
    {"sin", MakePostscriptOperator<CDW_PostscriptVM_Object_Operator_Sin>},
    {"sqrt", MakePostscriptOperator<CDW_PostscriptVM_Object_Operator_Sqrt>},
    {"srand", MakePostscriptOperator<CDW_PostscriptVM_Object_Operator_Srand>},
    {"sub", MakePostscriptOperator<CDW_PostscriptVM_Object_Operator_Sub>},
    {"truncate", MakePostscriptOperator<CDW_PostscriptVM_Object_Operator_Truncate>},
};

}  // namespace

// The row is a view of the table, not a copy; it stays valid because the table lives as long as
// the program.
TDW_PostscriptVM_OperatorRow PostscriptOperators_Arithmetic() { return kArithmeticRow; }
