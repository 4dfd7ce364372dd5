/*
 * Builds small pen libraries in memory and checks how they are searched and edited: nearest pen by
 * colour, exact lookup, adding and removing pens and sets, and the libraries that are reached by
 * number. MakeSet fills a set and the test then hands it to a library, which works on that same
 * object, so pointers kept by the test can be compared with what the library returns. The current
 * set steers much of this: it narrows the nearest search, receives added pens and can change when
 * a set is removed.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "document/TDW_Pen.h"
#include "engrave/pens/TDW_PenLibrary.h"
#include "engrave/pens/TDW_PenSet.h"

namespace {

// Packs red into the lowest byte and sets alpha to 0xFF, so Rgb(1, 2, 3) is 0xFF030201. The
// arguments are not masked: a value above 255 would spill into the next channel.
std::uint32_t Rgb(int r, int g, int b) {
  return static_cast<std::uint32_t>(r) | static_cast<std::uint32_t>(g) << 8 |
         static_cast<std::uint32_t>(b) << 16 | 0xFF000000u;
}

// The set gets its name before the pens go in, because a pen takes the set's name on being added;
// FindPenAndNames later finds "Basic" in them. The caller has to hand the result to a library or
// delete it, as PenSetEdits does.
TDW_PenSet* MakeSet(const char* name, const std::vector<std::pair<const char*, std::uint32_t>>& pens) {
  auto* set = new TDW_PenSet;
  set->SetName(name);
  for (const auto& [penName, color] : pens) {
    auto* pen = new TDW_Pen;
    pen->Init();
    pen->SetColorAndName(color, penName);
    set->AddPen(pen);
  }
  return set;
}

struct NearestCase {
  const char* label;
  int currentSet;  // index into the library's sets, -1 for none
  std::vector<std::vector<std::pair<const char*, std::uint32_t>>> sets;
  std::uint32_t color;
  const char* expectedPen;  // null: none
  // Sum of the absolute differences in red, green and blue: from (0, 0, 0) to (1, 2, 3) it is 1 +
  // 2 + 3 = 6.
  std::int32_t expectedDistance;
};

TEST(PenLibraryTest, NearestPenTable) {
  // In the first row both pens are 5 + 5 = 10 away, so a later pen has to be strictly closer to
  // win.
  const std::vector<NearestCase> cases = {
      {"tie in the current set goes to the earlier pen",
       0,
       {{{"A", Rgb(10, 0, 0)}, {"B", Rgb(0, 10, 0)}}},
       Rgb(5, 5, 0),
       "A",
       10},
      {"current set wins over a closer pen elsewhere",
       0,
       {{{"Far", Rgb(40, 0, 0)}}, {{"Exact", Rgb(0, 0, 0)}}},
       Rgb(0, 0, 0),
       "Far",
       40},
      {"no current set: tie between sets goes to the earlier set",
       -1,
       {{{"InA", Rgb(12, 0, 0)}}, {{"InB", Rgb(0, 12, 0)}}},
       Rgb(0, 0, 0),
       "InA",
       12},
      {"no current set: a closer later set wins",
       -1,
       {{{"InA", Rgb(12, 0, 0)}}, {{"InB", Rgb(0, 0, 3)}}},
       Rgb(0, 0, 0),
       "InB",
       3},
      {"empty current set falls back to all sets",
       0,
       {{}, {{"Only", Rgb(1, 2, 3)}}},
       Rgb(0, 0, 0),
       "Only",
       6},
      {"every set empty", -1, {{}, {}}, Rgb(0, 0, 0), nullptr, TDW_PenLibrary::kNoPenDistance},
      {"no sets at all", -1, {}, Rgb(9, 9, 9), nullptr, TDW_PenLibrary::kNoPenDistance},
      {"alpha plays no part", 0, {{{"Red", 0x000000FFu}}}, 0xFF0000FFu, "Red", 0},
      {"extremes", -1, {{{"White", Rgb(255, 255, 255)}}}, Rgb(0, 0, 0), "White", 765},
  };
  for (const NearestCase& c : cases) {
    SCOPED_TRACE(c.label);
    TDW_PenLibrary library(100);
    for (const auto& pens : c.sets) library.AddSet(MakeSet("S", pens));
    if (c.currentSet >= 0) library.currentSet = library.GetSet(c.currentSet);
    // No row with a pen expects -1, so a search that leaves the distance unwritten fails there.
    std::int32_t distance = -1;
    const TDW_Pen* pen = library.FindNearestPen(c.color, &distance);
    if (c.expectedPen == nullptr) {
      EXPECT_EQ(pen, nullptr);
    } else {
      ASSERT_NE(pen, nullptr);
      EXPECT_STREQ(pen->name.c_str(), c.expectedPen);
    }
    EXPECT_EQ(distance, c.expectedDistance);
  }
}

TEST(PenLibraryTest, RemoveSetMovesCurrentToFirst) {
  TDW_PenLibrary library(101);
  TDW_PenSet* a = MakeSet("A", {});
  TDW_PenSet* b = MakeSet("B", {});
  TDW_PenSet* c = MakeSet("C", {});
  library.AddSet(a);
  library.AddSet(b);
  library.AddSet(c);
  library.currentSet = c;
  // Kept so that the second removal can ask for the same id without reading the removed set.
  const std::int32_t bId = b->id;
  ASSERT_TRUE(library.RemoveSet(bId));
  EXPECT_EQ(library.currentSet, a);  // not the current one, yet the first becomes current
  EXPECT_FALSE(library.RemoveSet(bId));
  ASSERT_EQ(library.SetCount(), 2);
  EXPECT_EQ(library.GetSet(1), c);

  TDW_PenLibrary single(102);
  TDW_PenSet* only = MakeSet("Only", {});
  single.AddSet(only);
  single.currentSet = only;
  ASSERT_TRUE(single.RemoveSet(only->id));
  // There is no first set left to move to, so the current set becomes null.
  EXPECT_EQ(single.currentSet, nullptr);
  EXPECT_EQ(single.GetSet(0), nullptr);
  EXPECT_EQ(single.GetSet(-1), nullptr);
}

TEST(PenLibraryTest, FindPenAndNames) {
  TDW_PenLibrary library(103);
  TDW_PenSet* set = MakeSet("Basic", {{"Red", Rgb(255, 0, 0)}, {"Blue", Rgb(0, 0, 255)}});
  library.AddSet(set);
  EXPECT_EQ(library.FindPen(Rgb(255, 0, 0), "Red", "Basic"), set->GetPen(0));
  EXPECT_EQ(library.FindPen(Rgb(255, 0, 0), "Red", "basic"), nullptr);  // set name case-sensitive
  EXPECT_EQ(library.FindPen(Rgb(255, 0, 0), "red", "Basic"), nullptr);
  EXPECT_EQ(library.FindPen(0x000000FFu, "Red", "Basic"), nullptr);  // all 32 bits compared

  // The search goes by the set's name, not the pens' own set names.
  set->SetName("Renamed");
  EXPECT_STREQ(set->GetPen(0)->setName.c_str(), "Basic");
  EXPECT_EQ(library.FindPen(Rgb(255, 0, 0), "Red", "Renamed"), set->GetPen(0));

  // Free pen names are checked without regard to case, while FindPen and the set names are
  // case-sensitive.
  EXPECT_FALSE(set->IsPenNameFree("RED"));
  EXPECT_TRUE(set->IsPenNameFree("Green"));
  EXPECT_FALSE(library.IsSetNameFree("Renamed"));
  EXPECT_TRUE(library.IsSetNameFree("renamed"));
  TDW_PenSet empty;
  EXPECT_TRUE(empty.IsPenNameFree("x"));
}

TEST(PenLibraryTest, PenSetEdits) {
  TDW_PenSet* set = MakeSet("S", {{"A", 1}, {"B", 2}, {"C", 3}});
  EXPECT_FALSE(set->AddPen(nullptr));
  EXPECT_EQ(set->GetPen(0)->setId, set->id);
  EXPECT_FALSE(set->RemovePen(-5));
  // RemovePen takes an id, not an index. The pens behind the removed one move up, so "C" goes from
  // index 2 to 1.
  ASSERT_TRUE(set->RemovePen(set->GetPen(1)->id));
  ASSERT_EQ(set->PenCount(), 2);
  EXPECT_STREQ(set->GetPen(0)->name.c_str(), "A");
  EXPECT_STREQ(set->GetPen(1)->name.c_str(), "C");
  EXPECT_EQ(set->GetPen(2), nullptr);
  // No library took this set, so the test frees it.
  delete set;
}

TEST(PenLibraryTest, AddPenToCurrentSet) {
  TDW_PenLibrary library(104);
  // Null is turned down before a set is made, so the library stays empty.
  EXPECT_FALSE(library.AddPenToCurrentSet(nullptr));
  EXPECT_EQ(library.SetCount(), 0);

  TDW_Pen given;
  given.Init();
  given.SetColorAndName(Rgb(1, 2, 3), "Mine");
  given.toolNumber = 7;
  const std::int32_t oldId = given.id;
  // With no current set the call makes "<Other>", makes it current and stores a separate pen
  // there. The given pen is written to as well: it receives the new id and the set's id.
  ASSERT_TRUE(library.AddPenToCurrentSet(&given));
  ASSERT_NE(library.currentSet, nullptr);
  EXPECT_STREQ(library.currentSet->name.c_str(), "<Other>");
  EXPECT_FALSE(library.currentSet->locked);
  ASSERT_EQ(library.currentSet->PenCount(), 1);
  const TDW_Pen* added = library.currentSet->GetPen(0);
  EXPECT_GT(given.id, oldId);
  EXPECT_EQ(added->id, given.id);
  EXPECT_EQ(given.setId, library.currentSet->id);
  EXPECT_EQ(added->color, given.color);
  EXPECT_STREQ(added->setName.c_str(), "<Other>");
  // The 7 in the given pen is not carried over to the stored one.
  EXPECT_EQ(added->toolNumber, 0);
  // A second pen goes to the same set.
  TDW_Pen second;
  second.Init();
  ASSERT_TRUE(library.AddPenToCurrentSet(&second));
  EXPECT_EQ(library.SetCount(), 1);
}

TEST(PenRecordTest, AssignKeepsToolAndDiffersComparesAll) {
  TDW_Pen a;
  a.Init();
  TDW_Pen b;
  b.Init();
  // Init hands out consecutive ids, so no other pen may be initialised between these two.
  EXPECT_EQ(b.id, a.id + 1);
  a.SetColorAndName(0xFF112233u, "Pen");
  a.setName = "Set";
  a.setId = 4;
  b.toolNumber = 3;
  // Assign copies what Differs compares, the id included, but leaves the target's own tool number.
  b.Assign(a);
  EXPECT_EQ(b.toolNumber, 3);
  EXPECT_FALSE(TDW_Pen::Differs(a, b));
  struct Change {
    const char* label;
    // A plain function pointer; the lambdas below convert to it because they capture nothing.
    void (*apply)(TDW_Pen&);
  };
  const Change changes[] = {
      {"colour", [](TDW_Pen& p) { p.color ^= 1; }},
      {"name case", [](TDW_Pen& p) { p.SetName("pen"); }},
      {"id", [](TDW_Pen& p) { p.id += 1; }},
      {"set name", [](TDW_Pen& p) { p.setName = "SET"; }},
  };
  for (const Change& change : changes) {
    SCOPED_TRACE(change.label);
    TDW_Pen c;
    // Starting from an equal copy leaves one changed field, so each comparison is tested by
    // itself.
    c.Assign(a);
    change.apply(c);
    EXPECT_TRUE(TDW_Pen::Differs(a, c));
  }
  TDW_Pen d;
  d.Assign(a);
  d.toolNumber = 99;
  d.setId = 77;  // not compared
  EXPECT_FALSE(TDW_Pen::Differs(a, d));
}

TEST(PenLibraryTest, RegistryAndNearestFinder) {
  EXPECT_EQ(FindPenLibrary(4242), nullptr);
  TDW_PenLibrary* library = CreatePenLibrary(4242);
  ASSERT_NE(library, nullptr);
  // A number already in use gives null, and the first library stays registered.
  EXPECT_EQ(CreatePenLibrary(4242), nullptr);
  EXPECT_EQ(FindPenLibrary(4242), library);

  TDW_Pen out;
  // The result tells three cases apart: -1 for no such library, 0 for a library with no pen to
  // offer, 1 when out was filled.
  EXPECT_EQ(FindNearestPenInLibrary(4243, 0, out), -1);
  EXPECT_EQ(FindNearestPenInLibrary(4242, 0, out), 0);
  library->AddSet(MakeSet("S", {{"Blue", Rgb(0, 0, 250)}}));
  out.toolNumber = 5;
  ASSERT_EQ(FindNearestPenInLibrary(4242, Rgb(0, 0, 255), out), 1);
  EXPECT_STREQ(out.name.c_str(), "Blue");
  EXPECT_EQ(out.id, library->GetSet(0)->GetPen(0)->id);
  // As with Assign, out takes the pen's id but keeps its own tool number.
  EXPECT_EQ(out.toolNumber, 5);
}

}  // namespace
