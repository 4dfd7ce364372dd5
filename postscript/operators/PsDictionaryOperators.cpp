/*
 * Runs the dictionary operators against two stacks in the context: operands come from and results
 * go to the operand stack, while the dictionary stack decides which definitions are visible.
 * Popped operands sit in Held, so a failing return releases them but does not put them back. Reads
 * by name go through Find, from the top dictionary down; def writes to the one Current gives.
 * Pointers from Find and Current are borrowed, so they need a reference of their own before they
 * are pushed. The table at the end ties PostScript names to the classes.
 */
#include "postscript/operators/PsDictionaryOperators.h"

#include <string>

#include "postscript/CDW_PostscriptVM_Object_Array.h"
#include "postscript/CDW_PostscriptVM_Object_Dict.h"
#include "postscript/operators/PostscriptOperatorRows.h"
#include "postscript/operators/PsStackOperators.h"

using ps_data::Held;

namespace ps_dictionary_ops {

// Pushes a standing dictionary itself; none (before a run set them up) pushes nothing.
bool PushStanding(CDW_PostscriptVM_Context& context, CDW_PostscriptVM_Object_Dict* dict) {
  // Also reached from currentdict, when Current finds no dictionary on top of the dictionary
  // stack.
  if (dict == nullptr) {
    context.SetError(kPsErrorUndefined);
    return false;
  }
  // The reference added here belongs to the operand stack. Without it, releasing the popped
  // operand would use up the reference the dictionary stack relies on. The object itself is
  // shared, so entries a program adds through it are seen by later lookups.
  context.operandStack.Push(dict->Retain());
  return true;
}

// The value under `key` on the dictionary stack, searched from the top down, and the dictionary
// holding it; a short alias defined nowhere is looked up by its long name.
CDW_PostscriptVM_Object* Find(const CDW_PostscriptVM_Context& context, const CDW_PostscriptVM_Object* key,
                              CDW_PostscriptVM_Object_Dict** holder) {
  // Only names and strings get the alias lookup, which Lookup does; any other key, such as an
  // integer, is turned into its key text and searched for below.
  if (key->type == kPsTypeName || key->type == kPsTypeString)
    return context.dictStack.Lookup(key->NameText(), holder);
  // Built once, since the same text serves for each dictionary searched.
  const std::string keyText = CDW_PostscriptVM_Object_Dict::KeyText(key);
  // With three entries the order is 2, 1, 0, so a key defined in several dictionaries is found in
  // the one begun last.
  for (std::int32_t i = context.dictStack.Count() - 1; i >= 0; --i) {
    CDW_PostscriptVM_Object* entry = context.dictStack.At(i);
    if (entry == nullptr || entry->type != kPsTypeDict) continue;
    auto* dict = static_cast<CDW_PostscriptVM_Object_Dict*>(entry);
    if (CDW_PostscriptVM_Object* value = dict->Get(keyText)) {
      // The holder is optional: load passes null because it needs the value alone, where asks for
      // it.
      if (holder != nullptr) *holder = dict;
      return value;
    }
  }
  return nullptr;
}

// Null when the dictionary stack is empty or its top entry is no dictionary; callers must check
// before writing. No reference is added, so the result must not be released.
CDW_PostscriptVM_Object_Dict* Current(const CDW_PostscriptVM_Context& context) {
  CDW_PostscriptVM_Object* top = context.dictStack.Peek(0);
  return ps_data::IsType(top, kPsTypeDict) ? static_cast<CDW_PostscriptVM_Object_Dict*>(top) : nullptr;
}

// Pops one dictionary operand and lets it go: the parameter operators change nothing.
bool ConsumeDict(CDW_PostscriptVM_Context& context) {
  // The operand is gone from the stack even when its type turns out wrong.
  Held dict(context.operandStack.Pop());
  if (!dict) {
    context.SetError(kPsErrorMissing);
    return false;
  }
  if (dict->type != kPsTypeDict) {
    context.SetError(kPsErrorType);
    return false;
  }
  return true;
}

// A new empty dictionary numbered within the run; its entries are charged to the run as they come.
bool PushNewDict(CDW_PostscriptVM_Context& context) {
  context.operandStack.Push(context.NewDict());
  return true;
}

}  // namespace ps_dictionary_ops

