// The data cipher's file forms: whole files read into memory and enciphered in one pass.
#include <climits>
#include <cstdio>
#include <new>

#include <cryptopp/misc.h>

#include "base/CDW_FilePath.h"
#include "base/DataCipher.h"

namespace {

// The whole file in a new[] buffer; false when it cannot be opened, sized or read completely, or
// when it is too large to become one block.
bool ReadWholeFile(const CDW_FilePath& source, unsigned char** data, int* length) {
  *data = nullptr;
  *length = 0;
  FILE* file = OpenFile(source, "rb");
  if (file == nullptr) return false;
  bool ok = false;
  long size = -1;
  if (std::fseek(file, 0, SEEK_END) == 0) size = std::ftell(file);
  if (size >= 0 && size <= INT_MAX - kCipherOverhead && std::fseek(file, 0, SEEK_SET) == 0) {
    unsigned char* buffer = new (std::nothrow) unsigned char[size > 0 ? size : 1];
    if (buffer != nullptr) {
      if (std::fread(buffer, 1, static_cast<std::size_t>(size), file) ==
          static_cast<std::size_t>(size)) {
        *data = buffer;
        *length = static_cast<int>(size);
        ok = true;
      } else {
        delete[] buffer;
      }
    }
  }
  std::fclose(file);
  return ok;
}

}  // namespace

bool EncryptFileToBuffer(const unsigned char* key, const CDW_FilePath& source, unsigned char** out,
                         int* outLength) {
  if (out != nullptr) *out = nullptr;
  if (outLength != nullptr) *outLength = 0;
  if (key == nullptr || out == nullptr) return false;
  unsigned char* plain = nullptr;
  int length = 0;
  if (!ReadWholeFile(source, &plain, &length)) return false;
  bool ok = EncryptBuffer(key, plain, length, out, outLength);
  CryptoPP::SecureWipeBuffer(plain, static_cast<std::size_t>(length));  // plaintext copy
  delete[] plain;
  return ok;
}

bool EncryptFileToFile(const unsigned char* key, const CDW_FilePath& source,
                       const CDW_FilePath& destination) {
  unsigned char* block = nullptr;
  int length = 0;
  if (!EncryptFileToBuffer(key, source, &block, &length)) return false;
  CDW_FilePath target(destination);
  target.CreateFile(nullptr, true);  // the open below decides
  bool ok = false;
  if (FILE* file = OpenFile(target, "wb")) {
    // A short write or a failed close (a full disk) must not pass for a written file.
    ok = std::fwrite(block, 1, static_cast<std::size_t>(length), file) ==
         static_cast<std::size_t>(length);
    ok = (std::fclose(file) == 0) && ok;
  }
  delete[] block;
  return ok;
}
