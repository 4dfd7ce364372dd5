// The Qt widgets behind windows and drawing views. Internal to windowing.
#pragma once

#include <QWidget>

#include "windowing/QtObjects.h"

class QVBoxLayout;

// A top-level window: an optional menu bar above the content view.
class KoltWindowWidget : public QWidget {
 public:
  explicit KoltWindowWidget(WindowRef owner);
  WindowRef owner;  // cleared when the window is disposed
  QVBoxLayout* layout;

 protected:
  void closeEvent(QCloseEvent* event) override;
  void moveEvent(QMoveEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void changeEvent(QEvent* event) override;
};

// A view that paints through cairo: the window content and user panes.
class KoltDrawWidget : public QWidget {
 public:
  KoltDrawWidget(ControlRef view, bool isWindowContent, QWidget* parent);
  ControlRef view;  // cleared when the view is disposed
  bool isWindowContent;

 protected:
  void paintEvent(QPaintEvent* event) override;
};

void SendBoundsChanged(WindowRef window);
