/*
 * Checks how PostScript values are copied, shared, counted and freed, without running an
 * interpreter. Values start with one reference; putting one into an array or dictionary hands that
 * reference over, and the tests release what they still hold. Writes through one object are read
 * back through another to tell shared storage from copies. A probe that counts its own destruction
 * shows when a holder lets go of its contents, and the last test ties storage to a memory budget.
 */
#include <gtest/gtest.h>

#include "postscript/CDW_PostscriptVM_Memory.h"
#include "tests/postscript/PsTestSupport.h"

namespace {

// A value that reports its destruction.
class ObjectsProbe : public CDW_PostscriptVM_Object {
 public:
  // The probe keeps a pointer to the test's counter, so the counter has to outlive each probe,
  // including those freed late with a cycle.
  explicit ObjectsProbe(int* destroyed) : CDW_PostscriptVM_Object(kPsTypeNull, 0), destroyed_(destroyed) {}
  CDW_PostscriptVM_Object* Clone() override { return new ObjectsProbe(destroyed_); }

 protected:
  // Protected, so a test cannot delete a probe directly and has to go through Release.
  ~ObjectsProbe() override { ++*destroyed_; }

 private:
  int* destroyed_;
};

}  // namespace

TEST(PsObjects, ShareCopiesSimpleValuesAndSharesComposites) {
  auto* one = new CDW_PostscriptVM_Object_Int(1);
  // For an integer, Share makes a second object, and both need a Release. For the array below it
  // returns the same pointer with one more reference, which also needs two releases.
  CDW_PostscriptVM_Object* copy = one->Share();
  copy->SetIntValue(5);
  EXPECT_EQ(one->IntValue(), 1);
  EXPECT_EQ(copy->IntValue(), 5);
  one->Release();
  copy->Release();

  auto* array = new CDW_PostscriptVM_Object_Array(2);
  CDW_PostscriptVM_Object* same = array->Share();
  ASSERT_EQ(same, array);
  EXPECT_TRUE(
      static_cast<CDW_PostscriptVM_Object_Array*>(same)->SetElement(1, new CDW_PostscriptVM_Object_Int(9)));
  EXPECT_EQ(DescribePs(array), "array [null, int 9]");
  same->Release();
  array->Release();
}

TEST(PsObjects, SubArraysAndSubStringsShareElements) {
  auto* array = new CDW_PostscriptVM_Object_Array(4);
  // The arguments are start and count, so index 0 of the part is index 1 of the source.
  CDW_PostscriptVM_Object_Array* middle = array->SubArray(1, 2);
  ASSERT_NE(middle, nullptr);
  middle->SetElement(0, new CDW_PostscriptVM_Object_Int(7));
  EXPECT_EQ(DescribePs(array), "array [null, int 7, null, null]");
  // 3 + 2 passes the length of 4, so there is no part. Start 4 with count 0 ends exactly at the
  // length and gives a valid empty array that must be released.
  EXPECT_EQ(array->SubArray(3, 2), nullptr);
  EXPECT_EQ(array->SubArray(-1, 1), nullptr);
  CDW_PostscriptVM_Object_Array* none = array->SubArray(4, 0);
  ASSERT_NE(none, nullptr);
  EXPECT_EQ(none->Length(), 0);
  none->Release();
  // Growing a shared middle part takes a copy: the source keeps its length and elements.
  EXPECT_TRUE(middle->Append(new CDW_PostscriptVM_Object_Int(8)));
  EXPECT_EQ(DescribePs(middle), "array [int 7, null, int 8]");
  EXPECT_EQ(DescribePs(array), "array [null, int 7, null, null]");
  middle->Release();
  array->Release();

  auto* text = new CDW_PostscriptVM_Object_String(std::string_view("abcdef"));
  CDW_PostscriptVM_Object_String* part = text->SubString(2, 3);
  ASSERT_NE(part, nullptr);
  EXPECT_TRUE(part->SetIntAt(0, 'X'));
  EXPECT_EQ(text->NameText(), "abXdef");
  EXPECT_EQ(part->NameText(), "Xde");
  EXPECT_EQ(text->SubString(5, 2), nullptr);
  part->Release();
  text->Release();
}

