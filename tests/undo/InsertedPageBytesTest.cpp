// A page filled one object at a time saves the same bytes as the same page after its bounds were
// recomputed over the whole tree. Outlines are written under masks drawn afresh for every write, so
// the masks and the masked points are left out of the comparison.
#include <gtest/gtest.h>

#include <random>
#include <regex>
#include <string>

#include "document/CDW_KoltObjectGroup.h"
#include "document/undo/TDW_KoltAutosave.h"
#include "tests/undo/UndoTestSupport.h"

namespace kolt::test {
namespace {

class InsertedPageBytes : public UndoEnvironmentTest {};

// Seeded: groups of squares on a coarse grid (edges tie often), inserted at the end, the front
// and between, nested two deep.
void FillPage(TDW_KoltPage& page, unsigned seed) {
  std::mt19937 rng(seed);
  auto pick = [&](int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng); };
  auto square = [&] {
    const double l = pick(9) * 10.0 - 40, t = pick(9) * 10.0 - 40;
    CDW_KoltObjectShape* shape = MakeRectShape(l, t, l + 10 * (1 + pick(3)), t + 10 * (1 + pick(3)));
    shape->SetMatrix(TDW_Matrix3x3(), kTransformStore);
    return shape;
  };
  for (int g = 0; g < 12; ++g) {
    auto* group = new CDW_KoltObjectGroup;
    group->AddChild(square());
    for (int i = 0; i < 30; ++i) {
      CDW_KoltObject* child = square();
      if (pick(5) == 0) {
        auto* inner = new CDW_KoltObjectGroup;
        inner->AddChild(child);
        inner->AddChild(square());
        child = inner;
      }
      group->InsertChild(child, pick(3) == 0 ? pick(group->GetChildCount() + 1) : group->GetChildCount());
    }
    page.AddObject(group, 1, nullptr);
    // Later squares widen groups already on the page.
    group->AddChild(square());
  }
}

std::string PageBytes(TDW_KoltAutosave& autosave, TDW_KoltPage* page, TDW_KoltDocument& document,
                      const std::string& path) {
  if (!autosave.WritePageFile(page, &document, CDW_FilePath(path.c_str()))) return {};
  static const std::regex masked(R"( (emx|s|pts)="[^"]*")");
  return std::regex_replace(ReadFileBytes(path), masked, "");
}

TEST_F(InsertedPageBytes, SameBytesAsAFullRecompute) {
  for (unsigned seed : {3u, 11u, 29u}) {
    TDW_KoltDocument document;
    auto* page = new TDW_KoltPage(&document);
    document.AddPage(page);
    FillPage(*page, seed);
    TDW_KoltAutosave& autosave = document.GetUndoManager()->GetAutosave();
    const std::string inserted = PageBytes(autosave, page, document, temp_.File("inserted"));
    ASSERT_FALSE(inserted.empty());
    page->GetRoot()->UpdateBounds();
    const std::string recomputed = PageBytes(autosave, page, document, temp_.File("recomputed"));
    EXPECT_EQ(inserted, recomputed) << "seed " << seed;
  }
}

}  // namespace
}  // namespace kolt::test
