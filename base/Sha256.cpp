/*
 * Computes SHA-256 digests with Crypto++ into zero-filled arrays one byte longer than the result,
 * which supplies the closing zero.
 */
#include "base/Sha256.h"

#include <cryptopp/filters.h>
#include <cryptopp/hex.h>
#include <cryptopp/sha.h>

#include <cstring>
#include <string>

char* Sha256HexText(const char* text) {
  char* result = new char[2 * CryptoPP::SHA256::DIGESTSIZE + 1]();
  if (text == nullptr) return result;  // contract violation; an all-empty text beats a crash
  std::string hex;
  try {
    CryptoPP::SHA256 hash;
    // The source pumps the whole text on construction, and each filter owns the one attached to
    // it. A failure ends as an empty text.
    CryptoPP::StringSource source(
        reinterpret_cast<const CryptoPP::byte*>(text), std::strlen(text), true,
        new CryptoPP::HashFilter(hash, new CryptoPP::HexEncoder(new CryptoPP::StringSink(hex),
                                                                true /* upper case */, 0)));
  } catch (const CryptoPP::Exception&) {
    hex.clear();
  }
  std::memcpy(result, hex.data(), hex.size() < 64 ? hex.size() : 64);
  return result;
}

unsigned char* Sha256Digest(const void* data, int length) {
  unsigned char* result = new unsigned char[CryptoPP::SHA256::DIGESTSIZE + 1]();
  CryptoPP::SHA256 hash;
  // The sign check comes before the cast, which would turn a negative length into a huge size.
  if (data != nullptr && length > 0)
    hash.Update(static_cast<const CryptoPP::byte*>(data), static_cast<size_t>(length));
  hash.Final(result);
  return result;
}
