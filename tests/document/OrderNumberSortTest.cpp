// CDW_KoltObject::SortByOrderNumber takes a list already in order, or strictly in the reverse
// order, without sorting: the result must still be the stable sort's, ties kept in list order.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "document/CDW_KoltObject.h"

namespace {

TEST(OrderNumberSort, GivesTheStableSortForEveryOrder) {
  struct Case {
    const char* name;
    std::vector<int> numbers;
  };
  const Case cases[] = {
      {"empty", {}},
      {"one", {4}},
      {"in order", {1, 2, 3, 7, 9}},
      {"in order with ties", {1, 2, 2, 3, 3, 3}},
      {"strictly reversed", {9, 7, 3, 2, 1}},
      {"reversed with a tie", {9, 7, 7, 2, 1}},
      {"all equal", {5, 5, 5}},
      {"mixed", {3, 1, 4, 1, 5, 9, 2, 6}},
      {"reversed but the last", {5, 4, 3, 2, 6}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::unique_ptr<CDW_KoltObject>> owned;
    std::vector<CDW_KoltObject*> list;
    for (std::size_t i = 0; i < c.numbers.size(); ++i) {
      owned.push_back(std::make_unique<CDW_KoltObject>());
      owned.back()->SetOrderNumber(c.numbers[i]);
      owned.back()->SetName(std::to_string(i).c_str());
      list.push_back(owned.back().get());
    }
    std::vector<CDW_KoltObject*> expected = list;
    std::stable_sort(expected.begin(), expected.end(), [](const CDW_KoltObject* a, const CDW_KoltObject* b) {
      return a->GetOrderNumber() < b->GetOrderNumber();
    });
    CDW_KoltObject::SortByOrderNumber(list);
    EXPECT_EQ(list, expected);
  }
}

}  // namespace
