#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QWidget>

#include <vector>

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

namespace {
std::vector<int> gOrder;
template <int N>
void NoteOrder() {
  gOrder.push_back(N);
}
void PostNine() { PostMainLoopIdleCall(&NoteOrder<9>, 0); }
}  // namespace

TEST(IdleCall, CallsPostedOneAfterAnotherRunInThatOrder) {
  ASSERT_TRUE(EnsureQtApplication());
  gOrder.clear();
  for (void (*call)() : {&NoteOrder<0>, &NoteOrder<1>, &NoteOrder<2>, &NoteOrder<3>, &NoteOrder<4>})
    PostMainLoopIdleCall(call, 0);
  // One call posting the next goes behind those already waiting.
  PostMainLoopIdleCall(&PostNine, 0);
  PostMainLoopIdleCall(&NoteOrder<5>, 0);
  ASSERT_TRUE(RunEventsUntil([] { return gOrder.size() == 7; }));
  EXPECT_EQ(gOrder, (std::vector<int>{0, 1, 2, 3, 4, 5, 9}));
}
