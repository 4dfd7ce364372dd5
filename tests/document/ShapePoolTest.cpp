// Plain shapes come from per-thread blocks and derived kinds from the heap, through the same
// operator new and delete: mixed, made and freed in scattered order on threads that come and go,
// every object keeps what it was made with and no two live objects share memory.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <mutex>
#include <random>
#include <thread>
#include <vector>

#include "document/CDW_KoltObjectPath.h"
#include "document/CDW_KoltObjectShape.h"
#include "geometry/CDW_KoltPath.h"
#include "geometry/CDW_KoltPathList.h"
#include "geometry/CDW_KoltPathNode.h"

namespace {

struct Made {
  CDW_KoltObject* object;
  std::uint32_t serial;
  bool derived;
};

// Every fourth object a path guide (a larger, derived kind); each carries its serial in its fill
// colour and in the first point of a contour.
Made MakeObject(std::uint32_t serial) {
  const bool derived = serial % 4 == 0;
  CDW_KoltObject* object = derived ? new CDW_KoltObjectPath() : new CDW_KoltObjectShape();
  object->SetFillColor(serial);
  object->GetPathList()->MoveTo(static_cast<double>(serial), -1.0, CDW_KoltPathList::kEndCloseIfEndsMeet);
  object->GetPathList()->LineTo(static_cast<double>(serial), 1.0);
  object->GetPathList()->EndPath(CDW_KoltPathList::kEndClose);
  return {object, serial, derived};
}

void ExpectIntact(const std::vector<Made>& live) {
  std::vector<const CDW_KoltObject*> addresses;
  for (const Made& m : live) {
    std::uint32_t color = 0;
    m.object->GetFillColor(color);
    ASSERT_EQ(color, m.serial) << "object " << m.serial << " was overwritten";
    ASSERT_EQ(dynamic_cast<CDW_KoltObjectPath*>(m.object) != nullptr, m.derived);
    ASSERT_EQ(m.object->GetPathList()->PathCount(), 1);
    ASSERT_EQ(m.object->GetPathList()->PathAt(0)->NodeAt(0)->x, static_cast<double>(m.serial));
    addresses.push_back(m.object);
  }
  std::sort(addresses.begin(), addresses.end());
  EXPECT_EQ(std::adjacent_find(addresses.begin(), addresses.end()), addresses.end()) << "memory handed out twice";
}

TEST(ShapePool, PlainAndDerivedShapesMadeAndFreedAcrossThreadsStayWhole) {
  std::mutex mutex;
  std::vector<Made> handed;  // made on one thread, freed or kept by another
  std::vector<std::thread> workers;
  for (int w = 0; w < 3; ++w) {
    workers.emplace_back([w, &mutex, &handed] {
      std::mt19937 random(static_cast<unsigned>(w + 7));
      std::vector<Made> mine;
      std::uint32_t serial = static_cast<std::uint32_t>(w) << 24;
      for (int step = 0; step < 6000; ++step) {
        const unsigned pick = random() % 8;
        if (pick < 4) {
          mine.push_back(MakeObject(serial++));
        } else if (pick < 6 && !mine.empty()) {
          const std::size_t at = random() % mine.size();
          mine[at].object->DeleteSelf();
          mine[at] = mine.back();
          mine.pop_back();
        } else if (!mine.empty()) {
          std::lock_guard<std::mutex> lock(mutex);
          if (pick == 6 || handed.empty()) {
            handed.push_back(mine.back());
            mine.pop_back();
          } else {
            handed.back().object->DeleteSelf();
            handed.pop_back();
          }
        }
      }
      ExpectIntact(mine);
      std::lock_guard<std::mutex> lock(mutex);
      handed.insert(handed.end(), mine.begin(), mine.end());
    });
  }
  for (std::thread& t : workers) t.join();
  ExpectIntact(handed);
  // Half freed here and as many made again here, from the slots the ended threads passed on.
  std::mt19937 random(5);
  std::shuffle(handed.begin(), handed.end(), random);
  const std::size_t half = handed.size() / 2;
  for (std::size_t i = half; i < handed.size(); ++i) handed[i].object->DeleteSelf();
  handed.resize(half);
  for (std::uint32_t serial = 1u << 30; handed.size() < 2 * half + 100; ++serial) handed.push_back(MakeObject(serial));
  ExpectIntact(handed);
  for (const Made& m : handed) m.object->DeleteSelf();
}

}  // namespace
