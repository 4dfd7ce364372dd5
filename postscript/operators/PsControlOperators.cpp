#include "postscript/operators/PsControlOperators.h"

#include "postscript/CDW_PostscriptVM_Object_Array.h"
#include "postscript/operators/PostscriptOperatorRows.h"

using ps_data::Held;

namespace ps_control {

// Runs an operand as exec does: executable names and operators through the execution step (so
// a name is looked up), everything else through its own Execute.
bool RunOperand(CDW_PostscriptVM_Context& context, CDW_PostscriptVM_Object* object) {
  if ((object->type == kPsTypeName || object->type == kPsTypeOperator) && object->executable == 1)
    return context.ExecuteToken(object->Retain());
  return object->Execute(context);
}

// A failure no operator may end quietly: quit, or a limit of the run.
bool MustGoThrough(CDW_PostscriptVM_Context& context) {
  if (context.errorCode == kPsErrorQuit || !context.running) return true;
  return !context.CountStep();
}

// Takes an exit that reached a loop: the loop ends, and nothing outside it sees the exit.
bool TakeExit(CDW_PostscriptVM_Context& context) {
  if (!context.exitRequested) return false;
  context.exitRequested = false;
  if (context.errorCode == kPsErrorExit) context.ClearError();
  return true;
}

enum class Pass { kGoOn, kExited, kFailed, kGoThrough };

// One pass of a loop's body.
Pass RunPass(CDW_PostscriptVM_Context& context, CDW_PostscriptVM_Object* body) {
  // Counted even when the body is empty, so that an endless empty loop ends.
  if (!context.CountStep()) return Pass::kGoThrough;
  const bool ok = body->Execute(context);
  if (TakeExit(context)) return Pass::kExited;
  if (ok) return Pass::kGoOn;
  return MustGoThrough(context) ? Pass::kGoThrough : Pass::kFailed;
}

// Pops a procedure operand; none, with the code set, otherwise.
CDW_PostscriptVM_Object* PopProcedure(CDW_PostscriptVM_Context& context) {
  CDW_PostscriptVM_Object* object = context.operandStack.Pop();
  if (object == nullptr) {
    context.SetError(kPsErrorMissing);
    return nullptr;
  }
  if (!ps_data::IsProcedure(object)) {
    object->Release();
    context.SetError(kPsErrorType);
    return nullptr;
  }
  return object;
}

// Pops an operand of one type; none, with the code set, otherwise.
CDW_PostscriptVM_Object* PopOfType(CDW_PostscriptVM_Context& context,
                                   bool (*accepts)(const CDW_PostscriptVM_Object*)) {
  CDW_PostscriptVM_Object* object = context.operandStack.Pop();
  if (object == nullptr) {
    context.SetError(kPsErrorMissing);
    return nullptr;
  }
  if (!accepts(object)) {
    object->Release();
    context.SetError(kPsErrorType);
    return nullptr;
  }
  return object;
}

bool IsBoolean(const CDW_PostscriptVM_Object* object) { return object->type == kPsTypeBoolean; }
bool IsNumber(const CDW_PostscriptVM_Object* object) { return IsPostscriptNumber(object); }

}  // namespace ps_control

bool CDW_PostscriptVM_Object_Operator_Exec::Execute(CDW_PostscriptVM_Context& context) {
  Held object(context.operandStack.Pop());
  if (!object) return Fail(context, kPsErrorMissing);
  if (ps_control::RunOperand(context, object.get())) return true;
  // An exit belongs to the loop around exec; other failures end only the executed object.
  if (context.exitRequested) return false;
  return !ps_control::MustGoThrough(context);
}

namespace ps_control {

// The usual operands of if and ifelse, read in place: a boolean held by value under `procedures`
// procedures. Pops them all and gives the boolean; false (nothing popped) otherwise.
bool PopPlainCondition(CDW_PostscriptVM_Context& context, std::int32_t procedures, Held* popped,
                       bool& condition) {
  CDW_PostscriptVM_Stack& stack = context.operandStack;
  const TDW_PostscriptVM_Slot* below = stack.PeekSlot(procedures);
  if (below == nullptr || below->type != kPsTypeBoolean) return false;
  for (std::int32_t i = 0; i < procedures; ++i) {
    const TDW_PostscriptVM_Slot* slot = stack.PeekSlot(i);
    if (slot->type != 0 || !ps_data::IsProcedure(slot->object)) return false;
  }
  condition = below->integer != 0;
  for (std::int32_t i = procedures - 1; i >= 0; --i) popped[i].Reset(stack.Pop());
  stack.Drop();
  return true;
}

}  // namespace ps_control