// Moves one reference from the operand stack to the dictionary stack, so the count on the
// dictionary stays the same. On a failing return the reference is still in Held and is released
// there.
bool CDW_PostscriptVM_Object_Operator_Begin::Execute(CDW_PostscriptVM_Context& context) {
  Held operand(context.operandStack.Pop());
  if (!operand) return Fail(context, kPsErrorMissing);
  if (operand->type != kPsTypeDict) {
    if (operand->executable != 1) return Fail(context, kPsErrorType);
    // A procedure that leaves a dictionary may stand where begin expects one.
    if (!context.EnterNested()) return false;
    operand->Execute(context);
    // Done before the result is checked, so that the failing returns below also leave the nesting
    // count balanced.
    context.LeaveNested();
    // Only the topmost operand is taken as the dictionary; whatever else the procedure pushed
    // stays on the operand stack.
    Held produced(context.operandStack.Pop());
    if (!produced) return Fail(context, kPsErrorMissing);
    if (produced->type != kPsTypeDict) return Fail(context, kPsErrorType);
    // Asked before Take: once the reference is handed on, Held can no longer release a dictionary
    // that is refused.
    if (context.dictStack.Full()) return Fail(context, kPsErrorDictStackOverflow);
    context.dictStack.Push(produced.Take());
  } else {
    if (context.dictStack.Full()) return Fail(context, kPsErrorDictStackOverflow);
    context.dictStack.Push(operand.Take());
  }
  return true;
}

// Letting go of the popped reference does not destroy a dictionary that is still referred to
// elsewhere, for example as a value in another dictionary.
bool CDW_PostscriptVM_Object_Operator_End::Execute(CDW_PostscriptVM_Context& context) {
  Held top(context.dictStack.Pop());
  if (!top) return Fail(context, kPsErrorMissing);
  return true;
}

bool CDW_PostscriptVM_Object_Operator_CurrentDict::Execute(CDW_PostscriptVM_Context& context) {
  return ps_dictionary_ops::PushStanding(context, ps_dictionary_ops::Current(context));
}

// Gives the same depth that dictstack demands of its array, so an array made with this count is
// long enough as long as the dictionary stack does not change in between.
bool CDW_PostscriptVM_Object_Operator_CountDictStack::Execute(CDW_PostscriptVM_Context& context) {
  context.operandStack.Push(new CDW_PostscriptVM_Object_Int(context.dictStack.Count()));
  return true;
}

bool CDW_PostscriptVM_Object_Operator_Def::Execute(CDW_PostscriptVM_Context& context) {
  // The usual case, a name and its value, taken off the stack directly: procedure sets define a
  // value or two for every curve.
  TDW_PostscriptVM_Slot* valueSlot = context.operandStack.PeekSlot(0);
  // Both entries are only looked at here. Nothing leaves the stack until the quick path is
  // certain, so the general path below still finds its operands in place.
  TDW_PostscriptVM_Slot* keySlot = context.operandStack.PeekSlot(1);
  // Slot type 0 means the entry holds an object; other types hold the value in the slot itself. It
  // must be tested before keySlot->object is read.
  if (valueSlot != nullptr && keySlot != nullptr && keySlot->type == 0 && keySlot->object->type == kPsTypeName) {
    // With no current dictionary control falls through to the general path, which pops both
    // operands and reports the undefined error.
    if (CDW_PostscriptVM_Object_Dict* dict = ps_dictionary_ops::Current(context)) {
      Held key(keySlot->object);
      // Must come before DropValues, because the slot belongs to the stack. A value held in the
      // slot itself, such as a boolean, needs an object before a dictionary can store it.
      CDW_PostscriptVM_Object* value = valueSlot->Boxed();
      // Both references are taken over from the entries.
      context.operandStack.DropValues(2);
      // The value's reference goes to the dictionary, as with Take in the general path, so it is
      // not released here. The key is only lent, and Held releases it.
      if (!dict->PutObject(key.get(), value)) return Fail(context, kPsErrorRange);
      dict->Changed();
      return true;
    }
  }
  // The general path serves keys that are not names, stacks with fewer than two operands and a
  // missing current dictionary. The value lies on top, so it is popped before the key.
  Held value(context.operandStack.Pop());
  if (!value) return Fail(context, kPsErrorMissing);
  Held key(context.operandStack.Pop());
  if (!key) return Fail(context, kPsErrorMissing);
  // A null object cannot serve as a key; store refuses it in the same way.
  if (key->type == kPsTypeNull) return Fail(context, kPsErrorType);
  CDW_PostscriptVM_Object_Dict* dict = ps_dictionary_ops::Current(context);
  if (dict == nullptr) return Fail(context, kPsErrorUndefined);
  if (!dict->PutObject(key.get(), value.Take())) return Fail(context, kPsErrorRange);
  dict->Changed();
  return true;
}

