#include "framework/SettingsSecrets.h"

#include <fcntl.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdio>
#include <memory>
#include <string>

#include "base/CDW_String.h"
#include "base/DataCipher.h"
#include "platform/PreferencesFile.h"

namespace {

constexpr std::size_t kSecretLength = 32;
constexpr int kDerivationIterations = 20000;

std::string KeyFilePath() { return kolt::platform::PreferencesFolder() + "/stored-values.key"; }

bool ReadSecret(const std::string& path, std::array<unsigned char, kSecretLength>& secret) {
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
  if (fd < 0) return false;
  const ssize_t n = read(fd, secret.data(), secret.size());
  close(fd);
  return n == static_cast<ssize_t>(secret.size());
}

// Writes a fresh secret under a temporary name and links it into place, so that two processes
// starting together end up with the same file and nobody reads a half-written one.
bool MakeSecret(const std::string& path) {
  std::array<unsigned char, kSecretLength> secret;
  if (getrandom(secret.data(), secret.size(), 0) != static_cast<ssize_t>(secret.size())) return false;
  const std::string folder = kolt::platform::PreferencesFolder();
  mkdir(folder.c_str(), 0700);
  const std::string temp = path + ".tmp" + std::to_string(getpid());
  const int fd = open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  if (fd < 0) return false;
  const bool written = write(fd, secret.data(), secret.size()) == static_cast<ssize_t>(secret.size()) &&
                       fsync(fd) == 0;
  close(fd);
  bool linked = false;
  bool existed = false;
  if (written) {
    linked = link(temp.c_str(), path.c_str()) == 0;
    existed = !linked && errno == EEXIST;
  }
  unlink(temp.c_str());
  return linked || existed;
}

using KeyBytes = std::unique_ptr<unsigned char[]>;

KeyBytes DeriveSettingKey(const char* context, bool create) {
  const std::string path = KeyFilePath();
  std::array<unsigned char, kSecretLength> secret;
  if (!ReadSecret(path, secret)) {
    if (!create || !MakeSecret(path) || !ReadSecret(path, secret)) return nullptr;
  }
  std::string hex;
  for (unsigned char byte : secret) {
    char pair[3];
    std::snprintf(pair, sizeof pair, "%02x", byte);
    hex += pair;
  }
  const std::string salt = std::string("koltbeam-setting:") + (context ? context : "");
  return KeyBytes(DeriveKey(hex.c_str(), salt.c_str(), kDerivationIterations, kCipherKeyLength));
}

}  // namespace

bool EncipherSettingValue(const char* context, const CDW_String& plain, std::vector<std::uint8_t>& out) {
  KeyBytes key = DeriveSettingKey(context, true);
  if (!key) return false;
  unsigned char* block = nullptr;
  int blockLength = 0;
  if (!EncryptBuffer(key.get(), reinterpret_cast<const unsigned char*>(plain.GetText()), plain.GetLength(),
                     &block, &blockLength))
    return false;
  out.assign(block, block + blockLength);
  delete[] block;
  return true;
}

bool DecipherSettingValue(const char* context, const std::uint8_t* bytes, std::int32_t length,
                          CDW_String& plain) {
  if (!bytes || length < kCipherOverhead) return false;
  KeyBytes key = DeriveSettingKey(context, false);
  if (!key) return false;
  std::unique_ptr<unsigned char[]> text(DecryptBuffer(bytes, length, key.get(), false));
  if (!text) return false;
  const std::size_t n = static_cast<std::size_t>(length - kCipherOverhead);
  plain.SetText(MakeValidUtf8(reinterpret_cast<const char*>(text.get()), n).c_str());
  return true;
}
