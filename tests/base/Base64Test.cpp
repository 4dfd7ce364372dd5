/*
 * Exercises a Base64 codec through its two ways of decoding: one keeps the result inside the
 * codec, where GetOutput reads it, and the block decoder hands back a separate array that the
 * caller frees with delete[]. Encoded and Decoded build a fresh codec per call, so those checks
 * share no state. The tests of failed calls and of the block decoder instead fill one codec with
 * "abc" first and look at that output again afterwards.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>

#include "base/CDW_Base64.h"

namespace {

std::string Output(const CDW_Base64& codec) {
  return std::string(codec.GetOutput().begin(), codec.GetOutput().end());
}

std::string Encoded(const std::string& bytes) {
  CDW_Base64 codec;
  // EXPECT rather than ASSERT, because a fatal assertion can only be used in a function that
  // returns void.
  EXPECT_TRUE(
      codec.Encode(reinterpret_cast<const unsigned char*>(bytes.data()), static_cast<int>(bytes.size())));
  return Output(codec);
}

std::string Decoded(const std::string& text) {
  CDW_Base64 codec;
  EXPECT_TRUE(codec.Decode(text.data(), static_cast<int>(text.size())));
  return Output(codec);
}

struct Rfc4648Vector {
  const char* plain;
  const char* encoded;
};

// Covers each remainder of the length by three. One byte 'f' (0x66) splits into 011001 and 10
// padded to 100000, that is 25 and 32, giving "Zg" and two '='.
constexpr Rfc4648Vector kRfc4648[] = {
    {"", ""},
    {"f", "Zg=="},
    {"fo", "Zm8="},
    {"foo", "Zm9v"},
    {"foob", "Zm9vYg=="},
    {"fooba", "Zm9vYmE="},
    {"foobar", "Zm9vYmFy"},
    {"abc", "YWJj"},
    {"ab", "YWI="},
    {"a", "YQ=="},
};

TEST(Base64Test, StandardVectorsEncodeAndDecode) {
  for (const auto& v : kRfc4648) {
    EXPECT_EQ(Encoded(v.plain), v.encoded) << "plain '" << v.plain << "'";
    EXPECT_EQ(Decoded(v.encoded), v.plain) << "encoded '" << v.encoded << "'";
  }
}

TEST(Base64Test, AllByteValuesAndLengthsRoundTripWithoutLineBreaks) {
  // The fixed seed gives the same bytes on every run, so a failure can be repeated.
  std::mt19937 random(20240611);
  // 57 bytes fill exactly 76 characters, a customary line width, and 58 go past it, so an inserted
  // line break would show here.
  for (int length : {0, 1, 2, 3, 4, 5, 57, 58, 76, 77, 255, 256, 1000, 4099}) {
    std::string bytes(static_cast<std::size_t>(length), '\0');
    for (auto& b : bytes) b = static_cast<char>(random() & 0xFF);
    const std::string text = Encoded(bytes);
    // Rounds up to whole groups of four: 58 bytes give 60 / 3 * 4 = 80 characters.
    EXPECT_EQ(text.size(), static_cast<std::size_t>((length + 2) / 3 * 4));
    EXPECT_EQ(text.find_first_of("\r\n "), std::string::npos);
    EXPECT_EQ(Decoded(text), bytes) << "length " << length;

    CDW_Base64 block;
    int decodedLength = -1;
    char* out = block.DecodeBase64Block(text.data(), static_cast<int>(text.size()), &decodedLength);
    if (length == 0) {
      EXPECT_EQ(out, nullptr);
    } else {
      ASSERT_NE(out, nullptr);
      EXPECT_EQ(std::string(out, static_cast<std::size_t>(decodedLength)), bytes);
      // The array holds one byte more than the reported length, a terminating zero.
      EXPECT_EQ(out[decodedLength], '\0');
    }
    delete[] out;
  }
}

TEST(Base64Test, NullInputsFailAndLeaveOutput) {
  CDW_Base64 codec;
  ASSERT_TRUE(codec.DecodeText("YWJj"));
  EXPECT_FALSE(codec.Encode(nullptr, 3));
  EXPECT_FALSE(codec.Decode(nullptr, 3));
  EXPECT_FALSE(codec.DecodeText(nullptr));
  EXPECT_EQ(Output(codec), "abc");
  const unsigned char byte = 'x';
  // Zero length with a valid pointer is a success that empties the output, unlike the null calls
  // above, which keep "abc".
  EXPECT_TRUE(codec.Encode(&byte, 0));
  EXPECT_TRUE(codec.GetOutput().empty());
}

TEST(Base64Test, LenientDecoderRules) {
  struct Case {
    const char* text;
    const char* expected;
  } cases[] = {
      {"YWJj\nYWJj", "abcabc"},                            // line break skipped
      {" Y W\tJ j \r\n", "abc"},                           // white space anywhere
      {"YWI=YWJj", "ab"},                                  // '=' in the fourth place ends decoding
      {"YQ==YWJj", "a"},                                   // '=' in the third place ends decoding
      {"YWJjY", "abc"},                                    // lone final character gives nothing
      {"YWJjYW", "abca"},                                  // cut-short group gives its complete byte
      {"YWJjYWI", "abcab"},      {"YW\xC3\xA9Jj", "abc"},  // bytes with the top bit set are skipped
  };
  for (const auto& c : cases) EXPECT_EQ(Decoded(c.text), c.expected) << "text '" << c.text << "'";

  // Skipping never reads past the given length.
  CDW_Base64 codec;
  // Only the first four of the eight characters count, so the second group is not decoded.
  ASSERT_TRUE(codec.Decode("YWJjYWJj", 4));
  EXPECT_EQ(Output(codec), "abc");
}

TEST(Base64Test, CopyToNeedsRoomForTheTerminator) {
  CDW_Base64 codec;
  ASSERT_TRUE(codec.DecodeText("YWJj"));
  char buffer[8];
  std::memset(buffer, 'z', sizeof buffer);
  // Three characters need four bytes with the terminator. The refused copy still writes an empty
  // string, which the 'z' filling makes visible.
  EXPECT_FALSE(codec.CopyTo(buffer, 3));
  EXPECT_EQ(buffer[0], '\0');
  EXPECT_TRUE(codec.CopyTo(buffer, 4));
  EXPECT_STREQ(buffer, "abc");

  char* text = codec.CopyAsText();
  ASSERT_NE(text, nullptr);
  EXPECT_STREQ(text, "abc");
  delete[] text;
}

TEST(Base64Test, BlockDecoderIgnoresPaddingAndStrangers) {
  CDW_Base64 codec;
  ASSERT_TRUE(codec.DecodeText("YWJj"));
  int decodedLength = -1;
  EXPECT_EQ(codec.DecodeBase64Block("====", 4, &decodedLength), nullptr);
  EXPECT_EQ(decodedLength, 0);
  EXPECT_EQ(codec.DecodeBase64Block(nullptr, 4, &decodedLength), nullptr);
  // One character carries six bits, less than a byte, so there is no result.
  EXPECT_EQ(codec.DecodeBase64Block("Y", 1, &decodedLength), nullptr);

  // '=' does not end the block decoder: it reads on through the rest.
  const char text[] = "YW=Jj.YWI=-";
  // With '=', '.' and '-' passed over, "YWJjYWI" remains: a full group for "abc" and three
  // characters for "ab".
  char* out = codec.DecodeBase64Block(text, static_cast<int>(std::strlen(text)), &decodedLength);
  ASSERT_NE(out, nullptr);
  EXPECT_EQ(std::string(out, static_cast<std::size_t>(decodedLength)), "abcab");
  delete[] out;
  EXPECT_EQ(Output(codec), "abc");  // the codec's own output is not touched
}

}  // namespace
