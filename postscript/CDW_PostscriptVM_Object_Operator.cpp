/*
 * Gives operators their shared defaults: a clone is a shared reference, Execute succeeds without
 * doing anything, and Fail records an error and answers false.
 */
#include "postscript/CDW_PostscriptVM_Object_Operator.h"

#include "postscript/CDW_PostscriptVM_Context.h"
#include "postscript/CDW_PostscriptVM_Object_Dict.h"

CDW_PostscriptVM_Object_Operator::CDW_PostscriptVM_Object_Operator()
    : CDW_PostscriptVM_Object(kPsTypeOperator, 1) {}

CDW_PostscriptVM_Object* CDW_PostscriptVM_Object_Operator::Clone() { return Share(); }

bool CDW_PostscriptVM_Object_Operator::Execute(CDW_PostscriptVM_Context&) { return true; }

bool CDW_PostscriptVM_Object_Operator::Fail(CDW_PostscriptVM_Context& context, std::int32_t code) {
  context.SetError(code);
  return false;
}

bool RegisterPostscriptOperators(CDW_PostscriptVM_Object_Dict& dict,
                                 std::span<const TDW_PostscriptVM_OperatorEntry> entries) {
  bool all = true;
  // Register stands before the &&, so it runs for every entry even after an earlier one has
  // failed.
  for (const TDW_PostscriptVM_OperatorEntry& entry : entries)
    all = dict.Register(entry.name, entry.make()) && all;
  return all;
}
