// Theme cursors as Qt's override cursor, and the window background brush.
#include <QApplication>
#include <QPalette>

#include "windowing/Appearance.h"
#include "windowing/QtApplication.h"

namespace {
// Maps theme cursors onto Qt's application-wide override cursor and reads the window background
// colour from the Qt palette. SetThemeCursor translates the request with ShapeOf, records the
// result in gCursor and then adjusts the override stack. GetCurrentThemeCursor answers from
// gCursor alone, without asking Qt.
ThemeCursor gCursor = kThemeArrowCursor;

Qt::CursorShape ShapeOf(ThemeCursor cursor) {
  switch (cursor) {
    case kThemeIBeamCursor: return Qt::IBeamCursor;
    case kThemeCrossCursor:
    case kThemePlusCursor: return Qt::CrossCursor;
    case kThemeWatchCursor:
    case kThemeSpinningCursor: return Qt::WaitCursor;
    case kThemeClosedHandCursor: return Qt::ClosedHandCursor;
    case kThemeOpenHandCursor: return Qt::OpenHandCursor;
    case kThemePointingHandCursor: return Qt::PointingHandCursor;
    case kThemeResizeLeftCursor:
    case kThemeResizeRightCursor:
    case kThemeResizeLeftRightCursor: return Qt::SizeHorCursor;
    case kThemeResizeUpCursor:
    case kThemeResizeDownCursor:
    case kThemeResizeUpDownCursor: return Qt::SizeVerCursor;
    case kThemeNotAllowedCursor:
    case kThemePoofCursor: return Qt::ForbiddenCursor;
    case kThemeCopyArrowCursor: return Qt::DragCopyCursor;
    case kThemeAliasArrowCursor: return Qt::DragLinkCursor;
    default: return Qt::ArrowCursor;
  }
}
}  // namespace

OSStatus SetThemeCursor(ThemeCursor cursor) {
  if (!EnsureQtApplication()) return paramErr;
  const Qt::CursorShape shape = ShapeOf(cursor);
  // A cursor that ShapeOf has no case for is recorded as the arrow, so the getter reports what is
  // shown, not the value asked for.
  gCursor = shape == Qt::ArrowCursor ? kThemeArrowCursor : cursor;
  // The arrow means no override at all: the stack is emptied so that widgets show their own
  // cursors again.
  if (shape == Qt::ArrowCursor) {
    while (QApplication::overrideCursor()) QApplication::restoreOverrideCursor();
  } else if (QApplication::overrideCursor()) {
    // Replacing the top entry keeps the stack from growing with repeated calls.
    QApplication::changeOverrideCursor(QCursor(shape));
  } else {
    QApplication::setOverrideCursor(QCursor(shape));
  }
  return noErr;
}

ThemeCursor GetCurrentThemeCursor() { return gCursor; }

void GetThemeBrushColor(SInt16, double* red, double* green, double* blue) {
  QColor c(0xEC, 0xEC, 0xEC);
  if (QCoreApplication::instance()) c = QApplication::palette().color(QPalette::Window);
  if (red) *red = c.redF();
  if (green) *green = c.greenF();
  if (blue) *blue = c.blueF();
}
