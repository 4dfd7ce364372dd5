// The data cipher: authenticated encipherment of byte blocks under a caller's 32-byte key, and
// PBKDF2-HMAC-SHA256 key derivation. Stateless; every call builds its own random pool, cipher
// and hash objects, so all functions may run on any thread.
//
// Enciphered block of an n-byte plaintext, n + 48 bytes:
//   [0, 16)        initialisation vector (random), also the first AES-256-CTR counter block
//   [16, 16 + n)   ciphertext, AES-256 in CTR mode (SP 800-38A, whole block as big-endian counter)
//   [16 + n, +32)  tag: PBKDF2-HMAC-SHA256(password = vector and ciphertext, salt = key,
//                  kCipherTagIterations iterations, 32 bytes)
// No length field or version byte; a block may also travel as base64 text.
//
// Keys are 32 bytes and always come from the caller; this module holds no key or pass phrase.
// Every returned buffer is a new[] array the caller frees with delete[].
#pragma once

class CDW_FilePath;

inline constexpr int kCipherKeyLength = 32;
inline constexpr int kCipherIvLength = 16;
inline constexpr int kCipherTagLength = 32;
inline constexpr int kCipherOverhead = kCipherIvLength + kCipherTagLength;  // 48
inline constexpr int kCipherTagIterations = 1000;  // part of the block format

// Enciphers `length` bytes at data into a new block of length + 48 bytes stored in *out (its
// length in *outLength when given). False, *out null, only for null arguments, a negative length
// or a length too large for the block to fit an int.
bool EncryptBuffer(const unsigned char* key, const unsigned char* data, int length,
                   unsigned char** out, int* outLength);

// Deciphers a block (or, with isBase64Text, its base64 text of `length` characters). Returns a
// buffer as long as the block: the plaintext followed by 48 zero bytes, so that a text plaintext
// is NUL-terminated. Null for null arguments, a block shorter than 48 bytes, or a tag that does not
// match (wrong key, truncated or altered data); never partial plaintext.
unsigned char* DecryptBuffer(const unsigned char* data, int length, const unsigned char* key,
                             bool isBase64Text);

// Reads the whole file and enciphers it. False when the file cannot be opened or read completely,
// or is too large for one block.
bool EncryptFileToBuffer(const unsigned char* key, const CDW_FilePath& source, unsigned char** out,
                         int* outLength);

// Enciphers the source file into the destination file (replacing it). False when the source cannot
// be read or the destination cannot be opened or written completely.
bool EncryptFileToFile(const unsigned char* key, const CDW_FilePath& source,
                       const CDW_FilePath& destination);

// PBKDF2-HMAC-SHA256 of the pass phrase's bytes with the salt's bytes (NULs excluded): a buffer of
// length + 1 bytes, the key followed by a zero byte. Iteration counts below 1 count as 1. Null
// texts count as empty. Null only when the buffer cannot be allocated.
unsigned char* DeriveKey(const char* passPhrase, const char* salt, int iterations, unsigned length);
// The same value, computed with IteratedHmacSha256.
unsigned char* DeriveKeyFromText(const char* passPhrase, const char* salt, int iterations,
                                 int length);
// PBKDF2-HMAC-SHA256 over arbitrary bytes (the password keys the HMAC): length + 1 bytes, the
// derived bytes followed by a zero byte. Computes the block tag. Negative lengths count as 0.
unsigned char* IteratedHmacSha256(const void* password, int passwordLength, const void* salt,
                                  int saltLength, int iterations, int length);
