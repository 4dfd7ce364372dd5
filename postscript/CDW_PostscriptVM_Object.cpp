#include "postscript/CDW_PostscriptVM_Object.h"

#include <cmath>
#include <limits>

#include "postscript/CDW_PostscriptVM_Context.h"
#include "postscript/CDW_PostscriptVM_FilteredInput.h"
#include "postscript/CDW_PostscriptVM_Object_Array.h"

CDW_PostscriptVM_Object::CDW_PostscriptVM_Object(std::int32_t type, std::int32_t executable)
    : type(type), executable(executable) {}

CDW_PostscriptVM_Object::~CDW_PostscriptVM_Object() = default;

CDW_PostscriptVM_Object* CDW_PostscriptVM_Object::Share() { return Retain(); }

bool CDW_PostscriptVM_Object::CopyFrom(CDW_PostscriptVM_Object*) { return false; }

CDW_PostscriptVM_Object* CDW_PostscriptVM_Object::CopyInto(CDW_PostscriptVM_Object*) { return nullptr; }

std::int32_t CDW_PostscriptVM_Object::IntValue() const { return 0; }

double CDW_PostscriptVM_Object::RealValue() const { return 0.0; }

std::string CDW_PostscriptVM_Object::NameText() const { return text; }

void CDW_PostscriptVM_Object::SetIntValue(std::int32_t) {}

void CDW_PostscriptVM_Object::SetRealValue(double) {}

bool CDW_PostscriptVM_Object::SetNameText(const std::string& bytes) {
  text = bytes;
  return true;
}

std::int32_t CDW_PostscriptVM_Object::Length() const { return 0; }

void CDW_PostscriptVM_Object::Changed() {}

bool CDW_PostscriptVM_Object::Execute(CDW_PostscriptVM_Context& context) {
  context.operandStack.Push(Share());
  return true;
}

namespace {

// Gives every kept block back to the heap when the thread ends; values freed later (by objects
// of static storage) go to the heap directly.
struct ObjectPoolCloser {
  ~ObjectPoolCloser() {
    using namespace ps_object_pool;
    lists.closed = true;
    for (std::size_t i = 0; i < kClasses; ++i) {
      while (Block* block = lists.heads[i]) {
        lists.heads[i] = block->next;
        ::operator delete(block);
      }
      lists.counts[i] = 0;
    }
  }
};

thread_local ObjectPoolCloser objectPoolCloser;

}  // namespace

void* ps_object_pool::Fresh(std::size_t index) { return ::operator new((index + 1) * kStep); }

void ps_object_pool::KeepOrSpill(void* block, std::size_t index) {
  if (lists.closed || lists.counts[index] >= kKept) {
    ::operator delete(block);
    return;
  }
  // The closer must exist once a block is kept, so that it runs at the thread's end.
  static_cast<void>(&objectPoolCloser);
  auto* kept = static_cast<Block*>(block);
  kept->next = lists.heads[index];
  lists.heads[index] = kept;
  ++lists.counts[index];
}

void CDW_PostscriptVM_Object::Destroy() {
  // Numbers, names and the other simple values hold nothing; the commonest are freed without a
  // look at their class (every value of those types is of that class).
  switch (type) {
    case kPsTypeInt:
      delete static_cast<CDW_PostscriptVM_Object_Int*>(this);
      return;
    case kPsTypeReal:
      delete static_cast<CDW_PostscriptVM_Object_Real*>(this);
      return;
    case kPsTypeBoolean:
    case kPsTypeName:
    case kPsTypeMark:
    case kPsTypeOperator:
      delete this;
      return;
    case kPsTypeArray:
      if (CDW_PostscriptVM_Object_Array::KeepForReuse(this)) return;
      break;
    default:
      break;
  }
  // Freed values go on a work list instead of being released from inside their holder's
  // destructor, so a chain of nested arrays of any depth is freed in constant stack space. The
  // thread keeps its list between calls (procedure sets free a small array for every curve); a
  // Destroy within another uses a list of its own.
  struct WorkList {
    std::vector<CDW_PostscriptVM_Object*> orphans;
    bool busy = false;
  };
  static thread_local WorkList kept;
  std::vector<CDW_PostscriptVM_Object*> own;
  const bool keep = !kept.busy;
  std::vector<CDW_PostscriptVM_Object*>& orphans = keep ? kept.orphans : own;
  kept.busy = true;
  CDW_PostscriptVM_Object* doomed = this;
  while (doomed != nullptr) {
    doomed->HandOverContents(orphans);
    delete doomed;
    doomed = nullptr;
    while (doomed == nullptr && !orphans.empty()) {
      CDW_PostscriptVM_Object* next = orphans.back();
      orphans.pop_back();
      if (--next->references > 0) continue;
      // The numbers of an array, the commonest orphans, hold nothing: freed at once.
      if (next->type == kPsTypeInt) {
        delete static_cast<CDW_PostscriptVM_Object_Int*>(next);
      } else if (next->type == kPsTypeReal) {
        delete static_cast<CDW_PostscriptVM_Object_Real*>(next);
      } else {
        doomed = next;
      }
    }
  }
  if (keep) {
    // A list grown for a huge array is not kept.
    if (orphans.capacity() > 4096) std::vector<CDW_PostscriptVM_Object*>().swap(orphans);
    kept.busy = false;
  }
}

void CDW_PostscriptVM_Object::HandOverContents(std::vector<CDW_PostscriptVM_Object*>&) {}

CDW_PostscriptVM_Object_Null::CDW_PostscriptVM_Object_Null() : CDW_PostscriptVM_Object(kPsTypeNull, 0) {}

