// The memory a run of the interpreter may hold, and the composite storage charged to it. A run
// makes its meter the thread's active one; composite storage made while it is active charges its
// size there, refunds it when freed, and is emptied when the run's context goes, so that values
// that hold each other are freed too.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

class CDW_PostscriptVM_Object;
class CDW_PostscriptVM_Memory;

// Storage of a composite value (array elements, string bytes, dictionary entries).
class TDW_PostscriptVM_Block {
 public:
  TDW_PostscriptVM_Block();
  TDW_PostscriptVM_Block(const TDW_PostscriptVM_Block&) = delete;
  TDW_PostscriptVM_Block& operator=(const TDW_PostscriptVM_Block&) = delete;
  virtual ~TDW_PostscriptVM_Block();

  // Charges more bytes to the run; false (nothing charged) when that would pass its limit.
  bool Grow(std::size_t bytes);
  // Grow for storage the run can do without: a refusal is not a passed limit.
  bool TryGrow(std::size_t bytes);
  // Gives back bytes charged earlier.
  void Shrink(std::size_t bytes);
  // Moves every reference the storage holds into `orphans` and forgets them.
  virtual void HandOverContents(std::vector<CDW_PostscriptVM_Object*>& orphans) = 0;
  // True when the storage charges `memory` (none: nothing).
  bool ChargesTo(const CDW_PostscriptVM_Memory* memory) const { return memory_ == memory; }

 private:
  friend class CDW_PostscriptVM_Memory;
  CDW_PostscriptVM_Memory* memory_ = nullptr;
  std::size_t charged_ = 0;
  // The meter's storage is a list through its blocks: a composite made or freed costs no search.
  TDW_PostscriptVM_Block* previous_ = nullptr;
  TDW_PostscriptVM_Block* next_ = nullptr;
};

class CDW_PostscriptVM_Memory {
 public:
  static constexpr std::size_t kDefaultLimit = std::size_t(256) << 20;

  explicit CDW_PostscriptVM_Memory(std::size_t limit = kDefaultLimit);
  CDW_PostscriptVM_Memory(const CDW_PostscriptVM_Memory&) = delete;
  CDW_PostscriptVM_Memory& operator=(const CDW_PostscriptVM_Memory&) = delete;
  // Storage still alive afterwards stops charging anything.
  ~CDW_PostscriptVM_Memory();

  // The meter of the run active on this thread, or none.
  static CDW_PostscriptVM_Memory* Active();

  // Makes a meter the thread's active one for the life of the scope.
  class Scope {
   public:
    explicit Scope(CDW_PostscriptVM_Memory* memory);
    ~Scope();
    Scope(const Scope&) = delete;
    Scope& operator=(const Scope&) = delete;

   private:
    CDW_PostscriptVM_Memory* previous_;
  };

  std::size_t Used() const { return used_; }
  std::size_t Limit() const { return limit_; }
  void SetLimit(std::size_t limit) { limit_ = limit; }
  // True once a charge was refused; stays true.
  bool Exceeded() const { return exceeded_; }
  // A refused charge also sets *watch to 0 (a run's step ceiling, so that its next step looks).
  void Watch(std::int64_t* watch) { watch_ = watch; }

  // Empties every storage still charged here, releasing what it held (values that refer to each
  // other included).
  void EmptyAll();

 private:
  friend class TDW_PostscriptVM_Block;
  std::size_t limit_;
  std::size_t used_ = 0;
  bool exceeded_ = false;
  std::int64_t* watch_ = nullptr;
  TDW_PostscriptVM_Block* blocks_ = nullptr;
};
