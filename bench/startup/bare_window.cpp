// The smallest Qt Widgets program that shows a window: the yardstick for the program's start-up.
#include <QApplication>
#include <QWidget>

int main(int argc, char** argv) {
  QApplication application(argc, argv);
  QWidget window;
  window.setWindowTitle("bare window");
  window.resize(640, 480);
  window.show();
  return application.exec();
}