CDW_PostscriptVM_Object* CDW_PostscriptVM_Object_Null::Share() { return new CDW_PostscriptVM_Object_Null(); }

CDW_PostscriptVM_Object* CDW_PostscriptVM_Object_Null::Clone() { return Share(); }

CDW_PostscriptVM_Object_Boolean::CDW_PostscriptVM_Object_Boolean(bool value)
    : CDW_PostscriptVM_Object(kPsTypeBoolean, 0), value(value ? 1 : 0) {}

CDW_PostscriptVM_Object* CDW_PostscriptVM_Object_Boolean::Share() {
  auto* copy = new CDW_PostscriptVM_Object_Boolean(false);
  copy->value = value;
  return copy;
}

CDW_PostscriptVM_Object* CDW_PostscriptVM_Object_Boolean::Clone() { return Share(); }

std::int32_t CDW_PostscriptVM_Object_Boolean::IntValue() const { return value; }

void CDW_PostscriptVM_Object_Boolean::SetIntValue(std::int32_t v) { value = v; }

CDW_PostscriptVM_Object_Int::CDW_PostscriptVM_Object_Int(std::int32_t value)
    : CDW_PostscriptVM_Object(kPsTypeInt, 0), value(value) {}

CDW_PostscriptVM_Object* CDW_PostscriptVM_Object_Int::Share() {
  return new CDW_PostscriptVM_Object_Int(value);
}

CDW_PostscriptVM_Object* CDW_PostscriptVM_Object_Int::Clone() { return Share(); }

std::int32_t CDW_PostscriptVM_Object_Int::IntValue() const { return value; }

double CDW_PostscriptVM_Object_Int::RealValue() const { return value; }

void CDW_PostscriptVM_Object_Int::SetIntValue(std::int32_t v) { value = v; }

CDW_PostscriptVM_Object_Real::CDW_PostscriptVM_Object_Real(double value)
    : CDW_PostscriptVM_Object(kPsTypeReal, 0), value(value) {}

CDW_PostscriptVM_Object* CDW_PostscriptVM_Object_Real::Share() {
  return new CDW_PostscriptVM_Object_Real(value);
}

CDW_PostscriptVM_Object* CDW_PostscriptVM_Object_Real::Clone() { return Share(); }

std::int32_t CDW_PostscriptVM_Object_Real::IntValue() const {
  // A plain cast of a value out of range is undefined; saturate instead.
  if (std::isnan(value)) return 0;
  if (value >= 2147483647.0) return std::numeric_limits<std::int32_t>::max();
  if (value <= -2147483648.0) return std::numeric_limits<std::int32_t>::min();
  return static_cast<std::int32_t>(value);
}

double CDW_PostscriptVM_Object_Real::RealValue() const { return value; }

void CDW_PostscriptVM_Object_Real::SetIntValue(std::int32_t v) { value = v; }

void CDW_PostscriptVM_Object_Real::SetRealValue(double v) { value = v; }

CDW_PostscriptVM_Object_Name::CDW_PostscriptVM_Object_Name(const std::string& name, bool executable)
    : CDW_PostscriptVM_Object(kPsTypeName, executable ? 1 : 0) {
  text = name;
}

CDW_PostscriptVM_Object* CDW_PostscriptVM_Object_Name::Share() {
  auto* copy = new CDW_PostscriptVM_Object_Name(text, executable != 0);
  copy->access = access;
  return copy;
}

CDW_PostscriptVM_Object* CDW_PostscriptVM_Object_Name::Clone() { return Share(); }

CDW_PostscriptVM_Object_Mark::CDW_PostscriptVM_Object_Mark(const std::string& characters)
    : CDW_PostscriptVM_Object(kPsTypeMark, 0) {
  text = characters;
}

CDW_PostscriptVM_Object* CDW_PostscriptVM_Object_Mark::Share() {
  return new CDW_PostscriptVM_Object_Mark(text);
}

CDW_PostscriptVM_Object* CDW_PostscriptVM_Object_Mark::Clone() { return Share(); }

bool CDW_PostscriptVM_Object_Mark::Execute(CDW_PostscriptVM_Context&) { return true; }

CDW_PostscriptVM_Object_File::CDW_PostscriptVM_Object_File() : CDW_PostscriptVM_Object(kPsTypeFile, 0) {}

CDW_PostscriptVM_Object* CDW_PostscriptVM_Object_File::Clone() {
  auto* copy = new CDW_PostscriptVM_Object_File();
  copy->currentFile = currentFile;
  copy->filters = filters;
  return copy;
}

bool CDW_PostscriptVM_Object_File::Execute(CDW_PostscriptVM_Context& context) {
  if (executable == 1 && currentFile && PsCanRunFilteredInput(filters)) return PsRunFilteredInput(context, filters);
  return CDW_PostscriptVM_Object::Execute(context);
}

CDW_PostscriptVM_Object_Save::CDW_PostscriptVM_Object_Save() : CDW_PostscriptVM_Object(kPsTypeSave, 0) {}

CDW_PostscriptVM_Object* CDW_PostscriptVM_Object_Save::Clone() { return new CDW_PostscriptVM_Object_Save(); }

CDW_PostscriptVM_Object_Comment::CDW_PostscriptVM_Object_Comment(const std::string& line)
    : CDW_PostscriptVM_Object(kPsTypeComment, 0) {
  text = line;
}

CDW_PostscriptVM_Object* CDW_PostscriptVM_Object_Comment::Clone() {
  return new CDW_PostscriptVM_Object_Comment(text);
}
