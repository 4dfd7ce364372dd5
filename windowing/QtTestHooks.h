// Test affordances of the windowing layer: drive windows as a user would, answer modal loops ahead
// of time, and render windows to PNG files. Main thread only. Meant for tests and for looking at the
// program; nothing in the program calls them.
#pragma once

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "windowing/CarbonTypes.h"
#include "windowing/Drag.h"

// A click on the control: toggles a check box, selects a radio button, then sends the control-hit
// event exactly as a real click does (and a command event when the hit is not handled and the
// control has a command ID). False when the control is missing, hidden or disabled.
bool TestHitControl(ControlRef control);
// The same for the control {signature, id} in the window (id -1: any id).
bool TestHitControlByID(WindowRef window, OSType signature, SInt32 id = -1);
// A key press and release on the window: the character (or 0) and a virtual key code
// (kVK_Return 36, kVK_Escape 53, kVK_Tab 48, kVK_Delete 51) with modifier flags. As the system
// does, an open pop-up (drop list, menu) or a file picker over the window takes the key first.
bool TestSendKey(WindowRef window, char16_t character, UInt32 virtualKeyCode = 0, UInt32 modifiers = 0);
// Mouse down and up at a point in the window's content coordinates. button 1 left, 2 right;
// clickCount 2 makes the press a double click.
bool TestSendMouseClick(WindowRef window, int x, int y, int button = 1, int clickCount = 1, UInt32 modifiers = 0);
bool TestSendMouseMove(WindowRef window, int x, int y, UInt32 modifiers = 0);
// A left click at a point of the window's content and a key press and release (as TestSendKey),
// delivered the way the window system's input arrives: through the window's native window, so
// that a window blocked by a modal window drops them as it does on screen. The key goes to the
// window's focus widget. False when the window is gone or not shown.
bool TestSendSystemMouseClick(WindowRef window, int x, int y);
bool TestSendSystemKey(WindowRef window, char16_t character, UInt32 virtualKeyCode = 0, UInt32 modifiers = 0);
// The same press or release (down false) of the left button, and key press and release, queued for
// the window's native window as the window system queues what it reads: nothing of it is handled
// until the event loop runs, and one pass of the loop takes all that is queued.
bool TestPostSystemMouse(WindowRef window, int x, int y, bool down);
bool TestPostSystemKey(WindowRef window, char16_t character, UInt32 virtualKeyCode = 0, UInt32 modifiers = 0);
// One press-drag-release of the left button through the window points (content coordinates): the
// press at the first point, then a tracking loop that the press starts (TrackMouseLocation) answers
// a drag for each further point, with the pointer moved there, and a release at the last one.
// Results a press does not track are dropped. False for fewer than one point or a window that is
// gone.
bool TestSendMouseDrag(WindowRef window, const std::vector<Point>& points, UInt32 modifiers = 0);
// Drags data from outside the program onto the window's content at (x, y) and drops it, as the
// system does: enter, move, drop. urls are encoded URL texts; otherData pairs a MIME type with its
// bytes. True when the window accepted the drop (false at once when it refused the entry).
bool TestDropOnWindow(WindowRef window, int x, int y, const std::vector<std::string>& urls,
                      const std::vector<std::pair<std::string, std::string>>& otherData = {},
                      UInt32 modifiers = 0);
// The next drag the program runs (TrackDrag) does not wait for the user: it is carried to the
// window's content point (x, y) with the modifiers and released there, on the widget under the
// point that takes drops. A window that is gone by then takes nothing.
void TestQueueDragDrop(WindowRef window, int x, int y, UInt32 modifiers = 0);
void TestClearDragDrops();
// Marks a drag as one brought in from outside the program (no attributes) or as the program's own.
void TestSetDragFromOutside(DragRef drag, bool outside);
// Chooses the menu item with the command in the menu bar (or in the menu), as a user would.
bool TestChooseMenuCommand(UInt32 command, MenuRef menu = nullptr);

// Canned answers: each modal loop, alert or sheet that starts takes the oldest answer and runs it
// once the window is up. An answer that hits a control ends an alert with that button; the answer
// may do anything else (inspect the window, open a nested dialog that takes the next answer).
using TestModalAnswer = std::function<void(WindowRef window)>;
void TestQueueModalAnswer(TestModalAnswer answer);
// Answer by hitting the control with the signature ('ok  ', 'not!', 'othr', or a dialog's own).
void TestQueueModalHit(OSType signature);
// Answers still waiting; cleared by TestClearModalAnswers.
int TestPendingModalAnswers();
void TestClearModalAnswers();

// Every text the window shows (labels, buttons, title) in widget order, for checking wording.
std::vector<std::string> TestWindowTexts(WindowRef window);

// Renders the window (its frame excluded) into a PNG file; false when it cannot be written.
bool TestGrabWindowToPng(WindowRef window, const std::string& pngPath);
// Writes what the window's backing store holds as Qt last painted it (nothing is drawn again)
// into a PNG file; false without a backing store image or when the file cannot be written.
bool TestBackingStoreToPng(WindowRef window, const std::string& pngPath);
// Disposes every window and the menu bar and drops queued posted events (between tests).
void TestDisposeAllWindows();
