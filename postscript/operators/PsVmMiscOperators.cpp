/*
 * Implements operators that mostly answer with a fixed value or touch one piece of interpreter
 * state. Operands and results travel over context.operandStack; Save and Restore also move the
 * graphics state stack, while CurrentGlobal and SetGlobal share context.globalMode. An operator
 * that needs an operand checks that it is there, then its type, and leaves through Fail if either
 * check fails. Two constant tables pair PostScript names with the factories of the operator
 * classes, and the functions at the end hand those tables out.
 */
#include "postscript/operators/PsVmMiscOperators.h"

#include "postscript/CDW_PostscriptVM_Object_String.h"
#include "postscript/TDW_PostscriptVM_GStateStack.h"
#include "postscript/operators/PostscriptOperatorRows.h"

using ps_data::Held;

bool CDW_PostscriptVM_Object_Operator_Save::Execute(CDW_PostscriptVM_Context& context) {
  // Past the deepest nesting of graphics states a save records nothing; restore then finds
  // nothing to drop, as for any unmatched restore.
  context.gstateStack.GSave();
  // The object is a bare token: it is built without arguments, and Restore looks at nothing in it
  // but its type.
  context.operandStack.Push(new CDW_PostscriptVM_Object_Save());
  return true;
}

bool CDW_PostscriptVM_Object_Operator_Restore::Execute(CDW_PostscriptVM_Context& context) {
  Held save(context.operandStack.Pop());
  if (!save) return Fail(context, kPsErrorMissing);
  if (save->type != kPsTypeSave) return Fail(context, kPsErrorType);
  // Reached only after both checks, so a missing or wrong operand pops no graphics state here.
  context.gstateStack.GRestore();
  return true;
}

bool CDW_PostscriptVM_Object_Operator_VmStatus::Execute(CDW_PostscriptVM_Context& context) {
  // The order is level, used, maximum, with the maximum on top. A program that subtracts used from
  // maximum gets 1, not 0.
  context.operandStack.Push(new CDW_PostscriptVM_Object_Int(0));
  context.operandStack.Push(new CDW_PostscriptVM_Object_Int(0));
  context.operandStack.Push(new CDW_PostscriptVM_Object_Int(1));
  return true;
}

bool CDW_PostscriptVM_Object_Operator_Bind::Execute(CDW_PostscriptVM_Context& context) {
  // Names are looked up each time they run, so binding would change nothing a program sees: the
  // procedure is only checked and left in place.
  const CDW_PostscriptVM_Object* top = context.operandStack.Peek(0);
  if (top == nullptr) return Fail(context, kPsErrorMissing);
  if (!ps_data::IsProcedure(top)) return Fail(context, kPsErrorType);
  return true;
}

bool CDW_PostscriptVM_Object_Operator_Null::Execute(CDW_PostscriptVM_Context& context) {
  context.operandStack.Push(new CDW_PostscriptVM_Object_Null());
  return true;
}

bool CDW_PostscriptVM_Object_Operator_Usertime::Execute(CDW_PostscriptVM_Context& context) {
  // The clock stands still, so a program that subtracts two readings gets an elapsed time of 0.
  context.operandStack.Push(new CDW_PostscriptVM_Object_Int(0));
  return true;
}

bool CDW_PostscriptVM_Object_Operator_Version::Execute(CDW_PostscriptVM_Context& context) {
  context.operandStack.Push(new CDW_PostscriptVM_Object_String(std::string_view("1.0")));
  return true;
}

bool CDW_PostscriptVM_Object_Operator_CurrentGlobal::Execute(CDW_PostscriptVM_Context& context) {
  context.operandStack.Push(new CDW_PostscriptVM_Object_Boolean(context.globalMode));
  return true;
}

bool CDW_PostscriptVM_Object_Operator_SetGlobal::Execute(CDW_PostscriptVM_Context& context) {
  Held mode(context.operandStack.Pop());
  if (!mode) return Fail(context, kPsErrorMissing);
  // Numbers are refused: an integer 1 ends in a type error and the mode keeps its value.
  if (mode->type != kPsTypeBoolean) return Fail(context, kPsErrorType);
  context.globalMode = mode->IntValue() != 0;
  return true;
}

bool CDW_PostscriptVM_Object_Operator_AnnotatePage::Execute(CDW_PostscriptVM_Context&) { return true; }

namespace {

constexpr TDW_PostscriptVM_OperatorEntry kVmMiscRow[] = {
    {"save", MakePostscriptOperator<CDW_PostscriptVM_Object_Operator_Save>},
    {"restore", MakePostscriptOperator<CDW_PostscriptVM_Object_Operator_Restore>},
    {"vmstatus", MakePostscriptOperator<CDW_PostscriptVM_Object_Operator_VmStatus>},
    {"bind", MakePostscriptOperator<CDW_PostscriptVM_Object_Operator_Bind>},
    {"null", MakePostscriptOperator<CDW_PostscriptVM_Object_Operator_Null>},
    {"usertime", MakePostscriptOperator<CDW_PostscriptVM_Object_Operator_Usertime>},
    {"version", MakePostscriptOperator<CDW_PostscriptVM_Object_Operator_Version>},
};

constexpr TDW_PostscriptVM_OperatorEntry kGlobalRow[] = {
    {"currentglobal", MakePostscriptOperator<CDW_PostscriptVM_Object_Operator_CurrentGlobal>},
    {"setglobal", MakePostscriptOperator<CDW_PostscriptVM_Object_Operator_SetGlobal>},
    {"annotatepage", MakePostscriptOperator<CDW_PostscriptVM_Object_Operator_AnnotatePage>},
};

}  // namespace

// The tables have static storage, so a row that refers to them stays valid for the whole run.
TDW_PostscriptVM_OperatorRow PostscriptOperators_VmMisc() { return kVmMiscRow; }
TDW_PostscriptVM_OperatorRow PostscriptOperators_Global() { return kGlobalRow; }
