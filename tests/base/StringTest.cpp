/*
 * Checks the contract of CDW_String through its visible results: the text, the capacity and the
 * return values. Each test builds its own strings, so the tests share no state and can run in any
 * order. Capacity counts the terminating zero, which is why an empty string reports 1. Two pairs
 * of behaviour are easily confused and are kept apart here: refusing a null text against clearing
 * on it, and sharing a buffer while empty against owning one after an edit.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <utility>

#include "base/CDW_String.h"
#include "base/LanguageBundles.h"

TEST(String, DefaultAndNullTextAreEmptyWithCapacityOne) {
  CDW_String a;
  CDW_String b(static_cast<const char*>(nullptr));
  for (const CDW_String* s : {&a, &b}) {
    EXPECT_STREQ(s->GetText(), "");
    EXPECT_EQ(s->GetCapacity(), 1u);
  }
}

// Nine characters and the terminator need 10. The shorter "abc" fits and keeps that buffer, while
// twenty characters grow it to exactly 21, with no rounding up. Clear empties the text but keeps
// the 21.
TEST(String, GrowthRuleReusesBufferAndGrowsExactly) {
  CDW_String s;
  s.Set("123456789");
  EXPECT_EQ(s.GetCapacity(), 10u);
  s.Set("abc");
  EXPECT_EQ(s.GetCapacity(), 10u);
  s.Set("01234567890123456789");
  EXPECT_EQ(s.GetCapacity(), 21u);
  s.Clear();
  EXPECT_EQ(s.GetCapacity(), 21u);
  EXPECT_STREQ(s.GetText(), "");
}

TEST(String, SetAndSetTextWithNull) {
  CDW_String s("keep");
  // Both calls report false for null, but Set leaves the old text alone while SetText empties it.
  EXPECT_FALSE(s.Set(nullptr));
  EXPECT_STREQ(s.GetText(), "keep");
  EXPECT_FALSE(s.SetText(nullptr));
  EXPECT_STREQ(s.GetText(), "");
}

TEST(String, FormatLongAndEmpty) {
  CDW_String s;
  std::string thousand(1000, 'x');
  EXPECT_TRUE(s.Format("%s", thousand.c_str()));
  EXPECT_EQ(s.GetLength(), 1000);
  // An empty result still counts as a successful Format.
  EXPECT_TRUE(s.Format("%s", ""));
  EXPECT_STREQ(s.GetText(), "");
}

TEST(String, EditsInPlace) {
  CDW_String s("  a b \t");
  s.Trim();
  EXPECT_STREQ(s.GetText(), "a b");
  s.Set("   ");
  s.Trim();
  EXPECT_STREQ(s.GetText(), "");
  // The tilde is replaced as well as the space, so both ends of the printable ASCII range count as
  // non-printable here.
  s.Set("a b~c");
  s.ReplaceNonPrintable('_');
  EXPECT_STREQ(s.GetText(), "a_b_c");
  // Replacement works on bytes: one accented letter of two UTF-8 bytes gives two underscores.
  s.Set("\xC3\xA9");
  s.ReplaceNonPrintable('_');
  EXPECT_STREQ(s.GetText(), "__");
  // Only ASCII letters are lowered; the two bytes of the accented capital must stay as they are.
  s.Set("AbC\xC3\x89");
  s.ToLower();
  EXPECT_STREQ(s.GetText(), "abc\xC3\x89");
}

TEST(String, NumberConversions) {
  // The member takes its base from the prefix, so 0x1F is 31 and 010 is octal 8. The free function
  // reads decimal, stopping at the x for 0 and giving 10. Both skip leading blanks and stop at the
  // z after -42.
  struct Case {
    const char* text;
    long member;
    long free;
  } cases[] = {{"0x1F", 31, 0}, {"010", 8, 10}, {"abc", 0, 0}, {"  -42z", -42, -42}};
  for (const auto& c : cases) {
    EXPECT_EQ(CDW_String(c.text).ToInt(), c.member) << c.text;
    EXPECT_EQ(StrToInt(c.text), c.free) << c.text;
  }
  EXPECT_DOUBLE_EQ(CDW_String("1.5e3").ToDouble(), 1500.0);
  char buffer[4];
  // The return value is the full length of 5, although only three digits and the terminator fit in
  // the four bytes.
  EXPECT_EQ(IntToText(12345, buffer, sizeof buffer), 5);
  EXPECT_STREQ(buffer, "123");
}

TEST(String, ComparesAndAppends) {
  EXPECT_TRUE(CDW_String("ABC").Equals(CDW_String("abc"), false));
  EXPECT_FALSE(CDW_String("ABC").Equals(CDW_String("abc"), true));
  EXPECT_TRUE(CDW_String().EqualsText(nullptr, true));
  CDW_String s("ab");
  // Source and destination are the same string, so the text being read must survive the growth of
  // its own buffer.
  s.AppendString(s);
  EXPECT_STREQ(s.GetText(), "abab");
  s.Append("c");
  EXPECT_STREQ(s.GetText(), "ababc");
}

TEST(String, CFStringRoundTrip) {
  // Three characters, two of them outside ASCII: the first conversion limit is too small.
  const char* text = "\xC3\xA9x\xE6\xBC\xA2";
  CFStringRef cf = CFStringCreateWithCString(nullptr, text, kCFStringEncodingUTF8);
  ASSERT_NE(cf, nullptr);
  EXPECT_EQ(CFStringGetLength(cf), 3);
  CDW_String s;
  EXPECT_TRUE(s.SetFromCFString(cf, kCFStringEncodingUTF8));
  EXPECT_STREQ(s.GetText(), text);
  // The text takes 2 + 1 + 3 = 6 bytes and a terminator. Three units of at most three bytes each,
  // plus the terminator, make 10, so this path may hold more than the exact need.
  EXPECT_GE(s.GetCapacity(), 10u);
  CFRelease(cf);
  EXPECT_FALSE(s.SetFromCFString(nullptr, kCFStringEncodingUTF8));
  // The byte 0xFF never occurs in UTF-8, so no CFString is made and there is nothing to release.
  EXPECT_EQ(CDW_String("\xFF").CreateCFString(), nullptr);
}

TEST(String, WideAndRepairedText) {
  // U+1F600 becomes two UTF-16 units.
  std::wstring wide = CDW_String("a\xF0\x9F\x98\x80").ToWideString();
  ASSERT_EQ(wide.size(), 3u);
  EXPECT_EQ(wide[1], 0xD83D);
  EXPECT_TRUE(CDW_String("\xC3").ToWideString().empty());
  // The caller owns the returned array and frees it with delete[]. The literals are split because
  // b is a hex digit and would otherwise be read as part of the escape.
  char* fixed = MakeValidUtf8(CDW_String("a\xFF" "b"));
  EXPECT_STREQ(fixed, "a\xEF\xBF\xBD" "b");
  delete[] fixed;
}

TEST(String, LocalizedTextFallsBackToEnglishThenToTheId) {
  // An id that no table has gives its own digits.
  CDW_String s;
  // Even the last fallback, the digits of the id, is reported as success.
  EXPECT_TRUE(s.LoadResourceString(987654321));
  EXPECT_STREQ(s.GetText(), "987654321");
}

TEST(String, WideTextBecomesUtf8WhateverTheLocale) {
  EXPECT_STREQ(CDW_String(L"a\u00e9\u6f22\U0001F600").GetText(), "a\xC3\xA9\xE6\xBC\xA2\xF0\x9F\x98\x80");
  // A surrogate without its partner ends the conversion: the text before it is kept and the b
  // after it is dropped.
  const wchar_t bad[] = {L'a', static_cast<wchar_t>(0xD800), L'b', 0};
  EXPECT_STREQ(CDW_String(bad).GetText(), "a");
  EXPECT_STREQ(CDW_String(static_cast<const wchar_t*>(nullptr)).GetText(), "");
}

TEST(String, EmptyStringsStayIndependentThroughEveryEdit) {
  // Strings that never held a text read one shared empty buffer: no edit of one may show in
  // another, and each keeps the capacity rules of an empty string.
  CFStringRef none = CFStringCreateWithCString(nullptr, "", kCFStringEncodingUTF8);
  ASSERT_NE(none, nullptr);
  using Edit = void (*)(CDW_String&, CFStringRef);
  // The lambdas capture nothing, so each converts to the plain function pointer Edit; the CFString
  // is passed in for the one edit that needs it.
  const std::pair<const char*, Edit> edits[] = {
      {"Clear", [](CDW_String& s, CFStringRef) { s.Clear(); }},
      {"Trim", [](CDW_String& s, CFStringRef) { s.Trim(); }},
      {"ToLower", [](CDW_String& s, CFStringRef) { s.ToLower(); }},
      {"Set empty", [](CDW_String& s, CFStringRef) { s.Set(""); }},
      {"SetText null", [](CDW_String& s, CFStringRef) { s.SetText(nullptr); }},
      {"Format empty", [](CDW_String& s, CFStringRef) { s.Format("%s", ""); }},
      {"Append empty", [](CDW_String& s, CFStringRef) { s.Append(""); }},
      {"Assign empty", [](CDW_String& s, CFStringRef) { s = CDW_String(); }},
      {"empty CFString", [](CDW_String& s, CFStringRef cf) { s.SetFromCFString(cf); }},
      {"Set then Clear", [](CDW_String& s, CFStringRef) {
         s.Set("abc");
         s.Clear();
       }},
  };
  for (const auto& [what, edit] : edits) {
    SCOPED_TRACE(what);
    CDW_String edited, other;
    edit(edited, none);
    EXPECT_STREQ(edited.GetText(), "");
    EXPECT_TRUE(edited.IsEmpty());
    EXPECT_STREQ(other.GetText(), "");
    EXPECT_EQ(other.GetCapacity(), 1u);
    // A text stored afterwards is the edited string's own.
    edited.Set("xy");
    EXPECT_STREQ(edited.GetText(), "xy");
    EXPECT_STREQ(other.GetText(), "");
    // A string created after the edit would show any byte written into the shared buffer.
    EXPECT_STREQ(CDW_String().GetText(), "");
  }
  CFRelease(none);
}

TEST(String, MovesKeepTheTextsBufferAndLeaveAnEmptyString) {
  CDW_String source("moved text");
  const char* buffer = source.GetText();
  CDW_String target(std::move(source));
  // The same address proves that the move handed the buffer over instead of copying the text.
  EXPECT_EQ(target.GetText(), buffer);
  EXPECT_STREQ(target.GetText(), "moved text");
  EXPECT_STREQ(source.GetText(), "");  // NOLINT(bugprone-use-after-move): moved-from strings are empty
  EXPECT_EQ(source.GetCapacity(), 1u);
  source.Set("again");
  EXPECT_STREQ(source.GetText(), "again");
  // Move assignment swaps: an empty string given away leaves the other's text behind.
  CDW_String empty;
  empty = std::move(target);
  EXPECT_STREQ(empty.GetText(), "moved text");
  EXPECT_STREQ(target.GetText(), "");  // NOLINT(bugprone-use-after-move)
  // After the swap the target holds what the empty string had, so appending must first give it a
  // buffer of its own.
  target.Append("x");
  EXPECT_STREQ(target.GetText(), "x");
  EXPECT_STREQ(CDW_String().GetText(), "");
}
