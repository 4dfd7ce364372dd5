// Digital design files, patterns and bundles: reading what the writer makes, and refusing damaged
// and hostile files with an error instead of reading or allocating past them.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "base/image/CDW_Image.h"
#include "base/image/CDW_ImagePng.h"
#include "document/CDW_KoltObjectGroup.h"
#include "document/CDW_KoltObjectShape.h"
#include "geometry/CDW_KoltPathList.h"
#include "online/CDW_KoltDigiFile.h"
#include "tests/online/DigiTestDesigns.h"
#include "tests/support/TempDir.h"

namespace {

using Bytes = std::vector<std::uint8_t>;
using kolt::test::TempDir;

// Default key store whose address is passed to the readers. Payloads without the protected flag
// open with it, while the protected ones are expected to come back as null.
const TDW_DigiKeyStore kKeys{};

Bytes DesignBytes(int squares) { return kolt::test::SquaresDesignBytes(squares); }

// Fills every pixel byte before encoding so that the encoder works on defined data. The encoder
// hands over a new array, which the unique_ptr frees with delete[]. If encoding fails the result
// is an empty vector.
Bytes PngBytes(int width, int height) {
  CDW_Image image;
  EXPECT_TRUE(image.Create(width, height, 32, nullptr, false));
  // The cast comes first so the whole product is computed in size_t. At 4 bytes per pixel, a 12 by
  // 6 picture fills 288 bytes.
  std::memset(image.GetPixels(), 0x80, static_cast<std::size_t>(width) * height * 4);
  std::size_t length = 0;
  std::unique_ptr<unsigned char[]> png(EncodePng(image, length));
  return png ? Bytes(png.get(), png.get() + length) : Bytes();
}

// The tests repeat these values as expected results: id 4711, two squares in the main design, a 12
// by 6 thumbnail, and extras of one and three squares. Change a value here and the expectations
// must follow. Each call returns a fresh writer, so a test may alter its own.
CDW_KoltDigiFileWriter SampleWriter() {
  CDW_KoltDigiFileWriter writer;
  writer.header.designId = 4711;
  writer.header.title = "Rose";
  writer.header.artist = "Ann";
  writer.header.category = "Flowers";
  writer.header.description = "A rose";
  writer.header.keywords = {CDW_String("rose"), CDW_String("flower")};
  writer.design = DesignBytes(2);
  writer.thumbnailKind = 3;
  writer.thumbnail = PngBytes(12, 6);
  writer.extraDesigns = {DesignBytes(1), DesignBytes(3)};
  writer.pages = {{CDW_String("index.html"), Bytes{'<', 'p', '>'}}, {CDW_String("a.png"), PngBytes(2, 2)}};
  return writer;
}

// Copies by iterator range, so zero bytes inside the data are kept. Saving again under the same
// name replaces the earlier content, which the loops below rely on.
std::string Save(const TempDir& dir, const char* name, const Bytes& bytes) {
  const std::string path = dir.File(name);
  EXPECT_TRUE(kolt::test::WriteFileBytes(path, std::string(bytes.begin(), bytes.end())));
  return path;
}

// Writes little-endian, so 0x01020304 is stored as 04 03 02 01. Nothing checks the range: the
// caller must make sure that at + 4 does not exceed the size.
void PutU32At(Bytes& bytes, std::size_t at, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<std::uint8_t>(v >> (8 * i));
}
// The top byte is widened to unsigned before its shift. A plain byte promotes to int, and 0x80 or
// more shifted by 24 would not fit in a signed 32-bit value.
std::uint32_t U32At(const Bytes& bytes, std::size_t at) {
  return bytes[at] | (bytes[at + 1] << 8) | (bytes[at + 2] << 16) | (static_cast<std::uint32_t>(bytes[at + 3]) << 24);
}
// Offset of field (0 type, 1 offset, 2 length) of table entry i.
std::size_t TableField(int i, int field) { return 13 + 12 * static_cast<std::size_t>(i) + 4 * field; }
// Offset of the body of the first tag of a type.
std::size_t TagBody(const Bytes& bytes, std::uint32_t type) {
  // Five magic bytes come first, then the version at 5, the tag count at 9 and the table at 13.
  // The offset field of entry 1 is therefore at 13 + 12 + 4 = 29.
  const std::uint32_t count = U32At(bytes, 9);
  for (std::uint32_t i = 0; i < count; ++i) {
    if (U32At(bytes, TableField(static_cast<int>(i), 0)) == type) return U32At(bytes, TableField(static_cast<int>(i), 1));
  }
  // This failure does not stop the test. The caller goes on with 0 as the body offset, but the
  // test is already marked as failed.
  ADD_FAILURE() << "no tag " << type;
  return 0;
}

// One ReadFile call supplies the header and the contents record. The design, the thumbnail and the
// extras are fetched later by path, so the saved file has to stay in place until the last of them
// is read. Objects returned by those calls belong to the caller.
TEST(DigiFile, ReadsWhatTheWriterWrote) {
  TempDir dir;
  const std::string path = Save(dir, "rose.kolt", SampleWriter().Build());
  CDW_KoltDigiFile file;
  ASSERT_TRUE(file.ReadFile(path.c_str(), 3, &kKeys)) << file.GetErrorCode();
  ASSERT_NE(file.GetHeader(), nullptr);
  EXPECT_EQ(file.GetDesignId(), 4711u);
  EXPECT_STREQ(file.GetHeader()->title.c_str(), "Rose");
  EXPECT_STREQ(file.GetHeader()->description.c_str(), "A rose");
  ASSERT_EQ(file.GetHeader()->keywords.size(), 2u);
  EXPECT_STREQ(file.GetHeader()->keywords[1].c_str(), "flower");
  EXPECT_EQ(file.GetExtraCount(), 2);
  ASSERT_NE(file.GetContents(), nullptr);
  EXPECT_TRUE(file.GetContents()->HasData());

  std::unique_ptr<CDW_KoltObject> design(file.GetContents()->ReadDesign(path.c_str(), &kKeys));
  ASSERT_NE(design, nullptr);
  // SquaresDesignBytes adds one shape per square, so the child count shows which design was read.
  EXPECT_EQ(design->GetChildCount(), 2);
  // The thumbnail is read again on every call and gives the same picture.
  for (int round = 0; round < 2; ++round) {
    std::unique_ptr<CDW_Image> thumb(file.GetContents()->ReadThumbnail(path.c_str()));
    ASSERT_NE(thumb, nullptr);
    EXPECT_EQ(thumb->GetWidth(), 12);
    EXPECT_EQ(thumb->GetHeight(), 6);
  }
  // Extra designs count across the tags; an index past the last gives none.
  std::unique_ptr<CDW_KoltObject> second(CDW_KoltDigiFile::ReadExtraDesign(path.c_str(), 1, 0, &kKeys, true));
  ASSERT_NE(second, nullptr);
  // The index counts from zero, so 1 picks the second extra, the one with three squares.
  EXPECT_EQ(second->GetChildCount(), 3);
  EXPECT_EQ(CDW_KoltDigiFile::ReadExtraDesign(path.c_str(), 2, 0, &kKeys, true), nullptr);
  EXPECT_EQ(CDW_KoltDigiFile::ReadExtraDesign(path.c_str(), -1, 0, &kKeys, true), nullptr);
}

// The error code separates three outcomes: no file at all, content that does not start as a
// digital file, and the right magic with a version that is not accepted. The last counts as
// damaged, not as foreign.
TEST(DigiFile, MissingEmptyAndForeignFilesAreErrors) {
  TempDir dir;
  struct Case {
    const char* name;
    Bytes bytes;
    // When false, nothing is written and the path stays absent. That keeps a missing file apart
    // from one that exists with zero bytes, which reports a different error.
    bool create;
    std::int32_t error;
  };
  // A digital font: the same layout under another magic.
  const char fontMagic[5] = {'F', 'K', 'O', 'L', 'T'};
  const Bytes font = BuildDigiFile(fontMagic, {1}, {Bytes(8, 0)});
  Bytes wrongVersion = SampleWriter().Build();
  // The version directly follows the five magic bytes. Only this field changes, so the magic still
  // matches and the reader gets as far as the version.
  PutU32At(wrongVersion, 5, 2);
  const Case cases[] = {
      {"missing.kolt", {}, false, kDigiErrorMissing},
      {"empty.kolt", {}, true, kDigiErrorNotDigital},
      {"text.kolt", Bytes{'h', 'e', 'l', 'l', 'o'}, true, kDigiErrorNotDigital},
      {"font.kolt", font, true, kDigiErrorNotDigital},
      {"version.kolt", wrongVersion, true, kDigiErrorDamaged},
  };
  for (const Case& c : cases) {
    const std::string path = c.create ? Save(dir, c.name, c.bytes) : dir.File(c.name);
    CDW_KoltDigiFile file;
    EXPECT_FALSE(file.ReadFile(path.c_str(), 3, &kKeys)) << c.name;
    EXPECT_EQ(file.GetErrorCode(), c.error) << c.name;
    EXPECT_EQ(file.GetContents(), nullptr) << c.name;
  }
  CDW_KoltDigiFile folder;
  // A folder exists but has no bytes to read. Only the refusal is checked here, not which error
  // code it gives.
  EXPECT_FALSE(folder.ReadFile(dir.path().c_str(), 3, &kKeys));
}

// Hostile numbers in the table and in the tags: every one is an error, never a read or an
// allocation past the file.
TEST(DigiFile, HostileLengthsAndCountsAreErrors) {
  // Each case changes one 32-bit number in a copy of this valid file, so a refusal can be put down
  // to that number. The patch overwrites in place and moves nothing, so offsets found here also
  // hold for the copies.
  const Bytes good = SampleWriter().Build();
  // Fields in the contents body are not aligned: after one leading byte come the thumbnail offset
  // at 1 and its length at 5, the payload flags at 9, then the design offset at 10 and its length
  // at 14.
  const std::size_t contents = TagBody(good, CDW_KoltDigiFile::kTagContents);
  const std::size_t extra = TagBody(good, CDW_KoltDigiFile::kTagExtraContents);
  const std::size_t pages = TagBody(good, CDW_KoltDigiFile::kTagInstructions);
  const std::size_t header = TagBody(good, CDW_KoltDigiFile::kTagHeader);
  struct Case {
    const char* what;
    std::size_t at;
    std::uint32_t value;
  };
  // A length equal to the file size is too long because its data starts after byte 0. Values close
  // to 0xFFFFFFFF are there for sums that wrap in 32 bits: 0xFFFFFFF0 + 0x20 gives 0x10, which
  // would pass a plain comparison with the file size.
  const Case cases[] = {
      {"tag count past the limit", 9, kMaxDigiTags + 1},
      {"tag count past the table", 9, 40},
      {"huge tag count", 9, 0xFFFFFFFFu},
      {"tag offset past the end", TableField(1, 1), static_cast<std::uint32_t>(good.size() + 1)},
      {"tag length past the end", TableField(1, 2), static_cast<std::uint32_t>(good.size())},
      {"tag offset wraps", TableField(1, 1), 0xFFFFFFF0u},
      {"header tag length past the end", TableField(0, 2), 0xFFFFFFFFu},
      {"title length huge", header + 8, 0xFFFFFFF0u},
      {"thumbnail offset past the end", contents + 1, static_cast<std::uint32_t>(good.size())},
      {"thumbnail length past the end", contents + 5, 0x7FFFFFFFu},
      {"design length past the end", contents + 14, static_cast<std::uint32_t>(good.size())},
      {"design offset wraps", contents + 10, 0xFFFFFFFFu},
      {"huge extra count", extra, 0xFFFFFFFFu},
      {"extra count past the tag", extra, 1000},
      {"huge page count", pages, 0x10000000u},
  };
  TempDir dir;
  for (const Case& c : cases) {
    Bytes bytes = good;
    // PutU32At does not check its range, so a wrong offset in the case table would make the test
    // itself write out of bounds.
    ASSERT_LE(c.at + 4, bytes.size()) << c.what;
    PutU32At(bytes, c.at, c.value);
    CDW_KoltDigiFile file;
    EXPECT_FALSE(file.ReadBytes(bytes.data(), bytes.size(), 3, &kKeys)) << c.what;
    EXPECT_NE(file.GetErrorCode(), kDigiErrorNone) << c.what;
    EXPECT_EQ(file.GetContents(), nullptr) << c.what;
    // The same through a file on disk.
    const std::string path = Save(dir, "hostile.kolt", bytes);
    // A new reader, so that nothing left from the read in memory can influence the read from disk.
    CDW_KoltDigiFile onDisk;
    EXPECT_FALSE(onDisk.ReadFile(path.c_str(), 3, &kKeys)) << c.what;
  }
}

// The header is kept even though the read as a whole fails. A caller must therefore go by the
// return value: a header that is not null does not mean that the file was accepted.
TEST(DigiFile, HeaderSurvivesDamageFurtherOn) {
  Bytes bytes = SampleWriter().Build();
  // Byte 14 of the contents body starts the design length. 0x7FFFFFFF is still positive as a
  // signed 32-bit number, so a test for negative lengths alone would let it through.
  PutU32At(bytes, TagBody(bytes, CDW_KoltDigiFile::kTagContents) + 14, 0x7FFFFFFFu);
  CDW_KoltDigiFile file;
  EXPECT_FALSE(file.ReadBytes(bytes.data(), bytes.size(), 3, &kKeys));
  EXPECT_EQ(file.GetErrorCode(), kDigiErrorDamaged);
  ASSERT_NE(file.GetHeader(), nullptr);
  EXPECT_EQ(file.GetDesignId(), 4711u);
  EXPECT_EQ(file.GetContents(), nullptr);
}

// Two passes over one valid file: first cut short at growing lengths, then saved whole with a few
// random bytes changed. Apart from the short cuts, which must be refused, either result of a read
// is accepted, and the test passes by getting to its end.
TEST(DigiFile, EveryTruncationAndRandomDamageIsSafe) {
  const Bytes good = SampleWriter().Build();
  // A step of 7 is odd, so successive cuts fall at different positions within the 4-byte fields.
  for (std::size_t length = 0; length < good.size(); length += 7) {
    CDW_KoltDigiFile file;
    // A cut file may still hold a whole table when only blobs are missing; it must never crash.
    if (length < 200) EXPECT_FALSE(file.ReadBytes(good.data(), length, 3, &kKeys)) << length;
    else file.ReadBytes(good.data(), length, 3, &kKeys);
  }
  // The seed is fixed and the standard defines the sequence of mt19937, so a failing round comes
  // back with the same damage on the next run.
  std::mt19937 random(20261218);
  TempDir dir;
  for (int round = 0; round < 400; ++round) {
    Bytes bytes = good;
    const int changes = 1 + static_cast<int>(random() % 4);
    // The same position can be drawn twice and a new value can equal the old one, so one to four
    // is an upper bound on the bytes that really differ.
    for (int i = 0; i < changes; ++i) bytes[random() % bytes.size()] = static_cast<std::uint8_t>(random());
    const std::string path = Save(dir, "damaged.kolt", bytes);
    CDW_KoltDigiFile file;
    // Refusing the file is a good outcome and ends the round. An accepted file can still come
    // without contents, so the pointer is tested before it is used.
    if (!file.ReadFile(path.c_str(), 3, &kKeys) || file.GetContents() == nullptr) continue;
    // Null and a real object are both fine for these three reads. The unique_ptrs only make sure
    // that whatever comes back is freed.
    std::unique_ptr<CDW_KoltObject> design(file.GetContents()->ReadDesign(path.c_str(), &kKeys));
    std::unique_ptr<CDW_Image> thumb(file.GetContents()->ReadThumbnail(path.c_str()));
    std::unique_ptr<CDW_KoltObject> extra(CDW_KoltDigiFile::ReadExtraDesign(path.c_str(), 0, 0, &kKeys, true));
  }
}

// The flag is set in place in a finished file, so the payload bytes are still the plain ones.
// Reading the file succeeds and reports isProtected; only the payload reads return null. Callers
// must expect a null design after a successful ReadFile.
TEST(DigiFile, ProtectedPayloadsNeedKeysThatNobodyHolds) {
  Bytes bytes = SampleWriter().Build();
  bytes[TagBody(bytes, CDW_KoltDigiFile::kTagContents) + 9] = 1;  // payload flags: protected
  TempDir dir;
  const std::string path = Save(dir, "protected.kolt", bytes);
  CDW_KoltDigiFile file;
  ASSERT_TRUE(file.ReadFile(path.c_str(), 3, &kKeys));
  EXPECT_TRUE(file.GetContents()->isProtected);
  EXPECT_EQ(file.GetContents()->ReadDesign(path.c_str(), &kKeys), nullptr);
  // This call is static and gets only the path, so it has to learn about the protection from the
  // file itself.
  EXPECT_EQ(CDW_KoltDigiFile::ReadExtraDesign(path.c_str(), 0, 0, &kKeys, true), nullptr);
  // A new session has no user: it is logged out and its user name is an empty text.
  CDW_KoltOnlineAccountSession account;
  EXPECT_FALSE(account.IsLoggedIn());
  EXPECT_STREQ(account.GetUserName().c_str(), "");
}

TEST(DigiFile, InstructionPagesStayInsideTheirFolder) {
  TempDir dir;
  const std::string path = Save(dir, "help.kolt", SampleWriter().Build());
  const std::string folder = dir.File("Instructions");
  std::filesystem::create_directory(folder);
  CDW_KoltDigiFile file;
  ASSERT_TRUE(file.ReadFile(path.c_str(), 3, &kKeys));
  ASSERT_NE(file.GetInstructions(), nullptr);
  EXPECT_TRUE(file.GetInstructions()->WritePages(path.c_str(), 0, (folder + "/").c_str()));
  EXPECT_EQ(kolt::test::ReadFileBytes(folder + "/index.html"), "<p>");
  EXPECT_TRUE(std::filesystem::exists(folder + "/a.png"));

  // Names that climb out of the folder, name a folder, are empty, lead into a subfolder or are
  // absolute. The backslash is an ordinary character in Linux file names but separates folders on
  // Windows.
  const char* hostileNames[] = {"../escape.html", "..", ".", "", "sub/page.html", "/tmp/abs.html", "a\\b"};
  for (const char* name : hostileNames) {
    CDW_KoltDigiFileWriter writer = SampleWriter();
    // The good page comes first on purpose. Code that checked each name just before writing it
    // would leave fine.html behind, so all names have to be checked before the first write.
    writer.pages = {{CDW_String("fine.html"), Bytes{'x'}}, {CDW_String(name), Bytes{'y'}}};
    const std::string hostile = Save(dir, "hostile.kolt", writer.Build());
    CDW_KoltDigiFile read;
    // Reading accepts such names; they are refused only when WritePages is asked to store them.
    ASSERT_TRUE(read.ReadFile(hostile.c_str(), 3, &kKeys)) << name;
    const std::string target = dir.File("target");
    // Starts each round with an empty folder, so the check below sees only what this round wrote.
    // In the first round there is nothing to remove, which remove_all does not treat as an error.
    std::filesystem::remove_all(target);
    std::filesystem::create_directory(target);
    EXPECT_FALSE(read.GetInstructions()->WritePages(hostile.c_str(), 0, (target + "/").c_str())) << name;
    // Nothing is written at all, not even the good page before the bad one.
    EXPECT_TRUE(std::filesystem::is_empty(target)) << name;
    EXPECT_FALSE(std::filesystem::exists(dir.File("escape.html"))) << name;
  }
}

TEST(DigiFile, PatternPictureDecodes) {
  CDW_KoltDigiFileWriter writer;
  writer.header.designId = 9;
  writer.header.fileFlags = CDW_KoltDigiFile::kFileFlagReadOnly;
  writer.patternKind = 3;
  writer.pattern = PngBytes(5, 7);
  TempDir dir;
  const std::string path = Save(dir, "tile.koltpat", writer.Build());
  CDW_KoltDigiPattern pattern;
  ASSERT_TRUE(pattern.ReadFile(path.c_str(), 1, &kKeys));
  // Masked with the flag, so further bits in the file flags would not fail the test.
  EXPECT_EQ(pattern.GetFileFlags() & CDW_KoltDigiFile::kFileFlagReadOnly, CDW_KoltDigiFile::kFileFlagReadOnly);
  std::unique_ptr<CDW_Image> picture(pattern.DecodePicture(path.c_str(), &kKeys));
  ASSERT_NE(picture, nullptr);
  // Width and height differ, so a decoder that swapped them would be noticed.
  EXPECT_EQ(picture->GetWidth(), 5);
  EXPECT_EQ(picture->GetHeight(), 7);

  // A picture block that is not a picture decodes to none.
  writer.pattern = Bytes(40, 0x11);
  const std::string junk = Save(dir, "junk.koltpat", writer.Build());
  CDW_KoltDigiPattern bad;
  // ReadFile accepts the file because the picture bytes are not judged until DecodePicture, so a
  // successful read does not promise a picture.
  ASSERT_TRUE(bad.ReadFile(junk.c_str(), 1, &kKeys));
  EXPECT_EQ(bad.DecodePicture(junk.c_str(), &kKeys), nullptr);
}

// Each part is built as a complete file before the bundle exists, so the offsets inside it count
// from the start of the part. That is why part.offset goes along with every later read of the
// design or thumbnail.
TEST(DigiBundle, PartsReadAsDigitalFiles) {
  CDW_KoltDigiFileWriter first = SampleWriter();
  CDW_KoltDigiFileWriter second = SampleWriter();
  // The second part differs in id and square count. Reading the first by mistake would show 4711
  // and two squares in place of 99 and five.
  second.header.designId = 99;
  second.design = DesignBytes(5);
  const Bytes bundle = CDW_KoltDigiFileWriter::BuildBundle({first.Build(), second.Build()}, CDW_KoltDigiBundle::kDesigns);
  TempDir dir;
  const std::string path = Save(dir, "set.koltbundle", bundle);
  CDW_KoltDigiBundle reader;
  ASSERT_TRUE(reader.ReadFile(path.c_str()));
  ASSERT_EQ(reader.GetParts().size(), 2u);
  const TDW_DigiBundlePart part = reader.GetParts()[1];
  CDW_KoltDigiFile file;
  ASSERT_TRUE(file.ReadPart(path.c_str(), part.offset, part.length, 3, &kKeys));
  EXPECT_EQ(file.GetDesignId(), 99u);
  std::unique_ptr<CDW_KoltObject> design(file.GetContents()->ReadDesign(path.c_str(), part.offset, part.length, &kKeys));
  ASSERT_NE(design, nullptr);
  EXPECT_EQ(design->GetChildCount(), 5);
  std::unique_ptr<CDW_Image> thumb(file.GetContents()->ReadThumbnail(path.c_str(), part.offset));
  ASSERT_NE(thumb, nullptr);
  // A part read as a stand-alone file is not a digital file at its start.
  CDW_KoltDigiFile whole;
  EXPECT_FALSE(whole.ReadFile(path.c_str(), 3, &kKeys));
}

TEST(DigiBundle, HostilePartTablesAreErrors) {
  const Bytes part = SampleWriter().Build();
  const Bytes good = CDW_KoltDigiFileWriter::BuildBundle({part, part}, CDW_KoltDigiBundle::kDesigns);
  // A bundle has the same tag table as a single file, so the helpers work on it too. Its first tag
  // holds the part table.
  const std::size_t body = U32At(good, TableField(0, 1));
  const std::size_t firstPart = body + 8;  // kind, count, then offset/length pairs
  const std::uint32_t firstOffset = U32At(good, firstPart);
  // Each pair takes 8 bytes, so the second part's offset is at firstPart + 8 and its length at
  // firstPart + 12.
  const std::uint32_t secondOffset = U32At(good, firstPart + 8);
  struct Case {
    const char* what;
    std::size_t at;
    std::uint32_t value;
  };
  // The overlap case stretches the first part one byte into the second: with offsets 100 and 400
  // its length becomes 301, so it ends at 401. A count of 3 claims one pair more than the two that
  // were written.
  const Case cases[] = {
      {"unknown kind", body, 7},
      {"huge part count", body + 4, 0xFFFFFFFFu},
      {"part count past the table", body + 4, 3},
      {"length past the end", firstPart + 12, static_cast<std::uint32_t>(good.size())},
      {"offset past the end", firstPart, static_cast<std::uint32_t>(good.size() + 10)},
      {"offset wraps", firstPart + 8, 0xFFFFFFFFu},
      {"overlapping parts", firstPart + 4, secondOffset - firstOffset + 1},
      {"same part twice", firstPart + 8, firstOffset},
      {"part inside the table", firstPart, 4},
      {"empty part", firstPart + 4, 0},
  };
  TempDir dir;
  for (const Case& c : cases) {
    Bytes bytes = good;
    PutU32At(bytes, c.at, c.value);
    const std::string path = Save(dir, "hostile.koltbundle", bytes);
    CDW_KoltDigiBundle reader;
    EXPECT_FALSE(reader.ReadFile(path.c_str())) << c.what;
    EXPECT_NE(reader.GetErrorCode(), kDigiErrorNone) << c.what;
    // No parts may remain after a failure, not even those listed before the bad one, so a loop
    // over GetParts finds nothing to read.
    EXPECT_TRUE(reader.GetParts().empty()) << c.what;
  }
  // A part whose offset and length a caller took from elsewhere is checked against the file.
  const std::string path = Save(dir, "good.koltbundle", good);
  CDW_KoltDigiFile file;
  // Starts four bytes before the end of the bundle and asks for 100.
  EXPECT_FALSE(file.ReadPart(path.c_str(), static_cast<std::uint32_t>(good.size() - 4), 100, 3, &kKeys));
  ASSERT_TRUE(file.ReadPart(path.c_str(), firstOffset, static_cast<std::uint32_t>(part.size()), 3, &kKeys));
  // The part offset is passed in again here, so it needs a check of its own although the file was
  // read correctly. This offset and length add up to 0xFFFFFFFF without wrapping, yet lie far past
  // the end.
  EXPECT_EQ(file.GetContents()->ReadDesign(path.c_str(), 0xFFFFFF00u, 0xFFu, &kKeys), nullptr);
  // Adding a thumbnail offset of 16 or more to 0xFFFFFFF0 in 32 bits would wrap to a small
  // position inside the file.
  EXPECT_EQ(file.GetContents()->ReadThumbnail(path.c_str(), 0xFFFFFFF0u), nullptr);
}

}  // namespace
