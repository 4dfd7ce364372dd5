/*
 * Exercises the operand stack, the dictionaries and the dictionary stack directly, without running
 * a program. The stack tests push numbers, names and marks, apply one operation and compare the
 * whole stack, described bottom first, with the expected text. The dictionary tests check which
 * keys count as equal, the order of entries and who owns a value after a call, and then compare
 * long runs of puts and removes with a std::map. References matter throughout: objects handed to a
 * stack or dictionary are not released by the test, while popped, collected or refused ones are.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "postscript/CDW_PostscriptVM_Context.h"
#include "postscript/CDW_PostscriptVM_Object_Operator.h"
#include "postscript/CDW_PostscriptVM_Stack.h"
#include "tests/postscript/PsTestSupport.h"

namespace {

// At counts from the bottom, unlike Peek, which counts from the top, so the text reads in the
// order of pushing.
std::string StacksDescribe(const CDW_PostscriptVM_Stack& stack) {
  std::string text;
  for (std::int32_t i = 0; i < stack.Count(); ++i) text += (i ? " | " : "") + DescribePs(stack.At(i));
  return text;
}

void StacksPushInts(CDW_PostscriptVM_Stack& stack, std::vector<int> values) {
  for (int v : values) stack.Push(new CDW_PostscriptVM_Object_Int(v));
}

// Stands in for a real operator in the lookup test, where it is registered as setgray so that a
// shortened name has something to find.
class StacksGray : public CDW_PostscriptVM_OperatorClass<StacksGray> {
 public:
  bool Execute(CDW_PostscriptVM_Context& context) override {
    context.operandStack.Push(new CDW_PostscriptVM_Object_Name("gray ran", false));
    return true;
  }
};

}  // namespace

TEST(PsStacks, Marks) {
  CDW_PostscriptVM_Stack stack;
  stack.Push(new CDW_PostscriptVM_Object_Int(0));
  stack.Push(new CDW_PostscriptVM_Object_Mark("["));
  stack.Push(new CDW_PostscriptVM_Object_Mark("<<"));
  stack.Push(new CDW_PostscriptVM_Object_Int(1));
  // Either kind of mark ends the count, so only the 1 above << is counted.
  EXPECT_EQ(stack.CountToMark(), 1);
  // Collecting looks for the [ mark and passes over <<, which ends up as an element of the array.
  // The [ itself is removed and not stored.
  CDW_PostscriptVM_Object_Array* array = stack.CollectToMark();
  EXPECT_EQ(DescribePs(array), "array [mark <<, int 1]");
  EXPECT_EQ(StacksDescribe(stack), "int 0");
  array->Release();

  // Without a [ mark the result is null, and the stack is emptied all the same: the 0 left from
  // before is gone.
  EXPECT_EQ(stack.CollectToMark(), nullptr);
  EXPECT_EQ(stack.Count(), 0);

  StacksPushInts(stack, {1});
  stack.Push(new CDW_PostscriptVM_Object_Mark("["));
  StacksPushInts(stack, {2, 3});
  EXPECT_EQ(stack.CountToMark(), 2);
  stack.ClearToMark();
  EXPECT_EQ(StacksDescribe(stack), "int 1");
  StacksPushInts(stack, {2, 3});
  // With no mark left, the count covers the whole stack and ClearToMark empties it, which is the
  // behavior the operator tables record for counttomark and cleartomark.
  EXPECT_EQ(stack.CountToMark(), 3);
  stack.ClearToMark();
  EXPECT_EQ(stack.Count(), 0);
}

TEST(PsStacks, CopyIndexAndRoll) {
  struct Case {
    std::int32_t n, j;
    bool ok;
    const char* after;
  };
  // The stack holds 1 2 3 4, so windows of three must leave the bottom 1 in place. The smallest
  // 32-bit integer is a case of its own because negating it overflows: -2147483648 is congruent to
  // 1 modulo 3 and so must act like a roll by 1. A window larger than the stack or below zero is
  // refused and changes nothing.
  const Case rolls[] = {
      {3, 1, true, "int 1 | int 4 | int 2 | int 3"},
      {3, -1, true, "int 1 | int 3 | int 4 | int 2"},
      {3, 4, true, "int 1 | int 4 | int 2 | int 3"},
      {3, -2147483647 - 1, true, "int 1 | int 4 | int 2 | int 3"},
      {0, 5, true, "int 1 | int 2 | int 3 | int 4"},
      {4, 0, true, "int 1 | int 2 | int 3 | int 4"},
      {5, 1, false, "int 1 | int 2 | int 3 | int 4"},
      {-1, 1, false, "int 1 | int 2 | int 3 | int 4"},
  };
  for (const Case& c : rolls) {
    CDW_PostscriptVM_Stack stack;
    StacksPushInts(stack, {1, 2, 3, 4});
    EXPECT_EQ(stack.Roll(c.n, c.j), c.ok) << c.n << " " << c.j;
    EXPECT_EQ(StacksDescribe(stack), c.after) << c.n << " " << c.j;
  }

  CDW_PostscriptVM_Stack stack;
  StacksPushInts(stack, {1, 2});
  EXPECT_TRUE(stack.CopyTop(0));
  // Refused counts leave the stack alone, so the copy of two below still starts from 1 2.
  EXPECT_FALSE(stack.CopyTop(-1));
  EXPECT_FALSE(stack.CopyTop(3));
  EXPECT_TRUE(stack.CopyTop(2));
  EXPECT_EQ(StacksDescribe(stack), "int 1 | int 2 | int 1 | int 2");
  EXPECT_NE(stack.At(0), stack.At(2));  // simple values are copied
  // Index counts from 0 at the top, so with four entries 3 is the bottom one. The push makes five,
  // and 5 is then just out of range.
  EXPECT_TRUE(stack.Index(3));
  EXPECT_FALSE(stack.Index(5));
  EXPECT_EQ(DescribePs(stack.Peek(0)), "int 1");

  auto* array = new CDW_PostscriptVM_Object_Array(3);
  // Storing starts at element 1, so element 0 keeps the null it was created with. Five entries
  // meet two free places, and nothing may be written past the end of the array.
  stack.StoreInto(array, 1);
  EXPECT_EQ(DescribePs(array), "array [null, int 1, int 2]");
  array->Release();
}

// Entries held by value and entries holding objects, mixed: every roll of every small and large
// window matches a plain rotation, and what the entries hold is kept (the address sanitizer sees
// any entry lost or freed twice); the in-place roll of its operands on top turns alike, and
// leaves a window over 16 entries untouched for the general roll.
TEST(PsStacks, RollsOfValuesAndObjectsMatchARotation) {
  // Sizes up to 20 cover both sides of the 16-entry limit, and the shifts go past two full turns
  // in each direction to test the wrapping.
  for (std::int32_t n = 1; n <= 20; ++n) {
    for (std::int32_t j = -2 * n - 1; j <= 2 * n + 1; ++j) {
      for (bool onTop : {false, true}) {
        CDW_PostscriptVM_Stack stack;
        std::vector<std::string> expected;
        // A sentinel below the window: a roll that reaches one entry too far would move it.
        stack.PushInt(-1);
        for (std::int32_t k = 0; k < n; ++k) {
          if (k % 3 == 0) {
            stack.PushInt(k);
          } else if (k % 3 == 1) {
            stack.PushReal(k + 0.5);
          } else {
            stack.Push(new CDW_PostscriptVM_Object_Name("n" + std::to_string(k), false));
          }
        }
        // The window starts at 1, above the sentinel. The rotation below turns left, so a roll by
        // j becomes a left turn by n - j, brought into the range 0 to n - 1: for n = 3, j = 1
        // turns left by 2 and gives 2 0 1, and j = -1 turns left by 1 and gives 1 2 0.
        for (std::int32_t k = 0; k < n; ++k) expected.push_back(DescribePs(stack.At(k + 1)));
        // Entry k moves to (k + j) modulo n.
        std::rotate(expected.begin(), expected.begin() + ((n - j % n) % n), expected.end());
        if (onTop) {
          stack.PushInt(n);
          stack.PushInt(j);
          // This roll takes its window and shift from the top two entries and removes them when it
          // succeeds.
          const bool turned = stack.RollSmallOnTop();
          ASSERT_EQ(turned, n <= 16) << n << " " << j;
          if (!turned) {
            // A refusal must leave everything in place: the sentinel, the n entries and both
            // operands, n + 3 in all. The caller then drops the operands itself, since Roll
            // receives them as arguments.
            ASSERT_EQ(stack.Count(), n + 3);
            stack.Drop(2);
            ASSERT_TRUE(stack.Roll(n, j)) << n << " " << j;
          }
        } else {
          ASSERT_TRUE(stack.Roll(n, j)) << n << " " << j;
        }
        std::string wanted = "int -1";
        for (const std::string& e : expected) wanted += " | " + e;
        EXPECT_EQ(StacksDescribe(stack), wanted) << n << " " << j << " " << onTop;
      }
    }
  }
}

// A value held by value becomes an object once looked at as one: the same object on every look,
// and popped as an object of its value; copies of literal numbers are values again.
TEST(PsStacks, ValuesLookedAtAsObjects) {
  CDW_PostscriptVM_Stack stack;
  stack.PushInt(7);
  stack.PushReal(2.5);
  stack.PushBoolean(true);
  // PeekSlot looks at the entry as it is stored and does not turn it into an object, so the type
  // number shows how the value is held.
  EXPECT_EQ(stack.PeekSlot(0)->type, kPsTypeBoolean);
  CDW_PostscriptVM_Object* seen = stack.Peek(1);
  ASSERT_NE(seen, nullptr);
  EXPECT_EQ(stack.Peek(1), seen);
  // Type 0 means that the entry now holds an object. The change is kept in the stack, which is why
  // a second Peek returns the same pointer.
  EXPECT_EQ(stack.PeekSlot(1)->type, 0);
  EXPECT_EQ(StacksDescribe(stack), "int 7 | real 2.5 | true");
  EXPECT_TRUE(stack.CopyTop(2));
  // The copy of the object looked at is a value of its own.
  EXPECT_EQ(stack.PeekSlot(1)->type, kPsTypeReal);
  // Five entries are on the stack at this point, so index 4 reaches the 7 at the bottom.
  EXPECT_TRUE(stack.Index(4));
  EXPECT_EQ(stack.PeekSlot(0)->type, kPsTypeInt);
  EXPECT_EQ(StacksDescribe(stack), "int 7 | real 2.5 | true | real 2.5 | true | int 7");
  CDW_PostscriptVM_Object* popped = stack.Pop();
  EXPECT_EQ(DescribePs(popped), "int 7");
  popped->Release();
  // An executable number stays an object of its own.
  auto* executable = new CDW_PostscriptVM_Object_Int(3);
  executable->executable = 1;
  // A value entry has no room for the executable flag, so turning this number into a plain value
  // would lose it. The literal 4 below has nothing to lose and is stored by value.
  stack.PushSlot(PostscriptSlotOf(executable));
  EXPECT_EQ(stack.PeekSlot(0)->type, 0);
  EXPECT_EQ(stack.Peek(0)->executable, 1);
  stack.PushSlot(PostscriptSlotOf(new CDW_PostscriptVM_Object_Int(4)));
  EXPECT_EQ(stack.PeekSlot(0)->type, kPsTypeInt);
  stack.Drop(4);
  EXPECT_EQ(StacksDescribe(stack), "int 7 | real 2.5 | true");
}

TEST(PsStacks, LimitDropsPushes) {
  CDW_PostscriptVM_Stack stack;
  stack.SetLimit(2);
  // The third push meets the limit of two and is dropped. Overflowed keeps a record of it until
  // Clear, so it can be checked once after many pushes.
  StacksPushInts(stack, {1, 2, 3});
  EXPECT_EQ(stack.Count(), 2);
  EXPECT_TRUE(stack.Overflowed());
  stack.Clear();
  EXPECT_FALSE(stack.Overflowed());
}

TEST(PsDicts, KeysByValue) {
  auto* dict = new CDW_PostscriptVM_Object_Dict();
  // The dictionary takes over the value but not the key, which the helper releases after each put.
  auto put = [&](CDW_PostscriptVM_Object* key, int value) {
    dict->PutObject(key, new CDW_PostscriptVM_Object_Int(value));
    key->Release();
  };
  put(new CDW_PostscriptVM_Object_Int(1), 10);
  put(new CDW_PostscriptVM_Object_Real(1.0), 11);
  put(new CDW_PostscriptVM_Object_Int(5), 50);
  put(new CDW_PostscriptVM_Object_Real(7.5), 75);
  put(new CDW_PostscriptVM_Object_String(std::string_view("abc")), 1);
  put(new CDW_PostscriptVM_Object_Name("abc", false), 2);
  put(new CDW_PostscriptVM_Object_Boolean(true), 3);
  put(new CDW_PostscriptVM_Object_Null(), 4);
  put(new CDW_PostscriptVM_Object_Name("1", false), 5);
  // Nine puts leave seven entries: 1.0 overwrites 1, and the name abc overwrites the string abc.
  EXPECT_EQ(dict->Length(), 7);

  struct Case {
    CDW_PostscriptVM_Object* key;
    const char* value;
  };
  // Equal numbers find each other whatever their type, but 7 does not find 7.5, and the name 1 is
  // a key apart from the number 1. The executable flag of a name plays no part.
  const Case cases[] = {
      {new CDW_PostscriptVM_Object_Real(1.0), "int 11"},
      {new CDW_PostscriptVM_Object_Int(1), "int 11"},
      {new CDW_PostscriptVM_Object_Int(5), "int 50"},
      {new CDW_PostscriptVM_Object_Int(7), "none"},
      {new CDW_PostscriptVM_Object_Real(7.5), "int 75"},
      {new CDW_PostscriptVM_Object_Name("abc", true), "int 2"},
      {new CDW_PostscriptVM_Object_Boolean(true), "int 3"},
      {new CDW_PostscriptVM_Object_Boolean(false), "none"},
      {new CDW_PostscriptVM_Object_Name("1", false), "int 5"},
  };
  for (const Case& c : cases) {
    // The value found still belongs to the dictionary, so only the key is released.
    EXPECT_EQ(DescribePs(dict->GetObject(c.key)), c.value) << DescribePs(c.key);
    c.key->Release();
  }

  // Every key comes back as an object of its own kind.
  std::vector<std::string> keys;
  std::string key;
  for (std::int32_t i = 0; dict->EntryAt(i, &key) != nullptr; ++i) {
    // The stored key text has to carry the kind of the key as well, or the name 1 and the number 1
    // could not be told apart. KeyText must give back the same text from the rebuilt object.
    CDW_PostscriptVM_Object* object = CDW_PostscriptVM_Object_Dict::NewKeyObject(key);
    keys.push_back(DescribePs(object));
    EXPECT_EQ(CDW_PostscriptVM_Object_Dict::KeyText(object), key);
    object->Release();
  }
  EXPECT_EQ(keys.size(), 7u);
  EXPECT_NE(std::find(keys.begin(), keys.end(), "real 7.5"), keys.end());
  // The key was last put as the real 1.0 and still comes back as an integer.
  EXPECT_NE(std::find(keys.begin(), keys.end(), "int 1"), keys.end());
  EXPECT_NE(std::find(keys.begin(), keys.end(), "/name 1"), keys.end());
  EXPECT_NE(std::find(keys.begin(), keys.end(), "null"), keys.end());

  EXPECT_TRUE(dict->Remove("abc"));
  EXPECT_FALSE(dict->Remove("abc"));
  EXPECT_EQ(dict->Get("abc"), nullptr);
  dict->Release();
}

TEST(PsDicts, EntriesWalkInByteOrder) {
  auto* dict = new CDW_PostscriptVM_Object_Dict("d", 3);
  // The last key starts above 127, so it sorts at the end only if bytes are compared as unsigned;
  // as signed characters it would come first.
  for (const char* key : {"ab", "a", "B", "\xC3"}) dict->Put(key, new CDW_PostscriptVM_Object_Null());
  std::string order, key;
  for (std::int32_t i = 0; dict->EntryAt(i, &key) != nullptr; ++i) order += key + " ";
  EXPECT_EQ(order, "B a ab \xC3 ");
  EXPECT_EQ(dict->EntryAt(4, &key), nullptr);
  EXPECT_EQ(dict->EntryAt(-1, &key), nullptr);
  auto* replacement = new CDW_PostscriptVM_Object_Int(1);
  EXPECT_TRUE(dict->Replace("a", replacement));
  // Replace changes existing keys only. The failed call must leave the reference alone, because
  // the dictionary already owns this object under a.
  EXPECT_FALSE(dict->Replace("zz", replacement));
  dict->Release();
}

TEST(PsDicts, StandardDictionariesAndLookup) {
  CDW_PostscriptVM_Context context;
  CDW_PostscriptVM_DictStack& stack = context.dictStack;
  stack.CreateStandardDicts(context);
  ASSERT_EQ(stack.Count(), 3);
  EXPECT_EQ(stack.At(0)->text, "systemdict");
  EXPECT_EQ(stack.At(1)->text, "globaldict");
  EXPECT_EQ(stack.At(2)->text, "userdict");
  EXPECT_EQ(DescribePs(stack.Lookup("languagelevel")), "int 2");
  // The three standard dictionaries cannot be popped; with only these on the stack, Pop returns
  // null and they stay.
  EXPECT_EQ(stack.Pop(), nullptr);
  EXPECT_EQ(stack.FindByName("userdict"), stack.userdict);

  // An unnamed dictionary is numbered after the ones made before it in this run.
  CDW_PostscriptVM_Object_Dict* fourth = context.NewDict();
  EXPECT_EQ(fourth->text, "_" + std::to_string(fourth->serial));
  stack.Push(fourth);
  // The reference goes in with Push and comes back with Pop, so a single Release ends the life of
  // the dictionary.
  EXPECT_EQ(stack.Pop(), fourth);
  fourth->Release();
  CDW_PostscriptVM_Context other;
  CDW_PostscriptVM_Object_Dict* first = other.NewDict();
  EXPECT_EQ(first->serial, 1);  // numbering is per run
  first->Release();

  stack.systemdict->Register("setgray", new StacksGray());
  CDW_PostscriptVM_Object_Dict* holder = nullptr;
  // No entry is called gry, so the lookup falls back to the operator it abbreviates. The holder
  // reports the dictionary in which that operator was found.
  CDW_PostscriptVM_Object* found = stack.Lookup("gry", &holder);
  ASSERT_NE(found, nullptr);
  EXPECT_EQ(found->text, "setgray");
  EXPECT_EQ(holder, stack.systemdict);
  auto* mine = new CDW_PostscriptVM_Object_Proc();
  stack.userdict->Put("gry", mine);
  // An entry with exactly this name in userdict now wins over the abbreviation, so a program's own
  // definitions are not hidden by operators.
  EXPECT_EQ(stack.Lookup("gry"), mine);
  EXPECT_EQ(stack.Lookup("nothing"), nullptr);

  auto* value = new CDW_PostscriptVM_Object_Int(3);
  // Store overwrites the value in the dictionary that already defines the name and takes over the
  // new object. For an unknown name it creates nothing and returns false, and the object still
  // belongs to the caller, hence the Release.
  EXPECT_TRUE(stack.Store("gry", value));
  EXPECT_EQ(stack.userdict->Get("gry"), value);
  auto* unused = new CDW_PostscriptVM_Object_Int(4);
  EXPECT_FALSE(stack.Store("nothing", unused));
  unused->Release();
}

TEST(PsDicts, ManyPutsAndRemovesKeepEveryKeyFindable) {
  // Enough keys to grow the lookup table several times, removed in a scattered order.
  auto* dict = new CDW_PostscriptVM_Object_Dict("d", 4);
  std::map<std::string, std::int32_t> model;
  std::uint64_t state = 7;
  for (std::int32_t step = 0; step < 20000; ++step) {
    state = state * 6364136223846793005ULL + 1442695040888963407ULL;
    const std::string key = std::string("k").append(std::to_string((state >> 33) % 700));
    // About one step in three removes a key, often one that is absent, and Remove must report the
    // same as the model. With 700 possible keys and 20000 steps, each name is likely to be put and
    // removed many times.
    if ((state >> 20) % 3 == 0) {
      EXPECT_EQ(dict->Remove(key), model.erase(key) == 1) << key;
    } else {
      ASSERT_TRUE(dict->Put(key, new CDW_PostscriptVM_Object_Int(step)));
      model[key] = step;
    }
  }
  EXPECT_EQ(dict->Length(), static_cast<std::int32_t>(model.size()));
  // Goes over all possible keys and not just the model's, so an entry that came back after its
  // removal would be noticed too.
  for (std::int32_t k = 0; k < 700; ++k) {
    const std::string key = std::string("k").append(std::to_string(k));
    const auto found = model.find(key);
    const CDW_PostscriptVM_Object* value = dict->Get(key);
    if (found == model.end()) {
      EXPECT_EQ(value, nullptr) << key;
    } else {
      ASSERT_NE(value, nullptr) << key;
      EXPECT_EQ(value->IntValue(), found->second) << key;
    }
  }
  std::string key;
  // std::map orders its strings by unsigned bytes, the same order EntryAt promises, so both walks
  // can go in step.
  auto expected = model.begin();
  for (std::int32_t i = 0; dict->EntryAt(i, &key) != nullptr; ++i, ++expected)
    EXPECT_EQ(key, expected->first);
  dict->Clear();
  // Clear has to reset the lookup as well as the entries: the old key must not be found, and the
  // same key must be accepted again.
  EXPECT_EQ(dict->Get("k1"), nullptr);
  EXPECT_TRUE(dict->Put("k1", new CDW_PostscriptVM_Object_Int(1)));
  EXPECT_NE(dict->Get("k1"), nullptr);
  dict->Release();
}

TEST(PsDicts, KeysThatCollideStayFindable) {
  // Keys chosen to share the low bits of their hash, as a hostile file could choose them.
  std::vector<std::string> keys;
  for (std::int32_t n = 0; keys.size() < 60; ++n) {
    const std::string key = std::string("c").append(std::to_string(n));
    // Keeps keys whose lowest ten hash bits are zero. In a table of up to 1024 places indexed by
    // those bits, they would compete for the same place. Roughly one key in 1024 qualifies, so
    // about 60000 are tried.
    if ((TDW_PostscriptVM_DictStore::Hash(key) & 1023) == 0) keys.push_back(key);
  }
  auto* dict = new CDW_PostscriptVM_Object_Dict("d", 5);
  for (std::size_t i = 0; i < keys.size(); ++i)
    ASSERT_TRUE(dict->Put(keys[i], new CDW_PostscriptVM_Object_Int(static_cast<std::int32_t>(i))));
  // Removing every second key leaves gaps among the colliding ones; a search that stopped at such
  // a gap would lose the keys behind it.
  for (std::size_t i = 0; i < keys.size(); i += 2) EXPECT_TRUE(dict->Remove(keys[i]));
  // Writes to a key that is still present, so the value must change in place. A second entry for
  // it would show in the length, which has to stay at 30.
  EXPECT_TRUE(dict->Put(keys[1], new CDW_PostscriptVM_Object_Int(-1)));
  for (std::size_t i = 0; i < keys.size(); ++i) {
    const CDW_PostscriptVM_Object* value = dict->Get(keys[i]);
    if (i % 2 == 0) {
      EXPECT_EQ(value, nullptr) << keys[i];
    } else {
      ASSERT_NE(value, nullptr) << keys[i];
      EXPECT_EQ(value->IntValue(), i == 1 ? -1 : static_cast<std::int32_t>(i)) << keys[i];
    }
  }
  EXPECT_EQ(dict->Length(), 30);
  dict->Release();
}
