#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <vector>

#include "base/HelperThread.h"
#include "base/RunInParts.h"

namespace {
// Touches 16 KB of stack in each of depth + 1 nested frames.
int UseStack(int depth) {
  volatile char frame[16 * 1024];
  std::memset(const_cast<char*>(frame), depth & 0x7f, sizeof frame);
  return depth == 0 ? frame[7] : UseStack(depth - 1) + frame[11];
}
}  // namespace

TEST(HelperThread, RunsItsWorkAndIsJoinedWhenItGoes) {
  std::atomic<int> ran{0};
  {
    HelperThread first([&ran] { ++ran; });
    HelperThread moved(std::move(first));
    EXPECT_FALSE(first.joinable());
    EXPECT_TRUE(moved.joinable());
    HelperThread assigned;
    assigned = std::move(moved);
    assigned.join();
    EXPECT_EQ(ran.load(), 1);
    EXPECT_FALSE(assigned.joinable());
    HelperThread left([&ran] { ++ran; });
  }
  EXPECT_EQ(ran.load(), 2);
}

// The stack is smaller than a default thread's, but a drawing or a read never comes near it:
// a megabyte of frames goes through.
TEST(HelperThread, GivesAMegabyteOfStack) {
  int result = -1;
  HelperThread thread([&result] { result = UseStack(64); });
  thread.join();
  EXPECT_GE(result, 0);
}

TEST(HelperThread, RunInPartsRunsEveryPartOnceRoundAfterRound) {
  for (int round = 0; round < 50; ++round) {
    std::vector<int> hits(12, 0);
    RunInParts(hits.size(), [&hits](std::size_t part) { ++hits[part]; });
    EXPECT_EQ(hits, std::vector<int>(12, 1)) << "round " << round;
  }
}
