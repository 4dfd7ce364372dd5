// The Qt application object, created on first use on the interface thread.
#include "windowing/QtApplication.h"

#include <QApplication>
#include <QThread>

namespace {
int gArgc = 1;
char gArg0[] = "koltbeam";
char* gArgv[] = {gArg0, nullptr};
}  // namespace

void InstallInputFilter();  // QtInput.cpp

bool EnsureQtApplication(int argc, char** argv) {
  if (QCoreApplication::instance()) return qobject_cast<QApplication*>(QCoreApplication::instance()) != nullptr;
  if (argc > 0 && argv) {
    gArgc = argc;
    new QApplication(gArgc, argv);
  } else {
    new QApplication(gArgc, gArgv);
  }
  QApplication::setQuitOnLastWindowClosed(false);
  InstallInputFilter();
  return true;
}

bool IsMainThread() {
  QCoreApplication* app = QCoreApplication::instance();
  return app && QThread::currentThread() == app->thread();
}
