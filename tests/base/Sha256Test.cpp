/*
 * Checks the two SHA-256 functions against published digests. HexText and DigestAsHex bring the
 * hex form and the raw form to the same upper-case text, so one table serves both.
 */
#include "base/Sha256.h"

#include <gtest/gtest.h>

#include <cctype>
#include <memory>
#include <string>

namespace {

// Passes a C string without a length, so it suits messages without zero bytes.
std::string HexText(const std::string& text) {
  std::unique_ptr<char[]> hex(Sha256HexText(text.c_str()));
  return hex.get();
}

std::string DigestAsHex(const std::string& bytes) {
  std::unique_ptr<unsigned char[]> digest(
      Sha256Digest(bytes.data(), static_cast<int>(bytes.size())));
  static const char kDigits[] = "0123456789ABCDEF";
  std::string hex;
  for (int i = 0; i < 32; ++i) {
    // The high half of a byte comes first: 0xE3 gives "E3".
    hex += kDigits[digest[i] >> 4];
    hex += kDigits[digest[i] & 15];
  }
  EXPECT_EQ(digest[32], 0) << "the digest is followed by a zero byte";
  return hex;
}

struct Vector {
  const char* name;
  std::string message;
  const char* digest;
};

// FIPS 180-4 example messages (NIST CSRC examples) and the digest of zero bytes.
const Vector kVectors[] = {
    {"empty", "", "E3B0C44298FC1C149AFBF4C8996FB92427AE41E4649B934CA495991B7852B855"},
    {"abc", "abc", "BA7816BF8F01CFEA414140DE5DAE2223B00361A396177A9CB410FF61F20015AD"},
    {"448 bits", "abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
     "248D6A61D20638B8E5C026930C3E6039A33CE45964FF2167F6ECEDD419DB06C1"},
    {"million a", std::string(1000000, 'a'),
     "CDC76E5C9914FB9281A1C7E284D73E67F1809A48A497200E046D39CCC7112CD0"},
};

// The 56-byte message matters for padding: with the marker byte and the 8-byte length it needs 65
// bytes, one more than a block holds.
TEST(Sha256, FipsVectorsInBothForms) {
  for (const Vector& v : kVectors) {
    SCOPED_TRACE(v.name);
    EXPECT_EQ(HexText(v.message), v.digest);
    EXPECT_EQ(DigestAsHex(v.message), v.digest);
  }
}

TEST(Sha256, HexTextIsUpperCaseWithoutSeparators) {
  std::string hex = HexText("koltbeam \xC3\xA9 text");
  // Two digits for each of the 32 digest bytes.
  ASSERT_EQ(hex.size(), 64u);
  for (char c : hex) EXPECT_TRUE(std::isdigit(c) || (c >= 'A' && c <= 'F')) << c;
}

TEST(Sha256, DigestOfNoBytesAcceptsNullData) {
  std::unique_ptr<unsigned char[]> a(Sha256Digest(nullptr, 0));
  std::unique_ptr<unsigned char[]> b(Sha256Digest("", 0));
  // Compares 33 bytes, so the closing zero is included.
  EXPECT_EQ(std::string(reinterpret_cast<char*>(a.get()), 33),
            std::string(reinterpret_cast<char*>(b.get()), 33));
  EXPECT_EQ(a[0], 0xE3);
}

}  // namespace
