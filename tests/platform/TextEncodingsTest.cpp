/*
 * Checks text conversion between bytes and UTF-16 and the Core Foundation style calls for strings,
 * numbers, booleans and dates. The encoding tests send the same text through DecodeText and
 * EncodeText in both directions, so an error in either shows as a mismatch, then feed in malformed
 * bytes and characters the target set lacks. The object tests create a value, read it back and
 * release it themselves. The date test changes the TZ variable of the whole process and has to put
 * it back before it ends.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <ctime>
#include <string>

#include "platform/CoreFoundation.h"
#include "platform/TextEncodings.h"

using kolt::platform::DecodeText;
using kolt::platform::EncodeText;

namespace {

// Gives the decoded text directly so that it can stand inside an expectation. On failure the
// caller still gets whatever DecodeText left in out, so tests of bad input look at ok and not at
// the text.
std::u16string Decode(const std::string& bytes, CFStringEncoding encoding, bool* ok = nullptr) {
  std::u16string out;
  const bool result =
      DecodeText(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size(), encoding, out);
  if (ok) *ok = result;
  return out;
}

}  // namespace

TEST(TextEncodings, SingleByteRoundTripsThroughUtf16) {
  struct Case {
    CFStringEncoding encoding;
    std::string bytes;
    std::u16string text;
  };
  const Case cases[] = {
      {kCFStringEncodingMacRoman, "caf\x8E \xA5 \xDB \xF0 \xD0", u"café • € \uF8FF –"},
      {kCFStringEncodingWindowsLatin1, "caf\xE9 \x95 \x80 \x96 \x9F\xFF", u"café • € – Ÿÿ"},
      {kCFStringEncodingISOLatin1, "caf\xE9 \xA0\xFF", u"café \u00A0ÿ"},
      {kCFStringEncodingASCII, "plain", u"plain"},
  };
  for (const Case& c : cases) {
    bool ok = false;
    EXPECT_EQ(Decode(c.bytes, c.encoding, &ok), c.text) << std::hex << c.encoding;
    EXPECT_TRUE(ok);
    std::string back;
    ASSERT_TRUE(EncodeText(c.text, c.encoding, 0, back));
    EXPECT_EQ(back, c.bytes) << std::hex << c.encoding;
  }
  // Every byte of MacRoman decodes and encodes back to itself.
  std::string all;
  // Starts at 1, so the string holds 255 bytes and NUL is not covered. The cast turns 128 to 255
  // into the same bit patterns even where char is signed.
  for (int b = 1; b < 256; ++b) all += static_cast<char>(b);
  std::string back;
  ASSERT_TRUE(EncodeText(Decode(all, kCFStringEncodingMacRoman), kCFStringEncodingMacRoman, 0, back));
  EXPECT_EQ(back, all);
}

TEST(TextEncodings, CharactersOutsideTheSetFailOrTakeTheLossByte) {
  std::string out;
  // A loss byte of 0 means no replacement: the one Chinese character makes the whole call fail.
  EXPECT_FALSE(EncodeText(u"a\u4E2Db", kCFStringEncodingWindowsLatin1, 0, out));
  // U+1F600 takes two UTF-16 units but is one character, so it gives one '?': five units become
  // the four bytes "a?b?".
  ASSERT_TRUE(EncodeText(u"a\u4E2Db\U0001F600", kCFStringEncodingMacRoman, '?', out));
  EXPECT_EQ(out, "a?b?");
  ASSERT_TRUE(EncodeText(u"é", kCFStringEncodingASCII, '?', out));
  EXPECT_EQ(out, "?");
  bool ok = true;
  Decode("\x81", kCFStringEncodingWindowsLatin1, &ok);  // an unassigned byte
  EXPECT_FALSE(ok);
}

TEST(TextEncodings, Utf8AndUtf16RoundTrips) {
  const std::u16string text = u"Kolt 中文 é \U0001F600";
  std::string utf8;
  ASSERT_TRUE(EncodeText(text, kCFStringEncodingUTF8, 0, utf8));
  EXPECT_EQ(utf8, "Kolt 中文 é \xF0\x9F\x98\x80");
  EXPECT_EQ(Decode(utf8, kCFStringEncodingUTF8), text);

  for (CFStringEncoding e : {kCFStringEncodingUTF16, kCFStringEncodingUTF16LE, kCFStringEncodingUTF16BE}) {
    std::string bytes;
    ASSERT_TRUE(EncodeText(text, e, 0, bytes));
    // No byte-order mark is written, not even for plain UTF-16. The text has 12 units, the emoji
    // counting as two, so 24 bytes are expected; a mark would make it 26.
    EXPECT_EQ(bytes.size(), text.size() * 2);
    EXPECT_EQ(Decode(bytes, e), text) << std::hex << e;
  }
  std::string be;
  EncodeText(u"A", kCFStringEncodingUTF16BE, 0, be);
  EXPECT_EQ(be, std::string("\0A", 2));
  // Byte-order marks decide for plain UTF-16.
  EXPECT_EQ(Decode(std::string("\xFE\xFF\0A", 4), kCFStringEncodingUTF16), u"A");
  // The literal is split because A is a hex digit and would otherwise be read as part of the \xFE
  // escape. The length 4 is given because the bytes contain a NUL.
  EXPECT_EQ(Decode(std::string("\xFF\xFE" "A\0", 4), kCFStringEncodingUTF16), u"A");

  bool ok = true;
  // A lead byte that announces one more byte, with nothing after it.
  Decode("\xC3", kCFStringEncodingUTF8, &ok);
  EXPECT_FALSE(ok);
  // Three bytes cannot be split into two-byte units.
  Decode("abc", kCFStringEncodingUTF16, &ok);
  EXPECT_FALSE(ok);
  EXPECT_FALSE(EncodeText(u"\xD800", kCFStringEncodingUTF8, 0, utf8));  // unpaired surrogate
}

TEST(TextEncodings, CFStringConversionsAndBuffers) {
  CFStringRef s = CFStringCreateWithCString(nullptr, "d\xC3\xA9j\xC3\xA0", kCFStringEncodingUTF8);
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(CFStringGetLength(s), 4);
  char buffer[8];
  // The buffer size counts the NUL. The text takes 6 bytes in UTF-8, so 7 is the smallest size
  // that works; in MacRoman it takes 4, so 5 is enough.
  EXPECT_TRUE(CFStringGetCString(s, buffer, 7, kCFStringEncodingUTF8));
  EXPECT_STREQ(buffer, "d\xC3\xA9j\xC3\xA0");
  EXPECT_FALSE(CFStringGetCString(s, buffer, 6, kCFStringEncodingUTF8));  // NUL does not fit
  EXPECT_TRUE(CFStringGetCString(s, buffer, 5, kCFStringEncodingMacRoman));
  EXPECT_STREQ(buffer, "d\x8Ej\x88");
  CFRelease(s);
  EXPECT_EQ(CFStringCreateWithCString(nullptr, "\xFF", kCFStringEncodingUTF8), nullptr);
}

TEST(CoreFoundation, NumbersConvertOnlyWithoutLoss) {
  const double half = 2.5, three = 3.0;
  const std::int64_t big = 5'000'000'000;
  const std::int32_t minusOne = -1;
  CFNumberRef n = CFNumberCreate(nullptr, kCFNumberDoubleType, &half);
  std::int32_t i = 7;
  EXPECT_FALSE(CFNumberGetValue(n, kCFNumberSInt32Type, &i));
  CFRelease(n);

  n = CFNumberCreate(nullptr, kCFNumberDoubleType, &three);
  EXPECT_TRUE(CFNumberGetValue(n, kCFNumberSInt32Type, &i));
  EXPECT_EQ(i, 3);
  EXPECT_TRUE(CFNumberIsFloatType(n));
  CFRelease(n);

  n = CFNumberCreate(nullptr, kCFNumberSInt64Type, &big);
  // 5,000,000,000 is above 2,147,483,647. The refusal expected here means that the long type
  // counts as 32 bits wide, like the i that would receive it.
  EXPECT_FALSE(CFNumberGetValue(n, kCFNumberLongType, &i));
  double d = 0;
  EXPECT_TRUE(CFNumberGetValue(n, kCFNumberDoubleType, &d));
  EXPECT_EQ(d, 5e9);
  CFRelease(n);

  n = CFNumberCreate(nullptr, kCFNumberSInt32Type, &minusOne);
  std::int64_t wide = 0;
  EXPECT_TRUE(CFNumberGetValue(n, kCFNumberSInt64Type, &wide));
  EXPECT_EQ(wide, -1);
  EXPECT_EQ(CFGetTypeID(n), CFNumberGetTypeID());
  CFRelease(n);

  const double nan = std::nan("");
  n = CFNumberCreate(nullptr, kCFNumberDoubleType, &nan);
  EXPECT_FALSE(CFNumberGetValue(n, kCFNumberSInt32Type, &i));
  CFRelease(n);
  EXPECT_EQ(CFNumberCreate(nullptr, 99, &three), nullptr);
}

TEST(CoreFoundation, BooleansAreSharedAndImmortal) {
  // Two releases without a retain: an ordinary object with one reference would be gone, yet the
  // constant must still answer below.
  CFRelease(kCFBooleanTrue);
  CFRelease(kCFBooleanTrue);
  EXPECT_TRUE(CFBooleanGetValue(kCFBooleanTrue));
  EXPECT_FALSE(CFBooleanGetValue(kCFBooleanFalse));
  EXPECT_EQ(CFGetTypeID(kCFBooleanFalse), CFBooleanGetTypeID());
  EXPECT_NE(CFGetTypeID(kCFBooleanFalse), CFStringGetTypeID());
}

TEST(CoreFoundation, GregorianDatesInUtcAndTheSystemZone) {
  const CFGregorianDate epoch = CFAbsoluteTimeGetGregorianDate(0.5, nullptr);
  EXPECT_EQ(epoch.year, 2001);
  EXPECT_EQ(epoch.month, 1);
  EXPECT_EQ(epoch.day, 1);
  EXPECT_DOUBLE_EQ(epoch.second, 0.5);
  const CFGregorianDate old = CFAbsoluteTimeGetGregorianDate(-kCFAbsoluteTimeIntervalSince1904, nullptr);
  EXPECT_EQ(old.year, 1904);
  EXPECT_EQ(old.month, 1);
  EXPECT_EQ(old.hour, 0);

  const char* saved = std::getenv("TZ");
  // Copied into a string because setenv may invalidate the pointer that getenv returned.
  const std::string oldTz = saved ? saved : "";
  // POSIX zone strings count westward, so -2 lies east. 23:00 UTC on 1 January then becomes 01:00
  // on 2 January.
  setenv("TZ", "UTC-2", 1);  // two hours east of UTC
  CFTimeZoneRef zone = CFTimeZoneCopySystem();
  const CFGregorianDate local = CFAbsoluteTimeGetGregorianDate(23 * 3600.0, zone);
  EXPECT_EQ(local.day, 2);
  EXPECT_EQ(local.hour, 1);
  CFRelease(zone);
  // The checks since the change are EXPECTs, which do not leave the test, so a failed one still
  // reaches this restore.
  if (saved) setenv("TZ", oldTz.c_str(), 1); else unsetenv("TZ");
  tzset();

  const double now = CFAbsoluteTimeGetCurrent();
  EXPECT_NEAR(now + kCFAbsoluteTimeIntervalSince1970, static_cast<double>(std::time(nullptr)), 5.0);
}
