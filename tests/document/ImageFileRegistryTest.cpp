// Shared file registries and the layer attribute record.
#include <gtest/gtest.h>

#include <string>

#include "base/CDW_FilePath.h"
#include "document/TDW_KoltLayerAttributes.h"
#include "tests/support/TempDir.h"

namespace {

using kolt::test::TempDir;
using kolt::test::WriteFileBytes;

CDW_FilePath PathOf(const std::string& text) { return CDW_FilePath(text.c_str()); }

TEST(ImageFileRegistry, UsersOfAPairShareItUntilTheLastRelease) {
  TempDir dir;
  TDW_NamedRegistry registry;
  const std::string picture = dir.File("img_1_2.png"), thumb = dir.File("img_1_2_th.png");
  ASSERT_TRUE(WriteFileBytes(picture, "p"));
  ASSERT_TRUE(WriteFileBytes(thumb, "t"));
  registry.Add(PathOf(picture), PathOf(thumb));
  // The second Add of the same pair raises the use count and makes no second entry.
  registry.Add(PathOf(picture), PathOf(thumb));
  EXPECT_EQ(registry.UseCount(PathOf(picture)), 2);
  registry.Remove(PathOf(picture));
  EXPECT_TRUE(PathOf(picture).Exists());
  EXPECT_TRUE(PathOf(thumb).Exists());
  // The count goes from 1 to 0 here, and that deletes both files from disk, although Remove is
  // given just the picture's path.
  registry.Remove(PathOf(picture));
  EXPECT_FALSE(PathOf(picture).Exists());
  EXPECT_FALSE(PathOf(thumb).Exists());
  EXPECT_EQ(registry.EntryCount(), 0u);
  registry.Remove(PathOf(picture));  // no entry: nothing happens
  EXPECT_EQ(registry.EntryCount(), 0u);
}

TEST(ImageFileRegistry, MissingFileMakesNoEntry) {
  TempDir dir;
  TDW_NamedRegistry registry;
  const std::string other = dir.File("other.png");
  ASSERT_TRUE(WriteFileBytes(other, "o"));
  // The picture is absent while the thumbnail exists. No entry may be made, otherwise the Remove
  // below would delete a thumbnail that nobody registered.
  registry.Add(PathOf(dir.File("absent.png")), PathOf(other));
  EXPECT_EQ(registry.EntryCount(), 0u);
  registry.Remove(PathOf(dir.File("absent.png")));
  EXPECT_TRUE(PathOf(other).Exists());
}

TEST(ImageFileRegistry, SameNameInTwoFoldersSharesTheFirstUsersPair) {
  TempDir first, second;
  TDW_NamedRegistry registry;
  for (const TempDir* d : {&first, &second}) {
    ASSERT_TRUE(WriteFileBytes(d->File("pic.png"), "x"));
    ASSERT_TRUE(WriteFileBytes(d->File("pic_th.png"), "y"));
  }
  registry.Add(PathOf(first.File("pic.png")), PathOf(first.File("pic_th.png")));
  // Entries are keyed by the file name without its folder, so this Add becomes a second use of the
  // first pair and the paths given here are not kept.
  registry.Add(PathOf(second.File("pic.png")), PathOf(second.File("pic_th.png")));
  EXPECT_EQ(registry.EntryCount(), 1u);
  // Either folder's path lowers the shared count. When it reaches 0, the pair of the first user is
  // deleted and the files in the second folder stay.
  registry.Remove(PathOf(second.File("pic.png")));
  registry.Remove(PathOf(first.File("pic.png")));
  EXPECT_FALSE(PathOf(first.File("pic.png")).Exists());
  EXPECT_FALSE(PathOf(first.File("pic_th.png")).Exists());
  EXPECT_TRUE(PathOf(second.File("pic.png")).Exists());
  EXPECT_TRUE(PathOf(second.File("pic_th.png")).Exists());
}

TEST(ImageFileRegistry, ProcessWideInstancesAreDistinct) {
  // Keys are bare file names, so a single registry for both purposes would mix up the counts of a
  // pattern and a picture that have the same name.
  EXPECT_NE(&TDW_ImageFileRegistry::Get(), &PatternImageRegistry());
  EXPECT_EQ(&TDW_ImageFileRegistry::Get(), &TDW_ImageFileRegistry::Get());
}

TEST(LayerAttributes, DefaultsAndAssignCountsOwnChanges) {
  TDW_KoltLayerAttributes a;
  EXPECT_EQ(a.width, 1.0);
  EXPECT_EQ(a.height, 1.0);
  EXPECT_EQ(a.flag3, 1);
  EXPECT_DOUBLE_EQ(a.color.red, 0.9);
  EXPECT_DOUBLE_EQ(a.color.green, 0.9);
  EXPECT_DOUBLE_EQ(a.color.blue, 0.9);

  TDW_KoltLayerAttributes b;
  b.text1 = "layer";
  b.x = 2.5;
  b.angle = 30;
  b.keepAspect = true;
  b.value2 = 7;
  b.changeCount = 40;
  // Assign copies the values but treats changeCount as the target's own: two calls take it from 0
  // to 2, and the 40 of the source is neither copied nor added.
  a.Assign(b);
  a.Assign(b);
  EXPECT_EQ(a.changeCount, 2);
  EXPECT_STREQ(a.text1.GetText(), "layer");
  EXPECT_EQ(a.x, 2.5);
  EXPECT_EQ(a.angle, 30);
  EXPECT_TRUE(a.keepAspect);
  EXPECT_EQ(a.value2, 7);
  EXPECT_EQ(b.changeCount, 40);
}

}  // namespace
