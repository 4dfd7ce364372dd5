/*
 * Checks the bit stream writers by the exact bytes they produce and by reading values back through
 * the little-endian reader. Bits fill each byte from the top down, and a started byte stays
 * pending until later output or StorePartialByte stores it. Most tests end in the Bytes helper,
 * which stores that byte first, so the expected lists include the zero bits that fill it up.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "base/CDW_BitReader.h"
#include "base/CDW_BitStream.h"
#include "base/CDW_String.h"

namespace {

// Changes the stream it is given: a started byte is filled with zero bits and stored before the
// data pointer is fetched. Without that step the last bits of an unaligned stream would be missing
// from the result.
std::vector<unsigned char> Bytes(CDW_BitStream& stream) {
  stream.StorePartialByte();
  const unsigned char* data = stream.GetData();
  return std::vector<unsigned char>(data, data + stream.GetSize());
}

using ByteList = std::vector<unsigned char>;

TEST(BitStreamTest, PartialAndFullPendingBytes) {
  CDW_BitStream stream;
  // 5 in three bits is 101, which lands at the top of the byte as 1010 0000, or 0xA0. GetSize
  // already counts this byte although GetData is still null, because nothing has been stored yet.
  stream.WriteBits(5, 3);
  EXPECT_EQ(stream.GetSize(), 1u);
  EXPECT_EQ(stream.GetBitCount(), 3u);
  EXPECT_EQ(stream.GetData(), nullptr);
  unsigned char pending = 0xFF;
  stream.FlushBits(true, &pending);
  EXPECT_EQ(pending, 0);
  EXPECT_EQ(Bytes(stream), (ByteList{0xA0}));

  CDW_BitStream full;
  full.WriteBits(0xC3, 8);
  EXPECT_EQ(full.GetSize(), 1u);
  EXPECT_EQ(full.GetBitCount(), 8u);
  // A full byte can still be pending: the flush returns no stored bytes and hands out 0xC3
  // separately. The ninth bit then starts a second byte, 0x80.
  EXPECT_TRUE(full.FlushBits(false, &pending).empty());
  EXPECT_EQ(pending, 0xC3);
  full.WriteBits(1, 1);
  EXPECT_EQ(Bytes(full), (ByteList{0xC3, 0x80}));

  CDW_BitStream mixed;
  mixed.WriteBits(1, 1);
  // Whole-byte writers begin on a byte boundary, so the single bit becomes 0x80 before 0x41
  // follows.
  mixed.WriteUInt8(0x41);
  EXPECT_EQ(Bytes(mixed), (ByteList{0x80, 0x41}));
}

TEST(BitStreamTest, ByteOrderOfEachWriter) {
  CDW_BitStream plain;
  CDW_BitStreamLittleEndian little;
  CDW_BitStreamBigEndian big;
  for (CDW_BitStream* s : {static_cast<CDW_BitStream*>(&plain), static_cast<CDW_BitStream*>(&little),
                           static_cast<CDW_BitStream*>(&big)}) {
    s->WriteUInt16(0x1234);
    s->WriteInt32(0x01020304);
    s->WriteFloat(1.0f);
    s->WriteRawUInt16(0xABCD);
  }
  // 1.0f is 0x3F800000. The plain stream writes integers low byte first but the float high byte
  // first, and the float is the only value here on which it differs from the little-endian stream.
  EXPECT_EQ(Bytes(plain), (ByteList{0x34, 0x12, 4, 3, 2, 1, 0x3F, 0x80, 0, 0, 0xCD, 0xAB}));
  EXPECT_EQ(Bytes(little), (ByteList{0x34, 0x12, 4, 3, 2, 1, 0, 0, 0x80, 0x3F, 0xCD, 0xAB}));
  EXPECT_EQ(Bytes(big), (ByteList{0x12, 0x34, 1, 2, 3, 4, 0x3F, 0x80, 0, 0, 0xAB, 0xCD}));

  CDW_BitStreamBigEndian doubles;
  doubles.WriteBits(1, 1);
  doubles.WriteDouble(1.0);
  doubles.WriteRawFloat(2.0f);
  // The single bit takes up a whole byte once the double is written, hence 8 + 64 + 32 = 104 bits.
  EXPECT_EQ(doubles.GetBitCount(), 8u + 64u + 32u);
  EXPECT_EQ(Bytes(doubles), (ByteList{0x80, 0x3F, 0xF0, 0, 0, 0, 0, 0, 0, 0x40, 0, 0, 0}));
}

// Every bit width through every writer, read back with the little-endian reader's bit fields.
TEST(BitStreamTest, BitFieldsOfEveryWidthRoundTrip) {
  CDW_BitStreamLittleEndian little;
  CDW_BitStreamBigEndian big;
  std::vector<std::pair<unsigned, int>> fields;
  unsigned seed = 12345;
  for (int width = 1; width <= 32; ++width) {
    for (int i = 0; i < 3; ++i) {
      seed = seed * 1103515245u + 12345u;
      // Shifting a 32-bit value by 32 is undefined, so the full width needs its own mask.
      const unsigned mask = width == 32 ? 0xFFFFFFFFu : ((1u << width) - 1);
      const unsigned value = (seed ^ (seed << 7)) & mask;
      fields.emplace_back(value, width);
      little.WriteBits(value, width);
      big.WriteBits(value, width);
    }
  }
  // Bit fields do not depend on the byte order of the stream. Widths 1 to 32, three times each,
  // make 3 * 528 = 1584 bits, exactly 198 bytes, so no fill bits are added.
  ASSERT_EQ(Bytes(little), Bytes(big));
  std::vector<unsigned char> data = Bytes(little);
  CDW_BitReaderLittleEndian reader;
  reader.SetBuffer(data.data(), static_cast<int>(data.size()), CDW_BitReader::kBorrowBuffer);
  for (const auto& [value, width] : fields) {
    EXPECT_EQ(static_cast<unsigned>(reader.ReadBits(static_cast<unsigned>(width), false)), value) << "width " << width;
  }
}

TEST(BitStreamTest, NumbersRoundTripThroughLittleEndianReader) {
  CDW_BitStreamLittleEndian stream;
  stream.WriteBits(3, 2);  // a started byte is stored before every number
  stream.WriteUInt8(0xFE);
  stream.WriteInt16(-2);
  stream.WriteUInt32(0xDEADBEEF);
  stream.WriteFloat(-1.5f);
  stream.WriteDouble(3.25e100);
  stream.WriteRawUInt32(7);
  std::vector<unsigned char> data = Bytes(stream);
  CDW_BitReaderLittleEndian reader;
  reader.SetBuffer(data.data(), static_cast<int>(data.size()), CDW_BitReader::kCopyBuffer);
  EXPECT_EQ(reader.ReadBits(2, false), 3);
  // The reader has to skip the six fill bits left after the 2-bit field before it takes this byte.
  EXPECT_EQ(reader.ReadUInt8(), 0xFE);
  EXPECT_EQ(static_cast<short>(reader.ReadUInt16()), -2);
  EXPECT_EQ(reader.ReadUInt32(), 0xDEADBEEFu);
  EXPECT_EQ(reader.ReadFloat(), -1.5f);
  EXPECT_EQ(reader.ReadDouble(), 3.25e100);
  EXPECT_EQ(reader.ReadUInt32(), 7u);
  EXPECT_EQ(reader.GetRemaining(), 0u);
  // Reading past the end yields 0.
  EXPECT_EQ(reader.ReadUInt32(), 0u);
}

TEST(BitStreamTest, LengthPrefixedTexts) {
  CDW_BitStreamBigEndian stream;
  const std::string longText(300, 'x');
  stream.WriteString8(CDW_String(longText.c_str()));
  stream.WriteString16(CDW_String(""));
  stream.WriteString16(CDW_String("ab\xFF"));  // invalid byte becomes U+FFFD
  std::vector<unsigned char> data = Bytes(stream);
  // The 8-bit prefix cuts 300 characters to 255, and the empty text is just a two-byte zero
  // length. The last length is 5, not 3, because it counts the bytes after the replacement: a, b
  // and the three bytes of U+FFFD.
  ASSERT_EQ(data.size(), 1u + 255u + 2u + 2u + 5u);
  EXPECT_EQ(data[0], 255);
  EXPECT_EQ(data[256], 0);
  EXPECT_EQ(data[257], 0);
  EXPECT_EQ((ByteList(data.end() - 7, data.end())), (ByteList{0, 5, 'a', 'b', 0xEF, 0xBF, 0xBD}));
}

TEST(BitStreamTest, AppendStreamKeepsEveryBit) {
  CDW_BitStream twelve;
  twelve.WriteBits(0xABC, 12);
  CDW_BitStream eight;
  eight.WriteBits(0x5A, 8);

  for (int variant = 0; variant < 2; ++variant) {
    CDW_BitStreamLittleEndian fast;
    CDW_BitStream slow;
    CDW_BitStream& target = variant == 0 ? static_cast<CDW_BitStream&>(fast) : slow;
    target.AppendStream(twelve);
    EXPECT_EQ(target.GetBitCount(), 12u);
    target.AppendStream(eight);
    // 12 + 8 bits give AB C5 A, so the second copy starts in the middle of a byte and the result
    // is 40 bits. The source length must be fixed before the stream grows, or the append would
    // chase its own end.
    target.AppendStream(target);  // appending a stream to itself doubles it
    EXPECT_EQ(Bytes(target), (ByteList{0xAB, 0xC5, 0xAA, 0xBC, 0x5A})) << "variant " << variant;
  }
  EXPECT_EQ(twelve.GetBitCount(), 12u);

  CDW_BitStreamLittleEndian aligned;
  aligned.WriteUInt8(1);
  aligned.AppendStream(eight);
  EXPECT_EQ(Bytes(aligned), (ByteList{1, 0x5A}));

  CDW_BitStream part;
  part.AppendStreamBits(twelve, 12);
  // Takes the first 8 of the 12 bits, 0xAB, and places them after the 4 bits of 0xC, giving CA B0.
  part.AppendStreamBits(twelve, 8);
  EXPECT_EQ(Bytes(part), (ByteList{0xAB, 0xCA, 0xB0}));
}

TEST(BitStreamTest, PadRandomAppendsSizeModuloModulus) {
  struct Case {
    std::size_t size;
    unsigned modulus;
    std::size_t grown;
  };
  // The growth is size % modulus, not the gap to the next multiple: 300 % 256 adds 44 bytes. A
  // modulus of 0 adds nothing.
  for (const Case& c : {Case{300, 256, 44}, Case{256, 256, 0}, Case{7, 16, 7}, Case{5, 0, 0}}) {
    CDW_BitStream stream;
    std::vector<unsigned char> zeros(c.size);
    stream.WriteBytes(zeros.data(), static_cast<int>(zeros.size()));
    stream.PadRandom(c.modulus);
    EXPECT_EQ(stream.GetSize(), c.size + c.grown) << c.size << " % " << c.modulus;
  }
}

TEST(BitStreamTest, ClearKeepsNothingButCopiesAreIndependent) {
  CDW_BitStream stream;
  stream.WriteUInt32(1);
  stream.WriteBits(1, 3);
  CDW_BitStream copy(stream);
  stream.Clear();
  EXPECT_EQ(stream.GetSize(), 0u);
  EXPECT_EQ(stream.GetBitCount(), 0u);
  // The copy has the 32 stored bits and the 3 pending ones, and clearing the source does not touch
  // it.
  EXPECT_EQ(copy.GetBitCount(), 35u);
  stream.WriteBits(1, 1);
  EXPECT_EQ(Bytes(stream), (ByteList{0x80}));
}

}  // namespace
