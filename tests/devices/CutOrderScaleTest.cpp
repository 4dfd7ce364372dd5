// The cut order of long lists (pages of letters, many shapes) goes through indexes; it must give
// exactly the order of the plain scans, kept in CutOrderReference.h: the same tree and the same
// emitted commands over seeded random pages with ties, coincident shapes and nested objects.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "devices/drivers/CDW_KoltCommandBuilderBase.h"
#include "devices/drivers/CDW_KoltCutterModel.h"
#include "devices/drivers/TDW_CutObjectSorter.h"
#include "document/CDW_KoltObjectGroup.h"
#include "document/CDW_KoltObjectShape.h"
#include "geometry/CDW_KoltPath.h"
#include "geometry/CDW_KoltPathList.h"
#include "tests/devices/CutOrderReference.h"

namespace {

class ScaleCutter : public CDW_KoltCutter {
 public:
  CDW_KoltCutterSettings settings;
  ScaleCutter() {
    settings.unitsPerInchX = 96;
    settings.unitsPerInchY = 96;
  }
  int GetKind() const override { return 0; }
  CDW_KoltDevice* CreateDevice() override { return nullptr; }
  CDW_KoltCutterSettings* GetSettings() override { return &settings; }
  void AdjustDevicePoint(double*, double*) override {}
};

// Every command the emission gives, as text with full-precision coordinates.
class RecordingBuilder : public CDW_KoltCommandBuilderBase {
 public:
  std::string text;
  void Put(const char* format, double a = 0, double b = 0) {
    char line[96];
    std::snprintf(line, sizeof line, format, a, b);
    text += line;
  }
  void ActionCut() override { text += "C\n"; }
  void ActionDraw() override { text += "D\n"; }
  void ActionScore() override { text += "S\n"; }
  void SetToolIndex(std::int32_t index) override {
    toolIndex = index;
    Put("T%.0f\n", index);
  }
  void BeginBlackout() override { text += "B+\n"; }
  void EndBlackout() override { text += "B-\n"; }
  void MoveTo(double x, double y) override { Put("M%.17g,%.17g\n", x, y); }
  void LineTo(double, double, double x1, double y1) override { Put("L%.17g,%.17g\n", x1, y1); }
  void EndPath(bool closed) override { Put("E%.0f\n", closed ? 1 : 0); }
};

// The tree as text: compound or plain, the contour's number, action, tool, then the children.
void Describe(const TDW_CutEntryList& list, const std::map<const CDW_KoltPath*, int>& numbers, std::string& out) {
  for (const CDW_KoltCutObjectSorterEntry* entry : list.entries) {
    out += entry->IsCompound() ? "(K" : "(P";
    const auto found = numbers.find(entry->contour);
    out += std::to_string(found == numbers.end() ? -1 : found->second) + "a" + std::to_string(entry->action) + "t" +
           std::to_string(entry->tool);
    Describe(entry->children, numbers, out);
    out += ")";
  }
}

std::vector<std::pair<double, double>> Rectangle(double x, double y, double w, double h) {
  return {{x, y}, {x + w, y}, {x + w, y + h}, {x, y + h}};
}

CDW_KoltPath* Contour(const std::vector<std::pair<double, double>>& points) {
  auto* contour = new CDW_KoltPath();
  contour->MoveTo(points[0].first, points[0].second);
  for (std::size_t i = 1; i < points.size(); ++i) contour->LineTo(points[i].first, points[i].second);
  contour->LineTo(points[0].first, points[0].second);
  contour->closed = 1;
  return contour;
}

struct Page {
  std::vector<std::unique_ptr<CDW_KoltObject>> owned;
  std::vector<CDW_KoltObject*> objects;
  std::map<const CDW_KoltPath*, int> numbers;

