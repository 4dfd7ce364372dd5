// Nodes come from per-thread blocks and are recycled: whatever order they are made and freed in,
// on whichever thread, no slot is handed out twice, no live node is overwritten and freed slots
// are taken up again instead of the pool growing.
#include <gtest/gtest.h>

#include <algorithm>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <random>
#include <set>
#include <thread>
#include <vector>

#include "geometry/CDW_KoltPathNode.h"
#include "geometry/PoolSwitch.h"

namespace {

// A node carrying its own serial number, so that an overwritten slot shows.
CDW_KoltPathNode* MadeNode(std::int64_t serial) {
  auto* node = new CDW_KoltPathNode(static_cast<double>(serial), -static_cast<double>(serial),
                                    CDW_KoltPathNode::kAnchor, CDW_KoltPathNode::kCusp);
  node->localX = static_cast<double>(serial) * 0.5;
  return node;
}

bool Intact(const CDW_KoltPathNode* node, std::int64_t serial) {
  return node->x == static_cast<double>(serial) && node->y == -static_cast<double>(serial) &&
         node->localX == static_cast<double>(serial) * 0.5 && node->IsAnchor();
}

struct Live {
  CDW_KoltPathNode* node;
  std::int64_t serial;
};

// No two live nodes share a slot and every one still holds what it was made with.
void ExpectAllIntact(const std::vector<Live>& live) {
  std::vector<const CDW_KoltPathNode*> addresses;
  for (const Live& l : live) {
    ASSERT_TRUE(Intact(l.node, l.serial)) << "node " << l.serial << " was overwritten";
    addresses.push_back(l.node);
  }
  std::sort(addresses.begin(), addresses.end());
  EXPECT_EQ(std::adjacent_find(addresses.begin(), addresses.end()), addresses.end()) << "a slot handed out twice";
}

TEST(PathNodePool, ScatteredFreesAndRefillsKeepEveryNodeWhole) {
  std::mt19937 random(30);
  std::vector<Live> live;
  std::int64_t serial = 0;
  std::set<const CDW_KoltPathNode*> seen;
  // Rounds of a big build, a scattered deletion of part of it and a refill, as a crop does.
  for (int round = 0; round < 6; ++round) {
    for (int i = 0; i < 20000; ++i) live.push_back({MadeNode(serial), serial}), ++serial;
    std::shuffle(live.begin(), live.end(), random);
    const std::size_t keep = live.size() / 4;
    for (std::size_t i = keep; i < live.size(); ++i) delete live[i].node;
    live.resize(keep);
    for (int i = 0; i < 5000; ++i) live.push_back({MadeNode(serial), serial}), ++serial;
    ExpectAllIntact(live);
    for (const Live& l : live) seen.insert(l.node);
  }
  // At most about 26,000 nodes live at once: freed slots were taken up again, the pool did not
  // grow round after round (a lost slot would). Without the pool the allocator decides.
  if (kolt_pool::kEnabled) {
    EXPECT_LT(seen.size(), 40000u);
  }
  for (const Live& l : live) delete l.node;
}

TEST(PathNodePool, NodesPassedBetweenThreadsThatComeAndGo) {
  // Workers make nodes, free some of their own and some made by the others, hand the rest on and
  // end; the main thread frees what is left and makes nodes again. Done twice, so that the
  // second workers take up what the first ones passed on when they ended.
  for (int generation = 0; generation < 2; ++generation) {
    std::mutex mutex;
    std::vector<Live> handed;  // made on one worker, freed on another
    std::vector<Live> kept;    // left for the main thread
    constexpr int kWorkers = 4;
    std::vector<std::thread> workers;
    for (int w = 0; w < kWorkers; ++w) {
      workers.emplace_back([w, &mutex, &handed, &kept] {
        std::mt19937 random(static_cast<unsigned>(w + 1));
        std::vector<Live> mine;
        std::int64_t serial = static_cast<std::int64_t>(w) << 40;
        for (int step = 0; step < 30000; ++step) {
          const unsigned pick = random() % 8;
          if (pick < 4) {
            mine.push_back({MadeNode(serial), serial});
            ++serial;
          } else if (pick < 6 && !mine.empty()) {
            const std::size_t at = random() % mine.size();
            ASSERT_TRUE(Intact(mine[at].node, mine[at].serial));
            delete mine[at].node;
            mine[at] = mine.back();
            mine.pop_back();
          } else if (!mine.empty()) {
            std::lock_guard<std::mutex> lock(mutex);
            if (pick == 6) {
              handed.push_back(mine.back());
              mine.pop_back();
            } else if (!handed.empty()) {
              const Live other = handed.back();
              handed.pop_back();
              ASSERT_TRUE(Intact(other.node, other.serial));
              delete other.node;
            }
          }
        }
        std::lock_guard<std::mutex> lock(mutex);
        kept.insert(kept.end(), mine.begin(), mine.end());
      });
    }
    for (std::thread& t : workers) t.join();
    std::vector<Live> live = kept;
    live.insert(live.end(), handed.begin(), handed.end());
    ExpectAllIntact(live);
    // Freed here, made again here: the slots of ended threads serve this one.
    std::mt19937 random(99);
    std::shuffle(live.begin(), live.end(), random);
    const std::size_t half = live.size() / 2;
    for (std::size_t i = half; i < live.size(); ++i) delete live[i].node;
    live.resize(half);
    std::int64_t serial = std::int64_t{1} << 50;
    for (int i = 0; i < 40000; ++i) live.push_back({MadeNode(serial), serial}), ++serial;
    ExpectAllIntact(live);
    for (const Live& l : live) delete l.node;
  }
}

}  // namespace
