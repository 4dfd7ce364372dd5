// Contour cut output: one contour becomes device-neutral cut commands on a command builder, with
// its colour, the blackout bracket of an inner contour, pierce points and multiple passes. Points
// are the nodes' displayed points (not their local points) mapped to device units by the cutter.
#pragma once

class CDW_KoltCommandBuilderBase;
class CDW_KoltCutter;
class CDW_KoltPath;

// False without a cutter; true otherwise (an empty contour emits nothing). The pass count comes
// from the cutter settings' tool record for the builder's current tool index. Runs on the thread
// that prepares the job; reads the contour only.
bool EmitCutCommands(const CDW_KoltPath& contour, CDW_KoltCutter* cutter, CDW_KoltCommandBuilderBase& builder);
