// The operand stack and the dictionary stack. Each entry holds one reference of its object.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class CDW_PostscriptVM_Context;
class CDW_PostscriptVM_Object;
class CDW_PostscriptVM_Object_Array;
class CDW_PostscriptVM_Object_Dict;

class CDW_PostscriptVM_Stack {
 public:
  // Entries a stack holds at most; a push beyond is dropped and marks the stack overflowed.
  static constexpr std::int32_t kDefaultLimit = 500000;

  CDW_PostscriptVM_Stack() = default;
  CDW_PostscriptVM_Stack(const CDW_PostscriptVM_Stack&) = delete;
  CDW_PostscriptVM_Stack& operator=(const CDW_PostscriptVM_Stack&) = delete;
  virtual ~CDW_PostscriptVM_Stack();

  // Takes over the reference; none is ignored.
  virtual void Push(CDW_PostscriptVM_Object* object) {
    if (object == nullptr) return;
    if (static_cast<std::int32_t>(entries_.size()) >= limit_) {
      Refuse(object);
      return;
    }
    entries_.push_back(object);
  }
  // The top entry with its reference, or none.
  virtual CDW_PostscriptVM_Object* Pop() {
    if (entries_.empty()) return nullptr;
    CDW_PostscriptVM_Object* top = entries_.back();
    entries_.pop_back();
    return top;
  }
  // The entry i places below the top (0 the top), without a reference; none out of range.
  virtual CDW_PostscriptVM_Object* Peek(std::int32_t i) const {
    if (i < 0 || i >= Count()) return nullptr;
    return entries_[entries_.size() - 1 - i];
  }
  // The entry at index i from the bottom, without a reference; none out of range.
  virtual CDW_PostscriptVM_Object* At(std::int32_t i) const;
  // Pops down to the topmost "[" mark into a new literal array (deepest first), the mark
  // released; without such a mark everything is popped and released and the result is none.
  virtual CDW_PostscriptVM_Object_Array* CollectToMark();
  virtual std::int32_t Count() const { return static_cast<std::int32_t>(entries_.size()); }
  // Entries above the topmost mark of any kind; all entries without a mark.
  virtual std::int32_t CountToMark() const;
  virtual void Clear();
  // Releases entries down to and including the topmost mark (everything without a mark).
  virtual void ClearToMark();
  // Pushes Share of the top n entries, deepest first; false when n is negative or too large.
  virtual bool CopyTop(std::int32_t n);
  // Pushes Share of the entry n places below the top; false without one.
  virtual bool Index(std::int32_t n);
  // Element offset + i of `array` receives Share of entry i (bottom first); missing elements are
  // skipped.
  virtual void StoreInto(CDW_PostscriptVM_Object_Array* array, std::int32_t offset);
  // Turns the top n entries by j places (positive: toward the top); false when n is negative or
  // too large.
  virtual bool Roll(std::int32_t n, std::int32_t j);
  virtual void Changed() {}

  // True once a push was dropped for the limit; cleared by Clear.
  bool Overflowed() const { return overflowed_; }
  void SetLimit(std::int32_t limit) { limit_ = limit; }

 protected:
  std::vector<CDW_PostscriptVM_Object*> entries_;

 private:
  // Drops a push beyond the limit.
  void Refuse(CDW_PostscriptVM_Object* object);

  std::int32_t limit_ = kDefaultLimit;
  bool overflowed_ = false;
};

// The dictionary stack: systemdict, globaldict and userdict at the bottom, which Pop never takes,
// and four dictionaries kept beside it.
class CDW_PostscriptVM_DictStack : public CDW_PostscriptVM_Stack {
 public:
  // Dictionaries the stack holds at most, as many as Ghostscript allows; real files use a few
  // dozen. The bound also keeps a name lookup, which walks the stack, short.
  static constexpr std::int32_t kMaxDepth = 500;

  CDW_PostscriptVM_DictStack() { SetLimit(kMaxDepth); }
  // True when one more dictionary would exceed kMaxDepth.
  bool Full() const { return Count() >= kMaxDepth; }
  CDW_PostscriptVM_Object_Dict* systemdict = nullptr;
  CDW_PostscriptVM_Object_Dict* userdict = nullptr;
  CDW_PostscriptVM_Object_Dict* globaldict = nullptr;
  CDW_PostscriptVM_Object_Dict* errordict = nullptr;  // these four owned
  CDW_PostscriptVM_Object_Dict* internaldict = nullptr;
  CDW_PostscriptVM_Object_Dict* pagedevicedict = nullptr;
  CDW_PostscriptVM_Object_Dict* GlobalFontDirectory = nullptr;

  ~CDW_PostscriptVM_DictStack() override;
  void Push(CDW_PostscriptVM_Object* object) override;
  // None while three dictionaries or fewer are on the stack.
  CDW_PostscriptVM_Object* Pop() override;
  // Releases the stack and the four side dictionaries.
  void Clear() override;

  // Makes and pushes systemdict (populated), globaldict and userdict; makes the side ones.
  void CreateStandardDicts(CDW_PostscriptVM_Context& context);
  // The first value under `name` from the top down (no reference taken) and, when asked, the
  // dictionary holding it; a short alias (mo, li, cv, cp, f, ef, s, colr, gry, rgb, cmyk) defined
  // nowhere is looked up as its long name.
  CDW_PostscriptVM_Object* Lookup(const std::string& name,
                                  CDW_PostscriptVM_Object_Dict** holder = nullptr) const;
  // Lookup of a name object's text, answered from the name's own memory of its last lookup while
  // no dictionary has changed since.
  CDW_PostscriptVM_Object* LookupName(CDW_PostscriptVM_Object* name) const;
  // The first dictionary from the bottom up of that name, or none.
  CDW_PostscriptVM_Object_Dict* FindByName(const std::string& name) const;
  // Replaces the value under the key text in the topmost dictionary holding it; false (object
  // stays the caller's) when none does.
  bool Store(const std::string& key, CDW_PostscriptVM_Object* object);

 private:
  CDW_PostscriptVM_Object* Find(const std::string& key, CDW_PostscriptVM_Object_Dict** holder) const;
  // The entry under `key` from the top down, the aliases included, or none.
  const void* FindEntry(const std::string& key) const;
};
