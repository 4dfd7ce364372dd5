// CDW_KoltObjectShape (kind 2): the plain vector object whose meaning is its outline alone.
// Streams and containers create one for every child kind they do not know.
#pragma once

#include <cstddef>

#include "document/CDW_KoltObject.h"

class CDW_KoltObjectShape : public CDW_KoltObject {
 public:
  CDW_KoltObjectShape();
  ~CDW_KoltObjectShape() override;

  // Imports make shapes by the ten thousand: plain shapes are carved from per-thread blocks, so
  // that a page of them takes a few large mappings instead of one heap block and page fault each.
  // Derived kinds, being larger, come from the heap.
  static void* operator new(std::size_t size);
  static void operator delete(void* p, std::size_t size) noexcept;

  CDW_KoltObject* NewSameKind() const override;
  void Reset() override;
  virtual bool IsPlainShape() const { return true; }

  // The file the shape came from, when an importer sets it (never set by the shape itself).
  const CDW_String& GetSourcePath() const { return rare_.Get().sourcePath; }
  void SetSourcePath(const CDW_String& path) { rare_.SetValue(&TDW_ObjectRareState::sourcePath, path); }
};