TEST(PsObjects, StringsHoldBytes) {
  auto* high = new CDW_PostscriptVM_Object_String(std::string_view("\xE9"));
  EXPECT_EQ(high->Length(), 1);
  EXPECT_EQ(high->IntAt(0), 233);
  EXPECT_EQ(high->NameText(), "\xE9");
  // Only the low eight bits are kept, so -1 reads back as 255. Index 1 is past the single byte and
  // is refused.
  EXPECT_TRUE(high->SetIntAt(0, -1));
  EXPECT_EQ(high->IntAt(0), 255);
  EXPECT_FALSE(high->SetIntAt(1, 0));
  high->Release();

  auto* text = new CDW_PostscriptVM_Object_String(std::string_view("xyz"));
  // A shorter text overwrites the front and leaves the rest, so "ab" over "xyz" gives "abz". A
  // longer one makes the string grow.
  EXPECT_TRUE(text->SetNameText("ab"));
  EXPECT_EQ(text->NameText(), "abz");
  EXPECT_TRUE(text->SetNameText("12345"));
  EXPECT_EQ(text->NameText(), "12345");
  EXPECT_EQ(text->IntValue(), 12345);
  text->Release();

  struct Case {
    const char* text;
    std::int32_t intValue;
    double realValue;
  };
  // Leading blanks are skipped and reading stops at the first character that does not fit. For
  // "-7.5e1x" the integer stops at the point and gives -7, while the real takes the exponent and
  // gives -75. An integer that is too large is held at INT32_MAX.
  const Case cases[] = {
      {"  42abc", 42, 42}, {"-7.5e1x", -7, -75}, {"abc", 0, 0}, {"99999999999", INT32_MAX, 99999999999.0},
      {"nan", 0, 0},
  };
  for (const Case& c : cases) {
    auto* value = new CDW_PostscriptVM_Object_String(std::string_view(c.text));
    EXPECT_EQ(value->IntValue(), c.intValue) << c.text;
    EXPECT_DOUBLE_EQ(value->RealValue(), c.realValue) << c.text;
    value->Release();
  }
  auto* zeros = new CDW_PostscriptVM_Object_String(3);
  EXPECT_EQ(zeros->NameText(), std::string(3, '\0'));
  zeros->Release();
}

TEST(PsObjects, ClonesAndLengths) {
  auto* text = new CDW_PostscriptVM_Object_String(std::string_view("abc"));
  CDW_PostscriptVM_Object* clone = text->Clone();
  // Cloning a string is expected to give an empty array, so Clone cannot serve to copy text.
  EXPECT_EQ(DescribePs(clone), "array []");
  clone->Release();
  text->Release();

  auto* number = new CDW_PostscriptVM_Object_Int(12);
  EXPECT_EQ(number->Length(), 0);
  number->Release();

  auto* real = new CDW_PostscriptVM_Object_Real(1e300);
  EXPECT_EQ(real->IntValue(), INT32_MAX);
  real->Release();
}