bool CDW_PostscriptVM_Object_Operator_Dict::Execute(CDW_PostscriptVM_Context& context) {
  Held count(context.operandStack.Pop());
  if (!count) return Fail(context, kPsErrorMissing);
  if (count->type != kPsTypeInt) return Fail(context, kPsErrorType);
  // The count is a hint only (dictionaries grow), but a nonsensical one is refused.
  if (count->IntValue() < 0 || count->IntValue() > ps_data::kMaxCount) return Fail(context, kPsErrorRange);
  // The count is not passed on, so 0 dict and 100 dict give equally empty dictionaries. The
  // largest count accepted is 4194304; one more is a range error.
  return ps_dictionary_ops::PushNewDict(context);
}

bool CDW_PostscriptVM_Object_Operator_DictStack::Execute(CDW_PostscriptVM_Context& context) {
  Held operand(context.operandStack.Pop());
  if (!operand) return Fail(context, kPsErrorMissing);
  if (operand->type != kPsTypeArray) return Fail(context, kPsErrorType);
  auto* array = static_cast<CDW_PostscriptVM_Object_Array*>(operand.get());
  const std::int32_t depth = context.dictStack.Count();
  // Checked before anything is written, so an array that is too short stays unchanged.
  if (array->Length() < depth) return Fail(context, kPsErrorRange);
  context.dictStack.StoreInto(array, 0);
  // Only the filled part is returned: with 3 dictionaries and an array of 10, elements 0 to 2 are
  // set and the result has length 3.
  context.operandStack.Push(array->SubArray(0, depth));
  return true;
}

// Serves $error as well as errordict, so what a program puts in through one name is there through
// the other.
bool CDW_PostscriptVM_Object_Operator_ErrorDict::Execute(CDW_PostscriptVM_Context& context) {
  return ps_dictionary_ops::PushStanding(context, context.dictStack.errordict);
}

bool CDW_PostscriptVM_Object_Operator_GlobalDict::Execute(CDW_PostscriptVM_Context& context) {
  return ps_dictionary_ops::PushStanding(context, context.dictStack.globaldict);
}

bool CDW_PostscriptVM_Object_Operator_GlobalFontDirectory::Execute(CDW_PostscriptVM_Context& context) {
  return ps_dictionary_ops::PushStanding(context, context.dictStack.GlobalFontDirectory);
}

// Takes one operand of any type and gives the same dictionary whatever its value; only an empty
// stack is an error.
bool CDW_PostscriptVM_Object_Operator_InternalDict::Execute(CDW_PostscriptVM_Context& context) {
  Held password(context.operandStack.Pop());
  if (!password) return Fail(context, kPsErrorMissing);
  return ps_dictionary_ops::PushStanding(context, context.dictStack.internaldict);
}

// Looks in the given dictionary alone, not along the dictionary stack as where does. The key is
// the upper operand and comes off first.
bool CDW_PostscriptVM_Object_Operator_Known::Execute(CDW_PostscriptVM_Context& context) {
  Held key(context.operandStack.Pop());
  if (!key) return Fail(context, kPsErrorMissing);
  Held dict(context.operandStack.Pop());
  if (!dict) return Fail(context, kPsErrorMissing);
  if (dict->type != kPsTypeDict) return Fail(context, kPsErrorType);
  const bool known = static_cast<CDW_PostscriptVM_Object_Dict*>(dict.get())->GetObject(key.get()) != nullptr;
  context.operandStack.Push(new CDW_PostscriptVM_Object_Boolean(known));
  return true;
}

// Pushes the value found without running it, so loading a procedure's name leaves the procedure as
// an operand.
bool CDW_PostscriptVM_Object_Operator_Load::Execute(CDW_PostscriptVM_Context& context) {
  Held key(context.operandStack.Pop());
  if (!key) return Fail(context, kPsErrorMissing);
  CDW_PostscriptVM_Object* value = ps_dictionary_ops::Find(context, key.get(), nullptr);
  if (value == nullptr) return Fail(context, kPsErrorUndefined);
  // Find's pointer still belongs to the dictionary. Handed gives the operand stack a reference of
  // its own, and copies simple values so that a later change to the operand does not alter the
  // definition.
  context.operandStack.Push(ps_data::Handed(value));
  return true;
}

// Answers with the dictionary's length, since the count given to dict is not kept as a capacity.
bool CDW_PostscriptVM_Object_Operator_MaxLength::Execute(CDW_PostscriptVM_Context& context) {
  Held dict(context.operandStack.Pop());
  if (!dict) return Fail(context, kPsErrorMissing);
  if (dict->type != kPsTypeDict) return Fail(context, kPsErrorType);
  context.operandStack.Push(new CDW_PostscriptVM_Object_Int(dict->Length()));
  return true;
}

