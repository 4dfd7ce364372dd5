// Pattern fills: values and their change counter, comparison, the working picture's size, the
// stored copies shared by copied fills, and the stream form (also inside an object's stream).
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "base/CDW_BitReader.h"
#include "base/CDW_BitStream.h"
#include "base/image/CDW_Image.h"
#include "base/image/CDW_ImagePng.h"
#include "document/CDW_KoltObjectGroup.h"
#include "document/CDW_KoltObjectImage.h"
#include "document/CDW_KoltObjectPattern.h"
#include "document/CDW_KoltObjectShape.h"
#include "document/ObjectServices.h"
#include "document/TDW_KoltLayerAttributes.h"
#include "document/TDW_PatternFill.h"
#include "geometry/CDW_KoltPathList.h"
#include "tests/support/TempDir.h"

namespace {

using kolt::test::TempDir;
using PatternBytes = std::vector<std::uint8_t>;

// Gives each test an empty picture registry, its own assets folder and freshly registered pattern
// services, all process-wide state that the fills reach without being handed it. Fills are locals
// of the test bodies, so they are destroyed, and give back their uses of stored files, before
// TearDown clears the registry.
class PatternFillTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The services must be saved before RegisterPatternFillServices runs, otherwise TearDown would
    // not bring back the state from before the test.
    saved_ = ObjectServices();
    PatternImageRegistry().Clear();
    CDW_KoltObjectImage::SetAssetsFolder(CDW_FilePath((assets_.path() + "/").c_str()));
    RegisterPatternFillServices();
  }
  void TearDown() override {
    CDW_KoltObjectImage::SetAssetsFolder(CDW_FilePath());
    PatternImageRegistry().Clear();
    ObjectServices() = saved_;
  }

  // A PNG picture file of the size at 72 dpi in the sources folder.
  std::string PngFile(const char* name, int width, int height, unsigned char shade = 0x40) {
    CDW_Image image;
    // EXPECT is used here because gtest's ASSERT macros return without a value, which does not
    // compile in a function that returns a string.
    EXPECT_TRUE(image.Create(width, height, 32, nullptr, false));
    // The bytes cycle through seven values from shade upwards, so shade 0x10 gives 0x10 to 0x16.
    // Equal size and shade therefore mean equal pixels whatever the file name, which the
    // comparison cases rely on. Casting width first keeps the product in size_t.
    for (std::size_t i = 0; i < static_cast<std::size_t>(width) * height * 4; ++i) {
      image.GetPixels()[i] = static_cast<unsigned char>(shade + i % 7);
    }
    const std::string path = sources_.File(name);
    EXPECT_TRUE(WritePngFile(width, height, 32, image.GetPixels(), CDW_FilePath(path.c_str())));
    return path;
  }

  std::size_t AssetCount() const {
    std::size_t count = 0;
    for (const auto& item : std::filesystem::directory_iterator(assets_.path())) count += item.is_regular_file();
    return count;
  }

  TempDir assets_;
  TempDir sources_;
  TDW_ObjectServices saved_;
};

PatternBytes StreamBytes(const TDW_PatternFill& fill) {
  CDW_BitStreamLittleEndian stream;
  EXPECT_TRUE(fill.WriteToStream(stream));
  const auto& data = stream.FlushBits(true, nullptr);
  return PatternBytes(data.begin(), data.end());
}

// An empty vector is allowed: the truncation loop passes one, so SetBuffer may then get a null
// pointer with size 0. The answer is ReadFromStream's own, which lets a test expect a refusal.
bool ReadStream(TDW_PatternFill& fill, const PatternBytes& bytes) {
  CDW_BitReaderLittleEndian reader;
  reader.SetBuffer(const_cast<unsigned char*>(bytes.data()), static_cast<int>(bytes.size()), CDW_BitReader::kCopyBuffer);
  return fill.ReadFromStream(reader);
}

