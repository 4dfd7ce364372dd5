#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QWidget>

#include "windowing/QtApplication.h"

namespace {
int gPaints = 0;
int gPaintsSeenByIdleCall = -1;

class CountingWidget : public QWidget {
 protected:
  void paintEvent(QPaintEvent*) override { ++gPaints; }
};

void NoteIdleCall() { gPaintsSeenByIdleCall = gPaints; }

template <typename Done>
bool RunEventsUntil(const Done& done) {
  QElapsedTimer waited;
  waited.start();
  while (!done()) {
    if (waited.elapsed() > 30000) return false;
    QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
  }
  return true;
}
}  // namespace

// An autosave slice asked for right after a change would otherwise run before the change is on
// the screen: the window's repaint asked for first comes first.
TEST(IdleCall, RunsAfterTheRepaintsAskedForBeforeIt) {
  ASSERT_TRUE(EnsureQtApplication());
  CountingWidget widget;
  widget.resize(120, 80);
  widget.show();
  ASSERT_TRUE(RunEventsUntil([] { return gPaints > 0; }));
  for (int round = 0; round < 3; ++round) {
    SCOPED_TRACE(round);
    const int before = gPaints;
    gPaintsSeenByIdleCall = -1;
    widget.update();
    PostMainLoopIdleCall(&NoteIdleCall, 0);
    ASSERT_TRUE(RunEventsUntil([] { return gPaintsSeenByIdleCall >= 0; }));
    EXPECT_GT(gPaintsSeenByIdleCall, before);
  }
}

TEST(IdleCall, CallsPostedOneAfterAnotherRunInThatOrder) {
  ASSERT_TRUE(EnsureQtApplication());
  std::vector<int> order;
  for (int i = 0; i < 5; ++i) PostAfterPendingRepaints([&order, i] { order.push_back(i); });
  // One call posting the next goes behind those already waiting.
  PostAfterPendingRepaints([&order] { PostAfterPendingRepaints([&order] { order.push_back(9); }); });
  PostAfterPendingRepaints([&order] { order.push_back(5); });
  ASSERT_TRUE(RunEventsUntil([&order] { return order.size() == 7; }));
  EXPECT_EQ(order, (std::vector<int>{0, 1, 2, 3, 4, 5, 9}));
}
