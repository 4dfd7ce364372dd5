/*
 * Exercises a selection that holds pointers to items owned by the caller. Each added item is
 * compared with the first one, and a flag is raised for every compared attribute that differs. The
 * flags are stored in the selection, so Assign takes them along and Clear lowers them. Setters
 * write through the pointers, which is why the tests look at the items themselves afterwards. The
 * items have to stay alive as long as a selection refers to them.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "online/TDW_PublishItemSelection.h"

namespace {

// Two items made with the same arguments agree in every compared attribute, so a test can
// introduce exactly the difference it wants. Title and cut type are left at their defaults.
TDW_PublishItem MakeItem(std::int32_t type, std::int32_t data, const char* keyword) {
  TDW_PublishItem item;
  item.itemType = type;
  item.dataKind = data;
  item.category = "Animals";
  item.sku = "SKU-1";
  item.keyword1 = "cat";
  item.keyword2 = keyword;
  item.keyword3 = "k3";
  item.keyword4 = "k4";
  item.description = "A cat";
  item.individualPurchase = true;
  item.price = 199;
  return item;
}

using Flag = bool (TDW_PublishItemSelection::*)() const;

// One change to the second item, paired with the flag that alone should rise because of it.
struct DiffCase {
  const char* name;
  std::function<void(TDW_PublishItem&)> change;
  Flag flag;
};

// Each comparison flag has to be listed here. One left out would not be checked for rising by
// mistake or for going down on Clear.
const Flag kAllFlags[] = {&TDW_PublishItemSelection::CategoryDiffers,    &TDW_PublishItemSelection::SkuDiffers,
                          &TDW_PublishItemSelection::Keyword1Differs,    &TDW_PublishItemSelection::Keyword2Differs,
                          &TDW_PublishItemSelection::Keyword3Differs,    &TDW_PublishItemSelection::Keyword4Differs,
                          &TDW_PublishItemSelection::DescriptionDiffers, &TDW_PublishItemSelection::IndividualPurchaseDiffers,
                          &TDW_PublishItemSelection::PriceDiffers};

}  // namespace

TEST(PublishItemSelection, EachDifferingAttributeSetsOnlyItsFlag) {
  // Several changes are deliberately small: a different case in the category and in keyword3, a
  // trailing space in keyword4. The comparison must be exact, without folding case or trimming. An
  // empty keyword and a price of 0 count as ordinary values that differ.
  const DiffCase cases[] = {
      {"category", [](TDW_PublishItem& i) { i.category = "animals"; }, &TDW_PublishItemSelection::CategoryDiffers},
      {"sku", [](TDW_PublishItem& i) { i.sku = "SKU-2"; }, &TDW_PublishItemSelection::SkuDiffers},
      {"keyword1", [](TDW_PublishItem& i) { i.keyword1 = ""; }, &TDW_PublishItemSelection::Keyword1Differs},
      {"keyword2", [](TDW_PublishItem& i) { i.keyword2 = "dog"; }, &TDW_PublishItemSelection::Keyword2Differs},
      {"keyword3", [](TDW_PublishItem& i) { i.keyword3 = "K3"; }, &TDW_PublishItemSelection::Keyword3Differs},
      {"keyword4", [](TDW_PublishItem& i) { i.keyword4 = "k4 "; }, &TDW_PublishItemSelection::Keyword4Differs},
      {"description", [](TDW_PublishItem& i) { i.description = "A dog"; }, &TDW_PublishItemSelection::DescriptionDiffers},
      {"purchase", [](TDW_PublishItem& i) { i.individualPurchase = false; },
       &TDW_PublishItemSelection::IndividualPurchaseDiffers},
      {"price", [](TDW_PublishItem& i) { i.price = 0; }, &TDW_PublishItemSelection::PriceDiffers},
  };
  for (const DiffCase& c : cases) {
    SCOPED_TRACE(c.name);
    TDW_PublishItem a = MakeItem(1, 1, "same"), b = MakeItem(1, 1, "same");
    // Title, type and cut type are not compared.
    b.title = "other";
    b.cutType = 4;
    // The change is made before b is added, because the flags are raised when an item joins the
    // selection.
    c.change(b);
    TDW_PublishItemSelection selection;
    selection.Add(&a);
    selection.Add(&b);
    // Comparing the member pointers gives the expected value: true for the flag of this case,
    // false for the others.
    for (Flag flag : kAllFlags) EXPECT_EQ((selection.*flag)(), flag == c.flag);
  }
}

TEST(PublishItemSelection, FlagsCompareWithTheFirstItemAndStayUntilCleared) {
  TDW_PublishItem a = MakeItem(1, 1, "one"), b = MakeItem(1, 1, "one"), c = MakeItem(1, 1, "two");
  TDW_PublishItemSelection selection;
  // Null is ignored and not counted, so the next real item still becomes the first, the one that
  // others are compared with.
  selection.Add(nullptr);
  EXPECT_EQ(selection.GetCount(), 0);
  selection.Add(&a);
  selection.Add(&c);
  EXPECT_TRUE(selection.Keyword2Differs());
  // A later agreeing item does not clear the flag.
  selection.Add(&b);
  EXPECT_TRUE(selection.Keyword2Differs());
  EXPECT_EQ(selection.GetCount(), 3);

  TDW_PublishItemSelection copy;
  copy.Assign(selection);
  EXPECT_EQ(copy.GetCount(), 3);
  // The copy refers to the same items; they are not duplicated.
  EXPECT_EQ(copy.ItemAt(1), &c);
  EXPECT_TRUE(copy.Keyword2Differs());
  // Assigning to itself must keep the items. Clearing the target before copying would leave none.
  copy.Assign(copy);
  EXPECT_EQ(copy.GetCount(), 3);

  selection.Clear();
  EXPECT_EQ(selection.GetCount(), 0);
  EXPECT_EQ(selection.First(), nullptr);
  for (Flag flag : kAllFlags) EXPECT_FALSE((selection.*flag)());
  // The copy has its own flags, so clearing the source does not lower them.
  EXPECT_TRUE(copy.Keyword2Differs());
}

TEST(PublishItemSelection, SettersReachEveryItemAndOnlyCategoryClearsItsFlag) {
  // The items differ in type and data kind, to show that the setters used here apply to both.
  TDW_PublishItem a = MakeItem(1, 1, "k"), b = MakeItem(0, 2, "k");
  b.category = "Plants";
  b.sku = "X";
  TDW_PublishItemSelection selection;
  selection.Add(&a);
  selection.Add(&b);
  ASSERT_TRUE(selection.CategoryDiffers());
  ASSERT_TRUE(selection.SkuDiffers());

  EXPECT_TRUE(selection.SetCategory("Flowers"));
  EXPECT_FALSE(selection.CategoryDiffers());
  EXPECT_TRUE(selection.SetSku("S"));
  // Both items now hold "S", yet the flag stays up. After a setter other than SetCategory, a
  // raised flag no longer proves that the items differ.
  EXPECT_TRUE(selection.SkuDiffers());
  EXPECT_TRUE(selection.SetKeyword1("1"));
  EXPECT_TRUE(selection.SetKeyword2("2"));
  EXPECT_TRUE(selection.SetKeyword3("3"));
  EXPECT_TRUE(selection.SetKeyword4("4"));
  EXPECT_TRUE(selection.SetDescription("d"));
  EXPECT_TRUE(selection.SetIndividualPurchase(false));
  EXPECT_TRUE(selection.SetPrice(350));
  EXPECT_TRUE(selection.SetOptionFlag(1));
  // Null stores an empty text. It replaces the "1" set above, hence the empty keyword1 expected
  // below.
  EXPECT_TRUE(selection.SetKeyword1(nullptr));
  for (const TDW_PublishItem* item : {&a, &b}) {
    EXPECT_STREQ(item->category.GetText(), "Flowers");
    EXPECT_STREQ(item->sku.GetText(), "S");
    EXPECT_STREQ(item->keyword1.GetText(), "");
    EXPECT_STREQ(item->keyword2.GetText(), "2");
    EXPECT_STREQ(item->keyword3.GetText(), "3");
    EXPECT_STREQ(item->keyword4.GetText(), "4");
    EXPECT_STREQ(item->description.GetText(), "d");
    EXPECT_FALSE(item->individualPurchase);
    EXPECT_EQ(item->price, 350);
    EXPECT_EQ(item->optionFlag, 1);
  }
}

// A title can be set only when exactly one item is selected. With none or with two the call
// returns false and leaves the titles as they were.
TEST(PublishItemSelection, TitleOnlyForOneItem) {
  TDW_PublishItem a = MakeItem(1, 1, "k"), b = MakeItem(1, 1, "k");
  a.title = "A";
  b.title = "B";
  TDW_PublishItemSelection selection;
  EXPECT_FALSE(selection.SetTitle("none"));
  selection.Add(&a);
  selection.Add(&b);
  EXPECT_FALSE(selection.SetTitle("New"));
  EXPECT_STREQ(a.title.GetText(), "A");
  EXPECT_STREQ(b.title.GetText(), "B");
  TDW_PublishItemSelection one;
  one.Add(&b);
  EXPECT_TRUE(one.SetTitle("New"));
  EXPECT_STREQ(b.title.GetText(), "New");
}

TEST(PublishItemSelection, CutTypeFollowsEachItemsData) {
  struct Case {
    std::int32_t value;
    std::int32_t svg, image, font, object;
  };
  // Starting cut types: SVG 0, image 0, font 0, object 4.
  const Case cases[] = {
      {3, 0, 2, 3, 4},  // pattern and font types are not given to other items
      {2, 0, 2, 3, 4},
      {1, 1, 2, 3, 1},
      {5, 5, 2, 3, 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    TDW_PublishItem svg = MakeItem(1, 2, "k"), image = MakeItem(1, 3, "k"), font = MakeItem(1, 4, "k"),
                    object = MakeItem(1, 1, "k");
    // Starts at a value other than 0, so a cut type that was left alone can be told from one that
    // was reset.
    object.cutType = 4;
    TDW_PublishItemSelection selection;
    for (TDW_PublishItem* item : {&svg, &image, &font, &object}) selection.Add(item);
    // The call reports success even when some items did not take the value.
    EXPECT_TRUE(selection.SetCutType(c.value));
    EXPECT_EQ(svg.cutType, c.svg);
    EXPECT_EQ(image.cutType, c.image);
    EXPECT_EQ(font.cutType, c.font);
    EXPECT_EQ(object.cutType, c.object);
  }
}

// Only items of type 1 count here. The collection alone gives null, adding one such item gives
// that item, and a second makes the answer null again.
TEST(PublishItemSelection, SingleIndividualAndMoveToFront) {
  TDW_PublishItem collection = MakeItem(0, 1, "k"), single = MakeItem(1, 1, "k"), other = MakeItem(1, 1, "k");
  TDW_PublishItemSelection selection;
  EXPECT_EQ(selection.SingleIndividual(), nullptr);
  selection.Add(&collection);
  EXPECT_EQ(selection.SingleIndividual(), nullptr);
  selection.Add(&single);
  EXPECT_EQ(selection.SingleIndividual(), &single);
  selection.Add(&other);
  EXPECT_EQ(selection.SingleIndividual(), nullptr);

  TDW_PublishItemSelection pair;
  pair.Add(&single);
  pair.Add(&other);
  EXPECT_EQ(pair.SingleIndividual(), nullptr);
  TDW_PublishItemSelection alone;
  alone.Add(&single);
  EXPECT_EQ(alone.SingleIndividual(), &single);

  EXPECT_EQ(selection.ItemAt(-1), nullptr);
  // Three items are selected, so 3 is the first index past the end.
  EXPECT_EQ(selection.ItemAt(3), nullptr);
  // The others keep their order: collection, single, other becomes other, collection, single.
  // Swapping the ends would have put single before collection.
  EXPECT_TRUE(selection.MoveToFront(&other));
  EXPECT_EQ(selection.First(), &other);
  EXPECT_EQ(selection.ItemAt(1), &collection);
  EXPECT_EQ(selection.ItemAt(2), &single);
  TDW_PublishItem stranger;
  // An item that is not selected is refused and not added, so the count below is still 3.
  EXPECT_FALSE(selection.MoveToFront(&stranger));
  EXPECT_FALSE(selection.MoveToFront(nullptr));
  EXPECT_EQ(selection.GetCount(), 3);
}