// Replaces a definition where it already stands, whereas def writes to the top dictionary. If x is
// defined only in the lower of two dictionaries, store changes it there and def would add a second
// x above it.
bool CDW_PostscriptVM_Object_Operator_Store::Execute(CDW_PostscriptVM_Context& context) {
  Held value(context.operandStack.Pop());
  if (!value) return Fail(context, kPsErrorMissing);
  Held key(context.operandStack.Pop());
  if (!key) return Fail(context, kPsErrorMissing);
  if (key->type == kPsTypeNull) return Fail(context, kPsErrorType);
  CDW_PostscriptVM_Object_Dict* holder = nullptr;
  // No alias here: store replaces only what is defined under the key itself.
  const std::string keyText = CDW_PostscriptVM_Object_Dict::KeyText(key.get());
  // Ends at the first dictionary that has the key, so a definition further down, hidden by this
  // one, is left as it is.
  for (std::int32_t i = context.dictStack.Count() - 1; i >= 0 && holder == nullptr; --i) {
    CDW_PostscriptVM_Object* entry = context.dictStack.At(i);
    if (!ps_data::IsType(entry, kPsTypeDict)) continue;
    auto* dict = static_cast<CDW_PostscriptVM_Object_Dict*>(entry);
    if (dict->Get(keyText) != nullptr) holder = dict;
  }
  // A key defined nowhere goes into the current dictionary, as with def.
  if (holder == nullptr) holder = ps_dictionary_ops::Current(context);
  if (holder == nullptr) return Fail(context, kPsErrorUndefined);
  if (!holder->Put(keyText, value.Take())) return Fail(context, kPsErrorRange);
  return true;
}

bool CDW_PostscriptVM_Object_Operator_SystemDict::Execute(CDW_PostscriptVM_Context& context) {
  return ps_dictionary_ops::PushStanding(context, context.dictStack.systemdict);
}

bool CDW_PostscriptVM_Object_Operator_UserDict::Execute(CDW_PostscriptVM_Context& context) {
  return ps_dictionary_ops::PushStanding(context, context.dictStack.userdict);
}

bool CDW_PostscriptVM_Object_Operator_StatusDict::Execute(CDW_PostscriptVM_Context& context) {
  // There is no separate statusdict.
  return ps_dictionary_ops::PushStanding(context, context.dictStack.systemdict);
}

// Leaves two results on success, the dictionary and true, but only false on failure, so a program
// must test the boolean before it touches a dictionary.
bool CDW_PostscriptVM_Object_Operator_Where::Execute(CDW_PostscriptVM_Context& context) {
  Held key(context.operandStack.Pop());
  if (!key) return Fail(context, kPsErrorMissing);
  CDW_PostscriptVM_Object_Dict* holder = nullptr;
  if (ps_dictionary_ops::Find(context, key.get(), &holder) != nullptr && holder != nullptr) {
    // The dictionary goes in first so that the boolean ends on top, where if and ifelse expect it
    // once their procedures are popped.
    context.operandStack.Push(holder->Retain());
    context.operandStack.Push(new CDW_PostscriptVM_Object_Boolean(true));
  } else {
    context.operandStack.Push(new CDW_PostscriptVM_Object_Boolean(false));
  }
  return true;
}

// Removes the key from the given dictionary only. A definition of the same key in a lower
// dictionary on the stack becomes visible to lookups again.
bool CDW_PostscriptVM_Object_Operator_Undef::Execute(CDW_PostscriptVM_Context& context) {
  Held key(context.operandStack.Pop());
  if (!key) return Fail(context, kPsErrorMissing);
  Held dict(context.operandStack.Pop());
  if (!dict) return Fail(context, kPsErrorMissing);
  if (dict->type != kPsTypeDict) return Fail(context, kPsErrorType);
  // A key that is not there is no error.
  static_cast<CDW_PostscriptVM_Object_Dict*>(dict.get())
      ->Remove(CDW_PostscriptVM_Object_Dict::KeyText(key.get()));
  return true;
}

bool CDW_PostscriptVM_Object_Operator_SetUserParams::Execute(CDW_PostscriptVM_Context& context) {
  return ps_dictionary_ops::ConsumeDict(context);
}

// The settings are dropped, so currentpagedevice goes on giving the same standing dictionary
// afterwards.
bool CDW_PostscriptVM_Object_Operator_SetPageDevice::Execute(CDW_PostscriptVM_Context& context) {
  return ps_dictionary_ops::ConsumeDict(context);
}

