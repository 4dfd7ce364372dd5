/*
 * Enciphers and deciphers tagged byte blocks and derives keys, using Crypto++. Enciphering writes
 * a random vector, runs the counter-mode transform behind it and computes the tag last, since the
 * tag covers both. Deciphering starts from the other end: it recomputes and compares the tag
 * before a single byte is deciphered. The tag and IteratedHmacSha256 share the local PBKDF2 loop,
 * while DeriveKey goes through the library's own implementation.
 */
#include "base/DataCipher.h"

#include <cryptopp/aes.h>
#include <cryptopp/hmac.h>
#include <cryptopp/misc.h>
#include <cryptopp/modes.h>
#include <cryptopp/osrng.h>
#include <cryptopp/pwdbased.h>
#include <cryptopp/secblock.h>
#include <cryptopp/sha.h>

#include <climits>
#include <cstdint>
#include <cstring>
#include <new>

#include "base/CDW_Base64.h"
#include "base/DataCipherCtr.h"

namespace {

using CryptoPP::byte;

// The PBKDF2 inner loop with one HMAC object keyed once: the tag's password is the whole block,
// and keying is what costs for a long password.
void Pbkdf2HmacSha256(const byte* password, std::size_t passwordLength, const byte* salt,
                      std::size_t saltLength, int iterations, byte* out, std::size_t length) {
  static const byte kNothing = 0;  // the library may not be handed null, even for zero bytes
  if (passwordLength == 0) password = &kNothing;
  CryptoPP::HMAC<CryptoPP::SHA256> hmac(password, passwordLength);
  CryptoPP::SecByteBlock u(CryptoPP::SHA256::DIGESTSIZE);
  CryptoPP::SecByteBlock block(CryptoPP::SHA256::DIGESTSIZE);
  // Each pass yields one 32-byte output block, numbered from 1. A length of 40 takes two passes,
  // and the second copies only 8 bytes.
  for (std::uint32_t index = 1; length > 0; ++index) {
    const byte counter[4] = {byte(index >> 24), byte(index >> 16), byte(index >> 8), byte(index)};
    if (saltLength > 0) hmac.Update(salt, saltLength);
    hmac.Update(counter, sizeof counter);
    // Final also restarts the HMAC under the same key, so the rounds below and the next pass need
    // no new keying.
    hmac.Final(u);
    std::memcpy(block, u, u.size());
    // u already holds the first HMAC, so counting starts at 2: 1000 iterations make 999 more
    // rounds, and a count of 1 or less makes none.
    for (int j = 2; j <= iterations; ++j) {
      hmac.CalculateDigest(u, u, u.size());
      CryptoPP::xorbuf(block, u, u.size());
    }
    std::size_t take = length < block.size() ? length : block.size();
    std::memcpy(out, block, take);
    out += take;
    length -= take;
  }
}

// The tag over the block's first `covered` bytes, keyed as the format fixes it.
bool ComputeTag(const byte* key, const byte* block, std::size_t covered, byte* tag) {
  try {
    Pbkdf2HmacSha256(block, covered, key, kCipherKeyLength, kCipherTagIterations, tag,
                     kCipherTagLength);
    return true;
  } catch (const CryptoPP::Exception&) {
    return false;
  }
}

}  // namespace

bool Aes256CtrTransform(const unsigned char* key, const unsigned char* counterBlock,
                        const unsigned char* in, std::size_t length, unsigned char* out) {
  // Null data is accepted with a zero length, because EncryptBuffer passes an empty plaintext on
  // as it came.
  if (key == nullptr || counterBlock == nullptr || (length > 0 && (in == nullptr || out == nullptr)))
    return false;
  try {
    CryptoPP::CTR_Mode<CryptoPP::AES>::Encryption ctr;
    ctr.SetKeyWithIV(key, kCipherKeyLength, counterBlock, ctr.IVSize());
    if (length > 0) ctr.ProcessData(out, in, length);
    return true;
  } catch (const CryptoPP::Exception&) {
    return false;
  }
}

bool EncryptBuffer(const unsigned char* key, const unsigned char* data, int length,
                   unsigned char** out, int* outLength) {
  // Both outputs are cleared before the checks, so a caller finds null and 0 after every failure
  // that returns false.
  if (out != nullptr) *out = nullptr;
  if (outLength != nullptr) *outLength = 0;
  // The overhead is subtracted from INT_MAX rather than added to length, so the test itself cannot
  // overflow.
  if (key == nullptr || out == nullptr || length < 0 || (length > 0 && data == nullptr) ||
      length > INT_MAX - kCipherOverhead)
    return false;
  CryptoPP::SecByteBlock keyCopy(key, kCipherKeyLength);  // wiped when freed
  const int total = length + kCipherOverhead;
  unsigned char* block = new (std::nothrow) unsigned char[total];
  if (block == nullptr) return false;
  try {
    // The vector must be new for each block: two blocks with the same key and counter start would
    // be enciphered with the same keystream.
    CryptoPP::AutoSeededRandomPool pool(false, 32);
    pool.GenerateBlock(block, kCipherIvLength);
  } catch (const CryptoPP::Exception&) {
    delete[] block;
    return false;
  }
  // The order matters, as the tag is computed over the finished ciphertext. For 100 bytes of data
  // the ciphertext starts at 16, the tag at 116, and the block is 148 bytes long.
  if (!Aes256CtrTransform(keyCopy, block, data, static_cast<std::size_t>(length),
                          block + kCipherIvLength) ||
      !ComputeTag(keyCopy, block, kCipherIvLength + static_cast<std::size_t>(length),
                  block + kCipherIvLength + length)) {
    delete[] block;
    return false;
  }
  *out = block;
  if (outLength != nullptr) *outLength = total;
  return true;
}

