// The values of the PostScript interpreter. Every value is a heap object shared by counting
// references: a new object has one reference owned by its maker; pushing or storing it hands that
// reference over, popping hands it back, and releasing the last one destroys it. Objects are used
// by one thread at a time.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

class CDW_PostscriptVM_Context;

// Free lists of value storage by size, kStep bytes a step up to kLargest; larger values use the
// heap directly. Each list keeps at most kKept blocks, so a run that once held many values leaves
// no more than that behind. Under the address sanitizer every value uses the heap, so that a value
// used after its release is still caught.
namespace ps_object_pool {

#if defined(__SANITIZE_ADDRESS__)
inline constexpr bool kPooled = false;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
inline constexpr bool kPooled = false;
#else
inline constexpr bool kPooled = true;
#endif
#else
inline constexpr bool kPooled = true;
#endif

inline constexpr std::size_t kStep = 16;
inline constexpr std::size_t kLargest = 256;
inline constexpr std::size_t kClasses = kLargest / kStep;
inline constexpr std::size_t kKept = std::size_t(1) << 14;

struct Block {
  Block* next;
};

// Plain data, so that reaching this thread's lists costs no initialisation check.
struct Lists {
  Block* heads[kClasses];
  std::size_t counts[kClasses];
  bool closed;  // the thread is ending: blocks go back to the heap
};

inline thread_local Lists lists{};

constexpr std::size_t ClassOf(std::size_t size) { return (size + kStep - 1) / kStep - 1; }
// A new block of the class from the heap.
void* Fresh(std::size_t index);
// Keeps the block on a list that is empty or full, or gives it back to the heap.
void KeepOrSpill(void* block, std::size_t index);

// Storage of `size` bytes from this thread's lists (or the heap), and its return.
inline void* Allocate(std::size_t size) {
  if (!kPooled || size > kLargest) return ::operator new(size);
  const std::size_t index = ClassOf(size);
  Block* block = lists.heads[index];
  if (block == nullptr) return Fresh(index);
  lists.heads[index] = block->next;
  --lists.counts[index];
  return block;
}
inline void Free(void* block, std::size_t size) {
  if (block == nullptr) return;
  if (!kPooled || size > kLargest) {
    ::operator delete(block);
    return;
  }
  const std::size_t index = ClassOf(size);
  if (lists.counts[index] == 0 || lists.counts[index] >= kKept || lists.closed) {
    KeepOrSpill(block, index);
    return;
  }
  auto* kept = static_cast<Block*>(block);
  kept->next = lists.heads[index];
  lists.heads[index] = kept;
  ++lists.counts[index];
}

// A standard allocator on the lists, for the element storage of small composites.
template <class T>
struct Allocator {
  using value_type = T;
  Allocator() = default;
  template <class U>
  Allocator(const Allocator<U>&) {}
  T* allocate(std::size_t n) { return static_cast<T*>(Allocate(n * sizeof(T))); }
  void deallocate(T* p, std::size_t n) { Free(p, n * sizeof(T)); }
  template <class U>
  bool operator==(const Allocator<U>&) const {
    return true;
  }
};

}  // namespace ps_object_pool

enum TDW_PostscriptVM_Type : std::int32_t {
  kPsTypeBoolean = 1,
  kPsTypeInt = 3,
  kPsTypeMark = 4,
  kPsTypeName = 5,
  kPsTypeNull = 6,
  kPsTypeOperator = 7,
  kPsTypeReal = 8,
  kPsTypeArray = 9,  // arrays and procedures (executable arrays)
  kPsTypeDict = 10,
  kPsTypeFile = 11,
  kPsTypeGState = 12,
  kPsTypeSave = 14,
  kPsTypeString = 15,
  kPsTypeComment = 16,
  kPsTypeCommentStructured = 17,
};

class CDW_PostscriptVM_Object {
 public:
  std::int32_t type;
  std::int32_t executable;  // 1 executable, 0 literal
  std::int32_t access = 0;  // 0 unlimited, 1 read-only, 2 execute-only, 3 none
  std::string text;         // the name or text; empty for most values
  std::int32_t references = 1;

  CDW_PostscriptVM_Object(std::int32_t type, std::int32_t executable);
  CDW_PostscriptVM_Object(const CDW_PostscriptVM_Object&) = delete;
  CDW_PostscriptVM_Object& operator=(const CDW_PostscriptVM_Object&) = delete;

  // The value for a second place: composites and comments give themselves with one more
  // reference, simple values a new copy with one reference.
  virtual CDW_PostscriptVM_Object* Share();
  // A new object of the value's kind (composites: empty), with one reference.
  virtual CDW_PostscriptVM_Object* Clone() = 0;
  // Copies other's elements into this one's first elements; false when the kinds differ or this
  // one is shorter.
  virtual bool CopyFrom(CDW_PostscriptVM_Object* other);
  // Copies this one's elements (or entries) into `other`; a new reference to what now holds the
  // copy (the copied part of `other`), or none when the kinds differ or `other` is too short.
  virtual CDW_PostscriptVM_Object* CopyInto(CDW_PostscriptVM_Object* other);
  virtual std::int32_t IntValue() const;
  virtual double RealValue() const;
  virtual std::string NameText() const;
  virtual void SetIntValue(std::int32_t value);
  virtual void SetRealValue(double value);
  virtual bool SetNameText(const std::string& bytes);
  // Elements of an array or string, entries of a dictionary, 0 otherwise.
  virtual std::int32_t Length() const;
  virtual void Changed();
  // Runs the value: the base pushes Share of it on the operand stack.
  virtual bool Execute(CDW_PostscriptVM_Context& context);

