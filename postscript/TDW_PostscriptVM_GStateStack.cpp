/*
 * Keeps the saved graphics states as owned references in a vector above one base state that stays
 * until destruction, and builds the two halftone dictionaries. GSave pushes what Share returns for
 * the current state, GRestore releases the top, and Current falls back to the base, so a state is
 * in force at any depth. SetUp must run before the halftone dictionaries are read, since until
 * then both pointers are null.
 */
#include "postscript/TDW_PostscriptVM_GStateStack.h"

#include "postscript/CDW_PostscriptVM_Context.h"
#include "postscript/CDW_PostscriptVM_Object_Array.h"

TDW_PostscriptVM_GStateStack::TDW_PostscriptVM_GStateStack() : base(new CDW_PostscriptVM_Object_GState()) {
  for (CDW_PostscriptVM_Object_Proc*& procedure : transfer) procedure = new CDW_PostscriptVM_Object_Proc();
}

TDW_PostscriptVM_GStateStack::~TDW_PostscriptVM_GStateStack() {
  ClearSaved();
  for (CDW_PostscriptVM_Object_Proc* procedure : transfer) procedure->Release();
  base->Release();
}

CDW_PostscriptVM_Object_GState* TDW_PostscriptVM_GStateStack::Current() const {
  // The pointer is borrowed: no reference is added, and GRestore may release the state behind it.
  return saved.empty() ? base : saved.back();
}

bool TDW_PostscriptVM_GStateStack::GSave() {
  // Checked before Share, so a refused gsave has made no state that would need releasing.
  if (saved.size() >= kMaxSaved) return false;
  saved.push_back(static_cast<CDW_PostscriptVM_Object_GState*>(Current()->Share()));
  return true;
}

bool TDW_PostscriptVM_GStateStack::GRestore() {
  if (saved.empty()) return false;
  // pop_back drops only the pointer, so the reference must be given up first.
  saved.back()->Release();
  saved.pop_back();
  return true;
}

bool TDW_PostscriptVM_GStateStack::GRestoreAll() {
  // Unlike GRestore, this succeeds even when nothing was saved.
  ClearSaved();
  return true;
}

void TDW_PostscriptVM_GStateStack::ClearSaved() {
  // GRestore returns false once the vector is empty, which ends the loop and leaves the base
  // alone.
  while (GRestore()) {
  }
}

CDW_PostscriptVM_Object_DictHalftone::CDW_PostscriptVM_Object_DictHalftone(const std::string& name,
                                                                           std::int32_t serial)
    : CDW_PostscriptVM_Object_Dict(name, serial) {}

CDW_PostscriptVM_Object_DictHalftone::~CDW_PostscriptVM_Object_DictHalftone() = default;

bool CDW_PostscriptVM_Object_DictHalftone::Populate() {
  static constexpr TDW_PostscriptVM_OperatorEntry kHalftoneEntries[] = {
      {"HalftoneType", MakePostscriptOperator<CDW_PostscriptVM_Object_Operator_Halftone_HalftoneType>},
      {"Frequency", MakePostscriptOperator<CDW_PostscriptVM_Object_Operator_Halftone_Frequency>},
      {"Angle", MakePostscriptOperator<CDW_PostscriptVM_Object_Operator_Halftone_Angle>},
      {"SpotFunction", MakePostscriptOperator<CDW_PostscriptVM_Object_Operator_Halftone_SpotFunction>},
  };
  return RegisterPostscriptOperators(*this, kHalftoneEntries);
}

CDW_PostscriptVM_HalftoneStack::~CDW_PostscriptVM_HalftoneStack() { Clear(); }

void CDW_PostscriptVM_HalftoneStack::SetUp(CDW_PostscriptVM_Context& context) {
  // Releases the dictionaries of an earlier run before their pointers are overwritten.
  Clear();
  defaultHalftone = new CDW_PostscriptVM_Object_DictHalftone("default", context.NextDictSerial());
  defaultHalftone->Populate();
  currentHalftone = new CDW_PostscriptVM_Object_DictHalftone("current", context.NextDictSerial());
  currentHalftone->Populate();
}

void CDW_PostscriptVM_HalftoneStack::Clear() {
  // Named with its class, as a plain Clear() would call this override again without end.
  CDW_PostscriptVM_Stack::Clear();
  // Goes through the fields' addresses so that the null reaches the members and a second Clear,
  // such as the destructor's, releases nothing twice.
  for (CDW_PostscriptVM_Object_Dict** held : {&defaultHalftone, &currentHalftone}) {
    if (*held != nullptr) (*held)->Release();
    *held = nullptr;
  }
}

bool CDW_PostscriptVM_Object_Operator_Halftone_HalftoneType::Execute(CDW_PostscriptVM_Context& context) {
  context.operandStack.Push(new CDW_PostscriptVM_Object_Int(1));
  return true;
}

bool CDW_PostscriptVM_Object_Operator_Halftone_Frequency::Execute(CDW_PostscriptVM_Context& context) {
  context.operandStack.Push(new CDW_PostscriptVM_Object_Int(1));
  return true;
}

bool CDW_PostscriptVM_Object_Operator_Halftone_Angle::Execute(CDW_PostscriptVM_Context& context) {
  context.operandStack.Push(new CDW_PostscriptVM_Object_Int(1));
  return true;
}
