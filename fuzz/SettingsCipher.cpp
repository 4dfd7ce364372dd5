// The cipher behind the settings' stored secrets (the link password, the account token), past the
// base64 step of the preferences file. The first input byte picks the case:
//   0: the rest as a stored block: bytes made without the key never decipher;
//   1: a byte choosing a change, then a secret: it enciphers, deciphers to itself (as valid
//      UTF-8), and the changed block (a flipped bit or a cut the input picks) is refused;
//   2: the rest under a fixed key, as base64 text: it round-trips, and the input read as base64
//      text deciphers to nothing or to a buffer of the block's length.
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "base/CDW_Base64.h"
#include "base/CDW_String.h"
#include "base/DataCipher.h"
#include "framework/SettingsSecrets.h"
#include "fuzz/FuzzSupport.h"

namespace {

constexpr char kContext[] = "stoken:fuzz";

// A home of this process's own, so that the key file is made there and not in the user's.
void UsePrivateHome() {
  static const bool done = [] {
    const std::string home = kolt::fuzz::ScratchFolder() + "/home";
    for (const char* folder : {"", "/config", "/data", "/cache", "/run"})
      std::filesystem::create_directories(home + folder);
    setenv("HOME", home.c_str(), 1);
    setenv("XDG_CONFIG_HOME", (home + "/config").c_str(), 1);
    setenv("XDG_DATA_HOME", (home + "/data").c_str(), 1);
    setenv("XDG_CACHE_HOME", (home + "/cache").c_str(), 1);
    setenv("XDG_RUNTIME_DIR", (home + "/run").c_str(), 1);
    return true;
  }();
  (void)done;
}

bool Decipher(const std::vector<std::uint8_t>& block, CDW_String& plain) {
  return DecipherSettingValue(kContext, block.data(), static_cast<std::int32_t>(block.size()), plain);
}

void StoredBlock(const std::uint8_t* data, std::size_t size) {
  CDW_String plain("unchanged");
  const std::vector<std::uint8_t> block(data, data + size);
  kolt::fuzz::Require(!Decipher(block, plain), "bytes made without the key never decipher");
  kolt::fuzz::Require(plain == CDW_String("unchanged"), "a refused block leaves the text alone");
}

void Secret(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return;
  const std::size_t flip = data[0];
  const std::string text(reinterpret_cast<const char*>(data + 1), size - 1);
  const CDW_String secret(text.c_str());
  std::vector<std::uint8_t> block;
  kolt::fuzz::Require(EncipherSettingValue(kContext, secret, block), "a secret enciphers");
  kolt::fuzz::Require(block.size() == std::strlen(secret.GetText()) + kCipherOverhead, "the block's length");
  CDW_String plain;
  kolt::fuzz::Require(Decipher(block, plain), "the block deciphers");
  const std::string secretText = secret.GetText();
  kolt::fuzz::Require(std::string(plain.GetText()) == MakeValidUtf8(secretText.data(), secretText.size()),
                      "to the secret");
  // One change per input (each decipher derives the key anew, which takes a while).
  std::vector<std::uint8_t> changed = block;
  if (flip & 0x80) {
    changed.resize(changed.size() - 1 - flip % changed.size());
  } else {
    changed[(flip * 7) % changed.size()] ^= static_cast<std::uint8_t>(1u << (flip % 8));
  }
  kolt::fuzz::Require(!Decipher(changed, plain), "a changed or cut block is refused");
}

void Base64Text(const std::uint8_t* data, std::size_t size) {
  if (size > INT_MAX / 4) return;
  unsigned char key[kCipherKeyLength];
  for (int i = 0; i < kCipherKeyLength; ++i) key[i] = static_cast<unsigned char>(i * 7 + 1);
  unsigned char* raw = nullptr;
  int rawLength = 0;
  kolt::fuzz::Require(EncryptBuffer(key, size ? data : key, static_cast<int>(size), &raw, &rawLength) && raw,
                      "any bytes encipher");
  std::unique_ptr<unsigned char[]> block(raw);
  CDW_Base64 encoder;
  kolt::fuzz::Require(encoder.Encode(block.get(), rawLength), "a block encodes");
  std::unique_ptr<unsigned char[]> plain(DecryptBuffer(encoder.GetData(), encoder.GetLength(), key, true));
  kolt::fuzz::Require(plain != nullptr && (size == 0 || std::memcmp(plain.get(), data, size) == 0),
                      "the base64 text of a block deciphers to its bytes");
  for (int i = 0; i < kCipherOverhead; ++i)
    kolt::fuzz::Require(plain[size + i] == 0, "zeros follow the plaintext");
  // The input itself as base64 text: refused, short of a forged tag.
  std::unique_ptr<unsigned char[]> forged(
      DecryptBuffer(size ? data : key, static_cast<int>(size), key, true));
  kolt::fuzz::Require(forged == nullptr, "text made without the key never deciphers");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  UsePrivateHome();
  switch (data[0] % 3) {
    case 0:
      StoredBlock(data + 1, size - 1);
      break;
    case 1:
      Secret(data + 1, size - 1);
      break;
    default:
      Base64Text(data + 1, size - 1);
      break;
  }
  return 0;
}