TEST(PsObjects, CopyIntoGivesTheCopiedPartOfTheTarget) {
  auto* source = new CDW_PostscriptVM_Object_Array(2);
  source->SetElement(0, new CDW_PostscriptVM_Object_Int(1));
  source->SetElement(1, new CDW_PostscriptVM_Object_Int(2));
  auto* target = new CDW_PostscriptVM_Object_Array(3);
  // The result is a view of the target's first two elements, not a third array: the 5 written
  // through it appears in the target, while the source keeps its 1.
  CDW_PostscriptVM_Object* result = source->CopyInto(target);
  ASSERT_NE(result, nullptr);
  EXPECT_EQ(DescribePs(result), "array [int 1, int 2]");
  static_cast<CDW_PostscriptVM_Object_Array*>(result)->SetElement(0, new CDW_PostscriptVM_Object_Int(5));
  EXPECT_EQ(DescribePs(target), "array [int 5, int 2, null]");
  EXPECT_EQ(DescribePs(source), "array [int 1, int 2]");
  EXPECT_EQ(target->CopyInto(source), nullptr);  // too short
  result->Release();
  target->Release();
  source->Release();

  auto* from = new CDW_PostscriptVM_Object_String(std::string_view("ab"));
  auto* into = new CDW_PostscriptVM_Object_String(std::string_view("xyz"));
  CDW_PostscriptVM_Object* part = from->CopyInto(into);
  ASSERT_NE(part, nullptr);
  EXPECT_EQ(part->NameText(), "ab");
  EXPECT_EQ(into->NameText(), "abz");
  part->Release();
  into->Release();
  from->Release();
}

TEST(PsObjects, ReleasingAHolderReleasesItsValues) {
  int destroyed = 0;
  auto* dict = new CDW_PostscriptVM_Object_Dict("d", 1);
  dict->Put("a", new ObjectsProbe(&destroyed));
  dict->Put("b", new ObjectsProbe(&destroyed));
  auto* shared = new ObjectsProbe(&destroyed);
  // This probe has two references, one for the dictionary and one for the test. Releasing the
  // dictionary therefore destroys two probes, and the third goes with the test's own release.
  dict->Put("c", shared->Retain());
  dict->Release();
  EXPECT_EQ(destroyed, 2);
  shared->Release();
  EXPECT_EQ(destroyed, 3);

  // A million arrays each inside the next are freed without deep recursion.
  CDW_PostscriptVM_Object* nested = new ObjectsProbe(&destroyed);
  for (int i = 0; i < 1000000; ++i) {
    auto* outer = new CDW_PostscriptVM_Object_Array();
    // Append takes over the inner reference, so the outermost array is the one thing left to
    // release.
    outer->Append(nested);
    nested = outer;
  }
  nested->Release();
  EXPECT_EQ(destroyed, 4);
}

TEST(PsObjects, RunMemoryBoundsStorageAndFreesCycles) {
  int destroyed = 0;
  {
    // The million elements do not fit in 1000 bytes. The array still exists but has length 0, and
    // the failure is seen through Exceeded, not through a null pointer.
    CDW_PostscriptVM_Memory memory(1000);
    CDW_PostscriptVM_Memory::Scope scope(&memory);
    auto* big = new CDW_PostscriptVM_Object_Array(1000000);
    EXPECT_EQ(big->Length(), 0);
    EXPECT_TRUE(memory.Exceeded());
    big->Release();
    EXPECT_EQ(memory.Used(), 0u);

    // An array holding itself is freed only when the run empties its storage.
    auto* loop = new CDW_PostscriptVM_Object_Array();
    // The retained reference belongs to the array's own element, so the Release below brings the
    // count to one and not to zero.
    loop->Append(loop->Retain());
    loop->Append(new ObjectsProbe(&destroyed));
    loop->Release();
    EXPECT_EQ(destroyed, 0);
    // Dropping the stored elements breaks the cycle, which frees the array as well; loop must not
    // be used after this.
    memory.EmptyAll();
    EXPECT_EQ(destroyed, 1);
  }
  CDW_PostscriptVM_Memory large;
  CDW_PostscriptVM_Memory::Scope scope(&large);
  auto* text = new CDW_PostscriptVM_Object_String(1000);
  EXPECT_EQ(text->Length(), 1000);
  // One byte is charged per character, and releasing the string gives the whole amount back.
  EXPECT_EQ(large.Used(), 1000u);
  text->Release();
  EXPECT_EQ(large.Used(), 0u);
}
