// Emits a job's objects into a command builder in the order given: for each object its action
// (cut, draw or score) and tool index, then each of its contours in the contour calling order of
// CDW_KoltCommandBuilderBase, mapped from the design to device units through the cutter model.
// Inner contours (holes) are wrapped in blackout commands, pierce contours in pierce commands.
//
// This is the plain emission the job preparation uses; it does not nest or reorder the objects.
#pragma once

#include <vector>

class CDW_KoltCommandBuilderBase;
class CDW_KoltCutterModel;
class CDW_KoltObject;
class CDW_KoltPath;

namespace kolt_cut {

// Result 0 without a cutter, 1 otherwise; an empty contour emits nothing.
int EmitContour(const CDW_KoltPath& contour, CDW_KoltCutterModel* cutter, CDW_KoltCommandBuilderBase& builder,
                int passes);
void EmitObjects(const std::vector<CDW_KoltObject*>& objects, CDW_KoltCutterModel* cutter,
                 CDW_KoltCommandBuilderBase& builder, int passes);

}  // namespace kolt_cut
