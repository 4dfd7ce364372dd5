// A dialog or an alert raised from the main window's menu is app-modal from the moment it shows:
// it is shown once and not hidden until it closes. A window hidden and shown again in quick
// succession is what a window manager may take for a withdrawal, leaving a modal window nobody can
// see (and the main window deaf); here no window manager is needed to see the order of showings.
#include <gtest/gtest.h>

#include <QApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QObject>
#include <QPointer>
#include <QWidget>
#include <QWindow>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "canvas/tools/CDW_KoltToolUI.h"
#include "tests/workspace/WorkspaceWindowSupport.h"
#include "windowing/MacWindows.h"
#include "windowing/NavServices.h"
#include "windowing/QtTestHooks.h"
#include "windowing/QtWindowWidget.h"
#include "workspace/window/CDW_KoltWorkspaceDialog.h"

namespace modalshowing {

// Shows and hides of top-level widgets, in order.
class ShowingLog : public QObject {
 public:
  struct Entry {
    QPointer<QWidget> widget;
    const QWidget* address;
    bool shown;
  };
  std::vector<Entry> entries;
  // "show" / "hide" for each entry of the widget.
  std::vector<std::string> Of(const QWidget* widget) const {
    std::vector<std::string> out;
    for (const Entry& e : entries)
      if (e.address == widget) out.push_back(e.shown ? "show" : "hide");
    return out;
  }

 protected:
  bool eventFilter(QObject* object, QEvent* event) override {
    if ((event->type() == QEvent::Show || event->type() == QEvent::Hide) && object->isWidgetType()) {
      auto* widget = static_cast<QWidget*>(object);
      if (widget->isWindow()) entries.push_back({widget, widget, event->type() == QEvent::Show});
    }
    return false;
  }
};

// What an answered window looked like when its answer ran.
struct Seen {
  const QWidget* widget = nullptr;
  std::vector<std::string> showings;
  bool appModal = false;
};

class ModalShowing : public kolt::test::MainWindowPageTest {
 protected:
  ModalShowing() : MainWindowPageTest(true) {}
  void SetUp() override {
    MainWindowPageTest::SetUp();
    ShowWindow(window->GetWindow());
    RunCurrentEventLoop(0);
    qApp->installEventFilter(&log);
  }
  void TearDown() override {
    qApp->removeEventFilter(&log);
    TestClearNavAnswers();
    MainWindowPageTest::TearDown();
  }
  // Queues an answer that notes the window's showings so far and whether Qt holds it as the
  // app-modal window, then leaves it by the button.
  void AnswerNoting(Seen& seen, OSType button) {
    TestQueueModalAnswer([this, &seen, button](WindowRef w) {
      seen.widget = w->widget;
      seen.showings = log.Of(w->widget);
      seen.appModal = QGuiApplication::modalWindow() != nullptr && w->widget->windowHandle() == QGuiApplication::modalWindow() &&
                      w->widget->windowModality() == Qt::ApplicationModal;
      EXPECT_TRUE(TestHitControlByID(w, button));
    });
  }
  void ExpectShownOnceAndModal(const Seen& seen, const char* what) {
    SCOPED_TRACE(what);
    ASSERT_NE(seen.widget, nullptr) << "no window was answered";
    EXPECT_EQ(seen.showings, std::vector<std::string>{"show"}) << "hidden and shown again before it was answered";
    EXPECT_TRUE(seen.appModal);
    // Closed: hidden once, not shown again.
    EXPECT_EQ(log.Of(seen.widget), (std::vector<std::string>{"show", "hide"}));
    EXPECT_EQ(QGuiApplication::modalWindow(), nullptr);
    // The keys reach the main window again.
    ASSERT_TRUE(TestSendKey(window->GetWindow(), u'z'));
    EXPECT_EQ(document->toolData.currentTool, kToolZoom);
    ASSERT_TRUE(TestSendKey(window->GetWindow(), u'v'));
    EXPECT_EQ(document->toolData.currentTool, kToolArrow);
  }

  ShowingLog log;
};

TEST_F(ModalShowing, ADialogFromTheMenuIsModalFromItsFirstShowing) {
  SelectSquare();
  window->SelectionChanged(&page->GetSelection(), false);
  Seen rotate;
  AnswerNoting(rotate, FourCC("not!"));
  ASSERT_TRUE(TestChooseMenuCommand(FourCC("mOtr")));
  EXPECT_EQ(TestPendingModalAnswers(), 0);
  ExpectShownOnceAndModal(rotate, "Object > Transform > Rotate...");
}

TEST_F(ModalShowing, AnAlertIsModalFromItsFirstShowing) {
  // File > Import of a picture that cannot be read: the "could not be read" alert.
  const std::string damaged = temp_.path() + "/damaged.jpg";
  std::FILE* out = std::fopen(damaged.c_str(), "wb");
  ASSERT_NE(out, nullptr);
  std::fputs("\xFF\xD8 not a picture", out);
  std::fclose(out);
  TestQueueNavAnswer([damaged](NavDialogRef d) { TestNavConfirm(d, {damaged}); });
  Seen alert;
  AnswerNoting(alert, FourCC("ok  "));
  ASSERT_TRUE(TestChooseMenuCommand(FourCC("mImp")));
  EXPECT_EQ(TestPendingModalAnswers(), 0);
  ExpectShownOnceAndModal(alert, "the alert of File > Import");
}

}  // namespace modalshowing
