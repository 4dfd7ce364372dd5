// Grouping, ungrouping and erasing for pages.
//
// The page groups and ungroups plain objects itself; the path utilities use these same functions.
// Text objects are broken apart through the text services' breakApart
// (TDW_KoltPageTextServices.h), which the path utilities register. The boolean operation behind the erase tool belongs to the
// path geometry library, which registers it here; without it EraseWithShape changes nothing.
#pragma once

#include <vector>

class CDW_KoltObject;

// Erases the cutting shape out of the operands (visible, unlocked leaves) and replaces them by the
// result on their page. mode: 7 fill only, 15 fill and outline. Returns whether it ran.
using TDW_EraseOperation = bool (*)(CDW_KoltObject* shape, const std::vector<CDW_KoltObject*>& operands,
                                    int mode);
void SetEraseOperation(TDW_EraseOperation operation);

namespace kolt_grouping {

// Removes each object from its parent (the last first) and appends them to a new group (a group
// path when asked) from the last list entry to the first; the group is named "<group>" and takes
// the layer colour of the last entry. Null entries are skipped; null for an empty list.
CDW_KoltObject* GroupObjects(const std::vector<CDW_KoltObject*>& objects, bool asGroupPath);
// Every listed group gives its children (in order) to its parent's end and is deleted; text
// objects are broken apart by the registered breakApart (left as they are without one). Entries
// deleted by an earlier one (a repeated group, glyphs of a broken text) are skipped. True.
bool UngroupObjects(const std::vector<CDW_KoltObject*>& objects);
// Moves every child of from, in order, to the end of to: the tree and rectangles that RemoveChild
// and then to.AddChild for each child in turn leave, with one bounds update on each side instead
// of one per child (each of those goes over all remaining siblings). Returns the number moved.
int MoveChildren(CDW_KoltObject& from, CDW_KoltObject& to);
// RemoveFromParent for each object in turn (null entries skipped), with one bounds update per
// parent instead of one per object.
void DetachObjects(const std::vector<CDW_KoltObject*>& objects);
// A shape or path without shadow or gradient whose points, contour boxes and rectangles are its
// matrix over its saved points, bit for bit: placing it again from its matrix (a clone does, and
// so does a transform with the identity) writes what is there.
bool IsRefreshedLeaf(const CDW_KoltObject& leaf);

}  // namespace kolt_grouping
