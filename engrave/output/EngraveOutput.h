// The design objects' engrave output: an object's outline turned by the output transform into
// engrave command lists, one for its closed contours and, when it has any, one for its open ones.
//
// The output transform: the output orientation (angle and mat size in inches, SetOutputOrientation)
// turns the point about the mat, then the output resolution and mat pixel origin of the design
// objects (CDW_KoltObject::SetOutputResolution, SetMatPixelOrigin) make it device units, cut
// toward zero and held inside the 32-bit range.
#pragma once

#include <memory>
#include <vector>

#include "engrave/output/CDW_KoltPrintCommands.h"

class CDW_KoltObject;
class CDW_KoltPath;

using TDW_PrintCommandLists = std::vector<std::unique_ptr<CDW_KoltPrintCommands>>;

// A document point (1/96 inch) in device units through the output transform.
void MapEngraveOutputPoint(double x, double y, double& outX, double& outY);

// Appends the object's lists: nothing when the object cannot be cut (hidden, a path guide,
// print-and-cut print, no contour of two nodes); otherwise the list of closed contours (also when
// it is empty) and, when there are open contours, their list. The blackout styles leave out the
// inner contours. True.
bool BuildEngraveData(const CDW_KoltObject& object, TDW_PrintCommandLists& out);
// Stores one open contour: leading handles skipped, a move to the first anchor, then lines and
// curves; a curve cut short at the end is dropped. False when nothing was stored.
bool BuildEngravePolyline(CDW_KoltPrintCommands& list, const CDW_KoltPath& contour);