bool CDW_PostscriptVM_Object_Operator_CurrentPageDevice::Execute(CDW_PostscriptVM_Context& context) {
  return ps_dictionary_ops::PushStanding(context, context.dictStack.pagedevicedict);
}

// Gives a fresh dictionary at each call, so entries a program adds to one result do not appear in
// the next; currentpagedevice hands out a shared one instead.
bool CDW_PostscriptVM_Object_Operator_CurrentSystemParams::Execute(CDW_PostscriptVM_Context& context) {
  return ps_dictionary_ops::PushNewDict(context);
}

namespace {

// Several names may lead to one class: shareddict and globaldict give the same dictionary, as do
// SharedFontDirectory and GlobalFontDirectory. The classes for forall, get, length and put are not
// among those PsDictionaryOperators.h declares, as these operators are not limited to
// dictionaries.
constexpr TDW_PostscriptVM_OperatorEntry kDictionaryRow[] = {
    {"begin", MakePostscriptOperator<CDW_PostscriptVM_Object_Operator_Begin>},
    {"currentdict", MakePostscriptOperator<CDW_PostscriptVM_Object_Operator_CurrentDict>},
    {"countdictstack", MakePostscriptOperator<CDW_PostscriptVM_Object_Operator_CountDictStack>},
    {"def", MakePostscriptOperator<CDW_PostscriptVM_Object_Operator_Def>},
    {"dict", MakePostscriptOperator<CDW_PostscriptVM_Object_Operator_Dict>},
    {"dictstack", MakePostscriptOperator<CDW_PostscriptVM_Object_Operator_DictStack>},
    {"end", MakePostscriptOperator<CDW_PostscriptVM_Object_Operator_End>},
    {"$error", MakePostscriptOperator<CDW_PostscriptVM_Object_Operator_ErrorDict>},
    {"errordict", MakePostscriptOperator<CDW_PostscriptVM_Object_Operator_ErrorDict>},
    {"forall", MakePostscriptOperator<CDW_PostscriptVM_Object_Operator_ForAll>},
    {"internaldict", MakePostscriptOperator<CDW_PostscriptVM_Object_Operator_InternalDict>},
    {"globaldict", MakePostscriptOperator<CDW_PostscriptVM_Object_Operator_GlobalDict>},
    {"shareddict", MakePostscriptOperator<CDW_PostscriptVM_Object_Operator_GlobalDict>},
    {"get", MakePostscriptOperator<CDW_PostscriptVM_Object_Operator_Get>},
    {"known", MakePostscriptOperator<CDW_PostscriptVM_Object_Operator_Known>},
    {"length", MakePostscriptOperator<CDW_PostscriptVM_Object_Operator_Length>},
    {"load", MakePostscriptOperator<CDW_PostscriptVM_Object_Operator_Load>},
    {"maxlength", MakePostscriptOperator<CDW_PostscriptVM_Object_Operator_MaxLength>},
    {"put", MakePostscriptOperator<CDW_PostscriptVM_Object_Operator_Put>},
    {"store", MakePostscriptOperator<CDW_PostscriptVM_Object_Operator_Store>},
    {"systemdict", MakePostscriptOperator<CDW_PostscriptVM_Object_Operator_SystemDict>},
    {"userdict", MakePostscriptOperator<CDW_PostscriptVM_Object_Operator_UserDict>},
    {"where", MakePostscriptOperator<CDW_PostscriptVM_Object_Operator_Where>},
    {"statusdict", MakePostscriptOperator<CDW_PostscriptVM_Object_Operator_StatusDict>},
    {"setuserparams", MakePostscriptOperator<CDW_PostscriptVM_Object_Operator_SetUserParams>},
    {"SharedFontDirectory", MakePostscriptOperator<CDW_PostscriptVM_Object_Operator_GlobalFontDirectory>},
    {"GlobalFontDirectory", MakePostscriptOperator<CDW_PostscriptVM_Object_Operator_GlobalFontDirectory>},
    {"setpagedevice", MakePostscriptOperator<CDW_PostscriptVM_Object_Operator_SetPageDevice>},
    {"currentpagedevice", MakePostscriptOperator<CDW_PostscriptVM_Object_Operator_CurrentPageDevice>},
    {"currentsystemparams", MakePostscriptOperator<CDW_PostscriptVM_Object_Operator_CurrentSystemParams>},
    {"undef", MakePostscriptOperator<CDW_PostscriptVM_Object_Operator_Undef>},
};

}  // namespace

// The table has static storage, so a row that refers to its entries stays valid after this
// returns.
TDW_PostscriptVM_OperatorRow PostscriptOperators_Dictionary() { return kDictionaryRow; }
