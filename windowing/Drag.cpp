// Drags as plain records: items with their flavours, the modifiers, the mouse and a pasteboard;
// and the drag handlers of windows.
#include "windowing/Drag.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "platform/Pasteboard.h"
#include "windowing/QtObjects.h"
#include "windowing/WindowDrops.h"

// Keeps drag records in memory and passes them to the handlers installed on windows. A drag is
// made by NewDrag, filled through the adders and setters, handed to handlers by SendDragTracking
// and SendDragReceive, and freed with all it holds by DisposeDrag. gDrags lists the living drags,
// and the functions that read or change a drag look it up there before touching it. gWindowDrags
// holds each window's handlers and tracking flag, and DragsOf is the way in: it matches the
// window's serial, so a new window never inherits the handlers of an earlier one.
struct OpaqueDragRef {
  struct Item {
    DragItemRef reference = 0;
    // One block of bytes per type, so adding a type again replaces its bytes.
    std::map<FlavorType, std::vector<unsigned char>> flavors;
  };
  // Kept in the order the items were first added, which is the order GetDragItemReferenceNumber
  // counts in.
  std::vector<Item> items;
  UInt32 modifiers = 0;
  Point mouse;  // global
  kolt::platform::Pasteboard pasteboard;
  DragAttributes attributes = kDragInsideSenderApplication;  // made by the program until told otherwise
  std::vector<unsigned char> image;  // straight RGBA
  int imageWidth = 0;
  int imageHeight = 0;
  Point imageOffset;
};

