/*
 * Checks the CFString holder and its helpers: conversions between UTF-8, other encodings, wide
 * strings and fixed-size buffers, then reference ownership and the lookup of numbered resource
 * strings. A holder may hold nothing, and conversions then return false, null or an empty result.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstring>
#include <string>

#include "base/CDW_CFString.h"
#include "base/LanguageBundles.h"
#include "tests/support/TempDir.h"

TEST(CFString, StandardStringsKeepEveryByte) {
  CDW_CFString chinese("中文字");
  EXPECT_EQ(chinese.GetLength(), 3);
  EXPECT_EQ(chinese.ToStdString(), "中文字");
  EXPECT_EQ(chinese.ToUtf8String(), "中文字");
  CDW_CFString e("é");
  EXPECT_EQ(e.ToStdString().size(), 2u);
  EXPECT_EQ(e.ToStdStringInEncoding(kCFStringEncodingMacRoman), "\x8E");
  EXPECT_EQ(e.ToStdStringInEncoding(kCFStringEncodingWindowsLatin1), "\xE9");
  // Characters the target encoding lacks become one question mark each instead of failing the
  // conversion.
  EXPECT_EQ(chinese.ToStdStringInEncoding(kCFStringEncodingWindowsLatin1), "???");
  CDW_CFString empty("");
  EXPECT_EQ(empty.ToStdString(), "");
  EXPECT_EQ(empty.ToWideString(), L"");
}

TEST(CFString, NothingHeldGivesEmptyResults) {
  CDW_CFString none(static_cast<const char*>(nullptr));
  EXPECT_EQ(none.Get(), nullptr);
  EXPECT_EQ(none.GetLength(), 0);
  EXPECT_EQ(none.ToStdString(), "");
  EXPECT_EQ(none.CopyCharacters(), nullptr);
  char buffer[4] = "xx";
  EXPECT_FALSE(none.GetCString(buffer, sizeof buffer));
  unsigned char pascal[256];
  EXPECT_FALSE(none.ToLengthPrefixed(pascal));
  TDW_UniName name;
  EXPECT_FALSE(none.ToUniName(&name));
  // 0xC3 announces a two-byte sequence that never arrives, so no string is created and the holder
  // stays empty.
  CDW_CFString invalid("\xC3");
  EXPECT_EQ(invalid.Get(), nullptr);
  EXPECT_FALSE(invalid.SetFromText("\xFF"));
}

TEST(CFString, BuffersWideStringsAndUnitArrays) {
  CDW_CFString s("a\U0001F600é");
  EXPECT_EQ(s.GetLength(), 4);  // the emoji takes two units
  // The wide string keeps one element per UTF-16 unit: the surrogates D83D and DE00 are not joined
  // into one character.
  EXPECT_EQ(s.ToWideString(), (std::wstring{L'a', 0xD83D, 0xDE00, 0xE9}));
  // The array ends with a zero unit and belongs to the caller, who frees it with delete[].
  UniChar* units = s.CopyCharacters();
  ASSERT_NE(units, nullptr);
  EXPECT_EQ(units[1], 0xD83D);
  EXPECT_EQ(units[4], 0);
  delete[] units;

  char buffer[8];
  EXPECT_TRUE(s.GetCString(buffer, 8));  // 1 + 4 + 2 bytes and the NUL
  EXPECT_FALSE(s.GetCString(buffer, 7));
  EXPECT_TRUE(CFStringToCString(s.Get(), buffer, 8));
  EXPECT_STREQ(buffer, "a\U0001F600é");

  unsigned char pascal[256];
  ASSERT_TRUE(s.ToLengthPrefixed(pascal));
  EXPECT_EQ(pascal[0], 7);
  EXPECT_EQ(std::memcmp(pascal + 1, "a\U0001F600é", 7), 0);
  CDW_CFString longText(std::string(256, 'x').c_str());
  // The count is a single byte, so 255 bytes is the limit, and a longer text is refused rather
  // than cut. ToUniName differs: it shortens.
  EXPECT_FALSE(longText.ToLengthPrefixed(pascal));
  CDW_CFString fits(std::string(255, 'x').c_str());
  EXPECT_TRUE(fits.ToLengthPrefixed(pascal));
  EXPECT_EQ(pascal[0], 255);
}

TEST(CFString, UniNamesKeepAtMost255Units) {
  TDW_UniName name;
  CDW_CFString longName(std::string(300, 'n').c_str());
  ASSERT_TRUE(longName.ToUniName(&name));
  EXPECT_EQ(name.length, 255);
  CDW_CFString shortName(std::string(200, 's').c_str());
  ASSERT_TRUE(shortName.ToUniName(&name));
  EXPECT_EQ(name.length, 200);
  EXPECT_EQ(name.unicode[199], u's');
  // A pair that would be cut in half is left out.
  CDW_CFString pair((std::string(254, 'p') + "\U0001F600").c_str());
  // 254 units plus a surrogate pair make 256. Cutting at 255 would keep only the first half of the
  // pair, so the name stops at 254.
  ASSERT_TRUE(pair.ToUniName(&name));
  EXPECT_EQ(name.length, 254);
  CDW_CFString empty("");
  EXPECT_FALSE(empty.ToUniName(&name));
}

TEST(CFString, AttachKeepsItsOwnReference) {
  CFStringRef raw = CreateCFStringFromUtf8("shared");
  {
    // The inner scope destroys the holder while the test still owns the reference from the create
    // call, so raw has to remain usable until the CFRelease below.
    CDW_CFString holder;
    holder.Attach(raw);
    holder.Attach(raw);  // attaching the held string again must not free it
    EXPECT_EQ(holder.ToStdString(), "shared");
  }
  EXPECT_EQ(CFStringGetLength(raw), 6);
  CFRelease(raw);
  EXPECT_EQ(CreateCFStringFromUtf8(nullptr), nullptr);
}

TEST(CFString, ResourceStringsFromTheLanguageBundleThenEnglish) {
  kolt::test::TempDir dir;
  const std::string folder = dir.File("German.lproj");
  ASSERT_EQ(mkdir(folder.c_str(), 0700), 0);
  kolt::test::WriteFileBytes(folder + "/Localizable.strings",
                             "\"900001\" = \"Hallo\";\n\"900002\" = \"900002\";\n");
  // The language bundle is state shared beyond this test. It is reset at the end so that later
  // lookups do not use a bundle whose folder is gone.
  SetLanguageBundle(CFBundleCreateWithPath(folder.c_str()));
  CDW_CFString hello(900001);
  EXPECT_EQ(hello.ToStdString(), "Hallo");
  // An entry that merely repeats the key falls through to English, which lacks it.
  CDW_CFString echo;
  EXPECT_FALSE(echo.LoadResourceString(900002));
  EXPECT_EQ(echo.Get(), nullptr);
  CDW_CFString missing("held");
  // A failed load also drops the string held before.
  EXPECT_FALSE(missing.LoadFromId(987654321));
  EXPECT_EQ(missing.Get(), nullptr);
  SetLanguageBundle(nullptr);
}
