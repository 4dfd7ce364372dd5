// Pieces the dragging tools share: the tracking loop of a press, the pointer position in the
// status bar and the dashed rectangle of a zoom or node marquee. Points are view pixels.
// Main thread only.
#pragma once

#include <functional>

#include "draw/TDW_Rect.h"

class CDW_KoltControlMatUI;
class CDW_KoltToolUI;
class CDW_UndoAction_Kolt;

// Runs the tool's tracking loop: after every result the pointer is read and handed to update
// (also for the cancelling result when updateOnCancel is set). Answers false when the user
// cancelled; (x, y) is the last pointer read.
bool TrackToolDrag(CDW_KoltToolUI& tool, const std::function<void(int, int)>& update, bool updateOnCancel,
                   int& x, int& y);

// Ends a page-snapshot step: when the change counter (read and reset) shows a change the step is
// stored and handed to the history, else it is deleted. Answers whether it was committed.
bool CommitToolStepIfChanged(CDW_KoltToolUI& tool, CDW_UndoAction_Kolt* step);

// The pointer's position in the document's display unit into the status bar.
void ShowToolPointerPosition(CDW_KoltControlMatUI& canvas);

// Repaints the previous rectangle (grown by 2 pixels) from the object layer when shown is set,
// draws the selection overlay and then the new rectangle dashed in blue, and shows the result.
// Answers the rectangle drawn (normalised).
TDW_Rect DrawToolMarquee(CDW_KoltControlMatUI& canvas, const TDW_Rect& previous, bool shown, int x0, int y0, int x1,
                         int y1);
