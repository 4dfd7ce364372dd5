// Theme cursors and brushes. Main thread only.
#pragma once

#include "windowing/CarbonTypes.h"

enum : ThemeCursor {
  kThemeArrowCursor = 0,
  kThemeCopyArrowCursor = 1,
  kThemeAliasArrowCursor = 2,
  kThemeContextualMenuArrowCursor = 3,
  kThemeIBeamCursor = 4,
  kThemeCrossCursor = 5,
  kThemePlusCursor = 6,
  kThemeWatchCursor = 7,
  kThemeClosedHandCursor = 8,
  kThemeOpenHandCursor = 9,
  kThemePointingHandCursor = 10,
  kThemeCountingUpHandCursor = 11,
  kThemeSpinningCursor = 14,
  kThemeResizeLeftCursor = 17,
  kThemeResizeRightCursor = 18,
  kThemeResizeLeftRightCursor = 19,
  kThemeNotAllowedCursor = 20,
  kThemeResizeUpCursor = 21,
  kThemeResizeDownCursor = 22,
  kThemeResizeUpDownCursor = 23,
  kThemePoofCursor = 24,
};
// Sets the program-wide cursor; kThemeArrowCursor restores the normal one. Unknown cursors show
// the arrow.
OSStatus SetThemeCursor(ThemeCursor cursor);
ThemeCursor GetCurrentThemeCursor();

// Background brushes used by windows: their colour as red, green, blue from 0 to 1.
enum : SInt16 { kThemeBrushUtilityWindowBackgroundActive = 7, kThemeBrushSheetBackgroundTransparent = 50 };
void GetThemeBrushColor(SInt16 brush, double* red, double* green, double* blue);