bool CDW_PostscriptVM_Object_Operator_If::Execute(CDW_PostscriptVM_Context& context) {
  {
    Held procedure;
    bool condition = false;
    if (ps_control::PopPlainCondition(context, 1, &procedure, condition))
      return !condition || procedure->Execute(context);
  }
  Held procedure(ps_control::PopProcedure(context));
  if (!procedure) return false;
  Held condition(ps_control::PopOfType(context, ps_control::IsBoolean));
  if (!condition) return false;
  if (condition->IntValue() == 0) return true;
  return procedure->Execute(context);
}

bool CDW_PostscriptVM_Object_Operator_IfElse::Execute(CDW_PostscriptVM_Context& context) {
  {
    // Entry 0 the procedure run when true, 1 the other.
    Held procedures[2];
    bool condition = false;
    if (ps_control::PopPlainCondition(context, 2, procedures, condition))
      return procedures[condition ? 0 : 1]->Execute(context);
  }
  Held otherwise(ps_control::PopProcedure(context));
  if (!otherwise) return false;
  Held then(ps_control::PopProcedure(context));
  if (!then) return false;
  Held condition(ps_control::PopOfType(context, ps_control::IsBoolean));
  if (!condition) return false;
  return (condition->IntValue() != 0 ? then : otherwise)->Execute(context);
}

bool CDW_PostscriptVM_Object_Operator_For::Execute(CDW_PostscriptVM_Context& context) {
  Held procedure(ps_control::PopProcedure(context));
  if (!procedure) return false;
  Held limit(ps_control::PopOfType(context, ps_control::IsNumber));
  if (!limit) return false;
  Held increment(ps_control::PopOfType(context, ps_control::IsNumber));
  if (!increment) return false;
  Held initial(ps_control::PopOfType(context, ps_control::IsNumber));
  if (!initial) return false;
  context.exitRequested = false;
  auto pass = ps_control::Pass::kGoOn;
  if (initial->type == kPsTypeInt && increment->type == kPsTypeInt && limit->type == kPsTypeInt) {
    // Counted in 64 bits, so that a control value near the 32-bit limit cannot wrap around.
    const std::int64_t step = increment->IntValue(), last = limit->IntValue();
    for (std::int64_t value = initial->IntValue(); step > 0 ? value <= last : value >= last; value += step) {
      context.operandStack.Push(new CDW_PostscriptVM_Object_Int(static_cast<std::int32_t>(value)));
      pass = ps_control::RunPass(context, procedure.get());
      if (pass != ps_control::Pass::kGoOn) break;
    }
  } else {
    const double step = increment->RealValue(), last = limit->RealValue();
    for (double value = initial->RealValue(); step > 0 ? value <= last : value >= last; value += step) {
      context.operandStack.Push(new CDW_PostscriptVM_Object_Real(value));
      pass = ps_control::RunPass(context, procedure.get());
      if (pass != ps_control::Pass::kGoOn) break;
    }
  }
  return pass != ps_control::Pass::kGoThrough;
}

bool CDW_PostscriptVM_Object_Operator_Repeat::Execute(CDW_PostscriptVM_Context& context) {
  Held procedure(ps_control::PopProcedure(context));
  if (!procedure) return false;
  Held count(ps_control::PopOfType(context, ps_control::IsNumber));
  if (!count) return false;
  context.exitRequested = false;
  auto pass = ps_control::Pass::kGoOn;
  const std::int32_t n = count->IntValue();
  for (std::int32_t i = 0; i < n && pass == ps_control::Pass::kGoOn; ++i)
    pass = ps_control::RunPass(context, procedure.get());
  return pass != ps_control::Pass::kGoThrough;
}

bool CDW_PostscriptVM_Object_Operator_Loop::Execute(CDW_PostscriptVM_Context& context) {
  Held procedure(ps_control::PopProcedure(context));
  if (!procedure) return false;
  context.exitRequested = false;
  context.stopRequested = false;
  for (;;) {
    switch (ps_control::RunPass(context, procedure.get())) {
      case ps_control::Pass::kGoOn:
        continue;
      case ps_control::Pass::kExited:
        return true;
      case ps_control::Pass::kFailed:
        // A stop ends the loop and leaves its code for stopped; other failures travel on.
        return context.errorCode == kPsErrorStop;
      case ps_control::Pass::kGoThrough:
        return false;
    }
  }
}

