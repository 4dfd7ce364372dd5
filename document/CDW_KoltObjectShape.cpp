#include "document/CDW_KoltObjectShape.h"

#include "geometry/SlotPool.h"

namespace {

using ShapePool = kolt_pool::SlotPool<CDW_KoltObjectShape>;

}  // namespace

// Out of line, so that a new-expression pairs this new with this delete: inlined, GCC sees the heap
// branch's ::operator new freed by the class's delete, which takes the same branch for the same size.
[[gnu::noinline]] void* CDW_KoltObjectShape::operator new(std::size_t size) { return ShapePool::New(size); }

void CDW_KoltObjectShape::operator delete(void* p, std::size_t size) noexcept { ShapePool::Delete(p, size); }

CDW_KoltObjectShape::CDW_KoltObjectShape() { kind_ = kKindShape; }

CDW_KoltObjectShape::~CDW_KoltObjectShape() = default;

CDW_KoltObject* CDW_KoltObjectShape::NewSameKind() const { return new CDW_KoltObjectShape; }

void CDW_KoltObjectShape::Reset() { CDW_KoltObject::Reset(); }