  CDW_KoltObjectShape* Shape(const std::vector<std::vector<std::pair<double, double>>>& contours, int type,
                             int tool) {
    auto* object = new CDW_KoltObjectShape();
    for (const auto& points : contours) {
      CDW_KoltPath* contour = Contour(points);
      numbers[contour] = static_cast<int>(numbers.size());
      object->GetPathList()->AppendPath(contour);
    }
    object->SetCutDrawType(type);
    object->SetTool(tool);
    object->UpdateBoundsFromPaths();
    return object;
  }
  void Add(CDW_KoltObject* object) {
    owned.emplace_back(object);
    objects.push_back(object);
  }
};

// Rows of letters (an outer contour with a counter, some with two counters, some of one contour)
// with jitter across the row band, a duplicate of some letters on the very same spot, frames
// around runs of letters that come before or after them, shapes inside other shapes, drawn and
// scored objects, two tools, and now and then a group; then the object order is shuffled.
Page RandomPage(unsigned seed, int rows, int columns, bool shuffle) {
  std::mt19937 random(seed);
  std::uniform_real_distribution<double> jitter(-3, 3);
  std::uniform_int_distribution<int> percent(0, 99);
  Page page;
  std::vector<CDW_KoltObject*> made;
  auto type = [&] { return percent(random) < 10 ? 1 : (percent(random) < 5 ? 2 : 0); };
  for (int row = 0; row < rows; ++row) {
    const double y = 20 + row * 40 + (percent(random) < 20 ? jitter(random) * 10 : 0);
    double x = 20;
    std::vector<CDW_KoltObject*> run;
    for (int column = 0; column < columns; ++column) {
      const double w = 6 + percent(random) % 10, h = 14 + percent(random) % 8;
      const double ly = y + (percent(random) < 30 ? jitter(random) : 0);
      std::vector<std::vector<std::pair<double, double>>> contours{Rectangle(x, ly, w, h)};
      const int kind = percent(random);
      if (kind < 60) contours.push_back(Rectangle(x + 1.5, ly + 2, w - 3, h - 4));
      if (kind < 15) contours.push_back(Rectangle(x + 2, ly + h / 2 + 1, w - 4, h / 2 - 3));
      CDW_KoltObjectShape* letter = page.Shape(contours, type(), percent(random) % 2);
      made.push_back(letter);
      run.push_back(letter);
      if (percent(random) < 4) made.push_back(page.Shape({Rectangle(x, ly, w, h)}, 0, 0));  // the same spot
      if (percent(random) < 3) {
        // A small shape inside the letter's counter: an object within another's bounds.
        made.push_back(page.Shape({Rectangle(x + 2, ly + 3, 1, 1)}, type(), 0));
      }
      x += w + (percent(random) < 10 ? 0 : 2 + percent(random) % 4);  // some touch
    }
    if (percent(random) < 50) {
      // A frame around the row, before or after its letters.
      CDW_KoltObjectShape* frame = page.Shape({Rectangle(10, y - 30, x + 10, 80)}, 0, 0);
      if (percent(random) < 50) {
        made.insert(made.end() - static_cast<std::ptrdiff_t>(run.size()), frame);
      } else {
        made.push_back(frame);
      }
    }
  }
  if (shuffle) std::shuffle(made.begin(), made.end(), random);
  // A few groups of neighbours in the list: their members are classified one by one.
  for (std::size_t i = 0; i < made.size(); ++i) {
    if (i + 3 <= made.size() && percent(random) < 2) {
      auto* group = new CDW_KoltObjectGroup();
      for (std::size_t k = 0; k < 3; ++k) group->AddChild(made[i + k]);
      page.Add(group);
      i += 2;
    } else {
      page.Add(made[i]);
    }
  }
  return page;
}

// Equal texts, or where the first difference lies (whole texts would swamp the report).
::testing::AssertionResult SameText(const std::string& got, const std::string& expected) {
  if (got == expected) return ::testing::AssertionSuccess();
  std::size_t at = 0;
  while (at < got.size() && at < expected.size() && got[at] == expected[at]) ++at;
  const std::size_t from = at > 40 ? at - 40 : 0;
  return ::testing::AssertionFailure() << "first difference at " << at << ": got \"" << got.substr(from, 120)
                                       << "\", expected \"" << expected.substr(from, 120) << "\"";
}

struct Outcome {
  std::string tree;
  std::string commands;
};

Outcome Prepare(Page& page, int strategy, int flags, bool reference) {
  ScaleCutter cutter;
  TDW_CutObjectSorter sorter;
  sorter.Init();
  sorter.SetObjects(page.objects, true);
  if (reference) {
    kolt_cut_reference::Sort(sorter, strategy, flags);
  } else {
    sorter.Sort(strategy, flags);
  }
  Outcome outcome;
  Describe(sorter.drawList, page.numbers, outcome.tree);
  outcome.tree += "|";
  Describe(sorter.cutList, page.numbers, outcome.tree);
  RecordingBuilder builder;
  sorter.Emit(&cutter, builder);
  outcome.commands = builder.text;
  sorter.Destroy();
  return outcome;
}

}  // namespace

