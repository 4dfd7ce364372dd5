/*
 * Checks the little-endian bit reader over its three kinds of source: a memory buffer that is
 * borrowed, copied or handed over, a file it opens itself, and an open file the caller attaches.
 * The tests follow the read position, which a multi-byte read that lacks data leaves alone, and
 * the loaded length, which grows as a file is read in chunks of 10240 bytes. Several go on to the
 * next read after a refused one, so the order of calls within a test matters.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "base/CDW_BitReader.h"
#include "base/CDW_BitStream.h"
#include "base/CDW_FilePath.h"
#include "base/CDW_String.h"
#include "tests/support/TempDir.h"

namespace {

// The i / 251 term keeps chunks distinguishable. Since 10240 * 7 is a multiple of 256, i * 7 alone
// would repeat exactly from one chunk to the next, and data read from the wrong chunk would still
// match.
std::string Pattern(std::size_t size) {
  std::string bytes(size, '\0');
  for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>((i * 7 + i / 251) & 0xFF);
  return bytes;
}

TEST(BitStreamReaderTest, MultiByteReadNeedsItsWholeWidth) {
  unsigned char bytes[] = {0x34, 0x12};
  CDW_BitReaderLittleEndian reader;
  ASSERT_TRUE(reader.SetBuffer(bytes, 2, CDW_BitReader::kBorrowBuffer));
  // Two bytes cannot fill four, so the read gives 0 and consumes nothing. That is why ReadUInt16
  // below still finds both bytes, low one first: 0x34 | 0x12 << 8.
  EXPECT_EQ(reader.ReadUInt32(), 0u);
  EXPECT_EQ(reader.GetPosition(), 0u);
  EXPECT_EQ(reader.ReadDouble(), 0.0);
  EXPECT_EQ(reader.PeekByte(), 0x34);
  EXPECT_EQ(reader.ReadUInt16(), 0x1234);
  EXPECT_EQ(reader.ReadUInt8(), 0);
  EXPECT_EQ(reader.PeekByte(), 0);
  EXPECT_EQ(reader.GetRemaining(), 0u);
}

TEST(BitStreamReaderTest, BitFields) {
  unsigned char bytes[] = {0xA0, 0xFF};
  CDW_BitReaderLittleEndian reader;
  reader.SetBuffer(bytes, 2, CDW_BitReader::kBorrowBuffer);
  EXPECT_EQ(reader.ReadBits(0, true), 0);
  // Bits come from the top of the byte: 0xA0 is 1010 0000, so the first three are 101. Signed,
  // that is 5 - 8 = -3; the unsigned read after the seek gives 5.
  EXPECT_EQ(reader.ReadBits(3, true), -3);
  EXPECT_EQ(reader.PeekByte(), 0xFF);  // the started byte counts as consumed
  ASSERT_TRUE(reader.Seek(0));  // a seek starts at the beginning of the byte
  EXPECT_EQ(reader.ReadBits(3, false), 5);
  EXPECT_EQ(reader.ReadBits(5, false), 0);
  EXPECT_EQ(reader.ReadUInt8(), 0xFF);  // a field ending on a byte boundary moves on
  EXPECT_EQ(reader.ReadBits(40, false), 0);  // beyond the data, and wider than 32 bits
  EXPECT_EQ(reader.ReadBits(32, true), 0);

  unsigned char all[] = {0xFF, 0xFF, 0xFF, 0xFF};
  reader.SetBuffer(all, 4, CDW_BitReader::kBorrowBuffer);
  // The full width is a case of its own: 32 set bits must come out as -1.
  EXPECT_EQ(reader.ReadBits(32, true), -1);
}

TEST(BitStreamReaderTest, ReadBytesCutsToWhatIsLeft) {
  unsigned char bytes[] = {'a', 'b', 'c', 'd', 'e'};
  CDW_BitReaderLittleEndian reader;
  reader.SetBuffer(bytes, 5, CDW_BitReader::kCopyBuffer);
  ASSERT_TRUE(reader.Skip(2));
  int got = -1;
  // A request for zero bytes returns null and does not touch the count, so got keeps its -1.
  EXPECT_EQ(reader.ReadBytes(0, &got, true), nullptr);
  EXPECT_EQ(got, -1);
  // Five bytes are asked for after skipping two of five, so three are returned and counted. The
  // array belongs to the caller.
  std::unique_ptr<char[]> text(reader.ReadBytes(5, &got, true));
  EXPECT_EQ(got, 3);
  EXPECT_STREQ(text.get(), "cde");
  EXPECT_EQ(reader.GetRemaining(), 0u);
  std::unique_ptr<char[]> huge(reader.ReadBytes(0xFFFFFFFFu, &got, false));
  EXPECT_EQ(got, 0);
  // The end itself, 5, is a valid position but 6 is not. Skip(-6) from 5 would land at -1 and is
  // refused too.
  EXPECT_FALSE(reader.Seek(6));
  EXPECT_FALSE(reader.Skip(-6));
  EXPECT_TRUE(reader.Seek(5));
}

// Texts whose length prefixes claim more than the data holds never read past it.
TEST(BitStreamReaderTest, HostileLengthPrefixedTexts) {
  // The length expected here is the one the prefix claims, not the number of characters obtained:
  // 0xFF 0xFF returns 65535 though only "hi" follows. In the third case all five bytes exist, but
  // the text ends at the zero after 'a'. The lone 0x03 is too short for a 16-bit prefix, so it
  // counts as length 0.
  struct Case {
    std::vector<unsigned char> bytes;
    bool wide;
    int length;
    const char* text;
  };
  const Case cases[] = {
      {{0xFF, 0xFF, 'h', 'i'}, true, 65535, "hi"},
      {{0xFF, 'h'}, false, 255, "h"},
      {{0x05, 0x00, 'a', 0, 'b', 'c', 'd'}, true, 5, "a"},
      {{0x03}, true, 0, ""},
      {{}, false, 0, ""},
  };
  for (const Case& c : cases) {
    std::vector<unsigned char> copy = c.bytes;
    CDW_BitReaderLittleEndian reader;
    reader.SetBuffer(copy.data(), static_cast<int>(copy.size()), CDW_BitReader::kCopyBuffer);
    // Starts with text in it, so that the empty cases show the old content is cleared.
    CDW_String text("previous");
    const int length = c.wide ? reader.ReadString16(text) : reader.ReadString8(text);
    EXPECT_EQ(length, c.length);
    EXPECT_STREQ(text.GetText(), c.text);
  }

  CDW_BitStreamLittleEndian stream;
  stream.WriteString16(CDW_String("second"));
  stream.WriteString8(CDW_String("first"));
  stream.StorePartialByte();
  CDW_BitReaderLittleEndian reader;
  std::vector<unsigned char> data(stream.GetData(), stream.GetData() + stream.GetSize());
  reader.SetBuffer(data.data(), static_cast<int>(data.size()), CDW_BitReader::kBorrowBuffer);
  CDW_String text;
  // The two texts are read in the order written, each with the prefix width it was written with;
  // swapping the calls would misread the prefixes.
  EXPECT_EQ(reader.ReadString16(text), 6);
  EXPECT_STREQ(text.GetText(), "second");
  EXPECT_EQ(reader.ReadString8(text), 5);
  EXPECT_STREQ(text.GetText(), "first");
}

TEST(BitStreamReaderTest, AppendAndDetach) {
  unsigned char first[] = {1, 2};
  CDW_BitReaderLittleEndian reader;
  reader.SetBuffer(first, 2, CDW_BitReader::kBorrowBuffer);
  EXPECT_EQ(reader.ReadUInt8(), 1);
  // One byte is left, too little for 16 bits, so the 2 stays unread. Once the 3 is appended, the
  // same call succeeds with 0x0302.
  EXPECT_EQ(reader.ReadUInt16(), 0);
  const unsigned char more[] = {3};
  reader.AppendBytes(more, 1);
  EXPECT_EQ(reader.ReadUInt16(), 0x0302);
  int length = 0;
  // The detached array holds all three bytes, including the one already read, and is now the
  // caller's to free. The reader is left empty.
  std::unique_ptr<unsigned char[]> data(reader.DetachBuffer(&length));
  ASSERT_EQ(length, 3);
  EXPECT_EQ(data[2], 3);
  EXPECT_EQ(reader.GetLength(), 0u);
  EXPECT_EQ(reader.ReadUInt8(), 0);
  EXPECT_EQ(first[0], 1);  // borrowed memory was never freed or changed

  auto* handed = new unsigned char[4]{9, 8, 7, 6};
  reader.SetBuffer(handed, 4, 0);  // the reader now owns it
  EXPECT_EQ(reader.ReadUInt32(), 0x06070809u);
}

TEST(BitStreamReaderTest, ChunkedFileReading) {
  kolt::test::TempDir dir;
  const std::string bytes = Pattern(25000);
  ASSERT_TRUE(kolt::test::WriteFileBytes(dir.File("data.bin"), bytes));
  CDW_FilePath path(dir.File("data.bin").c_str());

  CDW_BitReaderLittleEndian reader;
  ASSERT_TRUE(reader.OpenFile(path, 0));
  // GetLength tells how much has been loaded so far, not the size of the file: one chunk of the
  // 25000 bytes.
  EXPECT_EQ(reader.GetLength(), 10240u);
  ASSERT_TRUE(reader.Seek(10238));
  // The read straddles the chunk boundary, with two bytes before offset 10240 and two after, and
  // makes the reader load the second chunk. The cast keeps the top byte's shift by 24 out of the
  // sign bit of an int.
  EXPECT_EQ(reader.ReadUInt32(), static_cast<unsigned char>(bytes[10238]) |
                                     static_cast<unsigned char>(bytes[10239]) << 8 |
                                     static_cast<unsigned char>(bytes[10240]) << 16 |
                                     static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[10241])) << 24);
  EXPECT_EQ(reader.GetLength(), 20480u);
  EXPECT_FALSE(reader.Seek(30000));
  // The failed seek leaves the position just after the four bytes read from 10238.
  EXPECT_EQ(reader.GetPosition(), 10242u);
  ASSERT_TRUE(reader.Seek(25000));
  EXPECT_EQ(reader.GetLength(), 25000u);
  EXPECT_EQ(reader.ReadUInt8(), 0);

  CDW_BitReaderLittleEndian seeker;
  ASSERT_TRUE(seeker.OpenFile(path, 0));
  ASSERT_TRUE(seeker.Seek(20000));
  // A seek far ahead loads up to its target, which need not be a multiple of the chunk size.
  EXPECT_EQ(seeker.GetLength(), 20000u);
  // A count beyond the file loads what is left and no more.
  int got = 0;
  std::unique_ptr<char[]> rest(seeker.ReadBytes(0x7FFFFFFF, &got, false));
  ASSERT_EQ(got, 5000);
  EXPECT_EQ(std::string(rest.get(), 5000), bytes.substr(20000));

  CDW_BitReaderLittleEndian whole;
  ASSERT_TRUE(whole.OpenFile(path, CDW_BitReader::kReadWholeFile));
  EXPECT_EQ(whole.GetLength(), 25000u);
  EXPECT_FALSE(whole.Seek(25001));

  EXPECT_FALSE(whole.OpenFile(CDW_FilePath(dir.File("missing.bin").c_str()), 0));
}

TEST(BitStreamReaderTest, BitFieldsAcrossChunks) {
  kolt::test::TempDir dir;
  std::string bytes(10241, '\0');
  bytes[10240] = static_cast<char>(0xC0);
  ASSERT_TRUE(kolt::test::WriteFileBytes(dir.File("bits.bin"), bytes));
  CDW_BitReaderLittleEndian reader;
  ASSERT_TRUE(reader.OpenFile(CDW_FilePath(dir.File("bits.bin").c_str()), 0));
  ASSERT_TRUE(reader.Seek(10239));
  // The field takes eight zero bits from the last byte of the first chunk and the top two bits of
  // 0xC0 from the next: binary 11, that is 3.
  EXPECT_EQ(reader.ReadBits(10, false), 3);
}

TEST(BitStreamReaderTest, AttachedFileStaysTheCallers) {
  kolt::test::TempDir dir;
  const std::string bytes = Pattern(100);
  ASSERT_TRUE(kolt::test::WriteFileBytes(dir.File("a.bin"), bytes));
  FILE* file = std::fopen(dir.File("a.bin").c_str(), "rb");
  ASSERT_NE(file, nullptr);
  // Attaching starts at the file's current position, so from 90 only ten of the 100 bytes are
  // available and the first one read is bytes[90].
  std::fseek(file, 90, SEEK_SET);
  {
    // The inner scope destroys the reader while the file is open, to show that its destructor does
    // not close a file it was lent.
    CDW_BitReaderLittleEndian reader;
    EXPECT_FALSE(reader.AttachFile(nullptr, 10, 0));
    // A claimed length beyond the file is cut to what the file holds.
    ASSERT_TRUE(reader.AttachFile(file, 0xFFFFFFF0u, CDW_BitReader::kReadWholeFile));
    EXPECT_EQ(reader.GetLength(), 10u);
    EXPECT_EQ(reader.ReadUInt8(), static_cast<unsigned char>(bytes[90]));
  }
  EXPECT_EQ(std::fseek(file, 0, SEEK_SET), 0);  // still open
  CDW_BitReaderLittleEndian chunked;
  // Here the given length is smaller than the file and acts as the limit: position 51 is refused
  // although the file goes on.
  ASSERT_TRUE(chunked.AttachFile(file, 50, 0));
  EXPECT_EQ(chunked.GetLength(), 50u);
  EXPECT_FALSE(chunked.Seek(51));
  // Ends the reader's use of the file; closing it remains the caller's task, done by fclose.
  chunked.CloseFile();
  std::fclose(file);
}

}  // namespace
