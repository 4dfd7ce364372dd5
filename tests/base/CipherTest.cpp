/*
 * Checks key derivation, AES-256 in counter mode and the cipher block built on it, in memory, as
 * Base64 text and through files. A block is a 16-byte vector, the ciphertext at the length of the
 * plaintext, and a 32-byte tag, so it is 48 bytes longer than its input. Published vectors pin the
 * primitives, an independently made block pins the layout, and round trips, damaged blocks and bad
 * arguments cover the rest. The functions under test return arrays that the caller frees with
 * delete[].
 */
#include "base/DataCipher.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "base/CDW_Base64.h"
#include "base/CDW_FilePath.h"
#include "base/DataCipherCtr.h"
#include "tests/support/TempDir.h"

namespace {

using CipherBytes = std::vector<unsigned char>;

// Reads two digits per byte; an odd digit at the end is ignored.
CipherBytes FromHex(const std::string& hex) {
  CipherBytes out;
  for (std::size_t i = 0; i + 1 < hex.size(); i += 2)
    out.push_back(static_cast<unsigned char>(std::stoi(hex.substr(i, 2), nullptr, 16)));
  return out;
}

std::string ToHex(const unsigned char* data, std::size_t length) {
  static const char kDigits[] = "0123456789abcdef";
  std::string hex;
  for (std::size_t i = 0; i < length; ++i) {
    hex += kDigits[data[i] >> 4];
    hex += kDigits[data[i] & 15];
  }
  return hex;
}

// Gives consecutive byte values starting at the seed, so tests with different seeds use different
// but repeatable keys.
CipherBytes TestKey(unsigned char seed) {
  CipherBytes key(kCipherKeyLength);
  for (int i = 0; i < kCipherKeyLength; ++i) key[i] = static_cast<unsigned char>(seed + i);
  return key;
}

CipherBytes Encrypt(const CipherBytes& key, const std::string& plain) {
  unsigned char* out = nullptr;
  int outLength = -1;
  // EXPECT is used because the ASSERT macros return without a value and so cannot stand in a
  // function that returns one.
  EXPECT_TRUE(EncryptBuffer(key.data(), reinterpret_cast<const unsigned char*>(plain.data()),
                            static_cast<int>(plain.size()), &out, &outLength));
  CipherBytes block(out, out + outLength);
  delete[] out;
  return block;
}

// The deciphered buffer (as long as the block) or an empty vector for null.
CipherBytes Decrypt(const CipherBytes& key, const CipherBytes& block) {
  // DecryptBuffer reports no length, so the size is taken from the block. For raw blocks the
  // buffer is the plaintext followed by 48 zero bytes.
  std::unique_ptr<unsigned char[]> plain(
      DecryptBuffer(block.data(), static_cast<int>(block.size()), key.data(), false));
  if (!plain) return {};
  return CipherBytes(plain.get(), plain.get() + block.size());
}

// RFC 7914 section 11 (PBKDF2-HMAC-SHA256).
struct Pbkdf2Vector {
  const char* password;
  const char* salt;
  int iterations;
  const char* derived;
};
// Each expected value is 128 hex digits, or 64 bytes. That is two SHA-256 outputs, so the
// derivation also has to number its second block correctly.
const Pbkdf2Vector kRfc7914[] = {
    {"passwd", "salt", 1,
     "55ac046e56e3089fec1691c22544b605f94185216dde0465e68b9d57c20dacbc"
     "49ca9cccf179b645991664b39d77ef317c71b845b1e30bd509112041d3a19783"},
    {"Password", "NaCl", 80000,
     "4ddcd8f60b98be21830cee5ef22701f9641a4418d04c0414aeff08876b34ab56"
     "a1d425a1225833549adb841b51c9b3176a272bdebba1d078478f62b397f33c8d"},
};

TEST(CipherKeys, Rfc7914VectorsFromBothDerivations) {
  for (const Pbkdf2Vector& v : kRfc7914) {
    SCOPED_TRACE(v.password);
    std::unique_ptr<unsigned char[]> a(DeriveKey(v.password, v.salt, v.iterations, 64));
    std::unique_ptr<unsigned char[]> b(DeriveKeyFromText(v.password, v.salt, v.iterations, 64));
    EXPECT_EQ(ToHex(a.get(), 64), v.derived);
    EXPECT_EQ(ToHex(b.get(), 64), v.derived);
    // The derived key is followed by one zero byte beyond the requested length.
    EXPECT_EQ(a[64], 0);
    EXPECT_EQ(b[64], 0);
  }
}

TEST(CipherKeys, DerivationsAgreeOnOddLengthsAndLowIterationCounts) {
  for (int iterations : {-3, 0, 1, 2, 1000}) {
    // The lengths sit around the 32-byte hash output: 1 and 31 cut the first block short, 33 and
    // 65 need just one byte of the next one.
    for (int length : {1, 31, 32, 33, 65}) {
      SCOPED_TRACE(testing::Message() << iterations << " iterations, " << length << " bytes");
      std::unique_ptr<unsigned char[]> a(DeriveKey("pass phrase", "salt", iterations, length));
      std::unique_ptr<unsigned char[]> b(DeriveKeyFromText("pass phrase", "salt", iterations, length));
      // Comparing length + 1 bytes includes the closing zero.
      EXPECT_EQ(ToHex(a.get(), length + 1), ToHex(b.get(), length + 1));
    }
  }
  // Counts below 1 give U1 alone, the same as one iteration.
  std::unique_ptr<unsigned char[]> zero(DeriveKeyFromText("p", "s", 0, 32));
  std::unique_ptr<unsigned char[]> one(DeriveKeyFromText("p", "s", 1, 32));
  EXPECT_EQ(ToHex(zero.get(), 32), ToHex(one.get(), 32));
}

// NIST SP 800-38A F.5.5, CTR-AES256.Encrypt.
TEST(CipherCtr, Sp80038aF55) {
  CipherBytes key = FromHex("603deb1015ca71be2b73aef0857d77811f352c073b6108d72d9810a30914dff4");
  // The counter ends in fe ff, so the second of the four blocks already needs a carry: the ending
  // becomes ff 00.
  CipherBytes counter = FromHex("f0f1f2f3f4f5f6f7f8f9fafbfcfdfeff");
  CipherBytes plain = FromHex(
      "6bc1bee22e409f96e93d7e117393172aae2d8a571e03ac9c9eb76fac45af8e51"
      "30c81c46a35ce411e5fbc1191a0a52eff69f2445df4f9b17ad2b417be66c3710");
  const std::string cipher =
      "601ec313775789a5b7a7f504bbf3d228f443e3ca4d62b59aca84e990cacaf5c5"
      "2b0930daa23de94ce87017ba2d84988ddfc9c58db67aada613c2dd08457941a6";
  CipherBytes out(plain.size());
  ASSERT_TRUE(Aes256CtrTransform(key.data(), counter.data(), plain.data(), plain.size(), out.data()));
  EXPECT_EQ(ToHex(out.data(), out.size()), cipher);
  // Deciphering is the same transform.
  CipherBytes back(out.size());
  ASSERT_TRUE(Aes256CtrTransform(key.data(), counter.data(), out.data(), out.size(), back.data()));
  EXPECT_EQ(back, plain);
}

TEST(CipherCtr, CounterCarriesAcrossTheWholeBlock) {
  CipherBytes key = TestKey(7);
  // Adding one to sixteen 0xFF bytes must wrap to sixteen zero bytes. As the input is all zeros,
  // the output is the bare key stream, and the second block after the wrap has to equal the first
  // block of a counter that starts at zero.
  CipherBytes allOnes(16, 0xFF), zeros(16, 0);
  CipherBytes input(32, 0), wrapped(32), fromZero(16);
  ASSERT_TRUE(Aes256CtrTransform(key.data(), allOnes.data(), input.data(), 32, wrapped.data()));
  ASSERT_TRUE(Aes256CtrTransform(key.data(), zeros.data(), input.data(), 16, fromZero.data()));
  EXPECT_EQ(CipherBytes(wrapped.begin() + 16, wrapped.end()), fromZero);
}

// A block made by an independent implementation (Python's cryptography and hashlib) pins the
// block layout and the tag construction.
TEST(CipherBlock, DeciphersAnIndependentlyMadeBlock) {
  CipherBytes key(32);
  for (int i = 0; i < 32; ++i) key[i] = static_cast<unsigned char>(i);
  // 62 bytes: 16 of vector, 14 of ciphertext and 32 of tag.
  CipherBytes block = FromHex(
      "6465666768696a6b6c6d6e6f70717273dbbd7d4cd90c9b2e0bf9cbce949e2812a448f45d5baa17043b38c8ca15b5"
      "3ac6f12dc6de1f05cd133ec62044240d");
  CipherBytes plain = Decrypt(key, block);
  ASSERT_EQ(plain.size(), block.size());
  // The comparison as a C string works because zero bytes follow the 14 characters.
  EXPECT_STREQ(reinterpret_cast<const char*>(plain.data()), "Hello, cutter!");
}

TEST(CipherBlock, RoundTripsAndLayout) {
  CipherBytes key = TestKey(1);
  // Covers empty input, less than one cipher block, exactly one, one byte more, and sizes that
  // need many counter steps.
  for (std::size_t length : {0u, 1u, 5u, 16u, 17u, 1000u, 70000u}) {
    SCOPED_TRACE(length);
    std::string text(length, '\0');
    // Letters only, so the text cannot be mistaken for the zero bytes checked after it.
    for (std::size_t i = 0; i < length; ++i) text[i] = static_cast<char>('a' + i % 26);
    CipherBytes block = Encrypt(key, text);
    ASSERT_EQ(block.size(), length + 48);
    CipherBytes plain = Decrypt(key, block);
    ASSERT_EQ(plain.size(), length + 48);
    EXPECT_EQ(std::string(plain.begin(), plain.begin() + length), text);
    EXPECT_EQ(CipherBytes(plain.begin() + length, plain.end()), CipherBytes(48, 0)) << "48 zero bytes follow";
  }
}

// The same key and text are enciphered twice. A new vector changes the key stream and with it the
// ciphertext, and the tag changes too; each of the three slices is compared separately.
TEST(CipherBlock, FreshVectorMakesEveryPartDiffer) {
  CipherBytes key = TestKey(2);
  CipherBytes a = Encrypt(key, "same plaintext here");
  CipherBytes b = Encrypt(key, "same plaintext here");
  ASSERT_EQ(a.size(), b.size());
  EXPECT_NE(CipherBytes(a.begin(), a.begin() + 16), CipherBytes(b.begin(), b.begin() + 16));
  EXPECT_NE(CipherBytes(a.begin() + 16, a.end() - 32), CipherBytes(b.begin() + 16, b.end() - 32));
  EXPECT_NE(CipherBytes(a.end() - 32, a.end()), CipherBytes(b.end() - 32, b.end()));
}

TEST(CipherBlock, RefusesWrongKeyTamperingAndTruncation) {
  CipherBytes key = TestKey(3);
  CipherBytes block = Encrypt(key, "secret design data");
  // The untouched block must decipher first, otherwise the refusals below would prove nothing.
  ASSERT_FALSE(Decrypt(key, block).empty());

  CipherBytes otherKey = key;
  // A single changed bit in the last key byte is enough to be refused.
  otherKey[31] ^= 1;
  EXPECT_TRUE(Decrypt(otherKey, block).empty());

  for (std::size_t i = 0; i < block.size(); ++i) {  // vector, ciphertext and tag alike
    CipherBytes changed = block;
    changed[i] ^= 0x40;
    EXPECT_TRUE(Decrypt(key, changed).empty()) << "byte " << i;
  }
  // The block is 18 + 48 = 66 bytes long. Cutting 66 - 47 = 19 leaves 47, one less than the
  // smallest possible block, and the last cut leaves nothing.
  for (std::size_t cut : {std::size_t{1}, std::size_t{17}, block.size() - 47, block.size()}) {
    CipherBytes shorter(block.begin(), block.end() - static_cast<long>(cut));
    EXPECT_TRUE(Decrypt(key, shorter).empty()) << "cut " << cut;
  }
  CipherBytes longer = block;
  longer.push_back(0);
  EXPECT_TRUE(Decrypt(key, longer).empty());
}

TEST(CipherBlock, Base64TextFormDeciphersAlike) {
  CipherBytes key = TestKey(4);
  CipherBytes block = Encrypt(key, "Hello");
  CDW_Base64 encoder;
  ASSERT_TRUE(encoder.Encode(block.data(), static_cast<int>(block.size())));
  std::string text(encoder.GetOutput().begin(), encoder.GetOutput().end());
  // The last argument selects Base64 input.
  std::unique_ptr<unsigned char[]> plain(
      DecryptBuffer(reinterpret_cast<const unsigned char*>(text.data()),
                    static_cast<int>(text.size()), key.data(), true));
  ASSERT_TRUE(plain);
  // 53 is the 5 characters of the text plus the 48 zero bytes.
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(plain.get()), 53), std::string("Hello") +
                                                                             std::string(48, '\0'));
  // Damaged text is refused like a damaged block.
  text[10] = text[10] == 'A' ? 'B' : 'A';
  EXPECT_EQ(DecryptBuffer(reinterpret_cast<const unsigned char*>(text.data()),
                          static_cast<int>(text.size()), key.data(), true),
            nullptr);
}

