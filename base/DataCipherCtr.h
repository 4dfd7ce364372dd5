// AES-256 in CTR mode as the data cipher uses it, exposed for the cipher's own tests.
#pragma once

#include <cstddef>

// Transforms `length` bytes at in into out (which may equal in) with AES-256-CTR under a 32-byte
// key, starting from the 16-byte counter block; the whole block counts as one big-endian number.
// Enciphering and deciphering are the same operation. False for null pointers or a library error.
bool Aes256CtrTransform(const unsigned char* key, const unsigned char* counterBlock,
                        const unsigned char* in, std::size_t length, unsigned char* out);