TEST_F(PatternFillTest, SettersCountOnlyRealChanges) {
  // The first function sets what a new fill already holds and the second something else, so the
  // rows also pin the defaults: tile width and height 1, the other listed values 0.
  struct Case {
    const char* name;
    std::function<void(TDW_PatternFill&)> same;
    std::function<void(TDW_PatternFill&)> other;
  };
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const Case cases[] = {
      {"origin x", [](auto& f) { f.SetOriginX(0); }, [](auto& f) { f.SetOriginX(0.5); }},
      {"origin y", [](auto& f) { f.SetOriginY(0); }, [nan](auto& f) { f.SetOriginY(nan); }},
      {"tile width", [](auto& f) { f.SetTileWidth(1.0); }, [](auto& f) { f.SetTileWidth(2.0); }},
      {"tile height", [](auto& f) { f.SetTileHeight(1.0); }, [](auto& f) { f.SetTileHeight(0.25); }},
      {"rotate", [](auto& f) { f.SetRotate(0); }, [](auto& f) { f.SetRotate(45); }},
      {"skew", [](auto& f) { f.SetSkew(0); }, [](auto& f) { f.SetSkew(-10); }},
      {"source type", [](auto& f) { f.SetSourceType(0); }, [](auto& f) { f.SetSourceType(2); }},
      {"offset type", [](auto& f) { f.SetOffsetType(0); }, [](auto& f) { f.SetOffsetType(1); }},
      {"offset", [](auto& f) { f.SetOffset(0); }, [](auto& f) { f.SetOffset(0.1); }},
      {"mirror h", [](auto& f) { f.SetMirrorH(0); }, [](auto& f) { f.SetMirrorH(1); }},
      {"mirror v", [](auto& f) { f.SetMirrorV(0); }, [](auto& f) { f.SetMirrorV(1); }},
  };
  for (const Case& c : cases) {
    // A new fill for each row starts the counter at 0; it must stay there after same and reach
    // exactly 1 after other. The origin y row goes from 0 to NaN, which counts as one change.
    TDW_PatternFill fill;
    c.same(fill);
    EXPECT_EQ(fill.GetChangeCounter(), 0) << c.name;
    c.other(fill);
    EXPECT_EQ(fill.GetChangeCounter(), 1) << c.name;
  }
  // A value that is not a number never counts as unchanged.
  TDW_PatternFill fill;
  // NaN compares unequal even to itself, so the counter goes 0, 1, 2 although both calls pass the
  // same value.
  fill.SetRotate(nan);
  fill.SetRotate(nan);
  EXPECT_EQ(fill.GetChangeCounter(), 2);
}

TEST_F(PatternFillTest, IsDifferentComparesTilingAndPicture) {
  const std::string red = PngFile("red.png", 8, 8, 0x10);
  const std::string blue = PngFile("blue.png", 8, 8, 0x90);
  TDW_PatternFill a, b;
  ASSERT_TRUE(a.SetSource(red.c_str(), nullptr));
  b.CopyFrom(a);
  EXPECT_FALSE(a.IsDifferent(b));
  // Only the source path differs: the same fill.
  TDW_PatternFill renamed(a);
  const CDW_FilePath import = renamed.GetImportPath(), working = renamed.GetWorkingPath();
  const CDW_FilePath stored = renamed.GetStoredPath();
  renamed.SetPaths("/elsewhere/red.png", import, working, stored);
  renamed.RegistryAdd();
  EXPECT_FALSE(a.IsDifferent(renamed));
  b.SetMirrorV(1);
  EXPECT_TRUE(a.IsDifferent(b));
  // Same tiling, another picture: different fills.
  TDW_PatternFill c;
  ASSERT_TRUE(c.SetSource(blue.c_str(), nullptr));
  EXPECT_TRUE(a.IsDifferent(c));
  // The same picture stored twice compares equal.
  TDW_PatternFill d;
  // Same size and shade as red.png, so the pixels match while the paths do not; equality has to
  // come from the content.
  const std::string redAgain = PngFile("red2.png", 8, 8, 0x10);
  ASSERT_TRUE(d.SetSource(redAgain.c_str(), nullptr));
  EXPECT_FALSE(a.IsDifferent(d));
}