TEST(CipherBlock, BadArgumentsGiveCleanResults) {
  CipherBytes key = TestKey(5);
  // Starts as a non-null dummy, so the check below shows that a failed call sets the pointer to
  // null.
  unsigned char* out = reinterpret_cast<unsigned char*>(1);
  EXPECT_FALSE(EncryptBuffer(key.data(), nullptr, 4, &out, nullptr));
  EXPECT_EQ(out, nullptr);
  EXPECT_FALSE(EncryptBuffer(key.data(), key.data(), -1, &out, nullptr));
  EXPECT_FALSE(EncryptBuffer(nullptr, key.data(), 4, &out, nullptr));
  int outLength = 0;
  // A null plaintext is accepted when its length is 0, and the block is then just vector and tag.
  ASSERT_TRUE(EncryptBuffer(key.data(), nullptr, 0, &out, &outLength));
  EXPECT_EQ(outLength, 48);
  delete[] out;

  EXPECT_EQ(DecryptBuffer(nullptr, 60, key.data(), false), nullptr);
  // 47 is one byte below the smallest block. The array behind the pointer is shorter than that, so
  // the length has to be refused before the data is read.
  EXPECT_EQ(DecryptBuffer(key.data(), 47, key.data(), false), nullptr);
  EXPECT_EQ(DecryptBuffer(key.data(), -5, key.data(), false), nullptr);
  EXPECT_EQ(DecryptBuffer(key.data(), 32, nullptr, false), nullptr);
}