  // Values come and go by the million in a run (every result of arithmetic, every copy that dup,
  // copy and index push): the storage of small ones is kept on this thread's free lists and used
  // again.
  static void* operator new(std::size_t size) { return ps_object_pool::Allocate(size); }
  static void operator delete(void* block, std::size_t size) { ps_object_pool::Free(block, size); }

  CDW_PostscriptVM_Object* Retain() {
    ++references;
    return this;
  }
  // Destroys the object when this was its last reference; values it held are released without
  // recursion, so deep nesting cannot exhaust the stack.
  void Release() {
    if (--references <= 0) Destroy();
  }

 protected:
  virtual ~CDW_PostscriptVM_Object();
  // Frees this object, its last reference gone, and whatever only it held.
  void Destroy();
  // Moves the references this object holds into `orphans` (containers only).
  virtual void HandOverContents(std::vector<CDW_PostscriptVM_Object*>& orphans);
};

class CDW_PostscriptVM_Object_Null : public CDW_PostscriptVM_Object {
 public:
  CDW_PostscriptVM_Object_Null();
  CDW_PostscriptVM_Object* Share() override;
  CDW_PostscriptVM_Object* Clone() override;
};

class CDW_PostscriptVM_Object_Boolean final : public CDW_PostscriptVM_Object {
 public:
  explicit CDW_PostscriptVM_Object_Boolean(bool value);
  std::int32_t value;
  CDW_PostscriptVM_Object* Share() override;
  CDW_PostscriptVM_Object* Clone() override;
  std::int32_t IntValue() const override;
  void SetIntValue(std::int32_t v) override;
};

class CDW_PostscriptVM_Object_Int final : public CDW_PostscriptVM_Object {
 public:
  explicit CDW_PostscriptVM_Object_Int(std::int32_t value);
  std::int32_t value;
  CDW_PostscriptVM_Object* Share() override;
  CDW_PostscriptVM_Object* Clone() override;
  std::int32_t IntValue() const override;
  double RealValue() const override;
  void SetIntValue(std::int32_t v) override;
};

class CDW_PostscriptVM_Object_Real final : public CDW_PostscriptVM_Object {
 public:
  explicit CDW_PostscriptVM_Object_Real(double value);
  double value;
  CDW_PostscriptVM_Object* Share() override;
  CDW_PostscriptVM_Object* Clone() override;
  // Truncated toward zero, saturated at the 32-bit range (0 for NaN).
  std::int32_t IntValue() const override;
  double RealValue() const override;
  void SetIntValue(std::int32_t v) override;
  void SetRealValue(double v) override;
};

class CDW_PostscriptVM_Object_Name final : public CDW_PostscriptVM_Object {
 public:
  CDW_PostscriptVM_Object_Name(const std::string& name, bool executable);
  CDW_PostscriptVM_Object* Share() override;
  CDW_PostscriptVM_Object* Clone() override;

  // The dictionary entry the name last looked up to (none: defined nowhere), while
  // CDW_PostscriptVM_Object_Dict::EntriesSerial still has the value it had then (no dictionary
  // gained or lost a key, none was begun or ended): a name in a procedure that runs in a loop is
  // looked up once, not on every turn, and a redefinition of its value is still seen.
  const void* lookupEntry = nullptr;
  std::uint64_t lookupSerial = 0;
};

// `text` is "[", "]", "<<" or ">>".
class CDW_PostscriptVM_Object_Mark : public CDW_PostscriptVM_Object {
 public:
  explicit CDW_PostscriptVM_Object_Mark(const std::string& characters);
  CDW_PostscriptVM_Object* Share() override;
  CDW_PostscriptVM_Object* Clone() override;
  bool Execute(CDW_PostscriptVM_Context& context) override;
};

// A file: only the program's own input (currentfile) is ever read, through the decode filters
// applied to it, innermost first.
class CDW_PostscriptVM_Object_File : public CDW_PostscriptVM_Object {
 public:
  CDW_PostscriptVM_Object_File();
  CDW_PostscriptVM_Object* Clone() override;
  // Executable and made from currentfile by known decode filters: runs the decoded program
  // (PsRunFilteredInput); otherwise pushed like any other value.
  bool Execute(CDW_PostscriptVM_Context& context) override;

  bool currentFile = false;
  std::vector<std::string> filters;
};

class CDW_PostscriptVM_Object_Save : public CDW_PostscriptVM_Object {
 public:
  CDW_PostscriptVM_Object_Save();
  CDW_PostscriptVM_Object* Clone() override;
};

// A plain comment; `text` is the line after the "%".
class CDW_PostscriptVM_Object_Comment : public CDW_PostscriptVM_Object {
 public:
  explicit CDW_PostscriptVM_Object_Comment(const std::string& line);
  CDW_PostscriptVM_Object* Clone() override;
};

// True for integers and reals.
inline bool IsPostscriptNumber(const CDW_PostscriptVM_Object* object) {
  return object != nullptr && (object->type == kPsTypeInt || object->type == kPsTypeReal);
}

// IntValue and RealValue of a value, read directly for integers and reals (every value of those
// types is of those classes), which operators do for nearly every operand.
inline std::int32_t PostscriptIntOf(const CDW_PostscriptVM_Object* object) {
  if (object->type == kPsTypeInt) return static_cast<const CDW_PostscriptVM_Object_Int*>(object)->value;
  return object->IntValue();
}
inline double PostscriptRealOf(const CDW_PostscriptVM_Object* object) {
  if (object->type == kPsTypeInt) return static_cast<const CDW_PostscriptVM_Object_Int*>(object)->value;
  if (object->type == kPsTypeReal) return static_cast<const CDW_PostscriptVM_Object_Real*>(object)->value;
  return object->RealValue();
}
