// Emits one contour into a command builder in the contour calling order of
// CDW_KoltCommandBuilderBase, mapped from the design to device units through the cutter model.
// Inner contours (holes) are wrapped in blackout commands, pierce contours in pierce commands.
// The cut order (TDW_CutObjectSorter) decides which contour comes when.
#pragma once

class CDW_KoltCommandBuilderBase;
class CDW_KoltCutter;
class CDW_KoltPath;

namespace kolt_cut {

// Result 0 without a cutter, 1 otherwise; an empty contour emits nothing.
int EmitContour(const CDW_KoltPath& contour, CDW_KoltCutter* cutter, CDW_KoltCommandBuilderBase& builder,
                int passes);

}  // namespace kolt_cut