namespace {
using TrackingEntry = std::pair<DragTrackingHandlerUPP, void*>;
using ReceiveEntry = std::pair<DragReceiveHandlerUPP, void*>;

// The drag state of one window; the serial tells a window from a later one at the same address.
struct WindowDrags {
  std::uint64_t serial = 0;
  // WindowTakesDrops needs this flag as well as a receive handler.
  bool tracking = false;
  std::vector<TrackingEntry> trackers;
  std::vector<ReceiveEntry> receivers;
};

std::unordered_set<DragRef> gDrags;
std::unordered_map<WindowRef, WindowDrags> gWindowDrags;

// IsLive must come first, since the serial is read through the window pointer.
bool SameWindow(WindowRef window, std::uint64_t serial) { return IsLive(window) && window->target.serial == serial; }

// The window's record; with create, a new one when there is none. Records of windows that are gone
// are dropped on the way.
WindowDrags* DragsOf(WindowRef window, bool create) {
  if (!IsLive(window)) return nullptr;
  auto it = gWindowDrags.find(window);
  if (it != gWindowDrags.end() && it->second.serial != window->target.serial) {
    // The address now belongs to another window, so the old handlers go before anyone can find
    // them.
    gWindowDrags.erase(it);
    it = gWindowDrags.end();
  }
  if (it != gWindowDrags.end()) return &it->second;
  if (!create) return nullptr;
  // The sweep runs only when a record is about to be added; plain lookups leave other windows'
  // records alone.
  std::erase_if(gWindowDrags, [](const auto& entry) { return !SameWindow(entry.first, entry.second.serial); });
  WindowDrags& drags = gWindowDrags[window];
  drags.serial = window->target.serial;
  return &drags;
}

template <typename Entry>
OSStatus AddHandler(std::vector<Entry>& list, const Entry& entry) {
  if (!entry.first) return paramErr;
  // Handler and refCon together make the entry: the same handler may be installed twice with
  // different refCons.
  if (std::find(list.begin(), list.end(), entry) != list.end()) return duplicateHandlerErr;
  list.push_back(entry);
  return noErr;
}

// Removes at most one entry. A null refCon matches any, so with (A, 1) and (A, 2) installed,
// removing A with null takes out (A, 1), the earlier one.
template <typename Entry>
OSStatus DropHandler(std::vector<Entry>& list, typename Entry::first_type proc, void* refCon) {
  auto it = std::find_if(list.begin(), list.end(),
                         [&](const Entry& e) { return e.first == proc && (!refCon || e.second == refCon); });
  if (it == list.end()) return handlerNotFoundErr;
  list.erase(it);
  return noErr;
}

OpaqueDragRef::Item* FindItem(DragRef drag, DragItemRef item) {
  for (auto& i : drag->items)
    if (i.reference == item) return &i;
  return nullptr;
}
// Looks up the pointer's value without reading through it, so a disposed drag can be asked about.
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

// Adds the bytes to the item with this reference, making the item on first use. The bytes are
// copied, so the caller keeps its buffer; the flavour flags are not stored. The checks come before
// the item is made, so a refused call leaves no empty item behind.
OSStatus AddDragItemFlavor(DragRef drag, DragItemRef item, FlavorType type, const void* data, Size size, FlavorFlags) {
  if (!Valid(drag)) return badDragRefErr;
  if (size < 0 || (size > 0 && !data)) return paramErr;
  OpaqueDragRef::Item* i = FindItem(drag, item);
  if (!i) {
    drag->items.push_back({item, {}});
    i = &drag->items.back();
  }
  const auto* bytes = static_cast<const unsigned char*>(data);
  // A size of 0 stores an empty flavour, which is still found later, with size 0.
  i->flavors[type].assign(bytes, bytes + size);
  return noErr;
}

OSStatus CountDragItems(DragRef drag, UInt16* outCount) {
  // The count is capped at 65535, the largest value a UInt16 holds.
  if (!Valid(drag) || !outCount) return badDragRefErr;
  *outCount = UInt16(std::min<std::size_t>(drag->items.size(), 0xFFFF));
  return noErr;
}

OSStatus GetDragItemReferenceNumber(DragRef drag, UInt16 index, DragItemRef* outItem) {
  if (!Valid(drag) || !outItem) return badDragRefErr;
  // Indexes start at 1: with three items, 1 to 3 are valid and 0 and 4 are refused.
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

// On entry ioSize is the room in the buffer, on success the number of bytes copied. With 10 bytes
// stored, offset 6 and room for 8, the last 4 are copied and ioSize becomes 4.
OSStatus GetFlavorData(DragRef drag, DragItemRef item, FlavorType type, void* data, Size* ioSize, UInt32 offset) {
  if (!Valid(drag) || !ioSize || *ioSize < 0 || (*ioSize > 0 && !data)) return paramErr;
  OpaqueDragRef::Item* i = FindItem(drag, item);
  if (!i) return badDragItemErr;
  auto it = i->flavors.find(type);
  if (it == i->flavors.end()) return badDragFlavorErr;
  const std::vector<unsigned char>& bytes = it->second;
  // An offset equal to the size passes and gives 0 bytes; this check also keeps the subtraction
  // below from wrapping around.
  if (offset > bytes.size()) return cantGetFlavorErr;
  const std::size_t count = std::min<std::size_t>(std::size_t(*ioSize), bytes.size() - offset);
  if (count) std::memcpy(data, bytes.data() + offset, count);
  *ioSize = Size(count);
  return noErr;
}

// The record has one set of modifiers, so all three outputs get the same value, cut to its low 16
// bits. Each output may be null.
OSStatus GetDragModifiers(DragRef drag, SInt16* outModifiers, SInt16* outDown, SInt16* outUp) {
  if (!Valid(drag)) return badDragRefErr;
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

// The pasteboard is part of the drag: the pointer is borrowed and ends with DisposeDrag.
OSStatus GetDragPasteboard(DragRef drag, kolt::platform::Pasteboard** outPasteboard) {
  if (!Valid(drag) || !outPasteboard) return badDragRefErr;
  *outPasteboard = &drag->pasteboard;
  return noErr;
}

OSStatus GetDragMouse(DragRef drag, Point* outMouse, Point* outGlobalPinnedMouse) {
  if (!Valid(drag)) return badDragRefErr;
  if (outMouse) *outMouse = drag->mouse;
  // No pinning is done here; both outputs give the position last set.
  if (outGlobalPinnedMouse) *outGlobalPinnedMouse = drag->mouse;
  return noErr;
}

OSStatus SetDragMouse(DragRef drag, Point globalMouse) {
  if (!Valid(drag)) return badDragRefErr;
  drag->mouse = globalMouse;
  return noErr;
}

OSStatus SetAutomaticControlDragTrackingEnabledForWindow(WindowRef window, bool enabled) {
  // Turning tracking off makes no record for a window that has none.
  WindowDrags* drags = DragsOf(window, enabled);
  if (!IsLive(window)) return errInvalidWindowRef;
  if (drags) drags->tracking = enabled;
  // The flag is stored first, so WindowTakesDrops already gives the new answer during this call.
  UpdateWindowDropTarget(window, enabled);
  return noErr;
}

bool IsAutomaticControlDragTrackingEnabledForWindow(WindowRef window) {
  const WindowDrags* drags = DragsOf(window, false);
  return drags && drags->tracking;
}

OSStatus InstallTrackingHandler(DragTrackingHandlerUPP handler, WindowRef window, void* refCon) {
  WindowDrags* drags = DragsOf(window, true);
  return drags ? AddHandler(drags->trackers, TrackingEntry{handler, refCon}) : OSStatus(errInvalidWindowRef);
}

OSStatus RemoveTrackingHandler(DragTrackingHandlerUPP handler, WindowRef window, void* refCon) {
  WindowDrags* drags = DragsOf(window, false);
  return drags ? DropHandler(drags->trackers, handler, refCon) : OSStatus(handlerNotFoundErr);
}

OSStatus InstallReceiveHandler(DragReceiveHandlerUPP handler, WindowRef window, void* refCon) {
  WindowDrags* drags = DragsOf(window, true);
  return drags ? AddHandler(drags->receivers, ReceiveEntry{handler, refCon}) : OSStatus(errInvalidWindowRef);
}

OSStatus RemoveReceiveHandler(DragReceiveHandlerUPP handler, WindowRef window, void* refCon) {
  WindowDrags* drags = DragsOf(window, false);
  return drags ? DropHandler(drags->receivers, handler, refCon) : OSStatus(handlerNotFoundErr);
}

bool WindowTakesDrops(WindowRef window) {
  const WindowDrags* drags = DragsOf(window, false);
  // Tracking handlers alone are not enough: without a receive handler a drop would have no taker.
  return drags && drags->tracking && !drags->receivers.empty();
}

// Handlers may install or remove handlers, or dispose the window: each call is made only while its
// entry is still installed on the same window.
void SendDragTracking(WindowRef window, DragTrackingMessage message, DragRef drag) {
  const WindowDrags* drags = DragsOf(window, false);
  if (!drags) return;
  const std::uint64_t serial = drags->serial;
  // A copy, because a handler that changes the list would upset the loop. Handlers installed
  // during the loop are first called with the next message.
  const std::vector<TrackingEntry> entries = drags->trackers;
  for (const TrackingEntry& entry : entries) {
    if (!SameWindow(window, serial)) return;
    const WindowDrags* now = DragsOf(window, false);
    if (!now || std::find(now->trackers.begin(), now->trackers.end(), entry) == now->trackers.end()) continue;
    entry.first(message, window, entry.second, drag);
  }
}

// Asks the receive handlers in the order they were installed and stops at the first that returns
// noErr. If all refuse, none is installed or the window goes away midway, the drop counts as not
// accepted.
OSStatus SendDragReceive(WindowRef window, DragRef drag) {
  const WindowDrags* drags = DragsOf(window, false);
  if (!drags) return dragNotAcceptedErr;
  const std::uint64_t serial = drags->serial;
  const std::vector<ReceiveEntry> entries = drags->receivers;
  for (const ReceiveEntry& entry : entries) {
    if (!SameWindow(window, serial)) break;
    const WindowDrags* now = DragsOf(window, false);
    if (!now || std::find(now->receivers.begin(), now->receivers.end(), entry) == now->receivers.end()) continue;
    if (entry.first(window, entry.second, drag) == noErr) return noErr;
  }
  return dragNotAcceptedErr;
}

OSStatus GetDragAttributes(DragRef drag, DragAttributes* outAttributes) {
  if (!Valid(drag) || !outAttributes) return badDragRefErr;
  *outAttributes = drag->attributes;
  return noErr;
}

void SetDragAttributesOf(DragRef drag, DragAttributes attributes) {
  if (Valid(drag)) drag->attributes = attributes;
}

OSStatus SetDragImagePixels(DragRef drag, const unsigned char* rgba, int width, int height, Point offset) {
  if (!Valid(drag)) return badDragRefErr;
  if (width < 0 || height < 0 || (width > 0 && height > 0 && !rgba)) return paramErr;
  // Four bytes per pixel with no padding between rows: 2 by 3 pixels take 24 bytes. The product is
  // formed in size_t, since it could exceed an int. A zero width or height clears the image.
  drag->image.assign(rgba, rgba + std::size_t(width) * std::size_t(height) * 4);
  drag->imageWidth = width;
  drag->imageHeight = height;
  drag->imageOffset = offset;
  return noErr;
}

// Lends the drag's own pixels: the pointer holds until the image is set again or the drag is
// disposed. When it returns false, the outputs are left as they were.
bool GetDragImageOf(DragRef drag, const unsigned char*& rgba, int& width, int& height, Point& offset) {
  if (!Valid(drag) || drag->image.empty()) return false;
  rgba = drag->image.data();
  width = drag->imageWidth;
  height = drag->imageHeight;
  offset = drag->imageOffset;
  return true;
}

bool IsDragValid(DragRef drag) { return Valid(drag); }
