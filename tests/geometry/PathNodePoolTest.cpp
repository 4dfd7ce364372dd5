// Nodes come from per-thread blocks and are recycled: whatever order they are made and freed in,
// on whichever thread, no slot is handed out twice, no live node is overwritten and freed slots
// are taken up again instead of the pool growing. A node's links and owner, which pooled nodes
// keep as 32-bit offsets, lead back to the same nodes and contour wherever the contour lives.
#include <gtest/gtest.h>

#include <algorithm>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <random>
#include <set>
#include <thread>
#include <vector>

#include "geometry/CDW_KoltPath.h"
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

// Every node names the contour and its neighbours in the contour's order, and holds its points.
void ExpectLinked(const CDW_KoltPath& contour, double mark) {
  ASSERT_EQ(contour.NodeCount(), 4);
  for (int i = 0; i < contour.NodeCount(); ++i) {
    const CDW_KoltPathNode* node = contour.nodes[static_cast<std::size_t>(i)];
    ASSERT_EQ(node->owner, &contour) << "node " << i << " of contour " << mark;
    EXPECT_EQ(node->prev, i == 0 ? nullptr : contour.nodes[static_cast<std::size_t>(i - 1)]);
    EXPECT_EQ(node->next, i == 3 ? nullptr : contour.nodes[static_cast<std::size_t>(i + 1)]);
    EXPECT_EQ(node->y, mark);
  }
  EXPECT_TRUE(contour.nodes[1]->IsHandle());
  EXPECT_EQ(contour.nodes[1]->OwningAnchor(), contour.nodes[0]);
}

void Draw(CDW_KoltPath& contour, double mark) {
  contour.MoveTo(0, mark);
  contour.CurveTo(1, mark, 2, mark, 3, mark);
}

// A contour inside another object: neither pooled nor on the stack.
struct Holder {
  int before = 0;
  CDW_KoltPath contour{CDW_KoltPath::kRoleOrdinary};
};

TEST(PathNodeLinks, LeadBackWhereverTheContourLives) {
  // Pooled contours, one made on another thread and read here.
  auto pooled = std::make_unique<CDW_KoltPath>(CDW_KoltPath::kRoleOrdinary);
  Draw(*pooled, 1);
  std::unique_ptr<CDW_KoltPath> fromThread;
  std::thread([&fromThread] {
    fromThread = std::make_unique<CDW_KoltPath>(CDW_KoltPath::kRoleOrdinary);
    Draw(*fromThread, 2);
  }).join();
  ExpectLinked(*pooled, 1);
  ExpectLinked(*fromThread, 2);
  // Contours inside other objects, more than one table chunk of them, some ending while others
  // are made: a contour made later never takes the nodes of one that ended.
  std::vector<std::unique_ptr<Holder>> holders;
  for (int i = 0; i < 5000; ++i) {
    holders.push_back(std::make_unique<Holder>());
    Draw(holders.back()->contour, 100 + i);
  }
  for (std::size_t i = 0; i < holders.size(); i += 2) holders[i].reset();
  for (int i = 0; i < 3000; ++i) {
    holders.push_back(std::make_unique<Holder>());
    Draw(holders.back()->contour, 10000 + i);
  }
  for (std::size_t i = 0; i < 5000; ++i) {
    if (holders[i] != nullptr) ExpectLinked(holders[i]->contour, 100 + static_cast<double>(i));
  }
  for (std::size_t i = 5000; i < holders.size(); ++i) ExpectLinked(holders[i]->contour, 10000 + static_cast<double>(i - 5000));
  // On the stack, one after another in the same place.
  for (int round = 0; round < 3; ++round) {
    CDW_KoltPath local(CDW_KoltPath::kRoleOrdinary);
    Draw(local, 20000 + round);
    ExpectLinked(local, 20000 + round);
  }
  // A node moved to another contour names the new one.
  CDW_KoltPath local(CDW_KoltPath::kRoleOrdinary);
  CDW_KoltPathNode* moved = pooled->nodes.back();
  pooled->nodes.pop_back();
  pooled->nodes.back()->next = nullptr;
  local.AppendFirstNode(moved);
  EXPECT_EQ(moved->owner, &local);
  EXPECT_EQ(moved->prev, nullptr);
}

}  // namespace