bool CDW_PostscriptVM_Object_Operator_Exit::Execute(CDW_PostscriptVM_Context& context) {
  context.exitRequested = true;
  return Fail(context, kPsErrorExit);
}

bool CDW_PostscriptVM_Object_Operator_Stop::Execute(CDW_PostscriptVM_Context& context) {
  context.stopRequested = true;
  return Fail(context, kPsErrorStop);
}

bool CDW_PostscriptVM_Object_Operator_Stopped::Execute(CDW_PostscriptVM_Context& context) {
  Held object(context.operandStack.Pop());
  if (!object) return Fail(context, kPsErrorMissing);
  const std::int32_t before = context.errorCode;
  context.ClearError();
  context.stopRequested = false;
  const bool ok = ps_control::RunOperand(context, object.get());
  if (!ok && context.exitRequested) return false;  // the exit belongs to a loop outside
  if (ps_control::MustGoThrough(context)) return false;
  // Any error inside counts, also one that for, repeat or exec let their body survive.
  const bool caught = !ok || context.errorCode != kPsErrorNone;
  context.errorCode = before;
  context.stopRequested = false;
  context.operandStack.Push(new CDW_PostscriptVM_Object_Boolean(caught));
  return true;
}

bool CDW_PostscriptVM_Object_Operator_Quit::Execute(CDW_PostscriptVM_Context& context) {
  context.running = false;
  return Fail(context, kPsErrorQuit);
}

bool CDW_PostscriptVM_Object_Operator_CountExecStack::Execute(CDW_PostscriptVM_Context& context) {
  // No execution stack is kept.
  context.operandStack.Push(new CDW_PostscriptVM_Object_Int(0));
  return true;
}

bool CDW_PostscriptVM_Object_Operator_ExecStack::Execute(CDW_PostscriptVM_Context& context) {
  Held array(context.operandStack.Pop());
  if (!array) return Fail(context, kPsErrorMissing);
  if (array->type != kPsTypeArray) return Fail(context, kPsErrorType);
  // The empty execution stack: the array's first zero elements.
  context.operandStack.Push(static_cast<CDW_PostscriptVM_Object_Array*>(array.get())->SubArray(0, 0));
  return true;
}

bool CDW_PostscriptVM_Object_Operator_Start::Execute(CDW_PostscriptVM_Context&) { return true; }

namespace {

constexpr TDW_PostscriptVM_OperatorEntry kControlRow[] = {
    {"exec", MakePostscriptOperator<CDW_PostscriptVM_Object_Operator_Exec>},
    {"if", MakePostscriptOperator<CDW_PostscriptVM_Object_Operator_If>},
    {"ifelse", MakePostscriptOperator<CDW_PostscriptVM_Object_Operator_IfElse>},
    {"for", MakePostscriptOperator<CDW_PostscriptVM_Object_Operator_For>},
    {"repeat", MakePostscriptOperator<CDW_PostscriptVM_Object_Operator_Repeat>},
    {"loop", MakePostscriptOperator<CDW_PostscriptVM_Object_Operator_Loop>},
    {"exit", MakePostscriptOperator<CDW_PostscriptVM_Object_Operator_Exit>},
    {"stop", MakePostscriptOperator<CDW_PostscriptVM_Object_Operator_Stop>},
    {"break", MakePostscriptOperator<CDW_PostscriptVM_Object_Operator_Stop>},
    {"stopped", MakePostscriptOperator<CDW_PostscriptVM_Object_Operator_Stopped>},
    {"countexecstack", MakePostscriptOperator<CDW_PostscriptVM_Object_Operator_CountExecStack>},
    {"execstack", MakePostscriptOperator<CDW_PostscriptVM_Object_Operator_ExecStack>},
    {"quit", MakePostscriptOperator<CDW_PostscriptVM_Object_Operator_Quit>},
    {"start", MakePostscriptOperator<CDW_PostscriptVM_Object_Operator_Start>},
};

}  // namespace

TDW_PostscriptVM_OperatorRow PostscriptOperators_Control() { return kControlRow; }