unsigned char* DecryptBuffer(const unsigned char* data, int length, const unsigned char* key,
                             bool isBase64Text) {
  if (data == nullptr || key == nullptr || length < 0) return nullptr;
  // Declared outside the base64 branch because block may point to the decoder's data until the
  // function returns.
  CDW_Base64 decoder;
  const unsigned char* block = data;
  std::size_t blockLength = static_cast<std::size_t>(length);
  if (isBase64Text) {
    if (!decoder.Decode(reinterpret_cast<const char*>(data), length)) return nullptr;
    block = decoder.GetData();
    blockLength = static_cast<std::size_t>(decoder.GetLength());
  }
  // Keeps the unsigned subtractions below from wrapping. A block of exactly 48 bytes passes and
  // stands for an empty plaintext.
  if (blockLength < static_cast<std::size_t>(kCipherOverhead)) return nullptr;

  CryptoPP::SecByteBlock keyCopy(key, kCipherKeyLength);
  const std::size_t covered = blockLength - kCipherTagLength;
  byte tag[kCipherTagLength];
  if (!ComputeTag(keyCopy, block, covered, tag)) return nullptr;
  // Constant-time comparison: the time taken tells nothing about how much of the tag matched.
  if (!CryptoPP::VerifyBufsEqual(tag, block + covered, kCipherTagLength)) return nullptr;

  // The buffer is zeroed and as long as the block: of 148 bytes the transform fills 100, and the
  // other 48 stay zero as the terminator promised to callers.
  unsigned char* plain = new (std::nothrow) unsigned char[blockLength]();
  if (plain == nullptr) return nullptr;
  if (!Aes256CtrTransform(keyCopy, block, block + kCipherIvLength, blockLength - kCipherOverhead,
                          plain)) {
    delete[] plain;
    return nullptr;
  }
  return plain;
}

unsigned char* DeriveKey(const char* passPhrase, const char* salt, int iterations,
                         unsigned length) {
  // strlen below needs a real string, so a null text becomes an empty one here.
  if (passPhrase == nullptr) passPhrase = "";
  if (salt == nullptr) salt = "";
  // The extra zeroed byte ends the key. Widening length before adding 1 keeps the largest unsigned
  // value from wrapping to 0 where size_t is wider.
  unsigned char* key = new (std::nothrow) unsigned char[std::size_t{length} + 1]();
  if (key == nullptr || length == 0) return key;
  try {
    CryptoPP::PKCS5_PBKDF2_HMAC<CryptoPP::SHA256> pbkdf2;
    pbkdf2.DeriveKey(key, length, 0, reinterpret_cast<const byte*>(passPhrase),
                     std::strlen(passPhrase), reinterpret_cast<const byte*>(salt), std::strlen(salt),
                     static_cast<unsigned>(iterations < 1 ? 1 : iterations));
  } catch (const CryptoPP::Exception&) {
    std::memset(key, 0, length);
  }
  return key;
}

unsigned char* DeriveKeyFromText(const char* passPhrase, const char* salt, int iterations,
                                 int length) {
  if (passPhrase == nullptr) passPhrase = "";
  if (salt == nullptr) salt = "";
  return IteratedHmacSha256(passPhrase, static_cast<int>(std::strlen(passPhrase)), salt,
                            static_cast<int>(std::strlen(salt)), iterations, length);
}

unsigned char* IteratedHmacSha256(const void* password, int passwordLength, const void* salt,
                                  int saltLength, int iterations, int length) {
  if (length < 0) length = 0;
  unsigned char* out = new (std::nothrow) unsigned char[std::size_t(length) + 1]();
  if (out == nullptr || length == 0) return out;
  // Clearing the length is enough for a null pointer: the loop replaces an empty password's
  // pointer and does not touch an empty salt.
  if (password == nullptr || passwordLength < 0) passwordLength = 0;
  if (salt == nullptr || saltLength < 0) saltLength = 0;
  try {
    Pbkdf2HmacSha256(static_cast<const byte*>(password), static_cast<std::size_t>(passwordLength),
                     static_cast<const byte*>(salt), static_cast<std::size_t>(saltLength),
                     iterations, out, static_cast<std::size_t>(length));
  } catch (const CryptoPP::Exception&) {
    std::memset(out, 0, std::size_t(length));
  }
  return out;
}
