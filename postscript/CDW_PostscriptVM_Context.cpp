#include "postscript/CDW_PostscriptVM_Context.h"

#include <algorithm>

#include "postscript/CDW_PostscriptVM_DocumentSections.h"
#include "postscript/CDW_PostscriptVM_Object.h"
#include "postscript/CDW_PostscriptVM_Object_Array.h"
#include "postscript/CDW_PostscriptVM_Object_CommentStructured.h"
#include "postscript/CDW_PostscriptVM_Object_Dict.h"
#include "postscript/CDW_PostscriptVM_Object_GState.h"
#include "postscript/operators/PsIllustratorOperators.h"

namespace {

// Values whose Share makes a copy: a token that something else still holds is pushed as a copy,
// so that an operator changing its operand in place cannot change the holder. (Procedures push
// their numbers shared; see CDW_PostscriptVM_Object_Array::RunElements.)
bool ContextIsSimpleValue(const CDW_PostscriptVM_Object* object) {
  switch (object->type) {
    case kPsTypeBoolean:
    case kPsTypeInt:
    case kPsTypeReal:
    case kPsTypeName:
    case kPsTypeNull:
    case kPsTypeMark:
      return true;
    default:
      return false;
  }
}

bool ContextIsMark(const CDW_PostscriptVM_Object* object, const char* characters) {
  return object->type == kPsTypeMark && object->text == characters;
}

}  // namespace

CDW_PostscriptVM_Context::CDW_PostscriptVM_Context() : scanner(*this) {
  memory_.Watch(&stepCeiling_);
  operandStack.Watch(&stepCeiling_);
  dictStack.Watch(&stepCeiling_);
}

CDW_PostscriptVM_Context::~CDW_PostscriptVM_Context() {
  scanner.Attach(nullptr);
  operandStack.Clear();
  dictStack.Clear();
  gstateStack.ClearSaved();
  halftoneStack.Clear();
  categories.ClearCategories();
  // Values that hold each other are freed only by emptying them.
  memory_.EmptyAll();
}

bool CDW_PostscriptVM_Context::RunFile(const std::string& path) {
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (file == nullptr) return false;
  const bool result = Run(file);
  std::fclose(file);
  return result;
}

bool CDW_PostscriptVM_Context::Run(std::FILE* file) { return Start(file) && Continue(); }

bool CDW_PostscriptVM_Context::Start(std::FILE* file) {
  errorCode = kPsErrorNone;
  if (file == nullptr) return false;
  CDW_PostscriptVM_Memory::Scope scope(&memory_);
  scanner.Attach(file);
  steps_ = 0;
  stepCeiling_ = 0;
  paintedPoints_ = 0;
  buildingAllowance_ = 0;
  cutShort_ = false;
  deadline_ = std::chrono::steady_clock::now() + timeLimit;
  nesting_ = 0;
  randomState = 1;
  textShown = false;
  if (!ReadHeader()) return false;
  dictStack.CreateStandardDicts(*this);
  // The Illustrator procedure set on top, searched first.
  auto* illustrator = new CDW_PostscriptVM_Object_DictAi(NextDictSerial());
  illustrator->Populate();
  dictStack.Push(illustrator);
  halftoneStack.SetUp(*this);
  categories.CreateCategories(*this);
  dictOpen = 0;
  running = true;
  return true;
}

bool CDW_PostscriptVM_Context::Continue() {
  CDW_PostscriptVM_Memory::Scope scope(&memory_);
  while (running) {
    CDW_PostscriptVM_Object* token = scanner.ReadToken();
    if (token == nullptr) {
      // The input ended outside the document's end (or the scanner refused it with its code).
      if (errorCode == kPsErrorNone) SetError(kPsErrorMissing);
      EndRun();
      return false;
    }
    const bool ok = token->type == kPsTypeCommentStructured ? HandleComment(token) : ExecuteToken(token);
    if (!ok) {
      EndRun();
      return errorCode == kPsErrorNone || errorCode == kPsErrorQuit;
    }
  }
  EndRun();
  return true;
}

