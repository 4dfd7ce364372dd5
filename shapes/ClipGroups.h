// Clip path and clip mask groups: plain groups (kind 1) marked by their group key. The keys are
// stored and copied with the object's attributes; how they act in drawing and output is up to
// the readers of the key.
//
// The main window's commands renumber the page, collect the selection, clear it and call these
// inside one page snapshot undo step. Main thread only, like the object tree; the functions
// never own the listed objects.
#pragma once

#include <cstdint>
#include <vector>

class CDW_KoltObject;

namespace kolt_clip {

inline constexpr std::int32_t kGroupKeyPlain = 0;
inline constexpr std::int32_t kGroupKeyClipPath = 1;
inline constexpr std::int32_t kGroupKeyClipMask = 2;

// Appends the entries of objects that are not null to list, in order.
void CollectObjects(std::vector<CDW_KoltObject*>& list, const std::vector<CDW_KoltObject*>& objects);

// One object: a group (kind 1) of at least two children is marked (key 1, "<ClipPath>") and
// returned. Two or more (null entries ignored): they are taken from their parents in order-number
// order into a new marked group, which takes the back-most object's place in its parent. Null,
// with nothing changed, when the objects cannot be grouped (no object, a single object that is no
// such group, a back-most object without a parent, or a listed object that holds that parent).
CDW_KoltObject* MakeClipPath(const std::vector<CDW_KoltObject*>& list);
// The same with key 2 and "<ClipMask>".
CDW_KoltObject* MakeClipMask(const std::vector<CDW_KoltObject*>& list);

// Keys 1 and 2 become 0; a name still exactly "<ClipPath>" (key 1) or "<ClipMask>" (key 2)
// becomes "<Group>", a name the user gave stays. Other keys and null entries are left alone.
bool ReleaseClipGroups(const std::vector<CDW_KoltObject*>& list);

}  // namespace kolt_clip