TEST(CutOrderAtScale, RandomPagesComeOutInTheOrderOfThePlainScans) {
  SetRegMarkAlignment(0, 0, 1, 1, 0, 0, 0);
  for (unsigned seed : {1u, 2u, 3u, 4u}) {
    for (bool shuffle : {false, true}) {
      Page page = RandomPage(seed, 12 + static_cast<int>(seed) * 3, 40 + static_cast<int>(seed) * 10, shuffle);
      for (int strategy : {0, 1, 2, 3}) {
        for (int flags : {2, 2 | 32}) {
          SCOPED_TRACE("seed " + std::to_string(seed) + (shuffle ? " shuffled" : "") + " strategy " +
                       std::to_string(strategy) + " flags " + std::to_string(flags));
          const Outcome expected = Prepare(page, strategy, flags, true);
          const Outcome got = Prepare(page, strategy, flags, false);
          EXPECT_TRUE(SameText(got.tree, expected.tree));
          EXPECT_TRUE(SameText(got.commands, expected.commands));
          ASSERT_FALSE(expected.commands.empty());
        }
      }
    }
  }
}

// Bare boxes on a coarse grid: many equal edges, coincident and overlapping boxes, boxes inside
// others, rows within the band of each other and jumps across the limits.
TEST(CutOrderAtScale, ListsOfTiedAndOverlappingBoxesWalkAsThePlainScans) {
  for (unsigned seed = 1; seed <= 12; ++seed) {
    std::mt19937 random(seed);
    const int count = 60 + static_cast<int>(seed) * 40;
    const double spread = seed % 3 == 0 ? 60 : (seed % 3 == 1 ? 400 : 2000);
    std::uniform_int_distribution<int> corner(0, static_cast<int>(spread));
    std::uniform_int_distribution<int> size(0, 40);
    std::vector<std::array<double, 4>> boxes;
    for (int i = 0; i < count; ++i) {
      if (!boxes.empty() && size(random) < 6) {
        boxes.push_back(boxes[static_cast<std::size_t>(corner(random)) % boxes.size()]);  // coincident
        continue;
      }
      const double x = corner(random), y = corner(random) + (size(random) < 8 ? 0.5 : 0);
      boxes.push_back({x, y, x + size(random), y + size(random)});
    }
    for (int strategy : {0, 1, 2, 3}) {
      for (double limit : {296.0, 20.0}) {
        SCOPED_TRACE("seed " + std::to_string(seed) + " strategy " + std::to_string(strategy));
        TDW_CutObjectSorter sorter;
        sorter.Init();
        sorter.strategy = strategy;
        sorter.horizontalJumpLimit = limit;
        sorter.verticalJumpLimit = limit;
        std::vector<int> orders[2];
        for (int run = 0; run < 2; ++run) {
          TDW_CutEntryList list;
          std::map<const CDW_KoltCutObjectSorterEntry*, int> ids;
          for (std::size_t i = 0; i < boxes.size(); ++i) {
            auto* entry = new CDW_KoltCutObjectSorterEntry();
            entry->minX = boxes[i][0];
            entry->minY = boxes[i][1];
            entry->maxX = boxes[i][2];
            entry->maxY = boxes[i][3];
            ids[entry] = static_cast<int>(i);
            list.Append(entry);
          }
          if (run == 0) {
            kolt_cut_reference::Order(list, sorter, 0);
          } else {
            list.Order(sorter, 0);
          }
          for (const CDW_KoltCutObjectSorterEntry* entry : list.entries) orders[run].push_back(ids[entry]);
        }
        EXPECT_EQ(orders[1], orders[0]);
      }
    }
  }
}
