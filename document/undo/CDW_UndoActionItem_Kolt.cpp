#include "document/undo/CDW_UndoActionItem_Kolt.h"

CDW_UndoActionItem_Kolt* CDW_UndoActionItem_Kolt::CreateItem(std::int32_t typeCode) {
  switch (typeCode) {
    // No item class is built into this library yet: every code is refused, which stops a replay
    // of an item record with false instead of skipping changes silently.
    default:
      return nullptr;
  }
}