TEST_F(PatternFillTest, SetSourceTakesThePictureOnce) {
  const std::string file = PngFile("tile.png", 20, 10);
  TDW_PatternFill fill;
  // Read before SetSource, because the fill takes the peeked number as its id and moves the
  // counter on by one.
  const std::int32_t sequence = TDW_PatternFill::PeekSequenceCounter();
  ASSERT_TRUE(fill.SetSource(file.c_str(), nullptr));
  EXPECT_EQ(fill.GetSequenceId(), sequence);
  EXPECT_EQ(TDW_PatternFill::PeekSequenceCounter(), sequence + 1);
  EXPECT_GE(fill.GetRandomId(), 1);
  EXPECT_LE(fill.GetRandomId(), 999999);
  EXPECT_EQ(fill.GetPictureWidth(), 20);
  EXPECT_TRUE(fill.GetStoredPath().Exists());
  EXPECT_TRUE(fill.GetWorkingPath().Exists());
  EXPECT_EQ(PatternImageRegistry().UseCount(fill.GetStoredPath()), 1);

  // The same path again: nothing changes and nothing is written.
  const std::int32_t ids[2] = {fill.GetSequenceId(), fill.GetRandomId()};
  const int counter = fill.GetChangeCounter();
  const std::size_t files = AssetCount();
  EXPECT_TRUE(fill.SetSource(file.c_str(), nullptr));
  EXPECT_EQ(fill.GetSequenceId(), ids[0]);
  EXPECT_EQ(fill.GetRandomId(), ids[1]);
  EXPECT_EQ(fill.GetChangeCounter(), counter);
  EXPECT_EQ(AssetCount(), files);

  // A missing or undecodable file empties all four paths.
  const std::string junk = sources_.File("junk.png");
  // The two bad paths fail for different reasons: missing.png was never created, while junk.png
  // exists but cannot be decoded. The ASSERT makes sure that the second file is really there.
  ASSERT_TRUE(kolt::test::WriteFileBytes(junk, "not a picture"));
  for (const std::string& bad : {sources_.File("missing.png"), junk}) {
    TDW_PatternFill other;
    EXPECT_FALSE(other.SetSource(bad.c_str(), nullptr)) << bad;
    EXPECT_TRUE(other.GetSourcePath().GetPosixText().empty());
    EXPECT_TRUE(other.GetStoredPath().GetPosixText().empty());
    EXPECT_TRUE(other.GetWorkingPath().GetPosixText().empty());
    EXPECT_TRUE(other.GetImportPath().GetPosixText().empty());
  }
  // A digital pattern needs a reading context.
  TDW_PatternFill digital;
  EXPECT_FALSE(digital.SetSource(sources_.File("x.koltpat").c_str(), nullptr));
}

TEST_F(PatternFillTest, WorkingPictureIsLimitedToTenInches) {
  struct Case {
    int width, height, workingWidth, workingHeight;
  };
  // The limit is ten inches at 72 dpi, 720 pixels, on the longer side. 3000 by 1500 is scaled by
  // 720/3000 = 0.24 to 720 by 360, and 100 by 2000 by 0.36 to 36 by 720. Smaller pictures are not
  // enlarged, and exactly 720 is left alone.
  const Case cases[] = {{3000, 1500, 720, 360}, {700, 700, 700, 700}, {720, 100, 720, 100}, {100, 2000, 36, 720}};
  for (const Case& c : cases) {
    CDW_Image picture;
    ASSERT_TRUE(picture.Create(c.width, c.height, 32, nullptr, false));
    std::memset(picture.GetPixels(), 0x55, static_cast<std::size_t>(c.width) * c.height * 4);
    TDW_PatternFill fill;
    ASSERT_TRUE(fill.MakeWorkingImage(picture)) << c.width << "x" << c.height;
    EXPECT_EQ(fill.GetWorkingWidth(), c.workingWidth) << c.width << "x" << c.height;
    EXPECT_EQ(fill.GetWorkingHeight(), c.workingHeight) << c.width << "x" << c.height;
    CDW_ImagePng written;
    ASSERT_TRUE(written.LoadPngFile(fill.GetWorkingPath()));
    EXPECT_EQ(written.GetWidth(), c.workingWidth);
  }
}

