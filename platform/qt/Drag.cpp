// Drags as plain records: items with their flavours, and the modifiers.
#include "platform/qt/Drag.h"

#include <QPointer>
#include <algorithm>
#include <cstring>
#include <map>
#include <unordered_set>
#include <vector>

#include "platform/qt/QtObjects.h"

// The header only declares this type, so callers hold a bare pointer and the layout can change
// here without affecting them.
struct OpaqueDragRef {
  struct Item {
    DragItemRef reference = 0;
    // One entry per type, which is why adding a flavour again replaces its bytes.
    std::map<FlavorType, std::vector<unsigned char>> flavors;
  };
  // In the order of first use; the 1-based index of GetDragItemReferenceNumber counts along it.
  std::vector<Item> items;
  UInt32 modifiers = 0;
};

namespace {
// The drags that exist now. Valid compares the pointer with this set without following it, so a
// disposed drag gives an error code instead of a read of freed memory.
std::unordered_set<DragRef> gDrags;
std::unordered_set<WindowRef> gTrackingWindows;

// The result points into the vector and is good until the next item is added.
OpaqueDragRef::Item* FindItem(DragRef drag, DragItemRef item) {
  for (auto& i : drag->items)
    if (i.reference == item) return &i;
  return nullptr;
}
bool Valid(DragRef drag) { return drag && gDrags.count(drag); }
}  // namespace

OSStatus NewDrag(DragRef* outDrag) {
  if (!outDrag) return paramErr;
  *outDrag = new OpaqueDragRef;
  gDrags.insert(*outDrag);
  return noErr;
}

OSStatus DisposeDrag(DragRef drag) {
  if (!Valid(drag)) return badDragRefErr;
  gDrags.erase(drag);
  delete drag;
  return noErr;
}

OSStatus AddDragItemFlavor(DragRef drag, DragItemRef item, FlavorType type, const void* data, Size size, FlavorFlags) {
  if (!Valid(drag)) return badDragRefErr;
  // Null data is accepted with size 0. That stores an empty flavour, which still counts as
  // present: its size reads as 0 with noErr.
  if (size < 0 || (size > 0 && !data)) return paramErr;
  OpaqueDragRef::Item* i = FindItem(drag, item);
  if (!i) {
    // Adding may move the items, so the pointer is taken again from the vector afterwards.
    drag->items.push_back({item, {}});
    i = &drag->items.back();
  }
  const auto* bytes = static_cast<const unsigned char*>(data);
  i->flavors[type].assign(bytes, bytes + size);
  return noErr;
}

// The count stops at 65535 instead of wrapping; 65536 items would otherwise be reported as 0.
OSStatus CountDragItems(DragRef drag, UInt16* outCount) {
  if (!Valid(drag) || !outCount) return badDragRefErr;
  *outCount = UInt16(std::min<std::size_t>(drag->items.size(), 0xFFFF));
  return noErr;
}

OSStatus GetDragItemReferenceNumber(DragRef drag, UInt16 index, DragItemRef* outItem) {
  if (!Valid(drag) || !outItem) return badDragRefErr;
  // Index 1 is items[0]. Zero has to be refused before the subtraction below.
  if (index < 1 || index > drag->items.size()) return badDragItemErr;
  *outItem = drag->items[index - 1].reference;
  return noErr;
}

OSStatus GetFlavorDataSize(DragRef drag, DragItemRef item, FlavorType type, Size* outSize) {
  if (!Valid(drag) || !outSize) return badDragRefErr;
  OpaqueDragRef::Item* i = FindItem(drag, item);
  if (!i) return badDragItemErr;
  auto it = i->flavors.find(type);
  if (it == i->flavors.end()) return badDragFlavorErr;
  *outSize = Size(it->second.size());
  return noErr;
}

OSStatus GetFlavorData(DragRef drag, DragItemRef item, FlavorType type, void* data, Size* ioSize, UInt32 offset) {
  if (!Valid(drag) || !ioSize || *ioSize < 0 || (*ioSize > 0 && !data)) return paramErr;
  OpaqueDragRef::Item* i = FindItem(drag, item);
  if (!i) return badDragItemErr;
  auto it = i->flavors.find(type);
  if (it == i->flavors.end()) return badDragFlavorErr;
  const std::vector<unsigned char>& bytes = it->second;
  // An offset equal to the size is allowed and copies nothing. With 10 bytes stored, offset 8 and
  // room for 5, the caller gets 2 bytes and *ioSize becomes 2.
  if (offset > bytes.size()) return cantGetFlavorErr;
  const std::size_t count = std::min<std::size_t>(std::size_t(*ioSize), bytes.size() - offset);
  // Skipped for a count of 0, since data may then be null, which memcpy does not permit.
  if (count) std::memcpy(data, bytes.data() + offset, count);
  *ioSize = Size(count);
  return noErr;
}

OSStatus GetDragModifiers(DragRef drag, SInt16* outModifiers, SInt16* outDown, SInt16* outUp) {
  if (!Valid(drag)) return badDragRefErr;
  // One stored value answers all three questions, so the modifiers at the start and at the drop
  // are the same as the current ones.
  if (outModifiers) *outModifiers = SInt16(drag->modifiers);
  if (outDown) *outDown = SInt16(drag->modifiers);
  if (outUp) *outUp = SInt16(drag->modifiers);
  return noErr;
}

OSStatus SetDragModifiers(DragRef drag, UInt32 modifiers) {
  if (!Valid(drag)) return badDragRefErr;
  drag->modifiers = modifiers;
  return noErr;
}

OSStatus SetAutomaticControlDragTrackingEnabledForWindow(WindowRef window, bool enabled) {
  if (!IsLive(window)) return errInvalidWindowRef;
  if (enabled)
    gTrackingWindows.insert(window);
  else
    gTrackingWindows.erase(window);
  return noErr;
}

bool IsAutomaticControlDragTrackingEnabledForWindow(WindowRef window) {
  return IsLive(window) && gTrackingWindows.count(window);
}
