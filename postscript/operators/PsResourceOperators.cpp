/*
 * Pops operands topmost first and answers from context.categories, the store the whole run shares:
 * defineresource fills it, findresource reads it and undefineresource removes from it, each by
 * category name and key. The other two operators never touch that store; they only take their
 * operands off, resourcestatus leaving false behind. The row at the end ties the PostScript names
 * to the classes.
 */
#include "postscript/operators/PsResourceOperators.h"

#include "postscript/CDW_PostscriptVM_ResourceCategories.h"
#include "postscript/operators/PostscriptOperatorRows.h"
#include "postscript/operators/PsFileOperators.h"

using ps_data::Held;

bool CDW_PostscriptVM_Object_Operator_FindResource::Execute(CDW_PostscriptVM_Context& context) {
  Held category(context.operandStack.Pop());
  if (!category) return Fail(context, kPsErrorMissing);
  Held key(context.operandStack.Pop());
  if (!key) return Fail(context, kPsErrorMissing);
  CDW_PostscriptVM_Object* found = context.categories.FindInstance(category->NameText(), key.get());
  // The category store keeps its own reference to what it finds, so the stack gets one more
  // through Retain. A lookup that finds nothing pushes null and still succeeds.
  context.operandStack.Push(found != nullptr ? found->Retain() : new CDW_PostscriptVM_Object_Null());
  return true;
}

// For `key instance category defineresource` the operands come off in reverse, category first and
// key last.
bool CDW_PostscriptVM_Object_Operator_DefineResource::Execute(CDW_PostscriptVM_Context& context) {
  Held category(context.operandStack.Pop());
  if (!category) return Fail(context, kPsErrorMissing);
  Held instance(context.operandStack.Pop());
  if (!instance) return Fail(context, kPsErrorMissing);
  Held key(context.operandStack.Pop());
  if (!key) return Fail(context, kPsErrorMissing);
  // An unknown category keeps nothing; the instance is pushed all the same.
  context.categories.DefineInstance(category->NameText(), key.get(), instance.get());
  // Take gives the popped reference to the stack, so it has to follow the last use of
  // instance.get().
  context.operandStack.Push(instance.Take());
  return true;
}

bool CDW_PostscriptVM_Object_Operator_UndefineResource::Execute(CDW_PostscriptVM_Context& context) {
  Held category(context.operandStack.Pop());
  if (!category) return Fail(context, kPsErrorMissing);
  Held key(context.operandStack.Pop());
  if (!key) return Fail(context, kPsErrorMissing);
  context.categories.UndefineInstance(category->NameText(), key.get());
  return true;
}

bool CDW_PostscriptVM_Object_Operator_ResourceForAll::Execute(CDW_PostscriptVM_Context& context) {
  return ps_output::Consume(context, 4);
}

bool CDW_PostscriptVM_Object_Operator_ResourceStatus::Execute(CDW_PostscriptVM_Context& context) {
  if (!ps_output::Consume(context, 2)) return false;
  context.operandStack.Push(new CDW_PostscriptVM_Object_Boolean(false));
  return true;
}

namespace {

constexpr TDW_PostscriptVM_OperatorEntry kResourcesRow[] = {
    {"findresource", MakePostscriptOperator<CDW_PostscriptVM_Object_Operator_FindResource>},
    {"defineresource", MakePostscriptOperator<CDW_PostscriptVM_Object_Operator_DefineResource>},
    {"undefineresource", MakePostscriptOperator<CDW_PostscriptVM_Object_Operator_UndefineResource>},
    {"resourceforall", MakePostscriptOperator<CDW_PostscriptVM_Object_Operator_ResourceForAll>},
    {"resourcestatus", MakePostscriptOperator<CDW_PostscriptVM_Object_Operator_ResourceStatus>},
};

}  // namespace

TDW_PostscriptVM_OperatorRow PostscriptOperators_Resources() { return kResourcesRow; }
