// What the data operators (stack, composite, relational, dictionary, array and string) share.
#pragma once

#include <cstdint>

#include "postscript/CDW_PostscriptVM_Context.h"
#include "postscript/CDW_PostscriptVM_Object.h"
#include "postscript/CDW_PostscriptVM_Object_Operator.h"

// Declares an operator class that overrides Execute only.
#define KOLT_PS_DATA_OPERATOR(Suffix)                                                      \
  class CDW_PostscriptVM_Object_Operator_##Suffix final                                    \
      : public CDW_PostscriptVM_OperatorClass<CDW_PostscriptVM_Object_Operator_##Suffix> { \
   public:                                                                                 \
    bool Execute(CDW_PostscriptVM_Context& context) override;                              \
  };

namespace ps_data {

// The most elements array, string and dict accept: far below what would exhaust a run's memory
// on its own, far above what a drawing's prolog asks for.
inline constexpr std::int32_t kMaxCount = 1 << 22;

// One popped operand, released when it goes out of scope unless handed on with Take.
class Held {
 public:
  explicit Held(CDW_PostscriptVM_Object* object = nullptr) : object_(object) {}
  ~Held() {
    if (object_ != nullptr) object_->Release();
  }
  Held(const Held&) = delete;
  Held& operator=(const Held&) = delete;

  CDW_PostscriptVM_Object* get() const { return object_; }
  CDW_PostscriptVM_Object* operator->() const { return object_; }
  explicit operator bool() const { return object_ != nullptr; }
  // Takes over `object`'s reference, releasing the one held before.
  void Reset(CDW_PostscriptVM_Object* object) {
    if (object_ != nullptr) object_->Release();
    object_ = object;
  }
  // Hands the reference on.
  CDW_PostscriptVM_Object* Take() {
    CDW_PostscriptVM_Object* object = object_;
    object_ = nullptr;
    return object;
  }

 private:
  CDW_PostscriptVM_Object* object_;
};

inline bool IsType(const CDW_PostscriptVM_Object* object, std::int32_t type) {
  return object != nullptr && object->type == type;
}

// A procedure or any executable array.
inline bool IsProcedure(const CDW_PostscriptVM_Object* object) {
  return IsType(object, kPsTypeArray) && object->executable == 1;
}

// An element or value put on the operand stack: simple values as a copy (so a change to it cannot
// reach the container), composites and operators themselves (an operator keeps its name).
inline CDW_PostscriptVM_Object* Handed(CDW_PostscriptVM_Object* object) {
  return object->type == kPsTypeOperator ? object->Retain() : object->Share();
}

}  // namespace ps_data
