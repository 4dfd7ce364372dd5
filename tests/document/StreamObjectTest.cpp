/*
 * Builds small object trees, writes them to little-endian byte streams under a key and reads them
 * back into a fresh group. One set of tests checks what survives the round trip: tree shape,
 * attributes, outlines, matrices and strokes. The other set alters the bytes before reading, by
 * cutting, overwriting or patching a count at a computed offset, and checks the StreamResult or
 * simply that reading returns. Data goes from SampleTree or a hand-built group through Bytes to
 * ReadGroup, and both helpers must get the same key. The patching tests write with key 0 and
 * depend on the exact record layout, so a format change means recomputing their offsets.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <random>
#include <vector>

#include "base/CDW_BitReader.h"
#include "base/CDW_BitStream.h"
#include "document/CDW_KoltObjectGroup.h"
#include "document/CDW_KoltObjectGroupFolder.h"
#include "document/TDW_DashStyle.h"
#include "tests/document/ObjectTestSupport.h"

using kolt::test::MakeRect;

namespace {
// A failed write marks the test as failed but does not stop it, so the caller still gets whatever
// bytes were flushed.
std::vector<unsigned char> Bytes(const CDW_KoltObject& obj, std::int32_t key) {
  CDW_BitStreamLittleEndian stream;
  EXPECT_TRUE(obj.WriteToStream(stream, key));
  const auto& data = stream.FlushBits(true, nullptr);
  // The bytes are copied out because the stream is local and ends with this function.
  return {data.begin(), data.end()};
}

// Reads a group record (the stream's top level) from bytes.
StreamResult ReadGroup(std::vector<unsigned char> bytes, std::int32_t key, std::unique_ptr<CDW_KoltObjectGroup>& out) {
  CDW_BitReaderLittleEndian reader;
  // An empty vector is passed as an explicit null with size 0, since data() of an empty vector may
  // or may not be null. The truncation test takes this path at length 0.
  reader.SetBuffer(bytes.empty() ? nullptr : bytes.data(), static_cast<int>(bytes.size()),
                   CDW_BitReader::kCopyBuffer);
  // The group is replaced before reading, so after an error the caller holds the new group in
  // whatever state the read left it, not an earlier one.
  out = std::make_unique<CDW_KoltObjectGroup>();
  return out->ReadFromStream(reader, key);
}

// The tree covers three kinds of child: a rectangle with a name and attributes, a shape with a
// curved outline, and a folder with a child of its own. Children are handed to AddChild as raw
// pointers and are not deleted here. The round-trip test relies on this order and on these values.
std::unique_ptr<CDW_KoltObjectGroup> SampleTree() {
  auto group = std::make_unique<CDW_KoltObjectGroup>();
  group->SetName("outer");
  auto* a = MakeRect(0, 0, 96, 48);
  a->SetName("a");
  a->SetFillColor(0x0000FF);
  a->SetStrokeWidth(2.5);
  a->SetCutDrawType(kCutDrawDraw);
  auto* curve = new CDW_KoltObjectShape;
  // The outline makes five nodes: one from MoveTo, three from CurveTo (two handles and the end
  // point) and one from LineTo. Node 1 is therefore the first handle, which the round-trip test
  // checks.
  curve->GetPathList()->MoveTo(0, 0, 0);
  curve->GetPathList()->CurveTo(10, 0, 20, 10, 20, 20);
  curve->GetPathList()->LineTo(0, 20);
  curve->GetPathList()->EndPath(0);
  auto* folder = new CDW_KoltObjectGroupFolder;
  folder->AddChild(MakeRect(5, 5, 6, 6));
  group->AddChild(a);
  group->AddChild(curve);
  group->AddChild(folder);
  return group;
}
}  // namespace

TEST(StreamObject, RoundTripRestoresTreeAttributesAndOutline) {
  auto source = SampleTree();
  const auto bytes = Bytes(*source, 1234);
  std::unique_ptr<CDW_KoltObjectGroup> read;
  ASSERT_EQ(ReadGroup(bytes, 1234, read), StreamResult::kOk);
  EXPECT_EQ(read->GetName(), source->GetName());
  ASSERT_EQ(read->GetChildCount(), 3);
  const CDW_KoltObject* a = read->ChildAt(0);
  EXPECT_EQ(a->GetKind(), kKindShape);
  EXPECT_EQ(a->GetName(), CDW_String("a"));
  // The outputs start at values other than the expected ones, so a getter that leaves its argument
  // alone fails the check.
  std::uint32_t c = 0;
  a->GetFillColor(c);
  EXPECT_EQ(c, 0x0000FFu);
  double w = 0;
  a->GetStrokeWidth(w);
  // Exact comparison works here because 2.5 has an exact binary form and must come back bit for
  // bit.
  EXPECT_EQ(w, 2.5);
  std::int32_t cut = 0;
  a->GetCutDrawType(cut);
  EXPECT_EQ(cut, kCutDrawDraw);
  EXPECT_EQ(a->GetBounds().right, 96);
  EXPECT_EQ(a->GetBounds().bottom, 48);
  const CDW_KoltPath* curve = read->ChildAt(1)->GetPathList()->PathAt(0);
  ASSERT_NE(curve, nullptr);
  EXPECT_EQ(curve->NodeCount(), 5);
  EXPECT_TRUE(curve->NodeAt(1)->IsHandle());
  EXPECT_EQ(read->ChildAt(2)->GetKind(), kKindFolder);
  EXPECT_EQ(read->ChildAt(2)->GetChildCount(), 1);
}

TEST(StreamObject, RandomWordsDifferOnEveryWrite) {
  auto source = SampleTree();
  // The same tree and the same key give different bytes on each write, so tests have to compare
  // what is read back and cannot compare streams.
  EXPECT_NE(Bytes(*source, 7), Bytes(*source, 7));
}

TEST(StreamObject, MatrixSurvivesTheRoundTrip) {
  CDW_KoltObjectGroup group;
  auto* a = MakeRect(0, 0, 10, 10);
  // The shift of 1 is scaled by 96: the matrix entry m[2][0] becomes 96, and the left edge moves
  // from 0 to 96. Both must hold after reading, so the shift may be neither lost nor applied
  // twice.
  a->Translate(1, 0, kTransformStore);
  group.AddChild(a);
  std::unique_ptr<CDW_KoltObjectGroup> read;
  ASSERT_EQ(ReadGroup(Bytes(group, 3), 3, read), StreamResult::kOk);
  ASSERT_EQ(read->GetChildCount(), 1);
  EXPECT_DOUBLE_EQ(read->ChildAt(0)->GetObjectMatrix().m[2][0], 96);
  EXPECT_DOUBLE_EQ(read->ChildAt(0)->GetBounds().left, 96);
}

TEST(StreamObject, ScoredObjectComesBackAsCutWithADashedStroke) {
  CDW_KoltObjectGroup group;
  auto* a = MakeRect(0, 0, 10, 10);
  a->SetCutDrawType(kCutDrawScore);
  group.AddChild(a);
  std::unique_ptr<CDW_KoltObjectGroup> read;
  ASSERT_EQ(ReadGroup(Bytes(group, 0), 0, read), StreamResult::kOk);
  std::int32_t cut = -1;
  read->ChildAt(0)->GetCutDrawType(cut);
  // The score setting does not come back as itself. The object returns as a cut, and the custom
  // stroke is what still sets it apart.
  EXPECT_EQ(cut, kCutDrawCut);
  EXPECT_TRUE(read->ChildAt(0)->HasCustomStroke());
}

TEST(StreamObject, CustomStrokeIsFoundOrAddedInTheList) {
  CDW_KoltObjectGroup group;
  auto* a = MakeRect(0, 0, 10, 10);
  TDW_DashStyle style;
  style.custom = true;
  style.segmentCount = 2;
  style.dash[0] = 3;
  style.gap[0] = 4;
  style.dash[1] = 5;
  style.gap[1] = 6;
  // The list is a single shared instance, so the style added here stays in it after this test.
  const TDW_DashStyle* listed = TDW_DashStyleList::Instance().Add(style);
  a->SetCustomStroke(listed, false);
  group.AddChild(a);
  std::unique_ptr<CDW_KoltObjectGroup> read;
  ASSERT_EQ(ReadGroup(Bytes(group, 0), 0, read), StreamResult::kOk);
  // This compares pointers, not contents: reading must find the equal style already in the list
  // and may not add a second copy.
  EXPECT_EQ(read->ChildAt(0)->GetCustomStroke(), listed);
}

// Every truncation of a valid stream must end in an error result without crashing.
TEST(StreamObject, EveryTruncationIsAnError) {
  auto source = SampleTree();
  const auto bytes = Bytes(*source, 99);
  // Lengths run from 0 to one byte short of the full stream; the full length is left out because
  // it is valid.
  for (std::size_t n = 0; n < bytes.size(); ++n) {
    std::unique_ptr<CDW_KoltObjectGroup> read;
    const StreamResult r = ReadGroup(std::vector<unsigned char>(bytes.begin(), bytes.begin() + n), 99, read);
    EXPECT_NE(r, StreamResult::kOk) << "truncated at " << n;
  }
}

// Flipping bytes anywhere must never crash or hang (the result may be ok or an error).
TEST(StreamObject, DamagedBytesNeverCrash) {
  auto source = SampleTree();
  const auto bytes = Bytes(*source, 5);
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    // The four values are the extremes of a byte, read as unsigned or as signed. Where one equals
    // the byte already there the stream stays intact, which is why the result is not checked.
    for (unsigned char v : {0x00, 0xFF, 0x7F, 0x80}) {
      // Each trial starts from a new copy, so exactly one position is changed at a time.
      auto damaged = bytes;
      damaged[i] = v;
      std::unique_ptr<CDW_KoltObjectGroup> read;
      ReadGroup(damaged, 5, read);
    }
  }
}

// Hostile counts: a node count, contour count, child count or text length far beyond the data.
TEST(StreamObject, HostileCountsAreRefusedBeforeAllocating) {
  // A group with one child whose single contour has one node, written with key 0.
  CDW_KoltObjectGroup group;
  auto* a = new CDW_KoltObjectShape;
  a->GetPathList()->MoveTo(1, 2, 0);
  a->GetPathList()->EndPath(0);
  group.AddChild(a);
  const auto bytes = Bytes(group, 0);
  // Offsets inside the child record: the child's node count is 4 + 18 bytes before the end
  // (count, then one node of two doubles and a kind), its contour count 2 bytes before that.
  const std::size_t nodeCountAt = bytes.size() - 18 - 4;
  // The contour count takes two bytes, so the largest value that can be put there is 65535.
  const std::size_t contourCountAt = nodeCountAt - 2;
  // The name appears in failure messages; the value bytes are written at the offset in the given
  // order, lowest byte first.
  struct Case {
    const char* name;
    std::size_t offset;
    std::vector<unsigned char> value;
  };
  // The first node count is 2^31-1, the largest positive 32-bit value, and the second is -1 if
  // taken as signed. The name length offset adds up to 145: the child's kind byte is at 140, then
  // come that byte and four more.
  const Case cases[] = {
      {"node count", nodeCountAt, {0xFF, 0xFF, 0xFF, 0x7F}},
      {"node count 2^32-1", nodeCountAt, {0xFF, 0xFF, 0xFF, 0xFF}},
      {"contour count", contourCountAt, {0xFF, 0xFF}},
      {"child name length", 4 + 2 + 4 + 3 + 4 + 4 + 4 + 1 + 4 + 4 + 4 + 2 + 2 + 4 + 72 + 4 + 16 + 2 + 1 + 4,
       {0xFF, 0xFF}},
  };
  for (const Case& c : cases) {
    auto hostile = bytes;
    // This has to stop the test, because the memcpy below would otherwise write past the vector.
    ASSERT_LE(c.offset + c.value.size(), hostile.size()) << c.name;
    std::memcpy(hostile.data() + c.offset, c.value.data(), c.value.size());
    std::unique_ptr<CDW_KoltObjectGroup> read;
    EXPECT_NE(ReadGroup(hostile, 0, read), StreamResult::kOk) << c.name;
  }
}

TEST(StreamObject, HostileChildCountAndDeepNesting) {
  CDW_KoltObjectGroup empty;
  auto bytes = Bytes(empty, 0);
  // The child count word follows the matrix; without children the record ends with the
  // outline (two doubles and a zero contour count).
  const std::size_t childWordAt = bytes.size() - 16 - 2 - 4;
  std::uint32_t word = 0;
  std::memcpy(&word, bytes.data() + childWordAt, 4);
  // Adding 2^28 changes only the top four bits of the stored word and leaves the rest as written.
  word += 0x10000000u;
  std::memcpy(bytes.data() + childWordAt, &word, 4);
  std::unique_ptr<CDW_KoltObjectGroup> read;
  EXPECT_NE(ReadGroup(bytes, 0, read), StreamResult::kOk);

  // Nesting deeper than any design needs is refused, not followed down the stack.
  auto* innermost = new CDW_KoltObjectGroup;
  innermost->AddChild(MakeRect(0, 0, 1, 1));
  CDW_KoltObject* top = innermost;
  // Each pass wraps the tree in one more group, giving 101 nested groups around the rectangle.
  for (int i = 0; i < 100; ++i) {
    auto* g = new CDW_KoltObjectGroup;
    g->AddChild(top);
    top = g;
  }
  // Only the outermost group gets an owner here, since the inner ones already belong to their
  // parents.
  std::unique_ptr<CDW_KoltObject> owned(top);
  std::unique_ptr<CDW_KoltObjectGroup> deep;
  // The depth limit applies to reading: Bytes expects the write of the same tree to succeed.
  EXPECT_EQ(ReadGroup(Bytes(*top, 0), 0, deep), StreamResult::kDamaged);
}

TEST(StreamObject, InvalidUtf8NamesAreRepaired) {
  CDW_KoltObjectGroup group;
  auto* a = MakeRect(0, 0, 1, 1);
  // The literal is split because a hex escape takes in all hex digits that follow, and "c" is one.
  // The byte 0xFF cannot occur in UTF-8 and comes back as the three bytes of U+FFFD.
  a->SetName("ab\xFF" "c");
  group.AddChild(a);
  std::unique_ptr<CDW_KoltObjectGroup> read;
  ASSERT_EQ(ReadGroup(Bytes(group, 0), 0, read), StreamResult::kOk);
  EXPECT_STREQ(read->ChildAt(0)->GetName().GetText(), "ab\xEF\xBF\xBD" "c");
}

// A reader that loads its file in chunks must also refuse counts the file cannot hold.
TEST(StreamObject, ChunkedFileReaderRefusesHostileCounts) {
  CDW_KoltObjectGroup group;
  auto* a = new CDW_KoltObjectShape;
  a->GetPathList()->MoveTo(1, 2, 0);
  a->GetPathList()->EndPath(0);
  group.AddChild(a);
  auto bytes = Bytes(group, 0);
  // The first pass reads the intact file and must succeed, which shows that the refusal in the
  // second pass comes from the count alone.
  for (bool hostile : {false, true}) {
    auto data = bytes;
    // The node count starts 22 bytes before the end: 4 for itself and 18 for the one node after
    // it.
    if (hostile) std::memset(data.data() + data.size() - 22, 0xFF, 4);
    FILE* file = std::tmpfile();
    ASSERT_NE(file, nullptr);
    std::fwrite(data.data(), 1, data.size(), file);
    // Going back to the start is needed because writing left the position at the end, and C
    // requires repositioning between writing and reading the same stream.
    std::rewind(file);
    CDW_BitReaderLittleEndian reader;
    ASSERT_TRUE(reader.AttachFile(file, static_cast<std::uint32_t>(data.size()), 0));
    CDW_KoltObjectGroup read;
    const StreamResult r = read.ReadFromStream(reader, 0);
    // The reader lets go of the file first, while the handle is still open; the test then closes
    // the handle it made.
    reader.CloseFile();
    std::fclose(file);
    EXPECT_EQ(r == StreamResult::kOk, !hostile);
  }
}

TEST(StreamObject, ImageChildWithoutTheImageLibraryIsUnsupported) {
  CDW_KoltObjectGroup group;
  group.AddChild(MakeRect(0, 0, 1, 1));
  auto bytes = Bytes(group, 0);
  // The child's kind byte follows the group's own record (the group has no name and no contours).
  const std::size_t kindAt = 4 + 2 + 4 + 3 + 4 + 4 + 4 + 1 + 4 + 4 + 4 + 2 + 2 + 4 + 72 + 4 + 16 + 2;
  // The sum above is 140. If the record layout changes, the test stops here and does not go on to
  // alter some other byte.
  ASSERT_EQ(bytes[kindAt], kKindShape);
  bytes[kindAt] = kKindImage;
  std::unique_ptr<CDW_KoltObjectGroup> read;
  // An unsupported kind is reported apart from damage, so the exact result matters here.
  EXPECT_EQ(ReadGroup(bytes, 0, read), StreamResult::kUnsupported);
}

// Seeded random damage: several bytes changed at once, and random cut lengths.
TEST(StreamObject, RandomDamageNeverCrashes) {
  auto source = SampleTree();
  const auto bytes = Bytes(*source, 11);
  // The fixed seed repeats the same sequence of positions and values. It does not fix the
  // undamaged bytes, as each write puts random words in them.
  std::mt19937 random(20261217);
  for (int round = 0; round < 3000; ++round) {
    auto damaged = bytes;
    // One to six changes are made, and two of them may hit the same position.
    const int changes = 1 + static_cast<int>(random() % 6);
    for (int i = 0; i < changes; ++i) damaged[random() % damaged.size()] = static_cast<unsigned char>(random());
    // Up to 15 bytes are cut off. The sample stream is far longer than that, so the unsigned
    // subtraction cannot wrap.
    damaged.resize(damaged.size() - random() % 16);
    std::unique_ptr<CDW_KoltObjectGroup> read;
    ReadGroup(damaged, 11, read);
  }
}