TEST(CipherFile, FileRoundTripAndFailures) {
  kolt::test::TempDir dir;
  CipherBytes key = TestKey(6);
  std::string content(3000, '\0');
  // 31 is odd, so the values run through all 256 bytes, zero included, and content that is cut at
  // a NUL would be noticed.
  for (std::size_t i = 0; i < content.size(); ++i) content[i] = static_cast<char>(i * 31);
  ASSERT_TRUE(kolt::test::WriteFileBytes(dir.File("plain.bin"), content));
  ASSERT_TRUE(kolt::test::WriteFileBytes(dir.File("old.bin"), "to be replaced"));
  CDW_FilePath source(dir.File("plain.bin").c_str()), target(dir.File("old.bin").c_str());

  ASSERT_TRUE(EncryptFileToFile(key.data(), source, target));
  const std::string stored = kolt::test::ReadFileBytes(dir.File("old.bin"));
  // The size also shows that the earlier content of the target was replaced, not added to.
  ASSERT_EQ(stored.size(), content.size() + 48);
  CipherBytes plain = Decrypt(key, CipherBytes(stored.begin(), stored.end()));
  ASSERT_EQ(plain.size(), stored.size());
  EXPECT_EQ(std::string(plain.begin(), plain.begin() + static_cast<long>(content.size())), content);

  unsigned char* out = nullptr;
  int outLength = 0;
  ASSERT_TRUE(EncryptFileToBuffer(key.data(), source, &out, &outLength));
  EXPECT_EQ(outLength, static_cast<int>(content.size()) + 48);
  delete[] out;

  CDW_FilePath missing(dir.File("missing.bin").c_str());
  EXPECT_FALSE(EncryptFileToBuffer(key.data(), missing, &out, &outLength));
  // The pointer still held the address freed above, so a failing call must overwrite it, or a
  // caller could free it twice.
  EXPECT_EQ(out, nullptr);
  EXPECT_FALSE(EncryptFileToFile(key.data(), missing, target));
  // The folders in the path do not exist, and the call fails instead of creating them.
  EXPECT_FALSE(EncryptFileToFile(key.data(), source, CDW_FilePath(dir.File("no/dir/x").c_str())));
  EXPECT_FALSE(EncryptFileToFile(key.data(), source, CDW_FilePath(dir.path().c_str())))
      << "a folder is no destination";
}

}  // namespace