TEST_F(PatternFillTest, CopiesShareOneStoredFile) {
  const std::string file = PngFile("tile.png", 16, 16);
  // Held by pointer so that each fill can be destroyed at a chosen point and the use count read in
  // between.
  auto first = std::make_unique<TDW_PatternFill>();
  ASSERT_TRUE(first->SetSource(file.c_str(), nullptr));
  const CDW_FilePath stored = first->GetStoredPath();
  const CDW_FilePath working = first->GetWorkingPath();
  const std::size_t files = AssetCount();

  auto second = std::make_unique<TDW_PatternFill>();
  second->CopyFrom(*first);
  std::unique_ptr<TDW_ObjectRecord> third(first->Copy());
  EXPECT_EQ(second->GetStoredPath().GetPosixText(), stored.GetPosixText());
  EXPECT_EQ(PatternImageRegistry().UseCount(stored), 3);
  EXPECT_EQ(AssetCount(), files);  // copying writes nothing

  // Copying a fill onto itself or onto a fill already sharing the file keeps the count.
  second->CopyFrom(*second);
  second->CopyFrom(*first);
  // second already holds one of the three uses, so copying without giving back its old use would
  // show here as 4 or 5.
  EXPECT_EQ(PatternImageRegistry().UseCount(stored), 3);

  // The original goes first, so the file has to depend on the count and not on the fill that
  // created it: two uses fewer leave 1, and the file stays.
  first.reset();
  third.reset();
  EXPECT_TRUE(stored.Exists());
  EXPECT_EQ(PatternImageRegistry().UseCount(stored), 1);
  // With the last use gone, both the stored copy and the working picture are removed from disk.
  second.reset();
  EXPECT_FALSE(stored.Exists());
  EXPECT_FALSE(working.Exists());

  // A fill whose stored copy went missing is never registered and deletes nothing of others.
  TDW_PatternFill a;
  ASSERT_TRUE(a.SetSource(file.c_str(), nullptr));
  {
    // The inner scope makes sure the orphan's destructor has run before a is checked. Its stored
    // path names a file that was never created, so RegistryAdd adds no use.
    TDW_PatternFill orphan;
    orphan.SetPaths("", "", "", sources_.File("gone.png").c_str());
    orphan.RegistryAdd();
    EXPECT_EQ(PatternImageRegistry().UseCount(orphan.GetStoredPath()), 0);
  }
  EXPECT_TRUE(a.GetStoredPath().Exists());
}