void CDW_PostscriptVM_Context::EndRun() {
  running = false;
  dictStack.Clear();
  gstateStack.ClearSaved();
  halftoneStack.Clear();
  categories.ClearCategories();
}

bool CDW_PostscriptVM_Context::ReadHeader() {
  header = TDW_PostscriptVM_Header();
  if (!scanner.CheckHeader()) return false;
  scanner.DropBuffered();
  CDW_PostscriptVM_Object* token = scanner.ReadToken();
  if (token == nullptr) return false;
  if (token->type == kPsTypeCommentStructured) {
    scanner.PutBack(token);
  } else {
    token->Release();
  }
  while ((token = scanner.ReadToken()) != nullptr) {
    if (token->type == kPsTypeName) {
      scanner.PutBack(token);
      return true;
    }
    if (token->type == kPsTypeCommentStructured) {
      auto* comment = static_cast<CDW_PostscriptVM_Object_CommentStructured*>(token);
      if (comment->kind == kPsCommentEndComments) {
        comment->Release();
        return true;
      }
      const bool box = comment->text == "%%BoundingBox:";
      if ((box || comment->text == "%%HiResBoundingBox:") && comment->ArgumentCount() == 4) {
        for (std::int32_t i = 0; i < 4; ++i) {
          const CDW_PostscriptVM_Object* value = comment->ArgumentAt(i);
          if (!IsPostscriptNumber(value)) continue;
          if (box) {
            header.boundingBox[i] = value->IntValue();
          } else {
            header.hiResBoundingBox[i] = value->RealValue();
          }
        }
      }
    }
    token->Release();
  }
  return false;
}

bool CDW_PostscriptVM_Context::HandleComment(CDW_PostscriptVM_Object* comment) {
  return TDW_PostscriptVM_DocumentSections::HandleComment(*this, comment);
}

bool CDW_PostscriptVM_Context::LimitsExceeded() {
  if (cutShort_) return true;
  if (memory_.Exceeded() || operandStack.Overflowed() || dictStack.Overflowed()) return true;
  if (steps_ > StepBudget()) {
    // A path being built is as good as painted: procedure sets spend their steps while they build
    // it. Its points are counted only here, when the budget runs out; an allowance that no longer
    // grows ends the run.
    const CDW_PostscriptVM_Object_GState* state = gstateStack.Current();
    const std::int64_t building = state != nullptr ? static_cast<std::int64_t>(state->path.PointCount()) : 0;
    if (building <= buildingAllowance_) return true;
    buildingAllowance_ = building;
    if (steps_ > StepBudget()) return true;
  }
  // The clock and the flag are read every few thousand steps, which costs nothing measurable.
  if ((steps_ & 4095) == 0) {
    if (cancelFlag != nullptr && cancelFlag->load(std::memory_order_relaxed)) return true;
    if (std::chrono::steady_clock::now() > deadline_) return true;
  }
  return false;
}

bool CDW_PostscriptVM_Context::CountStepSlow() {
  if (!LimitsExceeded()) {
    // The next step that looks at the clock (a multiple of 4096) or passes the budget.
    stepCeiling_ = std::min(StepBudget() + 1, (steps_ | 4095) + 1);
    return true;
  }
  cutShort_ = true;
  stepCeiling_ = 0;
  SetError(dictStack.Overflowed() ? kPsErrorDictStackOverflow : kPsErrorRange);
  return false;
}

bool CDW_PostscriptVM_Context::EnterNested() {
  if (nesting_ >= kMaxNesting) {
    SetError(kPsErrorRange);
    return false;
  }
  ++nesting_;
  return true;
}

CDW_PostscriptVM_Object_Dict* CDW_PostscriptVM_Context::NewDict(const std::string& name) {
  return new CDW_PostscriptVM_Object_Dict(name, NextDictSerial());
}

