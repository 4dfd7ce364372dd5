/*
 * Counts the bytes of composite storage against a run's limit. A block joins the list of the meter
 * active on its thread when it is built, charges and refunds that same meter, and unlinks itself
 * when destroyed. A meter that goes first detaches its blocks, so either may end before the other.
 */
#include "postscript/CDW_PostscriptVM_Memory.h"

#include "postscript/CDW_PostscriptVM_Object.h"

namespace {

thread_local CDW_PostscriptVM_Memory* memoryActiveMeter = nullptr;

}  // namespace

TDW_PostscriptVM_Block::TDW_PostscriptVM_Block() : memory_(CDW_PostscriptVM_Memory::Active()) {
  if (memory_ == nullptr) return;
  next_ = memory_->blocks_;
  if (next_ != nullptr) next_->previous_ = this;
  memory_->blocks_ = this;
}

TDW_PostscriptVM_Block::~TDW_PostscriptVM_Block() {
  if (memory_ == nullptr) return;
  memory_->used_ -= charged_;
  if (previous_ != nullptr)
    previous_->next_ = next_;
  else
    memory_->blocks_ = next_;
  if (next_ != nullptr) next_->previous_ = previous_;
}

bool TDW_PostscriptVM_Block::Grow(std::size_t bytes) {
  if (memory_ == nullptr) return true;
  // The first test keeps the subtraction from wrapping, as SetLimit may put the limit below what
  // is in use; adding instead could overflow on a huge request. With limit 100 and 90 used, 20
  // exceeds the 10 left and is refused.
  if (memory_->used_ > memory_->limit_ || bytes > memory_->limit_ - memory_->used_) {
    memory_->exceeded_ = true;
    if (memory_->watch_ != nullptr) *memory_->watch_ = 0;
    return false;
  }
  memory_->used_ += bytes;
  charged_ += bytes;
  return true;
}

bool TDW_PostscriptVM_Block::TryGrow(std::size_t bytes) {
  if (memory_ == nullptr) return true;
  if (memory_->used_ > memory_->limit_ || bytes > memory_->limit_ - memory_->used_) return false;
  memory_->used_ += bytes;
  charged_ += bytes;
  return true;
}

void TDW_PostscriptVM_Block::Shrink(std::size_t bytes) {
  // Capped at this block's own charge, or the unsigned totals could wrap.
  if (bytes > charged_) bytes = charged_;
  charged_ -= bytes;
  if (memory_ != nullptr) memory_->used_ -= bytes;
}

CDW_PostscriptVM_Memory::CDW_PostscriptVM_Memory(std::size_t limit) : limit_(limit) {}

CDW_PostscriptVM_Memory::~CDW_PostscriptVM_Memory() {
  while (TDW_PostscriptVM_Block* block = blocks_) {
    blocks_ = block->next_;
    block->memory_ = nullptr;
    block->previous_ = block->next_ = nullptr;
  }
  if (memoryActiveMeter == this) memoryActiveMeter = nullptr;
}

CDW_PostscriptVM_Memory* CDW_PostscriptVM_Memory::Active() { return memoryActiveMeter; }

// Scopes nest by restoring the meter they replaced, so they must end in reverse order.
CDW_PostscriptVM_Memory::Scope::Scope(CDW_PostscriptVM_Memory* memory) : previous_(memoryActiveMeter) {
  memoryActiveMeter = memory;
}

CDW_PostscriptVM_Memory::Scope::~Scope() { memoryActiveMeter = previous_; }

void CDW_PostscriptVM_Memory::EmptyAll() {
  // Take everything out first: releasing frees storage, which changes the set.
  std::vector<CDW_PostscriptVM_Object*> orphans;
  std::vector<TDW_PostscriptVM_Block*> blocks;
  for (TDW_PostscriptVM_Block* block = blocks_; block != nullptr; block = block->next_) blocks.push_back(block);
  for (TDW_PostscriptVM_Block* block : blocks) block->HandOverContents(orphans);
  // Released only once the blocks have given up their references, so values that held each other
  // no longer do.
  for (CDW_PostscriptVM_Object* object : orphans) object->Release();
}