TEST_F(PatternFillTest, StreamRoundTrip) {
  const std::string file = PngFile("tile.png", 12, 9);
  TDW_PatternFill fill;
  ASSERT_TRUE(fill.SetSource(file.c_str(), nullptr));
  // The reals set here are all exact in binary, 0.125 being 1/8, so they would lose nothing even
  // in a four-byte float and can be compared exactly after the round trip.
  fill.SetOriginX(0.5);
  fill.SetOriginY(-0.25);
  fill.SetTileWidth(2);
  fill.SetTileHeight(1.5);
  fill.SetRotate(30);
  fill.SetSkew(-5);
  fill.SetOffsetType(TDW_PatternFill::kOffsetColumn);
  fill.SetOffset(0.125);
  fill.SetMirrorH(1);
  fill.SetMirrorV(1);
  const PatternBytes bytes = StreamBytes(fill);

  TDW_PatternFill back;
  ASSERT_TRUE(ReadStream(back, bytes));
  EXPECT_FALSE(back.IsDifferent(fill));
  EXPECT_EQ(back.GetMirrorV(), 1);
  // Any non-zero flag byte reads back as 1.
  PatternBytes flags = bytes;
  // Offset 33 is 4 + 16 + 1 + 12, the same sum that begins kindAt in DamagedStreamsAreRefused. The
  // byte there reads back through GetTransformSync and the next one through GetMirrorV.
  flags[33] = 9;
  flags[34] = 7;
  TDW_PatternFill normalised;
  ASSERT_TRUE(ReadStream(normalised, flags));
  EXPECT_EQ(normalised.GetTransformSync(), 1);
  EXPECT_EQ(normalised.GetMirrorV(), 1);
  EXPECT_EQ(back.GetOffsetType(), TDW_PatternFill::kOffsetColumn);
  // Its own stored copy with the same bytes, registered once, and a working picture.
  EXPECT_NE(back.GetStoredPath().GetPosixText(), fill.GetStoredPath().GetPosixText());
  EXPECT_EQ(kolt::test::ReadFileBytes(back.GetStoredPath().GetPosixText()),
            kolt::test::ReadFileBytes(fill.GetStoredPath().GetPosixText()));
  EXPECT_EQ(PatternImageRegistry().UseCount(back.GetStoredPath()), 1);
  EXPECT_TRUE(back.GetWorkingPath().Exists());
  // Writing the read fill gives the same bytes.
  EXPECT_EQ(StreamBytes(back), bytes);

  // A fill without a picture writes no data and reads back without one.
  TDW_PatternFill empty;
  TDW_PatternFill emptyBack;
  ASSERT_TRUE(ReadStream(emptyBack, StreamBytes(empty)));
  EXPECT_TRUE(emptyBack.GetStoredPath().GetPosixText().empty());
}

TEST_F(PatternFillTest, DamagedStreamsAreRefused) {
  const std::string file = PngFile("tile.png", 6, 6);
  TDW_PatternFill fill;
  ASSERT_TRUE(fill.SetSource(file.c_str(), nullptr));
  const PatternBytes good = StreamBytes(fill);
  // The sum is 4 + 16 + 1 + 12 + 3 + 2 + 2 = 40. The picture length then takes bytes 41 to 44 and
  // the picture data starts at 45. A change to the layout written by WriteToStream must be
  // repeated here, or the cases damage other bytes than they name.
  const std::size_t kindAt = 4 + 4 * 4 + 1 + 3 * 4 + 3 + 2 + 2;
  const std::size_t lengthAt = kindAt + 1;
  auto withU32 = [&](std::size_t at, std::uint32_t v) {
    PatternBytes bytes = good;
    // Lowest byte first, as the stream stores it: 0xFFFFFFF0 becomes F0 FF FF FF. The change is
    // made on a copy of good, so the cases do not add up.
    for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<std::uint8_t>(v >> (8 * i));
    return bytes;
  };
  PatternBytes junkPicture = good;
  // The length stays right, so the read gets past it and has to refuse the picture itself.
  for (std::size_t i = lengthAt + 4; i < junkPicture.size(); ++i) junkPicture[i] = 0x5A;
  PatternBytes badOffsetType = good;
  badOffsetType[4 + 16] = 9;
  // Used as a length, good.size() exceeds the bytes really left by 45, the part before the
  // picture; kMaxStoredBytes + 1 is the first value over the limit.
  const struct {
    const char* what;
    PatternBytes bytes;
  } cases[] = {
      {"huge length", withU32(lengthAt, 0xFFFFFFF0u)},
      {"length past the end", withU32(lengthAt, static_cast<std::uint32_t>(good.size()))},
      {"length above the limit", withU32(lengthAt, TDW_PatternFill::kMaxStoredBytes + 1)},
      {"data that is no picture", junkPicture},
      {"unknown offset type", badOffsetType},
  };
  for (const auto& c : cases) {
    TDW_PatternFill back;
    EXPECT_FALSE(ReadStream(back, c.bytes)) << c.what;
    EXPECT_EQ(PatternImageRegistry().UseCount(back.GetStoredPath()), 0) << c.what;
  }
  // Steps of 5 sample the prefixes from the empty one upwards: 40 stops just before the byte at
  // kindAt, and 45 just after the length, with no picture data.
  for (std::size_t cut = 0; cut < good.size(); cut += 5) {
    TDW_PatternFill back;
    EXPECT_FALSE(ReadStream(back, PatternBytes(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(cut)))) << cut;
  }
}