bool CDW_PostscriptVM_Context::ExecuteToken(CDW_PostscriptVM_Object* token) {
  if (token == nullptr) return false;
  if (!CountStep()) {
    token->Release();
    return false;
  }
  bool result = true;
  switch (token->type) {
    case kPsTypeOperator:
      if (token->executable == 1) {
        result = token->Execute(*this);
        token->Release();
        return result;
      }
      break;
    case kPsTypeName:
      if (token->executable == 1) {
        if (CDW_PostscriptVM_Object* found = dictStack.LookupName(token)) {
          // The value may redefine its own name while it runs.
          found->Retain();
          result = found->Execute(*this);
          found->Release();
          token->Release();
          return result;
        }
      }
      break;  // defined nowhere: pushed
    case kPsTypeMark:
      return ExecuteMark(token);
    case kPsTypeComment:
    case kPsTypeCommentStructured:
      token->Release();
      return true;
    default:
      break;
  }
  const TDW_PostscriptVM_Slot slot = PostscriptSlotOf(token);
  if (slot.type == 0 && token->references > 1 && ContextIsSimpleValue(token)) {
    CDW_PostscriptVM_Object* copy = token->Share();
    token->Release();
    token = copy;
    operandStack.Push(token);
  } else {
    operandStack.PushSlot(slot);
  }
  operandStack.Changed();
  return true;
}

bool CDW_PostscriptVM_Context::ExecuteHeldName(CDW_PostscriptVM_Object* name) {
  if (!CountStep()) return false;
  // The name's memory of its last lookup, read here without a call while it still holds.
  CDW_PostscriptVM_Object* found;
  auto* cached = static_cast<CDW_PostscriptVM_Object_Name*>(name);
  if (name->type == kPsTypeName && cached->lookupSerial == CDW_PostscriptVM_Object_Dict::EntriesSerial()) {
    const auto* entry = static_cast<const TDW_PostscriptVM_DictStore::Entry*>(cached->lookupEntry);
    found = entry != nullptr ? entry->second : nullptr;
  } else {
    found = dictStack.LookupName(name);
  }
  // A procedure holds itself while it runs (CDW_PostscriptVM_Object_Array::RunElements).
  if (found != nullptr && found->type == kPsTypeArray && found->executable == 1) return found->Execute(*this);
  if (found != nullptr) {
    // The value may redefine its own name while it runs.
    found->Retain();
    const bool result = found->Execute(*this);
    found->Release();
    return result;
  }
  // Defined nowhere: pushed, as a copy since the procedure keeps the name.
  operandStack.Push(name->Share());
  operandStack.Changed();
  return true;
}

bool CDW_PostscriptVM_Context::ExecuteMark(CDW_PostscriptVM_Object* mark) {
  if (mark->text == "]") {
    mark->Release();
    CDW_PostscriptVM_Object_Array* array = operandStack.CollectToMark();
    if (array == nullptr) {
      SetError(kPsErrorType);
      return false;
    }
    operandStack.Push(array);
    operandStack.Changed();
    return true;
  }
  if (mark->text == ">>") {
    mark->Release();
    // Build from the topmost "<<", so that dictionaries nest.
    std::int32_t depth = 0;
    const std::int32_t count = operandStack.Count();
    while (depth < count && !ContextIsMark(operandStack.Peek(depth), "<<")) ++depth;
    if (depth == count) return true;  // no "<<": nothing to close
    dictOpen = 0;
    if (depth % 2 != 0) {
      for (std::int32_t i = 0; i <= depth; ++i) operandStack.Pop()->Release();
      SetError(kPsErrorRange);
      return false;
    }
    CDW_PostscriptVM_Object_Dict* dict = NewDict();
    // Pairs from the deepest up, so that a repeated key keeps its last value.
    for (std::int32_t i = depth - 1; i > 0; i -= 2) {
      CDW_PostscriptVM_Object* key = operandStack.Peek(i);
      dict->PutObject(key, operandStack.Peek(i - 1)->Retain());
    }
    for (std::int32_t i = 0; i <= depth; ++i) operandStack.Pop()->Release();
    operandStack.Push(dict);
    operandStack.Changed();
    return true;
  }
  if (mark->text == "<<") dictOpen = 1;
  operandStack.Push(mark);
  operandStack.Changed();
  return true;
}
