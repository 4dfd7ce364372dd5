// SHA-256 digests (FIPS 180-4) as upper-case hexadecimal text or raw bytes.
// Stateless; safe on any thread. Results are new[] arrays the caller frees with delete[].
#pragma once

// 65 bytes: 64 upper-case hex digits of the digest of the text's bytes (NUL excluded), then a NUL.
// text must not be null.
char* Sha256HexText(const char* text);

// 33 bytes: the 32-byte digest of `length` bytes at data, then one zero byte.
// A null data pointer or a length of 0 or less hashes zero bytes.
unsigned char* Sha256Digest(const void* data, int length);