TEST_F(PatternFillTest, ObjectsCarryTheirFillThroughStreamAndCopies) {
  const std::string file = PngFile("tile.png", 10, 10);
  TDW_PatternFill fill;
  ASSERT_TRUE(fill.SetSource(file.c_str(), nullptr));
  fill.SetTileWidth(0.5);
  fill.SetTileHeight(2);

  CDW_KoltObjectGroup group;
  auto* shape = new CDW_KoltObjectShape();
  const double rect[4] = {0, 0, 50, 50};
  shape->GetPathList()->AddRect(rect);
  shape->SetFillType(kFillPattern);
  ASSERT_TRUE(shape->SetPatternFill(&fill));
  group.AddChild(shape);

  // The companion object carries a copy and one tile as its outline.
  auto* pattern = dynamic_cast<CDW_KoltObjectPattern*>(shape->GetPatternFillObject());
  ASSERT_NE(pattern, nullptr);
  EXPECT_FALSE(pattern->CanBeCut());
  EXPECT_EQ(pattern->GetKind(), kKindImage);
  EXPECT_FALSE(pattern->GetFill().IsDifferent(fill));
  EXPECT_EQ(pattern->GetPathList()->PathCount(), 1);
  EXPECT_EQ(PatternImageRegistry().UseCount(fill.GetStoredPath()), 2);

  CDW_BitStreamLittleEndian stream;
  ASSERT_TRUE(group.WriteToStream(stream, 5));
  const auto& data = stream.FlushBits(true, nullptr);
  PatternBytes bytes(data.begin(), data.end());
  CDW_BitReaderLittleEndian reader;
  reader.SetBuffer(bytes.data(), static_cast<int>(bytes.size()), CDW_BitReader::kCopyBuffer);
  CDW_KoltObjectGroup back;
  ASSERT_EQ(back.ReadFromStream(reader, 5), StreamResult::kOk);
  ASSERT_EQ(back.GetChildCount(), 1);
  // Starts as null, so a GetPatternFillPtr that sets nothing is caught by the ASSERT below.
  const TDW_ObjectRecord* record = nullptr;
  back.ChildAt(0)->GetPatternFillPtr(record);
  ASSERT_NE(record, nullptr);
  EXPECT_FALSE(record->IsDifferent(fill));

  // Replacing the fill gives the old stored copy's use back.
  const CDW_FilePath firstStored = fill.GetStoredPath();
  TDW_PatternFill other;
  ASSERT_TRUE(other.SetSource(PngFile("other.png", 4, 4, 0xA0).c_str(), nullptr));
  ASSERT_TRUE(shape->SetPatternFill(&other));
  // The count falls from 2 to 1 because shape now holds the other picture while the local fill
  // still uses the first. The group read back adds nothing here, as its fill has a stored copy of
  // its own.
  EXPECT_EQ(PatternImageRegistry().UseCount(firstStored), 1);

  // Catalogue records are unique by id.
  ASSERT_NE(RegisterPatternCatalog(0), nullptr);
  // A second registration of id 0 answers null and leaves the first record in place, which the
  // next line still finds.
  EXPECT_EQ(RegisterPatternCatalog(0), nullptr);
  EXPECT_NE(FindPatternCatalog(0), nullptr);
  EXPECT_EQ(FindPatternCatalog(3), nullptr);
}

}  // namespace
