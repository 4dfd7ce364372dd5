// The base of every PostScript operator, and what each operator class follows.
//
// Execute pops its operands from context.operandStack one at a time, top first; each popped
// object belongs to the operator, which releases it or hands it on. It pushes its results as new
// objects and answers true. On failure it sets a code through Fail (3 a missing operand, 2 a
// wrong type, 6 a value out of range), releases what it popped (operands are not put back) and
// answers false. Numbers are types 3 and 8, read with IntValue and RealValue.
//
// A class derives from CDW_PostscriptVM_OperatorClass<itself>, which gives Share and Clone, and
// overrides Execute only. Operators keep no state; everything lives in the context.
#pragma once

#include <span>

#include "postscript/CDW_PostscriptVM_Object.h"

class CDW_PostscriptVM_Object_Dict;

class CDW_PostscriptVM_Object_Operator : public CDW_PostscriptVM_Object {
 public:
  CDW_PostscriptVM_Object_Operator();
  CDW_PostscriptVM_Object* Clone() override;
  // Does nothing.
  bool Execute(CDW_PostscriptVM_Context& context) override;

  // What a procedure's run does for this operator in place (TDW_PostscriptVM_CodeSlot::Kind),
  // worked out at its first run there; -1 before.
  std::int32_t runKind = -1;

 protected:
  // Sets the error code and answers false, for `return Fail(context, 2);`.
  static bool Fail(CDW_PostscriptVM_Context& context, std::int32_t code);
};

// A concrete operator class: copies made by Share are new instances without a name.
template <class Derived>
class CDW_PostscriptVM_OperatorClass : public CDW_PostscriptVM_Object_Operator {
 public:
  CDW_PostscriptVM_Object* Share() override { return new Derived(); }
  CDW_PostscriptVM_Object* Clone() override { return new Derived(); }
};

// One registered name of an operator family and the maker of its class.
struct TDW_PostscriptVM_OperatorEntry {
  const char* name;
  CDW_PostscriptVM_Object* (*make)();
};

template <class Operator>
CDW_PostscriptVM_Object* MakePostscriptOperator() {
  return new Operator();
}

// Registers a new operator for each entry, in order; false when one could not be stored.
bool RegisterPostscriptOperators(CDW_PostscriptVM_Object_Dict& dict,
                                 std::span<const TDW_PostscriptVM_OperatorEntry> entries);
